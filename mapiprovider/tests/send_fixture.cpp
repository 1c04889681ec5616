#include "send_fixture.h"

#include "pe_image.h"
#include "rig.h"

#include <gtest/gtest.h>

#include <set>

// A one-byte mark that no test uses as a real path or name, so that a null text can be told from
// an empty one in a std::string.
const char kNullText[] = "\x01";

namespace {

// A record without a name is written by its address; one with a name gets an address of another
// type than SMTP, which is never written beside a name, so that the names alone show.
const char kNamelessAddress[] = "SMTP:never@read.example";
const char kTypedAddress[] = "X400:c=never";

const char* AddressFor(const char* name)
{
    return name == nullptr || name[0] == '\0' ? kNamelessAddress : kTypedAddress;
}

// The result points into text, so the caller must keep that string alive while it uses the
// pointer.
const char* FileText(const std::string& text)
{
    return text == kNullText ? nullptr : text.c_str();
}

// A lock that is ready on first use, whatever the order of static initialisation.
struct LazyLock {
    CRITICAL_SECTION section;
    // Runs when the function-local static that holds the lock is first reached, so no caller can
    // enter a section that is not initialised.
    LazyLock() { InitializeCriticalSection(&section); }
};

} // namespace

void BuildMessage(const MessageFields& fields, OwnedMessage* message)
{
    if (fields.hasOriginator)
        message->SetOriginator(fields.originatorName, AddressFor(fields.originatorName));
    for (const auto& r : fields.recips)
        message->AddRecip(r.first, r.second, AddressFor(r.second));
    for (const auto& f : fields.files)
        message->AddFile(FileText(f.first), FileText(f.second));
    message->message.lpszSubject = message->TextOrNull(fields.subject);
    message->message.lpszNoteText = message->TextOrNull(fields.body);
    message->Done();
}

// The value is in ticks of the performance counter and has a meaning only as a difference, which
// SecondsBetween converts.
LONGLONG Now()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

void ChooseOstrimoAsMailClient()
{
    const std::string key = RIG_MAIL_CLIENTS_KEY "\\Vantrel";
    WriteValue(HKEY_LOCAL_MACHINE, key, "DllPath", REG_SZ, WithNul(BinDir() + "\\ostrimo.dll"));
    WriteValue(HKEY_LOCAL_MACHINE, key, nullptr, REG_SZ, WithNul("Vantrel"));
    // The default client is chosen by the name of its subkey, so this text must be the same as the
    // last part of key.
    WriteValue(HKEY_LOCAL_MACHINE, RIG_MAIL_CLIENTS_KEY, nullptr, REG_SZ, WithNul("Vantrel"));
}

double SecondsBetween(LONGLONG from, LONGLONG to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to - from) / static_cast<double>(frequency.QuadPart);
}

namespace {

CRITICAL_SECTION* DeletesLock()
{
    static LazyLock lock;
    return &lock.section;
}

std::vector<DeleteSeen> g_deletes;
typedef BOOL(WINAPI* DeleteFileAFunction)(LPCSTR);
// Doubles as the state: null means that deletions are not being watched.
DeleteFileAFunction g_realDeleteFileA = nullptr;

BOOL WINAPI RecordingDeleteFileA(LPCSTR path)
{
    // The moment is taken before the file is really deleted, so a wait measured up to it is not
    // lengthened by the deletion itself.
    DeleteSeen seen = {path != nullptr ? path : "", Now()};
    EnterCriticalSection(DeletesLock());
    g_deletes.push_back(seen);
    LeaveCriticalSection(DeletesLock());
    return g_realDeleteFileA(path);
}

} // namespace

void WatchDeletes(bool on)
{
    // A second switch-on is ignored. It would otherwise store RecordingDeleteFileA as the real
    // function, which would then call itself without end.
    if (on && g_realDeleteFileA == nullptr) {
        g_realDeleteFileA = reinterpret_cast<DeleteFileAFunction>(
            PatchImport(Ostrimo(), "KERNEL32.dll", "DeleteFileA", reinterpret_cast<void*>(RecordingDeleteFileA)));
        ASSERT_NE(g_realDeleteFileA, nullptr) << "ostrimo.dll imports no DeleteFileA";
    } else if (!on && g_realDeleteFileA != nullptr) {
        PatchImport(Ostrimo(), "KERNEL32.dll", "DeleteFileA", reinterpret_cast<void*>(g_realDeleteFileA));
        g_realDeleteFileA = nullptr;
    }
    // Empties the list on every switch, so what is to be examined must be taken before watching is
    // switched off.
    TakeDeletes();
}

std::vector<DeleteSeen> TakeDeletes()
{
    EnterCriticalSection(DeletesLock());
    std::vector<DeleteSeen> seen;
    seen.swap(g_deletes);
    LeaveCriticalSection(DeletesLock());
    return seen;
}

ImportPatch::ImportPatch(const char* dll_, const char* function_, void* replacement)
    : dll(dll_), function(function_), previous(PatchImport(Ostrimo(), dll_, function_, replacement))
{
    // Null means there was no such import to replace. The test is marked as failed but goes on,
    // and the destructor then has nothing to restore.
    EXPECT_NE(previous, nullptr) << "ostrimo.dll imports no " << function;
}

ImportPatch::~ImportPatch()
{
    if (previous != nullptr)
        PatchImport(Ostrimo(), dll, function, previous);
}

namespace {

CRITICAL_SECTION* HeapLockOfWatch()
{
    static LazyLock lock;
    return &lock.section;
}

std::set<LPVOID> g_liveBlocks;
// Counts requests, including those that were refused.
LONG g_allocations = 0;
LONG g_failAllocationFrom = 0;

LPVOID WINAPI CountingHeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes)
{
    LONG n = InterlockedIncrement(&g_allocations);
    // From the limit on each request fails, not just one, so a sender that tries again or goes on
    // gets nothing either.
    if (g_failAllocationFrom != 0 && n >= g_failAllocationFrom)
        return nullptr;
    LPVOID block = HeapAlloc(heap, flags, bytes);
    EnterCriticalSection(HeapLockOfWatch());
    g_liveBlocks.insert(block);
    LeaveCriticalSection(HeapLockOfWatch());
    return block;
}

BOOL WINAPI CountingHeapFree(HANDLE heap, DWORD flags, LPVOID block)
{
    EnterCriticalSection(HeapLockOfWatch());
    // The block is struck off before it is freed. Afterwards the heap could give the same address
    // to another thread, and striking it off then would remove that thread's new block.
    size_t known = g_liveBlocks.erase(block);
    LeaveCriticalSection(HeapLockOfWatch());
    EXPECT_EQ(known, 1u) << "freed a block it never took, or twice";
    return HeapFree(heap, flags, block);
}

} // namespace

OstrimoHeapWatch::OstrimoHeapWatch()
    : alloc("KERNEL32.dll", "HeapAlloc", reinterpret_cast<void*>(CountingHeapAlloc)),
      free("KERNEL32.dll", "HeapFree", reinterpret_cast<void*>(CountingHeapFree))
{
    EnterCriticalSection(HeapLockOfWatch());
    // Only blocks taken from here on are known, so giving back an older one during the watch would
    // count as an error.
    g_liveBlocks.clear();
    LeaveCriticalSection(HeapLockOfWatch());
    g_allocations = 0;
    g_failAllocationFrom = 0;
}

OstrimoHeapWatch::~OstrimoHeapWatch()
{
    // This body runs before the members are destroyed, so the limit is lifted while the imports
    // are still replaced.
    g_failAllocationFrom = 0;
}

size_t OstrimoHeapWatch::LiveBlocks() const
{
    EnterCriticalSection(HeapLockOfWatch());
    size_t live = g_liveBlocks.size();
    LeaveCriticalSection(HeapLockOfWatch());
    return live;
}

long OstrimoHeapWatch::Allocations() const
{
    return g_allocations;
}

void FailOstrimoAllocationsFrom(long n)
{
    g_failAllocationFrom = n;
}
