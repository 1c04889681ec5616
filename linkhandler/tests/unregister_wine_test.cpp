// Removal end to end: from the complete entry, from partial ones that the test builds, and with keys
// of others in the way; it stops at its first failed deletion and undoes nothing.
#include "vantrel_rig.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The ten keys in the order removal deletes them, below the client key.
const char* const kKeys[] = {
    "\\Protocols\\mailto\\shell\\open\\command",
    "\\Protocols\\mailto\\shell\\open",
    "\\Protocols\\mailto\\shell",
    "\\Protocols\\mailto\\DefaultIcon",
    "\\Protocols\\mailto",
    "\\Protocols",
    "\\shell\\open\\command",
    "\\shell\\open",
    "\\shell",
    "",
};
const size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];

// The diagnostic line of a removal that stops at kKeys[index] with this error.
std::string DeletionStopped(size_t index, int error)
{
    return "Vantrel: RegDeleteKeyA SOFTWARE\\Clients\\Mail\\Vantrel" + std::string(kKeys[index]) + ": error " +
           std::to_string(error);
}

void CreateKeyPath(const std::string& key)
{
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
              ERROR_SUCCESS)
        << key;
    RegCloseKey(h);
}

class Unregister : public testing::Test {
protected:
    void SetUp() override
    {
        ResetMailClients();
        SetCurrentDirectoryA("C:\\");
        TakeBoxes();
        exe_ = InstallVantrel("unregister\\vantrel");
        WriteValue(HKEY_LOCAL_MACHINE, RIG_MAIL_CLIENTS_KEY "\\Other\\Protocols\\mailto", nullptr, REG_SZ, WithNul("theirs"));
        WriteValue(HKEY_LOCAL_MACHINE, RIG_MAIL_CLIENTS_KEY "\\Other", "DllPath", REG_SZ, WithNul("C:\\other.dll"));
        others_ = DumpTree(HKEY_LOCAL_MACHINE, RIG_MAIL_CLIENTS_KEY "\\Other");
    }
    void TearDown() override
    {
        EXPECT_EQ(DumpTree(HKEY_LOCAL_MACHINE, RIG_MAIL_CLIENTS_KEY "\\Other"), others_) << "another client's keys changed";
    }
    // Expects exit code 1, the one box, and the diagnostic line of a failure (none when empty).
    void Run(const char* option, const char* text, const std::string& diagnostic = "")
    {
        const std::string line = "\"" + exe_ + "\" " + option;
        TakeDebugLines();
        const RunResult run = RunCommandLine(line);
        ASSERT_TRUE(run.started) << line;
        EXPECT_EQ(run.exitCode, 1u) << line;
        ExpectOnlyBox(TakeBoxes(), text, "", line);
        ExpectDiagnostic(diagnostic, line);
    }
    void SetDefaultClient(const std::string& name)
    {
        WriteValue(HKEY_LOCAL_MACHINE, RIG_MAIL_CLIENTS_KEY, nullptr, REG_SZ, WithNul(name));
    }
    RegValue DefaultClient() { return ReadValue(HKEY_LOCAL_MACHINE, RIG_MAIL_CLIENTS_KEY, nullptr); }
    std::string exe_;
    std::string others_;
};

} // namespace

TEST_F(Unregister, RemovesTheWholeEntryAndTheDefaultWhicheverClientItNames)
{
    const std::vector<std::string> clients = SubkeyNames(HKEY_LOCAL_MACHINE, RIG_MAIL_CLIENTS_KEY);
    const char* defaults[] = {"Vantrel", "Other", nullptr};
    for (const char* name : defaults) {
        Run("-install", "Vantrel Register Success");
        if (name != nullptr)
            SetDefaultClient(name);
        Run("-uninstall", "Vantrel UnRegister Success");
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, RIG_CLIENT_KEY)) << (name ? name : "no default");
        EXPECT_FALSE(DefaultClient().exists) << (name ? name : "no default");
        EXPECT_EQ(SubkeyNames(HKEY_LOCAL_MACHINE, RIG_MAIL_CLIENTS_KEY), clients);
    }
}

TEST_F(Unregister, WhenNeverRegisteredOrTwiceNothingChanges)
{
    SetDefaultClient("Other");
    const std::string before = DumpTree(HKEY_LOCAL_MACHINE, RIG_MAIL_CLIENTS_KEY);
    Run("-uninstall", "Vantrel UnRegister False", DeletionStopped(0, ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(DumpTree(HKEY_LOCAL_MACHINE, RIG_MAIL_CLIENTS_KEY), before);

    Run("-install", "Vantrel Register Success");
    Run("-uninstall", "Vantrel UnRegister Success");
    SetDefaultClient("Other");
    Run("-uninstall", "Vantrel UnRegister False", DeletionStopped(0, ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(DumpTree(HKEY_LOCAL_MACHINE, RIG_MAIL_CLIENTS_KEY), before);
}

TEST_F(Unregister, FromAPartialEntryDeletesUpToTheFirstMissingKey)
{
    const struct {
        const char* what;
        std::vector<size_t> present; // indexes into kKeys that exist before the removal
        size_t deleted;              // how many keys of the order go before the first failure
        bool succeeds;
    } cases[] = {
        {"stopped before the mailto command key", {1, 2, 3, 4, 5, 9}, 0, false},
        {"stopped before the client's command key", {0, 1, 2, 3, 4, 5, 7, 8, 9}, 6, false},
        {"stopped before its shell key", {0, 1, 2, 3, 4, 5, 9}, 6, false},
        {"only the client key", {9}, 0, false},
        {"every key, the last value missing", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 10, true},
    };
    for (const auto& c : cases) {
        ResetMailClients();
        SetDefaultClient("Vantrel");
        for (size_t i : c.present)
            CreateKeyPath(RIG_CLIENT_KEY + std::string(kKeys[i]));
        WriteValue(HKEY_LOCAL_MACHINE, RIG_CLIENT_KEY, "DllPath", REG_SZ, WithNul("C:\\x\\ostrimo.dll"));
        WriteValue(HKEY_LOCAL_MACHINE, RIG_CLIENT_KEY, nullptr, REG_SZ, WithNul("Vantrel"));
        Run("-uninstall", c.succeeds ? "Vantrel UnRegister Success" : "Vantrel UnRegister False",
            c.succeeds ? "" : DeletionStopped(c.deleted, ERROR_FILE_NOT_FOUND));
        for (size_t i = 0; i < kKeyCount; ++i) {
            const bool wasPresent = std::find(c.present.begin(), c.present.end(), i) != c.present.end();
            EXPECT_EQ(KeyExists(HKEY_LOCAL_MACHINE, RIG_CLIENT_KEY + std::string(kKeys[i])), wasPresent && i >= c.deleted)
                << c.what << ": key Vantrel" << kKeys[i];
        }
        EXPECT_EQ(DefaultClient().exists, !c.succeeds) << c.what;
        if (!c.succeeds) {
            EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, RIG_CLIENT_KEY, "DllPath").data, WithNul("C:\\x\\ostrimo.dll")) << c.what;
            // A second removal finds the same first missing key and deletes nothing more.
            const std::string after = DumpTree(HKEY_LOCAL_MACHINE, RIG_MAIL_CLIENTS_KEY);
            Run("-uninstall", "Vantrel UnRegister False", DeletionStopped(0, ERROR_FILE_NOT_FOUND));
            EXPECT_EQ(DumpTree(HKEY_LOCAL_MACHINE, RIG_MAIL_CLIENTS_KEY), after) << c.what;
        }
        // A registration followed by a removal clears any partial state.
        Run("-install", "Vantrel Register Success");
        Run("-uninstall", "Vantrel UnRegister Success");
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, RIG_CLIENT_KEY)) << c.what;
    }
}

TEST_F(Unregister, AForeignSubkeyStopsTheRemovalWhereItStands)
{
    const struct {
        const char* parent; // below the client key
        size_t deleted;     // keys of the order deleted before the blocked one
    } cases[] = {
        {"\\Protocols\\mailto\\shell\\open\\command", 0},
        {"\\Protocols\\mailto\\DefaultIcon", 3},
        {"\\Protocols\\mailto", 4},
        {"\\Protocols", 5},
        {"\\shell\\open", 7},
        {"", 9},
    };
    for (const auto& c : cases) {
        Run("-install", "Vantrel Register Success");
        SetDefaultClient("Vantrel");
        CreateKeyPath(RIG_CLIENT_KEY + std::string(c.parent) + "\\Foreign");
        Run("-uninstall", "Vantrel UnRegister False", DeletionStopped(c.deleted, ERROR_ACCESS_DENIED));
        for (size_t i = 0; i < kKeyCount; ++i)
            EXPECT_EQ(KeyExists(HKEY_LOCAL_MACHINE, RIG_CLIENT_KEY + std::string(kKeys[i])), i >= c.deleted)
                << "Foreign under Vantrel" << c.parent << ": key Vantrel" << kKeys[i];
        EXPECT_TRUE(DefaultClient().exists) << c.parent;
        ResetMailClients();
    }
}

TEST_F(Unregister, WithoutTheMailClientsKeyItFails)
{
    DeleteTree(HKEY_LOCAL_MACHINE, RIG_MAIL_CLIENTS_KEY);
    others_.clear();
    Run("-uninstall", "Vantrel UnRegister False", "Vantrel: RegOpenKeyExA SOFTWARE\\Clients\\Mail: error 2");
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, RIG_MAIL_CLIENTS_KEY));
}
