// A room for sends in one test: Corvenu's stand-in installed, a temporary directory of its own for
// this process (and the processes it starts), and a folder for the attachments' sources.
#pragma once

#include <windows.h>
#include <mapi.h>

#include <string>
#include <vector>

struct MailRoom {
    std::string root;    // C:\rig\<name>
    std::string corvenu; // the stand-in's folder, as its setup record names it
    std::string temp;    // the temporary directory, ending in a backslash
    std::string staging; // temp, "\", "ostrimotemp"
    std::string sources; // where attachments come from
};

// C:\rig\<name>\corvenu with the stand-in (ending at once with code 0), C:\rig\<name>\temp as this
// process's TMP and TEMP, and C:\rig\<name>\src.
MailRoom PrepareMailRoom(const std::string& name);
void UseTempDir(const std::string& dirWithBackslash);
// A file of these bytes in the room's sources; its path.
std::string MakeSource(const MailRoom& room, const std::string& name, const std::string& bytes);

// ostrimo.dll from beside the test program, loaded once as a calling program loads it; null if missing.
HMODULE Ostrimo();
// An export of it by name; null if it or the export is missing.
FARPROC OstrimoExport(const char* name);
LPMAPISENDMAIL OstrimoSendMail();
// The names in folder that begin with prefix (the hand-off files are "vtr..."), sorted.
std::vector<std::string> NamesStartingWith(const std::string& folder, const std::string& prefix);
