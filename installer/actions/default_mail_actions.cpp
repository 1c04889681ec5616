// The Windows Installer packages' own actions. On uninstall, a default mail client that DEFAULTMAIL=1
// replaced goes back: Windows Installer writes registry values only for the components it installs,
// never while it removes them, so giving a value back takes an action of the package's own.
//
// Each action runs deferred, after RemoveRegistryValues has taken Vantrel's default away, with the
// replaced client's name as its CustomActionData (vantrel.wxs.in decides when it runs). Scheduled
// there, a rollback of the removal writes Vantrel's default back over what the action wrote. A default
// that could not be given back never fails the uninstall: the action says why in the installation's log.
#include <windows.h>
#include <msi.h>
#include <msiquery.h>

#include <wchar.h>

namespace {

const wchar_t kMailClients[] = L"SOFTWARE\\Clients\\Mail";
const wchar_t kVantrel[] = L"Vantrel";
// A registry key's name has at most 255 characters; a longer name names no client.
const DWORD kClientNameCapacity = 256;

// A list of mail clients whose default value Vantrel may have taken.
struct DefaultList {
    HKEY root;
    const wchar_t* key;
    REGSAM view;
    const wchar_t* shown; // as the log names it
};

// A line of the installation's log (msiexec /l*v). Texts go in as fields, so that a client's name is
// never read as the log's own formatting.
void Log(MSIHANDLE install, const wchar_t* format, const DefaultList& list, const wchar_t* client,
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

// Registered: its key is in the machine's list of mail clients, in the view given.
bool Registered(const wchar_t* client, REGSAM view)
{
    HKEY clients;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kMailClients, 0, KEY_READ | view, &clients) != ERROR_SUCCESS)
        return false;
    HKEY key;
    LONG opened = RegOpenKeyExW(clients, client, 0, KEY_READ | view, &key);
    RegCloseKey(clients);
    if (opened != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// The list's default becomes the client named by CustomActionData, where that client is still
// registered and the default is gone or still names Vantrel.
UINT GiveBack(MSIHANDLE install, const DefaultList& list, REGSAM clientView)
{
    wchar_t client[kClientNameCapacity];
    DWORD length = ARRAYSIZE(client);
    UINT got = MsiGetPropertyW(install, L"CustomActionData", client, &length);
    if (got != ERROR_SUCCESS || length == 0) {
        Log(install, L"Vantrel: no client to give [1] back to (error [3]).", list, L"", static_cast<LONG>(got));
        return ERROR_SUCCESS;
    }
    if (!Registered(client, clientView)) {
        Log(install, L"Vantrel: [2], which Vantrel replaced as [1], is no longer registered; [1] stays without one.",
            list, client);
        return ERROR_SUCCESS;
    }

    HKEY key;
    LONG result = RegCreateKeyExW(list.root, list.key, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE | list.view,
                                  nullptr, &key, nullptr);
    if (result != ERROR_SUCCESS) {
        Log(install, L"Vantrel: [1] could not be opened to give it back to [2] (error [3]).", list, client, result);
        return ERROR_SUCCESS;
    }
    wchar_t current[kClientNameCapacity];
    DWORD type = REG_NONE;
    DWORD bytes = sizeof current - sizeof current[0];
    result = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(current), &bytes);
    current[result == ERROR_SUCCESS ? bytes / sizeof current[0] : 0] = L'\0';
    const bool readable = result == ERROR_SUCCESS && type == REG_SZ;
    // Where the views share one key (Windows 7 and later), the other view's action has given it back.
    if (readable && wcscmp(current, client) == 0) {
        Log(install, L"Vantrel: [1] names [2] again.", list, client);
        RegCloseKey(key);
        return ERROR_SUCCESS;
    }
    // Someone chose a client since Vantrel's default was taken away: that choice stands.
    if (result != ERROR_FILE_NOT_FOUND && !(readable && wcscmp(current, kVantrel) == 0)) {
        Log(install, L"Vantrel: [1] names another client now; it is not given back to [2].", list, client);
        RegCloseKey(key);
        return ERROR_SUCCESS;
    }
    result = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(client),
                            (length + 1) * sizeof client[0]);
    RegCloseKey(key);
    if (result == ERROR_SUCCESS)
        Log(install, L"Vantrel: [1] is given back to [2].", list, client);
    else
        Log(install, L"Vantrel: [1] could not be given back to [2] (error [3]).", list, client, result);
    return ERROR_SUCCESS;
}

} // namespace

// The machine's defaults, as each dispatcher reads them; the installing user's, which the dispatcher
// asks first, counts a client registered where the 32-bit dispatcher finds it, as the setup does.
extern "C" UINT __stdcall GiveBackMachineDefault(MSIHANDLE install)
{
    return GiveBack(install, {HKEY_LOCAL_MACHINE, kMailClients, KEY_WOW64_32KEY, L"HKLM\\SOFTWARE\\Clients\\Mail"},
                    KEY_WOW64_32KEY);
}

extern "C" UINT __stdcall GiveBackMachineDefault64(MSIHANDLE install)
{
    return GiveBack(install,
                    {HKEY_LOCAL_MACHINE, kMailClients, KEY_WOW64_64KEY, L"HKLM\\SOFTWARE\\Clients\\Mail (64-bit view)"},
                    KEY_WOW64_64KEY);
}

extern "C" UINT __stdcall GiveBackUserDefault(MSIHANDLE install)
{
    return GiveBack(install, {HKEY_CURRENT_USER, L"Software\\Clients\\Mail", 0, L"HKCU\\Software\\Clients\\Mail"},
                    KEY_WOW64_32KEY);
}
