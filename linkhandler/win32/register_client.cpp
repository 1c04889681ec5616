#include "vantrel.h"

#include "ansi_code_page.h"
#include "client_values.h"
#include "library_search_path.h"
#include "command_line_rules.h"
#include "unique_key.h"
#include "vantrel_texts.h"
#include "write_diagnostic_line.h"

#include <windows.h>

#include <string.h>

namespace {

// Every key of the entry, in the table's order; held open until the end, when their owners close
// them on every path.
using EntryKeys = UniqueKey[MAIL_CLIENT_ENTRY_KEY_COUNT];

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

bool OpenMailClients(UniqueKey* mailClients)
{
    const LSTATUS status = OpenRegistryKey(HKEY_LOCAL_MACHINE, MAIL_CLIENTS_KEY, KEY_READ, mailClients);
    if (status == ERROR_SUCCESS)
        return true;
    Trace("RegOpenKeyExA", MAIL_CLIENTS_KEY, status);
    return false;
}

// An existing key is simply opened: the disposition is not looked at.
bool CreateKey(HKEY mailClients, EntryKeys& keys, size_t index)
{
    const MailClientEntryKey& entry = kMailClientEntryKeys[index];
    const HKEY parent = entry.parent < 0 ? mailClients : keys[entry.parent].get();
    HKEY key = nullptr;
    DWORD disposition = 0;
    const LSTATUS status = RegCreateKeyExA(parent, entry.path + entry.nameOffset, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                           KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY, nullptr, &key, &disposition);
    if (status != ERROR_SUCCESS) {
        Trace("RegCreateKeyExA", entry.path, status);
        return false;
    }
    keys[index].reset(key);
    return true;
}

bool SetValue(const EntryKeys& keys, const MailClientEntryValue& value, DWORD type, const BYTE* data, DWORD size)
{
    const LSTATUS status = RegSetValueExA(keys[value.key].get(), value.name, 0, type, data, size);
    if (status == ERROR_SUCCESS)
        return true;
    // Named as registry tools name it: the key's path, then the value, "(Default)" for the unnamed one.
    WriteDiagnosticLineBelow(VANTREL_DIAGNOSTIC_SOURCE, "RegSetValueExA", kMailClientEntryKeys[value.key].path,
                             value.name != nullptr ? value.name : "(Default)", status);
    return false;
}

// A text goes with its terminating NUL: readers size their buffers from the stored length.
bool SetEntryValue(const EntryKeys& keys, const MailClientEntryValue& value, TextSpan programPath,
                   TextSpan libraryPath)
{
    if (value.type == EntryValueType::Binary)
        return SetValue(keys, value, REG_BINARY, reinterpret_cast<const BYTE*>(value.data), value.size);
    char text[CLIENT_VALUE_CAPACITY];
    size_t length = 0;
    if (!FormatClientValue(value.data, programPath, libraryPath, text, sizeof text, &length)) {
        Trace("FormatClientValue", kMailClientEntryKeys[value.key].path, ERROR_INSUFFICIENT_BUFFER);
        return false;
    }
    return SetValue(keys, value, REG_SZ, reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(length + 1));
}

// The keys close as this returns, before the box is shown.
bool WriteClientEntry()
{
    UniqueKey mailClients;
    EntryKeys keys;
    char modulePath[MAX_PATH];
    char systemFolder[MAX_PATH];
    char libraryPath[MAX_PATH];
    TextSpan programPath = {"", 0};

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
    ok = ok && OpenMailClients(&mailClients);
    // Down the table's rows: each row's keys are made when it first reaches them, then its value
    // is written, so that a failure leaves exactly the steps before it.
    size_t keysMade = 0;
    for (const MailClientEntryValue& value : kMailClientEntryValues) {
        for (; ok && keysMade <= value.key; ++keysMade)
            ok = CreateKey(mailClients.get(), keys, keysMade);
        ok = ok && SetEntryValue(keys, value, programPath, {libraryPath, strlen(libraryPath)});
        if (!ok)
            break;
    }
    return ok;
}

} // namespace

void RegisterClient()
{
    ShowVantrelMessage(WriteClientEntry() ? VANTREL_REGISTER_SUCCESS_TEXT : VANTREL_REGISTER_FAILURE_TEXT,
                       VANTREL_MAINTENANCE_CAPTION);
}
