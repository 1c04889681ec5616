#include "send_command_line.h"

#include "memory.h"
#include "text_buffer.h"

#include <stddef.h>
#include <stdint.h>
#include <string.h>

namespace {

bool AddLength(size_t* total, size_t more)
{
    if (more > SIZE_MAX - *total)
        return false;
    *total += more;
    return true;
}

// A blank, the option and the path between quotation marks.
bool AppendQuotedOption(char* line, size_t capacity, size_t* used, const char* option, const char* path)
{
    return AppendText(line, capacity, used, " ") && AppendText(line, capacity, used, option) &&
           AppendText(line, capacity, used, "\"") && AppendText(line, capacity, used, path) &&
           AppendText(line, capacity, used, "\"");
}

} // namespace

char* BuildSendCommandLine(const char* installFolder, const char* handOffPath, char* const* stagedPaths,
                           uint32_t stagedCount)
{
    size_t capacity = 1; // the NUL
    bool fits = AddLength(&capacity, strlen(installFolder)) && AddLength(&capacity, kExecutableSuffixLength) &&
                (handOffPath != nullptr ? AddLength(&capacity, 1 + kFileOptionLength + 2) &&
                                             AddLength(&capacity, strlen(handOffPath))
                                       : AddLength(&capacity, 1 + kSendOptionLength));
    for (uint32_t i = 0; fits && i < stagedCount; ++i)
        fits = AddLength(&capacity, 1 + kAttachOptionLength + 2) && AddLength(&capacity, strlen(stagedPaths[i]));
    if (!fits)
        return nullptr;

    char* line = static_cast<char*>(AllocBytes(capacity));
    if (line == nullptr)
        return nullptr;
    size_t used = 0;
    line[0] = '\0';
    bool whole = AppendText(line, capacity, &used, installFolder) &&
                 AppendText(line, capacity, &used, CORVENU_EXECUTABLE_SUFFIX);
    if (handOffPath != nullptr)
        whole = whole && AppendQuotedOption(line, capacity, &used, OSTRIMO_FILE_OPTION, handOffPath);
    else
        whole = whole && AppendText(line, capacity, &used, " ") && AppendText(line, capacity, &used, OSTRIMO_SEND_OPTION);
    for (uint32_t i = 0; whole && i < stagedCount; ++i)
        whole = AppendQuotedOption(line, capacity, &used, OSTRIMO_ATTACH_OPTION, stagedPaths[i]);
    // Cannot fail: the capacity was summed from these very pieces. Refused all the same if it did.
    if (!whole) {
        FreeBytes(line);
        return nullptr;
    }
    return line;
}
