#include "block_table.h"

#include <gtest/gtest.h>

#include <memory>

TEST(BlockTable, OnlyAHeldBlockIsFreedAndOnlyOnce)
{
    std::unique_ptr<BlockTable> table(new BlockTable());
    const uintptr_t a = 0x10008, b = 0x20008;
    RememberBlock(table.get(), a);
    RememberBlock(table.get(), b);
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
        EXPECT_EQ(ForgetBlock(table.get(), s.pointer), s.freed) << s.what;
    EXPECT_EQ(table->count, 0u);
}

// The dispatcher frees a block without ostrimo's knowledge, and the heap hands the address out
// again: one entry, freed once.
TEST(BlockTable, ANewBlockAtAHeldAddressReplacesItsEntry)
{
    std::unique_ptr<BlockTable> table(new BlockTable());
    RememberBlock(table.get(), 0x10008);
    RememberBlock(table.get(), 0x10008);
    EXPECT_EQ(table->count, 1u);
    EXPECT_TRUE(ForgetBlock(table.get(), 0x10008));
    EXPECT_FALSE(ForgetBlock(table.get(), 0x10008));
}

TEST(BlockTable, AFullTableForgetsItsOldestEntry)
{
    std::unique_ptr<BlockTable> table(new BlockTable());
    for (uintptr_t i = 1; i <= kMaxLiveBlocks + 2; ++i)
        RememberBlock(table.get(), i * 16);
    EXPECT_EQ(table->count, kMaxLiveBlocks);
    EXPECT_FALSE(ForgetBlock(table.get(), 16));
    EXPECT_FALSE(ForgetBlock(table.get(), 32));
    EXPECT_TRUE(ForgetBlock(table.get(), 48));
    EXPECT_TRUE(ForgetBlock(table.get(), (kMaxLiveBlocks + 2) * 16));
}
