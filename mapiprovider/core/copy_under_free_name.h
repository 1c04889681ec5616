// The renaming loop of a staged copy: the fail-if-exists copy is the only test of a name, so that
// choosing a free name and creating the file are one step and concurrent sends never overwrite each
// other. The copy itself is the caller's, so that the loop can be tested without a file system.
#pragma once
#include "lead_bytes.h"
#include "path_capacity.h"

#include <stdint.h>

enum class CopyAttempt {
    Copied,
    NameTaken, // a file of the target name exists; only this goes on to the next name
    Failed,    // any other reason: the next name would fail the same way
};
// attachment is the index of the attachment in its message, handed on untouched, so that the copy
// takes its own records of that attachment from it instead of searching for source.
typedef CopyAttempt (*TryCopy)(void* context, uint32_t attachment, const char* source, const char* target);

enum class FreeNameOutcome {
    Copied,
    NoFreeName, // the counter would overflow, or the next candidate does not fit in the buffer
    Failed,
};

// The number of the first name itself, before any numbered candidate.
constexpr int32_t kFirstNameNumber = -1;

// target, a buffer of kPathCapacity bytes, holds the first name to try; on Copied it holds the name
// of the copy made. Candidates are formed from the first name, the counter from 0 on. A send that
// knows every name up to some number taken, because it took that number itself, passes the next one
// as firstNumber and the search begins there; kFirstNameNumber begins with the first name. On
// Copied, *takenNumber (when not null) is the number the copy took, kFirstNameNumber for the first
// name.
FreeNameOutcome CopyUnderFreeName(uint32_t attachment, const char* source, char* target, const LeadByteTable* leadBytes,
                                  TryCopy tryCopy, void* context, int32_t firstNumber = kFirstNameNumber,
                                  int32_t* takenNumber = nullptr);
