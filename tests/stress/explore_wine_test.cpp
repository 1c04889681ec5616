#include "file_tree.h"
#include "stress_support.h"
#include "rig.h"
#include <gtest/gtest.h>
#include <stdio.h>

TEST(Explore, Things)
{
    MailRoom room = PrepareMailRoom("explore");
    DWORD t0 = GetTickCount();
    FileTree before = SnapshotTree("C:\\", {});
    printf("walk %lu ms, %u entries\n", GetTickCount() - t0, (unsigned)before.size());
    for (auto& e : before) if (e.first.find("USERS") != std::string::npos && e.first.size() < 40) printf("%s %lx\n", e.first.c_str(), e.second.attributes);
    // WaitForInputIdle leak
    std::string line = room.corvenu + "\\corvenu.exe /send:";
    SetCorvenuBehaviour(room.corvenu, 3000, 0);
    STARTUPINFOA si = {}; si.cb = sizeof si; PROCESS_INFORMATION pi = {};
    std::vector<char> buf(line.begin(), line.end()); buf.push_back(0);
    CreateProcessA(nullptr, buf.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    size_t h0 = CountOpenHandles();
    for (int i = 0; i < 10; ++i) WaitForInputIdle(pi.hProcess, 10000);
    size_t h1 = CountOpenHandles();
    WaitForSingleObject(pi.hProcess, INFINITE);
    size_t h2 = CountOpenHandles();
    for (int i = 0; i < 10; ++i) WaitForInputIdle(pi.hProcess, 10000);
    size_t h3 = CountOpenHandles();
    printf("wfii live: %d, ended: %d (h2-h1 %d)\n", (int)(h1 - h0), (int)(h3 - h2), (int)(h2-h1));
    CloseHandle(pi.hThread); CloseHandle(pi.hProcess);
    SetCorvenuBehaviour(room.corvenu, 0, 0);
    TakeCorvenuRuns(room.corvenu);
    std::string src = MakeSource(room, "a.txt", "aaa");
    auto sendOne = [&]() {
        OwnedMessage m; m.message.lpszSubject = m.Text("s"); m.AddFile(src.c_str(), "a.txt");
        return OstrimoSendMail()(0, 0, m.Done(), 0, 0);
    };
    sendOne();
    size_t hb = CountOpenHandles(); size_t mb = ProcessHeapBytesInUse();
    for (int i = 0; i < 10; ++i) printf("r=%lu ", sendOne());
    size_t ha = CountOpenHandles(); size_t ma = ProcessHeapBytesInUse();
    printf("\n10 sends: handles %d heap %d\n", (int)(ha - hb), (int)(ma - mb));
    // threads
    for (int round = 0; round < 3; ++round) {
        hb = CountOpenHandles(); mb = ProcessHeapBytesInUse();
        std::vector<std::function<void()>> tasks;
        for (int i = 0; i < 16; ++i) tasks.push_back([&]() { sendOne(); });
        DWORD s = GetTickCount();
        auto stuck = RunAllAtOnce(tasks, 60000);
        ha = CountOpenHandles(); ma = ProcessHeapBytesInUse();
        printf("16 threads: %lu ms stuck %u handles %d heap %d\n", GetTickCount() - s, (unsigned)stuck.size(), (int)(ha - hb), (int)(ma - mb));
    }
    TakeCorvenuRuns(room.corvenu);
    FileTree after = SnapshotTree("C:\\", {});
    for (auto& c : TreeChanges(before, after)) printf("%s\n", c.c_str());
}
