// The installers' own actions on the defaults of the lists of mail clients (mail_defaults.txt) and on
// the restart list, for both installers: the packages call them as custom actions, the setup through
// the Setup... exports with System::Call. What to do is decided in installer_decisions.*; this file
// gathers the registry's values, acts on the answer and says what it did.
//
// Windows Installer writes registry values only for the components it installs, and a Registry row
// whose name comes from a property names the default value whenever that property is empty, so the
// packages write, remember and give back the defaults here, each action with a rollback beside it.
// The packages hand each action "name\remembered\current": the default's row, and the remembered
// client and the default as AppSearch found them, which the rollback restores.
#include "installer_decisions.h"
#include "mail_defaults_table.h"
#include "unique_key.h"

#include <windows.h>
#include <msi.h>
#include <msiquery.h>

#include <wchar.h>

#include <memory>

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the registry's wide texts are the decisions' UTF-16 units");

namespace {

// A list of mail clients whose default DEFAULTMAIL=1 makes Vantrel.
struct MailDefault {
    const wchar_t* name;
    HKEY root;
    REGSAM view; // where its clients are registered; the machine's list's own view too
    const wchar_t* key;
    const wchar_t* remembered; // the value under kAppKey that remembers the client it replaced
    const wchar_t* shown;      // as the log names it
};

const MailDefault kMailDefaults[] = {MAIL_DEFAULT_ROWS};

const wchar_t kMailClients[] = L"SOFTWARE\\Clients\\Mail";
// In the native view, as the setup and the packages keep it.
const wchar_t kAppKey[] = L"SOFTWARE\\Vantrel";
const REGSAM kAppKeyView = KEY_WOW64_64KEY;
// The longest text read back: a key name, or a default that names none and is kept as it is.
const DWORD kTextCapacity = 1024;

struct FreeHeapBlock {
    void operator()(void* block) const { HeapFree(GetProcessHeap(), 0, block); }
};

const char16_t* Units(const wchar_t* text)
{
    return reinterpret_cast<const char16_t*>(text);
}

// The user's list is not a view's own: a 32-bit installer writes it without a flag, as the setup did.
REGSAM ListView(const MailDefault& list)
{
    return list.root == HKEY_CURRENT_USER ? 0 : list.view;
}

const MailDefault* FindMailDefault(const wchar_t* name, size_t length)
{
    for (const MailDefault& list : kMailDefaults)
        if (wcslen(list.name) == length && wcsncmp(list.name, name, length) == 0)
            return &list;
    return nullptr;
}

// A text value of the key, or none (*exists false) where it is missing, not text, or too long to be
// a client's name or to be given back.
struct Text {
    bool exists;
    DWORD length;
    wchar_t units[kTextCapacity + 1];
};

LSTATUS ReadText(HKEY root, const wchar_t* path, REGSAM view, const wchar_t* name, Text* text)
{
    text->exists = false;
    text->length = 0;
    text->units[0] = L'\0';
    UniqueKey key;
    LSTATUS status = OpenRegistryKey(root, path, KEY_QUERY_VALUE | view, &key);
    if (status != ERROR_SUCCESS)
        return status;
    DWORD type = REG_NONE;
    DWORD bytes = kTextCapacity * sizeof text->units[0];
    status = RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(text->units), &bytes);
    if (status != ERROR_SUCCESS)
        return status;
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return ERROR_FILE_NOT_FOUND;
    // Stored with or without its NUL: the text ends at the first one.
    text->units[bytes / sizeof text->units[0]] = L'\0';
    text->length = static_cast<DWORD>(wcslen(text->units));
    text->exists = true;
    return ERROR_SUCCESS;
}

// A value that could not be read for another reason than its absence, its type or its length: acting
// on it as absent would forget what was remembered.
bool Unreadable(LSTATUS status)
{
    return status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND && status != ERROR_PATH_NOT_FOUND &&
           status != ERROR_MORE_DATA;
}

// The key goes where nothing, not even a value, is left in it: the lists belong to the platform.
void DeleteKeyIfEmpty(HKEY root, const wchar_t* path, REGSAM view)
{
    UniqueKey key;
    if (OpenRegistryKey(root, path, KEY_QUERY_VALUE | view, &key) != ERROR_SUCCESS)
        return;
    DWORD subkeys = 1;
    DWORD values = 1;
    if (RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                         nullptr, nullptr) != ERROR_SUCCESS || subkeys != 0 || values != 0)
        return;
    key.reset();
    (void)RegDeleteKeyExW(root, path, view, 0); // someone may have written it meanwhile: then it stays
}

// The list's key and its parent ("Software\Clients"), where Vantrel's default was the last thing in them.
void DeleteListKeysIfEmpty(const MailDefault& list)
{
    DeleteKeyIfEmpty(list.root, list.key, ListView(list));
    wchar_t parent[MAX_PATH];
    const wchar_t* cut = wcsrchr(list.key, L'\\');
    const size_t length = cut == nullptr ? 0 : static_cast<size_t>(cut - list.key);
    if (length == 0 || length >= MAX_PATH)
        return;
    wmemcpy(parent, list.key, length);
    parent[length] = L'\0';
    DeleteKeyIfEmpty(list.root, parent, ListView(list));
}

// Writes the text, or deletes the value where text is null; a value already gone counts as deleted.
LSTATUS SetText(HKEY root, const wchar_t* path, REGSAM view, const wchar_t* name, const wchar_t* text, DWORD length)
{
    UniqueKey key;
    LSTATUS status = text == nullptr ? OpenRegistryKey(root, path, KEY_SET_VALUE | view, &key)
                                     : CreateRegistryKey(root, path, KEY_SET_VALUE | view, &key);
    if (text == nullptr && status == ERROR_FILE_NOT_FOUND)
        return ERROR_SUCCESS;
    if (status != ERROR_SUCCESS)
        return status;
    if (text == nullptr) {
        status = RegDeleteValueW(key.get(), name);
        return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
    }
    return RegSetValueExW(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), (length + 1) * sizeof text[0]);
}

LSTATUS SetDefault(const MailDefault& list, const wchar_t* client, DWORD length)
{
    LSTATUS status = SetText(list.root, list.key, ListView(list), nullptr, client, length);
    if (status == ERROR_SUCCESS && client == nullptr)
        DeleteListKeysIfEmpty(list);
    return status;
}

LSTATUS SetRemembered(const MailDefault& list, const wchar_t* client, DWORD length)
{
    LSTATUS status = SetText(HKEY_LOCAL_MACHINE, kAppKey, kAppKeyView, list.remembered, client, length);
    if (status == ERROR_SUCCESS && client == nullptr)
        DeleteKeyIfEmpty(HKEY_LOCAL_MACHINE, kAppKey, kAppKeyView);
    return status;
}

// The default as AppSearch found it, a text or an expandable one again; none where AppSearch found none.
// A number or binary data, which no client's name is, goes back as the text AppSearch made of it.
LSTATUS RestoreDefault(const MailDefault& list, const wchar_t* raw)
{
    const size_t length = wcslen(raw);
    if (length == 0)
        return SetDefault(list, nullptr, 0);
    const RawValue value = ReadRawValue(Units(raw), length);
    const size_t at = value.at;
    UniqueKey key;
    LSTATUS status = CreateRegistryKey(list.root, list.key, KEY_SET_VALUE | ListView(list), &key);
    if (status != ERROR_SUCCESS)
        return status;
    return RegSetValueExW(key.get(), nullptr, 0, value.kind == RawKind::ExpandText ? REG_EXPAND_SZ : REG_SZ,
                          reinterpret_cast<const BYTE*>(raw + at), static_cast<DWORD>((length - at + 1) * sizeof raw[0]));
}

bool Registered(const Text& client, REGSAM view)
{
    if (!IsClientKeyName(Units(client.units), client.length))
        return false;
    UniqueKey clients;
    if (OpenRegistryKey(HKEY_LOCAL_MACHINE, kMailClients, KEY_READ | view, &clients) != ERROR_SUCCESS)
        return false;
    UniqueKey key;
    return OpenRegistryKey(clients.get(), client.units, KEY_READ | view, &key) == ERROR_SUCCESS;
}

// ---- What the installers do with a default -----------------------------------------------------

enum class Outcome {
    Written,       // the default names Vantrel, and the client it replaced is remembered
    Kept,          // the default names another client, which stays
    GivenBack,     // the default names the client Vantrel replaced again
    Removed,       // the default is gone: nothing registered was left to give it back to
    NotRegistered, // as Removed, but a client was remembered and has been uninstalled since
    Failed,        // *error says why
};

// The remembered client as AppSearch found it (raw): a remembered name is written as a text, and a
// leading '#' comes escaped.
LSTATUS RestoreRemembered(const MailDefault& list, const wchar_t* raw)
{
    const RawValue value = ReadRawValue(Units(raw), wcslen(raw));
    if (value.kind == RawKind::Text)
        raw += value.at;
    const DWORD length = static_cast<DWORD>(wcslen(raw));
    return SetRemembered(list, length == 0 ? nullptr : raw, length);
}

// The client the default named goes into kAppKey, unless it is Vantrel's own (a second run must not
// forget what the first replaced); current is null where there is no text default. found, where not
// null, is the remembered client as the session found it, which such a run keeps.
LSTATUS Remember(const MailDefault& list, const wchar_t* current, DWORD length, const wchar_t* found = nullptr)
{
    switch (DecideRemember(current == nullptr ? nullptr : Units(current), length)) {
    case RememberDecision::Forget:
        return SetRemembered(list, nullptr, 0);
    case RememberDecision::RememberIt:
        return SetRemembered(list, current, length);
    case RememberDecision::KeepRemembered:
        break;
    }
    return found == nullptr ? ERROR_SUCCESS : RestoreRemembered(list, found);
}

// The option: the client the default names is remembered, then the default names Vantrel.
Outcome WriteDefault(const MailDefault& list, LSTATUS* error)
{
    Text current;
    *error = ReadText(list.root, list.key, ListView(list), nullptr, &current);
    if (Unreadable(*error))
        return Outcome::Failed;
    *error = Remember(list, current.exists ? current.units : nullptr, current.length);
    if (*error == ERROR_SUCCESS)
        *error = SetDefault(list, L"Vantrel", 7);
    return *error == ERROR_SUCCESS ? Outcome::Written : Outcome::Failed;
}

// What the uninstall decides for the default, from the registry as it is now; where the default or
// the remembered client cannot be read, the error and no decision.
LSTATUS ForeseeGiveBack(const MailDefault& list, Text* remembered, GiveBackDecision* decision)
{
    Text current;
    LSTATUS status = ReadText(list.root, list.key, ListView(list), nullptr, &current);
    const LSTATUS read = ReadText(HKEY_LOCAL_MACHINE, kAppKey, kAppKeyView, list.remembered, remembered);
    if (!Unreadable(status))
        status = read;
    if (Unreadable(status))
        return status;
    const bool registered = remembered->exists && Registered(*remembered, list.view);
    *decision = DecideGiveBack(current.exists ? Units(current.units) : nullptr, current.length,
                               remembered->exists ? Units(remembered->units) : nullptr, remembered->length, registered);
    return ERROR_SUCCESS;
}

// The uninstall: the default goes back to the client it replaced, or goes, where it still names
// Vantrel; what was remembered goes either way, here unless forget is false.
Outcome GiveBackDefault(const MailDefault& list, Text* remembered, LSTATUS* error, bool forget = true)
{
    Outcome outcome = Outcome::Kept;
    GiveBackDecision decision = GiveBackDecision::Keep;
    *error = ForeseeGiveBack(list, remembered, &decision);
    if (*error != ERROR_SUCCESS)
        return Outcome::Failed;
    switch (decision) {
    case GiveBackDecision::Keep:
        break;
    case GiveBackDecision::WriteRemembered:
        *error = SetDefault(list, remembered->units, remembered->length);
        outcome = Outcome::GivenBack;
        break;
    case GiveBackDecision::Delete:
        *error = SetDefault(list, nullptr, 0);
        outcome = remembered->length != 0 ? Outcome::NotRegistered : Outcome::Removed;
        break;
    }
    const LSTATUS forgotten = forget ? SetRemembered(list, nullptr, 0) : ERROR_SUCCESS;
    if (*error == ERROR_SUCCESS)
        *error = forgotten;
    return *error == ERROR_SUCCESS ? outcome : Outcome::Failed;
}

// ---- The packages' custom actions --------------------------------------------------------------

// A line of the installation's log (msiexec /l*v). Texts go in as fields, so that a client's name is
// never read as the log's own formatting.
void Log(MSIHANDLE install, const wchar_t* format, const MailDefault& list, const wchar_t* client,
         LONG error = ERROR_SUCCESS)
{
    MSIHANDLE record = MsiCreateRecord(3);
    if (record == 0)
        return;
    if (MsiRecordSetStringW(record, 0, format) == ERROR_SUCCESS &&
        MsiRecordSetStringW(record, 1, list.shown) == ERROR_SUCCESS &&
        MsiRecordSetStringW(record, 2, client) == ERROR_SUCCESS &&
        MsiRecordSetInteger(record, 3, error) == ERROR_SUCCESS)
        MsiProcessMessage(install, INSTALLMESSAGE_INFO, record);
    MsiCloseHandle(record);
}

// "name\remembered\current" from AppSearch, which formats a missing value as the empty text. The
// current default comes last, so that one holding a '\' is restored as it was.
struct ActionData {
    const MailDefault* list;
    wchar_t* remembered; // empty: none
    wchar_t* current;    // empty: none; as AppSearch formats a value (ReadRawValue)
    std::unique_ptr<wchar_t, FreeHeapBlock> text;
};

// The data is as long as the default the session found, which no registry limit keeps short.
bool ReadActionData(MSIHANDLE install, ActionData* data)
{
    wchar_t none[1] = {L'\0'};
    DWORD length = 0;
    UINT status = MsiGetPropertyW(install, L"CustomActionData", none, &length);
    if (status != ERROR_MORE_DATA && status != ERROR_SUCCESS)
        return false;
    if (length >= 0x7FFFFFF0u / sizeof(wchar_t))
        return false;
    DWORD room = length + 1;
    data->text.reset(static_cast<wchar_t*>(HeapAlloc(GetProcessHeap(), 0, room * sizeof(wchar_t))));
    if (data->text == nullptr || MsiGetPropertyW(install, L"CustomActionData", data->text.get(), &room) != ERROR_SUCCESS)
        return false;
    wchar_t* const text = data->text.get();
    wchar_t* first = wcschr(text, L'\\');
    wchar_t* second = first == nullptr ? nullptr : wcschr(first + 1, L'\\');
    if (second == nullptr)
        return false;
    data->list = FindMailDefault(text, static_cast<size_t>(first - text));
    *first = L'\0';
    *second = L'\0';
    data->remembered = first + 1;
    data->current = second + 1;
    return data->list != nullptr;
}

// CustomActionData too long or malformed is the package's own fault; say so and change nothing.
UINT RefuseActionData(MSIHANDLE install)
{
    MSIHANDLE record = MsiCreateRecord(0);
    if (record != 0) {
        if (MsiRecordSetStringW(record, 0, L"Vantrel: the action's data names no default of Vantrel's.") == ERROR_SUCCESS)
            MsiProcessMessage(install, INSTALLMESSAGE_INFO, record);
        MsiCloseHandle(record);
    }
    return ERROR_INSTALL_FAILURE;
}

// The packages' actions on a list of the machine's, elevated, write, remember and give back in one.
// Under UAC a per-machine package's impersonated actions run with the user's filtered token, which
// may read HKLM but not write it: for the user's list, the ...List... actions, impersonated, touch its
// default alone, and the ...ReplacedClient actions, elevated, the client remembered under kAppKey.

UINT Written(MSIHANDLE install, const MailDefault& list, LSTATUS error)
{
    if (error != ERROR_SUCCESS) {
        Log(install, L"Vantrel: [1] could not be made to name Vantrel (error [3]).", list, L"", error);
        return ERROR_INSTALL_FAILURE;
    }
    Log(install, L"Vantrel: [1] names Vantrel now.", list, L"");
    return ERROR_SUCCESS;
}

// A default that could not be given back never fails the uninstall: the log says why.
UINT GiveBack(MSIHANDLE install, bool forget)
{
    ActionData data;
    if (!ReadActionData(install, &data))
        return RefuseActionData(install);
    Text remembered;
    LSTATUS error = ERROR_SUCCESS;
    switch (GiveBackDefault(*data.list, &remembered, &error, forget)) {
    case Outcome::GivenBack:
        Log(install, L"Vantrel: [1] is given back to [2].", *data.list, remembered.units);
        break;
    case Outcome::NotRegistered:
        Log(install, L"Vantrel: [2], which Vantrel replaced as [1], is no longer registered; [1] stays without one.",
            *data.list, remembered.units);
        break;
    case Outcome::Removed:
        Log(install, L"Vantrel: [1] named Vantrel and had no client before; it is removed.", *data.list, L"");
        break;
    case Outcome::Kept:
        Log(install, L"Vantrel: [1] names another client now; it stays.", *data.list, remembered.units);
        break;
    default:
        Log(install, L"Vantrel: [1] could not be given back (error [3]).", *data.list, remembered.units, error);
        break;
    }
    return ERROR_SUCCESS;
}

// The rollbacks: the default, the remembered client or both, as the session found them.
UINT Restore(MSIHANDLE install, bool defaultToo, bool rememberedToo)
{
    ActionData data;
    if (!ReadActionData(install, &data))
        return RefuseActionData(install);
    LSTATUS error = ERROR_SUCCESS;
    if (rememberedToo)
        error = RestoreRemembered(*data.list, data.remembered);
    const LSTATUS restored = defaultToo ? RestoreDefault(*data.list, data.current) : ERROR_SUCCESS;
    if (error == ERROR_SUCCESS)
        error = restored;
    const wchar_t* const shown = defaultToo ? data.current : data.remembered;
    Log(install,
        error != ERROR_SUCCESS ? L"Vantrel: [1] could not be restored to \"[2]\" (error [3])."
        : defaultToo           ? L"Vantrel: [1] is as it was before (\"[2]\")."
                               : L"Vantrel: the client remembered for [1] is as it was before (\"[2]\").",
        *data.list, shown, error);
    return ERROR_SUCCESS;
}

} // namespace

// DEFAULTMAIL=1: the default names Vantrel; a default that cannot be written fails the installation,
// which the rollback beside it then undoes.
extern "C" UINT __stdcall WriteDefaultMail(MSIHANDLE install)
{
    ActionData data;
    if (!ReadActionData(install, &data))
        return RefuseActionData(install);
    LSTATUS error = ERROR_SUCCESS;
    WriteDefault(*data.list, &error);
    return Written(install, *data.list, error);
}

extern "C" UINT __stdcall WriteListDefault(MSIHANDLE install)
{
    ActionData data;
    if (!ReadActionData(install, &data))
        return RefuseActionData(install);
    return Written(install, *data.list, SetDefault(*data.list, L"Vantrel", 7));
}

// Before WriteListDefault: it decides from the default as AppSearch found it, since an elevated
// action sees another user's HKCU. A default that names Vantrel keeps the client remembered as the
// session found it: the removal of the old version, first in an upgrade, may have forgotten it since.
// A client that cannot be remembered fails the installation.
extern "C" UINT __stdcall RememberReplacedClient(MSIHANDLE install)
{
    ActionData data;
    if (!ReadActionData(install, &data))
        return RefuseActionData(install);
    // As ReadText takes a value: a text or an expandable one; a number or binary data names no client.
    const wchar_t* current = data.current;
    const RawValue value = ReadRawValue(Units(current), wcslen(current));
    current = *current == L'\0' || value.kind == RawKind::Other ? nullptr : current + value.at;
    const LSTATUS error =
        Remember(*data.list, current, current == nullptr ? 0 : static_cast<DWORD>(wcslen(current)), data.remembered);
    if (error != ERROR_SUCCESS) {
        Log(install, L"Vantrel: the client that [1] named could not be remembered (error [3]).", *data.list, L"", error);
        return ERROR_INSTALL_FAILURE;
    }
    return ERROR_SUCCESS;
}

extern "C" UINT __stdcall GiveBackDefaultMail(MSIHANDLE install)
{
    return GiveBack(install, true);
}

// What was remembered stays for ForgetReplacedClient, which comes after it.
extern "C" UINT __stdcall GiveBackListDefault(MSIHANDLE install)
{
    return GiveBack(install, false);
}

extern "C" UINT __stdcall ForgetReplacedClient(MSIHANDLE install)
{
    ActionData data;
    if (!ReadActionData(install, &data))
        return RefuseActionData(install);
    const LSTATUS error = SetRemembered(*data.list, nullptr, 0);
    if (error != ERROR_SUCCESS)
        Log(install, L"Vantrel: the client remembered for [1] could not be forgotten (error [3]).", *data.list, L"", error);
    return ERROR_SUCCESS;
}

extern "C" UINT __stdcall RestoreDefaultMail(MSIHANDLE install)
{
    return Restore(install, true, true);
}

extern "C" UINT __stdcall RestoreListDefault(MSIHANDLE install)
{
    return Restore(install, true, false);
}

extern "C" UINT __stdcall RestoreReplacedClient(MSIHANDLE install)
{
    return Restore(install, false, true);
}

// ---- The setup's calls ---------------------------------------------------------------------------

// What the setup does with a default, by its name in mail_defaults.txt: 0 written, -1 failed or no
// such default.
extern "C" int __stdcall SetupWriteDefaultMail(const wchar_t* name)
{
    const MailDefault* list = name == nullptr ? nullptr : FindMailDefault(name, wcslen(name));
    LSTATUS error = ERROR_SUCCESS;
    return list != nullptr && WriteDefault(*list, &error) == Outcome::Written ? 0 : -1;
}

// 0 kept (it names another client), 1 given back, 2 removed (nothing to give it back to, or the client
// it replaced is no longer registered), -1 failed or no such default.
extern "C" int __stdcall SetupGiveBackDefaultMail(const wchar_t* name)
{
    const MailDefault* list = name == nullptr ? nullptr : FindMailDefault(name, wcslen(name));
    if (list == nullptr)
        return -1;
    Text remembered;
    LSTATUS error = ERROR_SUCCESS;
    switch (GiveBackDefault(*list, &remembered, &error)) {
    case Outcome::Kept:
        return 0;
    case Outcome::GivenBack:
        return 1;
    case Outcome::Removed:
    case Outcome::NotRegistered:
        return 2;
    default:
        return -1;
    }
}

// What the uninstall will do with a default, for the uninstaller's confirmation before it: 0 keep,
// 1 give back to the client copied into client (capacity units, NUL included), 2 remove, -1 no such
// default, or it cannot be read. Nothing is changed.
extern "C" int __stdcall SetupForeseeGiveBack(const wchar_t* name, wchar_t* client, int capacity)
{
    const MailDefault* list = name == nullptr ? nullptr : FindMailDefault(name, wcslen(name));
    if (list == nullptr || client == nullptr || capacity < 1)
        return -1;
    client[0] = L'\0';
    Text remembered;
    GiveBackDecision decision = GiveBackDecision::Keep;
    if (ForeseeGiveBack(*list, &remembered, &decision) != ERROR_SUCCESS)
        return -1;
    switch (decision) {
    case GiveBackDecision::Keep:
        return 0;
    case GiveBackDecision::WriteRemembered: {
        const size_t room = static_cast<size_t>(capacity) - 1;
        const size_t length = remembered.length < room ? remembered.length : room;
        wmemcpy(client, remembered.units, length);
        client[length] = L'\0';
        return 1;
    }
    case GiveBackDecision::Delete:
        return 2;
    }
    return -1;
}

namespace {

const wchar_t kSessionManager[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
const wchar_t kPendingRenames[] = L"PendingFileRenameOperations";

// The libraries by their real paths: a deletion scheduled for the restart names the path as the
// system reads it then, never through the 32-bit setup's redirected System32.
bool LibraryPaths(wchar_t (*paths)[MAX_PATH], size_t* lengths)
{
    const wchar_t* const folders[] = {L"\\System32\\ostrimo.dll", L"\\SysWOW64\\ostrimo.dll"};
    wchar_t windows[MAX_PATH];
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return false;
    for (size_t i = 0; i < 2; ++i) {
        if (length + wcslen(folders[i]) >= MAX_PATH)
            return false;
        wmemcpy(paths[i], windows, length);
        wcscpy(paths[i] + length, folders[i]);
        lengths[i] = wcslen(paths[i]);
    }
    return true;
}

void FreeBlock(void* block)
{
    if (block != nullptr)
        HeapFree(GetProcessHeap(), 0, block);
}

} // namespace

namespace {

// The restart list as stored, in a block of the process heap that the caller frees; null where there
// is none or it cannot be read. *units: its whole UTF-16 units.
wchar_t* ReadRestartList(HKEY key, size_t* units)
{
    *units = 0;
    DWORD type = REG_NONE;
    DWORD bytes = 0;
    if (RegQueryValueExW(key, kPendingRenames, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
        type != REG_MULTI_SZ || bytes > 0x7FFFFFF0u)
        return nullptr;
    // Room for the filter's closing empty string, beyond what the list holds.
    const size_t room = bytes / sizeof(wchar_t) + 2;
    wchar_t* list = static_cast<wchar_t*>(HeapAlloc(GetProcessHeap(), 0, room * sizeof(wchar_t)));
    if (list == nullptr)
        return nullptr;
    if (RegQueryValueExW(key, kPendingRenames, nullptr, &type, reinterpret_cast<BYTE*>(list), &bytes) != ERROR_SUCCESS ||
        type != REG_MULTI_SZ || bytes / sizeof(wchar_t) + 2 > room) {
        FreeBlock(list);
        return nullptr;
    }
    // An odd byte at the end is half a unit: no string of the list can hold it.
    *units = bytes / sizeof(wchar_t);
    return list;
}

} // namespace

// The uninstaller's check of a file it could not delete: 1 where the restart deletes it, 0 otherwise.
extern "C" int __stdcall IsDeletedAtTheRestart(const wchar_t* path)
{
    if (path == nullptr)
        return 0;
    UniqueKey key;
    if (OpenRegistryKey(HKEY_LOCAL_MACHINE, kSessionManager, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return 0;
    size_t units = 0;
    wchar_t* list = ReadRestartList(key.get(), &units);
    if (list == nullptr)
        return 0;
    const bool deletes = RestartListDeletes(Units(list), units, Units(path), wcslen(path));
    FreeBlock(list);
    return deletes ? 1 : 0;
}

// An earlier uninstall may have left its running uninstaller, the folder or a library for deletion at
// the restart, by name. That restart must not take what this install writes: the first pending pair
// that names the install folder, a file in it or a library leaves the list, and its source is copied
// into removed (capacity units, NUL included). 1: a pair left the list; 0: none is left, or the list
// cannot be read or written, which leaves it as it was. The setup calls it until it answers 0.
extern "C" int __stdcall TakeInstalledFileFromTheRestart(const wchar_t* installDir, wchar_t* removed, int capacity)
{
    if (installDir == nullptr || removed == nullptr || capacity < 1)
        return 0;
    removed[0] = L'\0';
    wchar_t libraries[2][MAX_PATH];
    size_t libraryLengths[2];
    if (!LibraryPaths(libraries, libraryLengths))
        return 0;
    const char16_t* files[] = {Units(libraries[0]), Units(libraries[1])};
    const InstalledPaths installed = {Units(installDir), wcslen(installDir), files, libraryLengths, 2};

    UniqueKey key;
    if (OpenRegistryKey(HKEY_LOCAL_MACHINE, kSessionManager, KEY_QUERY_VALUE | KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return 0;
    size_t units = 0;
    wchar_t* list = ReadRestartList(key.get(), &units);
    if (list == nullptr)
        return 0;
    int taken = 0;
    wchar_t* kept = static_cast<wchar_t*>(HeapAlloc(GetProcessHeap(), 0, (units + 2) * sizeof(wchar_t)));
    if (kept != nullptr) {
        const RestartListFilter filtered =
            FilterRestartList(Units(list), units, installed, 1, reinterpret_cast<char16_t*>(kept));
        if (filtered.removedPairs != 0) {
            const LSTATUS written =
                filtered.keptUnits <= 1
                    ? RegDeleteValueW(key.get(), kPendingRenames)
                    : RegSetValueExW(key.get(), kPendingRenames, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(kept),
                                     static_cast<DWORD>(filtered.keptUnits * sizeof(wchar_t)));
            if (written == ERROR_SUCCESS) {
                const size_t length = filtered.firstRemovedLength < static_cast<size_t>(capacity)
                                          ? filtered.firstRemovedLength
                                          : static_cast<size_t>(capacity) - 1;
                wmemcpy(removed, list + filtered.firstRemoved, length);
                removed[length] = L'\0';
                taken = 1;
            }
        }
    }
    FreeBlock(list);
    FreeBlock(kept);
    return taken;
}
