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

// The platform widens the line before it measures it: a double-byte character becomes one UTF-16
// unit (every one of them lies in the Basic Multilingual Plane), any other byte one unit. Never more
// than the text's bytes, so the sum below cannot wrap where the byte sum did not.
size_t TextUnits(const char* text, const LeadByteTable* leadBytes)
{
    size_t units = 0;
    for (const char* at = text; *at != '\0'; ++units)
        at += FileNameCharWidth(leadBytes, at);
    return units;
}

} // namespace

bool SendCommandLineCanFit(const char* installFolder, const char* handOffPath, const char* stagingFolder,
                           uint32_t fileCount, const LeadByteTable* leadBytes)
{
    // The platform's units, as BuildSendCommandLine counts them; the NUL is one.
    size_t units = 1;
    size_t perAttachment = 0;
    size_t attachments = 0;
    const bool counted =
        GrowSize(&units, TextUnits(installFolder, leadBytes)) && GrowSize(&units, kExecutableSuffixLength) &&
        (handOffPath != nullptr
             ? GrowSize(&units, 1 + kFileOptionLength + 2) && GrowSize(&units, TextUnits(handOffPath, leadBytes))
             : GrowSize(&units, 1 + kSendOptionLength)) &&
        AddSizes(1 + kAttachOptionLength + 2 + 2, TextUnits(stagingFolder, leadBytes), &perAttachment) &&
        MultiplySizes(perAttachment, fileCount, &attachments) && GrowSize(&units, attachments);
    return counted && units <= kCommandLineLimit;
}

SendLineOutcome BuildSendCommandLine(const char* installFolder, const char* handOffPath, char* const* stagedPaths,
                                     uint32_t stagedCount, char** commandLine, const LeadByteTable* leadBytes)
{
    *commandLine = nullptr;
    size_t capacity = 1; // the NUL
    bool fits = GrowSize(&capacity, strlen(installFolder)) && GrowSize(&capacity, kExecutableSuffixLength) &&
                (handOffPath != nullptr ? GrowSize(&capacity, 1 + kFileOptionLength + 2) &&
                                             GrowSize(&capacity, strlen(handOffPath))
                                       : GrowSize(&capacity, 1 + kSendOptionLength));
    for (uint32_t i = 0; fits && i < stagedCount; ++i)
        fits = GrowSize(&capacity, 1 + kAttachOptionLength + 2) && GrowSize(&capacity, strlen(stagedPaths[i]));
    // The platform counts the line in UTF-16 units: the fixed texts are ASCII, one unit a byte.
    size_t units = 0;
    if (fits) {
        units = capacity - strlen(installFolder) + TextUnits(installFolder, leadBytes);
        if (handOffPath != nullptr)
            units = units - strlen(handOffPath) + TextUnits(handOffPath, leadBytes);
        for (uint32_t i = 0; i < stagedCount; ++i)
            units = units - strlen(stagedPaths[i]) + TextUnits(stagedPaths[i], leadBytes);
    }
    if (!fits || units > kCommandLineLimit)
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
    *commandLine = line;
    return SendLineOutcome::Built;
}
