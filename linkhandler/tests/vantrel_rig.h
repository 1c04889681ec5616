// What the Vantrel end-to-end tests add to the shared rig: a Vantrel installed in a folder of the
// test's choosing, waiting for the Corvenu that Vantrel does not wait for, and whole registry trees
// as text, so that "nothing else changed" is one comparison.
#pragma once

#include "rig.h"

#include <string>
#include <vector>

#define RIG_CLIENT_KEY RIG_MAIL_CLIENTS_KEY "\\Vantrel"

// Copies the built Vantrel.exe into folder (made fresh under C:\rig) and, when asked, a file named
// ostrimo.dll beside it. Gives the program's full path.
std::string InstallVantrel(const std::string& name, bool withLibrary = true);

// Vantrel starts Corvenu and ends at once: waits until count runs are recorded, or timeoutMs.
std::vector<CorvenuRun> WaitForCorvenuRuns(const std::string& folder, size_t count, DWORD timeoutMs = 30000);
// What arrived within a short grace time, for checks that nothing was started.
std::vector<CorvenuRun> RunsAfterGrace(const std::string& folder);

// Every key below key, with every value's name, type and bytes in hex, sorted; "" when key is missing.
std::string DumpTree(HKEY root, const std::string& key);

// The mail-clients key present and Vantrel's entry and the default client gone, as after Windows setup.
void ResetMailClients();

// A REG_SZ stored without its terminator. The registry adds one when the byte behind the data is 0,
// so the bytes are given with a non-zero byte behind them.
void WriteTextWithoutNul(HKEY root, const std::string& key, const char* name, const std::string& text);

// The box a run showed must be exactly this one: text, caption, no owner, one OK button.
void ExpectOnlyBox(const std::vector<BoxSeen>& boxes, const std::string& text, const std::string& caption,
                   const std::string& input);

// A key that nobody may open (an empty access list), and the same key open to all again, so that
// a step of the registration fails where the test wants it to.
void DenyAllAccess(HKEY root, const std::string& key);
void AllowAllAccess(HKEY root, const std::string& key);

// Folders and files whose paths pass MAX_PATH, where the 8-bit calls refuse them.
void MakeLongDir(const std::string& path);
void CopyToLongPath(const std::string& source, const std::string& target);
