// VantrelCheck: checks the whole chain from a mailto link or a Simple MAPI send to Corvenu, says what
// is wrong and how to fix it, and on request sends a test message. It reads; only --make-default
// writes (the user's own default) and only --send-test sends.
#include "check_report.h"
#include "checker_options.h"
#include "checker_platform.h"
#include "checker_texts.h"
#include "heap_bytes.h"
#include "mail_client_entry_table.h"
#include "run_checks.h"
#include "version.h"

#include <string.h>

namespace {

// The report goes out in one write, so that a script reading a pipe sees it whole.
// The longest report: every line's detail and fix at their capacity, each byte escaped as \u00XX.
struct OutputBuffer {
    char bytes[CHECK_LINES_MAX * 2 * CHECK_TEXT_CAPACITY * 6 + 4096];
    size_t used;
    bool overflowed;
};

bool Collect(void* context, const char* bytes, size_t count)
{
    OutputBuffer* buffer = static_cast<OutputBuffer*>(context);
    if (count > sizeof buffer->bytes - buffer->used) {
        buffer->overflowed = true;
        return false;
    }
    memcpy(buffer->bytes + buffer->used, bytes, count);
    buffer->used += count;
    return true;
}

bool Say(DWORD stream, const char* text)
{
    return WriteOut(stream, text, strlen(text));
}

// Started from Explorer or the Start menu the console is this program's alone, and closes with it:
// then the reader needs a moment. A shared console (a prompt, a script) stays, so nothing waits; nor
// does a run whose input or output is not that console, which a program reads and not a person.
void WaitIfOwnConsole()
{
    DWORD processes[2];
    DWORD mode = 0;
    if (GetConsoleProcessList(processes, 2) != 1 || !GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) ||
        !GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode))
        return;
    Say(STD_OUTPUT_HANDLE, "\r\nPress Enter to close this window.");
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    wchar_t typed[64];
    DWORD read = 0;
    (void)ReadConsoleW(input, typed, 64, &read, nullptr); // any line, or its end, closes
}

// Windows' build number as it is, not as the version APIs tell a program without a manifest.
DWORD WindowsBuild(DWORD* major)
{
    struct VersionInfo {
        ULONG size, major, minor, build, platform;
        WCHAR servicePack[128];
    };
    typedef LONG(WINAPI * GetVersion)(VersionInfo*);
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const GetVersion get =
        ntdll != nullptr ? reinterpret_cast<GetVersion>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
                         : nullptr;
    VersionInfo info = {};
    info.size = sizeof info;
    *major = 0;
    if (get == nullptr || get(&info) != 0)
        return 0;
    *major = info.major;
    return info.build;
}

// Windows' own page for choosing defaults, chosen by Windows' version as the setup's finish page
// chooses it: at Vantrel where Windows can point at one application (build 22000 on), the Default
// apps page of Settings on Windows 10, the control panel's Default Programs before it, and where
// no page of Settings opens.
// The shell is loaded only here: as an import it would cost every check its start-up.
bool OpenDefaultApps()
{
    typedef HINSTANCE(WINAPI * Execute)(HWND, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, int);
    const HMODULE shell = LoadLibraryW(L"shell32.dll");
    const Execute execute =
        shell != nullptr ? reinterpret_cast<Execute>(reinterpret_cast<void*>(GetProcAddress(shell, "ShellExecuteW")))
                         : nullptr;
    DWORD major = 0;
    const DWORD build = WindowsBuild(&major);
    bool opened = false;
    const wchar_t* const pages[] = {build >= 22000 ? L"ms-settings:defaultapps?registeredAppMachine=Vantrel" : nullptr,
                                    major >= 10 ? L"ms-settings:defaultapps" : nullptr};
    for (const wchar_t* page : pages) {
        if (execute != nullptr && page != nullptr && !opened)
            opened = reinterpret_cast<INT_PTR>(execute(nullptr, L"open", page, nullptr, nullptr, SW_SHOWNORMAL)) > 32;
    }
    wchar_t control[MAX_PATH + 16];
    const UINT length = GetSystemDirectoryW(control, MAX_PATH);
    if (execute != nullptr && !opened && length > 0 && length < MAX_PATH) {
        wcscpy(control + length, L"\\control.exe");
        opened = reinterpret_cast<INT_PTR>(execute(nullptr, L"open", control, L"/name Microsoft.DefaultPrograms",
                                                   nullptr, SW_SHOWNORMAL)) > 32;
    }
    if (shell != nullptr)
        FreeLibrary(shell);
    return opened;
}

// The user's own default, which overrides the computer's for this user and needs no administrator.
bool MakeDefault()
{
    if (!EntryIsRegistered()) {
        Say(STD_ERROR_HANDLE, "Vantrel is not registered as a mail program, so it cannot be your default: "
                              "run the Vantrel setup again.\r\n");
        return false;
    }
    UniqueKey key;
    static const char kName[] = MAIL_CLIENT_ENTRY_NAME;
    LSTATUS status = CreateRegistryKey(HKEY_CURRENT_USER, "Software\\Clients\\Mail", KEY_SET_VALUE, &key);
    if (status == ERROR_SUCCESS)
        status = RegSetValueExA(key.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(kName), sizeof kName);
    if (status != ERROR_SUCCESS) {
        Say(STD_ERROR_HANDLE, "Your default mail program could not be set in HKCU\\Software\\Clients\\Mail.\r\n");
        return false;
    }
    Say(STD_ERROR_HANDLE, "Vantrel is now your default mail program.\r\n");
    return true;
}

struct Work {
    CheckReport report;
    OutputBuffer output;
};

int Check(const CheckerOptions& options)
{
    // Tens of kilobytes: from the heap, so that neither the stack nor the file carries them.
    Work* work = static_cast<Work*>(AllocBytes(sizeof(Work)));
    if (work == nullptr) {
        Say(STD_ERROR_HANDLE, "VantrelCheck has not enough memory to run.\r\n");
        return 1;
    }
    work->report.count = 0;
    work->output.used = 0;
    work->output.overflowed = false;
    RunChecks(&work->report);
    if (options.sendTest)
        RunSendTests(&work->report);
    const bool formatted =
        options.json ? WriteReportJson(&work->report, CHECKER_PRODUCT, RELEASE_VERSION_TEXT, Collect, &work->output)
                     : WriteReportText(&work->report, Collect, &work->output);
    int code = ReportExitCode(&work->report);
    if (!formatted || !WriteOut(STD_OUTPUT_HANDLE, work->output.bytes, work->output.used)) {
        Say(STD_ERROR_HANDLE, "VantrelCheck could not write its report.\r\n");
        code = 1;
    }
    FreeBytes(work);
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    const CheckerOptions options = ParseCheckerOptions(argc, argv);
    if (options.unknown != nullptr) {
        Say(STD_ERROR_HANDLE, "Unknown option: ");
        char shown[MAX_PATH * 3];
        AnsiToUtf8(options.unknown, shown, sizeof shown);
        Say(STD_ERROR_HANDLE, shown);
        Say(STD_ERROR_HANDLE, "\r\n");
        Say(STD_ERROR_HANDLE, CHECKER_USAGE);
        WaitIfOwnConsole();
        return 2;
    }
    if (options.sendOnly)
        return static_cast<int>(SendTestMessage());
    int code = 0;
    if (options.help)
        code = Say(STD_OUTPUT_HANDLE, CHECKER_USAGE) ? 0 : 1;
    else if (options.defaultApps)
        code = OpenDefaultApps() ? 0 : 1;
    else if (options.makeDefault && !MakeDefault())
        code = 1;
    else
        code = Check(options);
    WaitIfOwnConsole();
    return code;
}
