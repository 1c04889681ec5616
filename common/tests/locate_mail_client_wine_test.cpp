// LocateMailClient against the real registry: every outcome, every form the setup record can take,
// and no key handle or block left behind by any of them.
#include "locate_mail_client.h"
#include "heap_bytes.h"
#include "rig.h"
#include "test_allocator.h"

#include <gtest/gtest.h>

#include <aclapi.h>

namespace {

const char kSetupKey[] = "SOFTWARE\\NUVELT\\CORVENU\\Setup";
// Corvenu's 32-bit setup writes its record here; the lookup of either bitness must read it there.
const REGSAM kSetupView = KEY_WOW64_32KEY;

// The registry adds a terminator to a REG_SZ whose next byte is 0, so the bytes are given with a
// non-zero byte behind them; the stored value then holds exactly what was asked for.
void WriteExact(DWORD type, const std::string& bytes)
{
    RemoveSetupRecord();
    const std::string buffer = bytes + "X";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSetupKey, 0, nullptr, 0, KEY_ALL_ACCESS | kSetupView, nullptr, &key,
                              nullptr), ERROR_SUCCESS);
    const LONG rc = RegSetValueExA(key, "InstallFolder", 0, type, reinterpret_cast<const BYTE*>(buffer.data()),
                                   static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
    ASSERT_EQ(rc, ERROR_SUCCESS);
    ASSERT_EQ(Hex(ReadValue(HKEY_LOCAL_MACHINE, kSetupKey, "InstallFolder", kSetupView).data), Hex(bytes)) << "stored as given";
}

struct Located {
    LocateOutcome outcome;
    std::string text;
    unsigned long byteCount;
    bool nullText;
};

// Calls the lookup and checks that it leaves no handle and no block of its own behind.
Located Locate(const std::string& what)
{
    const size_t handles = CountOpenHandles();
    char* text = reinterpret_cast<char*>(1);
    unsigned long byteCount = 99;
    Located got;
    got.outcome = LocateMailClient(&text, &byteCount, "rig");
    got.nullText = text == nullptr;
    got.text = text != nullptr ? text : "";
    got.byteCount = byteCount;
    FreeBytes(text);
    EXPECT_EQ(CountOpenHandles(), handles) << "a handle was left open: " << what;
    EXPECT_EQ(LiveAllocations(), 0u) << what;
    return got;
}

const char* Name(LocateOutcome outcome)
{
    switch (outcome) {
    case LocateOutcome::Found: return "Found";
    case LocateOutcome::SetupKeyMissing: return "SetupKeyMissing";
    case LocateOutcome::FolderSizeUnreadable: return "FolderSizeUnreadable";
    case LocateOutcome::FolderUnreadable: return "FolderUnreadable";
    }
    return "?";
}

class Lookup : public testing::Test {
protected:
    void SetUp() override
    {
        // The box watcher connects to the display with handles of its own, and the first lookup
        // that finds the folder opens some that the registry code keeps: let both settle first.
        MessageBoxA(nullptr, "warm up", "", MB_OK);
        TakeBoxes();
        WriteSetupRecord(WithNul("C:\\Mail"));
        char* text = nullptr;
        unsigned long count = 0;
        ASSERT_EQ(LocateMailClient(&text, &count, "rig"), LocateOutcome::Found);
        FreeBytes(text);
    }
    void TearDown() override { FailAllocationsFrom(0); }
};

} // namespace

TEST_F(Lookup, FindsTheFolderInEveryFormOfTheValue)
{
    const struct {
        const char* what;
        DWORD type;
        std::string stored;
        std::string text;
        unsigned long byteCount;
    } cases[] = {
        {"REG_SZ with its NUL", REG_SZ, WithNul("C:\\Mail"), "C:\\Mail", 8},
        {"REG_SZ without a NUL", REG_SZ, "C:\\Mail", "C:\\Mail", 7},
        {"empty REG_SZ", REG_SZ, "", "", 0},
        {"just a NUL", REG_SZ, std::string(1, '\0'), "", 1},
        {"trailing backslash", REG_SZ, WithNul("C:\\Mail\\"), "C:\\Mail\\", 9},
        {"blanks", REG_SZ, WithNul("C:\\Program Files\\Corvenu"), "C:\\Program Files\\Corvenu", 25},
        {"high bytes", REG_SZ, WithNul("C:\\Caf\xE9"), "C:\\Caf\xE9", 8},
        {"unexpanded REG_EXPAND_SZ", REG_EXPAND_SZ, WithNul("%ProgramFiles%\\Corvenu"), "%ProgramFiles%\\Corvenu", 23},
        {"REG_MULTI_SZ", REG_MULTI_SZ, std::string("C:\\A\0C:\\B\0\0", 11), "C:\\A", 11},
        {"REG_DWORD", REG_DWORD, std::string("\x43\x3A\0\0", 4), "C:", 4},
        {"REG_BINARY without a NUL", REG_BINARY, "C:\\Bin", "C:\\Bin", 6},
    };
    TakeDebugLines();
    for (const auto& c : cases) {
        WriteExact(c.type, c.stored);
        const Located got = Locate(c.what);
        ExpectDiagnostic("", c.what);
        EXPECT_EQ(got.outcome, LocateOutcome::Found) << c.what << ": expected Found, got " << Name(got.outcome);
        EXPECT_EQ(Hex(got.text), Hex(c.text)) << c.what;
        EXPECT_EQ(got.byteCount, c.byteCount) << c.what;
    }
}

TEST_F(Lookup, EachFailureHasItsOutcomeAndHandsNothingOut)
{
    const struct {
        const char* what;
        void (*prepare)();
        size_t failAllocationsFrom;
        LocateOutcome outcome;
        const char* diagnostic;
    } cases[] = {
        {"no setup key", [] { RemoveSetupRecord(); }, 0, LocateOutcome::SetupKeyMissing,
         "rig: RegOpenKeyExA SOFTWARE\\NUVELT\\CORVENU\\Setup: error 2"},
        {"setup key without InstallFolder",
         [] {
             RemoveSetupRecord();
             WriteValue(HKEY_LOCAL_MACHINE, kSetupKey, "InstallFolde", REG_SZ, WithNul("C:\\Mail"), kSetupView);
         },
         0, LocateOutcome::FolderSizeUnreadable,
         "rig: RegQueryValueExA SOFTWARE\\NUVELT\\CORVENU\\Setup\\InstallFolder: error 2"},
        {"no memory for the folder", [] { WriteSetupRecord(WithNul("C:\\Mail")); }, 1, LocateOutcome::FolderUnreadable,
         "rig: AllocBytes SOFTWARE\\NUVELT\\CORVENU\\Setup\\InstallFolder: error 8"},
        {"no memory for an empty folder", [] { WriteSetupRecord(""); }, 1, LocateOutcome::FolderUnreadable,
         "rig: AllocBytes SOFTWARE\\NUVELT\\CORVENU\\Setup\\InstallFolder: error 8"},
    };
    for (const auto& c : cases) {
        c.prepare();
        TakeDebugLines();
        FailAllocationsFrom(c.failAllocationsFrom);
        const Located got = Locate(c.what);
        FailAllocationsFrom(0);
        EXPECT_EQ(got.outcome, c.outcome) << c.what << ": expected " << Name(c.outcome) << ", got " << Name(got.outcome);
        EXPECT_TRUE(got.nullText) << c.what;
        EXPECT_EQ(got.byteCount, 0u) << c.what;
        ExpectDiagnostic(c.diagnostic, c.what);
    }
}

TEST_F(Lookup, ASetupKeyThatMayNotBeReadIsMissing)
{
    WriteSetupRecord(WithNul("C:\\Mail"));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSetupKey, 0, WRITE_DAC | kSetupView, &key), ERROR_SUCCESS);
    // An empty access list grants nobody anything.
    ACL empty;
    ASSERT_TRUE(InitializeAcl(&empty, sizeof empty, ACL_REVISION));
    SECURITY_DESCRIPTOR sd;
    InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(&sd, TRUE, &empty, FALSE);
    ASSERT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &sd), ERROR_SUCCESS);
    RegCloseKey(key);
    HKEY probe = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSetupKey, 0, KEY_READ | kSetupView, &probe) == ERROR_SUCCESS) {
        RegCloseKey(probe);
        GTEST_SKIP() << "this registry does not enforce key security";
    }
    TakeDebugLines();
    const Located got = Locate("setup key without read access");
    EXPECT_EQ(got.outcome, LocateOutcome::SetupKeyMissing) << "got " << Name(got.outcome);
    EXPECT_TRUE(got.nullText);
    ExpectDiagnostic("rig: RegOpenKeyExA SOFTWARE\\NUVELT\\CORVENU\\Setup: error 5", "setup key without read access");
}
