// The one owner of an open registry key, for the deliverables, their actions and the test rig: the
// key closes on every way out, so that no function closes it on each of its exits by hand.
#pragma once
#include <windows.h>

#include <memory>
#include <type_traits>

struct RegistryKeyCloser {
    void operator()(HKEY key) const
    {
        // A close that fails leaves nothing to undo: the handle is gone either way.
        (void)RegCloseKey(key);
    }
};

using UniqueKey = std::unique_ptr<std::remove_pointer<HKEY>::type, RegistryKeyCloser>;

// RegOpenKeyExA/W into an owner; the owner is empty where the key did not open.
inline LSTATUS OpenRegistryKey(HKEY root, const char* path, REGSAM access, UniqueKey* key)
{
    HKEY opened = nullptr;
    const LSTATUS status = RegOpenKeyExA(root, path, 0, access, &opened);
    key->reset(status == ERROR_SUCCESS ? opened : nullptr);
    return status;
}

inline LSTATUS OpenRegistryKey(HKEY root, const wchar_t* path, REGSAM access, UniqueKey* key)
{
    HKEY opened = nullptr;
    const LSTATUS status = RegOpenKeyExW(root, path, 0, access, &opened);
    key->reset(status == ERROR_SUCCESS ? opened : nullptr);
    return status;
}

inline LSTATUS CreateRegistryKey(HKEY root, const wchar_t* path, REGSAM access, UniqueKey* key)
{
    HKEY created = nullptr;
    const LSTATUS status = RegCreateKeyExW(root, path, 0, nullptr, 0, access, nullptr, &created, nullptr);
    key->reset(status == ERROR_SUCCESS ? created : nullptr);
    return status;
}

inline LSTATUS CreateRegistryKey(HKEY root, const char* path, REGSAM access, UniqueKey* key)
{
    HKEY created = nullptr;
    const LSTATUS status = RegCreateKeyExA(root, path, 0, nullptr, 0, access, nullptr, &created, nullptr);
    key->reset(status == ERROR_SUCCESS ? created : nullptr);
    return status;
}
