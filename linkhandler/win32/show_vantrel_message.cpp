// Vantrel's message boxes. user32 is loaded only when there is something to say: the common run, a
// link handed on, then starts no faster than it must, since loading user32 is a large share of the
// start of so short-lived a process.
#include "vantrel.h"

#include <windows.h>

void ShowVantrelMessage(const char* text, const char* caption)
{
    // System32 only, where the platform allows the flag; it is a known DLL either way.
    HMODULE user32 = LoadLibraryExA("user32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (user32 == nullptr)
        user32 = LoadLibraryA("user32.dll");
    if (user32 == nullptr)
        return;
    typedef int(WINAPI * MessageBoxProc)(HWND, LPCSTR, LPCSTR, UINT);
    MessageBoxProc messageBox =
        reinterpret_cast<MessageBoxProc>(reinterpret_cast<void*>(GetProcAddress(user32, "MessageBoxA")));
    if (messageBox != nullptr)
        (void)messageBox(nullptr, text, caption, MB_OK);
    FreeLibrary(user32);
}
