// Bad input to every export that takes a pointer, as a careless or hostile calling program would
// give it: each input has its documented result, the process survives, the message boxes come and
// go, and nothing is written anywhere on C: but in the temporary directory (the hand-off file, which
// must be gone again, and the staging folder, which must hold exactly this call's copies).
#include "file_tree.h"
#include "send_scene.h"
#include "stress_support.h"

#include "rig.h"
#include "unimplemented_entry_points.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string.h>

namespace {

// ---- A page no one may touch: a read or write of it is recorded, then let through ----

char* g_forbidden = nullptr;
const SIZE_T kPageBytes = 4096;
volatile LONG g_touched = 0;

LONG CALLBACK RecordTouch(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    if (record->ExceptionCode != EXCEPTION_ACCESS_VIOLATION || record->NumberParameters < 2)
        return EXCEPTION_CONTINUE_SEARCH;
    ULONG_PTR address = record->ExceptionInformation[1];
    ULONG_PTR start = reinterpret_cast<ULONG_PTR>(g_forbidden);
    if (g_forbidden == nullptr || address < start || address >= start + kPageBytes)
        return EXCEPTION_CONTINUE_SEARCH;
    InterlockedExchange(&g_touched, 1);
    DWORD old = 0;
    VirtualProtect(g_forbidden, kPageBytes, PAGE_READWRITE, &old);
    return EXCEPTION_CONTINUE_EXECUTION;
}

// Forbids the page again and forgets earlier touches; the page reads as zeros once let through.
char* ForbiddenPage()
{
    if (g_forbidden == nullptr) {
        g_forbidden = static_cast<char*>(VirtualAlloc(nullptr, kPageBytes, MEM_COMMIT | MEM_RESERVE, PAGE_NOACCESS));
        AddVectoredExceptionHandler(1, RecordTouch);
    }
    DWORD old = 0;
    VirtualProtect(g_forbidden, kPageBytes, PAGE_NOACCESS, &old);
    InterlockedExchange(&g_touched, 0);
    return g_forbidden;
}

bool ForbiddenPageTouched()
{
    return g_touched != 0;
}

// ---- MAPISendMail: the cases ----

std::string Source(Scene* s, const std::string& name, const std::string& content)
{
    return MakeSource(s->room, name, content);
}

void NullMessage(Scene* s)
{
    s->message = nullptr;
    s->code = MAPI_E_FAILURE;
    s->started = false;
}

void EveryFieldNull(Scene* s)
{
    s->message = s->m.Done();
}

void EveryTextEmpty(Scene* s)
{
    s->m.SetOriginator("");
    s->m.AddRecip(MAPI_TO, "");
    s->m.AddRecip(MAPI_TO, "");
    s->m.AddRecip(MAPI_CC, "");
    s->m.AddRecip(MAPI_BCC, "");
    s->m.message.lpszSubject = s->m.Text("");
    s->m.message.lpszNoteText = s->m.Text("");
    s->message = s->m.Done();
    s->handOff = true;
    s->handOffBytes = "From: \nTo: ,\nCc: \nBcc: \nSubject: \n\n";
}

void EveryNameNull(Scene* s)
{
    s->m.SetOriginator(nullptr);
    s->m.AddRecip(MAPI_TO, nullptr);
    s->m.AddRecip(MAPI_TO, nullptr);
    s->m.AddRecip(MAPI_CC, nullptr);
    s->m.AddRecip(MAPI_BCC, nullptr);
    s->m.AddRecip(MAPI_ORIG, nullptr);
    s->message = s->m.Done();
    s->handOff = true;
    s->handOffBytes = "From: \nTo: ,\nCc: \nBcc: \n";
}

void RecipientCountWithoutRecords(Scene* s)
{
    s->m.message.lpszSubject = s->m.Text("s");
    s->message = s->m.Done();
    s->message->nRecipCount = 3;
    s->message->lpRecips = nullptr;
    s->code = MAPI_E_FAILURE;
    s->started = false;
}

void HugeRecipientCountWithoutRecords(Scene* s)
{
    RecipientCountWithoutRecords(s);
    s->message->nRecipCount = 0xFFFFFFFF;
}

void FileCountWithoutRecords(Scene* s)
{
    s->m.message.lpszSubject = s->m.Text("s");
    s->message = s->m.Done();
    s->message->nFileCount = 2;
    s->message->lpFiles = nullptr;
    s->code = MAPI_E_ATTACHMENT_NOT_FOUND;
    s->boxPrefixes = {kNotFound};
    s->started = false;
}

void HugeFileCountWithoutRecords(Scene* s)
{
    FileCountWithoutRecords(s);
    s->message->nFileCount = 0xFFFFFFFF;
}

// The attachment that cannot be found comes second: the first one's copy must go again.
void NotFoundAfterAGoodOne(Scene* s, const char* pathName, const char* fileName)
{
    std::string good = Source(s, "good.txt", "good");
    s->m.AddFile(good.c_str(), "good.txt");
    s->m.AddFile(pathName, fileName);
    s->message = s->m.Done();
    s->code = MAPI_E_ATTACHMENT_NOT_FOUND;
    s->boxPrefixes = {kNotFound};
    s->started = false;
}

void NullPathName(Scene* s)
{
    NotFoundAfterAGoodOne(s, nullptr, "b.txt");
}

void EmptyPathName(Scene* s)
{
    NotFoundAfterAGoodOne(s, "", "b.txt");
}

void NullPathAndFileName(Scene* s)
{
    NotFoundAfterAGoodOne(s, nullptr, nullptr);
}

void FolderAsPathName(Scene* s)
{
    NotFoundAfterAGoodOne(s, s->room.sources.c_str(), "folder.txt");
}

void NullAndEmptyFileNames(Scene* s)
{
    std::string first = Source(s, "first.txt", "first");
    std::string second = Source(s, "second.txt", "second");
    std::string third = Source(s, "third.txt", "third");
    std::string fourth = Source(s, "fourth.txt", "fourth");
    s->m.AddFile(first.c_str(), nullptr);
    s->m.AddFile(second.c_str(), "");
    s->m.AddFile(third.c_str(), ".");
    s->m.AddFile(fourth.c_str(), "..");
    s->message = s->m.Done();
    s->staged = {{"first.txt", "first"}, {"second.txt", "second"}, {"third.txt", "third"}, {"fourth.txt", "fourth"}};
}

// Every name that would put a copy elsewhere, or open a device or a stream: each copy lands in the
// staging folder itself.
void NamesThatLeadElsewhere(Scene* s)
{
    const char* names[] = {
        "..\\..\\..\\escape.txt", "C:\\escape.txt", "\\\\?\\C:\\rig\\escape.txt", "/rig/escape.txt",
        "sub/dir\\..\\x.txt",     "report.txt:stream", "C:stream2", "CON",
        "nul.txt",                "LpT9.log",          "a<b>c|d?e*f\"g.txt", "\x01tab\x1f.txt",
        "..",                     "dir\\",
    };
    const char* expected[] = {
        "escape.txt", "escape(0).txt", "escape(1).txt", "escape(2).txt", "x.txt",    "stream", "stream2",
        "_CON",       "_nul.txt",      "_LpT9.log",     "a_b_c_d_e_f_g.txt", "_tab_.txt", "src12.bin",
        "src13.bin",
    };
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i) {
        std::string content = "copy " + std::to_string(i);
        std::string path = Source(s, "src" + std::to_string(i) + ".bin", content);
        s->m.AddFile(path.c_str(), names[i]);
        s->staged.push_back({expected[i], content});
    }
    s->message = s->m.Done();
}

void LongHeaderTexts(Scene* s, size_t length)
{
    const std::string o(length, 'o'), t(length, 't'), c(length, 'c'), b(length, 'b'), subject(length, 's');
    s->m.SetOriginator(o.c_str());
    s->m.AddRecip(MAPI_TO, t.c_str());
    s->m.AddRecip(MAPI_CC, c.c_str());
    s->m.AddRecip(MAPI_BCC, b.c_str());
    s->m.message.lpszSubject = s->m.Text(subject);
    s->m.message.lpszNoteText = s->m.Text(std::string(length, 'n'));
    s->message = s->m.Done();
    s->handOff = true;
    s->handOffBytes = "From: " + o + "\nTo: " + t + "\nCc: " + c + "\nBcc: " + b + "\nSubject: " + subject + "\n\n" +
                      std::string(length, 'n');
}

void LongTexts300(Scene* s) { LongHeaderTexts(s, 300); }
void LongTexts1000(Scene* s) { LongHeaderTexts(s, 1000); }
void LongTexts32000(Scene* s) { LongHeaderTexts(s, 32000); }

// A file name that still fits: the copy's path is 259 bytes, the most a path may have.
void LongestFileNameThatFits(Scene* s)
{
    std::string name(259 - (s->room.staging.size() + 1) - 4, 'f');
    name += ".txt";
    std::string path = Source(s, "fits.txt", "fits");
    s->m.AddFile(path.c_str(), name.c_str());
    s->message = s->m.Done();
    s->staged = {{name, "fits"}};
}

void FileNameTooLong(Scene* s, size_t length)
{
    std::string good = Source(s, "good.txt", "good");
    std::string path = Source(s, "long.txt", "long");
    s->m.AddFile(good.c_str(), "good.txt");
    s->m.AddFile(path.c_str(), (std::string(length - 4, 'f') + ".txt").c_str());
    s->message = s->m.Done();
    s->code = MAPI_E_ATTACHMENT_WRITE_FAILURE;
    s->boxPrefixes = {kCopyFalse};
    s->started = false;
}

// One byte more than the longest that fits.
void FileNameOneTooLong(Scene* s) { FileNameTooLong(s, 259 - (s->room.staging.size() + 1) + 1); }
void FileName300(Scene* s) { FileNameTooLong(s, 300); }
void FileName1000(Scene* s) { FileNameTooLong(s, 1000); }
void FileName32000(Scene* s) { FileNameTooLong(s, 32000); }

void PathNameTooLong(Scene* s, size_t length)
{
    std::string path = s->room.sources + "\\";
    path += std::string(length - path.size() - 4, 'p') + ".txt";
    NotFoundAfterAGoodOne(s, path.c_str(), "long.txt");
}

void PathName300(Scene* s) { PathNameTooLong(s, 300); }
void PathName1000(Scene* s) { PathNameTooLong(s, 1000); }
void PathName32000(Scene* s) { PathNameTooLong(s, 32000); }

void TenThousandRecipients(Scene* s)
{
    const char* labels[] = {"", "To: ", "Cc: ", "Bcc: "};
    std::string lines[4];
    for (int i = 0; i < 10000; ++i) {
        ULONG recipClass = static_cast<ULONG>(i % 4);
        std::string name = "recipient" + std::to_string(i);
        s->m.AddRecip(recipClass, name.c_str());
        lines[recipClass] += (lines[recipClass].empty() ? labels[recipClass] : ",") + name;
    }
    s->message = s->m.Done();
    s->handOff = true;
    s->handOffBytes = lines[MAPI_TO] + "\n" + lines[MAPI_CC] + "\n" + lines[MAPI_BCC] + "\n";
}

void TenMegabyteBody(Scene* s)
{
    std::string body;
    body.reserve(10 * 1024 * 1024);
    for (size_t i = 0; body.size() < 10 * 1024 * 1024; ++i)
        body += "line " + std::to_string(i) + " of a long body\r\n";
    body.resize(10 * 1024 * 1024);
    s->m.message.lpszSubject = s->m.Text("big");
    s->m.message.lpszNoteText = s->m.Text(body);
    s->message = s->m.Done();
    s->handOff = true;
    s->handOffBytes = "Subject: big\n\n" + body;
}

// The fields a send never reads point at the forbidden page; the values it never looks at are junk.
// The addresses are read beside a name, since a resolved record reaches Corvenu as Name <address>.
void UnreadFieldsForbidden(Scene* s)
{
    char* page = ForbiddenPage();
    std::string path = Source(s, "a.txt", "a");
    s->m.SetOriginator("Ann", "SMTP:ann@example.com");
    s->m.originator.lpEntryID = page;
    s->m.originator.ulEIDSize = 16;
    s->m.AddRecip(MAPI_TO, "Bea", "bea@example.com");
    s->m.recips[0].lpEntryID = page;
    s->m.recips[0].ulEIDSize = 16;
    s->m.recips[0].ulReserved = 0xDEADBEEF;
    s->m.AddFile(path.c_str(), "a.txt");
    s->m.files[0].lpFileType = page;
    s->m.files[0].ulReserved = 0xDEADBEEF;
    s->m.files[0].flFlags = 0xFFFFFFFF;
    s->m.files[0].nPosition = 0x7FFFFFFF;
    s->m.message.lpszMessageType = page;
    s->m.message.lpszDateReceived = page;
    s->m.message.lpszConversationID = page;
    s->m.message.ulReserved = 0xDEADBEEF;
    s->m.message.flFlags = 0xFFFFFFFF;
    s->message = s->m.Done();
    s->handOff = true;
    s->handOffBytes = "From: Ann <ann@example.com>\nTo: Bea <bea@example.com>\n";
    s->staged = {{"a.txt", "a"}};
    s->forbidden = true;
}

// No records counted, arrays behind the counts all the same: none of them may be read.
void ZeroCountsBeforeForbiddenArrays(Scene* s)
{
    char* page = ForbiddenPage();
    s->m.message.lpszSubject = s->m.Text("s");
    s->message = s->m.Done();
    s->message->lpRecips = reinterpret_cast<MapiRecipDesc*>(page);
    s->message->lpFiles = reinterpret_cast<MapiFileDesc*>(page);
    s->handOff = true;
    s->handOffBytes = "Subject: s\n";
    s->forbidden = true;
}

// More attachments than a command line can name (the platform takes at most 32767 characters).
void MoreAttachmentsThanALineHolds(Scene* s)
{
    std::string path = Source(s, "one.txt", "one");
    for (int i = 0; i < 400; ++i)
        s->m.AddFile(path.c_str(), (std::to_string(i) + std::string(60, 'n') + ".txt").c_str());
    s->message = s->m.Done();
    // Refused before Corvenu starts, and the copies go with the send.
    s->code = 9; // MAPI_E_TOO_MANY_FILES
    s->boxPrefixes = {"ostrimo Attachments Too Many"};
    s->started = false;
}

const SceneCase kSendCases[] = {
    {"null message", NullMessage},
    {"every field null", EveryFieldNull},
    {"every text empty", EveryTextEmpty},
    {"every name null", EveryNameNull},
    {"recipient count, null records", RecipientCountWithoutRecords},
    {"recipient count 0xFFFFFFFF, null records", HugeRecipientCountWithoutRecords},
    {"file count, null records", FileCountWithoutRecords},
    {"file count 0xFFFFFFFF, null records", HugeFileCountWithoutRecords},
    {"null lpszPathName", NullPathName},
    {"empty lpszPathName", EmptyPathName},
    {"null lpszPathName and lpszFileName", NullPathAndFileName},
    {"a folder as lpszPathName", FolderAsPathName},
    {"null, empty, \".\" and \"..\" lpszFileName", NullAndEmptyFileNames},
    {"names that lead out of the staging folder", NamesThatLeadElsewhere},
    {"header texts and body of 300 bytes", LongTexts300},
    {"header texts and body of 1000 bytes", LongTexts1000},
    {"header texts and body of 32000 bytes", LongTexts32000},
    {"the longest lpszFileName that fits", LongestFileNameThatFits},
    {"lpszFileName one byte too long", FileNameOneTooLong},
    {"lpszFileName of 300 bytes", FileName300},
    {"lpszFileName of 1000 bytes", FileName1000},
    {"lpszFileName of 32000 bytes", FileName32000},
    {"lpszPathName of 300 bytes", PathName300},
    {"lpszPathName of 1000 bytes", PathName1000},
    {"lpszPathName of 32000 bytes", PathName32000},
    {"10,000 recipients", TenThousandRecipients},
    {"a 10 MB body", TenMegabyteBody},
    {"unread fields point at a forbidden page", UnreadFieldsForbidden},
    {"counts of 0 before arrays at a forbidden page", ZeroCountsBeforeForbiddenArrays},
    {"more attachments than a command line holds", MoreAttachmentsThanALineHolds},
};

} // namespace

TEST(BadInput, SendMailGivesItsCodeAndWritesOnlyInTheTemporaryDirectory)
{
    for (const SceneCase& c : kSendCases) {
        SCOPED_TRACE(c.what);
        Scene s;
        RunSceneCase(c, "bad\\send", &s);
        if (s.forbidden) {
            EXPECT_FALSE(ForbiddenPageTouched()) << "a field that is never to be read was read";
        }
    }
}

TEST(BadInput, LongPathsAreCutInTheMessageNotOverrun)
{
    // The box names the attachment as far as the text can hold it; what it shows is the start of it.
    LPMAPISENDMAIL send = OstrimoSendMail();
    ASSERT_NE(send, nullptr);
    for (size_t length : {300u, 1000u, 32000u}) {
        MailRoom room = PrepareMailRoom("bad\\message");
        std::string path = room.sources + "\\" + std::string(length - room.sources.size() - 5, 'p') + ".txt";
        OwnedMessage m;
        m.AddFile(path.c_str(), "x.txt");
        TakeBoxes();
        EXPECT_EQ(send(0, 0, m.Done(), 0, 0), static_cast<ULONG>(MAPI_E_ATTACHMENT_NOT_FOUND)) << length;
        std::vector<BoxSeen> boxes = TakeBoxes();
        ASSERT_EQ(boxes.size(), 1u) << length;
        const std::string full = kNotFound + path;
        EXPECT_GT(boxes[0].text.size(), sizeof kNotFound - 1) << length << ": the box names nothing";
        EXPECT_EQ(full.compare(0, boxes[0].text.size(), boxes[0].text), 0) << length << ": " << boxes[0].text;
        if (length <= 300) {
            EXPECT_EQ(boxes[0].text, full);
        }
    }
}

namespace {

void SendUnderDeviceName(const char* name)
{
    LPMAPISENDMAIL send = OstrimoSendMail();
    ASSERT_NE(send, nullptr);
    MailRoom room = PrepareMailRoom("bad\\device");
    const std::string content = std::string("attachment named ") + name;
    std::string path = MakeSource(room, "device.txt", content);
    OwnedMessage m;
    m.AddFile(path.c_str(), name);
    TakeBoxes();
    FileTree before = SnapshotTree("C:\\", {room.temp});
    ULONG result = send(0, 0, m.Done(), 0, 0);
    std::vector<BoxSeen> boxes = TakeBoxes();
    std::vector<CorvenuRun> runs = TakeCorvenuRuns(room.corvenu);
    FileTree after = SnapshotTree("C:\\", {room.temp});
    EXPECT_EQ(result, static_cast<ULONG>(SUCCESS_SUCCESS)) << "expected 0, got " << result;
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].text);
    EXPECT_EQ(TreeChanges(before, after), std::vector<std::string>());
    std::vector<std::string> copies = ListDir(room.staging);
    ASSERT_EQ(copies.size(), 1u) << "no copy in the staging folder";
    EXPECT_EQ(ReadWholeFile(room.staging + "\\" + copies[0]), content) << copies[0];
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].handed.size(), 1u);
    EXPECT_EQ(runs[0].handed[0].content, content) << "Corvenu was handed " << runs[0].handed[0].path;
}

} // namespace

TEST(BadInput, DeviceNamesWithBlanksOrDotsAreStagedAsFiles)
{
    // The platform drops blanks and dots at the end of a name, and before its extension, so each of
    // these opens a device rather than creating a file; the copy must still be a file Corvenu can read.
    const char* names[] = {"NUL ", "nul .txt", "CON ", "con .txt", "AUX  ", "PRN .log", "LPT1 ", "COM1 .txt", "NUL..", "NUL. "};
    for (const char* name : names) {
        SCOPED_TRACE(std::string("lpszFileName \"") + name + "\"");
        SendUnderDeviceName(name);
    }
}

namespace {

// ---- The eleven entry points that only say they are not implemented ----

typedef ULONG(WINAPI* Args1)(ULONG_PTR);
typedef ULONG(WINAPI* Args4)(ULONG_PTR, ULONG_PTR, ULONG_PTR, ULONG_PTR);
typedef ULONG(WINAPI* Args5)(ULONG_PTR, ULONG_PTR, ULONG_PTR, ULONG_PTR, ULONG_PTR);
typedef ULONG(WINAPI* Args6)(ULONG_PTR, ULONG_PTR, ULONG_PTR, ULONG_PTR, ULONG_PTR, ULONG_PTR);
typedef ULONG(WINAPI* Args7)(ULONG_PTR, ULONG_PTR, ULONG_PTR, ULONG_PTR, ULONG_PTR, ULONG_PTR, ULONG_PTR);
typedef ULONG(WINAPI* Args11)(ULONG_PTR, ULONG_PTR, ULONG_PTR, ULONG_PTR, ULONG_PTR, ULONG_PTR, ULONG_PTR, ULONG_PTR,
                              ULONG_PTR, ULONG_PTR, ULONG_PTR);

ULONG CallWith(FARPROC f, const std::vector<uintptr_t>& a)
{
    void* p = reinterpret_cast<void*>(f);
    switch (a.size()) {
    case 1:
        return reinterpret_cast<Args1>(p)(a[0]);
    case 4:
        return reinterpret_cast<Args4>(p)(a[0], a[1], a[2], a[3]);
    case 5:
        return reinterpret_cast<Args5>(p)(a[0], a[1], a[2], a[3], a[4]);
    case 6:
        return reinterpret_cast<Args6>(p)(a[0], a[1], a[2], a[3], a[4], a[5]);
    case 7:
        return reinterpret_cast<Args7>(p)(a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
    case 11:
        return reinterpret_cast<Args11>(p)(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10]);
    }
    ADD_FAILURE() << "no call with " << a.size() << " arguments";
    return 0;
}

enum class Pointers { Null, Forbidden, Junk };

// Values: junk. Parent windows: junk too, since none of the six shows its box on one.
ArgumentValues ValuesFor(Pointers pointers)
{
    const uintptr_t pointer = pointers == Pointers::Null        ? 0
                              : pointers == Pointers::Forbidden ? reinterpret_cast<uintptr_t>(ForbiddenPage() + 64)
                                                                : 0xDEADBEEF;
    return {pointer, 0xBAD0FFFFu, 0xBAD00000u};
}

} // namespace

TEST(BadInput, UnimplementedEntryPointsLeavePointersUntouched)
{
    const struct {
        Pointers pointers;
        const char* what;
    } kinds[] = {{Pointers::Null, "null"}, {Pointers::Forbidden, "forbidden"}, {Pointers::Junk, "junk"}};
    MailRoom room = PrepareMailRoom("bad\\unimplemented");
    for (const auto& kind : kinds) {
        for (const UnimplementedEntryPoint& u : kUnimplementedEntryPoints) {
            FARPROC f = OstrimoExport(u.name);
            ASSERT_NE(f, nullptr) << u.name;
            std::vector<uintptr_t> arguments = ArgumentsFor(u.kinds, ValuesFor(kind.pointers));
            ForbiddenPage();
            TakeBoxes();
            FileTree before = SnapshotTree("C:\\", {});
            ULONG result = CallWith(f, arguments);
            FileTree after = SnapshotTree("C:\\", {});
            std::vector<BoxSeen> boxes = TakeBoxes();
            EXPECT_EQ(result, u.result) << u.name << " with " << kind.what << " pointers: got " << result;
            EXPECT_FALSE(ForbiddenPageTouched()) << u.name << " touched a pointer";
            ASSERT_EQ(boxes.size(), 1u) << u.name << " with " << kind.what << " pointers";
            EXPECT_EQ(boxes[0].text, u.text);
            EXPECT_EQ(TreeChanges(before, after), std::vector<std::string>()) << u.name;
        }
    }
    EXPECT_TRUE(TakeCorvenuRuns(room.corvenu).empty());
}
