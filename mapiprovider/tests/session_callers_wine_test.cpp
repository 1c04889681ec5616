// Programs that log on first, check names or send documents, each through the platform's own
// mapi32.dll as such programs call it: the rig's dispatcher caller of this build's bitness for the
// roads to Corvenu, and this program itself where the caller's heap, handles and survival are what
// is checked. This program loads ostrimo.dll only as the dispatcher's provider.
#include "call_measuring_stack.h"
#include "send_fixture.h"

#include "rig.h"
#include "unimplemented_entry_points.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

RunResult RunCaller(const std::string& arguments)
{
    return RunCommandLine("\"" + BinDir() + "\\dispatcher_sender.exe\" " + arguments);
}

FARPROC FromDispatcher(const char* name)
{
    static HMODULE mapi = LoadLibraryA("mapi32.dll");
    return mapi != nullptr ? GetProcAddress(mapi, name) : nullptr;
}

template <typename Function>
Function Dispatched(const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(FromDispatcher(name)));
}

// The rig's watcher thread allocates and holds handles for a moment while it reads the boxes of the
// desktop, more often on a loaded machine: the least of a few samples is what the process keeps.
size_t Settled(size_t (*reading)())
{
    size_t least = reading();
    for (int i = 0; i < 5; ++i, Sleep(20))
        least = std::min(least, reading());
    return least;
}

void ExpectNoBoxes(const char* what)
{
    for (const BoxSeen& box : TakeBoxes())
        ADD_FAILURE() << what << ": a box \"" << box.text << "\"";
}

class SessionCallers : public testing::Test {
protected:
    void SetUp() override
    {
        room = PrepareMailRoom("sessions");
        ChooseOstrimoAsMailClient();
        TakeBoxes();
    }
    MailRoom room;
};

} // namespace

TEST_F(SessionCallers, LogonSendWithThatSessionAndLogoffReachCorvenuWithNoBox)
{
    const std::string source = MakeSource(room, "r1", "the report");
    TakeDebugLines();
    RunResult run = RunCaller("/session Status \"Hi Bea.\" \"" + source + "\" report.doc");
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 0u) << "the first result that was not SUCCESS_SUCCESS";
    std::vector<CorvenuRun> runs = TakeCorvenuRuns(room.corvenu);
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].handed.size(), 2u) << runs[0].commandLine;
    const std::string handOff = runs[0].handed[0].path;
    EXPECT_EQ(runs[0].commandLine,
              room.corvenu + "\\corvenu.exe /file:\"" + handOff + "\" /attach:\"" + room.staging + "\\report.doc\"");
    EXPECT_EQ(runs[0].handed[0].content, "To: Bea\nSubject: Status\n\nHi Bea.");
    EXPECT_EQ(runs[0].handed[1].content, "the report");
    ExpectNoBoxes("a session-style send");
    ExpectDiagnostic("", "a session-style send");
}

TEST_F(SessionCallers, ResolvedNamesReachTheHandOffFileAndTheDispatcherFreesTheAnswers)
{
    // A resolved display name goes on with its address, which is all that Corvenu can send to.
    RunResult run = RunCaller("/resolve Names bea@example.com \"Bea Lind <bea@example.com>\" \"  Bea  \" "
                              "\"\\\"Smith, John\\\" <SMTP:john@example.com>\"");
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 0u) << "a resolve, the send or the dispatcher's free failed, or the caller crashed";
    std::vector<CorvenuRun> runs = TakeCorvenuRuns(room.corvenu);
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_GE(runs[0].handed.size(), 1u) << runs[0].commandLine;
    EXPECT_EQ(runs[0].handed[0].content, "To: bea@example.com,Bea Lind <bea@example.com>,Bea,"
                                         "\"Smith, John\" <john@example.com>\nSubject: Names\n");
    ExpectNoBoxes("resolving names");
    // A name of blanks alone is no name: the caller learns it at once, and nothing is sent.
    for (const char* blanks : {"\"   \"", "\"\t\"", "\" \r\n \""}) {
        run = RunCaller(std::string("/resolve Names ") + blanks);
        ASSERT_TRUE(run.started);
        EXPECT_EQ(run.exitCode, 14u) << "MAPI_E_UNKNOWN_RECIPIENT for " << testing::PrintToString(blanks);
    }
    EXPECT_TRUE(TakeCorvenuRuns(room.corvenu).empty());
}

TEST_F(SessionCallers, SendDocumentsHandsCorvenuACopyOfEachFile)
{
    const std::string first = MakeSource(room, "first.txt", "one");
    const std::string second = MakeSource(room, "second.txt", "two");
    const struct {
        std::string names;
        const char* firstName;
        const char* secondName;
    } cases[] = {
        {"\"Report.txt;;Notes.txt\"", "Report.txt", "Notes.txt"},
        {"\" Report.txt ; Notes.txt \"", "Report.txt", "Notes.txt"}, // blanks around the entries go
        {"Report.txt", "Report.txt", "second.txt"}, // beyond the names: the path's own name
        {"", "first.txt", "second.txt"},
    };
    for (const auto& c : cases) {
        RemoveTree(room.staging);
        RunResult run = RunCaller("/documents ; \";" + first + " ;; " + second + "\" " + c.names);
        ASSERT_TRUE(run.started);
        EXPECT_EQ(run.exitCode, 0u) << c.names;
        std::vector<CorvenuRun> runs = TakeCorvenuRuns(room.corvenu);
        ASSERT_EQ(runs.size(), 1u) << c.names;
        EXPECT_EQ(runs[0].commandLine, room.corvenu + "\\corvenu.exe /send: /attach:\"" + room.staging + "\\" +
                                           c.firstName + "\" /attach:\"" + room.staging + "\\" + c.secondName + "\"")
            << c.names;
        ASSERT_EQ(runs[0].handed.size(), 2u) << c.names;
        EXPECT_EQ(runs[0].handed[0].content, "one");
        EXPECT_EQ(runs[0].handed[1].content, "two");
    }
    ExpectNoBoxes("sending documents");
}

TEST_F(SessionCallers, ALogonWithoutCorvenusRecordShowsItsMessageAndFails)
{
    RemoveSetupRecord();
    TakeDebugLines();
    RunResult run = RunCaller("/logon");
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 3u) << "MAPI_E_LOGON_FAILURE";
    std::vector<BoxSeen> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Vantrel Registry Setup False");
    EXPECT_EQ(boxes[0].caption, "");
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_TRUE(TakeCorvenuRuns(room.corvenu).empty());
    ExpectDiagnostic("ostrimo: RegOpenKeyExA SOFTWARE\\NUVELT\\CORVENU\\Setup: error 2", "a logon without the record");
}

TEST_F(SessionCallers, TheSixOthersShowTheirBoxAndAnswerTheirNewCode)
{
    for (const UnimplementedEntryPoint& u : kUnimplementedEntryPoints) {
        const void* function = reinterpret_cast<const void*>(FromDispatcher(u.name));
        ASSERT_NE(function, nullptr) << u.name;
        std::vector<uintptr_t> zeros(strlen(u.kinds), 0);
        uint32_t removed = 0;
        uint32_t result = CallMeasuringStack(function, zeros.data(), static_cast<uint32_t>(zeros.size()), &removed);
        EXPECT_EQ(result, u.result) << u.name << " through the dispatcher: expected " << u.result << ", got " << result;
        std::vector<BoxSeen> boxes = TakeBoxes();
        ASSERT_EQ(boxes.size(), 1u) << u.name;
        EXPECT_EQ(boxes[0].text, u.text);
    }
}

// A send never looks at its session: one ended, one never given and 0 all reach Corvenu.
TEST_F(SessionCallers, AStaleSessionNeverLosesASend)
{
    LHANDLE session = 0;
    ASSERT_EQ(Dispatched<LPMAPILOGON>("MAPILogon")(0, nullptr, nullptr, 0, 0, &session), SUCCESS_SUCCESS);
    ASSERT_EQ(Dispatched<LPMAPILOGOFF>("MAPILogoff")(session, 0, 0, 0), SUCCESS_SUCCESS);
    EXPECT_EQ(Dispatched<LPMAPILOGOFF>("MAPILogoff")(session, 0, 0, 0), 19u) << "MAPI_E_INVALID_SESSION, ended twice";
    for (LHANDLE stale : {session, static_cast<LHANDLE>(0x5EED), static_cast<LHANDLE>(0)}) {
        OwnedMessage m;
        m.message.lpszSubject = m.Text("stale");
        EXPECT_EQ(Dispatched<LPMAPISENDMAIL>("MAPISendMail")(stale, 0, m.Done(), 0, 0), SUCCESS_SUCCESS) << stale;
        EXPECT_EQ(TakeCorvenuRuns(room.corvenu).size(), 1u) << stale;
    }
    ExpectNoBoxes("sends with stale sessions");
}

TEST_F(SessionCallers, AThousandLogonsAndLogoffsOnSeveralThreadsKeepNoHandleAndNoHeap)
{
    LPMAPILOGON logon = Dispatched<LPMAPILOGON>("MAPILogon");
    LPMAPILOGOFF logoff = Dispatched<LPMAPILOGOFF>("MAPILogoff");
    ASSERT_NE(logon, nullptr);
    ASSERT_NE(logoff, nullptr);
    const int kThreads = 4, kRounds = 50, kHeld = 5; // 1000 pairs
    // Each thread holds kHeld sessions at a time; a handle given twice among live ones would end
    // once and then fail.
    auto run = [&](int rounds, std::vector<ULONG>* failures) {
        for (int r = 0; r < rounds; ++r) {
            LHANDLE held[kHeld] = {};
            for (LHANDLE& h : held) {
                ULONG result = logon(0, nullptr, nullptr, MAPI_NEW_SESSION, 0, &h);
                if (result != SUCCESS_SUCCESS || h == 0)
                    failures->push_back(result);
            }
            for (LHANDLE h : held) {
                ULONG result = logoff(h, 0, 0, 0);
                if (result != SUCCESS_SUCCESS)
                    failures->push_back(result);
            }
        }
    };
    auto onThreads = [&](int rounds) {
        std::vector<std::vector<ULONG>> failures(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back(run, rounds, &failures[t]);
        for (std::thread& t : threads)
            t.join();
        for (const auto& f : failures)
            EXPECT_TRUE(f.empty()) << f.size() << " logons or logoffs failed, the first with " << f.front();
    };
    onThreads(1); // what Wine sets up once per thread and per registry key
    // A logon's one handle is the setup record's key. The process's count of all handles is no
    // measure of it: Wine makes a wait object when a lock is first contended, and the rig's watcher
    // holds keys and threads for a moment, longer on a loaded machine. So the check counts the
    // handles of ostrimo's own objects, exactly.
    const size_t setupKeysBefore = CountHandlesNaming("\\NUVELT\\CORVENU\\");
    const size_t heapBefore = Settled(ProcessHeapBytesInUse);
    onThreads(kRounds);
    const size_t heapAfter = Settled(ProcessHeapBytesInUse);
    EXPECT_EQ(CountHandlesNaming("\\NUVELT\\CORVENU\\"), setupKeysBefore);
    EXPECT_EQ(setupKeysBefore, 0u);
    const size_t kHeapNoiseBytes = 1024;
    EXPECT_LE(heapAfter, heapBefore + kHeapNoiseBytes) << "grew by " << (heapAfter - heapBefore) << " bytes";
    ExpectNoBoxes("logons");
}

// A caller that never logs off: a logon never fails for lack of room. The oldest sessions end
// silently to make room (their logoff answers MAPI_E_INVALID_SESSION), the newest stay live.
TEST_F(SessionCallers, LogonsPastTheTableSizeNeverFailAndTheOldestEnd)
{
    LPMAPILOGON logon = Dispatched<LPMAPILOGON>("MAPILogon");
    LPMAPILOGOFF logoff = Dispatched<LPMAPILOGOFF>("MAPILogoff");
    ASSERT_NE(logon, nullptr);
    ASSERT_NE(logoff, nullptr);
    const int kSessions = 4096, kBeyond = 500;
    std::vector<LHANDLE> sessions;
    std::set<LHANDLE> distinct;
    for (int i = 0; i < kSessions + kBeyond; ++i) {
        LHANDLE h = 0;
        ASSERT_EQ(logon(0, nullptr, nullptr, 0, 0, &h), SUCCESS_SUCCESS) << "logon " << i;
        ASSERT_TRUE(distinct.insert(h).second) << "logon " << i << " gave a handle given before";
        sessions.push_back(h);
    }
    for (int i = 0; i < kBeyond; ++i)
        EXPECT_EQ(logoff(sessions[i], 0, 0, 0), 19u) << "session " << i << " ended to make room";
    for (int i = kBeyond; i < kSessions + kBeyond; ++i)
        ASSERT_EQ(logoff(sessions[i], 0, 0, 0), SUCCESS_SUCCESS) << "session " << i;
    // A send with an ended session works as with any other.
    OwnedMessage m;
    m.message.lpszSubject = m.Text("after the logons");
    EXPECT_EQ(Dispatched<LPMAPISENDMAIL>("MAPISendMail")(sessions[0], 0, m.Done(), 0, 0), SUCCESS_SUCCESS);
    EXPECT_EQ(TakeCorvenuRuns(room.corvenu).size(), 1u);
    ExpectNoBoxes("logons past the table size");
}

// Every answer that was handed out and not yet freed is freed by ostrimo's MAPIFreeBuffer, however
// many are held (the oldest 904 of 5,000 were once refused and leaked).
TEST_F(SessionCallers, FiveThousandAnswersHeldAreEachFreedOnce)
{
    LPMAPIRESOLVENAME resolve = Dispatched<LPMAPIRESOLVENAME>("MAPIResolveName");
    LPMAPIFREEBUFFER ostrimoFree = reinterpret_cast<LPMAPIFREEBUFFER>(reinterpret_cast<void*>(OstrimoExport("MAPIFreeBuffer")));
    ASSERT_NE(resolve, nullptr);
    ASSERT_NE(ostrimoFree, nullptr);
    char name[] = "Bea <bea@example.com>";
    lpMapiRecipDesc warm = nullptr;
    ASSERT_EQ(resolve(0, 0, name, 0, 0, &warm), SUCCESS_SUCCESS);
    ASSERT_EQ(ostrimoFree(warm), SUCCESS_SUCCESS);
    const size_t heapBefore = Settled(ProcessHeapBytesInUse);
    std::vector<lpMapiRecipDesc> answers(5000, nullptr);
    for (size_t i = 0; i < answers.size(); ++i)
        ASSERT_EQ(resolve(0, 0, name, 0, 0, &answers[i]), SUCCESS_SUCCESS) << i;
    size_t refused = 0;
    for (lpMapiRecipDesc answer : answers)
        refused += ostrimoFree(answer) != SUCCESS_SUCCESS ? 1 : 0;
    EXPECT_EQ(refused, 0u) << "answers that could not be freed";
    for (size_t i = 0; i < answers.size(); i += 500)
        EXPECT_EQ(ostrimoFree(answers[i]), static_cast<ULONG>(MAPI_E_FAILURE)) << "answer " << i << " freed twice";
    // The table of live blocks keeps some room; the answers themselves are all gone.
    const size_t heapAfter = Settled(ProcessHeapBytesInUse);
    EXPECT_LE(heapAfter, heapBefore + 160 * 1024) << "grew by " << (heapAfter - heapBefore) << " bytes";
    ExpectNoBoxes("freeing held answers");
}

// The dispatcher frees ostrimo's answers itself, and the heap gives their addresses out again:
// ostrimo's own free still takes each new answer exactly once.
TEST_F(SessionCallers, TheDispatchersFreeAndOstrimosMeetOnTheSameBlocks)
{
    LPMAPIRESOLVENAME resolve = Dispatched<LPMAPIRESOLVENAME>("MAPIResolveName");
    LPMAPIFREEBUFFER dispatcherFree = Dispatched<LPMAPIFREEBUFFER>("MAPIFreeBuffer");
    LPMAPIFREEBUFFER ostrimoFree =
        reinterpret_cast<LPMAPIFREEBUFFER>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ostrimo.dll"), "MAPIFreeBuffer")));
    ASSERT_NE(ostrimoFree, nullptr) << "the dispatcher has not loaded ostrimo.dll";
    ASSERT_NE(reinterpret_cast<void*>(ostrimoFree), reinterpret_cast<void*>(dispatcherFree));
    const struct {
        char name[32];
        const char* expectedName;
        const char* expectedAddress;
    } cases[] = {
        {"bea@example.com", "bea@example.com", "SMTP:bea@example.com"},
        {"Bea <bea@example.com>", "Bea", "SMTP:bea@example.com"},
        {"Bea", "Bea", "Bea"},
    };
    std::set<void*> addresses;
    for (auto c : cases) {
        lpMapiRecipDesc answer = nullptr;
        ASSERT_EQ(resolve(0, 0, c.name, 0, 0, &answer), SUCCESS_SUCCESS) << c.name;
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer->ulRecipClass, static_cast<ULONG>(MAPI_TO));
        EXPECT_STREQ(answer->lpszName, c.expectedName);
        EXPECT_STREQ(answer->lpszAddress, c.expectedAddress);
        EXPECT_EQ(answer->ulEIDSize, 0u);
        EXPECT_EQ(answer->lpEntryID, nullptr);
        EXPECT_EQ(dispatcherFree(answer), SUCCESS_SUCCESS) << c.name;
    }
    // A hundred thousand answers freed by the dispatcher keep no heap, the table of live blocks
    // included; then ostrimo frees one, once.
    char name[] = "Bea <bea@example.com>";
    const size_t heapBefore = Settled(ProcessHeapBytesInUse);
    for (int i = 0; i < 100000; ++i) {
        lpMapiRecipDesc answer = nullptr;
        ASSERT_EQ(resolve(0, 0, name, 0, 0, &answer), SUCCESS_SUCCESS);
        addresses.insert(answer);
        ASSERT_EQ(dispatcherFree(answer), SUCCESS_SUCCESS);
    }
    const size_t heapAfter = Settled(ProcessHeapBytesInUse);
    EXPECT_LE(heapAfter, heapBefore + 1024) << "grew by " << (heapAfter - heapBefore) << " bytes";
    lpMapiRecipDesc answer = nullptr;
    ASSERT_EQ(resolve(0, 0, name, 0, 0, &answer), SUCCESS_SUCCESS);
    const bool reused = addresses.count(answer) != 0;
    EXPECT_EQ(ostrimoFree(answer), SUCCESS_SUCCESS) << (reused ? "at an address used before" : "at a new address");
    EXPECT_EQ(ostrimoFree(answer), static_cast<ULONG>(MAPI_E_FAILURE)) << "freed twice";

    // An answer the dispatcher freed, whose address the caller's own HeapAlloc then took, is the
    // caller's: ostrimo refuses it, since the heap tells it apart by its size.
    // The rig's own threads allocate from the same heap, so on a loaded machine one of them may take
    // the freed address first: the attempts are cheap, and only one needs to meet it.
    const HANDLE heap = GetProcessHeap();
    bool sameAddress = false;
    for (int attempt = 0; attempt < 2000 && !sameAddress; ++attempt) {
        ASSERT_EQ(resolve(0, 0, name, 0, 0, &answer), SUCCESS_SUCCESS);
        void* front = reinterpret_cast<void**>(answer) - 1;
        const SIZE_T ours = HeapSize(heap, 0, front);
        ASSERT_EQ(dispatcherFree(answer), SUCCESS_SUCCESS);
        char* callers = static_cast<char*>(HeapAlloc(heap, 0, ours - 8 - attempt % 4));
        ASSERT_NE(callers, nullptr);
        if (callers == front) {
            sameAddress = true;
            memset(callers, 0x5A, ours - 8 - attempt % 4);
            TakeDebugLines();
            EXPECT_EQ(ostrimoFree(answer), static_cast<ULONG>(MAPI_E_FAILURE)) << "the caller's block, freed";
            EXPECT_EQ(TakeDebugLines().size(), 1u);
            EXPECT_EQ(callers[8], 0x5A);
        }
        EXPECT_TRUE(HeapFree(heap, 0, callers));
    }
    EXPECT_TRUE(sameAddress) << "the heap never gave a freed answer's address to the caller";
    ExpectNoBoxes("resolving and freeing");
}

// A resolve that finds no memory says so in one line that gives the name's length, never the name:
// the diagnostic channel is readable by any program on the desktop.
TEST_F(SessionCallers, AResolveWithoutMemoryNamesNoRecipient)
{
    LPMAPIRESOLVENAME resolve =
        reinterpret_cast<LPMAPIRESOLVENAME>(reinterpret_cast<void*>(OstrimoExport("MAPIResolveName")));
    ASSERT_NE(resolve, nullptr);
    char name[] = "Bea Lind <bea@example.com>";
    lpMapiRecipDesc answer = reinterpret_cast<lpMapiRecipDesc>(1);
    ULONG result;
    {
        OstrimoHeapWatch heap;
        FailOstrimoAllocationsFrom(1);
        TakeDebugLines();
        result = resolve(0, 0, name, 0, 0, &answer);
        FailOstrimoAllocationsFrom(0);
    }
    EXPECT_EQ(result, static_cast<ULONG>(MAPI_E_INSUFFICIENT_MEMORY));
    EXPECT_EQ(answer, nullptr);
    ExpectDiagnostic("ostrimo: MAPIResolveName HeapAlloc of length 26: error 8", "a resolve without memory");
}

// ostrimo's own free, as a caller that loads the provider gets it: anything it did not hand out is
// refused, and not a byte of it is read.
TEST_F(SessionCallers, FreeingAForeignPointerLeavesTheCallerRunning)
{
    LPMAPIFREEBUFFER ostrimoFree = reinterpret_cast<LPMAPIFREEBUFFER>(reinterpret_cast<void*>(OstrimoExport("MAPIFreeBuffer")));
    ASSERT_NE(ostrimoFree, nullptr);
    char* callers = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, 64));
    ASSERT_NE(callers, nullptr);
    memset(callers, 0x5A, 64);
    char onStack[16] = {};
    char* noAccess = static_cast<char*>(VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_NOACCESS));
    ASSERT_NE(noAccess, nullptr);
    lpMapiRecipDesc answer = nullptr;
    char bea[] = "Bea";
    ASSERT_EQ(Dispatched<LPMAPIRESOLVENAME>("MAPIResolveName")(0, 0, bea, 0, 0, &answer), SUCCESS_SUCCESS);
    const struct {
        void* pointer;
        const char* what;
    } cases[] = {
        {callers + 8, "the caller's own heap block, past a word of junk"},
        {onStack, "the caller's stack"},
        {noAccess + 64, "a page that cannot be read"},
        {reinterpret_cast<void*>(static_cast<uintptr_t>(0xDEADBEE0)), "junk"},
        {answer->lpszName, "inside an answer"},
    };
    for (const auto& c : cases) {
        TakeDebugLines();
        EXPECT_EQ(ostrimoFree(c.pointer), static_cast<ULONG>(MAPI_E_FAILURE)) << c.what;
        const std::vector<std::string> lines = TakeDebugLines();
        EXPECT_TRUE(lines.size() == 1 && lines[0].rfind("ostrimo: MAPIFreeBuffer not a block of ours 0x", 0) == 0 &&
                    lines[0].size() > 11 && lines[0].compare(lines[0].size() - 11, 11, ": error 487") == 0)
            << c.what << ": " << testing::PrintToString(lines);
    }
    EXPECT_EQ(ostrimoFree(answer), SUCCESS_SUCCESS);
    EXPECT_EQ(ostrimoFree(answer), static_cast<ULONG>(MAPI_E_FAILURE)) << "an answer freed twice";
    EXPECT_EQ(ostrimoFree(nullptr), SUCCESS_SUCCESS);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(callers[i], 0x5A) << "the caller's block was written";
    EXPECT_TRUE(HeapFree(GetProcessHeap(), 0, callers));
    VirtualFree(noAccess, 0, MEM_RELEASE);
    ExpectNoBoxes("freeing");
}
