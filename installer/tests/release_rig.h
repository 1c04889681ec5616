// What the release's Wine tests (the setup program's and the Windows Installer packages') have in
// common: where an installation lands in either prefix, the registry read in both views and compared
// before and after, and mail sent through the installed copy.
#pragma once

#include "rig.h"

#include <map>
#include <string>
#include <vector>

const std::string kMailClients = RIG_MAIL_CLIENTS_KEY;
const std::string kUserMailClients = "Software\\Clients\\Mail";
const std::string kClientKey = kMailClients + "\\Vantrel";
const std::string kProgId = "SOFTWARE\\Classes\\Vantrel.mailto";
const std::string kCapabilities = "SOFTWARE\\Vantrel\\Capabilities";
// The setup program's add/remove entry.
const std::string kSetupUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vantrel";
// Wine's own mail client, present in every fresh prefix and its default there.
const std::string kOtherClient = "Native Mail Client";

// ---- Where an installation lands ----------------------------------------------------------------

// Where Wine runs this 32-bit test as on 64-bit Windows.
bool OnWow64();
// The registry views an installation must be read in; the first is the one the 32-bit Vantrel.exe writes.
std::vector<REGSAM> Views();
// Where the shell, a program of the system's own bitness, reads the capabilities.
REGSAM NativeView();
std::string ViewName(REGSAM view); // "" or " (64-bit view)", to follow a key's name
// The folder a setup installs into unless told otherwise: the 32-bit programs' one.
std::string DefaultInstallDir();

// The path that DllPath names, as Vantrel's search spells it: the system folder, which a 32-bit
// program sees as SysWOW64's and a 64-bit one as System32's.
std::string SystemLibrary();
// System32's own copy, which only 64-bit programs see under that name; empty when missing.
std::string ReadNativeSystemLibrary();

// A path relative to bin/ (with '/'), as a full Windows path without a trailing backslash.
std::string FromBin(const char* relative);

// The program folder's files, sorted, as both installers place them (the setup adds its uninstall.exe):
// the 64-bit checker only on 64-bit Windows.
std::vector<std::string> ProgramFolderFiles();
// The installed Vantrel.exe, VantrelCheck.exe (and on 64-bit Windows VantrelCheck64.exe) and the
// libraries of both bitnesses are this build's.
void ExpectBuildsBinaries(const std::string& installDir);
// Neither library is left in the system folders.
void ExpectNoSystemLibraries();

// The all-users Start menu's programs, where the setup puts its entry; under Wine the packages put
// theirs into the installing user's.
std::string StartMenuPrograms();
std::string PackagesStartMenuPrograms();
// The Start menu's entries of an installation in installDir, in programs: the guide's and the check's,
// leading to the installed guide and VantrelCheck.exe.
void ExpectStartMenuEntries(const std::string& installDir, const std::string& programs);
void ExpectNoStartMenuEntries(const std::string& programs);

std::string Join(const std::vector<std::string>& items, const char* separator = ", ");

// The setup's finish page starts VantrelCheck.exe, whose console then waits for Enter: waits up to
// timeoutMs for it and ends it, so that an uninstall finds its program free. True when it ran.
bool EndTheStartedCheck(DWORD timeoutMs);

// Makes a folder of the prefix one that nothing can be written into, or writable again, from the
// Linux side (chattr, as root): Wine runs every program as an administrator, so access rights
// cannot stand in. True when the folder then refuses, or takes again, a new subfolder.
bool SetFolderUnwritable(const std::string& folder, bool unwritable);

// ---- Boxes --------------------------------------------------------------------------------------

std::string BoxTexts(const std::vector<BoxSeen>& boxes);
// Vantrel's registration messages: an empty caption and the text, one box per run.
void ExpectOnlyBox(const std::vector<BoxSeen>& boxes, const std::string& text);

struct WatchedRun {
    DWORD exitCode;
    std::vector<BoxSeen> boxes; // those shown while it ran
};

WatchedRun RunWatched(const std::string& commandLine, DWORD timeoutMs = 60000);

// The system's own msiexec: the 64-bit one on 64-bit Windows, as an administrator's tool would start it.
std::string Msiexec();

// ---- Registry -----------------------------------------------------------------------------------

struct TextValue {
    HKEY root;
    std::string key;
    const char* name; // null: the default value
    std::string text; // as the value reads, without its terminator
};

// Each value is REG_SZ and reads as the table says; nulRequired: it must be stored with its NUL,
// otherwise it may be either way.
void ExpectTexts(const std::vector<TextValue>& table, REGSAM view = 0, bool nulRequired = false);

// The ProgID and the capabilities both installers write for the installed program exe.
std::vector<TextValue> CapabilityTexts(const std::string& exe);

// null client: no default value.
void SetDefault(HKEY root, const std::string& key, const char* client, REGSAM view = 0);

// "key : name" to "type hex-bytes", and with keysToo "key" to "(key)".
using RegistryDump = std::map<std::string, std::string>;

// Every value under key and its subkeys, named from relative on; the 64-bit view's Wow6432Node,
// the 32-bit view seen again, is left out.
void DumpValues(HKEY root, const std::string& key, const std::string& relative, REGSAM view, RegistryDump& dump,
                bool keysToo);
// HKLM's and HKCU's software in every view, for a before-and-after comparison.
RegistryDump DumpRegistry();
// Vantrel's mail-client entry in HKLM, keys relative to the client key.
RegistryDump EntryDump(REGSAM view, bool keysToo);
// One "entry = value" line per entry, for comparisons that show the whole of both sides.
std::string DumpText(const RegistryDump& dump);

// What differs, one line per entry: "- entry" gone, "+ entry" new, "~ entry" changed; new entries
// that ignoreNew accepts do not count.
std::vector<std::string> Differences(const RegistryDump& before, const RegistryDump& after,
                                     bool (*ignoreNew)(const std::string& entry, const std::string& value) = nullptr);

// ---- Mail through the installed copy ------------------------------------------------------------

// The shell's road: the ProgID's command line, %1 and all, run for a link; the link reaches Corvenu.
void ExpectLinkCommandReachesCorvenu(std::string command, const std::string& corvenu);

// The calling programs that go through the platform's dispatcher: the 32-bit one, and on 64-bit
// Windows the 64-bit one.
std::vector<std::string> DispatcherSenders();

struct SenderRun {
    std::string subject;
    std::string attachment; // its content; its name is "report.txt" for every sender
};

// Each run by its sender (senders[i] sends runs[i]), all started together.
std::vector<RunResult> RunSenders(const std::vector<SenderRun>& runs, const std::vector<std::string>& senders);

// Every run reached Corvenu with its own subject and its own copy, none lost or overwritten.
void ExpectEachRunArrived(const std::vector<SenderRun>& runs, const std::vector<CorvenuRun>& seen);
