#include "document_lists.h"

#include "checked_size.h"
#include "heap_bytes.h"
#include "text_ends.h"

#include <stddef.h>
#include <string.h>

namespace {

// A copy of text with every delimiter that stands as a character of its own made a NUL; the
// number of non-empty entries in *count. Null, for an empty text too, when there is nothing.
bool SplitCopy(const char* text, char delimiter, const LeadByteTable* leadBytes, char** copy, size_t* count)
{
    *copy = nullptr;
    *count = 0;
    const size_t length = text != nullptr ? strlen(text) : 0;
    if (length == 0)
        return true;
    size_t bytes = 0;
    if (!AddSizes(length, 1, &bytes))
        return false;
    char* split = static_cast<char*>(AllocBytes(bytes));
    if (split == nullptr)
        return false;
    memcpy(split, text, bytes);
    for (char* at = split; *at != '\0';) {
        const size_t width = FileNameCharWidth(leadBytes, at);
        if (width == 1 && *at == delimiter)
            *at = '\0';
        at += width;
    }
    // Blanks around an entry ("a.txt ; b.txt") are no part of its path or name: they become NULs
    // too, so that an entry of blanks alone is empty. A path keeps a lead byte at its end, which the
    // file system reads as a character of its own.
    for (char* entry = split; entry < split + length;) {
        if (*entry == '\0') {
            ++entry;
            continue;
        }
        const size_t entryLength = strlen(entry);
        const char* kept = entry;
        size_t keptLength = entryLength;
        TrimBlanks(leadBytes, &kept, &keptLength, false);
        const size_t front = static_cast<size_t>(kept - entry);
        memset(entry, 0, front);
        memset(entry + front + keptLength, 0, entryLength - front - keptLength);
        if (keptLength != 0)
            ++*count;
        entry += entryLength;
    }
    *copy = split;
    return true;
}

// The next non-empty entry at or after *at within [.., end), or null; *at moves past it.
char* NextEntry(char** at, const char* end)
{
    while (*at < end && **at == '\0')
        ++*at;
    if (*at >= end)
        return nullptr;
    char* entry = *at;
    *at += strlen(entry);
    return entry;
}

} // namespace

DocumentsOutcome SplitDocumentLists(const char* delimiter, const char* paths, const char* names,
                                    const LeadByteTable* leadBytes, DocumentList* list)
{
    *list = DocumentList{0, nullptr, nullptr, nullptr};
    if (paths == nullptr || paths[0] == '\0')
        return DocumentsOutcome::Split;
    if (delimiter == nullptr || delimiter[0] == '\0')
        return DocumentsOutcome::NoDelimiter;

    size_t pathCount = 0;
    size_t nameCount = 0;
    size_t recordBytes = 0;
    bool allocated = SplitCopy(paths, delimiter[0], leadBytes, &list->paths, &pathCount) &&
                     SplitCopy(names, delimiter[0], leadBytes, &list->names, &nameCount) && pathCount <= UINT32_MAX &&
                     MultiplySizes(pathCount, sizeof(MapiFileDesc), &recordBytes);
    if (allocated && pathCount != 0) {
        list->files = static_cast<MapiFileDesc*>(AllocBytes(recordBytes));
        allocated = list->files != nullptr;
    }
    if (!allocated) {
        FreeDocumentList(list);
        return DocumentsOutcome::NoMemory;
    }

    char* pathAt = list->paths;
    const char* pathEnd = list->paths + strlen(paths);
    char* nameAt = list->names;
    const char* nameEnd = list->names != nullptr ? list->names + strlen(names) : nullptr;
    for (size_t i = 0; i < pathCount; ++i) {
        MapiFileDesc* file = &list->files[i];
        file->ulReserved = 0;
        file->flFlags = 0;
        file->nPosition = UINT32_MAX; // no place in a body: there is none
        file->lpszPathName = NextEntry(&pathAt, pathEnd);
        file->lpszFileName = list->names != nullptr ? NextEntry(&nameAt, nameEnd) : nullptr;
        file->lpFileType = nullptr;
    }
    list->count = static_cast<uint32_t>(pathCount);
    return DocumentsOutcome::Split;
}

void FreeDocumentList(DocumentList* list)
{
    FreeBytes(list->files);
    FreeBytes(list->paths);
    FreeBytes(list->names);
    *list = DocumentList{0, nullptr, nullptr, nullptr};
}
