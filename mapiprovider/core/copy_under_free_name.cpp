#include "copy_under_free_name.h"

#include "numbered_name.h"
#include "path_split.h"

#include <stdint.h>

FreeNameOutcome CopyUnderFreeName(uint32_t attachment, const char* source, char* target, const LeadByteTable* leadBytes,
                                  TryCopy tryCopy, void* context, int32_t firstNumber, int32_t* takenNumber)
{
    if (firstNumber <= kFirstNameNumber) {
        const CopyAttempt attempt = tryCopy(context, attachment, source, target);
        if (attempt != CopyAttempt::NameTaken) {
            if (attempt == CopyAttempt::Copied && takenNumber != nullptr)
                *takenNumber = kFirstNameNumber;
            return attempt == CopyAttempt::Copied ? FreeNameOutcome::Copied : FreeNameOutcome::Failed;
        }
        firstNumber = 0;
    }

    // Pieces cut to their 255 bytes would rebuild a path in another folder: no candidate then.
    PathPieces pieces;
    if (!SplitPath(target, leadBytes, &pieces))
        return FreeNameOutcome::NoFreeName;
    for (int32_t counter = firstNumber;; ++counter) {
        // The counter's digits only grow, so the first candidate that does not fit ends the search.
        if (!BuildNumberedName(&pieces, counter, target, kPathCapacity))
            return FreeNameOutcome::NoFreeName;
        const CopyAttempt attempt = tryCopy(context, attachment, source, target);
        if (attempt != CopyAttempt::NameTaken) {
            if (attempt == CopyAttempt::Copied && takenNumber != nullptr)
                *takenNumber = counter;
            return attempt == CopyAttempt::Copied ? FreeNameOutcome::Copied : FreeNameOutcome::Failed;
        }
        if (counter == INT32_MAX)
            return FreeNameOutcome::NoFreeName;
    }
}
