#include "stage_files.h"

#include "checked_size.h"
#include "heap_bytes.h"
#include "path_capacity.h"
#include "safe_file_name.h"
#include "staging_paths.h"

#include <stddef.h>
#include <stdint.h>
#include <string.h>

namespace {

// What this send has staged so far: each attachment's first name and the number its copy took. A
// later attachment of the same first name knows that every candidate up to that number is taken, so
// its search begins after it, and a send of many copies of one name stays linear in their count.
struct SameNames {
    char (*firstTargets)[kPathCapacity];
    int32_t* numbers;
};

// The number to begin with for a first name that an earlier attachment of this send had too.
int32_t FirstNumberFor(const SameNames* names, uint32_t attachment)
{
    for (uint32_t earlier = attachment; earlier-- > 0;) {
        if (strcmp(names->firstTargets[earlier], names->firstTargets[attachment]) == 0)
            return names->numbers[earlier] == INT32_MAX ? INT32_MAX : names->numbers[earlier] + 1;
    }
    return kFirstNameNumber;
}

// Copies lpFiles[attachment]; target (kPathCapacity bytes) receives the copy's path. When the copy
// cannot be made, the result is the one the send returns.
uint32_t StageOne(const MapiMessage* message, uint32_t attachment, const char* stagingFolder,
                  const LeadByteTable* leadBytes, const SuperscriptSpellings* superscripts, const StagingOps* ops,
                  SameNames* names, char* target)
{
    const MapiFileDesc* file = &message->lpFiles[attachment];
    if (file->lpszPathName == nullptr || !ops->sourceReadable(ops->context, attachment, file->lpszPathName))
        return MAPI_E_ATTACHMENT_NOT_FOUND;
    if (stagingFolder == nullptr)
        return MAPI_E_ATTACHMENT_WRITE_FAILURE;
    char name[kPathCapacity];
    if (!ReduceToSafeFileName(file->lpszFileName, file->lpszPathName, leadBytes, name, sizeof name, superscripts) ||
        !BuildFirstTarget(stagingFolder, name, target, kPathCapacity))
        return MAPI_E_ATTACHMENT_WRITE_FAILURE;
    memcpy(names->firstTargets[attachment], target, kPathCapacity);
    if (CopyUnderFreeName(attachment, file->lpszPathName, target, leadBytes, ops->tryCopy, ops->context,
                          FirstNumberFor(names, attachment), &names->numbers[attachment]) != FreeNameOutcome::Copied)
        return MAPI_E_ATTACHMENT_WRITE_FAILURE;
    return SUCCESS_SUCCESS;
}

} // namespace

uint32_t StageFiles(const MapiMessage* message, const char* stagingFolder, const LeadByteTable* leadBytes,
                    const StagingOps* ops, char*** stagedPaths, uint32_t* failedIndex,
                    const SuperscriptSpellings* superscripts)
{
    *stagedPaths = nullptr;
    *failedIndex = 0;
    const uint32_t count = message->nFileCount;
    if (count == 0)
        return SUCCESS_SUCCESS;
    if (message->lpFiles == nullptr)
        return MAPI_E_ATTACHMENT_NOT_FOUND;
    size_t arrayBytes = 0, firstsBytes = 0, numbersBytes = 0;
    if (!MultiplySizes(static_cast<size_t>(count), sizeof(char*), &arrayBytes) ||
        !MultiplySizes(static_cast<size_t>(count), kPathCapacity, &firstsBytes) ||
        !MultiplySizes(static_cast<size_t>(count), sizeof(int32_t), &numbersBytes))
        return MAPI_E_INSUFFICIENT_MEMORY;

    // One after the other: nothing more is asked for once the heap has said no.
    char** paths = static_cast<char**>(AllocBytes(arrayBytes));
    SameNames names = {nullptr, nullptr};
    if (paths != nullptr)
        names.firstTargets = static_cast<char(*)[kPathCapacity]>(AllocBytes(firstsBytes));
    if (names.firstTargets != nullptr)
        names.numbers = static_cast<int32_t*>(AllocBytes(numbersBytes));
    if (names.numbers == nullptr) {
        FreeBytes(paths);
        FreeBytes(names.firstTargets);
        FreeBytes(names.numbers);
        return MAPI_E_INSUFFICIENT_MEMORY;
    }
    for (uint32_t i = 0; i < count; ++i)
        paths[i] = nullptr;

    uint32_t result = SUCCESS_SUCCESS;
    uint32_t staged = 0; // attachments whose copy exists
    for (; staged < count; ++staged) {
        char* buffer = static_cast<char*>(AllocBytes(kPathCapacity));
        if (buffer == nullptr) {
            result = MAPI_E_INSUFFICIENT_MEMORY;
            break;
        }
        paths[staged] = buffer;
        result = StageOne(message, staged, stagingFolder, leadBytes, superscripts, ops, &names, buffer);
        if (result != SUCCESS_SUCCESS)
            break;
    }
    FreeBytes(names.firstTargets);
    FreeBytes(names.numbers);

    if (result != SUCCESS_SUCCESS) {
        // Only copies that were made: the failed attachment's last name may be another send's file.
        for (uint32_t i = 0; i < staged; ++i)
            ops->removeCopy(ops->context, paths[i]);
        FreeStagedPaths(paths, count);
        *failedIndex = staged;
        return result;
    }
    *stagedPaths = paths;
    return SUCCESS_SUCCESS;
}

void FreeStagedPaths(char** paths, uint32_t count)
{
    if (paths == nullptr)
        return;
    for (uint32_t i = 0; i < count; ++i)
        FreeBytes(paths[i]);
    FreeBytes(paths);
}
