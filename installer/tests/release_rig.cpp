/*
 * Gives the installer tests their shared checks, most of them gtest expectations that record a
 * failure in the calling test rather than return one. Almost everything turns on whether this
 * 32-bit process runs on 64-bit Windows: that decides the install folder, the registry views, the
 * expected files and how System32 is reached. A typical test dumps the registry, runs an installer
 * under a box watch, checks binaries, shortcuts and registered texts, sends mail through the
 * installed copy, uninstalls and compares a second dump with the first. Box and Corvenu records
 * are taken as they are read, so the order of runs and reads matters.
 */
#include "release_rig.h"

#include <gtest/gtest.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <tlhelp32.h>

#include <algorithm>
#include <set>

bool OnWow64()
{
    BOOL wow64 = FALSE;
    // A failed query counts as no WOW64. The flag is set only for a 32-bit process on 64-bit
    // Windows, so a 64-bit build of this code would get false as well.
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

std::vector<REGSAM> Views()
{
    // On 32-bit Windows the list still has one element, 0 for no view flag, so a loop over the
    // views runs once instead of not at all.
    return OnWow64() ? std::vector<REGSAM>{KEY_WOW64_32KEY, KEY_WOW64_64KEY} : std::vector<REGSAM>{0};
}

REGSAM NativeView()
{
    return OnWow64() ? KEY_WOW64_64KEY : 0;
}

std::string ViewName(REGSAM view)
{
    // The 32-bit view and the flagless 0 both give an empty suffix, so their entries read alike on
    // either Windows.
    return view == KEY_WOW64_64KEY ? " (64-bit view)" : "";
}

std::string DefaultInstallDir()
{
    return OnWow64() ? "C:\\Program Files (x86)\\Vantrel" : "C:\\Program Files\\Vantrel";
}

std::string SystemLibrary()
{
    char folder[MAX_PATH];
    UINT n = GetSystemDirectoryA(folder, sizeof folder);
    // The call returns the length without the NUL. Under WOW64 the text still says System32; it is
    // the file system redirection that leads this process to SysWOW64 when the path is opened.
    return std::string(folder, n) + "\\ostrimo.dll";
}

std::string ReadNativeSystemLibrary()
{
    // The cookie filled in here must go back to the revert call. Redirection is off for the whole
    // thread in between, so nothing but the read belongs there: a DLL loaded meanwhile would be
    // looked for in the 64-bit folder.
    void* redirection = nullptr;
    if (!Wow64DisableWow64FsRedirection(&redirection))
        return "";
    std::string bytes = ReadWholeFile(SystemLibrary());
    Wow64RevertWow64FsRedirection(redirection);
    return bytes;
}

std::string FromBin(const char* relative)
{
    std::string path = relative;
    std::replace(path.begin(), path.end(), '/', '\\');
    char full[MAX_PATH];
    // Resolves the ".." parts, so with a BinDir of C:\rig\bin the argument "../x/a.exe" becomes
    // C:\rig\x\a.exe. The file need not exist.
    DWORD n = GetFullPathNameA((BinDir() + "\\" + path).c_str(), sizeof full, full, nullptr);
    std::string result(full, n);
    if (!result.empty() && result.back() == '\\')
        result.pop_back();
    return result;
}

std::vector<std::string> ProgramFolderFiles()
{
    // The order is by byte value: '-' comes before '.', and '.' before 'C'. VantrelCheck64.exe may
    // be appended last because '.' also sorts before '6'. A new name must go in at its sorted
    // place.
    std::vector<std::string> files = {"LICENSE.txt", "USER-GUIDE.html", "Vantrel-DefaultAppAssociations.xml", "Vantrel.exe",
                                      "VantrelCheck.exe"};
    if (OnWow64())
        files.push_back("VantrelCheck64.exe");
    return files;
}

void ExpectBuildsBinaries(const std::string& installDir)
{
    // An installer must carry the binaries of this build, not older ones.
    EXPECT_TRUE(ReadWholeFile(installDir + "\\Vantrel.exe") == ReadWholeFile(BinDir() + "\\Vantrel.exe"))
        << installDir << "\\Vantrel.exe differs from the build's";
    EXPECT_TRUE(ReadWholeFile(installDir + "\\VantrelCheck.exe") == ReadWholeFile(BinDir() + "\\VantrelCheck.exe"))
        << installDir << "\\VantrelCheck.exe differs from the build's";
    // The 64-bit checker beside it, where each finds its twin; 32-bit Windows has no use for it.
    if (OnWow64())
        EXPECT_TRUE(ReadWholeFile(installDir + "\\VantrelCheck64.exe") == ReadWholeFile(FromBin(CHECKER64_FROM_BIN)))
            << installDir << "\\VantrelCheck64.exe differs from the 64-bit build's";
    else
        EXPECT_FALSE(FileExists(installDir + "\\VantrelCheck64.exe"));
    // This read is redirected, so on 64-bit Windows it sees SysWOW64's copy; System32's needs the
    // separate unredirected read below.
    EXPECT_TRUE(ReadWholeFile(SystemLibrary()) == ReadWholeFile(BinDir() + "\\ostrimo.dll"))
        << SystemLibrary() << " differs from the 32-bit build's";
    if (OnWow64()) {
        EXPECT_TRUE(ReadNativeSystemLibrary() == ReadWholeFile(FromBin(OSTRIMO64_FROM_BIN)))
            << "System32's ostrimo.dll differs from the 64-bit build's";
    }
}

void ExpectNoSystemLibraries()
{
    EXPECT_FALSE(FileExists(SystemLibrary()));
    if (OnWow64()) {
        EXPECT_EQ(ReadNativeSystemLibrary(), "") << "System32's ostrimo.dll is still there";
    }
}

namespace {

// The Linux side's name of a path of the prefix; empty where Wine does not say.
std::string UnixPath(const std::string& path)
{
    typedef char*(CDECL * UnixFileName)(const wchar_t*);
    // Wine's kernel32 exports this extra function and Windows' does not, so on real Windows the
    // lookup gives null and the result is empty.
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    UnixFileName unixFileName =
        kernel == nullptr ? nullptr
                          : reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_unix_file_name")));
    if (unixFileName == nullptr)
        return std::string();
    // Widens byte by byte, which is right for ASCII paths only.
    const std::wstring wide(path.begin(), path.end());
    char* unixPath = unixFileName(wide.c_str());
    if (unixPath == nullptr)
        return std::string();
    std::string result(unixPath);
    // Wine allocates the name on the process heap and leaves freeing it to the caller, hence the
    // copy into result first.
    HeapFree(GetProcessHeap(), 0, unixPath);
    return result;
}

} // namespace

bool SetFolderUnwritable(const std::string& folder, bool unwritable)
{
    static unsigned calls = 0;
    // Process id and call count make the name new for each call, so a marker left by an earlier
    // call cannot pass for this one's success. TempDir() has to end in a backslash for the marker
    // to land inside it.
    const std::string marker = TempDir() + "chattr done " + std::to_string(GetCurrentProcessId()) + "." + std::to_string(++calls);
    const std::string unixFolder = UnixPath(folder);
    // The marker's folder exists; the marker itself not yet, so its Unix name comes from the folder's.
    const std::string unixTemp = UnixPath(TempDir());
    if (unixFolder.empty() || unixTemp.empty())
        return false;
    // Cuts the folder off and keeps the bare file name: for TempDir() "C:\t\", process 40 and the
    // first call, that is "chattr done 40.1".
    const std::string unixMarker = unixTemp + "/" + marker.substr(TempDir().size());
    // Wine starts a Unix program given by its Unix path, but neither waits for its end nor hands on its
    // exit code: the marker says that chattr has succeeded.
    std::string line = std::string("/bin/sh -c \"/usr/bin/chattr ") + (unwritable ? "+i" : "-i") + " '" + unixFolder +
                       "' && touch '" + unixMarker + "'\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    // Both handles can go at once, since the process object says nothing about chattr's outcome.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Waits at most 300 times 100 ms, about 30 seconds. When chattr fails, the && keeps touch from
    // running, and the whole wait passes before false is returned.
    for (int attempt = 0; attempt < 300 && !FileExists(marker); ++attempt)
        Sleep(100);
    if (!FileExists(marker))
        return false;
    DeleteFileA(marker.c_str());
    // And the folder itself refuses, or takes again, a new subfolder.
    const std::string probe = folder + "\\writable probe " + std::to_string(GetCurrentProcessId()) + "." + std::to_string(calls);
    // The marker only proves that chattr ran without error; this tries what the tests rely on. The
    // probe is removed again so that the folder's content stays as it was.
    const bool created = CreateDirectoryA(probe.c_str(), nullptr) != 0;
    if (created)
        RemoveDirectoryA(probe.c_str());
    // With unwritable true, a refused probe gives false != true, so success; a created one gives
    // true != true, so failure. Asking for writable turns both round.
    return created != unwritable;
}

namespace {

std::string ShellFolder(int csidl)
{
    char folder[MAX_PATH] = "";
    // On failure the test gets a recorded error and the caller an empty path, since the buffer
    // starts empty.
    EXPECT_EQ(SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, folder), S_OK);
    return folder;
}

// Where a shortcut leads; empty where it cannot be read.
std::string ShortcutTarget(const std::string& path)
{
    std::string target;
    // S_FALSE, for COM already initialised on this thread, counts as success and needs its own
    // CoUninitialize. A real failure, such as another threading model already chosen, must not be
    // balanced, though the shell link may still be created then.
    HRESULT initialised = CoInitialize(nullptr);
    IShellLinkA* link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void**>(&link)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            // IPersistFile takes wide names even when the link is used through its ANSI interface;
            // the widening again holds for ASCII only.
            std::wstring wide(path.begin(), path.end());
            char found[MAX_PATH] = "";
            if (SUCCEEDED(file->Load(wide.c_str(), STGM_READ)) &&
                SUCCEEDED(link->GetPath(found, sizeof found, nullptr, 0)))
                target = found;
            file->Release();
        }
        link->Release();
    }
    // Comes after both Release calls, because no interface may be used once COM is shut down on
    // the thread.
    if (SUCCEEDED(initialised))
        CoUninitialize();
    return target;
}

const char kGuideShortcut[] = "Vantrel user guide.lnk";
const char kCheckShortcut[] = "Check the mail set-up.lnk";

} // namespace

std::string StartMenuPrograms()
{
    return ShellFolder(CSIDL_COMMON_PROGRAMS);
}

// Wine's Windows Installer takes ProgramMenuFolder from the installing user's folder whatever ALLUSERS
// says (Windows takes the all-users one for a per-machine package, as the setup does).
std::string PackagesStartMenuPrograms()
{
    return ShellFolder(CSIDL_PROGRAMS);
}

void ExpectStartMenuEntries(const std::string& installDir, const std::string& programs)
{
    const std::pair<const char*, const char*> entries[] = {{kGuideShortcut, "USER-GUIDE.html"},
                                                          {kCheckShortcut, "VantrelCheck.exe"}};
    for (const auto& entry : entries) {
        std::string shortcut = programs + "\\" + entry.first;
        // Not fatal, so both shortcuts are checked even when the first is missing. The target
        // comparison then fails too, as an unreadable link gives an empty target.
        EXPECT_TRUE(FileExists(shortcut)) << shortcut << " is missing; the folder holds " << Join(ListDir(programs));
        // Compared without regard to case, as Windows paths are.
        EXPECT_EQ(lstrcmpiA(ShortcutTarget(shortcut).c_str(), (installDir + "\\" + entry.second).c_str()), 0)
            << shortcut << " leads to \"" << ShortcutTarget(shortcut) << "\"";
    }
}

void ExpectNoStartMenuEntries(const std::string& programs)
{
    for (const char* shortcut : {kGuideShortcut, kCheckShortcut})
        EXPECT_FALSE(FileExists(programs + "\\" + shortcut)) << shortcut;
}

bool EndTheStartedCheck(DWORD timeoutMs)
{
    bool found = false;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it is
    // 32 ms. With a timeout of 0 no snapshot is taken and the result is false.
    for (DWORD start = GetTickCount(); !found && GetTickCount() - start < timeoutMs; Sleep(50)) {
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        PROCESSENTRY32 entry = {};
        // Process32First fails unless the size is set beforehand.
        entry.dwSize = sizeof entry;
        for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
            if (lstrcmpiA(entry.szExeFile, "VantrelCheck.exe") != 0)
                continue;
            // Set before the process is opened, so the result says that the program was seen
            // running, not that it was ended. The walk goes on, so further instances in the same
            // snapshot are ended as well.
            found = true;
            HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID);
            if (process != nullptr) {
                TerminateProcess(process, 0);
                // TerminateProcess only starts the ending; the program's file stays in use until
                // the process is really gone.
                WaitForSingleObject(process, 10000);
                CloseHandle(process);
            }
        }
        CloseHandle(snapshot);
    }
    return found;
}

std::string Join(const std::vector<std::string>& items, const char* separator)
{
    std::string text;
    // The separator depends on the text so far, not on the position, so leading empty items leave
    // no trace: {"", "a"} gives "a".
    for (const std::string& item : items)
        text += (text.empty() ? "" : separator) + item;
    return text;
}

// ---- Boxes --------------------------------------------------------------------------------------

std::string BoxTexts(const std::vector<BoxSeen>& boxes)
{
    std::vector<std::string> texts;
    for (const BoxSeen& box : boxes)
        texts.push_back("\"" + box.caption + "\": \"" + box.text + "\"");
    return Join(texts);
}

void ExpectOnlyBox(const std::vector<BoxSeen>& boxes, const std::string& text)
{
    // The ASSERT leaves this function before boxes[0] is touched on an empty list; the calling
    // test itself runs on.
    ASSERT_EQ(boxes.size(), 1u) << "expected one box \"" << text << "\", got " << BoxTexts(boxes);
    EXPECT_EQ(boxes[0].text, text);
    EXPECT_EQ(boxes[0].caption, "");
}

WatchedRun RunWatched(const std::string& commandLine, DWORD timeoutMs)
{
    // Throws away boxes recorded before this run, so that the second call returns this run's
    // alone.
    TakeBoxes();
    RunResult run = RunCommandLine(commandLine, nullptr, timeoutMs);
    EXPECT_TRUE(run.started) << commandLine;
    return {run.exitCode, TakeBoxes()};
}

std::string Msiexec()
{
    char windows[MAX_PATH];
    UINT n = GetWindowsDirectoryA(windows, sizeof windows);
    // Sysnative is a name that only 32-bit programs on 64-bit Windows can use; it leads to the
    // real System32, where plain system32 would be redirected to the 32-bit msiexec.
    return std::string(windows, n) + (OnWow64() ? "\\Sysnative\\msiexec.exe" : "\\system32\\msiexec.exe");
}

// ---- Registry -----------------------------------------------------------------------------------

void ExpectTexts(const std::vector<TextValue>& table, REGSAM view, bool nulRequired)
{
    for (const TextValue& row : table) {
        std::string where = row.key + " " + (row.name ? row.name : "(default)") + ViewName(view);
        RegValue value = ReadValue(row.root, row.key, row.name, view);
        // A missing value yields one failure and skips the type and text checks, which would only
        // repeat it.
        if (!value.exists) {
            ADD_FAILURE() << where << ": expected \"" << row.text << "\", got no value";
            continue;
        }
        EXPECT_EQ(value.type, static_cast<DWORD>(REG_SZ)) << where;
        std::string text = value.data;
        bool terminated = !text.empty() && text.back() == '\0';
        if (nulRequired) {
            EXPECT_TRUE(terminated) << where << " is stored without its NUL";
        }
        // Takes off one NUL at most. "Vantrel" stored with 7 or 8 bytes passes when nulRequired is
        // false, while a second NUL stays in the text and fails the comparison.
        if (terminated)
            text.pop_back();
        EXPECT_EQ(text, row.text) << where;
    }
}

std::vector<TextValue> CapabilityTexts(const std::string& exe)
{
    // The rows form the chain Windows follows: RegisteredApplications names the capabilities key,
    // its UrlAssociations names the ProgID for mailto, and the ProgID's open command starts the
    // program. "URL Protocol" is empty but must exist, as its presence marks the key as a URL
    // scheme.
    return {
        {HKEY_LOCAL_MACHINE, kProgId, nullptr, "URL:MailTo Protocol"},
        {HKEY_LOCAL_MACHINE, kProgId, "URL Protocol", ""},
        {HKEY_LOCAL_MACHINE, kProgId + "\\DefaultIcon", nullptr, exe + ",-101"},
        {HKEY_LOCAL_MACHINE, kProgId + "\\shell\\open\\command", nullptr, "\"" + exe + "\" /%1"},
        {HKEY_LOCAL_MACHINE, kCapabilities, "ApplicationName", "Vantrel"},
        {HKEY_LOCAL_MACHINE, kCapabilities, "ApplicationIcon", exe + ",-101"},
        {HKEY_LOCAL_MACHINE, kCapabilities + "\\UrlAssociations", "mailto", "Vantrel.mailto"},
        {HKEY_LOCAL_MACHINE, kCapabilities + "\\StartMenu", "Mail", "Vantrel"},
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\RegisteredApplications", "Vantrel", kCapabilities},
    };
}

void SetDefault(HKEY root, const std::string& key, const char* client, REGSAM view)
{
    if (client)
        WriteValue(root, key, nullptr, REG_SZ, WithNul(client), view);
    else
        DeleteValue(root, key, nullptr, view);
}

void DumpValues(HKEY root, const std::string& key, const std::string& relative, REGSAM view, RegistryDump& dump,
                bool keysToo)
{
    // Without this entry a key that holds no values would be invisible, and one left behind by an
    // uninstall would go unnoticed.
    if (keysToo)
        dump[relative] = "(key)";
    for (const std::string& name : ValueNames(root, key, view)) {
        // An empty name stands for the default value, which is read with a null name; its entry
        // ends right after " : ".
        RegValue value = ReadValue(root, key, name.empty() ? nullptr : name.c_str(), view);
        // Type and raw bytes are kept, so a changed type or a lost terminator shows as a
        // difference even where the text reads the same.
        dump[relative + " : " + name] = std::to_string(value.type) + " " + Hex(value.data);
    }
    for (const std::string& subkey : SubkeyNames(root, key, view)) {
        if (view == KEY_WOW64_64KEY && lstrcmpiA(subkey.c_str(), "Wow6432Node") == 0)
            continue;
        DumpValues(root, key + "\\" + subkey, relative + "\\" + subkey, view, dump, keysToo);
    }
}

RegistryDump DumpRegistry()
{
    RegistryDump dump;
    for (REGSAM view : Views()) {
        // The view's name in the prefix keeps the entries of both views apart in the one map;
        // without it the second view would overwrite the first.
        DumpValues(HKEY_LOCAL_MACHINE, "SOFTWARE", "HKLM" + ViewName(view) + "\\SOFTWARE", view, dump, true);
        DumpValues(HKEY_CURRENT_USER, "Software", "HKCU" + ViewName(view) + "\\Software", view, dump, true);
    }
    return dump;
}

RegistryDump EntryDump(REGSAM view, bool keysToo)
{
    RegistryDump dump;
    // The empty relative name leaves root and view out of the entries, so dumps of two views can
    // be compared directly.
    DumpValues(HKEY_LOCAL_MACHINE, kClientKey, "", view, dump, keysToo);
    return dump;
}

std::string DumpText(const RegistryDump& dump)
{
    std::vector<std::string> lines;
    for (const auto& entry : dump)
        lines.push_back(entry.first + " = " + entry.second);
    return Join(lines, "\n");
}

std::vector<std::string> Differences(const RegistryDump& before, const RegistryDump& after,
                                     bool (*ignoreNew)(const std::string& entry, const std::string& value))
{
    // Gone and changed entries come first, then new ones, each group in key order. Before {a=1,
    // b=2} and after {a=3, c=4} give "~ a = 3", "- b", "+ c = 4".
    std::vector<std::string> lines;
    for (const auto& entry : before) {
        auto it = after.find(entry.first);
        if (it == after.end())
            lines.push_back("- " + entry.first);
        else if (it->second != entry.second)
            lines.push_back("~ " + entry.first + " = " + it->second);
    }
    for (const auto& entry : after)
        if (before.count(entry.first) == 0 && !(ignoreNew && ignoreNew(entry.first, entry.second)))
            lines.push_back("+ " + entry.first + " = " + entry.second);
    return lines;
}

// ---- Mail through the installed copy ------------------------------------------------------------

void ExpectLinkCommandReachesCorvenu(std::string command, const std::string& corvenu)
{
    ASSERT_NE(command.find("%1"), std::string::npos) << command;
    // Stands in for the shell, which puts the link in place of %1. The ASSERT above guarantees a
    // position to replace; the command is a copy, so the caller's stays unchanged.
    command.replace(command.find("%1"), 2, "mailto:ann@example.com?subject=Hi");
    RunResult run = RunCommandLine(command);
    ASSERT_TRUE(run.started) << command;
    EXPECT_EQ(run.exitCode, 0u) << command;
    std::vector<CorvenuRun> runs;
    // Polls for up to 30 seconds, since Corvenu's record may not be there yet when the command has
    // ended. The first take that is not empty ends the wait.
    for (DWORD start = GetTickCount(); runs.empty() && GetTickCount() - start < 30000; Sleep(50))
        runs = TakeCorvenuRuns(corvenu);
    ASSERT_EQ(runs.size(), 1u) << command;
    EXPECT_EQ(runs[0].commandLine, corvenu + "\\corvenu.exe /mailto:ann@example.com?subject=Hi");
}

std::vector<std::string> DispatcherSenders()
{
    std::vector<std::string> senders = {BinDir() + "\\dispatcher_sender.exe"};
    if (OnWow64())
        senders.push_back(FromBin(SENDER64_FROM_BIN));
    return senders;
}

std::vector<RunResult> RunSenders(const std::vector<SenderRun>& runs, const std::vector<std::string>& senders)
{
    std::string folder = FreshDir("senders");
    std::vector<PROCESS_INFORMATION> processes;
    // Starts all senders before waiting for any, so that their runs can overlap. Each gets its own
    // source file, 0.txt, 1.txt and so on, while the attachment name is the same for all.
    for (size_t i = 0; i < runs.size() && i < senders.size(); ++i) {
        std::string source = folder + "\\" + std::to_string(i) + ".txt";
        WriteWholeFile(source, runs[i].attachment);
        std::string line = "\"" + senders[i] + "\" \"" + runs[i].subject + "\" \"Both roads.\" \"" + source + "\" report.txt";
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process = {};
        EXPECT_TRUE(CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
            << line;
        processes.push_back(process);
    }
    // The loop above stops at the shorter list, so too few senders show up here instead of passing
    // silently.
    EXPECT_EQ(processes.size(), runs.size()) << "a run without its sender";
    std::vector<RunResult> results;
    for (PROCESS_INFORMATION& process : processes) {
        // A sender that did not start has a null handle from the zeroed structure. STILL_ACTIVE
        // remains as the exit code for it and for one stopped after its 60 seconds, which sets
        // both apart from a normal 0.
        RunResult result = {process.hProcess != nullptr, STILL_ACTIVE};
        if (process.hProcess != nullptr) {
            if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0)
                GetExitCodeProcess(process.hProcess, &result.exitCode);
            else
                TerminateProcess(process.hProcess, 1);
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
        results.push_back(result);
    }
    return results;
}

void ExpectEachRunArrived(const std::vector<SenderRun>& runs, const std::vector<CorvenuRun>& seen)
{
    ASSERT_EQ(seen.size(), runs.size());
    std::set<std::string> staged;
    for (const SenderRun& run : runs) {
        SCOPED_TRACE(run.subject);
        // The runs may arrive in any order, so each is looked up by subject. The line end in the
        // pattern keeps "One" from matching "One more"; the two handed files are the message and
        // then the attachment.
        auto it = std::find_if(seen.begin(), seen.end(), [&](const CorvenuRun& c) {
            return c.handed.size() == 2 && c.handed[0].content.find("Subject: " + run.subject + "\n") != std::string::npos;
        });
        ASSERT_NE(it, seen.end()) << "no Corvenu run carried this subject";
        EXPECT_EQ(it->handed[1].option, "attach");
        EXPECT_TRUE(it->handed[1].existed);
        EXPECT_EQ(it->handed[1].content, run.attachment);
        // insert reports false for a path already in the set, which means that two runs were given
        // the same staged file.
        EXPECT_TRUE(staged.insert(it->handed[1].path).second) << it->handed[1].path << " was handed twice";
    }
}
