// VantrelCheck end to end under Wine, from a healthy installation: one table of broken chains, each
// row breaking one link and expecting exactly that check's status, its fix and the exit code; the
// JSON report against the text one; --make-default writing the user's default and nothing else; the
// test message reaching Corvenu's stand-in through Wine's own mapi32.dll; the options and the console.
// The same program runs in a 32-bit prefix and in a WoW64 prefix, where the .64 checks count and the
// 64-bit twin sends the other road.
#include "release_rig.h"

#include <gtest/gtest.h>
#include <wincrypt.h>

#include <functional>

namespace {

// The folder's name holds a blank, so paths below it also exercise the quoting of command lines.
const std::string kCorvenu = "C:\\rig\\checker corvenu";
const char kSetupKey[] = "SOFTWARE\\NUVELT\\CORVENU\\Setup";
const std::string kMailtoCommandKey = kClientKey + "\\Protocols\\mailto\\shell\\open\\command";
// Where Windows keeps the user's own choice of program for mailto links; its ProgId value names
// the handler.
const std::string kUserChoice = "Software\\Microsoft\\Windows\\Shell\\Associations\\UrlAssociations\\mailto\\UserChoice";

std::string CheckerPath()
{
    return DefaultInstallDir() + "\\VantrelCheck.exe";
}

// The returned length leaves out the NUL, so it is the string's length. A 32-bit process gets the
// System32 name on WoW64 too, and file redirection then leads it to SysWOW64.
std::string SystemFolder()
{
    char folder[MAX_PATH];
    const UINT n = GetSystemDirectoryA(folder, sizeof folder);
    return std::string(folder, n);
}

// System32 itself, which this 32-bit program otherwise sees as SysWOW64.
void CopyIntoNativeSystemFolder(const std::string& source)
{
    // Redirection is switched per thread. It has to be back on before the ASSERT on the copy,
    // which returns from here on failure and would leave the thread seeing the native folder in
    // later copies.
    void* redirection = nullptr;
    ASSERT_TRUE(Wow64DisableWow64FsRedirection(&redirection));
    const BOOL copied = CopyFileA(source.c_str(), (SystemFolder() + "\\ostrimo.dll").c_str(), FALSE);
    Wow64RevertWow64FsRedirection(redirection);
    ASSERT_TRUE(copied) << source;
}

// The signed copies in place of the build's own, their certificate trusted as a root, as a
// signed release on a machine that trusts its signer.
void InstallSignedCopies()
{
    // Replaces files that InstallHealthy has put in place, so it has to run after it; the next
    // InstallHealthy brings the unsigned build back.
    const std::string signedDir = FromBin(SIGNED_FROM_BIN);
    CopyInto(signedDir + "\\Vantrel.exe", DefaultInstallDir() + "\\Vantrel.exe");
    CopyInto(signedDir + "\\ostrimo.dll", SystemFolder() + "\\ostrimo.dll");
    if (OnWow64())
        CopyIntoNativeSystemFolder(signedDir + "\\64-ostrimo.dll");
    const std::string der = ReadWholeFile(signedDir + "\\cert.der");
    ASSERT_FALSE(der.empty());
    // The machine's root store, not the user's, so that the trust does not depend on the account
    // that the checker runs under.
    const HCERTSTORE root = CertOpenStore(CERT_STORE_PROV_SYSTEM_A, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, "Root");
    ASSERT_NE(root, nullptr);
    // Replacing lets a second call succeed while the certificate is still there from the first, as
    // happens when both signed rows of the table run.
    EXPECT_TRUE(CertAddEncodedCertificateToStore(root, X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()),
                                                 static_cast<DWORD>(der.size()), CERT_STORE_ADD_REPLACE_EXISTING,
                                                 nullptr));
    CertCloseStore(root, 0);
}

// exitCode stays STILL_ACTIVE (259) when the process could not be started or did not end in time,
// so it matches none of the codes 0, 1 and 2 that the tests expect.
struct Output {
    DWORD exitCode;
    std::string out;
    std::string err;
};

// Reads until the pipe breaks, which happens when its last write handle is closed. The caller has
// to close its own copy of the write end first, or this would wait forever.
std::string ReadAll(HANDLE pipe)
{
    std::string text;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &read, nullptr) && read > 0)
        text.append(buffer, read);
    return text;
}

// Runs a command line with its standard output and error into pipes, and no console of its own.
Output RunCaptured(const std::string& commandLine, DWORD flags = CREATE_NO_WINDOW)
{
    // Handles made with these attributes are inherited by the child, which needs the two write
    // ends.
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
    EXPECT_TRUE(CreatePipe(&outRead, &outWrite, &inheritable, 0));
    EXPECT_TRUE(CreatePipe(&errRead, &errWrite, &inheritable, 0));
    // The read ends stay out of the child: with a copy of its own, it would keep the pipe open
    // after this side has closed it.
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    // The three standard handles count only with this flag, and they reach the child only because
    // CreateProcessA is told to inherit handles.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION process = {};
    // CreateProcessA takes a writable buffer, so it gets a copy of the command line.
    std::string line = commandLine;
    Output output = {STILL_ACTIVE, "", ""};
    const BOOL started = CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, flags, nullptr, nullptr, &startup, &process);
    // Done before reading and whether or not the start succeeded: while this process holds a write
    // end, ReadAll sees no end of the output.
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    EXPECT_TRUE(started) << commandLine;
    if (started) {
        // Error first would block on a full output pipe; the report is small enough for one pipe's buffer.
        output.out = ReadAll(outRead);
        output.err = ReadAll(errRead);
        // Both pipes have ended by now, so normally the process is ending too. The two-minute
        // limit keeps a hanging one from blocking the tests; its exit code then reads as
        // STILL_ACTIVE.
        EXPECT_EQ(WaitForSingleObject(process.hProcess, 120000), WAIT_OBJECT_0) << commandLine;
        GetExitCodeProcess(process.hProcess, &output.exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(outRead);
    CloseHandle(errRead);
    return output;
}

// The program's path is quoted because the install folder's name holds blanks; the options are
// appended as they stand, so a caller can pass several in one string.
Output RunChecker(const std::string& options = "")
{
    return RunCaptured("\"" + CheckerPath() + "\"" + (options.empty() ? "" : " " + options));
}

// One check as read back from the text report; status is the bare word, without the blanks that
// pad its column.
struct ReportLine {
    std::string status;
    std::string id;
    std::string detail;
    std::string fix; // "" when none follows
};

// Takes the text report apart again. A line of an unexpected form fails the test but does not stop
// the parsing, and summary is left untouched when no summary line comes.
std::vector<ReportLine> ParseText(const std::string& text, std::string* summary)
{
    std::vector<ReportLine> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find("\r\n", at);
        // A last line without its CRLF runs to the end of the text; at then moves past the size
        // and the loop ends.
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 2;
        // A fix belongs to the check above it, hence the test for an earlier line. rfind with
        // position 0 is a prefix test, and the prefix is 11 characters long.
        if (line.rfind("      Fix: ", 0) == 0 && !lines.empty())
            lines.back().fix = line.substr(11);
        else if (line.rfind("Summary: ", 0) == 0)
            *summary = line;
        else if (line.size() > 6 && line.find(": ") != std::string::npos) {
            // The status takes six columns and the id runs to the first ": " after them, so "WARN
            // default.user: your own" gives WARN, default.user and "your own". Later colons stay
            // in the detail.
            const size_t colon = line.find(": ", 6);
            std::string status = line.substr(0, 6);
            while (!status.empty() && status.back() == ' ')
                status.pop_back();
            lines.push_back({status, line.substr(6, colon - 6), line.substr(colon + 2), ""});
        } else
            ADD_FAILURE() << "not a line of the report: \"" << line << "\"";
    }
    return lines;
}

// Gives null when no check has the id, so callers test the result before they read it.
const ReportLine* Find(const std::vector<ReportLine>& lines, const std::string& id)
{
    for (const ReportLine& line : lines)
        if (line.id == id)
            return &line;
    return nullptr;
}

// Puts the whole report into one string such as "OK:entry.32 WARN:signature", for failure messages
// and for comparing order and status in one step.
std::string Ids(const std::vector<ReportLine>& lines)
{
    std::string ids;
    for (const ReportLine& line : lines)
        ids += (ids.empty() ? "" : " ") + line.status + ":" + line.id;
    return ids;
}

// ---- A small JSON reader, enough to prove the object parses and to read it back -----------------

struct Json {
    // Null is the starting kind, so a JSON null needs no more than skipping its letters. A failed
    // parse can leave Null as well, which is why the reader's ok is tested before the value is
    // used.
    enum Kind { Null, String, Number, Array, Object } kind = Null;
    std::string text;
    double number = 0;
    // Filled for an array alone, as members is for an object; the element type is still incomplete
    // here, which std::vector allows since C++17.
    std::vector<Json> items;
    std::vector<std::pair<std::string, Json>> members;

    // Finds the first member of that name, or null when there is none, so a caller can tell a
    // missing member from one whose value is null.
    const Json* Member(const std::string& name) const
    {
        for (const auto& member : members)
            if (member.first == name)
                return &member.second;
        return nullptr;
    }
};

// Reads one value by recursive descent. Start it as {text, 0, true}; after Value, call Blank and
// test that ok still holds and that at has reached the end, or text after the object goes
// unnoticed.
struct JsonReader {
    // A reference, so the text has to outlive the reader; the tests keep it in a named Output.
    const std::string& s;
    size_t at;
    // Once false it stays false: the later steps are joined with "ok &&", so the loops stop at the
    // first error and at shows about where it was.
    bool ok;

    void Blank()
    {
        while (at < s.size() && (s[at] == ' ' || s[at] == '\t' || s[at] == '\r' || s[at] == '\n'))
            ++at;
    }
    // Skips blanks, then consumes c if it comes next. A mismatch consumes nothing but the blanks
    // and leaves ok alone, so Value can try one opening character after another.
    bool Take(char c)
    {
        Blank();
        if (at < s.size() && s[at] == c) {
            ++at;
            return true;
        }
        return false;
    }
    // Gives the text without its quotes and with escapes resolved. On an error it returns what it
    // has so far with ok false.
    std::string ReadString()
    {
        std::string out;
        if (!Take('"')) {
            ok = false;
            return out;
        }
        while (at < s.size() && s[at] != '"') {
            // Unsigned, so that the bytes of UTF-8 text, 0x80 and up, do not turn negative and
            // look like control characters in the next test.
            unsigned char c = s[at++];
            // JSON forbids raw control characters in a string, so a writer that forgot to escape
            // one is caught here.
            if (c < 0x20) {
                ok = false;
                return out;
            }
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (at >= s.size()) {
                ok = false;
                return out;
            }
            const char e = s[at++];
            // strchr also finds the NUL that ends its list, so a NUL byte after the backslash has
            // to be ruled out separately.
            const char* simple = strchr("\"\\/bfnrt", e);
            if (simple != nullptr && e != '\0') {
                out += "\"\\/\b\f\n\r\t"[simple - "\"\\/bfnrt"];
            } else if (e == 'u' && at + 4 <= s.size()) {
                const unsigned long unit = strtoul(s.substr(at, 4).c_str(), nullptr, 16);
                at += 4;
                char utf8[4];
                const wchar_t w = static_cast<wchar_t>(unit);
                const int n = WideCharToMultiByte(CP_UTF8, 0, &w, 1, utf8, 4, nullptr, nullptr);
                out.append(utf8, n > 0 ? n : 0);
            } else {
                ok = false;
                return out;
            }
        }
        // The loop also ends when the text runs out; the closing quote is then missing and the cut
        // string counts as an error.
        ok = ok && Take('"');
        return out;
    }
    // The first character after the blanks decides the kind. Arrays and objects call back here for
    // their contents, and a start that fits no branch, true and false included, sets ok to false.
    Json Value()
    {
        Json value;
        Blank();
        if (at >= s.size()) {
            ok = false;
        } else if (s[at] == '"') {
            value.kind = Json::String;
            value.text = ReadString();
        } else if (s.compare(at, 4, "null") == 0) {
            at += 4;
        } else if (s[at] == '-' || (s[at] >= '0' && s[at] <= '9')) {
            value.kind = Json::Number;
            char* end = nullptr;
            // strtod stops at the first character that is no part of the number, and end carries
            // that place back into at.
            value.number = strtod(s.c_str() + at, &end);
            at = end - s.c_str();
        } else if (Take('[')) {
            value.kind = Json::Array;
            // Asking for the closing bracket first is what allows an empty array; after a comma a
            // value must follow, so a trailing comma is an error. Objects work the same way.
            if (!Take(']')) {
                do
                    value.items.push_back(Value());
                while (ok && Take(','));
                ok = ok && Take(']');
            }
        } else if (Take('{')) {
            value.kind = Json::Object;
            if (!Take('}')) {
                do {
                    std::string name = ReadString();
                    ok = ok && Take(':');
                    // Members keep their order, and a repeated name is stored twice, of which
                    // Member finds the first.
                    value.members.emplace_back(name, Value());
                } while (ok && Take(','));
                ok = ok && Take('}');
            }
        } else {
            ok = false;
        }
        return value;
    }
};

// The fixture of the tests below: SetUp gives each of them the healthy state. A test that breaks
// several things in turn calls InstallHealthy again in between.
class Checker : public testing::Test {
protected:
    void SetUp() override
    {
        // Drops message boxes noted before this test, so that a later TakeBoxes speaks of this
        // test alone.
        TakeBoxes();
        InstallHealthy();
    }

    // As the setup leaves it: Corvenu, the program and both checkers in the install folder, the
    // libraries in the system folders, the entry in both views, Vantrel every default and the
    // mailto choice.
    void InstallHealthy()
    {
        InstallCorvenu(kCorvenu);
        SetCorvenuBehaviour(kCorvenu, 0, 0);
        // Drops the runs recorded so far; the send tests count the runs that come after this.
        TakeCorvenuRuns(kCorvenu);
        const std::string dir = DefaultInstallDir();
        // The result is ignored because the folder is already there from the second installation
        // on.
        CreateDirectoryA(dir.c_str(), nullptr);
        CopyInto(BinDir() + "\\Vantrel.exe", dir + "\\Vantrel.exe");
        CopyInto(BinDir() + "\\VantrelCheck.exe", dir + "\\VantrelCheck.exe");
        CopyInto(BinDir() + "\\ostrimo.dll", SystemFolder() + "\\ostrimo.dll");
        if (OnWow64()) {
            CopyInto(FromBin(CHECKER64_FROM_BIN), dir + "\\VantrelCheck64.exe");
            CopyIntoNativeSystemFolder(FromBin(OSTRIMO64_FROM_BIN));
        }
        // The entry is removed before it is made again, so that a damaged or extra value from an
        // earlier row cannot survive into the next.
        for (REGSAM view : Views())
            DeleteTree(HKEY_LOCAL_MACHINE, kClientKey, view);
        // For -install an exit code of 1 together with the success box is the good outcome, unlike
        // the checker's own codes.
        const WatchedRun install = RunWatched("\"" + dir + "\\Vantrel.exe\" -install");
        ASSERT_EQ(install.exitCode, 1u);
        ExpectOnlyBox(install.boxes, "Vantrel Register Success");
        // The 64-bit view's name and DllPath are written here, after the install run of the 32-bit
        // program; entry.64 and library.64 depend on them.
        if (OnWow64()) {
            WriteValue(HKEY_LOCAL_MACHINE, kClientKey, nullptr, REG_SZ, WithNul("Vantrel"), KEY_WOW64_64KEY);
            WriteValue(HKEY_LOCAL_MACHINE, kClientKey, "DllPath", REG_SZ, WithNul(SystemLibrary()), KEY_WOW64_64KEY);
        }
        // A second client is registered in each view, so that making it the default gives a
        // warning. "Removed Client" in the rows further down is registered nowhere, and as a
        // default it gives a failure.
        for (REGSAM view : Views()) {
            SetDefault(HKEY_LOCAL_MACHINE, kMailClients, "Vantrel", view);
            WriteValue(HKEY_LOCAL_MACHINE, kMailClients + "\\Other Client", nullptr, REG_SZ, WithNul("Other"), view);
        }
        // With no default of the user's own, the machine's applies; a row that tests the user's
        // default sets one itself.
        DeleteTree(HKEY_CURRENT_USER, kUserMailClients);
        WriteValue(HKEY_CURRENT_USER, kUserChoice, "ProgId", REG_SZ, WithNul("Vantrel.mailto"));
    }
};

} // namespace

TEST_F(Checker, AHealthyChainExitsZeroWithNothingFailed)
{
    const Output run = RunChecker();
    std::string summary;
    const std::vector<ReportLine> lines = ParseText(run.out, &summary);
    EXPECT_EQ(run.exitCode, 0u) << run.out;
    // The order matters: the ids are compared as a list with the order of the report's lines.
    std::vector<std::string> expected = {"corvenu.record", "corvenu.program", "entry.32", "entry.64", "program",
                                         "library.32", "library.64", "default.machine.32", "default.machine.64",
                                         "default.user", "mailto.choice", "mapi32.32", "mapi32.64", "signature"};
    // Without a 64-bit view the four .64 checks fall out, which leaves ten of the fourteen.
    if (!OnWow64())
        expected.erase(std::remove_if(expected.begin(), expected.end(),
                                      [](const std::string& id) { return id.find(".64") != std::string::npos; }),
                       expected.end());
    std::vector<std::string> ids;
    for (const ReportLine& line : lines) {
        ids.push_back(line.id);
        // The build is not signed: that is the one warning.
        EXPECT_EQ(line.status, line.id == "signature" ? "WARN" : "OK") << line.id << ": " << line.detail;
    }
    EXPECT_EQ(ids, expected) << run.out;
    // One check, the signature, is a warning and the rest are ok: 13 of 14 on WoW64, 9 of 10 on
    // 32-bit Windows.
    EXPECT_EQ(summary, "Summary: " + std::to_string(expected.size() - 1) + " ok, 1 warning, 0 problems") << run.out;
    const ReportLine* record = Find(lines, "corvenu.record");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->detail, "Corvenu's setup record names " + kCorvenu);
    EXPECT_TRUE(TakeBoxes().empty()) << "the checker shows no box";
}

TEST_F(Checker, EachBrokenLinkIsNamedWithItsFix)
{
    const std::string dir = DefaultInstallDir();
    const std::string fixSetup = "run the Vantrel setup again";
    const std::string fixProgram =
        "run the Vantrel setup again: it also repairs a program folder that was deleted by hand";
    const std::string fixDefault = "VantrelCheck --make-default";
    // One broken link. The id, status and fix describe a single check, while exitCode is that of
    // the whole report. The unquoted and the expandable mailto command thus expect program to be
    // OK and still exit code 1, because another check fails.
    struct Row {
        const char* what;
        bool only64; // a .64 link: only where there is a 64-bit view
        // Runs after InstallHealthy and does the damage. The lambdas that need the install folder
        // hold their own copy of dir.
        std::function<void()> breakIt;
        const char* id;
        const char* status;
        std::string fix;
        DWORD exitCode;
    };
    // A default that names another registered client, or none, is a warning with exit code 0; one
    // that is unregistered, of the wrong type, too long or holding a backslash is a failure with
    // exit code 1.
    const std::vector<Row> rows = {
        {"no record", false, [] { RemoveSetupRecord(); }, "corvenu.record", "FAIL",
         "install Corvenu, or run its setup again to repair it: Vantrel hands all mail to Corvenu", 1},
        {"a record without its folder", false,
         [] { DeleteValue(HKEY_LOCAL_MACHINE, kSetupKey, "InstallFolder", KEY_WOW64_32KEY); }, "corvenu.record", "FAIL",
         "run Corvenu's setup again to repair it", 1},
        {"no corvenu.exe", false, [] { DeleteFileA((kCorvenu + "\\corvenu.exe").c_str()); }, "corvenu.program", "FAIL",
         "run Corvenu's setup again to repair it", 1},
        {"the entry gone in the 32-bit view", false,
         [] { DeleteTree(HKEY_LOCAL_MACHINE, kClientKey, Views()[0]); }, "entry.32", "FAIL", fixSetup, 1},
        {"the entry gone in the 64-bit view", true, [] { DeleteTree(HKEY_LOCAL_MACHINE, kClientKey, KEY_WOW64_64KEY); },
         "entry.64", "FAIL", fixSetup, 1},
        {"EditFlags a number", false,
         [] {
             // The length is given because the data holds NUL bytes: without it the string would
             // end after its first byte.
             WriteValue(HKEY_LOCAL_MACHINE, kClientKey + "\\Protocols\\mailto", "EditFlags", REG_DWORD,
                        std::string("\x02\x00\x00\x00", 4), Views()[0]);
         },
         "entry.32", "FAIL", fixSetup, 1},
        {"the program deleted by hand", false, [dir] { DeleteFileA((dir + "\\Vantrel.exe").c_str()); }, "program",
         "FAIL", fixProgram, 1},
        {"the 32-bit DllPath naming the 64-bit library", true,
         [] {
             // The file exists and is the right library for the other bitness, so that nothing but
             // the bitness can make the check fail. The next row does the same the other way
             // round.
             CopyInto(FromBin(OSTRIMO64_FROM_BIN), "C:\\rig\\ostrimo64.dll");
             WriteValue(HKEY_LOCAL_MACHINE, kClientKey, "DllPath", REG_SZ, WithNul("C:\\rig\\ostrimo64.dll"),
                        KEY_WOW64_32KEY);
         },
         "library.32", "FAIL", fixSetup, 1},
        {"the 64-bit DllPath naming the 32-bit library", true,
         [] {
             CopyInto(BinDir() + "\\ostrimo.dll", "C:\\rig\\ostrimo32.dll");
             WriteValue(HKEY_LOCAL_MACHINE, kClientKey, "DllPath", REG_SZ, WithNul("C:\\rig\\ostrimo32.dll"),
                        KEY_WOW64_64KEY);
         },
         "library.64", "FAIL", fixSetup, 1},
        {"the command naming another program", false,
         [dir] { CopyInto(BinDir() + "\\corvenu_standin.exe", dir + "\\Vantrel.exe"); }, "program", "FAIL",
         fixProgram, 1},
        {"the mailto command naming a missing program, the other values the right one", false,
         [] {
             // The entry's other values still lead to an existing program, so the check passes for
             // healthy unless it follows the mailto command itself.
             WriteValue(HKEY_LOCAL_MACHINE, kClientKey + "\\Protocols\\mailto\\shell\\open\\command", nullptr, REG_SZ,
                        WithNul("\"C:\\rig\\gone\\Vantrel.exe\" /%1"), Views()[0]);
         },
         "program", "FAIL", fixProgram, 1},
        {"the mailto command unquoted, the program's folder with blanks", false,
         [dir] {
             // With blanks in the folder and no quotes, the end of the program's path is not
             // marked. The check still has to find the file, hence OK.
             WriteValue(HKEY_LOCAL_MACHINE, kClientKey + "\\Protocols\\mailto\\shell\\open\\command", nullptr, REG_SZ,
                        WithNul(dir + "\\Vantrel.exe /%1"), Views()[0]);
         },
         "program", "OK", "", 1},
        {"the mailto command expandable", false,
         [dir] {
             // substr(2) drops the drive letter and its colon, for which %SystemDrive% then
             // stands: C:\folder becomes %SystemDrive%\folder. The type has to be REG_EXPAND_SZ
             // for the variable to be expanded.
             WriteValue(HKEY_LOCAL_MACHINE, kClientKey + "\\Protocols\\mailto\\shell\\open\\command", nullptr,
                        REG_EXPAND_SZ, WithNul("\"%SystemDrive%" + dir.substr(2) + "\\Vantrel.exe\" /%1"), Views()[0]);
         },
         "program", "OK", "", 1},
        {"the 32-bit DllPath naming a library that is not ostrimo", false,
         [dir] {
             // An existing file, so the failure has to come from what the file is and not from its
             // absence.
             WriteValue(HKEY_LOCAL_MACHINE, kClientKey, "DllPath", REG_SZ, WithNul(dir + "\\Vantrel.exe"), Views()[0]);
         },
         "library.32", "FAIL", fixSetup, 1},
        {"the 32-bit DllPath naming a missing file", false,
         [] {
             WriteValue(HKEY_LOCAL_MACHINE, kClientKey, "DllPath", REG_SZ, WithNul("C:\\rig\\gone\\ostrimo.dll"),
                        Views()[0]);
         },
         "library.32", "FAIL", fixSetup, 1},
        {"no DllPath in the 32-bit view", false,
         [] { DeleteValue(HKEY_LOCAL_MACHINE, kClientKey, "DllPath", Views()[0]); }, "library.32", "FAIL", fixSetup, 1},
        {"no DllPath in the 64-bit view", true,
         [] { DeleteValue(HKEY_LOCAL_MACHINE, kClientKey, "DllPath", KEY_WOW64_64KEY); }, "library.64", "FAIL",
         fixSetup, 1},
        {"the machine's 32-bit default another client", false,
         [] { SetDefault(HKEY_LOCAL_MACHINE, kMailClients, "Other Client", Views()[0]); }, "default.machine.32", "WARN",
         fixDefault, 0},
        {"the machine's 32-bit default none", false,
         [] { SetDefault(HKEY_LOCAL_MACHINE, kMailClients, nullptr, Views()[0]); }, "default.machine.32", "WARN",
         fixDefault, 0},
        {"the machine's 32-bit default unregistered", false,
         [] { SetDefault(HKEY_LOCAL_MACHINE, kMailClients, "Removed Client", Views()[0]); }, "default.machine.32",
         "FAIL", fixDefault, 1},
        {"the machine's 64-bit default another client", true,
         [] { SetDefault(HKEY_LOCAL_MACHINE, kMailClients, "Other Client", KEY_WOW64_64KEY); }, "default.machine.64",
         "WARN", fixDefault, 0},
        {"the machine's 64-bit default unregistered", true,
         [] { SetDefault(HKEY_LOCAL_MACHINE, kMailClients, "Removed Client", KEY_WOW64_64KEY); }, "default.machine.64",
         "FAIL", fixDefault, 1},
        {"the user's default another client", false,
         [] { SetDefault(HKEY_CURRENT_USER, kUserMailClients, "Other Client"); }, "default.user", "WARN", fixDefault, 0},
        {"the user's default unregistered", false,
         [] { SetDefault(HKEY_CURRENT_USER, kUserMailClients, "Removed Client"); }, "default.user", "FAIL", fixDefault,
         1},
        {"the user's default a number", false,
         [] { WriteValue(HKEY_CURRENT_USER, kUserMailClients, nullptr, REG_DWORD, std::string("\x01\x00\x00\x00", 4)); },
         "default.user", "FAIL", fixDefault, 1},
        {"the user's default longer than any client's name", false,
         [] { SetDefault(HKEY_CURRENT_USER, kUserMailClients, std::string(300, 'x').c_str()); }, "default.user", "FAIL",
         fixDefault, 1},
        {"the user's default naming a client with a backslash", false,
         [] { SetDefault(HKEY_CURRENT_USER, kUserMailClients, "Vantrel\\Protocols"); }, "default.user", "FAIL",
         fixDefault, 1},
        {"the machine's 32-bit default a number", false,
         [] {
             // The default value of this key is a client's name, so a number in its place names
             // nobody, and that is a failure, not a missing default.
             WriteValue(HKEY_LOCAL_MACHINE, kMailClients, nullptr, REG_DWORD, std::string("\x01\x00\x00\x00", 4),
                        Views()[0]);
         },
         "default.machine.32", "FAIL", fixDefault, 1},
        {"another mailto choice", false,
         [] { WriteValue(HKEY_CURRENT_USER, kUserChoice, "ProgId", REG_SZ, WithNul("Other.mailto")); },
         "mailto.choice", "WARN", "VantrelCheck --default-apps", 0},
        {"no mailto choice", false, [] { DeleteTree(HKEY_CURRENT_USER, kUserChoice); }, "mailto.choice", "WARN",
         "VantrelCheck --default-apps", 0},
        {"unsigned", false, [] {}, "signature", "WARN", "install a signed release of Vantrel", 0},
        {"a signed release", false, [] { InstallSignedCopies(); }, "signature", "OK", "", 0},
        {"a signed program changed after signing", false,
         [dir] {
             InstallSignedCopies();
             // A byte of the DOS stub's text: the file still runs and reads as Vantrel, but its digest differs.
             std::string program = ReadWholeFile(dir + "\\Vantrel.exe");
             // 0x4E lies past the 64-byte DOS header, so the offset of the PE header at 0x3C stays
             // right. Flipping one bit is enough to change the digest.
             program[0x4E] ^= 0x20;
             WriteWholeFile(dir + "\\Vantrel.exe", program);
         },
         "signature", "FAIL", "install a signed release of Vantrel", 1},
    };
    for (const Row& row : rows) {
        // A .64 row needs the 64-bit view; on 32-bit Windows its check is not in the report, and
        // the lookup below would fail.
        if (row.only64 && !OnWow64())
            continue;
        SCOPED_TRACE(row.what);
        // Rows do not build on one another: the damage of the last one is undone before the next
        // begins.
        InstallHealthy();
        row.breakIt();
        const Output run = RunChecker();
        std::string summary;
        const std::vector<ReportLine> lines = ParseText(run.out, &summary);
        const ReportLine* line = Find(lines, row.id);
        // ASSERT, since line is read right after; a missing check ends the whole table and prints
        // the report.
        ASSERT_NE(line, nullptr) << run.out;
        EXPECT_EQ(line->status, row.status) << line->detail;
        EXPECT_EQ(line->fix, row.fix) << line->detail;
        EXPECT_EQ(run.exitCode, row.exitCode) << Ids(lines);
    }
}

// Both bitnesses read both views and see each file as its own programs do: the same report.
TEST_F(Checker, TheTwinsReportAlike)
{
    if (!OnWow64())
        GTEST_SKIP() << "no 64-bit programs on 32-bit Windows";
    // One link is broken in each view, so neither twin can give this report from its own bitness's
    // view alone.
    SetDefault(HKEY_LOCAL_MACHINE, kMailClients, "Other Client", KEY_WOW64_64KEY);
    WriteValue(HKEY_LOCAL_MACHINE, kClientKey, "DllPath", REG_SZ, WithNul("C:\\rig\\gone.dll"), KEY_WOW64_32KEY);
    const Output own = RunChecker();
    const Output twin = RunCaptured("\"" + DefaultInstallDir() + "\\VantrelCheck64.exe\"");
    EXPECT_EQ(twin.exitCode, own.exitCode);
    // Compared as whole texts: the wording, the order and the summary have to agree too, not just
    // the statuses.
    EXPECT_EQ(twin.out, own.out);
    std::string summary;
    const std::vector<ReportLine> lines = ParseText(own.out, &summary);
    // Any path is the entry's library: the entry stands, the library it names does not.
    EXPECT_EQ(Ids(lines), "OK:corvenu.record OK:corvenu.program OK:entry.32 OK:entry.64 OK:program FAIL:library.32 "
                          "OK:library.64 OK:default.machine.32 WARN:default.machine.64 OK:default.user "
                          "OK:mailto.choice OK:mapi32.32 OK:mapi32.64 WARN:signature");
}

TEST_F(Checker, TheDamagedValueIsTheOneNamed)
{
    // The bytes stay plausible and the type alone is wrong, so the detail has to speak of the
    // type.
    WriteValue(HKEY_LOCAL_MACHINE, kClientKey + "\\Protocols\\mailto", "EditFlags", REG_DWORD,
               std::string("\x02\x00\x00\x00", 4), Views()[0]);
    std::string summary;
    const std::vector<ReportLine> lines = ParseText(RunChecker().out, &summary);
    const ReportLine* entry = Find(lines, "entry.32");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->detail, "HKLM\\SOFTWARE\\Clients\\Mail\\Vantrel\\Protocols\\mailto value EditFlags is not of the "
                             "type REG_BINARY (32-bit registry view)");
    // The program's own values still agree on the program, so that check stands.
    const ReportLine* program = Find(lines, "program");
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->status, "OK") << program->detail;
}

// A DllPath that names something odd: each is named for what it is, and none crashes the check.
TEST_F(Checker, AnOddLibraryIsNamedForWhatItIs)
{
    const std::string library = SystemFolder() + "\\ostrimo.dll";
    const std::string whole = ReadWholeFile(library);
    // The cut row needs a file longer than the 0x400 bytes it keeps, or it would write the whole
    // library and prove nothing.
    ASSERT_GT(whole.size(), 0x400u);
    // Sets DllPath in the 32-bit view, as plain text unless told otherwise; the last row passes
    // REG_EXPAND_SZ.
    const auto pointAt = [](const std::string& path, DWORD type = REG_SZ) {
        WriteValue(HKEY_LOCAL_MACHINE, kClientKey, "DllPath", type, WithNul(path), Views()[0]);
    };
    const struct {
        const char* what;
        std::function<void()> breakIt;
        const char* status;
        std::string detail;
    } rows[] = {
        {"a folder", [&] { pointAt("C:\\rig"); }, "FAIL", "DllPath names C:\\rig, which is a folder, not a library"},
        {"an empty file",
         [&] {
             WriteWholeFile("C:\\rig\\empty.dll", "");
             pointAt("C:\\rig\\empty.dll");
         },
         "FAIL", "DllPath names C:\\rig\\empty.dll, which is not a 32-bit library: 32-bit programs cannot load it"},
        {"the headers alone",
         [&] {
             // isPe and bits need the headers alone, so the cut file still counts as a 32-bit
             // image. Its version resource lies past the end, where FileOffset gives false, and so
             // the version block is what gets named.
             WriteWholeFile("C:\\rig\\cut.dll", whole.substr(0, 0x400));
             pointAt("C:\\rig\\cut.dll");
         },
         "FAIL", "DllPath names C:\\rig\\cut.dll, whose version block is not ostrimo's"},
        {"a path to expand", [&] { pointAt("%SystemRoot%\\system32\\ostrimo.dll", REG_EXPAND_SZ); }, "OK",
         "DllPath names C:\\windows\\system32\\ostrimo.dll, ostrimo for 32-bit programs"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        InstallHealthy();
        row.breakIt();
        std::string summary;
        const Output run = RunChecker();
        const std::vector<ReportLine> lines = ParseText(run.out, &summary);
        const ReportLine* line = Find(lines, "library.32");
        ASSERT_NE(line, nullptr) << run.out;
        EXPECT_EQ(line->status, row.status);
        EXPECT_EQ(line->detail, row.detail);
        EXPECT_EQ(run.exitCode, 1u) << "the entry's DllPath differs from the table's";
    }
    // Held open by a program that shares it with nobody, as long as the check runs.
    InstallHealthy();
    CopyInto(library, "C:\\rig\\locked.dll");
    pointAt("C:\\rig\\locked.dll");
    // Share mode 0 makes other attempts to open the file fail for as long as this handle is open,
    // so it has to stay open until the checker has ended.
    const HANDLE locked =
        CreateFileA("C:\\rig\\locked.dll", GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    std::string summary;
    const Output run = RunChecker();
    // Closed before the assertions, since one that fails returns at once and would leave the file
    // locked for a later copy.
    CloseHandle(locked);
    const std::vector<ReportLine> lines = ParseText(run.out, &summary);
    const ReportLine* line = Find(lines, "library.32");
    ASSERT_NE(line, nullptr) << run.out;
    EXPECT_EQ(line->status, "FAIL");
    EXPECT_EQ(line->detail, "DllPath names C:\\rig\\locked.dll, which cannot be read (another program holds it locked, "
                            "or access is denied)");
}

// A registry text carries any bytes: the JSON object still parses, and gives the text back whole.
TEST_F(Checker, JsonEscapesEveryRegistryText)
{
    // Holds what a JSON string has to escape, a quote, a backslash and control characters, and
    // with 0xE9 a byte that is not valid UTF-8 by itself.
    const std::string client = "Q\"uo\\te\x01\x1f\x7f\xe9";
    SetDefault(HKEY_CURRENT_USER, kUserMailClients, client.c_str());
    wchar_t wide[64];
    char utf8[128];
    // The length -1 includes the NUL, so units counts it too and utf8 ends with one. This goes
    // from the ANSI code page to UTF-8, the form in which the report has to give the name back.
    const int units = MultiByteToWideChar(CP_ACP, 0, client.c_str(), -1, wide, 64);
    ASSERT_GT(WideCharToMultiByte(CP_UTF8, 0, wide, units, utf8, sizeof utf8, nullptr, nullptr), 0);
    const Output json = RunChecker("--json");
    EXPECT_EQ(json.exitCode, 1u);
    // The last two bytes are the CRLF after the object and are left out; inside it no raw control
    // byte may remain.
    for (const char c : json.out.substr(0, json.out.size() - 2))
        EXPECT_GE(static_cast<unsigned char>(c), 0x20u) << "a raw control byte: " << json.out;
    JsonReader reader = {json.out, 0, true};
    const Json report = reader.Value();
    reader.Blank();
    // ok alone is not enough: the reader also has to stand at the very end, or something follows
    // the object.
    ASSERT_TRUE(reader.ok && reader.at == json.out.size()) << "does not parse at " << reader.at << ": " << json.out;
    const Json* checks = report.Member("checks");
    ASSERT_NE(checks, nullptr);
    const Json* user = nullptr;
    for (const Json& check : checks->items)
        user = check.Member("id")->text == "default.user" ? &check : user;
    ASSERT_NE(user, nullptr) << json.out;
    EXPECT_EQ(user->Member("status")->text, "fail");
    EXPECT_EQ(user->Member("detail")->text,
              "your own default mail program is \"" + std::string(utf8) + "\", which is not registered: Simple MAPI "
              "sends fail");
    EXPECT_EQ(user->Member("fix")->text, "VantrelCheck --make-default");
}

TEST_F(Checker, JsonIsTheSameReportAndParses)
{
    // This gives a warning and the removed record below a failure, so that ok, warn and fail all
    // appear in both forms.
    SetDefault(HKEY_CURRENT_USER, kUserMailClients, "Other Client");
    RemoveSetupRecord();
    const Output text = RunChecker();
    const Output json = RunChecker("--json");
    EXPECT_EQ(json.exitCode, text.exitCode);
    std::string summary;
    const std::vector<ReportLine> lines = ParseText(text.out, &summary);
    JsonReader reader = {json.out, 0, true};
    const Json report = reader.Value();
    reader.Blank();
    ASSERT_TRUE(reader.ok && reader.at == json.out.size()) << "does not parse at " << reader.at << ": " << json.out;
    ASSERT_EQ(report.kind, Json::Object);
    ASSERT_NE(report.Member("product"), nullptr);
    EXPECT_EQ(report.Member("product")->text, "Vantrel");
    EXPECT_EQ(report.Member("version")->text, RELEASE_VERSION);
    const Json* checks = report.Member("checks");
    ASSERT_NE(checks, nullptr);
    // ASSERT, because the loop uses one index for both lists.
    ASSERT_EQ(checks->items.size(), lines.size());
    // Counts ok, warn and fail in that order, from the JSON statuses; they are then held against
    // the totals of both forms.
    size_t counts[3] = {0, 0, 0};
    for (size_t i = 0; i < lines.size(); ++i) {
        const Json& check = checks->items[i];
        const std::string status = check.Member("status")->text;
        EXPECT_EQ(check.Member("id")->text, lines[i].id);
        EXPECT_EQ(status, lines[i].status == "OK" ? "ok" : lines[i].status == "WARN" ? "warn" : "fail");
        EXPECT_EQ(check.Member("detail")->text, lines[i].detail);
        if (lines[i].fix.empty())
            EXPECT_EQ(check.Member("fix")->kind, Json::Null) << lines[i].id;
        else
            EXPECT_EQ(check.Member("fix")->text, lines[i].fix) << lines[i].id;
        ++counts[status == "ok" ? 0 : status == "warn" ? 1 : 2];
    }
    EXPECT_EQ(report.Member("ok")->number, counts[0]);
    EXPECT_EQ(report.Member("warnings")->number, counts[1]);
    EXPECT_EQ(report.Member("problems")->number, counts[2]);
    // "warnings" can stand fixed in the plural, since the user's default and the missing signature
    // make at least two; a change that leaves one would need the singular here.
    EXPECT_EQ(summary, "Summary: " + std::to_string(counts[0]) + " ok, " + std::to_string(counts[1]) + " warnings, " +
                           std::to_string(counts[2]) + " problem" + (counts[2] == 1 ? "" : "s"));
}

TEST_F(Checker, MakeDefaultWritesTheUsersDefaultAndNothingElse)
{
    SetDefault(HKEY_CURRENT_USER, kUserMailClients, "Other Client");
    const RegistryDump before = DumpRegistry();
    const Output run = RunChecker("--make-default");
    EXPECT_EQ(run.exitCode, 0u) << run.out << run.err;
    // HKCU's Software\Clients is one key that both views show.
    const std::vector<std::string> changed = Differences(before, DumpRegistry());
    // An empty list would let the loop below pass without a single comparison.
    ASSERT_FALSE(changed.empty());
    for (const std::string& change : changed) {
        // The 1 is the registry type REG_SZ and the hex digits are the client's name with its NUL,
        // the same eight bytes that ReadValue is compared with below. The second form is the same
        // key seen through the other view.
        EXPECT_TRUE(change == "~ HKCU\\Software\\Clients\\Mail :  = 1 56616E7472656C00" ||
                    change == "~ HKCU (64-bit view)\\Software\\Clients\\Mail :  = 1 56616E7472656C00")
            << change;
    }
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kUserMailClients, nullptr).data, WithNul("Vantrel"));
    std::string summary;
    // Find points into the lines: they must outlive it.
    const std::vector<ReportLine> lines = ParseText(run.out, &summary);
    const ReportLine* user = Find(lines, "default.user");
    ASSERT_NE(user, nullptr) << run.out;
    EXPECT_EQ(user->status, "OK");
}

TEST_F(Checker, MakeDefaultRefusesWithoutTheEntryAndChangesNothing)
{
    // Removed from both views, since an entry left in one could still count as registered.
    for (REGSAM view : Views())
        DeleteTree(HKEY_LOCAL_MACHINE, kClientKey, view);
    const RegistryDump before = DumpRegistry();
    const Output run = RunChecker("--make-default");
    EXPECT_EQ(run.exitCode, 1u);
    // A refusal goes to standard error and no report follows, so a caller that reads the output
    // finds nothing there.
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_NE(run.err.find("not registered"), std::string::npos) << run.err;
    EXPECT_TRUE(Differences(before, DumpRegistry()).empty());
}

TEST_F(Checker, SendTestReachesCorvenuFromEachBitness)
{
    const std::string temp = TempDir();
    const Output run = RunChecker("--send-test");
    EXPECT_EQ(run.exitCode, 0u) << run.out;
    std::string summary;
    const std::vector<ReportLine> lines = ParseText(run.out, &summary);
    // One road per bitness: the 32-bit checker sends by itself and its 64-bit twin takes the other
    // road on WoW64.
    std::vector<std::string> sends = {"send.32"};
    if (OnWow64())
        sends.push_back("send.64");
    for (const std::string& id : sends) {
        const ReportLine* line = Find(lines, id);
        ASSERT_NE(line, nullptr) << run.out;
        EXPECT_EQ(line->status, "OK") << line->detail;
    }
    EXPECT_EQ(lines.back().id, sends.back()) << "the sends come after the checks";
    const std::vector<CorvenuRun> runs = TakeCorvenuRuns(kCorvenu);
    // One run per road, no more: a message sent twice would show here. ASSERT keeps the loop from
    // passing on an empty list.
    ASSERT_EQ(runs.size(), sends.size());
    for (const CorvenuRun& seen : runs) {
        // Two files are handed over, the message first and its attachment second; both are read by
        // index below.
        ASSERT_EQ(seen.handed.size(), 2u) << seen.commandLine;
        EXPECT_NE(seen.handed[0].content.find("Subject: Vantrel test message\n"), std::string::npos)
            << seen.handed[0].content;
        EXPECT_EQ(seen.handed[1].option, "attach");
        EXPECT_EQ(seen.handed[1].content, "The attachment of Vantrel's test message.\r\n");
    }
    // The folder's path ends in a backslash, which substr removes for ListDir. The size test comes
    // before the last substr, whose start would wrap around for a name shorter than four
    // characters.
    for (const std::string& name : ListDir(temp.substr(0, temp.size() - 1)))
        EXPECT_FALSE(name.rfind("vtc", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".tmp")
            << name << " was left in the temporary folder";
}

TEST_F(Checker, SendTestFailsWithTheResultsName)
{
    SetCorvenuBehaviour(kCorvenu, 0, 0);
    // Without the setup record there is no program to hand the message to, so the send itself has
    // to fail.
    RemoveSetupRecord();
    const Output run = RunChecker("--send-test");
    EXPECT_EQ(run.exitCode, 1u);
    std::string summary;
    const std::vector<ReportLine> lines = ParseText(run.out, &summary);
    const ReportLine* send = Find(lines, "send.32");
    ASSERT_NE(send, nullptr) << run.out;
    EXPECT_EQ(send->status, "FAIL");
    // The detail has to give both the call's result and its MAPI_E_ name, so that a reader need
    // not look the number up.
    EXPECT_NE(send->detail.find("returned "), std::string::npos) << send->detail;
    EXPECT_NE(send->detail.find("MAPI_E_"), std::string::npos) << send->detail;
    EXPECT_EQ(send->fix, "mend the problems above, then run VantrelCheck --send-test again");
    TakeBoxes(); // ostrimo says what it could not do in a box of its own
    const std::string temp = TempDir();
    // The temporary files have to go on the failing road as well as on the good one.
    for (const std::string& name : ListDir(temp.substr(0, temp.size() - 1)))
        EXPECT_FALSE(name.rfind("vtc", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".tmp")
            << name << " was left in the temporary folder after a failed send";
}

// Without its twin beside it, the other bitness's road is not reported; from the 64-bit one, the
// 32-bit road still comes first.
TEST_F(Checker, SendTestReportsTheRoadsItCanTake)
{
    if (!OnWow64())
        GTEST_SKIP() << "one road on 32-bit Windows";
    const std::string dir = DefaultInstallDir();
    // Started from the 64-bit side this time, to show that the order of the two lines does not
    // depend on which twin runs.
    const Output both = RunCaptured("\"" + dir + "\\VantrelCheck64.exe\" --send-test");
    EXPECT_EQ(both.exitCode, 0u) << both.out;
    std::string summary;
    std::vector<ReportLine> lines = ParseText(both.out, &summary);
    // Guards size() - 2 below, which would wrap around with fewer than two lines.
    ASSERT_GE(lines.size(), 2u) << both.out;
    EXPECT_EQ(lines[lines.size() - 2].id + " " + lines.back().id, "send.32 send.64") << both.out;
    // Taking the runs also clears them, so the count at the end belongs to the second send alone.
    EXPECT_EQ(TakeCorvenuRuns(kCorvenu).size(), 2u);
    // The next test's SetUp copies the twin back in.
    ASSERT_TRUE(DeleteFileA((dir + "\\VantrelCheck64.exe").c_str()));
    const Output alone = RunChecker("--send-test");
    EXPECT_EQ(alone.exitCode, 0u) << alone.out;
    lines = ParseText(alone.out, &summary);
    EXPECT_EQ(Find(lines, "send.64"), nullptr) << alone.out;
    ASSERT_NE(Find(lines, "send.32"), nullptr) << alone.out;
    EXPECT_EQ(TakeCorvenuRuns(kCorvenu).size(), 1u);
}

TEST_F(Checker, OptionsHelpAndUnknownOnes)
{
    // Help that was asked for goes to standard output with code 0; a wrong option gives code 2 and
    // the usage on standard error. An option that is known does not save a line that also holds an
    // unknown one.
    const struct {
        const char* options;
        DWORD exitCode;
        bool usageOnOut;
        bool usageOnErr;
    } cases[] = {
        {"--help", 0, true, false},
        {"--bogus", 2, false, true},
        {"--json --bogus", 2, false, true},
        {"/?", 2, false, true},
    };
    for (const auto& c : cases) {
        const Output run = RunChecker(c.options);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.options;
        // On standard output the usage has to come first; on standard error it may follow a
        // message, so it is looked for anywhere.
        EXPECT_EQ(run.out.rfind("Usage: VantrelCheck", 0) == 0, c.usageOnOut) << c.options << ": " << run.out;
        EXPECT_EQ(run.err.find("Usage: VantrelCheck") != std::string::npos, c.usageOnErr) << c.options << ": " << run.err;
    }
}

// The page that the setup's finish page opens on this Windows (the prefixes say Windows 7). Settings'
// protocol is registered here to write down what it was asked to open.
TEST_F(Checker, DefaultAppsOpensTheSetupsPage)
{
    const std::string classes = "Software\\Classes\\ms-settings";
    const std::string opened = "C:\\rig\\opened-page.txt";
    // A file left by an earlier run would pass for this run's page.
    DeleteFileA(opened.c_str());
    WriteValue(HKEY_LOCAL_MACHINE, classes, nullptr, REG_SZ, WithNul("URL:ms-settings"));
    // The presence of this value, even empty, marks a class as a URL protocol for the shell.
    WriteValue(HKEY_LOCAL_MACHINE, classes, "URL Protocol", REG_SZ, WithNul(""));
    // The shell puts the opened address in place of %1, and cmd writes it to the file.
    WriteValue(HKEY_LOCAL_MACHINE, classes + "\\shell\\open\\command", nullptr, REG_SZ,
               WithNul(SystemFolder() + "\\cmd.exe /c echo %1>" + opened));
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof version;
    // RtlGetVersion reports the version as it is, while GetVersionEx adapts its answer to the
    // program's manifest. It is looked up at run time, and the cast through void* changes the
    // pointer's type without a warning.
    typedef LONG(WINAPI * GetVersion)(OSVERSIONINFOW*);
    const GetVersion get = reinterpret_cast<GetVersion>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "RtlGetVersion")));
    ASSERT_NE(get, nullptr);
    ASSERT_EQ(get(&version), 0);
    const Output run = RunChecker("--default-apps");
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    // Before Windows 10 the control panel's page opens, and Settings' protocol is not used at all.
    const std::string expected = version.dwBuildNumber >= 22000 ? "ms-settings:defaultapps?registeredAppMachine=Vantrel"
                                 : version.dwMajorVersion >= 10 ? "ms-settings:defaultapps"
                                                                : "";
    std::string page;
    // The handler runs as a process of its own, so the file can appear after the checker has
    // ended. Up to ten seconds are allowed for it; when no page is expected, three seconds without
    // a file count as none.
    for (int i = 0; i < (expected.empty() ? 30 : 100) && page.empty(); ++i) {
        Sleep(100);
        page = ReadWholeFile(opened);
    }
    DeleteTree(HKEY_LOCAL_MACHINE, classes);
    // echo ends its text with a line break, which is cut off. An empty page has none, and substr
    // then gives the empty text.
    EXPECT_EQ(page.substr(0, page.find_first_of("\r\n")), expected)
        << "on Windows " << version.dwMajorVersion << "." << version.dwMinorVersion << " build " << version.dwBuildNumber;
}

TEST_F(Checker, WaitsForEnterOnlyInAConsoleOfItsOwn)
{
    // A console shared with its caller, or none: it ends at once.
    const Output shared = RunCaptured("\"" + CheckerPath() + "\"", 0);
    // STILL_ACTIVE is what RunCaptured gives back when the program did not end within its two
    // minutes.
    EXPECT_NE(shared.exitCode, STILL_ACTIVE);
    // A console of its own, as from Explorer: still there after a while, waiting for Enter.
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::string line = "\"" + CheckerPath() + "\"";
    ASSERT_TRUE(CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr, nullptr,
                               &startup, &process));
    // The timeout is the good outcome here: after five seconds the program is still there,
    // waiting.
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 5000), static_cast<DWORD>(WAIT_TIMEOUT))
        << "it closed its own console without waiting";
    // Enter, typed into its console.
    FreeConsole();
    // A process can be attached to one console at a time, so its own was given up just before. The
    // other console may not be ready yet, hence up to 50 tries, five seconds in all.
    bool typed = false;
    for (int i = 0; i < 50 && !typed; ++i) {
        typed = AttachConsole(process.dwProcessId) != FALSE;
        if (!typed)
            Sleep(100);
    }
    if (typed) {
        // CONIN$ is the input of the console now attached, whatever this process's standard input
        // has been redirected to.
        const HANDLE input = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         nullptr, OPEN_EXISTING, 0, nullptr);
        // A key press is two records, down and then up, as a keyboard gives them.
        INPUT_RECORD keys[2] = {};
        for (int i = 0; i < 2; ++i) {
            keys[i].EventType = KEY_EVENT;
            keys[i].Event.KeyEvent.bKeyDown = i == 0;
            keys[i].Event.KeyEvent.wRepeatCount = 1;
            keys[i].Event.KeyEvent.wVirtualKeyCode = VK_RETURN;
            keys[i].Event.KeyEvent.uChar.UnicodeChar = L'\r';
        }
        DWORD written = 0;
        EXPECT_TRUE(WriteConsoleInputW(input, keys, 2, &written));
        CloseHandle(input);
        // Leaves the other console again before the wait, so that this process no longer shares it
        // while the program ends.
        FreeConsole();
        EXPECT_EQ(WaitForSingleObject(process.hProcess, 10000), WAIT_OBJECT_0) << "Enter did not close it";
    } else {
        ADD_FAILURE() << "cannot attach to its console to press Enter";
    }
    // Reached on the failing roads too, because they use EXPECT and ADD_FAILURE, which do not
    // return. If the program has already ended, the call has no effect.
    TerminateProcess(process.hProcess, 0);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}
