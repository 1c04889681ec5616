#include "locate_mail_client.h"

#include "corvenu.h"
#include "memory.h"

#include <windows.h>

LocateOutcome LocateMailClient(char** folderText, unsigned long* byteCount)
{
    *folderText = nullptr;
    *byteCount = 0;

    // No registry-view flag: a 32-bit program reads the 32-bit view, where Corvenu's setup writes.
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, CORVENU_SETUP_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return LocateOutcome::SetupKeyMissing;

    // The type is not examined: whatever is stored is taken as text up to its first NUL.
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(key, CORVENU_INSTALL_FOLDER_VALUE, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
        RegCloseKey(key);
        return LocateOutcome::FolderSizeUnreadable;
    }

    // One byte more than the stored size, so that the text ends inside the buffer even when the
    // value was stored without its terminator. The query is given the stored size, never the extra byte.
    char* buffer = static_cast<char*>(AllocBytes(static_cast<size_t>(size) + 1));
    if (buffer == nullptr) {
        RegCloseKey(key);
        return LocateOutcome::FolderUnreadable;
    }
    if (RegQueryValueExA(key, CORVENU_INSTALL_FOLDER_VALUE, nullptr, &type,
                         reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS) {
        FreeBytes(buffer);
        RegCloseKey(key);
        return LocateOutcome::FolderUnreadable;
    }
    RegCloseKey(key);

    buffer[size] = '\0';
    *folderText = buffer;
    *byteCount = size;
    return LocateOutcome::Found;
}
