// Copying every attachment of a message into the staging folder under a free name. The file
// operations come from the caller, so that every failure path (and what it must undo) runs in the
// unit tests as it runs on the platform.
#pragma once
#include "copy_under_free_name.h"
#include "lead_bytes.h"
#include "safe_file_name.h"
#include "simple_mapi.h"

#include <stdint.h>

struct StagingOps {
    void* context;
    // The source path of lpFiles[attachment] can be opened for reading.
    bool (*sourceReadable)(void* context, uint32_t attachment, const char* path);
    TryCopy tryCopy;
    // Removes a copy this call made, when a later attachment fails.
    void (*removeCopy)(void* context, const char* path);
};

// stagingFolder is null when it cannot be used (not made, a file, too long). On SUCCESS_SUCCESS
// *stagedPaths holds one path per attachment in the order of lpFiles (blocks of kPathCapacity bytes
// from AllocBytes, freed with FreeStagedPaths), or null when there are none. Otherwise
// MAPI_E_ATTACHMENT_NOT_FOUND (null lpszPathName, unreadable source, null lpFiles),
// MAPI_E_ATTACHMENT_WRITE_FAILURE or MAPI_E_INSUFFICIENT_MEMORY, with *failedIndex naming the
// attachment, every copy of this call removed and *stagedPaths null. superscripts as for
// ReduceToSafeFileName. An attachment whose first name an earlier one of this call had begins its
// search after the number that one took: the names are those the search from the first name gives.
uint32_t StageFiles(const MapiMessage* message, const char* stagingFolder, const LeadByteTable* leadBytes,
                    const StagingOps* ops, char*** stagedPaths, uint32_t* failedIndex,
                    const SuperscriptSpellings* superscripts = nullptr);

void FreeStagedPaths(char** paths, uint32_t count);
