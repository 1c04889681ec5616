#include "library_search_path.h"

#include <string.h>

bool BuildLibrarySearchPath(const char* modulePath, const char* systemFolder, const LeadByteTable* leads, char* path,
                            size_t capacity)
{
    if (capacity != 0)
        path[0] = '\0';
    if (modulePath == nullptr || systemFolder == nullptr || systemFolder[0] == '\0' || capacity == 0)
        return false;
    // A trail byte of a double-byte character may have the value of a backslash; it is not one.
    size_t lastSlash = 0;
    bool slashSeen = false;
    bool semicolonSeen = false;
    for (size_t at = 0; modulePath[at] != '\0';) {
        if (FileNameCharWidth(leads, modulePath + at) == 2) {
            at += 2;
            continue;
        }
        if (modulePath[at] == '\\') {
            lastSlash = at;
            slashSeen = true;
        }
        ++at;
    }
    if (!slashSeen)
        return false;
    size_t folderLength = lastSlash;
    if (folderLength == 2 && modulePath[1] == ':')
        folderLength = 3;
    for (size_t at = 0; at < folderLength; ++at)
        semicolonSeen = semicolonSeen || modulePath[at] == ';'; // never a trail byte: those are 0x40 and up
    if (semicolonSeen || folderLength == 0)
        return false;
    const size_t systemLength = strlen(systemFolder);
    if (folderLength >= capacity || systemLength >= capacity - folderLength - 1)
        return false;
    memcpy(path, modulePath, folderLength);
    path[folderLength] = ';';
    memcpy(path + folderLength + 1, systemFolder, systemLength + 1);
    return true;
}
