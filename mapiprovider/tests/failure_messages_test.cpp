/*
 * Checks the texts that report a failed registry lookup or a failed attachment. The lookup texts
 * are fixed strings picked by outcome, while the attachment texts are built into a caller's buffer
 * from an error code and a file record. The same builder is called with narrow records plus a
 * lead-byte table and with wide records without one. Both forms have to end the text with a NUL
 * inside the given capacity and must not cut a character in half.
 */
#include "failure_messages.h"

#include "code_page_932.h"

#include <gtest/gtest.h>

#include <string>

TEST(Messages, LookupFailuresHaveTheirThreeTexts)
{
    EXPECT_STREQ(LocateFailureText(LocateOutcome::SetupKeyMissing), "Vantrel Registry Setup False");
    EXPECT_STREQ(LocateFailureText(LocateOutcome::FolderSizeUnreadable), "Vantrel Registry InstallFolder False");
    EXPECT_STREQ(LocateFailureText(LocateOutcome::FolderUnreadable), "Vantrel Registry InstallFolder Get False");
    // Success has no text at all: null, not an empty string, so a caller can tell it from a
    // failure.
    EXPECT_EQ(LocateFailureText(LocateOutcome::Found), nullptr);
}

TEST(Messages, AttachmentMessageNamesTheAttachment)
{
    // The path name wins over the file name. With neither, or with no record at all, the prefix
    // stands alone, its trailing blank included.
    const char* const kNull = nullptr;
    const struct {
        uint32_t code;
        const char* pathName;
        const char* fileName;
        bool noRecord;
        const char* text;
    } cases[] = {
        {MAPI_E_ATTACHMENT_NOT_FOUND, "C:\\src\\r.doc", "r.doc", false, "ostrimo Attachment Not Found: C:\\src\\r.doc"},
        {MAPI_E_ATTACHMENT_WRITE_FAILURE, "C:\\src\\r.doc", "r.doc", false, "ostrimo Attachment Copy False: C:\\src\\r.doc"},
        {MAPI_E_ATTACHMENT_NOT_FOUND, kNull, "r.doc", false, "ostrimo Attachment Not Found: r.doc"},
        {MAPI_E_ATTACHMENT_NOT_FOUND, kNull, kNull, false, "ostrimo Attachment Not Found: "},
        {MAPI_E_ATTACHMENT_NOT_FOUND, kNull, kNull, true, "ostrimo Attachment Not Found: "},
    };
    LeadByteTable lead;
    FillSingleByteLeadBytes(&lead);
    for (const auto& c : cases) {
        MapiFileDesc file = {};
        file.lpszPathName = const_cast<char*>(c.pathName);
        file.lpszFileName = const_cast<char*>(c.fileName);
        char buffer[512];
        FormatAttachmentMessage(c.code, c.noRecord ? nullptr : &file, &lead, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.text);
    }
}

TEST(Messages, ALongNameIsCutAtACharacterBoundary)
{
    LeadByteTable cp932;
    FillCodePage932LeadBytes(&cp932);
    MapiFileDesc file = {};
    // 0x95 is both a lead byte and a valid trail byte in code page 932, so two of them make one
    // character and a cut can be judged only by counting from the start. The "x" shifts the pairs
    // by one byte.
    std::string name = "x" + std::string(600, '\x95');
    file.lpszPathName = &name[0];
    const std::string prefix = "ostrimo Attachment Not Found: ";
    char buffer[64];
    FormatAttachmentMessage(MAPI_E_ATTACHMENT_NOT_FOUND, &file, &cp932, buffer, sizeof buffer);
    // 63 bytes of room: the prefix, "x", then whole two-byte characters only.
    const size_t room = sizeof buffer - 1 - prefix.size() - 1;
    EXPECT_EQ(std::string(buffer), prefix + "x" + std::string(room / 2 * 2, '\x95'));
}

TEST(WideFailureMessages, NameTheAttachmentAsGivenAndCutBetweenCharacters)
{
    // The path is six units long: "C", ":", "\", one Cyrillic letter and a surrogate pair. The
    // capacities below are counted in units and include the NUL: prefix + 5 holds the first four,
    // prefix + 6 has room for half the pair and so drops it, prefix + 7 holds it all. Capacity 10
    // cannot hold the prefix and gives the empty text.
    MapiFileDescW both = {0, 0, 0, const_cast<char16_t*>(u"C:\\\u041E\U0001F600"), const_cast<char16_t*>(u"n"), nullptr};
    MapiFileDescW nameOnly = {0, 0, 0, nullptr, const_cast<char16_t*>(u"\u65E5.txt"), nullptr};
    MapiFileDescW none = {};
    const std::u16string notFound = u"ostrimo Attachment Not Found: ";
    const std::u16string copy = u"ostrimo Attachment Copy False: ";
    const struct {
        uint32_t code;
        const MapiFileDescW* file;
        size_t capacity;
        std::u16string expected;
    } cases[] = {
        {MAPI_E_ATTACHMENT_NOT_FOUND, &both, 512, notFound + u"C:\\\u041E\U0001F600"},
        {MAPI_E_ATTACHMENT_WRITE_FAILURE, &nameOnly, 512, copy + u"\u65E5.txt"},
        {MAPI_E_ATTACHMENT_NOT_FOUND, &none, 512, notFound},
        {MAPI_E_ATTACHMENT_NOT_FOUND, nullptr, 512, notFound},
        {MAPI_E_ATTACHMENT_NOT_FOUND, &both, notFound.size() + 5, notFound + u"C:\\\u041E"},
        {MAPI_E_ATTACHMENT_NOT_FOUND, &both, notFound.size() + 6, notFound + u"C:\\\u041E"},
        {MAPI_E_ATTACHMENT_NOT_FOUND, &both, notFound.size() + 7, notFound + u"C:\\\u041E\U0001F600"},
        {MAPI_E_ATTACHMENT_NOT_FOUND, &both, 10, u""},
    };
    for (const auto& c : cases) {
        // Filled with '#', so a missing NUL shows up as extra characters in the comparison.
        std::u16string buffer(c.capacity, u'#');
        FormatAttachmentMessage(c.code, c.file, &buffer[0], c.capacity);
        EXPECT_EQ(std::u16string(buffer.c_str()), c.expected) << "capacity " << c.capacity;
    }
}
