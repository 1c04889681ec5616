// What the stress, leak and bad-input tests share: ostrimo.dll loaded as a calling program loads it,
// a mail room of their own, messages whose every text is owned by the message, and a crowd of
// callers started together that can be waited for without hanging the test program.
#pragma once
#include "mail_room.h"

#include <windows.h>
#include <mapi.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// An export of ostrimo.dll by name; null if missing.
FARPROC OstrimoExport(const char* name);


// A MapiMessage and everything it points to. Texts live in a deque, so their addresses stay put.
struct OwnedMessage {
    MapiMessage message = {};
    MapiRecipDesc originator = {};
    std::vector<MapiRecipDesc> recips;
    std::vector<MapiFileDesc> files;
    std::deque<std::string> texts;

    char* Text(const std::string& text); // a copy owned by the message
    void SetOriginator(const char* name);
    void AddRecip(ULONG recipClass, const char* name);
    void AddFile(const char* pathName, const char* fileName);
    // Points the message at its records; call after the last Add.
    MapiMessage* Done();
};

// Starts every task on a thread of its own, all released at the same moment, and waits for them.
// Gives the indices of the tasks still running after timeoutMs; those are left running, so a task
// must own (by shared_ptr) whatever it touches.
std::vector<size_t> RunAllAtOnce(const std::vector<std::function<void()>>& tasks, DWORD timeoutMs);
