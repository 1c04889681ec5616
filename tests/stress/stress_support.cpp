#include "stress_support.h"

#include "rig.h"

#include <memory>

namespace {

struct Start {
    HANDLE go;
    std::function<void()> task;
};

DWORD WINAPI RunTask(LPVOID param)
{
    std::unique_ptr<Start> start(static_cast<Start*>(param));
    WaitForSingleObject(start->go, INFINITE);
    start->task();
    return 0;
}

} // namespace

std::vector<size_t> RunAllAtOnce(const std::vector<std::function<void()>>& tasks, DWORD timeoutMs)
{
    // Left open when a task hangs: that thread still waits on it.
    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::vector<HANDLE> threads;
    for (const auto& task : tasks) {
        HANDLE thread = CreateThread(nullptr, 0, RunTask, new Start{go, task}, 0, nullptr);
        if (thread == nullptr)
            RigFailure("cannot start a thread");
        threads.push_back(thread);
    }
    SetEvent(go);
    DWORD deadline = GetTickCount() + timeoutMs;
    std::vector<size_t> stuck;
    for (size_t i = 0; i < threads.size(); ++i) {
        if (threads[i] == nullptr)
            continue;
        DWORD now = GetTickCount();
        DWORD left = static_cast<LONG>(deadline - now) > 0 ? deadline - now : 0;
        if (WaitForSingleObject(threads[i], left) != WAIT_OBJECT_0)
            stuck.push_back(i);
        CloseHandle(threads[i]);
    }
    if (stuck.empty())
        CloseHandle(go);
    return stuck;
}
