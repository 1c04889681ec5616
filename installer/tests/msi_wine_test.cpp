// The Windows Installer packages end to end under Wine: the x86 package in a 32-bit prefix, the x64
// package in a WoW64 prefix. A silent install writes the mail-client entry exactly as mail_client_entry.txt
// lists it, and exactly as the installed Vantrel.exe's own registration writes it; with DEFAULTMAIL=1 it
// sets the defaults, and a link and sends of both bitnesses reach Corvenu from the installed copy; a
// repair restores a deleted entry; an upgrade from an older build keeps the option; the uninstall leaves
// nothing of ours, another client's default alone, and gives back the defaults that the option replaced.
#include "release_rig.h"

#include <gtest/gtest.h>
#include <mapi.h>

#include <map>
#include <sstream>

namespace {

const DWORD kInstallFailure = 1603;

std::string Package(const std::string& version = RELEASE_VERSION, bool otherArch = false)
{
    bool x64 = OnWow64() != otherArch;
    const char* dir = version == RELEASE_VERSION ? MSI_DIR_FROM_BIN : MSI_OLD_DIR_FROM_BIN;
    return FromBin(dir) + "\\Vantrel-" + version + (x64 ? "-x64.msi" : "-x86.msi");
}

// ---- msiexec ------------------------------------------------------------------------------------

struct MsiRun {
    DWORD exitCode;
    std::string log;
};

MsiRun RunMsiexec(const std::string& arguments)
{
    std::string log = TempDir() + "msi.log";
    DeleteFileA(log.c_str());
    WatchedRun run = RunWatched("\"" + Msiexec() + "\" " + arguments + " /l*v \"" + log + "\"", 300000);
    EXPECT_TRUE(run.boxes.empty()) << arguments << ": a silent run showed " << BoxTexts(run.boxes);
    return {run.exitCode, ReadWholeFile(log)};
}

// Wine hands on only the low 8 bits of an exit code: 1603 reads as 67.
bool ExitIs(DWORD got, DWORD expected)
{
    return (got & 0xFF) == (expected & 0xFF);
}

void Install(const std::string& properties = "", const std::string& package = Package())
{
    MsiRun run = RunMsiexec("/i \"" + package + "\" /qn " + properties);
    ASSERT_EQ(run.exitCode, 0u) << package << " " << properties;
}

void Uninstall(const std::string& package = Package())
{
    MsiRun run = RunMsiexec("/x \"" + package + "\" /qn");
    ASSERT_EQ(run.exitCode, 0u) << package;
}

// ---- The one source of the entry ----------------------------------------------------------------

// The entry's values, keys relative to the client key.
using ValueDump = RegistryDump;

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// mail_client_entry.txt for this program and library path, as stored: REG_SZ with its NUL, REG_BINARY
// from hex. onlyClientKeyValues keeps the client key's own default value and DllPath.
ValueDump TableEntry(const std::string& program, const std::string& library, bool onlyClientKeyValues = false)
{
    ValueDump expected;
    std::istringstream lines(ReadWholeFile(FromBin(MAIL_CLIENT_TABLE_FROM_BIN)));
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        size_t start = 0;
        for (int i = 0; i < 3; ++i) {
            size_t bar = line.find('|', start);
            if (bar == std::string::npos)
                break;
            fields.push_back(line.substr(start, bar - start));
            start = bar + 1;
        }
        fields.push_back(line.substr(start));
        if (fields.size() != 4) {
            ADD_FAILURE() << "mail_client_entry.txt: " << line;
            continue;
        }
        if (onlyClientKeyValues && !(fields[0].empty() && (fields[1].empty() || fields[1] == "DllPath")))
            continue;
        std::string data = Replace(Replace(fields[3], "{program}", program), "{library}", library);
        std::string stored;
        DWORD type = REG_SZ;
        if (fields[2] == "REG_BINARY") {
            type = REG_BINARY;
            for (size_t i = 0; i + 1 < data.size(); i += 2)
                stored += static_cast<char>(std::stoi(data.substr(i, 2), nullptr, 16));
        } else {
            EXPECT_EQ(fields[2], "REG_SZ") << line;
            stored = WithNul(data);
        }
        std::string key = fields[0].empty() ? "" : "\\" + fields[0];
        expected[key + " : " + fields[1]] = std::to_string(type) + " " + Hex(stored);
    }
    EXPECT_GT(expected.size(), 1u) << "mail_client_entry.txt was not read";
    return expected;
}

// The entry as the table gives it for the installed placement: the whole entry where the 32-bit Vantrel.exe
// writes, and on 64-bit Windows the dispatcher's two values in the 64-bit view.
void ExpectEntryAsTheTable(const std::string& when)
{
    std::string program = DefaultInstallDir() + "\\Vantrel.exe";
    EXPECT_EQ(DumpText(EntryDump(Views()[0], false)), DumpText(TableEntry(program, SystemLibrary()))) << when;
    if (OnWow64()) {
        EXPECT_EQ(DumpText(EntryDump(KEY_WOW64_64KEY, false)), DumpText(TableEntry(program, SystemLibrary(), true)))
            << when << ViewName(KEY_WOW64_64KEY);
    }
}

// ---- The rest of the registry -------------------------------------------------------------------

// Windows Installer's own bookkeeping keys, which Wine's leaves behind empty, do not count.
bool InstallerKey(const std::string& entry, const std::string& value)
{
    return value == "(key)" && (entry.find("\\SOFTWARE\\Classes\\Installer") != std::string::npos ||
                                entry.find("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer") != std::string::npos);
}

// Nothing changed since before but what Windows Installer keeps for itself, one line per difference.
std::string ChangesSince(const RegistryDump& before)
{
    return Join(Differences(before, DumpRegistry(), InstallerKey), "\n");
}

std::string Text(HKEY root, const std::string& key, const char* name, REGSAM view = 0)
{
    RegValue value = ReadValue(root, key, name, view);
    if (!value.exists)
        return "(none)";
    EXPECT_EQ(value.type, static_cast<DWORD>(REG_SZ)) << key;
    EXPECT_TRUE(!value.data.empty() && value.data.back() == '\0') << key << " is stored without its NUL";
    return value.data.substr(0, value.data.find('\0'));
}

// Both HKLM defaults (each view) and the user's.
void ExpectDefaults(const std::string& machine, const std::string& user, const std::string& when)
{
    for (REGSAM view : Views())
        EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, kMailClients, nullptr, view), machine) << when << ViewName(view);
    EXPECT_EQ(Text(HKEY_CURRENT_USER, kUserMailClients, nullptr), user) << when << " (HKCU)";
}

void ResetDefaults()
{
    for (REGSAM view : Views())
        SetDefault(HKEY_LOCAL_MACHINE, kMailClients, kOtherClient.c_str(), view);
    // Left by an earlier uninstall's test of another default; the fresh prefix has no such keys.
    DeleteTree(HKEY_CURRENT_USER, "Software\\Clients");
}

// ---- What an installation holds -----------------------------------------------------------------

void ExpectInstalledFiles()
{
    std::string dir = DefaultInstallDir();
    EXPECT_EQ(ListDir(dir), ProgramFolderFiles());
    ExpectStartMenuEntries(dir, PackagesStartMenuPrograms());
    // The associations file names what the package registers.
    std::string xml = ReadWholeFile(dir + "\\Vantrel-DefaultAppAssociations.xml");
    EXPECT_NE(xml.find("ProgId=\"" + Text(HKEY_LOCAL_MACHINE, kCapabilities + "\\UrlAssociations", "mailto", NativeView()) + "\""),
              std::string::npos) << xml;
    EXPECT_NE(xml.find("ApplicationName=\"" + Text(HKEY_LOCAL_MACHINE, kCapabilities, "ApplicationName", NativeView()) + "\""),
              std::string::npos) << xml;
    ExpectBuildsBinaries(dir);
}

void ExpectNoFiles()
{
    EXPECT_FALSE(FileExists(DefaultInstallDir())) << Join(ListDir(DefaultInstallDir()));
    ExpectNoSystemLibraries();
    ExpectNoStartMenuEntries(PackagesStartMenuPrograms());
}

void ExpectCapabilities()
{
    std::string exe = DefaultInstallDir() + "\\Vantrel.exe";
    std::vector<TextValue> rows = CapabilityTexts(exe);
    rows.push_back({HKEY_LOCAL_MACHINE, kCapabilities, "ApplicationDescription",
                    "Hands mailto links and programs' send-by-mail to Corvenu."});
    ExpectTexts(rows, NativeView(), true);
}

// Windows Installer's add/remove entries of Vantrel: product code to version.
std::map<std::string, std::string> InstalledProducts()
{
    std::map<std::string, std::string> products;
    const std::string uninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
    for (REGSAM view : Views())
        for (const std::string& product : SubkeyNames(HKEY_LOCAL_MACHINE, uninstall, view))
            if (product[0] == '{' && Text(HKEY_LOCAL_MACHINE, uninstall + "\\" + product, "DisplayName", view) == "Vantrel")
                products[product] = Text(HKEY_LOCAL_MACHINE, uninstall + "\\" + product, "DisplayVersion", view);
    return products;
}

// What Installed apps shows of the package, as of the setup's entry: the folder, the description,
// and the icon, which Windows Installer keeps in a file of its own.
void ExpectInstalledAppsEntry()
{
    const std::string uninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
    std::map<std::string, std::string> products = InstalledProducts();
    ASSERT_EQ(products.size(), 1u);
    const std::string key = uninstall + products.begin()->first;
    REGSAM view = 0;
    for (REGSAM each : Views())
        if (KeyExists(HKEY_LOCAL_MACHINE, key, each))
            view = each;
    std::string location = Text(HKEY_LOCAL_MACHINE, key, "InstallLocation", view);
    if (!location.empty() && location.back() == '\\')
        location.pop_back();
    EXPECT_EQ(location, DefaultInstallDir());
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, key, "Comments", view), "Hands mailto links and programs' send-by-mail to Corvenu.");
    // The icon goes by the product's published ProductIcon, a copy of the package's Icon row.
    const std::string published = "Software\\Classes\\Installer\\Products";
    std::string icon = "(no product named Vantrel)";
    for (REGSAM each : Views())
        for (const std::string& product : SubkeyNames(HKEY_LOCAL_MACHINE, published, each))
            if (Text(HKEY_LOCAL_MACHINE, published + "\\" + product, "ProductName", each) == "Vantrel")
                icon = Text(HKEY_LOCAL_MACHINE, published + "\\" + product, "ProductIcon", each);
    // An icon file of five images: 16, 24, 32, 48 and 256 pixels.
    EXPECT_EQ(Hex(ReadWholeFile(icon).substr(0, 6)), Hex(std::string("\0\0\1\0\5\0", 6))) << "ProductIcon \"" << icon << "\"";
}

std::vector<std::string> InstalledVersions()
{
    std::vector<std::string> versions;
    for (const auto& product : InstalledProducts())
        versions.push_back(product.second);
    return versions;
}

// ---- Mail through the installed copy ------------------------------------------------------------

void ExpectLinkReachesCorvenu(const std::string& corvenu)
{
    ExpectLinkCommandReachesCorvenu(Text(HKEY_LOCAL_MACHINE, kProgId + "\\shell\\open\\command", nullptr, NativeView()),
                                    corvenu);
}

// A send through Wine's mapi32.dll from this 32-bit program, and on 64-bit Windows from a 64-bit one,
// one after the other.
void ExpectSendsReachCorvenu(const std::string& corvenu)
{
    TakeCorvenuRuns(corvenu);
    const std::vector<std::string> senders = DispatcherSenders();
    for (size_t i = 0; i < senders.size(); ++i) {
        SCOPED_TRACE(senders[i]);
        const std::vector<SenderRun> runs = {{"Sent by program " + std::to_string(i), "figures " + std::to_string(i)}};
        for (const RunResult& result : RunSenders(runs, {senders[i]})) {
            EXPECT_TRUE(result.started);
            EXPECT_EQ(result.exitCode, static_cast<DWORD>(SUCCESS_SUCCESS));
        }
        ExpectEachRunArrived(runs, TakeCorvenuRuns(corvenu));
    }
}

// Installed with DEFAULTMAIL=1 over ResetDefaults' defaults: the uninstall takes our files and
// registry away and gives the machine's default back, so that the registry is as it was before.
void UninstallLeavesTheRegistryAsBefore(const RegistryDump& before)
{
    Uninstall();
    ExpectNoFiles();
    ExpectDefaults(kOtherClient, "(none)", "after the uninstall");
    EXPECT_EQ(ChangesSince(before), "");
    ResetDefaults();
}

// ---- Tests --------------------------------------------------------------------------------------

TEST(MsiInstall, WritesWhatTheProgramsOwnRegistrationWritesAndUninstallsWithoutATrace)
{
    ResetDefaults();
    std::vector<std::string> programFiles = ListDir("C:\\Program Files");
    RegistryDump before = DumpRegistry();

    Install();
    ExpectInstalledFiles();
    ExpectEntryAsTheTable("after the install");
    ExpectCapabilities();
    ExpectDefaults(kOtherClient, "(none)", "without DEFAULTMAIL");
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kSetupUninstallKey));
    EXPECT_EQ(InstalledVersions(), std::vector<std::string>{RELEASE_VERSION});
    ExpectInstalledAppsEntry();

    // The program's own registration, run from the installed copy, over an entry deleted by hand.
    const ValueDump packaged = EntryDump(Views()[0], false);
    DeleteTree(HKEY_LOCAL_MACHINE, kClientKey, Views()[0]);
    ExpectOnlyBox(RunWatched("\"" + DefaultInstallDir() + "\\Vantrel.exe\" -install").boxes, "Vantrel Register Success");
    EXPECT_EQ(DumpText(EntryDump(Views()[0], false)), DumpText(packaged)) << "Vantrel.exe -install and the package differ";
    ExpectEntryAsTheTable("after Vantrel.exe -install");

    Uninstall();
    ExpectNoFiles();
    EXPECT_EQ(ListDir("C:\\Program Files"), programFiles);
    EXPECT_EQ(ChangesSince(before), "");
}

TEST(MsiInstall, DefaultMailReachesCorvenuSurvivesARepairAndGoesWithTheUninstall)
{
    ResetDefaults();
    std::string corvenu = FreshDir("corvenu");
    InstallCorvenu(corvenu);
    RegistryDump before = DumpRegistry();

    Install("DEFAULTMAIL=1");
    ExpectInstalledFiles();
    ExpectEntryAsTheTable("after the install with DEFAULTMAIL=1");
    ExpectDefaults("Vantrel", "Vantrel", "with DEFAULTMAIL=1");
    ExpectLinkReachesCorvenu(corvenu);
    ExpectSendsReachCorvenu(corvenu);

    // Deleted by hand, in every view; the repair writes it again, byte for byte.
    for (REGSAM view : Views())
        DeleteTree(HKEY_LOCAL_MACHINE, kClientKey, view);
    DeleteTree(HKEY_LOCAL_MACHINE, kProgId, NativeView());
    // The properties behind msiexec /famus: every file again, the machine's and the user's registry
    // rows again. Wine 8's msiexec /f itself ends with 1 and does nothing.
    MsiRun repair = RunMsiexec("/i \"" + Package() + "\" REINSTALL=ALL REINSTALLMODE=amus /qn");
    EXPECT_EQ(repair.exitCode, 0u);
    ExpectEntryAsTheTable("after the repair");
    ExpectCapabilities();
    ExpectDefaults("Vantrel", "Vantrel", "after the repair");
    ExpectSendsReachCorvenu(corvenu);

    UninstallLeavesTheRegistryAsBefore(before);
}

TEST(MsiInstall, UninstallLeavesDefaultsThatNameAnotherClient)
{
    ResetDefaults();
    Install("DEFAULTMAIL=1");
    ExpectDefaults("Vantrel", "Vantrel", "with DEFAULTMAIL=1");
    for (REGSAM view : Views())
        SetDefault(HKEY_LOCAL_MACHINE, kMailClients, kOtherClient.c_str(), view);
    SetDefault(HKEY_CURRENT_USER, kUserMailClients, kOtherClient.c_str());

    Uninstall();
    ExpectDefaults(kOtherClient, kOtherClient, "after the uninstall");
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kClientKey));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vantrel", NativeView()));
    ResetDefaults();
}

TEST(MsiUpgrade, FromAnOlderBuildKeepsTheOptionAndRefusesADowngrade)
{
    ResetDefaults();
    RegistryDump before = DumpRegistry();
    Install("DEFAULTMAIL=1", Package(MSI_OLD_VERSION));
    EXPECT_EQ(InstalledVersions(), std::vector<std::string>{MSI_OLD_VERSION});
    // The option carries over, and with it the machine's default; the user's, deleted since, stays so.
    DeleteTree(HKEY_CURRENT_USER, "Software\\Clients");

    Install();
    EXPECT_EQ(InstalledVersions(), std::vector<std::string>{RELEASE_VERSION});
    ExpectInstalledFiles();
    ExpectEntryAsTheTable("after the upgrade");
    ExpectDefaults("Vantrel", "(none)", "after the upgrade without DEFAULTMAIL");

    MsiRun downgrade = RunMsiexec("/i \"" + Package(MSI_OLD_VERSION) + "\" /qn");
    EXPECT_TRUE(ExitIs(downgrade.exitCode, kInstallFailure)) << downgrade.exitCode;
    EXPECT_EQ(InstalledVersions(), std::vector<std::string>{RELEASE_VERSION});
    ExpectInstalledFiles();

    UninstallLeavesTheRegistryAsBefore(before);
}

// A repair or an upgrade carries the option over, but a default that the user has since given to
// another client stays theirs; only DEFAULTMAIL=1 on the command line takes it back.
TEST(MsiRepairAndUpgrade, LeaveADefaultThatTheUserGaveToAnotherClient)
{
    const std::string repair = "/i \"" + Package() + "\" REINSTALL=ALL REINSTALLMODE=amus /qn";
    const std::string upgrade = "/i \"" + Package() + "\" /qn";
    const struct {
        const char* what;
        std::string installed;
        std::string arguments;
        std::string userChoice; // the machine's default names the other client
        std::string machineAfter, userAfter;
    } cases[] = {
        {"a repair", Package(), repair, "Vantrel", kOtherClient, "Vantrel"},
        {"a repair with DEFAULTMAIL=1", Package(), repair + " DEFAULTMAIL=1", kOtherClient, "Vantrel", "Vantrel"},
        {"an upgrade", Package(MSI_OLD_VERSION), upgrade, kOtherClient, kOtherClient, kOtherClient},
        {"an upgrade with DEFAULTMAIL=1", Package(MSI_OLD_VERSION), upgrade + " DEFAULTMAIL=1", kOtherClient, "Vantrel", "Vantrel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetDefaults();
        Install("DEFAULTMAIL=1", c.installed);
        for (REGSAM view : Views())
            SetDefault(HKEY_LOCAL_MACHINE, kMailClients, kOtherClient.c_str(), view);
        SetDefault(HKEY_CURRENT_USER, kUserMailClients, c.userChoice.c_str());

        MsiRun run = RunMsiexec(c.arguments);
        EXPECT_EQ(run.exitCode, 0u);
        EXPECT_EQ(InstalledVersions(), std::vector<std::string>{RELEASE_VERSION});
        ExpectEntryAsTheTable(c.what);
        ExpectDefaults(c.machineAfter, c.userAfter, c.what);
        Uninstall();
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kClientKey));
        EXPECT_TRUE(InstalledVersions().empty());
    }
    ResetDefaults();
}

// The defaults that DEFAULTMAIL=1 replaced come back with the uninstall, where they still name Vantrel
// and the client they named is still registered; an upgrade carries what they were over.
TEST(MsiUninstall, GivesBackTheDefaultsThatTheOptionReplaced)
{
    // A client of the test's own, so that Wine's own registration is never touched.
    const std::string replaced = "Replaced Mail Client";
    const std::string replacedKey = kMailClients + "\\" + replaced;
    const struct {
        const char* what;
        std::string installed; // with DEFAULTMAIL=1
        bool upgrade;          // then the release's package, without the property
        const char* userBefore;
        bool uninstalledMeanwhile; // the replaced client, before Vantrel goes
        std::string machineAfter, userAfter;
    } cases[] = {
        {"an install", Package(), false, replaced.c_str(), false, replaced, replaced},
        {"no user default before", Package(), false, nullptr, false, replaced, "(none)"},
        {"the replaced client uninstalled meanwhile", Package(), false, replaced.c_str(), true, "(none)", "(none)"},
        {"an upgrade", Package(MSI_OLD_VERSION), true, replaced.c_str(), false, replaced, replaced},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetDefaults();
        for (REGSAM view : Views()) {
            WriteValue(HKEY_LOCAL_MACHINE, replacedKey, nullptr, REG_SZ, WithNul(replaced), view);
            SetDefault(HKEY_LOCAL_MACHINE, kMailClients, replaced.c_str(), view);
        }
        SetDefault(HKEY_CURRENT_USER, kUserMailClients, c.userBefore);
        Install("DEFAULTMAIL=1", c.installed);
        if (c.upgrade) {
            Install();
            EXPECT_EQ(InstalledVersions(), std::vector<std::string>{RELEASE_VERSION});
            ExpectDefaults("Vantrel", "Vantrel", "after the upgrade");
        }
        if (c.uninstalledMeanwhile)
            for (REGSAM view : Views())
                DeleteTree(HKEY_LOCAL_MACHINE, replacedKey, view);

        MsiRun run = RunMsiexec("/x \"" + Package() + "\" /qn");
        EXPECT_EQ(run.exitCode, 0u);
        ExpectDefaults(c.machineAfter, c.userAfter, "after the uninstall");
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vantrel", NativeView()));
        // The log says what became of each default.
        EXPECT_NE(run.log.find(c.uninstalledMeanwhile ? "is no longer registered" : "is given back to " + replaced),
                  std::string::npos) << run.log.substr(0, 4000);
        for (REGSAM view : Views())
            DeleteTree(HKEY_LOCAL_MACHINE, replacedKey, view);
    }
    ResetDefaults();
}

TEST(MsiInstall, RefusesWhatItCannotInstallCleanly)
{
    ResetDefaults();
    const struct {
        const char* what;
        std::string arguments;
        bool setupInstalled;
        bool launchCondition; // refused by the package itself, not by msiexec
    } cases[] = {
        {"the setup program's installation", "/i \"" + Package() + "\" /qn", true, true},
        {"DEFAULTMAIL=yes", "/i \"" + Package() + "\" /qn DEFAULTMAIL=yes", false, true},
        {"the other bitness's package", "/i \"" + Package(RELEASE_VERSION, true) + "\" /qn", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.setupInstalled)
            WriteValue(HKEY_LOCAL_MACHINE, kSetupUninstallKey, "UninstallString", REG_SZ,
                       WithNul("\"" + DefaultInstallDir() + "\\uninstall.exe\""), OnWow64() ? KEY_WOW64_32KEY : 0);
        RegistryDump before = DumpRegistry();
        MsiRun run = RunMsiexec(c.arguments);
        EXPECT_NE(run.exitCode, 0u);
        if (c.launchCondition) {
            EXPECT_TRUE(ExitIs(run.exitCode, kInstallFailure)) << run.exitCode;
        }
        EXPECT_FALSE(FileExists(DefaultInstallDir()));
        EXPECT_TRUE(InstalledVersions().empty());
        EXPECT_EQ(ChangesSince(before), "");
        if (c.setupInstalled)
            DeleteTree(HKEY_LOCAL_MACHINE, kSetupUninstallKey, OnWow64() ? KEY_WOW64_32KEY : 0);
    }
}

// A suite of its own, so that it runs last: Wine leaves its bookkeeping of a rolled-back install
// behind, and a later test's uninstall would take it away under that test's comparison. An install
// that fails (its folder cannot be written) rolls back, and every default, machine's and user's,
// another client's or none, stays as it was, with the option or without it.
TEST(MsiFailedInstall, LeavesEveryDefaultAsItWas)
{
    const std::string programFiles = DefaultInstallDir().substr(0, DefaultInstallDir().rfind('\\'));
    const struct {
        const char* properties;
        const char* userDefault; // null: none
    } cases[] = {
        {"", kOtherClient.c_str()},
        {"DEFAULTMAIL=1", kOtherClient.c_str()},
        {"DEFAULTMAIL=1", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.properties) + ", user default " + (c.userDefault ? c.userDefault : "(none)"));
        ResetDefaults();
        SetDefault(HKEY_CURRENT_USER, kUserMailClients, c.userDefault);
        RegistryDump before = DumpRegistry();
        ASSERT_TRUE(SetFolderUnwritable(programFiles, true)) << programFiles;
        MsiRun run = RunMsiexec("/i \"" + Package() + "\" /qn " + c.properties);
        EXPECT_TRUE(SetFolderUnwritable(programFiles, false)) << programFiles;
        EXPECT_TRUE(ExitIs(run.exitCode, kInstallFailure)) << run.exitCode;
        ExpectDefaults(kOtherClient, c.userDefault ? c.userDefault : "(none)", "after the failed install");
        EXPECT_FALSE(FileExists(DefaultInstallDir()));
        EXPECT_TRUE(InstalledVersions().empty());
        EXPECT_EQ(ChangesSince(before), "");
    }
    ResetDefaults();
}

} // namespace
