// The staging folder on disk and the copies in it. The folder is shared by every send of every
// process; the fail-if-exists copy keeps concurrent sends apart. A send that cannot stage every
// attachment stops, so that Corvenu is never handed a message short of one.
#pragma once
#include "code_page.h"
#include "simple_mapi.h"
#include "simple_mapi_wide.h"

#include <stdint.h>

#include <memory>

// The copies of one staging and their paths: the owner removes every copy and frees the paths, so
// that a send which stops before Corvenu is handed the copies leaves none behind. A deleter that
// holds the count, not a function's address, as the hand-off file's.
struct RemoveStagedCopies {
    uint32_t count;
    void operator()(char** paths) const;
};
typedef std::unique_ptr<char*, RemoveStagedCopies> StagedCopies;

// Corvenu's command line names the copies: they stay for Corvenu, and only their paths are freed.
void LeaveCopiesForCorvenu(StagedCopies* copies);

// Forms (and, when missing, creates) the staging folder under tempDir, also for a message without
// attachments, and stages every attachment. On SUCCESS_SUCCESS *stagedCopies owns one path per
// attachment, or nothing when there are none. Otherwise MAPI_E_ATTACHMENT_NOT_FOUND,
// MAPI_E_ATTACHMENT_WRITE_FAILURE (after one box naming the attachment) or
// MAPI_E_INSUFFICIENT_MEMORY, with the copies of this call removed.
// wide, when not null, is the Unicode message that message was narrowed from: each source is then
// opened and copied by its Unicode path, and the box names the attachment as wide spells it.
// page is the ANSI code page that message's texts are in.
uint32_t StageAttachments(const MapiMessage* message, const MapiMessageW* wide, const char* tempDir,
                          const CodePage* page, StagedCopies* stagedCopies);
