#include "message_conversion.h"

#include "test_allocator.h"
#include "utf16.h"
#include "utf8.h"

#include "heap_bytes.h"

#include <gtest/gtest.h>

#include <string.h>
#include <string>

namespace {

// Narrows by keeping ASCII and putting the role's mark for the rest, so that each field shows
// which role it was converted in.
char* NarrowByRole(void*, const char16_t* text, TextRole role)
{
    // One mark is written per UTF-16 unit, so a surrogate pair leaves two: the emoji in
    // "\U0001F600.doc" comes out as "ff.doc".
    const char mark = role == TextRole::MessageText ? 'm' : role == TextRole::Party ? 'p' : 'f';
    size_t n = WideLength(text);
    char* out = static_cast<char*>(AllocBytes(n + 1));
    // Null is how a converter reports that memory ran out, which the allocation test below depends
    // on.
    if (out == nullptr)
        return nullptr;
    for (size_t i = 0; i < n; ++i)
        out[i] = text[i] < 0x80 ? static_cast<char>(text[i]) : mark;
    out[n] = '\0';
    return out;
}

// Ignores the role, so the widening run says nothing about which role a field is given.
char16_t* WidenAsUtf8(void*, const char* text, TextRole)
{
    return DecodeUtf8Block(text);
}

// Keeps null apart from the empty text in comparisons, and avoids building a std::string from
// null, which is undefined.
std::string Text(const char* text)
{
    return text == nullptr ? "(null)" : text;
}

struct WideMessage {
    MapiRecipDescW originator = {0, MAPI_ORIG, const_cast<char16_t*>(u"\u00C5nn"), nullptr, 7, &originator};
    // The three records cover both texts present, a null name, and an empty name with a null
    // address, since null and empty must each survive as they are.
    MapiRecipDescW recips[3] = {
        {0, MAPI_CC, const_cast<char16_t*>(u"C\u00E4rl"), const_cast<char16_t*>(u"SMTP:c@x"), 0, nullptr},
        {0, MAPI_TO, nullptr, const_cast<char16_t*>(u"b\u00E9@x"), 0, nullptr},
        {0, MAPI_BCC, const_cast<char16_t*>(u""), nullptr, 0, nullptr},
    };
    MapiFileDescW files[2] = {
        {0, 0, 0xFFFFFFFF, const_cast<char16_t*>(u"C:\\\u65E5.txt"), nullptr, nullptr},
        {0, 0, 3, nullptr, const_cast<char16_t*>(u"\U0001F600.doc"), nullptr},
    };
    MapiMessageW message = {};
    WideMessage()
    {
        // A value that must not be carried over: the narrow field is expected to be 0, while a
        // UTF-8 message marks itself there with kUtf8CodePage.
        message.ulReserved = 1234;
        message.lpszSubject = const_cast<char16_t*>(u"\u03A9mega");
        message.lpszNoteText = const_cast<char16_t*>(u"body\u2026");
        message.lpszDateReceived = const_cast<char16_t*>(u"2026/01/01 10:00");
        message.flFlags = 5;
        message.lpOriginator = &originator;
        message.nRecipCount = 3;
        message.lpRecips = recips;
        message.nFileCount = 2;
        message.lpFiles = files;
    }
};

TEST(MessageConversion, KeepsEveryRecordAndNullAndConvertsEachTextInItsRole)
{
    WideMessage wide;
    NarrowOps ops = {nullptr, NarrowByRole};
    MapiMessage narrow;
    ASSERT_EQ(NarrowMessage(&wide.message, &ops, &narrow), static_cast<uint32_t>(SUCCESS_SUCCESS));
    EXPECT_EQ(narrow.ulReserved, 0u);
    EXPECT_EQ(narrow.flFlags, 5u);
    // The omega became "m", so the subject was converted as message text; "p" in a name or address
    // and "f" in a file name show the other two roles.
    EXPECT_EQ(Text(narrow.lpszSubject), "mmega");
    EXPECT_EQ(Text(narrow.lpszNoteText), "bodym");
    EXPECT_EQ(Text(narrow.lpszMessageType), "(null)");
    EXPECT_EQ(Text(narrow.lpszDateReceived), "2026/01/01 10:00");
    EXPECT_EQ(Text(narrow.lpszConversationID), "(null)");
    ASSERT_NE(narrow.lpOriginator, nullptr);
    EXPECT_EQ(Text(narrow.lpOriginator->lpszName), "pnn");
    EXPECT_EQ(narrow.lpOriginator->ulEIDSize, 7u);
    ASSERT_EQ(narrow.nRecipCount, 3u);
    const struct {
        uint32_t recipClass;
        const char* name;
        const char* address;
    } recips[] = {{MAPI_CC, "Cprl", "SMTP:c@x"}, {MAPI_TO, "(null)", "bp@x"}, {MAPI_BCC, "", "(null)"}};
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(narrow.lpRecips[i].ulRecipClass, recips[i].recipClass) << i;
        EXPECT_EQ(Text(narrow.lpRecips[i].lpszName), recips[i].name) << i;
        EXPECT_EQ(Text(narrow.lpRecips[i].lpszAddress), recips[i].address) << i;
    }
    ASSERT_EQ(narrow.nFileCount, 2u);
    EXPECT_EQ(Text(narrow.lpFiles[0].lpszPathName), "C:\\f.txt");
    EXPECT_EQ(Text(narrow.lpFiles[0].lpszFileName), "(null)");
    EXPECT_EQ(narrow.lpFiles[1].nPosition, 3u);
    EXPECT_EQ(Text(narrow.lpFiles[1].lpszPathName), "(null)");
    EXPECT_EQ(Text(narrow.lpFiles[1].lpszFileName), "ff.doc");
    FreeNarrowedMessage(&narrow);
    EXPECT_EQ(LiveAllocations(), 0u);
}

// Four files are claimed but the array is null. The conversion must succeed without reading any
// record and keep the count, so the mismatch remains visible afterwards.
TEST(MessageConversion, CountsWithoutRecordsStayForTheSendToJudge)
{
    MapiMessageW wide = {};
    wide.nFileCount = 4;
    NarrowOps ops = {nullptr, NarrowByRole};
    MapiMessage narrow;
    ASSERT_EQ(NarrowMessage(&wide, &ops, &narrow), static_cast<uint32_t>(SUCCESS_SUCCESS));
    EXPECT_EQ(narrow.nFileCount, 4u);
    EXPECT_EQ(narrow.lpFiles, nullptr);
    EXPECT_EQ(narrow.lpOriginator, nullptr);
    EXPECT_EQ(narrow.lpszSubject, nullptr);
    FreeNarrowedMessage(&narrow);
    EXPECT_EQ(LiveAllocations(), 0u);
}

TEST(MessageConversion, NoMemoryAtAnyBlockLeavesNothing)
{
    WideMessage wide;
    NarrowOps narrowOps = {nullptr, NarrowByRole};
    WidenOps widenOps = {nullptr, WidenAsUtf8};
    MapiRecipDesc recip = {0, MAPI_TO, const_cast<char*>("B\xC3\xA9"), const_cast<char*>("b@x"), 0, nullptr};
    MapiFileDesc file = {0, 0, 0, const_cast<char*>("C:\\a"), const_cast<char*>("a"), nullptr};
    MapiMessage utf8 = {kUtf8CodePage, const_cast<char*>("S"), const_cast<char*>("B"), nullptr, nullptr, nullptr,
                        0, &recip, 1, &recip, 1, &file};
    // Road 0 narrows and road 1 widens. For each, the failing allocation moves one step later
    // until the conversion succeeds, so each earlier step has been the first to fail once.
    for (int road = 0; road < 2; ++road) {
        bool failedSomewhere = false;
        for (size_t n = 1; n < 40; ++n) {
            FailAllocationsFrom(n);
            uint32_t result;
            if (road == 0) {
                MapiMessage narrow;
                result = NarrowMessage(&wide.message, &narrowOps, &narrow);
                if (result == SUCCESS_SUCCESS) {
                    FreeNarrowedMessage(&narrow);
                } else {
                    // Read after a failure, so NarrowMessage must set its output even then and
                    // leave no pointer to a freed block.
                    EXPECT_EQ(narrow.lpRecips, nullptr);
                }
            } else {
                MapiMessageW widened;
                result = WidenMessage(&utf8, &widenOps, &widened);
                if (result == SUCCESS_SUCCESS)
                    FreeWidenedMessage(&widened);
            }
            // Zero lifts the forced failure before the checks run.
            FailAllocationsFrom(0);
            EXPECT_EQ(LiveAllocations(), 0u) << "road " << road << ", failing from allocation " << n;
            if (result == SUCCESS_SUCCESS)
                break;
            EXPECT_EQ(result, static_cast<uint32_t>(MAPI_E_INSUFFICIENT_MEMORY));
            failedSomewhere = true;
        }
        // Without this, a conversion that ignored the forced failures would succeed at n = 1 and
        // pass with nothing tested.
        EXPECT_TRUE(failedSomewhere);
    }
}

} // namespace
