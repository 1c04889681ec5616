// Unicode sends as programs make them, through the platform's mapi32.dll: MAPISendMailW, which the
// dispatcher hands to ostrimo's own, and MAPISendMail with UTF-8 texts. Run under code page 1252 and
// under 932. Corvenu, an ANSI program, must receive every attachment whatever its name, the texts in
// its code page without look-alikes, and an ANSI caller its bytes unconverted.
#include "send_fixture.h"

#include "rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

typedef ULONG(WINAPI* SendMailW)(LHANDLE, ULONG_PTR, MessageW*, FLAGS, ULONG);

// One message in plain values; laid out as a Unicode message or as a UTF-8 one.
struct Fields {
    std::wstring originator;
    std::vector<std::pair<ULONG, std::wstring>> recips;
    std::wstring subject;
    std::wstring body;
    std::vector<std::pair<std::wstring, std::wstring>> files; // path, file name ("" for null)
};

std::string Utf8(const std::wstring& text)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &bytes[0], n, nullptr, nullptr);
    return bytes;
}

std::wstring Wide(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

void BuildWide(const Fields& f, OwnedMessageW* m)
{
    m->SetOriginator(f.originator.c_str());
    for (const auto& r : f.recips)
        m->AddRecip(r.first, r.second.c_str(), L"X400:c=never");
    for (const auto& file : f.files)
        m->AddFile(file.first.c_str(), file.second.empty() ? nullptr : file.second.c_str());
    m->message.lpszSubject = m->Text(f.subject);
    m->message.lpszNoteText = m->Text(f.body);
    m->Done();
}

void BuildUtf8(const Fields& f, OwnedMessage* m)
{
    m->SetOriginator(Utf8(f.originator).c_str()); // no address, as on the wide road: an empty name would show it
    for (const auto& r : f.recips)
        m->AddRecip(r.first, Utf8(r.second).c_str(), "X400:c=never");
    for (const auto& file : f.files)
        m->AddFile(Utf8(file.first).c_str(), file.second.empty() ? nullptr : Utf8(file.second).c_str());
    m->message.lpszSubject = m->Text(Utf8(f.subject));
    m->message.lpszNoteText = m->Text(Utf8(f.body));
    m->Done();
    m->message.ulReserved = CP_UTF8;
}

// A file of these bytes under a Unicode name in the room's sources; its path.
std::wstring MakeSourceW(const MailRoom& room, const std::wstring& name, const std::string& bytes)
{
    std::wstring path = Wide(room.sources) + L"\\" + name;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE) << "creating a source with a Unicode name; is the Unix locale UTF-8?";
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return path;
}

std::string AllByteValues()
{
    std::string bytes;
    for (int i = 0; i < 512; ++i)
        bytes.push_back(static_cast<char>(i * 7));
    return bytes;
}

// The bytes Corvenu must see, per code page, written out by hand.
struct PerPage {
    std::string cp1252;
    std::string cp932;
};
const std::string& ForThisPage(const PerPage& p)
{
    return GetACP() == 932 ? p.cp932 : p.cp1252;
}

enum class Road { Wide, Utf8 };
const char* RoadName(Road road)
{
    return road == Road::Wide ? "MAPISendMailW" : "MAPISendMail with CP_UTF8";
}

class UnicodeSend : public testing::Test {
protected:
    static HMODULE mapi;

    // The provider registered and chosen as the mail client; the dispatcher loads bin\ostrimo.dll,
    // the copy the heap watch patches.
    static void SetUpTestSuite()
    {
        ChooseOstrimoAsMailClient();
        mapi = LoadLibraryA("mapi32.dll");
    }

    void SetUp() override
    {
        ASSERT_TRUE(GetACP() == 1252 || GetACP() == 932) << "code page " << GetACP();
        ASSERT_NE(mapi, nullptr);
        ASSERT_EQ(GetModuleHandleA("ostrimo.dll"), Ostrimo()) << "the dispatcher loaded another copy";
        room = PrepareMailRoom("unicode");
        TakeBoxes();
    }

    ULONG Send(Road road, const Fields& f)
    {
        if (road == Road::Wide) {
            SendMailW send = reinterpret_cast<SendMailW>(reinterpret_cast<void*>(GetProcAddress(mapi, "MAPISendMailW")));
            EXPECT_NE(send, nullptr);
            OwnedMessageW m;
            BuildWide(f, &m);
            return send != nullptr ? send(0, 0, &m.message, 0, 0) : 0xDEAD;
        }
        OwnedMessage m;
        BuildUtf8(f, &m);
        return SendAnsi(&m.message);
    }

    ULONG SendAnsi(MapiMessage* message)
    {
        LPMAPISENDMAIL send = reinterpret_cast<LPMAPISENDMAIL>(reinterpret_cast<void*>(GetProcAddress(mapi, "MAPISendMail")));
        EXPECT_NE(send, nullptr);
        return send != nullptr ? send(0, 0, message, 0, 0) : 0xDEAD;
    }

    MailRoom room;
};
HMODULE UnicodeSend::mapi = nullptr;

// Cyrillic, Greek, CJK and an emoji: "?" where the page lacks a character, the page's own bytes
// where it has one, and no best fit ("Ω" is never "O", the em dash under 932 never a look-alike).
TEST_F(UnicodeSend, TextsArriveInTheCodePageAndEveryAttachmentArrivesStaged)
{
    const std::string content = AllByteValues();
    for (Road road : {Road::Wide, Road::Utf8}) {
        room = PrepareMailRoom("unicode");
        Fields f;
        f.originator = L"\u0410\u043D\u043D\u0430";
        f.recips = {{MAPI_TO, L"\u0395\u03BB\u03AD\u03BD\u03B7"}, {MAPI_CC, L"Zo\u00EB \U0001F600"},
                    {MAPI_TO, L"\u5C71\u7530 \u592A\u90CE"}};
        f.subject = L"\u041E\u0442\u0447\u0451\u0442 \u2014 \u03A9 \u65E5\u672C \U0001F600";
        f.body = L"\u041F\u0440\u0438\u0432\u0435\u0442\r\n\u0393\u03B5\u03B9\u03AC\r\n\u65E5\u672C\u8A9E\r\n\U0001F600 caf\u00E9";
        f.files = {
            // No file name, and not one character of the name in either page.
            {MakeSourceW(room, L"\uD55C\uAD6D\uC5B4\U0001F600.txt", content), L""},
            {MakeSourceW(room, L"\u041E\u0442\u0447\u0451\u0442.pdf", "pdf"), L"\u041E\u0442\u0447\u0451\u0442.pdf"},
            {MakeSourceW(room, L"\u03B7\u03BC\u03AD\u03C1\u03B1.txt", "greek"), L"\u03B7\u03BC\u03AD\u03C1\u03B1.txt"},
        };
        const PerPage handOff = {
            "From: ????\nTo: ?????,?? ??\nCc: Zo\xEB ?\nSubject: ????? \x97 ? ?? ?\n\n??????\r\n????\r\n???\r\n? caf\xE9",
            "From: \x84@\x84~\x84~\x84p\nTo: \x83\xA3\x83\xC9?\x83\xCB\x83\xC5,\x8ER\x93\x63 \x91\xBE\x98Y\n"
            "Cc: Zo? ?\nSubject: \x84O\x84\x84\x84\x89\x84v\x84\x84 ? \x83\xB6 \x93\xFA\x96{ ?\n\n"
            "\x84P\x84\x82\x84y\x84r\x84u\x84\x84\r\n\x83\xA1\x83\xC3\x83\xC7?\r\n\x93\xFA\x96{\x8C\xEA\r\n? caf?",
        };
        const PerPage names[] = {
            {"____.txt", "____.txt"},
            {"_____.pdf", "\x84O\x84\x84\x84\x89\x84v\x84\x84.pdf"},
            {"_____.txt", "\x83\xC5\x83\xCA_\x83\xCF\x83\xBF.txt"},
        };
        EXPECT_EQ(Send(road, f), static_cast<ULONG>(SUCCESS_SUCCESS)) << RoadName(road);
        EXPECT_TRUE(TakeBoxes().empty()) << RoadName(road);
        std::vector<CorvenuRun> runs = TakeCorvenuRuns(room.corvenu);
        ASSERT_EQ(runs.size(), 1u) << RoadName(road);
        ASSERT_EQ(runs[0].handed.size(), 4u) << runs[0].commandLine;
        EXPECT_EQ(runs[0].handed[0].content, ForThisPage(handOff)) << RoadName(road);
        for (size_t i = 0; i < 3; ++i) {
            const Handed& h = runs[0].handed[i + 1];
            EXPECT_EQ(h.path, room.staging + "\\" + ForThisPage(names[i])) << RoadName(road) << ", attachment " << i;
            EXPECT_TRUE(h.existed) << h.path;
        }
        EXPECT_EQ(runs[0].handed[1].content, content) << "the bytes arrive intact";
        EXPECT_EQ(runs[0].handed[2].content, "pdf");
        EXPECT_EQ(runs[0].handed[3].content, "greek");
        EXPECT_EQ(ListDir(room.staging).size(), 3u);
    }
}

// Fullwidth quotation mark, solidus and reverse solidus: a page without them puts "_", a page with
// them its own two bytes; never the ASCII byte they resemble.
TEST_F(UnicodeSend, FullwidthLookAlikesBecomeNeitherQuoteNorSeparator)
{
    const std::wstring name = L"a\uFF02b\uFF0Fc\uFF3Cd.txt";
    for (Road road : {Road::Wide, Road::Utf8}) {
        room = PrepareMailRoom("unicode");
        Fields f;
        f.subject = name;
        f.files = {{MakeSourceW(room, L"plain.bin", "look-alikes"), name}};
        EXPECT_EQ(Send(road, f), static_cast<ULONG>(SUCCESS_SUCCESS)) << RoadName(road);
        std::vector<CorvenuRun> runs = TakeCorvenuRuns(room.corvenu);
        ASSERT_EQ(runs.size(), 1u);
        ASSERT_EQ(runs[0].handed.size(), 2u) << runs[0].commandLine;
        const std::string staged = runs[0].handed[1].path;
        ASSERT_EQ(staged.compare(0, room.staging.size() + 1, room.staging + "\\"), 0) << staged;
        const std::string stagedName = staged.substr(room.staging.size() + 1);
        const std::string& handOff = runs[0].handed[0].content;
        const std::string header = "From: \nSubject: ";
        ASSERT_EQ(handOff.compare(0, header.size(), header), 0) << handOff;
        const std::string subject = handOff.substr(header.size(), handOff.size() - header.size() - 2); // "\n\n" and the empty body
        if (GetACP() == 1252) {
            EXPECT_EQ(stagedName, "a_b_c_d.txt");
            EXPECT_EQ(subject, "a?b?c?d.txt");
        }
        // Under any page: read back in the page, each character is itself or the substitute.
        for (const auto& [bytes, substitute] : {std::pair<std::string, wchar_t>{stagedName, L'_'}, {subject, L'?'}}) {
            wchar_t back[64];
            int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.c_str(), static_cast<int>(bytes.size()), back, 64);
            ASSERT_EQ(n, static_cast<int>(name.size())) << RoadName(road) << ": " << bytes;
            for (int i = 0; i < n; ++i)
                EXPECT_TRUE(back[i] == name[i] || back[i] == substitute) << RoadName(road) << ": " << bytes << " at " << i;
        }
        EXPECT_EQ(runs[0].handed[1].content, "look-alikes");
        EXPECT_TRUE(runs[0].handed[1].existed);
    }
}

// UTF-8 where the caller said so; names, addresses and paths that are not UTF-8 read as ANSI; an
// invalid sequence in a text becomes "?" and the send goes on.
TEST_F(UnicodeSend, Utf8CallerWithAnsiNamesAndInvalidSequences)
{
    const PerPage ansiName = {"Zo\xEB", "\x93\xFA\x96\x7B"}; // neither is valid UTF-8
    const std::string path = MakeSource(room, "plain.txt", "ansi path");
    OwnedMessage m;
    m.SetOriginator(ForThisPage(ansiName).c_str());
    m.AddRecip(MAPI_TO, "\xCE\xA9");
    m.AddFile(path.c_str(), (ForThisPage(ansiName) + ".txt").c_str());
    m.AddFile(Utf8(MakeSourceW(room, L"\u041E.txt", "utf-8 path")).c_str(), nullptr);
    m.message.lpszSubject = m.Text("ok \xFF \xE2\x82 \xED\xA0\x80 \xF4\x90\x80\x80 end");
    m.message.lpszNoteText = m.Text("\xC3\xA9");
    m.Done();
    m.message.ulReserved = CP_UTF8;
    EXPECT_EQ(SendAnsi(&m.message), static_cast<ULONG>(SUCCESS_SUCCESS));
    std::vector<CorvenuRun> runs = TakeCorvenuRuns(room.corvenu);
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].handed.size(), 3u) << runs[0].commandLine;
    const PerPage handOff = {"From: Zo\xEB\nTo: ?\nSubject: ok ? ? ??? ???? end\n\n\xE9",
                             "From: \x93\xFA\x96\x7B\nTo: \x83\xB6\nSubject: ok ? ? ??? ???? end\n\n?"};
    EXPECT_EQ(runs[0].handed[0].content, ForThisPage(handOff));
    EXPECT_EQ(runs[0].handed[1].path, room.staging + "\\" + ForThisPage(ansiName) + ".txt");
    EXPECT_EQ(runs[0].handed[1].content, "ansi path");
    EXPECT_EQ(runs[0].handed[2].path, room.staging + "\\" + ForThisPage({"_.txt", "\x84O.txt"}));
    EXPECT_EQ(runs[0].handed[2].content, "utf-8 path");
}

// Without CP_UTF8 the bytes are ANSI, even where they would read as UTF-8: the ANSI road hands
// them to Corvenu unconverted.
TEST_F(UnicodeSend, AnsiCallerGetsItsBytesUnconverted)
{
    for (ULONG reserved : {0ul, 1252ul, 65000ul}) {
        room = PrepareMailRoom("unicode");
        OwnedMessage m;
        m.SetOriginator("\xC3\xA9t\xC3\xA9");
        m.AddRecip(MAPI_TO, "B\xC3\xA9");
        m.AddFile(MakeSource(room, "plain.txt", "today").c_str(), "\xC3\xA9.txt");
        m.message.lpszSubject = m.Text("\xC3\xA9\xFF");
        m.message.lpszNoteText = m.Text("\xE2\x82\xAC body");
        m.Done();
        m.message.ulReserved = reserved;
        EXPECT_EQ(SendAnsi(&m.message), static_cast<ULONG>(SUCCESS_SUCCESS)) << reserved;
        std::vector<CorvenuRun> runs = TakeCorvenuRuns(room.corvenu);
        ASSERT_EQ(runs.size(), 1u);
        ASSERT_EQ(runs[0].handed.size(), 2u) << runs[0].commandLine;
        EXPECT_EQ(runs[0].handed[0].content, "From: \xC3\xA9t\xC3\xA9\nTo: B\xC3\xA9\nSubject: \xC3\xA9\xFF\n\n\xE2\x82\xAC body")
            << reserved;
        EXPECT_EQ(runs[0].handed[1].path, room.staging + "\\\xC3\xA9.txt") << reserved;
        EXPECT_EQ(runs[0].handed[1].content, "today");
    }
}

// The message names the attachment as the caller gave it, in a Unicode box, and nothing is left.
TEST_F(UnicodeSend, MissingAttachmentIsNamedAsGiven)
{
    const std::wstring missing = Wide(room.sources) + L"\\\u041D\u0435\u0442 \u65E5 \U0001F600.txt";
    for (Road road : {Road::Wide, Road::Utf8}) {
        Fields f;
        f.subject = L"s";
        f.files = {{MakeSourceW(room, L"\u03A9.txt", "first"), L"\u03A9.txt"}, {missing, L"x.txt"}};
        EXPECT_EQ(Send(road, f), static_cast<ULONG>(MAPI_E_ATTACHMENT_NOT_FOUND)) << RoadName(road);
        std::vector<BoxSeen> boxes = TakeBoxes();
        ASSERT_EQ(boxes.size(), 1u) << RoadName(road);
        EXPECT_TRUE(boxes[0].textW == L"ostrimo Attachment Not Found: " + missing) << RoadName(road) << ": " << boxes[0].text;
        EXPECT_EQ(boxes[0].caption, "");
        EXPECT_TRUE(TakeCorvenuRuns(room.corvenu).empty());
        EXPECT_TRUE(NamesStartingWith(room.temp, "vtr").empty());
        EXPECT_TRUE(ListDir(room.staging).empty()) << "the first attachment's copy is removed";
    }
}

// No memory at any block of either road: MAPI_E_INSUFFICIENT_MEMORY, no box, no file, no copy.
TEST_F(UnicodeSend, NoMemoryLeavesNothingBehind)
{
    for (Road road : {Road::Wide, Road::Utf8}) {
        room = PrepareMailRoom("unicode");
        Fields f;
        f.originator = L"\u0410";
        f.recips = {{MAPI_TO, L"\u03A9"}};
        f.subject = L"\u65E5";
        f.body = L"\U0001F600";
        f.files = {{MakeSourceW(room, L"\uD55C.txt", "k"), L""}, {MakeSourceW(room, L"\u03A9.txt", "o"), L"\u03A9.txt"}};
        ULONG result = 0;
        long failFrom = 1;
        for (; failFrom < 200; ++failFrom) {
            {
                OstrimoHeapWatch heap;
                FailOstrimoAllocationsFrom(failFrom);
                result = Send(road, f);
                FailOstrimoAllocationsFrom(0);
                EXPECT_EQ(heap.LiveBlocks(), 0u) << RoadName(road) << ", failing from " << failFrom;
            }
            std::vector<CorvenuRun> runs = TakeCorvenuRuns(room.corvenu);
            if (result == SUCCESS_SUCCESS) {
                EXPECT_EQ(runs.size(), 1u);
                break;
            }
            std::vector<BoxSeen> boxes = TakeBoxes();
            if (result == MAPI_E_FAILURE) {
                // As on the ANSI road: the setup record's folder text is the lookup's own block.
                ASSERT_EQ(boxes.size(), 1u) << failFrom;
                EXPECT_EQ(boxes[0].text, "Vantrel Registry InstallFolder Get False") << failFrom;
            } else {
                EXPECT_EQ(result, static_cast<ULONG>(MAPI_E_INSUFFICIENT_MEMORY)) << RoadName(road) << ", failing from " << failFrom;
                EXPECT_TRUE(boxes.empty()) << failFrom;
            }
            EXPECT_TRUE(runs.empty()) << failFrom;
            EXPECT_TRUE(NamesStartingWith(room.temp, "vtr").empty()) << failFrom;
            EXPECT_TRUE(ListDir(room.staging).empty()) << failFrom;
        }
        EXPECT_EQ(result, static_cast<ULONG>(SUCCESS_SUCCESS)) << RoadName(road);
        EXPECT_GT(failFrom, 10) << RoadName(road) << ": the conversions take blocks of their own";
    }
}

// A source path far beyond MAX_PATH, in the long-path form: opened and copied by its Unicode path.
TEST_F(UnicodeSend, ASourcePathOf300CharactersArrives)
{
    std::wstring folder = L"\\\\?\\" + Wide(room.sources);
    while (folder.size() < 300 - 10)
        CreateDirectoryW((folder += L"\\" + std::wstring(std::min<size_t>(100, 300 - 10 - folder.size()), L'd')).c_str(), nullptr);
    const std::wstring path = folder + L"\\long.txt";
    ASSERT_GE(path.size(), 300u);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, "long", 4, &written, nullptr);
    CloseHandle(file);
    for (Road road : {Road::Wide, Road::Utf8}) {
        Fields f;
        f.subject = L"s";
        f.files = {{path, L""}};
        EXPECT_EQ(Send(road, f), static_cast<ULONG>(SUCCESS_SUCCESS)) << RoadName(road);
        std::vector<BoxSeen> boxes = TakeBoxes();
        EXPECT_TRUE(boxes.empty()) << RoadName(road) << ": " << (boxes.empty() ? "" : boxes[0].text);
        std::vector<CorvenuRun> runs = TakeCorvenuRuns(room.corvenu);
        ASSERT_EQ(runs.size(), 1u) << RoadName(road);
        ASSERT_EQ(runs[0].handed.size(), 2u) << runs[0].commandLine;
        EXPECT_EQ(runs[0].handed[1].path, room.staging + (road == Road::Wide ? "\\long.txt" : "\\long(0).txt"));
        EXPECT_EQ(runs[0].handed[1].content, "long") << RoadName(road);
    }
}

// Counts whose arrays would run past the end of the address space: refused on every road before a
// record is read, as the conversion of a Unicode message refuses them for want of memory.
TEST_F(UnicodeSend, CountsWhoseArraysCannotExistAreRefusedOnEveryRoad)
{
    enum class Road3 { Ansi, Utf8, Wide };
    const bool bits32 = sizeof(void*) == 4;
    const struct {
        const char* what;
        bool files;
        ULONG count;
        bool atTheTop; // the records' pointer in the last record's room of the address space
    } cases[] = {
        {"0x7FFFFFFF recipients", false, 0x7FFFFFFF, false},
        {"0xFFFFFFFF files", true, 0xFFFFFFFF, false},
        {"two recipients at the top of the address space", false, 2, true},
        {"two files at the top of the address space", true, 2, true},
    };
    for (const auto& c : cases) {
        // On 64 bits any 32-bit count of records fits: then the count is the caller's promise.
        if (!c.atTheTop && !bits32)
            continue;
        for (Road3 road : {Road3::Ansi, Road3::Utf8, Road3::Wide}) {
            SCOPED_TRACE(std::string(c.what) + (road == Road3::Ansi ? ", ANSI" : road == Road3::Utf8 ? ", UTF-8" : ", wide"));
            ULONG result = 0;
            if (road == Road3::Wide) {
                Fields f;
                f.subject = L"s";
                f.recips = {{MAPI_TO, L"Bea"}};
                f.files = {{MakeSourceW(room, L"a.txt", "a"), L"a.txt"}};
                OwnedMessageW m;
                BuildWide(f, &m);
                if (c.files) {
                    m.message.nFileCount = c.count;
                    if (c.atTheTop)
                        m.message.lpFiles = reinterpret_cast<FileW*>(~static_cast<uintptr_t>(0) - sizeof(FileW) + 1);
                } else {
                    m.message.nRecipCount = c.count;
                    if (c.atTheTop)
                        m.message.lpRecips = reinterpret_cast<RecipW*>(~static_cast<uintptr_t>(0) - sizeof(RecipW) + 1);
                }
                SendMailW send = reinterpret_cast<SendMailW>(reinterpret_cast<void*>(OstrimoExport("MAPISendMailW")));
                ASSERT_NE(send, nullptr);
                result = send(0, 0, &m.message, 0, 0);
            } else {
                OwnedMessage m;
                m.AddRecip(MAPI_TO, "Bea");
                m.AddFile(MakeSource(room, "a.txt", "a").c_str(), "a.txt");
                m.message.lpszSubject = m.Text("s");
                m.Done();
                if (road == Road3::Utf8)
                    m.message.ulReserved = CP_UTF8;
                if (c.files) {
                    m.message.nFileCount = c.count;
                    if (c.atTheTop)
                        m.message.lpFiles = reinterpret_cast<MapiFileDesc*>(~static_cast<uintptr_t>(0) - sizeof(MapiFileDesc) + 1);
                } else {
                    m.message.nRecipCount = c.count;
                    if (c.atTheTop)
                        m.message.lpRecips = reinterpret_cast<MapiRecipDesc*>(~static_cast<uintptr_t>(0) - sizeof(MapiRecipDesc) + 1);
                }
                result = OstrimoSendMail()(0, 0, &m.message, 0, 0);
            }
            EXPECT_EQ(result, static_cast<ULONG>(MAPI_E_INSUFFICIENT_MEMORY));
            EXPECT_TRUE(TakeBoxes().empty());
            EXPECT_TRUE(TakeCorvenuRuns(room.corvenu).empty());
            EXPECT_TRUE(NamesStartingWith(room.temp, "vtr").empty());
        }
    }
}

} // namespace
