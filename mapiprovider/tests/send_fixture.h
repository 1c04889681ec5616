// What the Wine tests of MAPISendMail share: ostrimo.dll loaded as a calling program loads it, a
// mail room of their own (Corvenu's stand-in, a temporary directory), and messages described by
// plain values, for tables of cases.
#pragma once
#include "mail_room.h"
#include "mapi_message.h"

#include <windows.h>
#include <mapi.h>

#include <string>
#include <vector>

struct MessageFields {
    bool hasOriginator = false;
    const char* originatorName = nullptr;
    std::vector<std::pair<ULONG, const char*>> recips; // class, name
    const char* subject = nullptr;
    const char* body = nullptr;
    std::vector<std::pair<std::string, std::string>> files; // path name, file name ("\x01" for null)
};

// Lays the fields out in built, a fresh message; every originator and recipient gets an address:
// an SMTP one where the name is null or empty, which stands in for the name, and else one of another
// type, which the hand-off file never writes.
void BuildMessage(const MessageFields& fields, OwnedMessage* message);

// bin\ostrimo.dll registered as Vantrel's setup registers it, and chosen as the default mail
// client, so that the platform's dispatcher loads it.
void ChooseOstrimoAsMailClient();

// Marks a null text in MessageFields::files.
extern const char kNullText[];

double SecondsBetween(LONGLONG from, LONGLONG to);
LONGLONG Now();

// Every DeleteFileA that ostrimo.dll makes while watching, with the moment it was made.
struct DeleteSeen {
    std::string path;
    LONGLONG at;
};
void WatchDeletes(bool on);
std::vector<DeleteSeen> TakeDeletes();

// Replaces an import of ostrimo.dll for as long as it lives.
struct ImportPatch {
    const char* dll;
    const char* function;
    void* previous;
    ImportPatch(const char* dll, const char* function, void* replacement);
    ~ImportPatch();
    ImportPatch(const ImportPatch&) = delete;
    ImportPatch& operator=(const ImportPatch&) = delete;
};

// Counts the heap blocks ostrimo.dll takes and gives back through its imports while it lives, and
// can make its allocations fail from the n-th on (FailOstrimoAllocationsFrom; 0: none).
struct OstrimoHeapWatch {
    ImportPatch alloc;
    ImportPatch free;
    OstrimoHeapWatch();
    ~OstrimoHeapWatch();
    size_t LiveBlocks() const;
    long Allocations() const;
};
void FailOstrimoAllocationsFrom(long n);
