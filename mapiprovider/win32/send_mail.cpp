// MAPISendMail: hands the caller's message to Corvenu and blocks the caller until Corvenu has ended.
// Every step that could hand Corvenu less than the caller's message stops the send before Corvenu
// starts, and the caller learns of it from the result.
#include "ansi_code_page.h"
#include "corvenu.h"
#include "failure_messages.h"
#include "heap_bytes.h"
#include "locate_mail_client.h"
#include "ostrimo_diagnostic.h"
#include "ostrimo_exports.h"
#include "ostrimo_texts.h"
#include "path_capacity.h"
#include "record_arrays.h"
#include "send_command_line.h"
#include "send_mail.h"
#include "send_mail_wide.h"
#include "show_ostrimo_message.h"
#include "simple_mapi.h"
#include "simple_mapi_wide.h"
#include "stage_attachments.h"
#include "staging_paths.h"
#include "start_client_process.h"
#include "write_hand_off_file.h"

#include <windows.h>

#include <stdint.h>

#include <memory>

namespace {

// Corvenu may still read the hand-off file in the moment after its process has ended.
const DWORD kHandOffGraceMs = 1000;
const DWORD kInputIdleMs = 10000;

// False when Corvenu could not be started. A failed start shows its box and keeps the same pause as
// an ended Corvenu, and does nothing more.
bool RunCorvenu(const char* executable, char* commandLine)
{
    const HANDLE process = StartClientProcess(executable, commandLine);
    if (process == nullptr) {
        TraceOstrimo("CreateProcessA", executable, GetLastError());
        ShowOstrimoMessage(OSTRIMO_START_FAILURE_TEXT, OSTRIMO_START_FAILURE_CAPTION);
        Sleep(kHandOffGraceMs);
        return false;
    }
    (void)WaitForInputIdle(process, kInputIdleMs); // ready or not, the wait below decides
    // The process handle, not the exit code: an exit code of 259 would read as still running.
    (void)WaitForSingleObject(process, INFINITE);
    (void)CloseHandle(process);
    Sleep(kHandOffGraceMs);
    return true;
}

// The temporary folder as the code page spells it exactly, in a buffer of kPathCapacity bytes. A
// best-fit spelling ("Omega" for a profile named with an omega) names another user's folder, which
// may exist: the folder's short form stands in for a name the page lacks, and without one of those
// the send stops before anything is written.
bool GetExactTempDir(const CodePage* page, char* tempDir)
{
    wchar_t wide[kPathCapacity];
    const DWORD length = GetTempPathW(kPathCapacity, wide);
    if (length == 0 || length >= kPathCapacity) {
        TraceOstrimo("GetTempPathW", nullptr, length == 0 ? GetLastError() : ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    if (SpellTextExactly(page, reinterpret_cast<const char16_t*>(wide), tempDir, kPathCapacity))
        return true;
    wchar_t shortForm[kPathCapacity];
    const DWORD shortLength = GetShortPathNameW(wide, shortForm, kPathCapacity);
    if (shortLength == 0 || shortLength >= kPathCapacity) {
        TraceOstrimoWide("GetShortPathNameW", wide, shortLength == 0 ? GetLastError() : ERROR_FILENAME_EXCED_RANGE,
                         page);
        return false;
    }
    if (SpellTextExactly(page, reinterpret_cast<const char16_t*>(shortForm), tempDir, kPathCapacity))
        return true;
    TraceOstrimoWide("SpellTextExactly", shortForm, ERROR_NO_UNICODE_TRANSLATION, page);
    return false;
}

// Owners of the blocks from AllocBytes and of the hand-off file with its path. On every way out,
// once Corvenu has ended or when it will never be started, each block is freed and the file is
// removed. The deleters hold no state, so that no function's address is stored in the image.
struct FreeBlock {
    void operator()(char* block) const { FreeBytes(block); }
};
struct RemoveHandOffFile {
    void operator()(char* path) const
    {
        (void)DeleteFileA(path);
        FreeBytes(path);
    }
};
typedef std::unique_ptr<char, FreeBlock> Bytes;
typedef std::unique_ptr<char, RemoveHandOffFile> HandOffFile;

// The steps that a refused message's diagnostic line names, one set for each send road.
struct ArgumentSteps {
    const char* noMessage;
    const char* noRecipients;
    const char* counts;
};
const ArgumentSteps kAnsiSteps = {"MAPISendMail lpMessage", "MAPISendMail lpRecips", "MAPISendMail counts"};
const ArgumentSteps kWideSteps = {"MAPISendMailW lpMessage", "MAPISendMailW lpRecips", "MAPISendMailW counts"};

template <typename Message> uint32_t CheckMessage(const Message* message, const ArgumentSteps* steps)
{
    // No message, or a count of recipients with no records behind it: nothing to hand over.
    if (message == nullptr || (message->nRecipCount != 0 && message->lpRecips == nullptr)) {
        TraceOstrimo(message == nullptr ? steps->noMessage : steps->noRecipients, nullptr, ERROR_INVALID_PARAMETER);
        return MAPI_E_FAILURE;
    }
    if (!MessageArraysFit(message)) {
        TraceOstrimo(steps->counts, nullptr, ERROR_ARITHMETIC_OVERFLOW);
        return MAPI_E_INSUFFICIENT_MEMORY; // as a conversion of the message would find
    }
    return SUCCESS_SUCCESS;
}

} // namespace

uint32_t CheckSendArguments(const MapiMessage* message)
{
    return CheckMessage(message, &kAnsiSteps);
}

uint32_t CheckSendArguments(const MapiMessageW* message)
{
    return CheckMessage(message, &kWideSteps);
}

extern "C" uint32_t __stdcall MAPISendMail(uintptr_t /*lhSession*/, uintptr_t /*ulUIParam*/, MapiMessage* lpMessage,
                                           uint32_t /*flFlags*/, uint32_t /*ulReserved*/)
{
    const uint32_t checked = CheckSendArguments(lpMessage);
    if (checked != SUCCESS_SUCCESS)
        return checked;
    if (lpMessage->ulReserved == kUtf8CodePage)
        return SendUtf8Message(lpMessage);
    return SendToCorvenu(lpMessage, nullptr);
}

uint32_t SendToCorvenu(const MapiMessage* lpMessage, const MapiMessageW* wideMessage)
{
    char* installFolder = nullptr;
    unsigned long folderBytes = 0;
    LocateOutcome outcome = LocateMailClient(&installFolder, &folderBytes, OSTRIMO_DIAGNOSTIC_SOURCE);
    if (outcome != LocateOutcome::Found) {
        ShowOstrimoMessage(LocateFailureText(outcome));
        return MAPI_E_FAILURE;
    }
    Bytes folder(installFolder);
    Bytes executable(BuildClientExecutable(folder.get()));
    if (executable == nullptr) {
        TraceOstrimo("BuildClientExecutable", nullptr, ERROR_NOT_ENOUGH_MEMORY);
        return MAPI_E_INSUFFICIENT_MEMORY;
    }
    char tempDir[kPathCapacity];
    LeadByteTable leadBytes;
    CodePage page;
    LoadAnsiCodePage(&page, &leadBytes);
    if (!GetExactTempDir(&page, tempDir)) {
        ShowOstrimoMessage(OSTRIMO_TEMP_PATH_TEXT);
        return MAPI_E_FAILURE;
    }

    char* written = nullptr;
    uint32_t result = WriteHandOffFile(lpMessage, tempDir, &leadBytes, &written);
    HandOffFile handOff(written);
    // A send whose line cannot fit even with the shortest copies is refused before any is made: a
    // thousand copies take minutes, and would all go again.
    char stagingFolder[kPathCapacity];
    // A count with no records behind it is the staging's to refuse, as not found.
    if (result == SUCCESS_SUCCESS && lpMessage->lpFiles != nullptr &&
        BuildStagingFolder(tempDir, stagingFolder, sizeof stagingFolder) &&
        !SendCommandLineCanFit(folder.get(), handOff.get(), stagingFolder, lpMessage->nFileCount, &leadBytes)) {
        TraceOstrimo("BuildSendCommandLine", nullptr, ERROR_FILENAME_EXCED_RANGE);
        ShowOstrimoMessage(OSTRIMO_TOO_MANY_ATTACHMENTS_TEXT);
        return MAPI_E_TOO_MANY_FILES;
    }
    StagedCopies stagedCopies;
    if (result == SUCCESS_SUCCESS)
        result = StageAttachments(lpMessage, wideMessage, tempDir, &page, &stagedCopies);
    if (result != SUCCESS_SUCCESS)
        return result;
    char* line = nullptr;
    const SendLineOutcome lineOutcome = BuildSendCommandLine(folder.get(), handOff.get(), stagedCopies.get(),
                                                             lpMessage->nFileCount, &line, &leadBytes);
    Bytes commandLine(line);
    // With a line, Corvenu is handed the copies and the line holds their paths. Without one, Corvenu
    // will never see the copies, so they are removed before the box is shown.
    if (lineOutcome == SendLineOutcome::Built)
        LeaveCopiesForCorvenu(&stagedCopies);
    else
        stagedCopies.reset();
    if (lineOutcome == SendLineOutcome::TooLong) {
        TraceOstrimo("BuildSendCommandLine", nullptr, ERROR_FILENAME_EXCED_RANGE);
        ShowOstrimoMessage(OSTRIMO_TOO_MANY_ATTACHMENTS_TEXT);
        return MAPI_E_TOO_MANY_FILES;
    }
    if (lineOutcome != SendLineOutcome::Built) {
        TraceOstrimo("BuildSendCommandLine", nullptr, ERROR_NOT_ENOUGH_MEMORY);
        return MAPI_E_INSUFFICIENT_MEMORY;
    }
    return RunCorvenu(executable.get(), commandLine.get()) ? SUCCESS_SUCCESS : MAPI_E_FAILURE;
}
