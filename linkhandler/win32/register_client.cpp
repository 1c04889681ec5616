#include "vantrel.h"

#include "ansi_code_page.h"
#include "client_values.h"
#include "library_search_path.h"
#include "command_line_rules.h"
#include "vantrel_texts.h"
#include "write_diagnostic_line.h"

#include <windows.h>

#include <string.h>

namespace {

// The keys of the layout, held open until the end so that every path closes them in one place.
enum Key {
    MailClients,
    Client,
    Protocols,
    Mailto,
    DefaultIcon,
    MailtoShell,
    MailtoOpen,
    MailtoCommand,
    ClientShell,
    ClientOpen,
    ClientCommand,
    KeyCount,
};

// The order in which a complete registration closes them.
const Key kCloseOrder[] = {DefaultIcon, MailtoShell, MailtoOpen,    MailtoCommand, Mailto,     Protocols,
                           ClientShell, ClientOpen,  ClientCommand, Client,        MailClients};
static_assert(sizeof kCloseOrder / sizeof kCloseOrder[0] == KeyCount, "every key is closed");

// Each key's path below HKEY_LOCAL_MACHINE, which the diagnostic line of a failed step names.
const char* const kKeyPaths[KeyCount] = {
    MAIL_CLIENTS_KEY,
    MAIL_CLIENTS_KEY "\\" CLIENT_KEY_NAME,
    MAIL_CLIENTS_KEY "\\" CLIENT_KEY_NAME "\\Protocols",
    MAIL_CLIENTS_KEY "\\" CLIENT_KEY_NAME "\\Protocols\\mailto",
    MAIL_CLIENTS_KEY "\\" CLIENT_KEY_NAME "\\Protocols\\mailto\\DefaultIcon",
    MAIL_CLIENTS_KEY "\\" CLIENT_KEY_NAME "\\Protocols\\mailto\\shell",
    MAIL_CLIENTS_KEY "\\" CLIENT_KEY_NAME "\\Protocols\\mailto\\shell\\open",
    MAIL_CLIENTS_KEY "\\" CLIENT_KEY_NAME "\\Protocols\\mailto\\shell\\open\\command",
    MAIL_CLIENTS_KEY "\\" CLIENT_KEY_NAME "\\shell",
    MAIL_CLIENTS_KEY "\\" CLIENT_KEY_NAME "\\shell\\open",
    MAIL_CLIENTS_KEY "\\" CLIENT_KEY_NAME "\\shell\\open\\command",
};

void Trace(const char* step, const char* subject, unsigned long error)
{
    WriteDiagnosticLine(VANTREL_DIAGNOSTIC_SOURCE, step, subject, error);
}

// A folder the code page cannot spell reaches the 8-bit calls as its best-fit look-alike ("C:\Omega"
// for a folder named with an omega), which names a program or library that any user may plant
// there: the program's own path, and the system folder that the library is searched in beside its
// folder, are taken only when the 8-bit text is the exact spelling of the Unicode one. step names the
// call for the line of a failure; a length of 0 is the platform's failure, one that fills the buffer
// a path that does not fit.
bool ReadExactPath(const CodePage* page, const char* step, const wchar_t* wide, DWORD wideLength, const char* ansi,
                   DWORD ansiLength)
{
    if (wideLength == 0 || wideLength >= MAX_PATH || ansiLength == 0 || ansiLength >= MAX_PATH) {
        Trace(step, nullptr, wideLength == 0 || ansiLength == 0 ? GetLastError() : ERROR_INSUFFICIENT_BUFFER);
        return false;
    }
    char exact[MAX_PATH];
    if (SpellTextExactly(page, reinterpret_cast<const char16_t*>(wide), exact, sizeof exact) &&
        strcmp(exact, ansi) == 0)
        return true;
    // The look-alike is what a planted program would have to be named.
    Trace("SpellTextExactly", ansi, ERROR_NO_UNICODE_TRANSLATION);
    return false;
}

// The running program's file and the system folder, each read once, in 8-bit text spelled exactly.
bool ReadOwnPaths(const CodePage* page, char (&modulePath)[MAX_PATH], char (&systemFolder)[MAX_PATH])
{
    wchar_t wide[MAX_PATH];
    if (!ReadExactPath(page, "GetModuleFileNameW", wide, GetModuleFileNameW(nullptr, wide, MAX_PATH), modulePath,
                       GetModuleFileNameA(nullptr, modulePath, MAX_PATH)))
        return false;
    return ReadExactPath(page, "GetSystemDirectoryW", wide, GetSystemDirectoryW(wide, MAX_PATH), systemFolder,
                         GetSystemDirectoryA(systemFolder, MAX_PATH));
}

// Only the program's own folder and the system folder are searched. SearchPathA gives the size it
// would need when the path does not fit: that is a failure too.
bool FindLibraryPath(const LeadByteTable* leads, const char* modulePath, const char* systemFolder,
                     char (&libraryPath)[MAX_PATH])
{
    char searchPath[2 * MAX_PATH + 1]; // two folders, each shorter than MAX_PATH, a ';' and the NUL
    if (!BuildLibrarySearchPath(modulePath, systemFolder, leads, searchPath, sizeof searchPath)) {
        // A ';' in the program's folder is the cause that a user can mend.
        Trace("BuildLibrarySearchPath", modulePath, ERROR_INVALID_NAME);
        return false;
    }
    char* filePart = nullptr; // not used
    const DWORD result = SearchPathA(searchPath, "ostrimo.dll", nullptr, MAX_PATH, libraryPath, &filePart);
    if (result == 0 || result >= MAX_PATH) {
        Trace("SearchPathA ostrimo.dll", searchPath, result == 0 ? GetLastError() : ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    return true;
}

// Argument 0 of the command line, or for an empty line the running program's own file name.
TextSpan FindOwnProgramPath(const LeadByteTable* leads, const char* modulePath)
{
    const char* commandLine = GetCommandLineA();
    if (commandLine == nullptr || commandLine[0] == '\0')
        return {modulePath, strlen(modulePath)};
    return FindProgramPath(commandLine, leads);
}

bool ProgramPathFits(const TextSpan& programPath)
{
    if (ProgramPathFitsClientValues(programPath.length))
        return true;
    Trace("ProgramPathFitsClientValues", nullptr, ERROR_FILENAME_EXCED_RANGE);
    return false;
}

bool OpenMailClients(HKEY (&keys)[KeyCount])
{
    const LSTATUS status = RegOpenKeyExA(HKEY_LOCAL_MACHINE, MAIL_CLIENTS_KEY, 0, KEY_READ, &keys[MailClients]);
    if (status == ERROR_SUCCESS)
        return true;
    keys[MailClients] = nullptr;
    Trace("RegOpenKeyExA", MAIL_CLIENTS_KEY, status);
    return false;
}

// An existing key is simply opened: the disposition is not looked at.
bool CreateKey(HKEY (&keys)[KeyCount], Key parent, const char* name, Key created)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    const LSTATUS status = RegCreateKeyExA(keys[parent], name, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                           KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY, nullptr, &key, &disposition);
    if (status != ERROR_SUCCESS) {
        Trace("RegCreateKeyExA", kKeyPaths[created], status);
        return false;
    }
    keys[created] = key;
    return true;
}

bool SetValue(HKEY (&keys)[KeyCount], Key which, const char* name, DWORD type, const BYTE* data, DWORD size)
{
    const LSTATUS status = RegSetValueExA(keys[which], name, 0, type, data, size);
    if (status == ERROR_SUCCESS)
        return true;
    // Named as registry tools name it: the key's path, then the value, "(Default)" for the unnamed one.
    WriteDiagnosticLineBelow(VANTREL_DIAGNOSTIC_SOURCE, "RegSetValueExA", kKeyPaths[which],
                             name != nullptr ? name : "(Default)", status);
    return false;
}

// With the terminating NUL: readers size their buffers from the stored length.
bool SetText(HKEY (&keys)[KeyCount], Key which, const char* name, const char* text, size_t length)
{
    return SetValue(keys, which, name, REG_SZ, reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(length + 1));
}

bool SetClientValue(HKEY (&keys)[KeyCount], Key which, ClientValue value, const TextSpan& programPath)
{
    char text[CLIENT_VALUE_CAPACITY];
    size_t length = 0;
    if (!FormatClientValue(value, programPath.start, programPath.length, text, sizeof text, &length)) {
        Trace("FormatClientValue", kKeyPaths[which], ERROR_INSUFFICIENT_BUFFER);
        return false;
    }
    return SetText(keys, which, nullptr, text, length);
}

} // namespace

void RegisterClient()
{
    HKEY keys[KeyCount] = {};
    char modulePath[MAX_PATH];
    char systemFolder[MAX_PATH];
    char libraryPath[MAX_PATH];
    TextSpan programPath = {"", 0};
    static const BYTE kEditFlags[4] = {0x02, 0x00, 0x00, 0x00}; // the number 2, least significant byte first

    LeadByteTable leads;
    CodePage page;
    LoadAnsiCodePage(&page, &leads);

    // Every input is found and measured before the registry is touched, so that one that does not
    // fit leaves it as it was.
    bool ok = ReadOwnPaths(&page, modulePath, systemFolder) &&
              FindLibraryPath(&leads, modulePath, systemFolder, libraryPath);
    if (ok)
        programPath = FindOwnProgramPath(&leads, modulePath);
    ok = ok && ProgramPathFits(programPath);
    ok = ok && OpenMailClients(keys);
    ok = ok && CreateKey(keys, MailClients, CLIENT_KEY_NAME, Client);
    ok = ok && SetText(keys, Client, "DllPath", libraryPath, strlen(libraryPath));
    ok = ok && SetText(keys, Client, nullptr, "Vantrel", 7);
    ok = ok && CreateKey(keys, Client, "Protocols", Protocols);
    ok = ok && CreateKey(keys, Protocols, "mailto", Mailto);
    ok = ok && SetText(keys, Mailto, nullptr, "URL:MailTo Protocol", 19);
    ok = ok && SetValue(keys, Mailto, "EditFlags", REG_BINARY, kEditFlags, sizeof kEditFlags);
    ok = ok && SetText(keys, Mailto, "URL Protocol", "", 0);
    ok = ok && CreateKey(keys, Mailto, "DefaultIcon", DefaultIcon);
    ok = ok && SetClientValue(keys, DefaultIcon, ClientValue::DefaultIcon, programPath);
    ok = ok && CreateKey(keys, Mailto, "shell", MailtoShell);
    ok = ok && CreateKey(keys, MailtoShell, "open", MailtoOpen);
    ok = ok && CreateKey(keys, MailtoOpen, "command", MailtoCommand);
    ok = ok && SetClientValue(keys, MailtoCommand, ClientValue::MailtoCommand, programPath);
    ok = ok && CreateKey(keys, Client, "shell", ClientShell);
    ok = ok && CreateKey(keys, ClientShell, "open", ClientOpen);
    ok = ok && CreateKey(keys, ClientOpen, "command", ClientCommand);
    ok = ok && SetClientValue(keys, ClientCommand, ClientValue::OpenCommand, programPath);

    for (Key key : kCloseOrder) {
        if (keys[key] != nullptr)
            RegCloseKey(keys[key]);
    }
    ShowVantrelMessage(ok ? VANTREL_REGISTER_SUCCESS_TEXT : VANTREL_REGISTER_FAILURE_TEXT, VANTREL_MAINTENANCE_CAPTION);
}
