/*
 * Answers questions about the registry and the file system as a program of a given bitness would
 * see them, whatever the bitness of this process, and writes text to the output streams. Registry
 * calls take their view flag from ViewOf. File calls need two steps: PathForBits rewrites the
 * system folder for a 64-bit process, while SeeFilesAsBits and RestoreRedirection bracket each
 * lookup or opening for a 32-bit one. No state is kept here between calls; the redirection state
 * travels through the caller.
 */
#include "checker_platform.h"

#include "heap_bytes.h"

#include <string.h>
#include <wchar.h>

REGSAM ViewOf(unsigned bits)
{
    return bits == 64 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
}

unsigned OwnBits()
{
    return sizeof(void*) == 8 ? 64 : 32;
}

bool OnWindows64()
{
    if (OwnBits() == 64)
        return true;
    BOOL wow64 = FALSE;
    // Only a 32-bit process gets here, and it runs under WOW64 just when Windows is 64-bit. A
    // failed call counts as 32-bit Windows.
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

UniqueKey OpenKeyForReading(HKEY root, const char* path, REGSAM view)
{
    UniqueKey key;
    (void)OpenRegistryKey(root, path, KEY_READ | view, &key); // empty where it did not open
    return key;
}

bool ReadRegistryValue(HKEY key, const char* name, DWORD* type, char* buffer, DWORD capacity, DWORD* size)
{
    *type = REG_NONE;
    *size = 0;
    DWORD needed = 0;
    // Asks for type and size alone, so an oversized value is reported without touching buffer:
    // with capacity 2047 and 3000 stored bytes the result is true and *size is 3000.
    if (RegQueryValueExA(key, name, nullptr, type, nullptr, &needed) != ERROR_SUCCESS)
        return false;
    *size = needed;
    if (needed > capacity)
        return true;
    // The value may change between the two queries, so the second one's type and size replace the
    // first's.
    DWORD read = capacity;
    if (RegQueryValueExA(key, name, nullptr, type, reinterpret_cast<BYTE*>(buffer), &read) != ERROR_SUCCESS)
        return false;
    *size = read;
    return true;
}

bool ReadRegistryText(HKEY root, const char* path, const char* name, REGSAM view, char* text, DWORD capacity,
                      DWORD* typeRead)
{
    text[0] = '\0';
    if (typeRead != nullptr)
        *typeRead = REG_NONE;
    const UniqueKey key = OpenKeyForReading(root, path, view);
    if (!key)
        return false;
    DWORD type = 0, size = 0;
    // One byte is held back for the terminator, since registry text may be stored without one: a
    // 260-byte buffer takes at most 259 stored bytes. An oversized value returns true here, hence
    // the size test.
    if (!ReadRegistryValue(key.get(), name, &type, text, capacity - 1, &size) ||
        (type != REG_SZ && type != REG_EXPAND_SZ) || size > capacity - 1) {
        text[0] = '\0';
        return false;
    }
    text[size] = '\0';
    if (typeRead != nullptr)
        *typeRead = type;
    return true;
}

void WideToUtf8(const wchar_t* wide, char* utf8, size_t capacity)
{
    const int written = WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, static_cast<int>(capacity), nullptr, nullptr);
    if (written <= 0) {
        // Too long: the part that fits, cut at a whole character by taking fewer units.
        size_t units = wcslen(wide);
        while (units > 0) {
            // Shrinks by a quarter until the text fits, from 1000 units to 750 to 562, and does
            // reach 0, because 1 * 3 / 4 is 0.
            units = units * 3 / 4;
            const int part = WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(units), utf8,
                                                 static_cast<int>(capacity) - 1, nullptr, nullptr);
            if (part > 0) {
                utf8[part] = '\0';
                return;
            }
        }
        utf8[0] = '\0';
    }
}

void AnsiToUtf8(const char* ansi, char* utf8, size_t capacity)
{
    wchar_t wide[2048];
    if (MultiByteToWideChar(CP_ACP, 0, ansi, -1, wide, 2048) <= 0) {
        // Longer than any path: its start is enough to recognise it.
        const int units = MultiByteToWideChar(CP_ACP, 0, ansi, 1000, wide, 2047);
        wide[units > 0 ? units : 0] = L'\0';
    }
    WideToUtf8(wide, utf8, capacity);
}

bool PathForBits(const char* ansiPath, unsigned bits, wchar_t* wide, size_t capacity)
{
    if (MultiByteToWideChar(CP_ACP, 0, ansiPath, -1, wide, static_cast<int>(capacity)) <= 0)
        return false;
    // Only a 64-bit process needs another path for a 32-bit program. The opposite case is met by
    // switching redirection off in SeeFilesAsBits.
    if (OwnBits() != 64 || bits != 32)
        return true;
    wchar_t system[MAX_PATH], wow64[MAX_PATH];
    const UINT systemLength = GetSystemDirectoryW(system, MAX_PATH);
    const UINT wow64Length = GetSystemWow64DirectoryW(wow64, MAX_PATH);
    if (systemLength == 0 || systemLength >= MAX_PATH || wow64Length == 0 || wow64Length >= MAX_PATH)
        return true;
    // The character after the prefix must end the folder name, or a sibling such as System32x
    // would be rewritten as well.
    if (_wcsnicmp(wide, system, systemLength) != 0 || (wide[systemLength] != L'\\' && wide[systemLength] != L'\0'))
        return true;
    const size_t rest = wcslen(wide + systemLength);
    if (wow64Length + rest + 1 > capacity)
        return false;
    // The tail moves first, with its terminator, and by memmove because the ranges overlap; the
    // new folder name is then laid over the front.
    memmove(wide + wow64Length, wide + systemLength, (rest + 1) * sizeof(wchar_t));
    memcpy(wide, wow64, wow64Length * sizeof(wchar_t));
    return true;
}

void* SeeFilesAsBits(unsigned bits)
{
    void* state = nullptr;
    // A success may leave state null, which would look like nothing to restore; 1 stands for that
    // case, and RestoreRedirection turns it back into null.
    if (OwnBits() == 32 && bits == 64 && OnWindows64() && Wow64DisableWow64FsRedirection(&state))
        return state != nullptr ? state : reinterpret_cast<void*>(1);
    return nullptr;
}

void RestoreRedirection(void* state)
{
    if (state != nullptr)
        (void)Wow64RevertWow64FsRedirection(state == reinterpret_cast<void*>(1) ? nullptr : state);
}

namespace {

DWORD AttributesForBits(const wchar_t* path, unsigned bits)
{
    void* redirection = SeeFilesAsBits(bits);
    const DWORD attributes = GetFileAttributesW(path);
    RestoreRedirection(redirection);
    return attributes;
}

} // namespace

bool FileExistsForBits(const wchar_t* path, unsigned bits)
{
    const DWORD attributes = AttributesForBits(path, bits);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool FolderExistsForBits(const wchar_t* path, unsigned bits)
{
    const DWORD attributes = AttributesForBits(path, bits);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

const unsigned char* MapFileForBits(const wchar_t* path, unsigned bits, size_t* size, bool* opened)
{
    *size = 0;
    *opened = false;
    void* redirection = SeeFilesAsBits(bits);
    const HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // The handle already refers to the right file, so redirection is needed no longer.
    RestoreRedirection(redirection);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    *opened = true;
    LARGE_INTEGER length = {};
    const void* view = nullptr;
    // An empty file cannot be mapped, and one beyond the address space is no image of ours.
    if (GetFileSizeEx(file, &length) && length.QuadPart > 0 && length.QuadPart < 0x40000000) {
        const HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
        if (mapping != nullptr) {
            view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
            CloseHandle(mapping); // the view keeps the mapping
        }
    }
    CloseHandle(file);
    if (view != nullptr)
        *size = static_cast<size_t>(length.QuadPart);
    return static_cast<const unsigned char*>(view);
}

void UnmapFile(const unsigned char* view)
{
    if (view != nullptr)
        (void)UnmapViewOfFile(view);
}

bool WriteOut(DWORD stream, const char* utf8, size_t length)
{
    const HANDLE handle = GetStdHandle(stream);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return true; // no output to write to: nothing is lost that anyone could read
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode)) {
        while (length > 0) {
            // Whole characters, in pieces that fit the buffer.
            size_t piece = length < 3000 ? length : 3000;
            // A continuation byte at the cut means a split character: if bytes 2999 and 3000 form
            // one, piece drops to 2999 and the next round starts with it. 3000 bytes of UTF-8
            // never need more than 3000 UTF-16 units.
            while (piece < length && piece > 0 && (static_cast<unsigned char>(utf8[piece]) & 0xC0) == 0x80)
                --piece;
            wchar_t wide[3000];
            const int units = MultiByteToWideChar(CP_UTF8, 0, utf8, static_cast<int>(piece), wide, 3000);
            DWORD written = 0;
            if (units <= 0 || !WriteConsoleW(handle, wide, static_cast<DWORD>(units), &written, nullptr))
                return false;
            utf8 += piece;
            length -= piece;
        }
        return true;
    }
    while (length > 0) {
        DWORD written = 0;
        // A pipe may take only part, so the rest is sent again; zero bytes written counts as
        // failure, or the loop might not end.
        if (!WriteFile(handle, utf8, static_cast<DWORD>(length), &written, nullptr) || written == 0)
            return false;
        utf8 += written;
        length -= written;
    }
    return true;
}
