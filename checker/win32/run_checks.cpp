/*
 * Gathers facts about the machine's mail setup and hands each group to a Judge function together
 * with the report. RunChecks drives the sequence: the mail client itself, the registry entry in
 * one or two views, the program and libraries the entry names, the defaults, the mailto choice,
 * the system's dispatcher and last the signatures. FileCheck carries a file's state along this
 * path: LookAtFile fills in path and existence, ReadPe reads the contents, and CheckSignatures
 * relies on both having been done. On 32-bit Windows the steps for the 64-bit view are left out.
 */
#include "run_checks.h"

#include "checker_platform.h"
#include "corvenu.h"
#include "entry_compare.h"
#include "heap_bytes.h"
#include "judge_checks.h"
#include "locate_mail_client.h"
#include "pe_facts.h"
#include "vantrel_texts.h"

#include <string.h>

namespace {

const size_t kRows = sizeof kMailClientEntryValues / sizeof kMailClientEntryValues[0];
// Larger than any value that registration writes, so that a longer one reads as different.
const DWORD kValueCapacity = 2048;

const char* ViewName(unsigned bits)
{
    return bits == 64 ? "64-bit" : "32-bit";
}

// The reads point into values, and the comparison's texts may point there too, so a view must stay
// where it is and outlive their use.
struct EntryView {
    bool keyExists;
    char values[kRows][kValueCapacity];
    EntryValueRead reads[kRows];
    EntryComparison comparison;
};

void ReadEntry(unsigned bits, EntryView* view)
{
    view->comparison = {EntryDifference::None, 0, {nullptr, 0}, {nullptr, 0}, {nullptr, 0}};
    const UniqueKey client = OpenKeyForReading(HKEY_LOCAL_MACHINE, MAIL_CLIENT_ENTRY_KEY, ViewOf(bits));
    view->keyExists = client != nullptr;
    for (size_t row = 0; row < kRows; ++row) {
        const MailClientEntryValue& value = kMailClientEntryValues[row];
        EntryValueRead& read = view->reads[row];
        read = {false, 0, view->values[row], 0};
        // Values lie under several keys, so each row opens its own; a missing key leaves the row
        // as not existing, with size 0.
        const UniqueKey key = OpenKeyForReading(HKEY_LOCAL_MACHINE, kMailClientEntryKeys[value.key].path, ViewOf(bits));
        DWORD type = 0, size = 0;
        if (key && ReadRegistryValue(key.get(), value.name, &type, view->values[row], kValueCapacity, &size)) {
            read.exists = true;
            read.type = type;
            // An oversized value keeps exists and type but gets size 0, because its bytes were not
            // read: 3000 stored bytes give 0, while 2048 are kept whole. There is then no room for
            // a terminator, so data must be read by size.
            read.size = size <= kValueCapacity ? size : 0;
        }
    }
    view->comparison = CompareEntry(view->reads, kRows, bits == 64);
}

// A span of the entry's text as a NUL-terminated ANSI path; false when there is none.
bool SpanText(const EntryText& span, char* text, size_t capacity)
{
    // The span has no terminator of its own and needs a byte for one: with capacity 260 it may
    // hold 259 characters. A NUL inside would silently shorten the path, so it is refused, and
    // text is left unwritten.
    if (span.start == nullptr || span.length >= capacity || memchr(span.start, '\0', span.length) != nullptr)
        return false;
    memcpy(text, span.start, span.length);
    text[span.length] = '\0';
    return true;
}

// exists implies known, and folder excludes exists. LookAtFile leaves unreadable and
// carriesSignature false; ReadPe sets the first, and its caller copies the second from the
// returned facts.
struct FileCheck {
    char path[MAX_PATH * 3]; // UTF-8, for the report
    wchar_t wide[MAX_PATH];
    bool known;
    bool exists;
    bool folder;
    bool unreadable; // it exists, but could not be opened
    bool carriesSignature;
};

void LookAtFile(const char* ansiPath, unsigned bits, FileCheck* file)
{
    file->known = ansiPath != nullptr && PathForBits(ansiPath, bits, file->wide, MAX_PATH);
    file->exists = file->known && FileExistsForBits(file->wide, bits);
    file->folder = file->known && !file->exists && FolderExistsForBits(file->wide, bits);
    file->unreadable = false;
    file->carriesSignature = false;
    // Shows the text as given, while wide may have had its system folder replaced, so the two can
    // name different folders.
    AnsiToUtf8(ansiPath != nullptr ? ansiPath : "", file->path, sizeof file->path);
}

// The file's facts from its bytes, and whether its version block names it internalName (when given).
PeFacts ReadPe(FileCheck& file, unsigned bits, const char* internalName = nullptr, bool* named = nullptr)
{
    size_t size = 0;
    bool opened = false;
    const unsigned char* bytes = file.exists ? MapFileForBits(file.wide, bits, &size, &opened) : nullptr;
    // An empty file opens but gives no bytes, so it is not unreadable; its facts are simply those
    // of no program.
    file.unreadable = file.exists && !opened;
    const PeFacts facts = bytes != nullptr ? ReadPeFacts(bytes, size) : PeFacts{false, 0, false, false};
    if (named != nullptr)
        *named = bytes != nullptr && VersionInternalNameIs(bytes, size, internalName);
    UnmapFile(bytes);
    return facts;
}

void CheckCorvenu(CheckReport* report)
{
    char* folder = nullptr;
    unsigned long byteCount = 0;
    const LocateOutcome outcome = LocateMailClient(&folder, &byteCount, "VantrelCheck");
    char shown[MAX_PATH * 3];
    AnsiToUtf8(folder != nullptr ? folder : "", shown, sizeof shown);
    JudgeRecord(report, outcome, shown);
    if (outcome != LocateOutcome::Found) {
        JudgeCorvenuProgram(report, nullptr, false);
        return;
    }
    // The very program both roads start: the folder text and the suffix, as they build it.
    char* executable = BuildClientExecutable(folder);
    FreeBytes(folder);
    const bool built = executable != nullptr;
    FileCheck program;
    LookAtFile(executable, OwnBits(), &program);
    FreeBytes(executable);
    JudgeCorvenuProgram(report, built ? program.path : nullptr, program.exists);
}

void CheckLibrary(CheckReport* report, unsigned bits, FileCheck* library)
{
    char dllPath[kValueCapacity];
    DWORD type = REG_NONE;
    const bool present = ReadRegistryText(HKEY_LOCAL_MACHINE, MAIL_CLIENT_ENTRY_KEY, "DllPath", ViewOf(bits), dllPath,
                                          sizeof dllPath, &type);
    // The dispatcher expands an expandable path before it loads the library: so does the check.
    char expanded[kValueCapacity];
    // The count includes the terminator, is 0 on failure and exceeds the buffer when the text did
    // not fit; in both cases the unexpanded text is used.
    const DWORD expandedLength =
        present && type == REG_EXPAND_SZ ? ExpandEnvironmentStringsA(dllPath, expanded, sizeof expanded) : 0;
    const char* path = expandedLength > 0 && expandedLength <= sizeof expanded ? expanded : dllPath;
    LookAtFile(present ? path : nullptr, bits, library);
    LibraryFacts facts = {present ? library->path : nullptr, library->exists, false, 0, false, false, library->folder,
                          false};
    if (library->exists) {
        const PeFacts pe = ReadPe(*library, bits, "ostrimo", &facts.versionSaysOstrimo);
        facts.unreadable = library->unreadable;
        library->carriesSignature = pe.carriesSignature;
        facts.isPe = pe.isPe;
        facts.bits = pe.bits;
        facts.exportsSendMail = pe.exportsSendMail;
    }
    JudgeLibrary(report, bits == 64 ? "library.64" : "library.32", bits, facts);
}

void CheckDefault(CheckReport* report, const char* id, HKEY root, const char* key, REGSAM view, bool user)
{
    char client[MAX_PATH];
    DefaultFacts facts = {false, client, false, false};
    client[0] = '\0';
    // Read as Simple MAPI reads it: whatever stands there counts, a text or not, long or short.
    const UniqueKey mail = OpenKeyForReading(root, key, view);
    DWORD type = REG_NONE, size = 0;
    // A null name reads the key's default value. The capacity passed is one less than the buffer,
    // which leaves room for the terminator added below.
    if (mail && ReadRegistryValue(mail.get(), nullptr, &type, client, sizeof client - 1, &size) && size > 0) {
        if (type != REG_SZ && type != REG_EXPAND_SZ) {
            facts.present = true;
            facts.unreadable = true;
            // client then holds a description for the report rather than a name, and unreadable
            // keeps it from being looked up as a key.
            strcpy(client, "a value that is not a text");
        } else if (size > sizeof client - 1) {
            facts.present = true;
            facts.unreadable = true;
            strcpy(client, "a text longer than any name of a mail program");
        } else {
            client[size] = '\0';
            // A text of just a terminator has size 1 but names nobody, so it counts as no default.
            facts.present = client[0] != '\0';
        }
    }
    if (facts.present && !facts.unreadable && strchr(client, '\\') == nullptr) {
        // The fit is exact: sizeof already counts a NUL, whose byte the added backslash takes, and
        // client needs at most 259 characters and its own NUL.
        char clientKey[sizeof MAIL_CLIENTS_KEY + MAX_PATH];
        strcpy(clientKey, MAIL_CLIENTS_KEY "\\");
        strcat(clientKey, client);
        // Clients are looked up under the machine's key even when the choice came from the user's.
        // The opened key is closed at once, as only its existence matters.
        facts.registered = OpenKeyForReading(HKEY_LOCAL_MACHINE, clientKey, view) != nullptr;
        // The user's choice counts as registered in either view.
        if (user && !facts.registered && OnWindows64())
            facts.registered = OpenKeyForReading(HKEY_LOCAL_MACHINE, clientKey, ViewOf(64)) != nullptr;
    }
    char shown[MAX_PATH * 3];
    AnsiToUtf8(client, shown, sizeof shown);
    facts.client = shown;
    if (user)
        JudgeUserDefault(report, facts);
    else
        JudgeMachineDefault(report, id, facts);
}

void CheckDispatcher(CheckReport* report, unsigned bits)
{
    wchar_t folder[MAX_PATH];
    // The 32-bit programs' system folder is SysWOW64 on 64-bit Windows, the 64-bit ones' System32.
    UINT length = bits == 32 && OnWindows64() ? GetSystemWow64DirectoryW(folder, MAX_PATH)
                                              : GetSystemDirectoryW(folder, MAX_PATH);
    FileCheck dispatcher = {};
    // The added name has 11 characters and its terminator makes 12, so a folder of up to 247
    // characters is accepted.
    if (length > 0 && length + 12 < MAX_PATH) {
        wcscpy(dispatcher.wide, folder);
        wcscat(dispatcher.wide, L"\\mapi32.dll");
        dispatcher.known = true;
        dispatcher.exists = FileExistsForBits(dispatcher.wide, bits);
    }
    WideToUtf8(dispatcher.wide, dispatcher.path, sizeof dispatcher.path);
    const PeFacts pe = ReadPe(dispatcher, bits);
    JudgeDispatcher(report, bits == 64 ? "mapi32.64" : "mapi32.32", dispatcher.path, dispatcher.exists,
                    pe.exportsSendMail && pe.bits == bits);
}

// WinVerifyTrust's answer for one file, loaded from wintrust.dll only when the check runs.
typedef LONG(WINAPI* VerifyTrust)(HWND, GUID*, void*);

// Laid out as wintrust.dll expects WINTRUST_FILE_INFO: the order and types of the fields are the
// contract, and cbStruct gives the size.
struct TrustFileInfo {
    DWORD cbStruct;
    const wchar_t* path;
    HANDLE file;
    GUID* subject;
};

// Matches WINTRUST_DATA in the same way. file is the union member that unionChoice selects, and
// state is filled by the verifying call for the closing one.
struct TrustData {
    DWORD cbStruct;
    void* policyCallback;
    void* sipClientData;
    DWORD uiChoice;
    DWORD revocationChecks;
    DWORD unionChoice;
    TrustFileInfo* file;
    DWORD stateAction;
    HANDLE state;
    wchar_t* urlReference;
    DWORD provFlags;
    DWORD uiContext;
    void* signatureSettings;
};

SignatureState VerifySignature(VerifyTrust verify, const FileCheck& file, unsigned bits, unsigned long* code)
{
    // WINTRUST_ACTION_GENERIC_VERIFY_V2
    GUID action = {0x00AAC56B, 0xCD44, 0x11D0, {0x8C, 0xC2, 0x00, 0xC0, 0x4F, 0xC2, 0x95, 0xEE}};
    TrustFileInfo info = {sizeof info, file.wide, nullptr, nullptr};
    TrustData data = {};
    data.cbStruct = sizeof data;
    data.uiChoice = 2;         // WTD_UI_NONE
    data.revocationChecks = 0; // WTD_REVOKE_NONE
    data.unionChoice = 1;      // WTD_CHOICE_FILE
    data.file = &info;
    data.stateAction = 1;      // WTD_STATEACTION_VERIFY
    // WTD_REVOCATION_CHECK_NONE | WTD_CACHE_ONLY_URL_RETRIEVAL: nothing that could wait on the network.
    data.provFlags = 0x10 | 0x1000;
    // The verifier opens the file by its path, as no handle is given, so redirection stays off
    // across the calls.
    void* redirection = SeeFilesAsBits(bits);
    const LONG result = verify(reinterpret_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    // The second call frees what the first stored in data.state, and is made after a failed
    // verification too. Its answer is dropped, and result keeps the first.
    data.stateAction = 2; // WTD_STATEACTION_CLOSE
    (void)verify(reinterpret_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    RestoreRedirection(redirection);
    *code = static_cast<unsigned long>(result);
    if (result == 0)
        return SignatureState::Verified;
    // TRUST_E_NOSIGNATURE, TRUST_E_SUBJECT_FORM_UNKNOWN, TRUST_E_PROVIDER_UNKNOWN: no signature to verify.
    if (*code == 0x800B0100 || *code == 0x800B0003 || *code == 0x800B0001)
        return SignatureState::Unsigned;
    return SignatureState::Broken;
}

void CheckSignatures(CheckReport* report, FileCheck* const* files, const unsigned* bits, size_t count)
{
    SignedFile signedFiles[3];
    size_t signedCount = 0;
    // A file without a certificate table is unsigned as it stands; the verifier and the libraries it
    // loads, the costliest part of a check, are needed only for one that carries a signature.
    bool anySigned = false;
    for (size_t i = 0; i < count; ++i)
        anySigned = anySigned || (files[i]->exists && files[i]->carriesSignature);
    const HMODULE wintrust = anySigned ? LoadLibraryW(L"wintrust.dll") : nullptr;
    const VerifyTrust verify =
        wintrust != nullptr
            ? reinterpret_cast<VerifyTrust>(reinterpret_cast<void*>(GetProcAddress(wintrust, "WinVerifyTrust")))
            : nullptr;
    for (size_t i = 0; i < count && signedCount < 3; ++i) {
        // Missing files are left out, so the two indexes part: with files 0 and 2 present, file 2
        // lands in slot 1 but still takes bits[2].
        if (!files[i]->exists)
            continue;
        SignedFile& file = signedFiles[signedCount++];
        file.path = files[i]->path;
        file.code = 0;
        if (!files[i]->carriesSignature)
            file.state = SignatureState::Unsigned;
        else if (verify != nullptr)
            file.state = VerifySignature(verify, *files[i], bits[i], &file.code);
        else
            file.state = SignatureState::Broken; // a signature that nothing here can verify does not verify

    }
    if (wintrust != nullptr)
        FreeLibrary(wintrust);
    JudgeSignatures(report, signedFiles, signedCount);
}

} // namespace

bool EntryIsRegistered()
{
    return OpenKeyForReading(HKEY_LOCAL_MACHINE, MAIL_CLIENT_ENTRY_KEY, ViewOf(32)) != nullptr;
}

void RunChecks(CheckReport* report)
{
    const bool windows64 = OnWindows64();
    CheckCorvenu(report);

    // Two views of the entry: several kilobytes each, so not on the stack.
    EntryView* views = static_cast<EntryView*>(AllocBytes(2 * sizeof(EntryView)));
    if (views == nullptr) {
        JudgeNoMemory(report, "entry.32");
        return;
    }
    const unsigned viewBits[] = {32, 64};
    for (unsigned i = 0; i < 2; ++i) {
        // The skipped view stays unwritten, so the code below uses views[0] alone, which is filled
        // on either Windows.
        if (viewBits[i] == 64 && !windows64)
            continue;
        ReadEntry(viewBits[i], &views[i]);
        JudgeEntry(report, viewBits[i] == 64 ? "entry.64" : "entry.32", ViewName(viewBits[i]), views[i].keyExists,
                   views[i].comparison);
    }

    // The program that the 32-bit view's mailto command names, the entry Vantrel.exe writes: the
    // one a link starts, whatever the entry's other values say.
    char programText[MAX_PATH];
    // The command points into views[0], so it is copied out before the views are freed.
    bool named = SpanText(views[0].comparison.command, programText, sizeof programText);
    // An expandable command is expanded before it starts, as the shell does.
    bool expandable = false;
    for (size_t row = 0; row < kRows && named; ++row) {
        const EntryValueRead& read = views[0].reads[row];
        // Finds the row whose bytes the command starts in, as its type says whether to expand. A
        // command one byte in, past an opening quote, still falls within its row's range.
        if (views[0].comparison.command.start >= read.data && views[0].comparison.command.start < read.data + read.size)
            expandable = read.type == REG_EXPAND_SZ;
    }
    FreeBytes(views);
    char expanded[MAX_PATH];
    if (expandable) {
        const DWORD length = ExpandEnvironmentStringsA(programText, expanded, sizeof expanded);
        named = length > 0 && length <= sizeof expanded;
    }
    FileCheck program;
    LookAtFile(named ? (expandable ? expanded : programText) : nullptr, 32, &program);
    bool vantrel = false;
    program.carriesSignature = ReadPe(program, 32, "Vantrel", &vantrel).carriesSignature;
    JudgeProgram(report, named ? program.path : nullptr, program.exists, vantrel);

    FileCheck libraries[2];
    for (unsigned i = 0; i < 2; ++i) {
        // On 32-bit Windows the second library is never looked at, and CheckSignatures reads the
        // other fields only when exists is true.
        libraries[i].exists = false;
        if (viewBits[i] == 64 && !windows64)
            continue;
        CheckLibrary(report, viewBits[i], &libraries[i]);
    }

    CheckDefault(report, "default.machine.32", HKEY_LOCAL_MACHINE, MAIL_CLIENTS_KEY, ViewOf(32), false);
    if (windows64)
        CheckDefault(report, "default.machine.64", HKEY_LOCAL_MACHINE, MAIL_CLIENTS_KEY, ViewOf(64), false);
    CheckDefault(report, "default.user", HKEY_CURRENT_USER, "Software\\Clients\\Mail", 0, true);

    char progId[MAX_PATH];
    // A failed read leaves progId empty, so the conversion below always has a text; the null
    // passed on tells the judge that no choice was read.
    const bool chosen = ReadRegistryText(HKEY_CURRENT_USER,
                                         "Software\\Microsoft\\Windows\\Shell\\Associations\\UrlAssociations\\mailto\\"
                                         "UserChoice",
                                         "ProgId", 0, progId, sizeof progId);
    char shownProgId[MAX_PATH * 3];
    AnsiToUtf8(progId, shownProgId, sizeof shownProgId);
    JudgeMailtoChoice(report, chosen ? shownProgId : nullptr);

    CheckDispatcher(report, 32);
    if (windows64)
        CheckDispatcher(report, 64);

    // The two arrays run in step: bits[i] is the bitness with which files[i] was looked at.
    FileCheck* const files[] = {&program, &libraries[0], &libraries[1]};
    const unsigned bits[] = {32, 32, 64};
    CheckSignatures(report, files, bits, 3);
}
