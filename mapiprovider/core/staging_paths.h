// The staging folder under the temporary directory and the first name tried for a copy in it.
// The separator is appended whatever the directory ends in, so the folder reads C:\TEMP\\ostrimotemp
// and Corvenu receives every staged path in that form.
#pragma once
#include <stddef.h>

#define OSTRIMO_STAGING_FOLDER_NAME "ostrimotemp"

// tempDir, "\", "ostrimotemp". False when it and its NUL do not fit in capacity.
bool BuildStagingFolder(const char* tempDir, char* buffer, size_t capacity);
// stagingFolder, "\", name ("%s\%s"). False when it and its NUL do not fit in capacity.
bool BuildFirstTarget(const char* stagingFolder, const char* name, char* buffer, size_t capacity);
