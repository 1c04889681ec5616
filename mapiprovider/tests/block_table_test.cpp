#include "block_table.h"

#include "test_allocator.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The heap as the table asks it: the addresses it holds, each with its size.
struct FakeHeap {
    std::set<std::pair<uintptr_t, size_t>> held;
    size_t asked = 0;
};

bool HeldByFake(void* context, const BlockEntry* entry)
{
    FakeHeap* heap = static_cast<FakeHeap*>(context);
    ++heap->asked;
    return heap->held.count({entry->block, entry->heapBytes}) != 0;
}

struct Table {
    BlockTable table = {nullptr, 0, 0};
    FakeHeap heap;
    ~Table() { FreeBlockTable(&table); }
    bool Remember(uintptr_t block, size_t bytes = 40)
    {
        heap.held.insert({block, bytes});
        return RememberBlock(&table, BlockEntry{block, bytes}, HeldByFake, &heap);
    }
    bool Forget(uintptr_t block) { return ForgetBlock(&table, block, HeldByFake, &heap); }
    // The dispatcher's own free: the heap lets the block go behind the table's back.
    void DispatcherFrees(uintptr_t block, size_t bytes = 40) { heap.held.erase({block, bytes}); }
};

} // namespace

TEST(BlockTable, OnlyAHeldBlockIsFreedAndOnlyOnce)
{
    Table t;
    const uintptr_t a = 0x10008, b = 0x20008;
    ASSERT_TRUE(t.Remember(a));
    ASSERT_TRUE(t.Remember(b));
    const struct {
        uintptr_t pointer;
        bool freed;
        const char* what;
    } steps[] = {
        {0x30008, false, "foreign"},
        {a + 8, false, "inside a"},
        {a - 8, false, "a's front word"},
        {a, true, "a"},
        {a, false, "a twice"},
        {b, true, "b"},
        {b, false, "b twice"},
    };
    for (const auto& s : steps)
        EXPECT_EQ(t.Forget(s.pointer), s.freed) << s.what;
    EXPECT_EQ(t.table.count, 0u);
}

// The dispatcher frees a block without ostrimo's knowledge, and the heap hands the address out
// again: to ostrimo's next answer (one entry, freed once), or to the caller's own allocation, which
// ostrimo must not free where the heap can tell it apart.
TEST(BlockTable, ABlockTheDispatcherFreedIsNeverFreedAgain)
{
    Table t;
    ASSERT_TRUE(t.Remember(0x10008));
    t.DispatcherFrees(0x10008);
    ASSERT_TRUE(t.Remember(0x10008));
    EXPECT_EQ(t.table.count, 1u);
    EXPECT_TRUE(t.Forget(0x10008));
    EXPECT_FALSE(t.Forget(0x10008));

    ASSERT_TRUE(t.Remember(0x20008, 40));
    t.DispatcherFrees(0x20008, 40);
    t.heap.held.insert({0x20008, 64}); // the caller's HeapAlloc, at the same address
    EXPECT_FALSE(t.Forget(0x20008)) << "the caller's block, not ours";
    EXPECT_EQ(t.table.count, 0u);
    t.DispatcherFrees(0x30008);
    ASSERT_TRUE(t.Remember(0x30008));
    t.DispatcherFrees(0x30008);
    EXPECT_FALSE(t.Forget(0x30008)) << "freed by the dispatcher, not at all now";
}

// Every answer held can be freed, however many there are (4,096 was once the bound).
TEST(BlockTable, EveryBlockHeldCanBeFreed)
{
    Table t;
    const uintptr_t kBlocks = 5000;
    for (uintptr_t i = 1; i <= kBlocks; ++i)
        ASSERT_TRUE(t.Remember(i * 16)) << i;
    for (uintptr_t i = 1; i <= kBlocks; ++i)
        EXPECT_TRUE(t.Forget(i * 16)) << i;
    EXPECT_EQ(t.table.count, 0u);
}

// A dispatcher that frees every answer itself leaves only entries the heap no longer holds: the
// table drops them before it grows, so it stays small, and asks the heap a bounded number of times.
TEST(BlockTable, EntriesOfBlocksFreedElsewhereKeepTheTableSmall)
{
    Table t;
    const uintptr_t kCycles = 100000;
    for (uintptr_t i = 1; i <= kCycles; ++i) {
        ASSERT_TRUE(t.Remember(i * 16));
        t.DispatcherFrees(i * 16);
    }
    EXPECT_LE(t.table.capacity, 64u);
    EXPECT_LE(t.heap.asked, 2 * kCycles);
    // Held blocks among them survive every drop.
    Table mixed;
    for (uintptr_t i = 1; i <= kCycles; ++i) {
        ASSERT_TRUE(mixed.Remember(i * 16));
        if (i % 100 != 0)
            mixed.DispatcherFrees(i * 16);
    }
    EXPECT_LE(mixed.table.capacity, 4096u);
    for (uintptr_t i = 100; i <= kCycles; i += 100)
        EXPECT_TRUE(mixed.Forget(i * 16)) << i;
}

TEST(BlockTable, NoMemoryToGrowLeavesTheBlockUnremembered)
{
    Table t;
    for (uintptr_t i = 1; i <= 64; ++i)
        ASSERT_TRUE(t.Remember(i * 16));
    FailAllocationsFrom(1);
    EXPECT_FALSE(t.Remember(65 * 16));
    FailAllocationsFrom(0);
    EXPECT_FALSE(t.Forget(65 * 16));
    EXPECT_TRUE(t.Forget(64 * 16));
    EXPECT_TRUE(t.Remember(65 * 16));
}
