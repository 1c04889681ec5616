// A long run of sends in one process, as a mail-merge program would make them: afterwards the
// process holds no handle more than Wine 8's own WaitForInputIdle leak (one event per call), and its
// heap has not grown.
#include "stress_support.h"

#include "rig.h"

#include <gtest/gtest.h>
#include <winternl.h>

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

const int kThreads = 16;
const int kSendsPerThread = 63; // 1008 sends: each takes a second by design, so 16 run at once
const DWORD kReleaseTimeoutMs = 480000;

std::string TypeOf(HANDLE handle)
{
    union {
        PUBLIC_OBJECT_TYPE_INFORMATION info;
        char bytes[1024];
    } buffer;
    ULONG size = 0;
    if (NtQueryObject(handle, ObjectTypeInformation, &buffer, sizeof buffer, &size) != 0)
        return "unknown";
    char name[256];
    int n = WideCharToMultiByte(CP_ACP, 0, buffer.info.TypeName.Buffer, buffer.info.TypeName.Length / 2, name,
                                sizeof name, nullptr, nullptr);
    return std::string(name, n > 0 ? n : 0);
}

// Both in ascending order, as OpenHandles gives them.
std::vector<HANDLE> NewHandles(const std::vector<HANDLE>& before, const std::vector<HANDLE>& after)
{
    std::vector<HANDLE> added;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
    return added;
}

// A Corvenu stand-in started and waited for as a send does it.
void StartAndAwaitCorvenu(const MailRoom& room)
{
    std::string line = room.corvenu + "\\corvenu.exe /send:";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        ADD_FAILURE() << "cannot start the stand-in";
        return;
    }
    WaitForInputIdle(process.hProcess, 10000);
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

// The handles WaitForInputIdle keeps on this Wine, measured, so that a Wine without the leak expects
// none.
size_t WaitForInputIdleLeakPerCall(const MailRoom& room)
{
    const size_t kProbes = 8;
    // The first user32 call on this thread sets up its message queue, which stays.
    StartAndAwaitCorvenu(room);
    std::vector<HANDLE> before = OpenHandles();
    for (size_t i = 0; i < kProbes; ++i)
        StartAndAwaitCorvenu(room);
    std::vector<HANDLE> added = NewHandles(before, OpenHandles());
    for (HANDLE h : added)
        EXPECT_EQ(TypeOf(h), "Event") << "WaitForInputIdle on this Wine keeps other handles than events";
    EXPECT_EQ(added.size() % kProbes, 0u) << added.size() << " handles kept by " << kProbes << " calls";
    TakeCorvenuRuns(room.corvenu);
    return added.size() / kProbes;
}

struct Sender {
    std::string source;
    std::string name;
    std::vector<ULONG> results;
};

// A message with every part a send handles: originator, recipients, subject, body, attachment.
void SendMany(Sender* s, int sends)
{
    for (int i = 0; i < sends; ++i) {
        OwnedMessage m;
        m.SetOriginator("Ann");
        m.AddRecip(MAPI_TO, "Bea");
        m.AddRecip(MAPI_CC, "Carl");
        m.message.lpszSubject = m.Text("send " + std::to_string(i));
        m.message.lpszNoteText = m.Text("Hi,\r\nthe report.\r\n");
        m.AddFile(s->source.c_str(), s->name.c_str());
        s->results.push_back(OstrimoSendMail()(0, 0, m.Done(), 0, 0));
    }
}

// Runs `sends` sends on each of kThreads threads; false when a caller was not released.
bool SendOnThreads(const std::vector<std::shared_ptr<Sender>>& senders, int sends)
{
    std::vector<std::function<void()>> tasks;
    for (const auto& s : senders)
        tasks.push_back([s, sends]() { SendMany(s.get(), sends); });
    std::vector<size_t> stuck = RunAllAtOnce(tasks, kReleaseTimeoutMs);
    EXPECT_TRUE(stuck.empty()) << stuck.size() << " callers not released";
    return stuck.empty();
}

} // namespace

TEST(ThousandSends, AThousandSendsKeepNoHandleButWinesLeakAndNoHeap)
{
    ASSERT_NE(OstrimoSendMail(), nullptr);
    MailRoom room = PrepareMailRoom("stress\\long");

    std::vector<std::shared_ptr<Sender>> senders;
    for (int t = 0; t < kThreads; ++t) {
        auto s = std::make_shared<Sender>();
        s->name = "t" + std::to_string(t) + ".txt";
        s->source = MakeSource(room, s->name, "attachment of thread " + std::to_string(t));
        s->results.reserve(1 + kSendsPerThread);
        senders.push_back(s);
    }
    // A first send on every thread pays for what Wine sets up once (loaded modules, caches).
    ASSERT_TRUE(SendOnThreads(senders, 1));
    TakeCorvenuRuns(room.corvenu);
    TakeBoxes();
    const size_t leakPerCall = WaitForInputIdleLeakPerCall(room);

    const std::vector<HANDLE> handlesBefore = OpenHandles();
    const size_t countBefore = CountOpenHandles();
    const size_t heapBefore = ProcessHeapBytesInUse();
    ASSERT_TRUE(SendOnThreads(senders, kSendsPerThread));
    const size_t heapAfter = ProcessHeapBytesInUse();
    const size_t countAfter = CountOpenHandles();
    const std::vector<HANDLE> handlesAfter = OpenHandles();

    const size_t sends = static_cast<size_t>(kThreads) * kSendsPerThread;
    // Wine 8 now and then fails a CreateProcess with ERROR_INTERNAL_ERROR (1359) while many threads
    // start processes at once. Such a send must be told as a failed start, with its line, its box and
    // its result; it is counted apart, and nothing else may fail.
    size_t failedStarts = 0;
    for (const std::string& line : TakeDebugLines()) {
        if (line == "ostrimo: CreateProcessA " + room.corvenu + "\\corvenu.exe: error 1359")
            ++failedStarts;
        else
            ADD_FAILURE() << "a diagnostic line: " << line;
    }
    size_t failedResults = 0;
    for (const auto& s : senders) {
        for (ULONG result : s->results) {
            if (result != SUCCESS_SUCCESS) {
                EXPECT_EQ(result, static_cast<ULONG>(MAPI_E_FAILURE)) << s->name;
                ++failedResults;
            }
        }
    }
    EXPECT_EQ(failedResults, failedStarts) << "sends that failed other than by the platform's start";
    const size_t started = sends - failedStarts;
    EXPECT_EQ(TakeCorvenuRuns(room.corvenu).size(), started);
    for (const BoxSeen& box : TakeBoxes()) {
        if (box.text != "Corvenu Execute False" || failedStarts == 0)
            ADD_FAILURE() << "a box: \"" << box.text << "\"";
    }
    EXPECT_TRUE(NamesStartingWith(room.temp, "vtr").empty());
    EXPECT_EQ(ListDir(room.staging).size(), sends + kThreads);

    // Handles: Wine's leak, one event per WaitForInputIdle, and nothing of ostrimo's own.
    std::vector<HANDLE> added = NewHandles(handlesBefore, handlesAfter);
    EXPECT_EQ(countAfter - countBefore, started * leakPerCall)
        << "before " << countBefore << ", after " << countAfter << ", Wine's leak " << leakPerCall << " per call";
    EXPECT_EQ(added.size(), started * leakPerCall);
    size_t notEvents = 0;
    for (HANDLE h : added) {
        if (TypeOf(h) != "Event" && notEvents++ < 10)
            ADD_FAILURE() << "a handle kept: " << h << ", a " << TypeOf(h);
    }
    EXPECT_EQ(notEvents, 0u);

    // Heap: every send takes its blocks from the process heap (the folder text, the program path,
    // the hand-off path, the staged-path array and path, the command line), the smallest of them the
    // array of one 4-byte pointer, so that any one block kept per send shows as 4 KB or more after
    // 1008 sends. What Wine itself keeps over such a run was measured at 0 bytes; 1 KiB leaves room.
    // A failed start's box keeps about 2 KB that the platform sets up at its first showing.
    const size_t kHeapNoiseBytes = 1024;
    const size_t kFailedStartBytes = 2048;
    EXPECT_LE(heapAfter, heapBefore + kHeapNoiseBytes + failedStarts * kFailedStartBytes)
        << "grew by " << (heapAfter - heapBefore) << " bytes, " << failedStarts << " failed starts";

    // The measure sees blocks of that size at all. The rig's watcher thread allocates and frees
    // meanwhile, so one of a few tries must see the block.
    bool seen = false;
    for (int attempt = 0; attempt < 10 && !seen; ++attempt) {
        const size_t base = ProcessHeapBytesInUse();
        void* block = HeapAlloc(GetProcessHeap(), 0, 4);
        seen = ProcessHeapBytesInUse() >= base + 4;
        HeapFree(GetProcessHeap(), 0, block);
    }
    EXPECT_TRUE(seen) << "the heap measure does not see a 4-byte block";
}
