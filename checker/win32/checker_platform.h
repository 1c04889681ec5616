// The checker's reading of the platform: registry values in a chosen view, files as programs of a
// chosen bitness see them, version blocks, and the console. Everything here only reads, apart from
// the console's output.
#pragma once
#include "unique_key.h"

#include <windows.h>

#include <stddef.h>

// The registry view flag of programs of this bitness: KEY_WOW64_32KEY or KEY_WOW64_64KEY.
REGSAM ViewOf(unsigned bits);
bool OnWindows64();
unsigned OwnBits();

UniqueKey OpenKeyForReading(HKEY root, const char* path, REGSAM view);

// A value's bytes into buffer (capacity bytes); *size the stored size, which may exceed capacity
// (the bytes are then not read). False when there is no such value.
bool ReadRegistryValue(HKEY key, const char* name, DWORD* type, char* buffer, DWORD capacity, DWORD* size);
// A REG_SZ as a NUL-terminated text, cut at its first NUL; false when missing, not a text or too long.
// A REG_EXPAND_SZ reads too; *typeRead (when given) says which it was.
bool ReadRegistryText(HKEY root, const char* path, const char* name, REGSAM view, char* text, DWORD capacity,
                      DWORD* typeRead = nullptr);

// ANSI (the registry's and the lookup's 8-bit text) to UTF-8 for the report, cut to fit.
void AnsiToUtf8(const char* ansi, char* utf8, size_t capacity);
void WideToUtf8(const wchar_t* wide, char* utf8, size_t capacity);

// A path as programs of this bitness see it, as a wide path that this process can open: the
// system folder of a 32-bit program's text is SysWOW64 for a 64-bit checker.
bool PathForBits(const char* ansiPath, unsigned bits, wchar_t* wide, size_t capacity);

// Switches off the file system's redirection while a 32-bit checker looks at a 64-bit program's
// files; a no-op otherwise. Pair each with RestoreRedirection.
void* SeeFilesAsBits(unsigned bits);
void RestoreRedirection(void* state);

bool FileExistsForBits(const wchar_t* path, unsigned bits);
bool FolderExistsForBits(const wchar_t* path, unsigned bits);
// The whole file mapped for reading, so that only the pages the parser touches are read (a system
// library can be several hundred kilobytes); null when it cannot be mapped. *opened says whether the
// file itself could be opened (an empty one can, but maps to nothing). Release with UnmapFile.
const unsigned char* MapFileForBits(const wchar_t* path, unsigned bits, size_t* size, bool* opened);
void UnmapFile(const unsigned char* view);

// UTF-8 text to standard output or error: as UTF-16 to a console, as the bytes to a file or pipe.
bool WriteOut(DWORD stream, const char* utf8, size_t length);
