#include "vantrel_rig.h"

#include <gtest/gtest.h>

#include <algorithm>

std::string InstallVantrel(const std::string& name, bool withLibrary)
{
    const std::string folder = FreshDir(name);
    CopyInto(BinDir() + "\\Vantrel.exe", folder + "\\Vantrel.exe");
    if (withLibrary)
        WriteWholeFile(folder + "\\ostrimo.dll", "stands in for the provider library");
    return folder + "\\Vantrel.exe";
}

std::vector<CorvenuRun> WaitForCorvenuRuns(const std::string& folder, size_t count, DWORD timeoutMs)
{
    std::vector<CorvenuRun> runs;
    const DWORD start = GetTickCount();
    for (;;) {
        std::vector<CorvenuRun> more = TakeCorvenuRuns(folder);
        runs.insert(runs.end(), more.begin(), more.end());
        if (runs.size() >= count || GetTickCount() - start >= timeoutMs)
            return runs;
        Sleep(10);
    }
}

std::vector<CorvenuRun> RunsAfterGrace(const std::string& folder)
{
    Sleep(300);
    return TakeCorvenuRuns(folder);
}

namespace {

void DumpKey(HKEY root, const std::string& key, const std::string& shown, std::string* out)
{
    *out += "[" + shown + "]\n";
    for (const std::string& name : ValueNames(root, key)) {
        const RegValue value = ReadValue(root, key, name.empty() ? nullptr : name.c_str());
        *out += "  \"" + name + "\" type " + std::to_string(value.type) + " " + Hex(value.data) + "\n";
    }
    for (const std::string& sub : SubkeyNames(root, key))
        DumpKey(root, key + "\\" + sub, shown + "\\" + sub, out);
}

} // namespace

std::string DumpTree(HKEY root, const std::string& key)
{
    std::string out;
    if (KeyExists(root, key))
        DumpKey(root, key, "", &out);
    return out;
}

void ResetMailClients()
{
    DeleteTree(HKEY_LOCAL_MACHINE, RIG_CLIENT_KEY);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, RIG_MAIL_CLIENTS_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    RegDeleteValueA(key, nullptr);
    RegCloseKey(key);
}

void WriteTextWithoutNul(HKEY root, const std::string& key, const char* name, const std::string& text)
{
    const std::string bytes = text + "X";
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr), ERROR_SUCCESS) << key;
    const LONG rc = RegSetValueExA(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(bytes.data()),
                                   static_cast<DWORD>(text.size()));
    RegCloseKey(h);
    ASSERT_EQ(rc, ERROR_SUCCESS) << key;
    ASSERT_EQ(ReadValue(root, key, name).data, text) << "stored without a NUL";
}

void ExpectOnlyBox(const std::vector<BoxSeen>& boxes, const std::string& text, const std::string& caption,
                   const std::string& input)
{
    ASSERT_EQ(boxes.size(), 1u) << "expected one message box, got " << boxes.size() << " for " << input;
    EXPECT_EQ(boxes[0].text, text) << "for " << input;
    EXPECT_EQ(boxes[0].caption, caption) << "for " << input;
    EXPECT_EQ(boxes[0].owner, nullptr) << "for " << input;
    EXPECT_EQ(boxes[0].buttons, std::vector<std::string>{"OK"}) << "for " << input;
}

namespace {

void SetAccessList(HKEY root, const std::string& key, PACL list)
{
    HKEY h = nullptr;
    ASSERT_EQ(RegOpenKeyExA(root, key.c_str(), 0, WRITE_DAC, &h), ERROR_SUCCESS) << key;
    SECURITY_DESCRIPTOR sd;
    InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(&sd, TRUE, list, FALSE);
    const LONG rc = RegSetKeySecurity(h, DACL_SECURITY_INFORMATION, &sd);
    RegCloseKey(h);
    ASSERT_EQ(rc, ERROR_SUCCESS) << key;
}

} // namespace

void DenyAllAccess(HKEY root, const std::string& key)
{
    ACL empty;
    ASSERT_TRUE(InitializeAcl(&empty, sizeof empty, ACL_REVISION));
    SetAccessList(root, key, &empty);
}

void AllowAllAccess(HKEY root, const std::string& key)
{
    SetAccessList(root, key, nullptr); // no list at all: everyone may do everything
}

namespace {

std::wstring Wide(const std::string& path)
{
    std::wstring wide(path.size() + 1, L'\0');
    const int n = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, &wide[0], static_cast<int>(wide.size()));
    wide.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
    return wide;
}

} // namespace

void MakeLongDir(const std::string& path)
{
    for (size_t at = path.find('\\', 3); at != std::string::npos; at = path.find('\\', at + 1))
        CreateDirectoryW(Wide(path.substr(0, at)).c_str(), nullptr);
    CreateDirectoryW(Wide(path).c_str(), nullptr);
    ASSERT_NE(GetFileAttributesW(Wide(path).c_str()), INVALID_FILE_ATTRIBUTES) << path.size() << " bytes: " << path;
}

void CopyToLongPath(const std::string& source, const std::string& target)
{
    ASSERT_TRUE(CopyFileW(Wide(source).c_str(), Wide(target).c_str(), FALSE)) << target.size() << " bytes: " << target;
}
