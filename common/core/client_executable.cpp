#include "corvenu.h"
#include "heap_bytes.h"

#include <string.h>

char* BuildClientExecutable(const char* folderText)
{
    const size_t folderLength = strlen(folderText);
    const size_t suffixLength = sizeof(CORVENU_EXECUTABLE_SUFFIX) - 1;
    char* text = static_cast<char*>(AllocBytes(folderLength + suffixLength + 1));
    if (text == nullptr)
        return nullptr;
    memcpy(text, folderText, folderLength);
    memcpy(text + folderLength, CORVENU_EXECUTABLE_SUFFIX, suffixLength + 1);
    return text;
}
