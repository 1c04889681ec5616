#include "send_command_line.h"

#include "checked_size.h"
#include "heap_bytes.h"
#include "text_buffer.h"

#include <stddef.h>
#include <stdint.h>
#include <string.h>

namespace {

// A blank, the option and the path between quotation marks.
bool AppendQuotedOption(char* line, size_t capacity, size_t* used, const char* option, const char* path)
{
    return AppendText(line, capacity, used, " ") && AppendText(line, capacity, used, option) &&
           AppendText(line, capacity, used, "\"") && AppendText(line, capacity, used, path) &&
           AppendText(line, capacity, used, "\"");
}

} // namespace

SendLineOutcome BuildSendCommandLine(const char* installFolder, const char* handOffPath, char* const* stagedPaths,
                                     uint32_t stagedCount, char** built)
{
    *built = nullptr;
    size_t capacity = 1; // the NUL
    bool fits = GrowSize(&capacity, strlen(installFolder)) && GrowSize(&capacity, kExecutableSuffixLength) &&
                (handOffPath != nullptr ? GrowSize(&capacity, 1 + kFileOptionLength + 2) &&
                                             GrowSize(&capacity, strlen(handOffPath))
                                       : GrowSize(&capacity, 1 + kSendOptionLength));
    for (uint32_t i = 0; fits && i < stagedCount; ++i)
        fits = GrowSize(&capacity, 1 + kAttachOptionLength + 2) && GrowSize(&capacity, strlen(stagedPaths[i]));
    // Bytes, not characters: a double-byte character is one character of the platform's wide line, so
    // a line within the limit in bytes is within it in characters too.
    if (!fits || capacity > kCommandLineLimit)
        return SendLineOutcome::TooLong;

    char* line = static_cast<char*>(AllocBytes(capacity));
    if (line == nullptr)
        return SendLineOutcome::NoMemory;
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
        return SendLineOutcome::NoMemory;
    }
    *built = line;
    return SendLineOutcome::Built;
}
