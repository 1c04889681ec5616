#include "staging_paths.h"

#include "text_buffer.h"

bool BuildStagingFolder(const char* tempDir, char* buffer, size_t capacity)
{
    size_t used = 0;
    if (capacity != 0)
        buffer[0] = '\0';
    return AppendText(buffer, capacity, &used, tempDir) && AppendText(buffer, capacity, &used, "\\") &&
           AppendText(buffer, capacity, &used, OSTRIMO_STAGING_FOLDER_NAME);
}

bool BuildFirstTarget(const char* stagingFolder, const char* name, char* buffer, size_t capacity)
{
    size_t used = 0;
    if (capacity != 0)
        buffer[0] = '\0';
    return AppendText(buffer, capacity, &used, stagingFolder) && AppendText(buffer, capacity, &used, "\\") &&
           AppendText(buffer, capacity, &used, name);
}
