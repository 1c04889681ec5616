// What the stress, leak and bad-input tests share: ostrimo.dll loaded as a calling program loads it,
// a mail room of their own, the rig's messages, and a crowd of callers started together that can be
// waited for without hanging the test program.
#pragma once
#include "mail_room.h"
#include "mapi_message.h"

#include <windows.h>

#include <functional>
#include <vector>

// Starts every task on a thread of its own, all released at the same moment, and waits for them.
// Gives the indices of the tasks still running after timeoutMs; those are left running, so a task
// must own (by shared_ptr) whatever it touches.
std::vector<size_t> RunAllAtOnce(const std::vector<std::function<void()>>& tasks, DWORD timeoutMs);
