// The checks' decisions: from the facts that the Win32 layer gathered, each check's status, its
// detail and its fix. All texts are UTF-8; a path that the facts hold is quoted as it stands.
#pragma once
#include "check_report.h"
#include "entry_compare.h"
#include "locate_outcome.h"

// corvenu.record: the lookup's own outcome, and the folder on Found.
void JudgeRecord(CheckReport* report, LocateOutcome outcome, const char* folder);
// corvenu.program: program is the folder's corvenu.exe, null when the record gave no folder.
void JudgeCorvenuProgram(CheckReport* report, const char* program, bool exists);

// entry.32 / entry.64, in the view that viewName names ("32-bit" or "64-bit").
void JudgeEntry(CheckReport* report, const char* id, const char* viewName, bool keyExists,
                const EntryComparison& comparison);

// program: the program that the mailto command names (null when none does).
void JudgeProgram(CheckReport* report, const char* program, bool exists, bool versionSaysVantrel);

struct LibraryFacts {
    const char* path; // DllPath as it reads; null when the value is missing
    bool exists;
    bool isPe;
    unsigned bits;
    bool versionSaysOstrimo;
    bool exportsSendMail;
    bool folder;     // the path names a folder, not a file
    bool unreadable; // the file is there but could not be opened (locked, or access denied)
};
void JudgeLibrary(CheckReport* report, const char* id, unsigned viewBits, const LibraryFacts& facts);

struct DefaultFacts {
    bool present;       // the default value exists and is not empty
    const char* client; // its text
    bool registered;    // a key of that name stands in the list of mail clients
    // A value that is there but names no client that could be registered: not a text, or longer
    // than any key's name. Simple MAPI still reads it, and finds nothing.
    bool unreadable;
};
// default.machine.32 / .64: Vantrel is OK; another registered client or none WARN; an unregistered FAIL.
void JudgeMachineDefault(CheckReport* report, const char* id, const DefaultFacts& facts);
// default.user: absent or Vantrel OK; another registered client WARN; an unregistered one FAIL.
void JudgeUserDefault(CheckReport* report, const DefaultFacts& facts);
// mailto.choice: the ProgId of the user's choice, null when there is none.
void JudgeMailtoChoice(CheckReport* report, const char* progId);

// mapi32.32 / mapi32.64.
void JudgeDispatcher(CheckReport* report, const char* id, const char* path, bool exists, bool exportsSendMail);

enum class SignatureState : unsigned char { Verified, Unsigned, Broken };
struct SignedFile {
    const char* path;
    SignatureState state;
    unsigned long code; // WinVerifyTrust's result
};
void JudgeSignatures(CheckReport* report, const SignedFile* files, size_t count);

// The send's own failures before MAPISendMail, beyond every Simple MAPI result.
#define SEND_NO_ATTACHMENT 0x100 // the test attachment could not be made in the temporary folder
#define SEND_NO_DISPATCHER 0x101 // mapi32.dll or its MAPISendMail could not be loaded
#define SEND_TWIN_NOT_RUN 0x102  // the other bitness's twin could not be run

// send.32 / send.64: MAPISendMail's result, or one of the SEND_ codes.
void JudgeSend(CheckReport* report, const char* id, unsigned long code);
// The MAPI_E_ name of a Simple MAPI result, "SUCCESS_SUCCESS" for 0, null for an unknown one.
const char* SimpleMapiResultName(unsigned long code);

// A check that could not run for want of memory; the checks after it do not run either.
void JudgeNoMemory(CheckReport* report, const char* id);

// Whether a registry name is Vantrel's: key names compare without regard to ASCII case.
bool IsVantrelName(const char* name);
