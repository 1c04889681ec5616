// The Wine test rig: what every end-to-end test needs to drive the real deliverables and observe
// what a user and Corvenu would see. Linked into each Wine test program; a watcher thread that reads
// and closes message boxes starts with the program.
#pragma once

#include "hex.h"

#include <windows.h>

#include <string>
#include <vector>

// Reports a rig helper that could not do its work: a failed test in test programs, an exit elsewhere.
void RigFailure(const std::string& what);

// ---- Message boxes -------------------------------------------------------------------------------

// Test programs get the watcher from the rig's GoogleTest environment; other programs call these.
void StartBoxWatcher();
void StopBoxWatcher();

struct BoxSeen {
    std::string caption;
    std::string text;
    std::wstring textW;               // the same text read as UTF-16, for names the code page lacks
    HWND owner;                       // GetWindow(box, GW_OWNER); null for an ownerless box
    std::vector<std::string> buttons; // texts of the box's buttons, in child order
    DWORD processId;                  // the process that showed it
};

// Boxes the watcher has read and closed (with OK) since the last call, oldest first. A box is recorded
// before it is closed, so a box shown by a process that has ended, or by a call that has returned, is here.
std::vector<BoxSeen> TakeBoxes();
// Waits until at least count boxes are waiting to be taken, or timeoutMs passes; then TakeBoxes().
std::vector<BoxSeen> WaitForBoxes(size_t count, DWORD timeoutMs);
// While false (the default is true) boxes are recorded but left open; used to see that a call blocks.
void SetBoxesClosed(bool close);

// ---- Diagnostic lines --------------------------------------------------------------------------

// The rig's GoogleTest environment listens for the whole test program on the channel that DebugView
// reads, so the lines that the deliverables write in this process or in any process it starts are seen.
void StartDebugMonitor();
void StopDebugMonitor();
// Lines written since the last call, oldest first; every line written before the call is among them.
std::vector<std::string> TakeDebugLines();
// In test programs: the lines written since the last take must be exactly this one, or none when it
// is empty.
void ExpectDiagnostic(const std::string& line, const std::string& input);

// ---- Processes -----------------------------------------------------------------------------------

struct RunResult {
    bool started;
    DWORD exitCode; // STILL_ACTIVE when it did not end in time (it is then terminated)
};

// Starts a process with exactly this command-line text (no quoting added), as the shell would,
// and waits for its end.
RunResult RunCommandLine(const std::string& commandLine, const char* applicationName = nullptr,
                         DWORD timeoutMs = 60000);

// ---- Files and folders ---------------------------------------------------------------------------

// Folder of the running test program, where the deliverables and the rig's tools are built.
std::string BinDir();
// A new, empty folder C:\rig\<name> (its old contents removed). No trailing backslash.
std::string FreshDir(const std::string& name);
bool FileExists(const std::string& path);
std::string ReadWholeFile(const std::string& path); // empty when missing
void WriteWholeFile(const std::string& path, const std::string& bytes);
void CopyInto(const std::string& source, const std::string& target); // overwrites
// File names in a folder, sorted; no "." or "..".
std::vector<std::string> ListDir(const std::string& folder);
void RemoveTree(const std::string& path);
// The temporary directory of this process, ending in a backslash.
std::string TempDir();

// ---- Registry ------------------------------------------------------------------------------------

struct RegValue {
    bool exists;
    DWORD type;
    std::string data; // the exact stored bytes
};

// view: 0 for the program's own registry view, KEY_WOW64_32KEY or KEY_WOW64_64KEY for one of them.
RegValue ReadValue(HKEY root, const std::string& key, const char* name, REGSAM view = 0); // null name: default
bool KeyExists(HKEY root, const std::string& key, REGSAM view = 0);
std::vector<std::string> SubkeyNames(HKEY root, const std::string& key, REGSAM view = 0);
std::vector<std::string> ValueNames(HKEY root, const std::string& key, REGSAM view = 0); // "" for the default
void WriteValue(HKEY root, const std::string& key, const char* name, DWORD type, const std::string& data,
                REGSAM view = 0);
void DeleteValue(HKEY root, const std::string& key, const char* name, REGSAM view = 0);
void DeleteTree(HKEY root, const std::string& key, REGSAM view = 0);
// A REG_SZ as a setup program writes it: the text and its NUL.
std::string WithNul(const std::string& text);

// ---- Corvenu stand-in ----------------------------------------------------------------------------

#define RIG_MAIL_CLIENTS_KEY "SOFTWARE\\Clients\\Mail"

// Puts the stand-in into folder as corvenu.exe (creating the folder) and writes Corvenu's setup
// record naming that folder, as Corvenu's 32-bit setup would (REG_SZ with its NUL, in the 32-bit
// registry view, whatever the test program's bitness).
void InstallCorvenu(const std::string& folder);
// Only the setup record: InstallFolder with these exact bytes and type.
void WriteSetupRecord(const std::string& data, DWORD type = REG_SZ);
void RemoveSetupRecord();

struct Handed {
    std::string option; // "file" or "attach"
    std::string path;   // as it stood between the quotes
    bool existed;       // at Corvenu's start
    std::string content; // its first MiB
    unsigned long long size;
};

struct CorvenuRun {
    std::string commandLine; // GetCommandLineA, exactly
    std::vector<Handed> handed;
    LONGLONG startedAt; // QueryPerformanceCounter as it started
    LONGLONG exitedAt;  // QueryPerformanceCounter just before it ended
};

// Runs recorded by the stand-in in folder, oldest first, and forgets them.
std::vector<CorvenuRun> TakeCorvenuRuns(const std::string& folder);
// How later stand-in runs in folder behave: how long they stay and with what code they end.
void SetCorvenuBehaviour(const std::string& folder, DWORD runMs, DWORD exitCode);

// ---- Resources of this process, for leak checks --------------------------------------------------

// The open handles, found by probing handle values (Wine reports no handle count), in ascending order.
std::vector<HANDLE> OpenHandles();
size_t CountOpenHandles(); // OpenHandles().size()
// What a handle is, as the object manager names it: "Key \REGISTRY\Machine\...", "Event", "Thread".
std::string HandleKind(HANDLE handle);
// The open handles whose HandleKind holds part, in any case: those of one component's own objects,
// apart from the platform's and the rig's, whose handles come and go on a loaded machine.
size_t CountHandlesNaming(const std::string& part);
// Bytes in busy blocks of the process heap.
size_t ProcessHeapBytesInUse();
