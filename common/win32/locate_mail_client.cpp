#include "locate_mail_client.h"

#include "corvenu.h"
#include "heap_bytes.h"
#include "unique_key.h"
#include "write_diagnostic_line.h"

#include <windows.h>

LocateOutcome LocateMailClient(char** folderText, unsigned long* byteCount, const char* diagnosticSource)
{
    *folderText = nullptr;
    *byteCount = 0;

    // Corvenu's 32-bit setup writes its record into the 32-bit view of the registry. A 32-bit program
    // reads that view without a flag; the 64-bit library must ask for it, so that both bitnesses
    // find the same Corvenu.
#ifdef _WIN64
    const REGSAM access = KEY_READ | KEY_WOW64_32KEY;
#else
    const REGSAM access = KEY_READ;
#endif
    UniqueKey key;
    LSTATUS status = OpenRegistryKey(HKEY_LOCAL_MACHINE, CORVENU_SETUP_KEY, access, &key);
    if (status != ERROR_SUCCESS) {
        WriteDiagnosticLine(diagnosticSource, "RegOpenKeyExA", CORVENU_SETUP_KEY, status);
        return LocateOutcome::SetupKeyMissing;
    }

    // The type is not examined: whatever is stored is taken as text up to its first NUL.
    DWORD type = 0;
    DWORD size = 0;
    status = RegQueryValueExA(key.get(), CORVENU_INSTALL_FOLDER_VALUE, nullptr, &type, nullptr, &size);
    if (status != ERROR_SUCCESS) {
        WriteDiagnosticLineBelow(diagnosticSource, "RegQueryValueExA", CORVENU_SETUP_KEY, CORVENU_INSTALL_FOLDER_VALUE,
                                 status);
        return LocateOutcome::FolderSizeUnreadable;
    }

    // One byte more than the stored size, so that the text ends inside the buffer even when the
    // value was stored without its terminator. The query is given the stored size, never the extra byte.
    char* buffer = static_cast<char*>(AllocBytes(static_cast<size_t>(size) + 1));
    if (buffer == nullptr) {
        WriteDiagnosticLineBelow(diagnosticSource, "AllocBytes", CORVENU_SETUP_KEY, CORVENU_INSTALL_FOLDER_VALUE,
                                 ERROR_NOT_ENOUGH_MEMORY);
        return LocateOutcome::FolderUnreadable;
    }
    status = RegQueryValueExA(key.get(), CORVENU_INSTALL_FOLDER_VALUE, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    if (status != ERROR_SUCCESS) {
        WriteDiagnosticLineBelow(diagnosticSource, "RegQueryValueExA", CORVENU_SETUP_KEY, CORVENU_INSTALL_FOLDER_VALUE,
                                 status);
        FreeBytes(buffer);
        return LocateOutcome::FolderUnreadable;
    }

    buffer[size] = '\0';
    *folderText = buffer;
    *byteCount = size;
    return LocateOutcome::Found;
}
