#include "rig.h"
#include "unique_key.h"

#include <ctype.h>

#include <algorithm>
#include <set>

namespace {

// ---- The box watcher ----

CRITICAL_SECTION g_lock;
std::vector<BoxSeen> g_boxes;
// Windows already recorded that still exist, so that a box which stays open over several polls is
// recorded once. Guarded by g_lock, like g_boxes.
std::set<HWND> g_handled;
// Set without g_lock, hence the interlocked write in SetBoxesClosed; the watcher reads it afresh
// for each box it visits.
volatile LONG g_close = 1;
HANDLE g_watcherStop = nullptr;
HANDLE g_watcher = nullptr;

// The buffer includes the terminator, so a longer text is cut to 4095 bytes. A window without text
// gives an empty string.
std::string WindowText(HWND window)
{
    char text[4096];
    int n = GetWindowTextA(window, text, sizeof text);
    return std::string(text, n > 0 ? static_cast<size_t>(n) : 0);
}

// param carries the address of the vector to fill. Returning TRUE keeps the enumeration going past
// children that are not buttons.
BOOL CALLBACK CollectButton(HWND child, LPARAM param)
{
    char cls[64];
    if (GetClassNameA(child, cls, sizeof cls) && lstrcmpiA(cls, "Button") == 0)
        reinterpret_cast<std::vector<std::string>*>(param)->push_back(WindowText(child));
    return TRUE;
}

BOOL CALLBACK VisitTopWindow(HWND window, LPARAM)
{
    char cls[64];
    // #32770 is the window class of system dialogs. A box that is not visible yet is not marked as
    // handled, so a later poll looks at it again.
    if (!GetClassNameA(window, cls, sizeof cls) || lstrcmpA(cls, "#32770") != 0 || !IsWindowVisible(window))
        return TRUE;
    // The lock is held while the box is read, so TakeBoxes cannot run between the check of
    // g_handled and the recording.
    EnterCriticalSection(&g_lock);
    bool known = g_handled.count(window) != 0;
    if (!known) {
        BoxSeen box;
        box.caption = WindowText(window);
        char text[8192];
        UINT n = GetDlgItemTextA(window, 0xFFFF, text, sizeof text);
        box.text.assign(text, n);
        wchar_t textW[8192];
        // The wide call counts characters, not bytes, hence the division; the result leaves out
        // the terminator.
        UINT w = GetDlgItemTextW(window, 0xFFFF, textW, sizeof textW / sizeof textW[0]);
        box.textW.assign(textW, w);
        box.owner = GetWindow(window, GW_OWNER);
        EnumChildWindows(window, CollectButton, reinterpret_cast<LPARAM>(&box.buttons));
        GetWindowThreadProcessId(window, &box.processId);
        g_boxes.push_back(box);
        g_handled.insert(window);
    }
    bool close = g_close != 0;
    LeaveCriticalSection(&g_lock);
    // Posted, not sent, so that the watcher does not wait for the box's thread. It is repeated at
    // each poll while the box is open, so boxes left open under SetBoxesClosed(false) close once
    // closing is turned on again.
    if (close)
        PostMessageA(window, WM_COMMAND, IDOK, 0);
    return TRUE;
}

DWORD WINAPI WatchBoxes(LPVOID)
{
    // The wait is both the 10 ms pause between polls and the check for the stop event.
    while (WaitForSingleObject(g_watcherStop, 10) == WAIT_TIMEOUT) {
        EnumWindows(VisitTopWindow, 0);
        EnterCriticalSection(&g_lock);
        // Windows reuses handle values: if a closed box stayed in the set, a new box with the same
        // value would pass as already recorded.
        for (auto it = g_handled.begin(); it != g_handled.end();)
            it = IsWindow(*it) ? std::next(it) : g_handled.erase(it);
        LeaveCriticalSection(&g_lock);
    }
    return 0;
}


// The inverse of Hex: "4F6B" gives "Ok". Each pair must be hexadecimal digits; an odd last digit
// is ignored.
std::string Unhex(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

UniqueKey OpenKey(HKEY root, const std::string& key, REGSAM access)
{
    UniqueKey h;
    OpenRegistryKey(root, key.c_str(), access, &h);
    return h;
}

} // namespace

void StartBoxWatcher()
{
    InitializeCriticalSection(&g_lock);
    // The event and the lock must exist before the thread starts, since its loop uses both from
    // the first pass.
    g_watcherStop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    g_watcher = CreateThread(nullptr, 0, WatchBoxes, nullptr, 0, nullptr);
    if (g_watcherStop == nullptr || g_watcher == nullptr)
        RigFailure("cannot start the message-box watcher");
}

void StopBoxWatcher()
{
    SetEvent(g_watcherStop);
    // The thread must have ended before the handles are closed, as it waits on the stop event. The
    // lock is not deleted, so boxes can still be taken afterwards.
    WaitForSingleObject(g_watcher, INFINITE);
    CloseHandle(g_watcher);
    CloseHandle(g_watcherStop);
}

std::vector<BoxSeen> TakeBoxes()
{
    EnterCriticalSection(&g_lock);
    std::vector<BoxSeen> boxes;
    boxes.swap(g_boxes);
    LeaveCriticalSection(&g_lock);
    return boxes;
}

std::vector<BoxSeen> WaitForBoxes(size_t count, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        EnterCriticalSection(&g_lock);
        size_t have = g_boxes.size();
        LeaveCriticalSection(&g_lock);
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // is 0x20, or 32 ms. On a timeout the caller gets the boxes there are, perhaps fewer than
        // count.
        if (have >= count || GetTickCount() - start >= timeoutMs)
            return TakeBoxes();
        Sleep(10);
    }
}

void SetBoxesClosed(bool close)
{
    InterlockedExchange(&g_close, close ? 1 : 0);
}

RunResult RunCommandLine(const std::string& commandLine, const char* applicationName, DWORD timeoutMs)
{
    // CreateProcess takes a writable, terminated buffer, so it gets a copy of the text.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    RunResult result = {false, 0};
    if (!CreateProcessA(applicationName, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return result;
    result.started = true;
    // Ending it with STILL_ACTIVE makes the exit code below the same whether or not the
    // termination has completed by then.
    if (WaitForSingleObject(pi.hProcess, timeoutMs) != WAIT_OBJECT_0)
        TerminateProcess(pi.hProcess, STILL_ACTIVE);
    GetExitCodeProcess(pi.hProcess, &result.exitCode);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return result;
}

std::string BinDir()
{
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string s(path, n);
    // Cuts at the last backslash: C:\t\tests.exe gives C:\t.
    return s.substr(0, s.find_last_of('\\'));
}

void RemoveTree(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        // Contents go first, because RemoveDirectory takes only an empty folder.
        for (const std::string& name : ListDir(path))
            RemoveTree(path + "\\" + name);
        RemoveDirectoryA(path.c_str());
    } else {
        // A read-only file cannot be deleted until that attribute is cleared.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
    }
}

std::string FreshDir(const std::string& name)
{
    CreateDirectoryA("C:\\rig", nullptr);
    std::string dir = "C:\\rig\\" + name;
    // Only the last level is emptied: FreshDir("a\\b") keeps whatever else is in C:\rig\a.
    RemoveTree(dir);
    // Nested names are allowed: make every level.
    for (size_t at = dir.find('\\', 3); at != std::string::npos; at = dir.find('\\', at + 1))
        CreateDirectoryA(dir.substr(0, at).c_str(), nullptr);
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir;
}

// True for a folder as well as a file.
bool FileExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ReadWholeFile(const std::string& path)
{
    // Sharing everything lets it read a file that another process still has open, if that process
    // allows reading.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::string();
    std::string bytes;
    char chunk[65536];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0)
        bytes.append(chunk, got);
    CloseHandle(file);
    return bytes;
}

void WriteWholeFile(const std::string& path, const std::string& bytes)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return RigFailure("cannot create " + path);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    // written stays 0 when the write fails outright, so this one comparison catches both a failed
    // and a partial write.
    if (written != bytes.size())
        RigFailure("short write to " + path);
}

void CopyInto(const std::string& source, const std::string& target)
{
    if (!CopyFileA(source.c_str(), target.c_str(), FALSE))
        RigFailure("cannot copy " + source + " to " + target + " (error " + std::to_string(GetLastError()) + ")");
}

// Names of subfolders are included, which RemoveTree relies on. A missing folder gives an empty
// list.
std::vector<std::string> ListDir(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        std::string name = data.cFileName;
        if (name != "." && name != "..")
            names.push_back(name);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

// Windows looks at TMP before TEMP, so this follows what UseTempDir sets.
std::string TempDir()
{
    char path[MAX_PATH];
    DWORD n = GetTempPathA(sizeof path, path);
    return std::string(path, n);
}

RegValue ReadValue(HKEY root, const std::string& key, const char* name, REGSAM view)
{
    RegValue value = {false, 0, std::string()};
    UniqueKey h = OpenKey(root, key, KEY_READ | view);
    if (h == nullptr)
        return value;
    DWORD size = 0;
    if (RegQueryValueExA(h.get(), name, nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
        std::string data(size, '\0');
        if (RegQueryValueExA(h.get(), name, nullptr, &value.type, reinterpret_cast<BYTE*>(&data[0]), &size) == ERROR_SUCCESS) {
            data.resize(size);
            value.exists = true;
            value.data = data;
        }
    }
    return value;
}

bool KeyExists(HKEY root, const std::string& key, REGSAM view)
{
    return OpenKey(root, key, KEY_READ | view) != nullptr;
}

std::vector<std::string> SubkeyNames(HKEY root, const std::string& key, REGSAM view)
{
    std::vector<std::string> names;
    UniqueKey h = OpenKey(root, key, KEY_READ | view);
    if (h == nullptr)
        return names;
    char name[256];
    for (DWORD i = 0;; ++i) {
        DWORD size = sizeof name;
        if (RegEnumKeyExA(h.get(), i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.push_back(std::string(name, size));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> ValueNames(HKEY root, const std::string& key, REGSAM view)
{
    std::vector<std::string> names;
    UniqueKey h = OpenKey(root, key, KEY_READ | view);
    if (h == nullptr)
        return names;
    char name[16384];
    for (DWORD i = 0;; ++i) {
        DWORD size = sizeof name;
        if (RegEnumValueA(h.get(), i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.push_back(std::string(name, size));
    }
    std::sort(names.begin(), names.end());
    return names;
}

void WriteValue(HKEY root, const std::string& key, const char* name, DWORD type, const std::string& data,
                REGSAM view)
{
    UniqueKey h;
    if (CreateRegistryKey(root, key.c_str(), KEY_ALL_ACCESS | view, &h) != ERROR_SUCCESS)
        return RigFailure("cannot create key " + key);
    LONG rc = RegSetValueExA(h.get(), name, 0, type, reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size()));
    if (rc != ERROR_SUCCESS)
        RigFailure("cannot write a value under " + key);
}

void DeleteValue(HKEY root, const std::string& key, const char* name, REGSAM view)
{
    UniqueKey h = OpenKey(root, key, KEY_SET_VALUE | view);
    if (h != nullptr)
        RegDeleteValueA(h.get(), name);
}

void DeleteTree(HKEY root, const std::string& key, REGSAM view)
{
    // Through the parent opened in the view: the key goes with its subkeys and values.
    const size_t cut = key.rfind('\\');
    if (cut == std::string::npos) {
        RegDeleteTreeA(root, key.c_str());
        return;
    }
    UniqueKey parent = OpenKey(root, key.substr(0, cut), KEY_ALL_ACCESS | view);
    if (parent != nullptr)
        RegDeleteTreeA(parent.get(), key.c_str() + cut + 1);
}

std::string WithNul(const std::string& text)
{
    // Adding the literal "\0" would append nothing, since it reads as an empty C string.
    return text + std::string(1, '\0');
}

void WriteSetupRecord(const std::string& data, DWORD type)
{
    WriteValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\NUVELT\\CORVENU\\Setup", "InstallFolder", type, data, KEY_WOW64_32KEY);
}

// Takes the whole Setup key, not just InstallFolder.
void RemoveSetupRecord()
{
    DeleteTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\NUVELT\\CORVENU\\Setup", KEY_WOW64_32KEY);
}

void InstallCorvenu(const std::string& folder)
{
    // Starts after "C:\" and makes each parent in turn; levels that exist are kept with their
    // contents, unlike in FreshDir.
    for (size_t at = folder.find('\\', 3); at != std::string::npos; at = folder.find('\\', at + 1))
        CreateDirectoryA(folder.substr(0, at).c_str(), nullptr);
    CreateDirectoryA(folder.c_str(), nullptr);
    // A stand-in that an earlier test started may not have ended yet, and its program cannot be
    // written over while it runs: the same program is left in place.
    const std::string standIn = BinDir() + "\\corvenu_standin.exe";
    const std::string program = folder + "\\corvenu.exe";
    if (ReadWholeFile(program) != ReadWholeFile(standIn))
        CopyInto(standIn, program);
    WriteSetupRecord(WithNul(folder));
}

// Each log line is a tag, a space and its fields. A "run" line opens a record, the lines after it
// fill it in, and "end" completes it; a record without its "end" is dropped. No log means no runs.
std::vector<CorvenuRun> TakeCorvenuRuns(const std::string& folder)
{
    std::vector<CorvenuRun> runs;
    // The log is moved aside before it is read, so that a run that ends meanwhile starts a new log
    // instead of appending to one that is about to be deleted. A log that a run holds open cannot be
    // moved: its record is taken next time.
    std::string log = folder + "\\corvenu-runs.log";
    std::string taken = log + ".taken";
    if (!MoveFileExA(log.c_str(), taken.c_str(), MOVEFILE_REPLACE_EXISTING))
        return runs;
    std::string text = ReadWholeFile(taken);
    DeleteFileA(taken.c_str());
    size_t at = 0;
    CorvenuRun run = {};
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        size_t space = line.find(' ');
        std::string tag = line.substr(0, space);
        std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
        if (tag == "run") {
            run = CorvenuRun();
            run.commandLine = Unhex(rest);
        } else if (tag == "file" || tag == "attach") {
            Handed h;
            h.option = tag;
            // For "433A 1 4F6B 2" the spaces are at 4, 6 and 11: path "C:", existed true, content
            // "Ok", size 2. Without the fourth field the size is the content's length; with it,
            // the size may exceed the content.
            size_t s1 = rest.find(' ');
            size_t s2 = rest.find(' ', s1 + 1);
            h.path = Unhex(rest.substr(0, s1));
            h.existed = rest.substr(s1 + 1, s2 - s1 - 1) == "1";
            size_t s3 = rest.find(' ', s2 + 1);
            h.content = Unhex(rest.substr(s2 + 1, s3 == std::string::npos ? std::string::npos : s3 - s2 - 1));
            h.size = s3 == std::string::npos ? h.content.size() : _strtoui64(rest.c_str() + s3 + 1, nullptr, 10);
            run.handed.push_back(h);
        } else if (tag == "start") {
            run.startedAt = _strtoi64(rest.c_str(), nullptr, 10);
        } else if (tag == "exit") {
            run.exitedAt = _strtoi64(rest.c_str(), nullptr, 10);
        } else if (tag == "end") {
            runs.push_back(run);
        }
    }
    return runs;
}

void SetCorvenuBehaviour(const std::string& folder, DWORD runMs, DWORD exitCode)
{
    // Two decimal numbers with a space between: 1500 and 3 become "1500 3". The file is replaced,
    // so the latest call counts.
    WriteWholeFile(folder + "\\corvenu-behaviour.txt", std::to_string(runMs) + " " + std::to_string(exitCode));
}

std::vector<HANDLE> OpenHandles()
{
    std::vector<HANDLE> handles;
    DWORD flags = 0;
    // Handle values are multiples of 4. The probe ends at 0xFFFC, so a handle with a higher value
    // is not found.
    for (ULONG_PTR value = 4; value < 0x10000; value += 4) {
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags))
            handles.push_back(reinterpret_cast<HANDLE>(value));
    }
    return handles;
}

std::string HandleKind(HANDLE handle)
{
    // NtQueryObject's information classes 1 (the name) and 2 (the type), read as the counted UTF-16
    // string each begins with.
    typedef LONG(WINAPI * QueryObject)(HANDLE, int, void*, ULONG, ULONG*);
    static const QueryObject query = reinterpret_cast<QueryObject>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryObject")));
    struct Counted {
        USHORT length;
        USHORT maximum;
        wchar_t* buffer;
    };
    auto text = [&](int informationClass) {
        alignas(8) char info[2048] = {};
        ULONG size = 0;
        if (query == nullptr || query(handle, informationClass, info, sizeof info - 2, &size) < 0)
            return std::string("?");
        const Counted* counted = reinterpret_cast<const Counted*>(info);
        std::string narrow;
        for (USHORT i = 0; counted->buffer != nullptr && i < counted->length / 2; ++i)
            narrow += counted->buffer[i] < 0x80 ? static_cast<char>(counted->buffer[i]) : '?';
        return narrow;
    };
    const std::string name = text(1);
    return text(2) + (name.empty() ? "" : " " + name);
}

size_t CountHandlesNaming(const std::string& part)
{
    auto lower = [](std::string text) {
        for (char& c : text)
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        return text;
    };
    size_t count = 0;
    for (HANDLE h : OpenHandles()) {
        if (lower(HandleKind(h)).find(lower(part)) != std::string::npos)
            ++count;
    }
    return count;
}

size_t CountOpenHandles()
{
    return OpenHandles().size();
}

size_t ProcessHeapBytesInUse()
{
    HANDLE heap = GetProcessHeap();
    size_t bytes = 0;
    // Keeps other threads from allocating or freeing during the walk, which would upset it. The
    // zeroed entry makes HeapWalk begin at the first block.
    HeapLock(heap);
    PROCESS_HEAP_ENTRY entry = {};
    while (HeapWalk(heap, &entry)) {
        if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
            bytes += entry.cbData;
    }
    HeapUnlock(heap);
    return bytes;
}
