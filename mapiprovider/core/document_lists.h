// MAPISendDocuments' two delimited lists, turned into the attachments of a message with nothing
// else in it, so that the documents take the one road of every send. Portable, so that the scan
// with lead bytes is tested and fuzzed under every code page.
#pragma once
#include "lead_bytes.h"
#include "simple_mapi.h"

#include <stdint.h>

// files[i] points into the two copies: the i-th non-empty path, and the i-th non-empty name or null
// where the names ran out (the staging then takes the path's last component).
struct DocumentList {
    uint32_t count;
    MapiFileDesc* files; // null when count is 0
    char* paths;         // copies of the lists with each delimiter made a NUL; null when unused
    char* names;
};

enum class DocumentsOutcome {
    Split,
    NoDelimiter, // paths to split, but no delimiter to split them with
    NoMemory,
};

// delimiter's first byte separates the entries of both lists; paths and names may be null. The
// lists are scanned with leadBytes, so a trail byte is never taken for the delimiter; blanks,
// control bytes and the ideographic space around each entry are left out, and entries left empty
// are skipped, in both. On anything but Split, *list is empty.
DocumentsOutcome SplitDocumentLists(const char* delimiter, const char* paths, const char* names,
                                    const LeadByteTable* leadBytes, DocumentList* list);
void FreeDocumentList(DocumentList* list);
