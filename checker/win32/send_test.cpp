// The test message through the system's own mapi32.dll, the road that every program of this bitness
// takes; the other bitness's road through the twin program beside this one.
#include "run_checks.h"

#include "checker_platform.h"
#include "judge_checks.h"

#include <mapi.h>
#include <string.h>
#include <wchar.h>

namespace {

const char kSubject[] = "Vantrel test message";
const char kBody[] = "This message was sent by VantrelCheck --send-test through the system's mapi32.dll. "
                     "That it reached Corvenu proves that programs of this bitness can send by mail through "
                     "Vantrel and ostrimo.dll. It carries one small text file.\r\n";
const char kAttachmentName[] = "Vantrel test.txt";
const char kAttachmentText[] = "The attachment of Vantrel's test message.\r\n";

// The twin is the same program built for the other bitness, in the same folder.
bool TwinPath(wchar_t* path, size_t capacity)
{
    const DWORD length = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(capacity));
    if (length == 0 || length >= capacity)
        return false;
    wchar_t* name = wcsrchr(path, L'\\');
    const wchar_t* twin = OwnBits() == 64 ? L"VantrelCheck.exe" : L"VantrelCheck64.exe";
    if (name == nullptr || static_cast<size_t>(name + 1 - path) + wcslen(twin) + 1 > capacity)
        return false;
    wcscpy(name + 1, twin);
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

// The twin's send: its exit code is the result, or SEND_TWIN_NOT_RUN.
unsigned long RunTwin(const wchar_t* twin)
{
    wchar_t commandLine[MAX_PATH + 32];
    wcscpy(commandLine, L"\"");
    wcscat(commandLine, twin);
    wcscat(commandLine, L"\" --send-only");
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(twin, commandLine, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
        return SEND_TWIN_NOT_RUN;
    CloseHandle(process.hThread);
    // Corvenu is interactive: the send lasts as long as the user takes with the message.
    DWORD code = SEND_TWIN_NOT_RUN;
    if (WaitForSingleObject(process.hProcess, INFINITE) != WAIT_OBJECT_0 || !GetExitCodeProcess(process.hProcess, &code))
        code = SEND_TWIN_NOT_RUN;
    CloseHandle(process.hProcess);
    return code;
}

} // namespace

unsigned long SendTestMessage()
{
    char folder[MAX_PATH];
    char attachment[MAX_PATH];
    const DWORD length = GetTempPathA(MAX_PATH, folder);
    if (length == 0 || length >= MAX_PATH || GetTempFileNameA(folder, "vtc", 0, attachment) == 0)
        return SEND_NO_ATTACHMENT;
    const HANDLE file = CreateFileA(attachment, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    const bool made = file != INVALID_HANDLE_VALUE &&
                      WriteFile(file, kAttachmentText, sizeof kAttachmentText - 1, &written, nullptr) &&
                      written == sizeof kAttachmentText - 1;
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    unsigned long result = SEND_NO_ATTACHMENT;
    const HMODULE mapi = made ? LoadLibraryA("mapi32.dll") : nullptr;
    if (made && mapi == nullptr)
        result = SEND_NO_DISPATCHER;
    const LPMAPISENDMAIL send =
        mapi != nullptr ? reinterpret_cast<LPMAPISENDMAIL>(reinterpret_cast<void*>(GetProcAddress(mapi, "MAPISendMail")))
                        : nullptr;
    if (mapi != nullptr && send == nullptr)
        result = SEND_NO_DISPATCHER;
    if (send != nullptr) {
        char subject[sizeof kSubject], body[sizeof kBody], name[sizeof kAttachmentName];
        memcpy(subject, kSubject, sizeof kSubject);
        memcpy(body, kBody, sizeof kBody);
        memcpy(name, kAttachmentName, sizeof kAttachmentName);
        MapiFileDesc files = {0, 0, static_cast<ULONG>(-1), attachment, name, nullptr};
        MapiMessage message = {0, subject, body, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr, 1, &files};
        result = send(0, 0, &message, MAPI_DIALOG, 0);
    }
    if (mapi != nullptr)
        FreeLibrary(mapi);
    (void)DeleteFileA(attachment); // made by GetTempFileNameA even when the write failed
    return result;
}

void RunSendTests(CheckReport* report)
{
    const char* own = OwnBits() == 64 ? "send.64" : "send.32";
    const char* other = OwnBits() == 64 ? "send.32" : "send.64";
    const unsigned long result = SendTestMessage();
    wchar_t twin[MAX_PATH];
    // On 32-bit Windows there is no other road.
    const bool twinRuns = OnWindows64() && TwinPath(twin, MAX_PATH);
    const unsigned long twinResult = twinRuns ? RunTwin(twin) : 0;
    // In the report's order of bitness, whichever ran first.
    if (OwnBits() == 32) {
        JudgeSend(report, own, result);
        if (twinRuns)
            JudgeSend(report, other, twinResult);
    } else {
        if (twinRuns)
            JudgeSend(report, other, twinResult);
        JudgeSend(report, own, result);
    }
}
