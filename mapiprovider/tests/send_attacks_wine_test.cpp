// The attacks on ostrimo.dll that once got through, end to end: what a calling program can put into a
// message or its environment, and what Corvenu then finds. Corvenu's command line is read by more than
// one rule - the start-up code's with the code page's lead bytes, byte by byte, and the shell's
// CommandLineToArgvW on the widened line - and every rule must see exactly the options ostrimo meant.
// Built twice: once run under code page 1252 and once under 932; a case runs under its own page.
#include "send_fixture.h"

#include "argument_split.h"
#include "rig.h"

#include <gtest/gtest.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Shift-JIS characters whose second byte is "\", spelled in bytes.
#define NOU "\x94\x5C"
#define SO "\x83\x5C"
#define HYO "\x95\x5C"

const ULONG kTooManyFiles = 9; // MAPI_E_TOO_MANY_FILES

LeadByteTable AnsiLeadBytes()
{
    LeadByteTable table;
    FillSingleByteLeadBytes(&table);
    CPINFO info;
    if (GetCPInfo(CP_ACP, &info)) {
        for (int i = 0; i + 1 < MAX_LEADBYTES && info.LeadByte[i] != 0; i += 2) {
            for (int b = info.LeadByte[i]; b <= info.LeadByte[i + 1]; ++b)
                table.isLead[b] = true;
        }
    }
    return table;
}

std::wstring Widened(const std::string& text)
{
    int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0], n);
    return wide;
}

std::vector<std::wstring> ShellSplit(const std::string& line)
{
    std::vector<std::wstring> arguments;
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(Widened(line).c_str(), &count);
    for (int i = 0; argv != nullptr && i < count; ++i)
        arguments.push_back(argv[i]);
    LocalFree(argv);
    return arguments;
}

// The arguments after the program, as each rule reads them, must be exactly these.
void ExpectEveryRuleReads(const std::string& line, const std::vector<std::string>& expected, const std::string& what)
{
    LeadByteTable ansi = AnsiLeadBytes();
    LeadByteTable single;
    FillSingleByteLeadBytes(&single);
    const struct {
        const char* rule;
        const LeadByteTable* leads;
    } rules[] = {{"the code page's lead bytes", &ansi}, {"byte by byte", &single}};
    for (const auto& r : rules) {
        std::vector<std::string> arguments = SplitArguments(line.c_str(), r.leads);
        ASSERT_FALSE(arguments.empty()) << what;
        arguments.erase(arguments.begin());
        EXPECT_EQ(arguments, expected) << what << ", read " << r.rule << ": " << Hex(line);
    }
    std::vector<std::wstring> shell = ShellSplit(line);
    ASSERT_FALSE(shell.empty()) << what;
    shell.erase(shell.begin());
    std::vector<std::wstring> wideExpected;
    for (const std::string& e : expected)
        wideExpected.push_back(Widened(e));
    EXPECT_TRUE(shell == wideExpected) << what << ", read by CommandLineToArgvW: " << Hex(line);
}

// C:\rig\<name>\ and folders below it until the path is exactly length characters with its final
// backslash; made with the long-path form, since CreateDirectoryA stops at 248.
std::string MakeFolderOfLength(const std::string& name, size_t length)
{
    std::string path = FreshDir(name) + "\\";
    while (path.size() < length) {
        const size_t left = length - path.size();
        // A folder and its backslash, at least two characters, and never one left over at the end.
        const size_t take = left <= 101 ? left : (left - 101 >= 2 ? 101 : left - 2);
        path += std::string(take - 1, 'd') + "\\";
        const std::wstring wide = L"\\\\?\\" + Widened(path);
        CreateDirectoryW(wide.c_str(), nullptr);
    }
    return path;
}

struct Attack {
    MailRoom room;
    MessageFields fields;
    std::function<void(OwnedMessage*)> adjust; // fields the fixture does not offer
    // Expected:
    ULONG result = SUCCESS_SUCCESS;
    std::string box;        // the one message shown, or none
    bool corvenuRuns = true;
    std::string handOff;    // the hand-off file's bytes, when there is one
    std::vector<std::string> staged; // the staged names Corvenu is handed, in order
};

void ByAddress(Attack* a)
{
    a->fields.hasOriginator = true;
    a->fields.originatorName = nullptr;
    a->fields.recips = {{MAPI_TO, nullptr}, {MAPI_TO, "Bea"}, {MAPI_CC, ""}, {MAPI_BCC, nullptr}};
    a->adjust = [](OwnedMessage* b) {
        b->originator.lpszAddress = const_cast<char*>("SMTP:ann@example.com");
        b->recips[0].lpszAddress = const_cast<char*>("smtp:eve@example.com");
        b->recips[1].lpszAddress = const_cast<char*>("SMTP:bea@example.com"); // beside its name
        b->recips[2].lpszAddress = const_cast<char*>("carl@example.com");
        b->recips[3].lpszAddress = nullptr;
    };
    a->handOff = "From: ann@example.com\nTo: eve@example.com,Bea <bea@example.com>\nCc: carl@example.com\nBcc: \n";
}

// CR and LF in a header field would start a line of its own: a hidden Bcc, or the body begun early.
void ForgedLines(Attack* a)
{
    a->fields.hasOriginator = true;
    a->fields.originatorName = "Ann\r\nBcc: spy@evil.com";
    a->fields.recips = {{MAPI_TO, "Bea\nCc: x"}, {MAPI_TO, ""}, {MAPI_CC, "Carl\r"}, {MAPI_BCC, "\n\nDan"}};
    a->fields.subject = "Hi\nBcc: spy@evil.com";
    a->fields.body = "one\r\ntwo\n";
    a->adjust = [](OwnedMessage* b) { b->recips[1].lpszAddress = const_cast<char*>("SMTP:eve@x.com\r\nBcc: spy@evil.com"); };
    a->handOff = "From: Ann  Bcc: spy@evil.com\nTo: Bea Cc: x,eve@x.com  Bcc: spy@evil.com\nCc: Carl \nBcc:   Dan\n"
                 "Subject: Hi Bcc: spy@evil.com\n\none\r\ntwo\n";
}

// A name holding the list's separator would reach Corvenu as two recipients: beside an SMTP address
// it stands between quotation marks, and else its address stands in where it has one without ",".
void SeparatorInNames(Attack* a)
{
    a->fields.hasOriginator = true;
    a->fields.originatorName = "Ann, A";
    a->fields.recips = {{MAPI_TO, "Smith, John"}, {MAPI_CC, "Doe, Jane"}, {MAPI_BCC, "Roe, Rick"}, {MAPI_BCC, "Plain"}};
    a->adjust = [](OwnedMessage* b) {
        b->originator.lpszAddress = const_cast<char*>("ann@x.com");
        b->recips[0].lpszAddress = const_cast<char*>("SMTP:john@x.com");
        b->recips[1].lpszAddress = nullptr;
        b->recips[2].lpszAddress = const_cast<char*>("SMTP:a,b@x.com");
    };
    a->handOff = "From: \"Ann, A\" <ann@x.com>\nTo: \"Smith, John\" <john@x.com>\nCc: Doe, Jane\nBcc: Roe, Rick,Plain\n";
}

void Attach(Attack* a, const std::string& fileName, const std::string& stagedName)
{
    std::string source = MakeSource(a->room, "s" + std::to_string(a->fields.files.size()), "x");
    a->fields.files.push_back({source, fileName});
    a->staged.push_back(stagedName);
}

void DeviceNames(Attack* a)
{
    Attach(a, "COM\xB9.txt", "_COM\xB9.txt");
    Attach(a, "lpt\xB3", "_lpt\xB3");
    Attach(a, "LPT\xB2 .log", "_LPT\xB2 .log");
    Attach(a, "COM0.log", "_COM0.log");
    Attach(a, "lpt0", "_lpt0");
    Attach(a, "COM\xB9\xB9.txt", "COM\xB9\xB9.txt");
}

// The platform drops trailing dots and blanks: Corvenu would be handed a name unlike the file's.
void TrailingDotsAndBlanks(Attack* a)
{
    Attach(a, "plain.txt. . ", "plain.txt");
    Attach(a, "plain.txt.", "plain(0).txt");
    Attach(a, "a. .", "a");
    Attach(a, "CON. .", "_CON");
    Attach(a, ". .", "s4"); // nothing left: the source's own name
}

// The first name ends in a character whose second byte is "\": read byte by byte, its closing quote
// would be escaped and the second name would become options of its own.
void TrailByteBackslash(Attack* a)
{
    Attach(a, NOU, NOU "_");
    Attach(a, "x -profile evil", "x -profile evil");
    Attach(a, "a." HYO, "a." HYO "_");
    Attach(a, SO, SO "_");
    Attach(a, SO, SO "_(0)"); // the "_" comes before the number
    Attach(a, "a." HYO, "a(0)." HYO "_");
}

// Names of 200 characters: about 130 of them fill Corvenu's command line.
void TooManyAttachments(Attack* a, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        std::string name = std::to_string(i) + "-" + std::string(200, 'n') + ".txt";
        Attach(a, name, name);
    }
    a->fields.subject = "many";
    a->result = kTooManyFiles;
    a->box = "ostrimo Attachments Too Many";
    a->corvenuRuns = false;
    a->staged.clear();
}

// A temporary directory of this many characters (its backslash included) for a message with a
// subject and no attachment.
void LongTemp(Attack* a, size_t length, bool fits, const char* refusal = "ostrimo HandOffFile Create False")
{
    a->room.temp = MakeFolderOfLength("attacks\\temp" + std::to_string(length), length);
    ASSERT_EQ(a->room.temp.size(), length);
    a->room.staging = a->room.temp + "\\ostrimotemp";
    UseTempDir(a->room.temp);
    a->fields.subject = "s";
    a->handOff = "Subject: s\n";
    if (!fits) {
        a->result = MAPI_E_FAILURE;
        a->box = refusal;
        a->corvenuRuns = false;
    }
}

const UINT kAnyPage = 0;

struct AttackCase {
    const char* what;
    UINT codePage;
    std::function<void(Attack*)> prepare;
} const kAttacks[] = {
    {"a recipient and an originator named by address alone", kAnyPage, ByAddress},
    {"reserved device names: COM0, LPT0 and the superscript ports", 1252, DeviceNames},
    {"CR and LF in every header field", 1252, ForgedLines},
    {"names holding the separator of the recipient list", 1252, SeparatorInNames},
    {"names ending in dots and blanks", 1252, TrailingDotsAndBlanks},
    {"names ending in a trail byte 0x5C, then a name holding options", 932, TrailByteBackslash},
    {"too many attachments for one command line", kAnyPage, [](Attack* a) { TooManyAttachments(a, 140); }},
    {"TEMP of 244 characters", kAnyPage, [](Attack* a) { LongTemp(a, 244, true); }},
    {"TEMP of 245 characters: the longest GetTempFileNameA takes", kAnyPage, [](Attack* a) { LongTemp(a, 245, true); }},
    {"TEMP of 246 characters", kAnyPage, [](Attack* a) { LongTemp(a, 246, false); }},
    {"TEMP of 248 characters", kAnyPage, [](Attack* a) { LongTemp(a, 248, false); }},
    {"TEMP of 249 characters", kAnyPage, [](Attack* a) { LongTemp(a, 249, false); }},
    {"TEMP of 258 characters", kAnyPage, [](Attack* a) { LongTemp(a, 258, false); }},
    // Wine already refuses a temporary path of 259 characters and its backslash.
    {"TEMP of 259 characters", kAnyPage, [](Attack* a) { LongTemp(a, 259, false, "ostrimo TempPath Get False"); }},
};

} // namespace

TEST(Attacks, EachHoldsEndToEnd)
{
    for (const AttackCase& c : kAttacks) {
        if (c.codePage != kAnyPage && c.codePage != GetACP())
            continue;
        SCOPED_TRACE(c.what);
        Attack a;
        a.room = PrepareMailRoom("attacks\\room");
        c.prepare(&a);
        if (testing::Test::HasFatalFailure())
            return;
        OwnedMessage outgoing;
        BuildMessage(a.fields, &outgoing);
        if (a.adjust)
            a.adjust(&outgoing);
        TakeBoxes();
        ULONG result = OstrimoSendMail()(0, 0, &outgoing.message, 0, 0);
        std::vector<CorvenuRun> runs = TakeCorvenuRuns(a.room.corvenu);
        std::vector<BoxSeen> boxes = TakeBoxes();

        EXPECT_EQ(result, a.result);
        if (a.box.empty()) {
            EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].text);
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, a.box);
            EXPECT_EQ(boxes[0].caption, "");
        }
        // Nothing of this call is left: no hand-off file, and no copy when Corvenu never saw them.
        EXPECT_TRUE(NamesStartingWith(a.room.temp, "vtr").empty());
        if (!a.corvenuRuns) {
            EXPECT_TRUE(runs.empty());
            EXPECT_TRUE(ListDir(a.room.staging).empty());
            continue;
        }
        ASSERT_EQ(runs.size(), 1u);
        const CorvenuRun& run = runs[0];
        std::vector<std::string> expected;
        size_t firstStaged = 0;
        if (!a.handOff.empty()) {
            ASSERT_FALSE(run.handed.empty());
            EXPECT_EQ(run.handed[0].option, "file");
            EXPECT_EQ(run.handed[0].content, a.handOff) << Hex(run.handed[0].content);
            expected.push_back("/file:" + run.handed[0].path);
            firstStaged = 1;
        } else {
            expected.push_back("/send:");
        }
        for (const std::string& name : a.staged)
            expected.push_back("/attach:" + a.room.staging + "\\" + name);
        ExpectEveryRuleReads(run.commandLine, expected, c.what);
        ASSERT_EQ(run.handed.size(), firstStaged + a.staged.size());
        for (size_t i = 0; i < a.staged.size(); ++i) {
            EXPECT_TRUE(run.handed[firstStaged + i].existed) << a.staged[i];
            EXPECT_EQ(run.handed[firstStaged + i].content, "x") << a.staged[i];
        }
    }
}

namespace {

// Attachments whose options make Corvenu's command line exactly lineLength bytes long.
void FillLineTo(Attack* a, size_t lineLength)
{
    const size_t fixed = (a->room.corvenu + "\\corvenu.exe /send:").size();
    const size_t perOption = strlen(" /attach:\"\"") + a->room.staging.size() + 1; // and the name
    const size_t left = lineLength - fixed;
    const size_t count = (left + perOption + 199) / (perOption + 200);
    const size_t names = left - count * perOption;
    for (size_t i = 0; i < count; ++i) {
        std::string name = std::to_string(i) + "-";
        name += std::string(names / count + (i < names % count ? 1 : 0) - name.size(), 'n');
        Attach(a, name, name);
    }
}

} // namespace

// Exactly at the limit Corvenu starts with every attachment; one byte more and nothing starts.
TEST(Attacks, CommandLineLimitIsExact)
{
    for (size_t length : {32766u, 32767u}) {
        SCOPED_TRACE(length);
        Attack a;
        a.room = PrepareMailRoom("attacks\\limit");
        FillLineTo(&a, length);
        OwnedMessage outgoing;
        BuildMessage(a.fields, &outgoing);
        TakeBoxes();
        ULONG result = OstrimoSendMail()(0, 0, &outgoing.message, 0, 0);
        std::vector<CorvenuRun> runs = TakeCorvenuRuns(a.room.corvenu);
        std::vector<BoxSeen> boxes = TakeBoxes();
        if (length == 32766) {
            EXPECT_EQ(result, static_cast<ULONG>(SUCCESS_SUCCESS));
            EXPECT_TRUE(boxes.empty());
            ASSERT_EQ(runs.size(), 1u);
            EXPECT_EQ(runs[0].commandLine.size(), length);
            EXPECT_EQ(runs[0].handed.size(), a.staged.size());
        } else {
            EXPECT_EQ(result, kTooManyFiles);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "ostrimo Attachments Too Many");
            EXPECT_TRUE(runs.empty());
            EXPECT_TRUE(ListDir(a.room.staging).empty());
        }
    }
}

// A send whose line cannot fit even if every copy had the shortest name is refused before a file is
// opened or a copy made: 2,000 entries of one name once took minutes of copying and numbering under
// Wine to end in the same refusal. Missing sources change nothing, since none is looked at.
TEST(Attacks, ASendThatCanNeverFitIsRefusedBeforeAnyCopy)
{
    Attack a;
    a.room = PrepareMailRoom("attacks\\neverfits");
    const std::string source = MakeSource(a.room, "a.txt", "a");
    for (const std::string& path : {source, a.room.sources + "\\missing.txt"}) {
        SCOPED_TRACE(path);
        MessageFields fields;
        fields.subject = "many";
        fields.files.assign(2000, {path, "a.txt"});
        OwnedMessage outgoing;
        BuildMessage(fields, &outgoing);
        TakeBoxes();
        TakeDebugLines();
        EXPECT_EQ(OstrimoSendMail()(0, 0, &outgoing.message, 0, 0), kTooManyFiles);
        std::vector<BoxSeen> boxes = TakeBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "ostrimo Attachments Too Many");
        ExpectDiagnostic("ostrimo: BuildSendCommandLine: error 206", "2,000 attachments");
        EXPECT_EQ(GetFileAttributesA(a.room.staging.c_str()), INVALID_FILE_ATTRIBUTES) << "the staging folder was made";
        EXPECT_TRUE(TakeCorvenuRuns(a.room.corvenu).empty());
        EXPECT_TRUE(NamesStartingWith(a.room.temp, "vtr").empty()) << "the hand-off file stayed";
    }
}

namespace {

struct ThreadedSend {
    OwnedMessage outgoing;
    ULONG result;
};

DWORD WINAPI RunSend(LPVOID param)
{
    ThreadedSend* send = static_cast<ThreadedSend*>(param);
    send->result = OstrimoSendMail()(0, 0, &send->outgoing.message, 0, 0);
    return 0;
}

// The process id of a corvenu.exe that this process started, or 0.
DWORD FindCorvenuChild()
{
    DWORD found = 0;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more && found == 0; more = Process32Next(snapshot, &entry)) {
        if (entry.th32ParentProcessID == GetCurrentProcessId() && lstrcmpiA(entry.szExeFile, "corvenu.exe") == 0)
            found = entry.th32ProcessID;
    }
    CloseHandle(snapshot);
    return found;
}

} // namespace

// A calling program's inheritable handle - here the write end of a pipe its parent reads to the end -
// is not held by Corvenu: once the caller closes its own end, the reader sees the end of the pipe
// while Corvenu still runs.
TEST(Attacks, InheritableHandlesOfTheCallerStayWithTheCaller)
{
    MailRoom room = PrepareMailRoom("attacks\\handles");
    SetCorvenuBehaviour(room.corvenu, 8000, 0);
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, &inheritable, 0));
    ASSERT_TRUE(SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0));

    ThreadedSend send;
    MessageFields fields;
    fields.subject = "s";
    BuildMessage(fields, &send.outgoing);
    HANDLE thread = CreateThread(nullptr, 0, RunSend, &send, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    DWORD corvenu = 0;
    for (int i = 0; i < 600 && corvenu == 0; ++i) {
        corvenu = FindCorvenuChild();
        if (corvenu == 0)
            Sleep(50);
    }
    ASSERT_NE(corvenu, 0u) << "Corvenu's stand-in never started";
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, corvenu);

    CloseHandle(writeEnd);
    DWORD available = 0;
    BOOL peeked = PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr);
    DWORD error = GetLastError();
    // Only telling while Corvenu runs: a handle it inherited would end with it.
    bool corvenuStillRuns = process != nullptr && WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    EXPECT_FALSE(peeked) << "the pipe still has a writer: Corvenu holds the caller's handle";
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_BROKEN_PIPE));
    EXPECT_TRUE(corvenuStillRuns) << "Corvenu ended before the pipe was looked at; the check told nothing";

    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    if (process != nullptr)
        CloseHandle(process);
    CloseHandle(readEnd);
    EXPECT_EQ(send.result, static_cast<ULONG>(SUCCESS_SUCCESS));
    EXPECT_EQ(TakeCorvenuRuns(room.corvenu).size(), 1u);
}

namespace {

std::wstring ShortForm(const std::wstring& path)
{
    wchar_t shortPath[MAX_PATH];
    DWORD n = GetShortPathNameW(path.c_str(), shortPath, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::wstring(shortPath, n) : std::wstring();
}

std::string Narrowed(const std::wstring& text)
{
    int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(n), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), &bytes[0], n, nullptr, nullptr);
    return bytes;
}

bool ExistsW(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

DWORD WINAPI NoShortForm(LPCWSTR, LPWSTR, DWORD)
{
    SetLastError(ERROR_INVALID_NAME);
    return 0;
}

} // namespace

// A TEMP the code page can only best-fit ("Ωmega" read as "Omega") beside a folder of the best-fit
// name: the send writes into the user's own folder by its short form, or stops; never into the other.
TEST(Attacks, ATempFolderTheCodePageCannotSpellIsNeverTakenByItsLookAlike)
{
    if (GetACP() != 1252)
        GTEST_SKIP() << "the code page spells Omega";
    MailRoom room = PrepareMailRoom("attacks\\omega");
    const std::wstring own = L"C:\\users\\\u03A9mega\\Temp\\";
    const std::string other = "C:\\users\\Omega\\Temp";
    RemoveTree(other);
    RemoveTree("C:\\users\\Omega");
    CreateDirectoryW(L"C:\\users\\\u03A9mega", nullptr);
    CreateDirectoryW(own.c_str(), nullptr);
    CreateDirectoryA("C:\\users\\Omega", nullptr);
    CreateDirectoryA(other.c_str(), nullptr);
    ASSERT_TRUE(ExistsW(own));
    const std::wstring shortForm = ShortForm(own);
    ASSERT_FALSE(shortForm.empty()) << "no short form of the Omega folder";
    SetEnvironmentVariableW(L"TMP", own.c_str());
    SetEnvironmentVariableW(L"TEMP", own.c_str());
    const std::string source = MakeSource(room, "src.txt", "x");

    for (bool withShortForm : {true, false}) {
        SCOPED_TRACE(withShortForm ? "with a short form" : "without a short form");
        RemoveTree(Narrowed(shortForm) + "\\ostrimotemp");
        OwnedMessage outgoing;
        MessageFields fields;
        fields.subject = "s";
        fields.files = {{source, "report.txt"}};
        BuildMessage(fields, &outgoing);
        TakeBoxes();
        TakeDebugLines();
        ULONG result = 0;
        if (withShortForm) {
            result = OstrimoSendMail()(0, 0, &outgoing.message, 0, 0);
        } else {
            ImportPatch noShortForm("KERNEL32.dll", "GetShortPathNameW", reinterpret_cast<void*>(NoShortForm));
            result = OstrimoSendMail()(0, 0, &outgoing.message, 0, 0);
        }
        std::vector<CorvenuRun> runs = TakeCorvenuRuns(room.corvenu);
        std::vector<BoxSeen> boxes = TakeBoxes();
        EXPECT_TRUE(ListDir(other).empty()) << "written into the look-alike's folder";
        if (withShortForm) {
            EXPECT_EQ(result, static_cast<ULONG>(SUCCESS_SUCCESS));
            EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].text);
            ASSERT_EQ(runs.size(), 1u);
            ASSERT_EQ(runs[0].handed.size(), 2u) << runs[0].commandLine;
            const std::string temp = Narrowed(shortForm);
            EXPECT_EQ(runs[0].handed[0].path.compare(0, temp.size(), temp), 0) << runs[0].handed[0].path;
            EXPECT_EQ(runs[0].handed[1].path, temp + "\\ostrimotemp\\report.txt");
            EXPECT_TRUE(runs[0].handed[1].existed);
            EXPECT_TRUE(ExistsW(own + L"\\ostrimotemp\\report.txt")) << "the copy is not in the user's own folder";
            ExpectDiagnostic("", "a send through the short form");
        } else {
            EXPECT_EQ(result, static_cast<ULONG>(MAPI_E_FAILURE));
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "ostrimo TempPath Get False");
            EXPECT_EQ(boxes[0].caption, "");
            // The path as the channel shows text, best fit and all: only ever read.
            ExpectDiagnostic("ostrimo: GetShortPathNameW C:\\users\\Omega\\Temp\\: error " +
                                 std::to_string(ERROR_INVALID_NAME),
                             "a TEMP without a short form");
            EXPECT_TRUE(runs.empty());
            EXPECT_FALSE(ExistsW(own + L"\\ostrimotemp")) << "the staging folder was made";
        }
    }
    UseTempDir(room.temp);
}

// The platform counts Corvenu's command line in UTF-16 units: under a double-byte code page a line
// of far more bytes than the limit, but fewer characters, is started whole.
TEST(Attacks, TheCommandLineLimitCountsCharactersNotBytes)
{
    if (GetACP() != 932)
        GTEST_SKIP() << "needs double-byte names";
    Attack a;
    a.room = PrepareMailRoom("attacks\\characters");
    std::string wide;
    for (int i = 0; i < 80; ++i)
        wide += "\x93\xFA"; // one character, three bytes of UTF-8 on the Unix side: 80 fit in a name
    for (size_t i = 0; i < 170; ++i)
        Attach(&a, std::to_string(i) + wide + ".txt", std::to_string(i) + wide + ".txt");
    OwnedMessage outgoing;
    BuildMessage(a.fields, &outgoing);
    TakeBoxes();
    ULONG result = OstrimoSendMail()(0, 0, &outgoing.message, 0, 0);
    std::vector<CorvenuRun> runs = TakeCorvenuRuns(a.room.corvenu);
    std::vector<BoxSeen> boxes = TakeBoxes();
    EXPECT_EQ(result, static_cast<ULONG>(SUCCESS_SUCCESS));
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].text);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_GT(runs[0].commandLine.size(), 32767u);
    EXPECT_LT(Widened(runs[0].commandLine).size(), 32767u);
    ASSERT_EQ(runs[0].handed.size(), a.staged.size());
    for (size_t i = 0; i < a.staged.size(); ++i) {
        EXPECT_EQ(runs[0].handed[i].path, a.room.staging + "\\" + a.staged[i]);
        EXPECT_TRUE(runs[0].handed[i].existed) << i;
    }
}
