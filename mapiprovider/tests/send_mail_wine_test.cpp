// MAPISendMail called directly, as a program that loaded ostrimo.dll itself would call it: what
// Corvenu finds at its start (command line, hand-off file, staged copies), what is left afterwards,
// and when the caller is released.
#include "send_fixture.h"

#include "rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctype.h>

namespace {

// Released at all once Corvenu has ended, rather than never (as a wait on the exit code would be for
// an exit code of 259); how soon is the benchmark's to measure.
const double kReleasedWithinSeconds = 60.0;

// What one send gave back and left to see. The times are ticks from Now(), to be compared with
// those recorded for the Corvenu runs and the deletions.
struct SendOutcome {
    ULONG result;
    LONGLONG calledAt;
    LONGLONG returnedAt;
    std::vector<CorvenuRun> runs;
    std::vector<BoxSeen> boxes;
};

SendOutcome Send(const MailRoom& room, const MessageFields& fields, ULONG_PTR uiParam = 0, FLAGS flags = 0)
{
    OwnedMessage outgoing;
    BuildMessage(fields, &outgoing);
    TakeBoxes();
    SendOutcome o;
    o.calledAt = Now();
    o.result = OstrimoSendMail()(0, uiParam, &outgoing.message, flags, 0);
    o.returnedAt = Now();
    o.runs = TakeCorvenuRuns(room.corvenu);
    o.boxes = TakeBoxes();
    return o;
}

// temp, "vtr", a hexadecimal number, ".tmp": a name the platform gave in the temporary directory.
bool IsHandOffName(const MailRoom& room, const std::string& path)
{
    if (path.compare(0, room.temp.size(), room.temp) != 0)
        return false;
    std::string name = path.substr(room.temp.size());
    // Eight is the least possible length: "vtr", one digit and ".tmp". Being tested first, it also
    // keeps the substr for the ending within the name. The ending may be in either case.
    if (name.size() < 8 || name.compare(0, 3, "vtr") != 0 || lstrcmpiA(name.substr(name.size() - 4).c_str(), ".tmp") != 0)
        return false;
    // Looks only at what lies between prefix and ending: in "vtr1A.tmp", 9 characters long, these
    // are the places 3 and 4. Adding 4 on the left avoids a subtraction from an unsigned size.
    for (size_t i = 3; i + 4 < name.size(); ++i) {
        if (!isxdigit(static_cast<unsigned char>(name[i])))
            return false;
    }
    return true;
}

std::string Line(const MailRoom& room, const std::string& handOffPath, const std::vector<std::string>& stagedNames)
{
    std::string line = room.corvenu + "\\corvenu.exe";
    // An empty path stands for a send without a hand-off file, which Corvenu is told by /send:.
    // Paths in options are quoted, the program path is not.
    line += handOffPath.empty() ? " /send:" : " /file:\"" + handOffPath + "\"";
    for (const std::string& name : stagedNames)
        line += " /attach:\"" + room.staging + "\\" + name + "\"";
    return line;
}

MessageFields WorkedExample()
{
    MessageFields s;
    s.hasOriginator = true;
    s.originatorName = "Ann";
    // Deliberately out of order: the file must group the names as To, Cc, Bcc, keep Bea before Eve
    // within To, and leave out the MAPI_ORIG record.
    s.recips = {{MAPI_CC, "Carl"}, {MAPI_TO, "Bea"}, {MAPI_ORIG, "Ann"}, {MAPI_BCC, "Dan"}, {MAPI_TO, "Eve"}};
    s.subject = "Status";
    s.body = "Hi all\r\nbye.";
    return s;
}

// Carries the input to the thread and the outcome back. It has to outlive the thread, and outcome
// may be read only after the thread has ended.
struct ThreadedSend {
    const MailRoom* room;
    MessageFields fields;
    SendOutcome outcome;
};

DWORD WINAPI RunThreadedSend(LPVOID param)
{
    ThreadedSend* call = static_cast<ThreadedSend*>(param);
    call->outcome = Send(*call->room, call->fields);
    return 0;
}

// These are 69 bytes: 10 for From, 12 for To, 9 each for Cc and Bcc, 16 for Subject, 1 for the
// empty line and 12 for the body. Header lines end in a bare \n, while the body keeps its own
// \r\n.
const char kWorkedExampleBytes[] = "From: Ann\nTo: Bea,Eve\nCc: Carl\nBcc: Dan\nSubject: Status\n\nHi all\r\nbye.";

} // namespace

TEST(SendMail, WorkedExampleReachesCorvenuAndTheFileGoesAfterItsExit)
{
    MailRoom room = PrepareMailRoom("send\\worked");
    const char bytes[] = "PK\x03\x04 binary\0data\r\n";
    // The length is given because of the zero byte in the middle, where a plain C string would
    // end. The 1 taken off is the literal's own final zero.
    const std::string content(bytes, sizeof bytes - 1);
    MessageFields fields = WorkedExample();
    fields.files = {{MakeSource(room, "r.doc", content), "report.doc"}};
    WatchDeletes(true);
    TakeDebugLines();
    SendOutcome o = Send(room, fields);
    // Must come before watching is switched off, which empties the list.
    std::vector<DeleteSeen> deletes = TakeDeletes();
    WatchDeletes(false);

    EXPECT_EQ(o.result, static_cast<ULONG>(SUCCESS_SUCCESS));
    EXPECT_TRUE(o.boxes.empty());
    ExpectDiagnostic("", "a send that reaches Corvenu");
    ASSERT_EQ(o.runs.size(), 1u);
    const CorvenuRun& run = o.runs[0];
    // The hand-off file comes first and the attachment second, in the order of the command line.
    ASSERT_EQ(run.handed.size(), 2u) << run.commandLine;
    const std::string handOff = run.handed[0].path;
    EXPECT_TRUE(IsHandOffName(room, handOff)) << handOff;
    EXPECT_EQ(run.commandLine, Line(room, handOff, {"report.doc"}));
    EXPECT_EQ(run.handed[0].option, "file");
    EXPECT_TRUE(run.handed[0].existed);
    EXPECT_EQ(run.handed[0].content.size(), 69u);
    EXPECT_EQ(run.handed[0].content, kWorkedExampleBytes) << Hex(run.handed[0].content);
    EXPECT_EQ(run.handed[1].option, "attach");
    EXPECT_TRUE(run.handed[1].existed);
    EXPECT_EQ(run.handed[1].content, content);

    // Afterwards: the hand-off file gone, the copy still there for Corvenu.
    EXPECT_FALSE(FileExists(handOff));
    EXPECT_EQ(ListDir(room.staging), std::vector<std::string>{"report.doc"});
    EXPECT_EQ(ReadWholeFile(room.staging + "\\report.doc"), content);
    EXPECT_TRUE(NamesStartingWith(room.temp, "vtr").empty());

    ASSERT_EQ(deletes.size(), 1u) << "only the hand-off file is deleted";
    EXPECT_EQ(deletes[0].path, handOff);
    // Corvenu gets a second after its exit before the file goes, so the deletion is measured from
    // the exit and not from the start of the call.
    EXPECT_GE(SecondsBetween(run.exitedAt, deletes[0].at), 1.0) << "deleted sooner than a second after Corvenu's exit";
    // The caller is released only after the deletion, so it finds the hand-off file already gone.
    EXPECT_GE(o.returnedAt, deletes[0].at);
    EXPECT_LT(SecondsBetween(run.exitedAt, o.returnedAt), kReleasedWithinSeconds)
        << "the caller must be released once Corvenu has ended";
}

TEST(SendMail, CallerIsBlockedWhileCorvenuRunsEvenWhenItEndsWith259)
{
    const struct {
        DWORD runMs;
        DWORD exitCode;
    } cases[] = {{1500, 0}, {300, STILL_ACTIVE}, {0, STILL_ACTIVE}};
    for (const auto& c : cases) {
        MailRoom room = PrepareMailRoom("send\\blocked");
        SetCorvenuBehaviour(room.corvenu, c.runMs, c.exitCode);
        MessageFields fields;
        fields.subject = "s";
        // On a thread of its own, so that a caller that is never released fails the test, not the run.
        ThreadedSend call = {&room, fields, {}};
        HANDLE thread = CreateThread(nullptr, 0, RunThreadedSend, &call, 0, nullptr);
        ASSERT_NE(thread, nullptr);
        bool released = WaitForSingleObject(thread, 60000) == WAIT_OBJECT_0;
        // The thread works on call, which lies on this function's stack, so it must not run on
        // after the ASSERT below has left the function.
        if (!released)
            TerminateThread(thread, 1);
        CloseHandle(thread);
        ASSERT_TRUE(released) << "Corvenu ended with " << c.exitCode << " after " << c.runMs << " ms: caller never released";
        const SendOutcome& o = call.outcome;
        EXPECT_EQ(o.result, static_cast<ULONG>(SUCCESS_SUCCESS)) << c.exitCode;
        ASSERT_EQ(o.runs.size(), 1u);
        // The 0.05 seconds allow for the inaccuracy of timers: a run of 1500 ms has to last at
        // least 1.45 seconds.
        EXPECT_GE(SecondsBetween(o.runs[0].startedAt, o.runs[0].exitedAt), c.runMs / 1000.0 - 0.05);
        EXPECT_GE(SecondsBetween(o.runs[0].exitedAt, o.returnedAt), 1.0) << c.exitCode;
        EXPECT_LT(SecondsBetween(o.runs[0].exitedAt, o.returnedAt), kReleasedWithinSeconds) << c.exitCode;
        EXPECT_TRUE(NamesStartingWith(room.temp, "vtr").empty());
    }
}

TEST(SendMail, HandOffFileEdgeCases)
{
    const char* const kNull = nullptr;
    const struct {
        const char* what;
        bool hasOriginator;
        const char* originatorName;
        std::vector<std::pair<ULONG, const char*>> recips;
        const char* subject;
        const char* body;
        bool fileWritten;
        std::string bytes;
    } cases[] = {
        {"attachments only: no file, /send:", false, kNull, {}, kNull, kNull, false, ""},
        {"only an empty subject", false, kNull, {}, "", kNull, true, "Subject: \n"},
        {"only an empty body", false, kNull, {}, kNull, "", true, "\n"},
        {"only class-0 recipients: an empty file", false, kNull, {{MAPI_ORIG, "Ann"}}, kNull, kNull, true, ""},
        {"classes 2,1,3,1", false, kNull, {{MAPI_CC, "C"}, {MAPI_TO, "T1"}, {MAPI_BCC, "B"}, {MAPI_TO, "T2"}}, kNull,
         kNull, true, "To: T1,T2\nCc: C\nBcc: B\n"},
        // Without a name the address stands in, without its "SMTP:" (every such record here has one).
        {"an originator named with the empty text", true, "", {}, kNull, kNull, true, "From: never@read.example\n"},
        {"null names give way to the address", true, kNull, {{MAPI_TO, kNull}, {MAPI_TO, "x"}}, kNull, kNull, true,
         "From: never@read.example\nTo: never@read.example,x\n"},
        {"the subject and the body are written unchanged", false, kNull, {{MAPI_TO, "a;b"}}, "\xE9t\xE9", "line\nline\r\n",
         true, "To: a;b\nSubject: \xE9t\xE9\n\nline\nline\r\n"},
        {"a name holding a comma is written by its address of another type", false, kNull, {{MAPI_TO, "a,b"}}, kNull,
         kNull, true, "To: X400:c=never\n"},
    };
    for (const auto& c : cases) {
        MailRoom room = PrepareMailRoom("send\\handoff");
        MessageFields fields;
        fields.hasOriginator = c.hasOriginator;
        fields.originatorName = c.originatorName;
        fields.recips = c.recips;
        fields.subject = c.subject;
        fields.body = c.body;
        fields.files = {{MakeSource(room, "a.txt", "attached"), "a.txt"}};
        SendOutcome o = Send(room, fields);
        EXPECT_EQ(o.result, static_cast<ULONG>(SUCCESS_SUCCESS)) << c.what;
        ASSERT_EQ(o.runs.size(), 1u) << c.what;
        const CorvenuRun& run = o.runs[0];
        if (!c.fileWritten) {
            EXPECT_EQ(run.commandLine, Line(room, "", {"a.txt"})) << c.what;
            continue;
        }
        ASSERT_EQ(run.handed.size(), 2u) << c.what;
        EXPECT_EQ(run.commandLine, Line(room, run.handed[0].path, {"a.txt"})) << c.what;
        EXPECT_TRUE(run.handed[0].existed) << c.what;
        EXPECT_EQ(run.handed[0].content, c.bytes) << c.what << ": got " << Hex(run.handed[0].content);
        EXPECT_FALSE(FileExists(run.handed[0].path)) << c.what;
    }
}

TEST(SendMail, StagedCopiesGetFreeNamesAndEarlierOnesStay)
{
    // One room serves all the sends below, so copies pile up and the expected numbers depend on
    // the order of the rows: report.doc, then (0) and (1), then (2) in a later send.
    MailRoom room = PrepareMailRoom("send\\names");
    const std::string one = MakeSource(room, "one", "1"), two = MakeSource(room, "two", "2"),
                      three = MakeSource(room, "three", "3");
    // The number goes before the last dot, so archive.tar.gz becomes archive.tar(0).gz and
    // .profile becomes (0).profile. Folder parts and a drive are cut off, each forbidden character
    // becomes one underscore, and a device name such as con gets an underscore in front.
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        std::vector<std::string> staged; // names on the line, in the order of lpFiles
    } sends[] = {
        {"a free name", {{one, "report.doc"}}, {"report.doc"}},
        {"a second attachment of that name, and the next", {{two, "report.doc"}, {three, "report.doc"}},
         {"report(0).doc", "report(1).doc"}},
        {"a later send", {{one, "report.doc"}}, {"report(2).doc"}},
        {"first numbered forms", {{one, "README"}, {one, "README"}, {one, "archive.tar.gz"}, {one, "archive.tar.gz"},
                                  {one, ".profile"}, {one, ".profile"}},
         {"README", "README(0)", "archive.tar.gz", "archive.tar(0).gz", ".profile", "(0).profile"}},
        {"names reduced to a plain file name",
         {{one, "..\\..\\evil.txt"}, {two, "C:\\Windows\\win.ini"}, {one, "sub/x.txt"}, {one, "a:b"}, {one, "q?<>|.txt"},
          {one, "con.txt"}, {one, "LPT1"}},
         {"evil.txt", "win.ini", "x.txt", "b", "q____.txt", "_con.txt", "_LPT1"}},
        {"empty and null names fall back to the source's name", {{one, ""}, {two, kNullText}, {three, ".."}},
         {"one", "two", "three"}},
    };
    std::vector<std::string> all;
    for (const auto& s : sends) {
        MessageFields fields;
        fields.files = s.files;
        SendOutcome o = Send(room, fields);
        EXPECT_EQ(o.result, static_cast<ULONG>(SUCCESS_SUCCESS)) << s.what;
        EXPECT_TRUE(o.boxes.empty()) << s.what;
        ASSERT_EQ(o.runs.size(), 1u) << s.what;
        EXPECT_EQ(o.runs[0].commandLine, Line(room, "", s.staged)) << s.what;
        ASSERT_EQ(o.runs[0].handed.size(), s.staged.size()) << s.what;
        for (size_t i = 0; i < s.staged.size(); ++i) {
            EXPECT_TRUE(o.runs[0].handed[i].existed) << s.what << ": " << s.staged[i];
            // Comparing with the source in the same place of the list shows that the copies were
            // not swapped among equal names.
            EXPECT_EQ(o.runs[0].handed[i].content, ReadWholeFile(s.files[i].first)) << s.what << ": " << s.staged[i];
            all.push_back(s.staged[i]);
        }
    }
    // Both lists are sorted by the same rule, ignoring case, so the comparison does not depend on
    // the order in which the folder is listed.
    std::sort(all.begin(), all.end(), [](const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) < 0; });
    std::vector<std::string> listed = ListDir(room.staging);
    std::sort(listed.begin(), listed.end(), [](const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) < 0; });
    EXPECT_EQ(listed, all) << "every copy stays in the staging folder itself, none overwritten";
    EXPECT_EQ(ReadWholeFile(room.staging + "\\report(0).doc"), "2");
    EXPECT_EQ(ReadWholeFile(room.staging + "\\report(1).doc"), "3");
}

TEST(SendMail, ADotInATempFolderNameIsNoExtension)
{
    MailRoom room = PrepareMailRoom("send\\dot");
    // The dot is in a folder above the staged file. Searching the whole path for the last dot
    // would put the number into TMP.1 and not after README.
    room.temp = FreshDir("send\\dot\\TMP.1") + "\\";
    room.staging = room.temp + "\\ostrimotemp";
    UseTempDir(room.temp);
    MessageFields fields;
    std::string source = MakeSource(room, "r", "r");
    fields.files = {{source, "README"}, {source, "README"}};
    SendOutcome o = Send(room, fields);
    ASSERT_EQ(o.runs.size(), 1u);
    EXPECT_EQ(o.runs[0].commandLine, Line(room, "", {"README", "README(0)"}));
    // The doubled backslash is expected: the temporary path already ends in one, and the staging
    // name is added with another.
    EXPECT_NE(o.runs[0].commandLine.find("TMP.1\\\\ostrimotemp\\README(0)\""), std::string::npos);
}

TEST(SendMail, WithoutAttachmentsTheStagingFolderIsStillMade)
{
    const struct {
        const char* what;
        const char* subject;
        bool folderThere; // made beforehand
    } cases[] = {{"with a hand-off file, folder missing", "s", false}, {"with /send:, folder missing", nullptr, false},
                 {"folder present", "s", true}};
    for (const auto& c : cases) {
        MailRoom room = PrepareMailRoom("send\\nofiles");
        // An existing folder must be accepted like a new one, as a later send in the same
        // temporary directory finds it there.
        if (c.folderThere)
            CreateDirectoryA(room.staging.c_str(), nullptr);
        MessageFields fields;
        fields.subject = c.subject;
        SendOutcome o = Send(room, fields);
        EXPECT_EQ(o.result, static_cast<ULONG>(SUCCESS_SUCCESS)) << c.what;
        ASSERT_EQ(o.runs.size(), 1u) << c.what;
        std::string handOff = o.runs[0].handed.empty() ? "" : o.runs[0].handed[0].path;
        EXPECT_EQ(o.runs[0].commandLine, Line(room, handOff, {})) << c.what;
        // The subject is the only field that is ever set here, so a hand-off file must exist
        // exactly when the subject is not null.
        EXPECT_EQ(handOff.empty(), c.subject == nullptr) << c.what;
        DWORD attributes = GetFileAttributesA(room.staging.c_str());
        EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) << c.what;
        EXPECT_TRUE(ListDir(room.staging).empty()) << c.what;
    }
}

TEST(SendMail, AnInstallFolderWithBlanksStartsCorvenuItselfNeverAShorterPath)
{
    MailRoom room = PrepareMailRoom("send\\blanks");
    // The platform's guess without an application name would start C:\rig\send\blanks\Program.exe.
    const std::string folder = "C:\\rig\\send\\blanks\\Program Files\\Corvenu";
    InstallCorvenu(folder);
    SetCorvenuBehaviour(folder, 0, 0);
    CopyInto(BinDir() + "\\corvenu_standin.exe", "C:\\rig\\send\\blanks\\Program.exe");
    room.corvenu = folder;
    // Nothing is filled in, so the whole command line is the program path and /send:.
    MessageFields fields;
    SendOutcome o = Send(room, fields);
    EXPECT_EQ(o.result, static_cast<ULONG>(SUCCESS_SUCCESS));
    ASSERT_EQ(o.runs.size(), 1u);
    EXPECT_EQ(o.runs[0].commandLine, folder + "\\corvenu.exe /send:") << "the program path stays unquoted";
    // The path is unquoted and has a blank after "Program", so this holds only if the program is
    // named to CreateProcess separately from the command line.
    EXPECT_TRUE(TakeCorvenuRuns("C:\\rig\\send\\blanks").empty()) << "the decoy Program.exe was started";
}

TEST(SendMail, ParentWindowSessionAndFlagsChangeNothing)
{
    MailRoom room = PrepareMailRoom("send\\flags");
    HWND window = CreateWindowExA(0, "STATIC", "caller", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    const struct {
        ULONG_PTR uiParam;
        FLAGS flags;
    } cases[] = {{reinterpret_cast<ULONG_PTR>(window), 0}, {0, 0xFFFFFFFF}, {reinterpret_cast<ULONG_PTR>(window), MAPI_DIALOG}};
    for (const auto& c : cases) {
        MessageFields fields;
        fields.subject = "s";
        SendOutcome o = Send(room, fields, c.uiParam, c.flags);
        EXPECT_EQ(o.result, static_cast<ULONG>(SUCCESS_SUCCESS)) << c.flags;
        // The cases share one room, so this also relies on Send taking away the runs it reports.
        EXPECT_EQ(o.runs.size(), 1u) << c.flags;
        EXPECT_TRUE(o.boxes.empty()) << c.flags;
    }
    DestroyWindow(window);
}
