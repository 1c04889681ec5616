/*
 * Turns facts already gathered into lines of the report. Each Judge function picks a status from
 * its arguments and hands the pieces of one sentence to Add, which takes a line through AddCheck,
 * joins the pieces into its detail and, unless the status is Ok, sets a fix from checker_texts.h.
 * Nothing here opens the registry or a file, so the caller must have the facts ready. The first
 * branch that applies writes the line, so a call adds at most one, and the order of the branches
 * decides which of several problems the user reads.
 */
#include "judge_checks.h"
#include "text_buffer.h"

#include "checker_texts.h"
#include "corvenu.h"

#include <string.h>

namespace {

template <size_t N>
void Detail(CheckLine* line, const char* const (&pieces)[N])
{
    // sizeof gives the buffer's room only while detail is an array inside CheckLine; for a pointer
    // it would give the pointer's own size.
    JoinText(line->detail, sizeof line->detail, pieces, N);
}

void Fix(CheckLine* line, const char* fix)
{
    const char* const pieces[] = {fix};
    JoinText(line->fix, sizeof line->fix, pieces, 1);
}

// One line; a full report drops it rather than overwrite another (it cannot be full: see AddCheck).
template <size_t N>
void Add(CheckReport* report, const char* id, CheckStatus status, const char* const (&pieces)[N], const char* fix)
{
    CheckLine* line = AddCheck(report, id, status);
    if (line == nullptr)
        return;
    // The pieces are joined into the line before Add returns, which lets callers pass buffers of
    // their own stack, as JudgeSend does with its digits.
    Detail(line, pieces);
    // Callers pass a null fix along with Ok, so fix must stay unread for that status.
    if (status != CheckStatus::Ok)
        Fix(line, fix);
}

} // namespace

bool IsVantrelName(const char* name)
{
    const char* vantrel = MAIL_CLIENT_ENTRY_NAME;
    // Only A to Z are folded, so the bytes of a UTF-8 letter outside ASCII compare as they are.
    // name is read at once and must not be null.
    for (; *name != '\0' && *vantrel != '\0'; ++name, ++vantrel) {
        const char a = *name >= 'A' && *name <= 'Z' ? static_cast<char>(*name - 'A' + 'a') : *name;
        const char b = *vantrel >= 'A' && *vantrel <= 'Z' ? static_cast<char>(*vantrel - 'A' + 'a') : *vantrel;
        if (a != b)
            return false;
    }
    // Both names must end together; otherwise one that merely begins like the other would pass.
    return *name == '\0' && *vantrel == '\0';
}

void JudgeNoMemory(CheckReport* report, const char* id)
{
    // The line stands under the id of the check that ran out of memory and speaks for the later
    // ones too, so the caller adds nothing for those.
    Add(report, id, CheckStatus::Fail, {"not enough memory to run this check and the ones after it"}, FIX_MEMORY);
}

void JudgeRecord(CheckReport* report, LocateOutcome outcome, const char* folder)
{
    // folder is read for Found alone and may be null for the other outcomes.
    switch (outcome) {
    case LocateOutcome::Found:
        Add(report, "corvenu.record", CheckStatus::Ok, {"Corvenu's setup record names ", folder}, nullptr);
        return;
    // Without the record Corvenu may not be installed at all, so the fix offers an installation;
    // the two cases below have the record but no usable folder, and there a repair is enough.
    case LocateOutcome::SetupKeyMissing:
        Add(report, "corvenu.record", CheckStatus::Fail,
            {"Corvenu's setup record HKLM\\" CORVENU_SETUP_KEY " (32-bit view) is missing: a mailto link shows "
             "\"Illigal Corvenu Registry Setup\""},
            FIX_INSTALL_CORVENU);
        return;
    case LocateOutcome::FolderSizeUnreadable:
        Add(report, "corvenu.record", CheckStatus::Fail,
            {"Corvenu's setup record has no " CORVENU_INSTALL_FOLDER_VALUE " value: a mailto link shows "
             "\"Illigal Corvenu Registry InstallFolder\""},
            FIX_REPAIR_CORVENU);
        return;
    case LocateOutcome::FolderUnreadable:
        Add(report, "corvenu.record", CheckStatus::Fail,
            {"Corvenu's setup record's " CORVENU_INSTALL_FOLDER_VALUE " value cannot be read: a mailto link "
             "shows \"Illigal Corvenu Registry InstallFolder\""},
            FIX_REPAIR_CORVENU);
        return;
    }
}

void JudgeCorvenuProgram(CheckReport* report, const char* program, bool exists)
{
    // A null program is handled before exists is looked at, as there is no path for it to speak of
    // and none to quote in the detail.
    if (program == nullptr)
        Add(report, "corvenu.program", CheckStatus::Fail, {"no folder of Corvenu's is known to look in"},
            FIX_INSTALL_CORVENU);
    else if (exists)
        Add(report, "corvenu.program", CheckStatus::Ok, {program, " exists"}, nullptr);
    else
        Add(report, "corvenu.program", CheckStatus::Fail, {program, " does not exist"}, FIX_REPAIR_CORVENU);
}

void JudgeEntry(CheckReport* report, const char* id, const char* viewName, bool keyExists,
                const EntryComparison& comparison)
{
    // comparison is not read when the key is missing: the line then names the whole key rather
    // than the first of its values.
    if (!keyExists) {
        Add(report, id, CheckStatus::Fail,
            {"HKLM\\" MAIL_CLIENT_ENTRY_KEY " is missing in the ", viewName, " registry view"}, FIX_RUN_SETUP_AGAIN);
        return;
    }
    if (comparison.difference == EntryDifference::None) {
        Add(report, id, CheckStatus::Ok,
            {"HKLM\\" MAIL_CLIENT_ENTRY_KEY " holds every value of the entry in the ", viewName, " registry view"},
            nullptr);
        return;
    }
    // row counts only once a difference is known: CompareEntry leaves it 0 for None, which is also
    // the number of a real row.
    const MailClientEntryValue& value = kMailClientEntryValues[comparison.row];
    const char* name = value.name != nullptr ? value.name : "(Default)";
    // Two of these end in a blank because the table's type follows them; " is missing" has none,
    // as an empty piece follows it. The results read "value (Default) is missing (32-bit registry
    // view)" or "value (Default) is not of the type REG_SZ (64-bit registry view)".
    const char* what = comparison.difference == EntryDifference::Missing     ? " is missing"
                       : comparison.difference == EntryDifference::WrongType ? " is not of the type "
                                                                             : " does not read as the entry's ";
    // The type that the table asks for, not the one found in the registry.
    const char* type = value.type == EntryValueType::Binary ? "REG_BINARY" : "REG_SZ";
    Add(report, id, CheckStatus::Fail,
        {"HKLM\\", kMailClientEntryKeys[value.key].path, " value ", name, what,
         comparison.difference == EntryDifference::Missing ? "" : type, " (", viewName, " registry view)"},
        FIX_RUN_SETUP_AGAIN);
}

void JudgeProgram(CheckReport* report, const char* program, bool exists, bool versionSaysVantrel)
{
    // Each test relies on the one before it: there is no file to look for without a path, and no
    // version block to judge without a file.
    if (program == nullptr)
        Add(report, "program", CheckStatus::Fail, {"no mailto command of Vantrel's names a program"},
            FIX_REPAIR_PROGRAM);
    else if (!exists)
        Add(report, "program", CheckStatus::Fail, {"the mailto command names ", program, ", which does not exist"},
            FIX_REPAIR_PROGRAM);
    else if (!versionSaysVantrel)
        Add(report, "program", CheckStatus::Fail,
            {"the mailto command names ", program, ", whose version block is not Vantrel's"}, FIX_REPAIR_PROGRAM);
    else
        Add(report, "program", CheckStatus::Ok, {"the mailto command names ", program}, nullptr);
}

void JudgeLibrary(CheckReport* report, const char* id, unsigned viewBits, const LibraryFacts& facts)
{
    const char* bits = viewBits == 64 ? "64-bit" : "32-bit";
    // The order matters. A folder is told apart before exists is asked, so it gets its own text
    // whatever exists says, and an unreadable file is reported before isPe, bits and the version,
    // which can only be known from a file that could be read.
    if (facts.path == nullptr) {
        Add(report, id, CheckStatus::Fail, {"the ", bits, " registry view's entry has no DllPath"},
            FIX_RUN_SETUP_AGAIN);
    } else if (facts.folder) {
        Add(report, id, CheckStatus::Fail, {"DllPath names ", facts.path, ", which is a folder, not a library"},
            FIX_RUN_SETUP_AGAIN);
    } else if (!facts.exists) {
        Add(report, id, CheckStatus::Fail, {"DllPath names ", facts.path, ", which does not exist"},
            FIX_RUN_SETUP_AGAIN);
    } else if (facts.unreadable) {
        // A program's loader cannot open it either while it stays so.
        Add(report, id, CheckStatus::Fail,
            {"DllPath names ", facts.path, ", which cannot be read (another program holds it locked, or access is denied)"},
            FIX_RUN_SETUP_AGAIN);
    } else if (!facts.isPe || facts.bits != viewBits) {
        // A library of the other bitness lands here as well: with viewBits 32 and facts.bits 64
        // the line says that it is not a 32-bit library and that 32-bit programs cannot load it.
        Add(report, id, CheckStatus::Fail,
            {"DllPath names ", facts.path, ", which is not a ", bits, " library: ", bits, " programs cannot load it"},
            FIX_RUN_SETUP_AGAIN);
    } else if (!facts.versionSaysOstrimo || !facts.exportsSendMail) {
        // When both facts are false the version block is the one named, and the missing export
        // shows only after that is put right.
        Add(report, id, CheckStatus::Fail,
            {"DllPath names ", facts.path,
             !facts.versionSaysOstrimo ? ", whose version block is not ostrimo's" : ", which exports no MAPISendMail"},
            FIX_RUN_SETUP_AGAIN);
    } else {
        Add(report, id, CheckStatus::Ok, {"DllPath names ", facts.path, ", ostrimo for ", bits, " programs"},
            nullptr);
    }
}

void JudgeMachineDefault(CheckReport* report, const char* id, const DefaultFacts& facts)
{
    // The view is taken from the id, so default.machine.64 reads as 64-bit and an id without .64
    // as 32-bit; a new id must keep that ending.
    const char* view = strstr(id, ".64") != nullptr ? "64-bit" : "32-bit";
    // An unreadable value comes before the name tests because its client text is no name to
    // compare. That text is still quoted, so it must be set even then. The name test comes before
    // registered: Vantrel is Ok here even when its key is missing, which JudgeEntry reports.
    if (facts.present && facts.unreadable)
        Add(report, id, CheckStatus::Fail,
            {"the computer's default mail program (", view, " view) is not a name of a mail program (", facts.client,
             "): Simple MAPI sends fail"},
            FIX_MAKE_DEFAULT);
    else if (!facts.present)
        Add(report, id, CheckStatus::Warn,
            {"the computer's default mail program (", view, " view) is not set: Simple MAPI sends may fail"},
            FIX_MAKE_DEFAULT);
    else if (IsVantrelName(facts.client))
        Add(report, id, CheckStatus::Ok, {"the computer's default mail program (", view, " view) is Vantrel"}, nullptr);
    else if (facts.registered)
        Add(report, id, CheckStatus::Warn,
            {"the computer's default mail program (", view, " view) is \"", facts.client,
             "\": Simple MAPI sends go there"},
            FIX_MAKE_DEFAULT);
    else
        Add(report, id, CheckStatus::Fail,
            {"the computer's default mail program (", view, " view) is \"", facts.client,
             "\", which is not registered: Simple MAPI sends fail"},
            FIX_MAKE_DEFAULT);
}

void JudgeUserDefault(CheckReport* report, const DefaultFacts& facts)
{
    // The same ladder as for the computer's default with one difference: an absent value is Ok
    // here, not a warning, since the computer's default then takes its place.
    if (facts.present && facts.unreadable)
        Add(report, "default.user", CheckStatus::Fail,
            {"your own default mail program is not a name of a mail program (", facts.client,
             "): Simple MAPI sends fail"},
            FIX_MAKE_DEFAULT);
    else if (!facts.present)
        Add(report, "default.user", CheckStatus::Ok,
            {"you have no default mail program of your own: the computer's applies"}, nullptr);
    else if (IsVantrelName(facts.client))
        Add(report, "default.user", CheckStatus::Ok, {"your own default mail program is Vantrel"}, nullptr);
    else if (facts.registered)
        Add(report, "default.user", CheckStatus::Warn,
            {"your own default mail program is \"", facts.client, "\": Simple MAPI sends go there"}, FIX_MAKE_DEFAULT);
    else
        Add(report, "default.user", CheckStatus::Fail,
            {"your own default mail program is \"", facts.client, "\", which is not registered: Simple MAPI sends fail"},
            FIX_MAKE_DEFAULT);
}

void JudgeMailtoChoice(CheckReport* report, const char* progId)
{
    // The null test must come before strcmp. The comparison is exact, case included, unlike
    // IsVantrelName. No branch fails: a choice of another program is the user's own and earns only
    // a warning.
    if (progId != nullptr && strcmp(progId, MAIL_CLIENT_ENTRY_NAME ".mailto") == 0)
        Add(report, "mailto.choice", CheckStatus::Ok, {"mailto links open with Vantrel"}, nullptr);
    else if (progId == nullptr || progId[0] == '\0')
        Add(report, "mailto.choice", CheckStatus::Warn,
            {"you have not chosen a program for mailto links: Windows may ask or pick another"}, FIX_DEFAULT_APPS);
    else
        Add(report, "mailto.choice", CheckStatus::Warn, {"mailto links open with \"", progId, "\", not Vantrel"},
            FIX_DEFAULT_APPS);
}

void JudgeDispatcher(CheckReport* report, const char* id, const char* path, bool exists, bool exportsSendMail)
{
    // path is quoted in all three lines, so it must be given even when the file does not exist;
    // exportsSendMail counts only when it does.
    if (!exists)
        Add(report, id, CheckStatus::Fail, {"the system's Simple MAPI dispatcher ", path, " does not exist"},
            FIX_SYSTEM_FILES);
    else if (!exportsSendMail)
        Add(report, id, CheckStatus::Fail, {"the system's Simple MAPI dispatcher ", path, " exports no MAPISendMail"},
            FIX_SYSTEM_FILES);
    else
        Add(report, id, CheckStatus::Ok, {"the system's Simple MAPI dispatcher ", path, " exports MAPISendMail"},
            nullptr);
}

void JudgeSignatures(CheckReport* report, const SignedFile* files, size_t count)
{
    const SignedFile* broken = nullptr;
    const SignedFile* unsignedFile = nullptr;
    for (size_t i = 0; i < count; ++i) {
        // Only the first file of each kind is remembered, so one line names one file however many
        // share its trouble.
        if (files[i].state == SignatureState::Broken && broken == nullptr)
            broken = &files[i];
        if (files[i].state == SignatureState::Unsigned && unsignedFile == nullptr)
            unsignedFile = &files[i];
    }
    // A broken signature outranks a missing one whatever the order of the files: with an unsigned
    // file first and a broken one second, the line is a Fail that names the second.
    if (broken != nullptr) {
        char code[11] = "0x";
        // Starts after the prefix, so the digits follow it: 2 characters of 0x, 8 digits and the
        // NUL fill the 11 bytes of code exactly.
        size_t used = 2;
        (void)AppendHex(code, sizeof code, &used, broken->code, 8); // 10 characters always fit
        Add(report, "signature", CheckStatus::Fail,
            {"the signature of ", broken->path, " does not verify (", code, "): the file was changed after signing"},
            FIX_SIGNED_RELEASE);
    } else if (unsignedFile != nullptr) {
        Add(report, "signature", CheckStatus::Warn, {unsignedFile->path, " is not signed"}, FIX_SIGNED_RELEASE);
    } else if (count == 0) {
        // An empty list has neither a broken nor an unsigned file, so without this branch it would
        // be reported as signed and verified.
        Add(report, "signature", CheckStatus::Warn, {"no file of Vantrel's was found to verify"}, FIX_RUN_SETUP_AGAIN);
    } else {
        Add(report, "signature", CheckStatus::Ok, {"Vantrel.exe and its libraries are signed, and verify"}, nullptr);
    }
}

const char* SimpleMapiResultName(unsigned long code)
{
    // The result code is the index, so the order is fixed and the null entry must stay: it keeps
    // MAPI_E_TOO_MANY_SESSIONS at 8 and, at the end, MAPI_E_NOT_SUPPORTED at 26.
    static const char* const kNames[] = {
        "SUCCESS_SUCCESS",
        "MAPI_E_USER_ABORT",
        "MAPI_E_FAILURE",
        "MAPI_E_LOGIN_FAILURE",
        "MAPI_E_DISK_FULL",
        "MAPI_E_INSUFFICIENT_MEMORY",
        "MAPI_E_ACCESS_DENIED",
        nullptr, // 7 is not used
        "MAPI_E_TOO_MANY_SESSIONS",
        "MAPI_E_TOO_MANY_FILES",
        "MAPI_E_TOO_MANY_RECIPIENTS",
        "MAPI_E_ATTACHMENT_NOT_FOUND",
        "MAPI_E_ATTACHMENT_OPEN_FAILURE",
        "MAPI_E_ATTACHMENT_WRITE_FAILURE",
        "MAPI_E_UNKNOWN_RECIPIENT",
        "MAPI_E_BAD_RECIPTYPE",
        "MAPI_E_NO_MESSAGES",
        "MAPI_E_INVALID_MESSAGE",
        "MAPI_E_TEXT_TOO_LARGE",
        "MAPI_E_INVALID_SESSION",
        "MAPI_E_TYPE_NOT_SUPPORTED",
        "MAPI_E_AMBIGUOUS_RECIPIENT",
        "MAPI_E_MESSAGE_IN_USE",
        "MAPI_E_NETWORK_FAILURE",
        "MAPI_E_INVALID_EDITFIELDS",
        "MAPI_E_INVALID_RECIPS",
        "MAPI_E_NOT_SUPPORTED",
    };
    // A code past the table gives null just as 7 does, so callers must test the name before they
    // use it.
    return code < sizeof kNames / sizeof kNames[0] ? kNames[code] : nullptr;
}

void JudgeSend(CheckReport* report, const char* id, unsigned long code)
{
    const char* bits = strstr(id, ".64") != nullptr ? "64-bit" : "32-bit";
    if (code == 0) {
        Add(report, id, CheckStatus::Ok,
            {"a test message went through the ", bits, " mapi32.dll to Corvenu: ", bits, " programs can send by mail"},
            nullptr);
        return;
    }
    // The SEND_ codes start at 0x100, far above the last index of the name table, so they cannot
    // be mistaken for a result of MAPISendMail. They get a line of their own, since no send took
    // place that could have returned a result.
    const char* why = code == SEND_NO_ATTACHMENT   ? "the test attachment could not be made in the temporary folder"
                      : code == SEND_NO_DISPATCHER ? "mapi32.dll or its MAPISendMail could not be loaded"
                      : code == SEND_TWIN_NOT_RUN  ? "the twin of the other bitness could not be run"
                                                   : nullptr;
    if (why != nullptr) {
        Add(report, id, CheckStatus::Fail, {"the ", bits, " send did not happen: ", why}, FIX_SEND);
        return;
    }
    char digits[24];
    size_t at = sizeof digits;
    digits[--at] = '\0';
    unsigned long rest = code;
    // The digits come out last first and are therefore written from the end of the buffer
    // backwards: 26 puts down 6, then 2, and digits + at points to "26". The 23 places before the
    // NUL are enough even for a 64-bit value, which has at most 20 digits.
    do {
        digits[--at] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0 && at > 0);
    // A known code reads as "returned 2 (MAPI_E_FAILURE)"; for 7 or 300 the name is null and the
    // words "not a Simple MAPI result" stand in the brackets instead.
    const char* name = SimpleMapiResultName(code);
    Add(report, id, CheckStatus::Fail,
        {"MAPISendMail through the ", bits, " mapi32.dll returned ", digits + at, " (",
         name != nullptr ? name : "not a Simple MAPI result", ")"},
        FIX_SEND);
}
