// Registration end to end: the mail-client entry read back key by key with types and exact sizes,
// and the cases where it must refuse before the registry is touched.
#include "vantrel_rig.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct ExpectedValue {
    std::string key; // below the client key; "" for the client key itself
    std::string name; // "" for the default value
    DWORD type;
    std::string data;
};

// The whole entry a registration leaves for this program and library path.
std::vector<ExpectedValue> Layout(const std::string& programPath, const std::string& libraryPath)
{
    return {
        {"", "", REG_SZ, WithNul("Vantrel")},
        {"", "DllPath", REG_SZ, WithNul(libraryPath)},
        {"\\Protocols\\mailto", "", REG_SZ, WithNul("URL:MailTo Protocol")},
        {"\\Protocols\\mailto", "EditFlags", REG_BINARY, std::string("\x02\x00\x00\x00", 4)},
        {"\\Protocols\\mailto", "URL Protocol", REG_SZ, std::string(1, '\0')},
        {"\\Protocols\\mailto\\DefaultIcon", "", REG_SZ, WithNul(programPath + ",-101")},
        {"\\Protocols\\mailto\\shell\\open\\command", "", REG_SZ, WithNul("\"" + programPath + "\" /%1")},
        {"\\shell\\open\\command", "", REG_SZ, WithNul("\"" + programPath + "\"")},
    };
}

// Every key and value of the entry, and nothing else in it.
void ExpectEntry(const std::string& programPath, const std::string& libraryPath, const std::string& input)
{
    const struct {
        std::string key;
        std::vector<std::string> subkeys;
    } keys[] = {
        {"", {"Protocols", "shell"}},
        {"\\Protocols", {"mailto"}},
        {"\\Protocols\\mailto", {"DefaultIcon", "shell"}},
        {"\\Protocols\\mailto\\DefaultIcon", {}},
        {"\\Protocols\\mailto\\shell", {"open"}},
        {"\\Protocols\\mailto\\shell\\open", {"command"}},
        {"\\Protocols\\mailto\\shell\\open\\command", {}},
        {"\\shell", {"open"}},
        {"\\shell\\open", {"command"}},
        {"\\shell\\open\\command", {}},
    };
    const std::vector<ExpectedValue> values = Layout(programPath, libraryPath);
    for (const auto& k : keys) {
        const std::string key = RIG_CLIENT_KEY + k.key;
        EXPECT_EQ(SubkeyNames(HKEY_LOCAL_MACHINE, key), k.subkeys) << key << " for " << input;
        std::vector<std::string> names;
        for (const ExpectedValue& v : values) {
            if (v.key == k.key)
                names.push_back(v.name);
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(ValueNames(HKEY_LOCAL_MACHINE, key), names) << key << " for " << input;
    }
    for (const ExpectedValue& v : values) {
        const std::string key = RIG_CLIENT_KEY + v.key;
        const RegValue got = ReadValue(HKEY_LOCAL_MACHINE, key, v.name.empty() ? nullptr : v.name.c_str());
        ASSERT_TRUE(got.exists) << key << " \"" << v.name << "\" for " << input;
        EXPECT_EQ(got.type, v.type) << key << " \"" << v.name << "\" for " << input;
        EXPECT_EQ(Hex(got.data), Hex(v.data)) << key << " \"" << v.name << "\": expected \"" << v.data << "\", got \""
                                              << got.data << "\" (" << got.data.size() << " bytes) for " << input;
    }
}

class Register : public testing::Test {
protected:
    void SetUp() override
    {
        ResetMailClients();
        SetCurrentDirectoryA("C:\\");
        TakeBoxes();
    }
    // Runs the line and expects exit code 1, the one box of a registration and the diagnostic line
    // of a failure: none when diagnostic is empty.
    void ExpectRegister(const std::string& line, const char* text, const char* applicationName = nullptr,
                        const std::string& diagnostic = "")
    {
        TakeDebugLines();
        const RunResult run = RunCommandLine(line, applicationName);
        ASSERT_TRUE(run.started) << line;
        EXPECT_EQ(run.exitCode, 1u) << line;
        ExpectOnlyBox(TakeBoxes(), text, "", line);
        ExpectDiagnostic(diagnostic, line);
    }
};

} // namespace

TEST_F(Register, WritesTheWholeEntryAndNothingElse)
{
    const std::string exe = InstallVantrel("register\\Program Files\\Vantrel");
    WriteValue(HKEY_LOCAL_MACHINE, RIG_MAIL_CLIENTS_KEY "\\Other", nullptr, REG_SZ, WithNul("Other mail"));
    const std::string others = DumpTree(HKEY_LOCAL_MACHINE, RIG_MAIL_CLIENTS_KEY "\\Other");
    const std::string classes = DumpTree(HKEY_CLASSES_ROOT, "mailto");
    std::vector<std::string> clients = SubkeyNames(HKEY_LOCAL_MACHINE, RIG_MAIL_CLIENTS_KEY);
    clients.push_back("Vantrel");
    std::sort(clients.begin(), clients.end());
    ExpectRegister("\"" + exe + "\" -install", "Vantrel Register Success");
    ExpectEntry(exe, "C:\\rig\\register\\Program Files\\Vantrel\\ostrimo.dll", "first registration");
    EXPECT_FALSE(ReadValue(HKEY_LOCAL_MACHINE, RIG_MAIL_CLIENTS_KEY, nullptr).exists) << "Vantrel made itself the default";
    EXPECT_EQ(DumpTree(HKEY_LOCAL_MACHINE, RIG_MAIL_CLIENTS_KEY "\\Other"), others);
    EXPECT_EQ(DumpTree(HKEY_CLASSES_ROOT, "mailto"), classes);
    EXPECT_EQ(SubkeyNames(HKEY_LOCAL_MACHINE, RIG_MAIL_CLIENTS_KEY), clients);
}

TEST_F(Register, TwiceGivesTheSameEntry)
{
    const std::string exe = InstallVantrel("register\\twice");
    ExpectRegister("\"" + exe + "\" -install", "Vantrel Register Success");
    const std::string first = DumpTree(HKEY_LOCAL_MACHINE, RIG_CLIENT_KEY);
    ExpectRegister("\"" + exe + "\" -install", "Vantrel Register Success");
    EXPECT_EQ(DumpTree(HKEY_LOCAL_MACHINE, RIG_CLIENT_KEY), first);
}

TEST_F(Register, ValuesFollowTheProgramPathAsTheCommandLineGivesIt)
{
    const std::string exe = InstallVantrel("register\\moved from");
    const std::string moved = InstallVantrel("register\\moved to");
    const struct {
        std::string line;
        const char* applicationName;
        std::string programPath;
        std::string libraryPath;
    } cases[] = {
        {"\"" + exe + "\" -install", nullptr, exe, "C:\\rig\\register\\moved from\\ostrimo.dll"},
        {"\"" + moved + "\" -install", nullptr, moved, "C:\\rig\\register\\moved to\\ostrimo.dll"},
        // A bare name stays bare; the library is still found beside the running program.
        {"Vantrel.exe -install", moved.c_str(), "Vantrel.exe", "C:\\rig\\register\\moved to\\ostrimo.dll"},
        {"\"Vantrel\" -install", moved.c_str(), "Vantrel", "C:\\rig\\register\\moved to\\ostrimo.dll"},
        {"V\xE9rit\xE9.exe -install", moved.c_str(), "V\xE9rit\xE9.exe", "C:\\rig\\register\\moved to\\ostrimo.dll"},
        {"\"\" -install", moved.c_str(), "", "C:\\rig\\register\\moved to\\ostrimo.dll"},
    };
    for (const auto& c : cases) {
        ExpectRegister(c.line, "Vantrel Register Success", c.applicationName);
        ExpectEntry(c.programPath, c.libraryPath, c.line);
    }
}

TEST_F(Register, KeepsWhatOthersPutUnderItsKeysAndOverwritesItsOwnValues)
{
    const std::string exe = InstallVantrel("register\\others");
    WriteValue(HKEY_LOCAL_MACHINE, RIG_CLIENT_KEY "\\Foreign", "kept", REG_DWORD, std::string("\x07\0\0\0", 4));
    WriteValue(HKEY_LOCAL_MACHINE, RIG_CLIENT_KEY "\\Protocols\\mailto", "Extra", REG_SZ, WithNul("kept too"));
    WriteValue(HKEY_LOCAL_MACHINE, RIG_CLIENT_KEY "\\Protocols\\mailto", "EditFlags", REG_DWORD, std::string("\x09\0\0\0", 4));
    WriteValue(HKEY_LOCAL_MACHINE, RIG_CLIENT_KEY, "DllPath", REG_EXPAND_SZ, WithNul("C:\\old\\ostrimo.dll"));
    ExpectRegister("\"" + exe + "\" -install", "Vantrel Register Success");
    EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, RIG_CLIENT_KEY "\\Foreign", "kept").data, std::string("\x07\0\0\0", 4));
    EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, RIG_CLIENT_KEY "\\Protocols\\mailto", "Extra").data, WithNul("kept too"));
    const RegValue flags = ReadValue(HKEY_LOCAL_MACHINE, RIG_CLIENT_KEY "\\Protocols\\mailto", "EditFlags");
    EXPECT_EQ(flags.type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(flags.data, std::string("\x02\0\0\0", 4));
    const RegValue library = ReadValue(HKEY_LOCAL_MACHINE, RIG_CLIENT_KEY, "DllPath");
    EXPECT_EQ(library.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(library.data, WithNul("C:\\rig\\register\\others\\ostrimo.dll"));
}

TEST_F(Register, RefusesBeforeTouchingTheRegistry)
{
    const std::string lonely = InstallVantrel("register\\no library", false);
    const std::string exe = InstallVantrel("register\\refuse");
    const struct {
        const char* what;
        std::string line;
        const char* applicationName;
        const char* diagnostic;
    } cases[] = {
        {"ostrimo.dll not found", "\"" + lonely + "\" -install", nullptr,
         "Vantrel: SearchPathA ostrimo.dll C:\\rig\\register\\no library;C:\\windows\\system32: error 2"},
        {"ProgramPath of 1018 bytes", "\"C:\\" + std::string(1015, 'p') + "\" -install", exe.c_str(),
         "Vantrel: ProgramPathFitsClientValues: error 206"},
        {"ProgramPath of 4000 bytes", std::string(4000, 'q') + " -install", exe.c_str(),
         "Vantrel: ProgramPathFitsClientValues: error 206"},
    };
    WriteValue(HKEY_LOCAL_MACHINE, RIG_MAIL_CLIENTS_KEY "\\Other", nullptr, REG_SZ, WithNul("Other mail"));
    const std::string before = DumpTree(HKEY_LOCAL_MACHINE, RIG_MAIL_CLIENTS_KEY);
    for (const auto& c : cases) {
        ExpectRegister(c.line, "Vantrel Register False", c.applicationName, c.diagnostic);
        EXPECT_EQ(DumpTree(HKEY_LOCAL_MACHINE, RIG_MAIL_CLIENTS_KEY), before) << c.what;
    }
}

TEST_F(Register, AProgramPathOf1017BytesStillFits)
{
    const std::string exe = InstallVantrel("register\\longest");
    const std::string programPath = "C:\\" + std::string(1014, 'p');
    ExpectRegister("\"" + programPath + "\" -install", "Vantrel Register Success", exe.c_str());
    ExpectEntry(programPath, "C:\\rig\\register\\longest\\ostrimo.dll", "ProgramPath of 1017 bytes");
    EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, RIG_CLIENT_KEY "\\Protocols\\mailto\\shell\\open\\command", nullptr).data.size(),
              1024u);
}

TEST_F(Register, ALibraryPathOf259BytesBesideTheProgramFits)
{
    // The library is searched beside the program only, so the program's folder is the long one.
    // "\\ostrimo.dll" and "\\Vantrel.exe" are both 12 bytes, so the library's path is as long as the
    // program's, and a program of 260 bytes or more cannot be started at all (Wine refuses the name):
    // 259 bytes is the longest library path that can arise.
    const std::string base = "C:\\rig\\register\\long";
    RemoveTree(base);
    // Made of short names: a single name may not pass 255 bytes.
    const size_t folderLength = 259 - 12;
    std::string folder = base;
    while (folderLength - folder.size() > 102)
        folder += "\\" + std::string(100, 'd');
    folder += "\\" + std::string(folderLength - folder.size() - 1, 'd');
    MakeLongDir(folder);
    const std::string exe = folder + "\\Vantrel.exe";
    CopyToLongPath(BinDir() + "\\Vantrel.exe", exe);
    CopyToLongPath(BinDir() + "\\corvenu_standin.exe", folder + "\\ostrimo.dll");
    ExpectRegister("\"" + exe + "\" -install", "Vantrel Register Success");
    ExpectEntry(exe, folder + "\\ostrimo.dll", "library path of 259 bytes");
}

// A library planted in the current folder or on PATH is never registered: only the program's own
// folder and the system folder are searched.
TEST_F(Register, APlantedLibraryInTheCurrentFolderOrOnPathIsNotRegistered)
{
    const std::string current = FreshDir("register\\planted\\current");
    const std::string onPath = FreshDir("register\\planted\\on path");
    WriteWholeFile(current + "\\ostrimo.dll", "planted in the current folder");
    WriteWholeFile(onPath + "\\ostrimo.dll", "planted on PATH");
    char oldPath[32767];
    const DWORD n = GetEnvironmentVariableA("PATH", oldPath, sizeof oldPath);
    ASSERT_TRUE(n > 0 && n < sizeof oldPath);
    ASSERT_TRUE(SetEnvironmentVariableA("PATH", (onPath + ";" + oldPath).c_str()));
    ASSERT_TRUE(SetCurrentDirectoryA(current.c_str()));
    const struct {
        const char* what;
        bool besideTheProgram;
    } cases[] = {{"library in neither folder", false}, {"library beside the program too", true}};
    for (const auto& c : cases) {
        ResetMailClients();
        const std::string exe = InstallVantrel("register\\planted\\vantrel", c.besideTheProgram);
        const std::string before = DumpTree(HKEY_LOCAL_MACHINE, RIG_MAIL_CLIENTS_KEY);
        ExpectRegister("\"" + exe + "\" -install", c.besideTheProgram ? "Vantrel Register Success" : "Vantrel Register False",
                       nullptr,
                       c.besideTheProgram ? ""
                                          : "Vantrel: SearchPathA ostrimo.dll C:\\rig\\register\\planted\\vantrel;"
                                            "C:\\windows\\system32: error 2");
        if (c.besideTheProgram) {
            ExpectEntry(exe, "C:\\rig\\register\\planted\\vantrel\\ostrimo.dll", c.what);
        } else {
            EXPECT_EQ(DumpTree(HKEY_LOCAL_MACHINE, RIG_MAIL_CLIENTS_KEY), before) << c.what;
        }
    }
    SetEnvironmentVariableA("PATH", oldPath);
    SetCurrentDirectoryA("C:\\");
}

TEST_F(Register, ALibraryInTheSystemFolderOnlyIsRegisteredFromThere)
{
    const std::string exe = InstallVantrel("register\\system library", false);
    const std::string library = "C:\\windows\\system32\\ostrimo.dll";
    WriteWholeFile(library, "in the system folder");
    ExpectRegister("\"" + exe + "\" -install", "Vantrel Register Success");
    ExpectEntry(exe, library, "library in the system folder only");
    // Beside the program it is found first.
    const std::string beside = InstallVantrel("register\\system library");
    ExpectRegister("\"" + beside + "\" -install", "Vantrel Register Success");
    ExpectEntry(beside, "C:\\rig\\register\\system library\\ostrimo.dll", "library in both folders");
    DeleteFileA(library.c_str());
}

TEST_F(Register, WithoutTheMailClientsKeyNothingIsCreated)
{
    const std::string exe = InstallVantrel("register\\no key");
    DeleteTree(HKEY_LOCAL_MACHINE, RIG_MAIL_CLIENTS_KEY);
    ExpectRegister("\"" + exe + "\" -install", "Vantrel Register False", nullptr,
                   "Vantrel: RegOpenKeyExA SOFTWARE\\Clients\\Mail: error 2");
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, RIG_MAIL_CLIENTS_KEY));
}

TEST_F(Register, StopsAtAKeyItCannotCreateAndUndoesNothing)
{
    const std::string exe = InstallVantrel("register\\blocked");
    const struct {
        const char* blocked; // below the client key
        std::vector<std::string> written; // keys that exist afterwards, below the client key
    } cases[] = {
        {"\\Protocols", {"", "\\Protocols"}},
        {"\\Protocols\\mailto\\shell", {"", "\\Protocols", "\\Protocols\\mailto", "\\Protocols\\mailto\\DefaultIcon",
                                         "\\Protocols\\mailto\\shell"}},
        {"\\shell\\open", {"", "\\Protocols", "\\Protocols\\mailto", "\\Protocols\\mailto\\DefaultIcon",
                             "\\Protocols\\mailto\\shell", "\\Protocols\\mailto\\shell\\open",
                             "\\Protocols\\mailto\\shell\\open\\command", "\\shell", "\\shell\\open"}},
    };
    for (const auto& c : cases) {
        ResetMailClients();
        WriteValue(HKEY_LOCAL_MACHINE, RIG_CLIENT_KEY + std::string(c.blocked), "mark", REG_SZ, WithNul("x"));
        DenyAllAccess(HKEY_LOCAL_MACHINE, RIG_CLIENT_KEY + std::string(c.blocked));
        ExpectRegister("\"" + exe + "\" -install", "Vantrel Register False", nullptr,
                       "Vantrel: RegCreateKeyExA SOFTWARE\\Clients\\Mail\\Vantrel" + std::string(c.blocked) + ": error 5");
        AllowAllAccess(HKEY_LOCAL_MACHINE, RIG_CLIENT_KEY + std::string(c.blocked));
        std::vector<std::string> keys;
        const std::string dump = DumpTree(HKEY_LOCAL_MACHINE, RIG_CLIENT_KEY);
        for (size_t at = dump.find('['); at != std::string::npos; at = dump.find('[', at + 1))
            keys.push_back(dump.substr(at + 1, dump.find(']', at) - at - 1));
        std::vector<std::string> expected = c.written;
        std::sort(expected.begin(), expected.end());
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(keys, expected) << "blocked at Vantrel" << c.blocked;
        EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, RIG_CLIENT_KEY, "DllPath").data, WithNul("C:\\rig\\register\\blocked\\ostrimo.dll"))
            << "blocked at Vantrel" << c.blocked;
    }
}

// Run from a folder the code page cannot spell, Vantrel would record the best-fit look-alike
// C:\Omega\Vantrel.exe, a program any user may plant: it refuses before the registry is touched.
TEST_F(Register, FromAFolderTheCodePageCannotSpellNothingIsWritten)
{
    ASSERT_EQ(GetACP(), 1252u);
    const std::wstring folder = L"C:\\\u03A9mega";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::string binDir = BinDir();
    const std::wstring bin(binDir.begin(), binDir.end());
    ASSERT_TRUE(CopyFileW((bin + L"\\Vantrel.exe").c_str(), (folder + L"\\Vantrel.exe").c_str(), FALSE))
        << "is the Unix locale UTF-8?";
    ASSERT_TRUE(CopyFileW((bin + L"\\corvenu_standin.exe").c_str(), (folder + L"\\ostrimo.dll").c_str(), FALSE));
    // The look-alike's folder, planted.
    CreateDirectoryA("C:\\Omega", nullptr);
    CopyInto(BinDir() + "\\Vantrel.exe", "C:\\Omega\\Vantrel.exe");
    WriteWholeFile("C:\\Omega\\ostrimo.dll", "planted");
    WriteValue(HKEY_LOCAL_MACHINE, RIG_MAIL_CLIENTS_KEY "\\Other", nullptr, REG_SZ, WithNul("Other mail"));
    const std::string before = DumpTree(HKEY_LOCAL_MACHINE, RIG_MAIL_CLIENTS_KEY);

    std::wstring line = L"\"" + folder + L"\\Vantrel.exe\" -install";
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    TakeDebugLines();
    ASSERT_TRUE(CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    DWORD exitCode = 0;
    if (WaitForSingleObject(pi.hProcess, 60000) != WAIT_OBJECT_0)
        TerminateProcess(pi.hProcess, STILL_ACTIVE);
    GetExitCodeProcess(pi.hProcess, &exitCode);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_EQ(exitCode, 1u);
    ExpectOnlyBox(TakeBoxes(), "Vantrel Register False", "", "registration from the Omega folder");
    // The line names the look-alike that a planted program would need.
    ExpectDiagnostic("Vantrel: SpellTextExactly C:\\Omega\\Vantrel.exe: error 1113", "registration from the Omega folder");
    EXPECT_EQ(DumpTree(HKEY_LOCAL_MACHINE, RIG_MAIL_CLIENTS_KEY), before);
}
