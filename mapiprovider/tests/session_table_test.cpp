#include "session_table.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// A table of the given size whose slots each give out serialLimit serials.
struct SmallTable {
    std::vector<SessionSlot> slots;
    SessionTable table;
    SmallTable(uint32_t capacity, uintptr_t serialLimit)
        : slots(capacity, SessionSlot{0, 0, 0}),
          table{slots.data(), capacity, SlotBitsFor(capacity), serialLimit, 0, 0}
    {
    }
    uintptr_t Open()
    {
        uintptr_t handle = 0;
        EXPECT_TRUE(OpenSession(&table, &handle));
        return handle;
    }
};

} // namespace

TEST(SessionTable, SlotBitsHoldTheSlotNumberPlusOne)
{
    const struct {
        uint32_t capacity;
        uint32_t bits;
    } cases[] = {{1, 1}, {2, 2}, {3, 2}, {4, 3}, {7, 3}, {8, 4}, {4095, 12}, {4096, 13}};
    for (const auto& c : cases)
        EXPECT_EQ(SlotBitsFor(c.capacity), c.bits) << c.capacity;
}

TEST(SessionTable, HandlesAreNeverZeroAndNeverGivenTwice)
{
    SmallTable small(kMaxSessions, UINTPTR_MAX >> SlotBitsFor(kMaxSessions));
    std::set<uintptr_t> given;
    for (uint32_t i = 0; i < 3 * kMaxSessions; ++i) {
        const uintptr_t handle = small.Open();
        EXPECT_NE(handle, 0u);
        ASSERT_TRUE(given.insert(handle).second) << "handle " << handle << " given twice, logon " << i;
        if (i % 3 == 0) {
            EXPECT_TRUE(CloseSession(&small.table, handle));
        }
    }
}

TEST(SessionTable, OnlyALiveHandleEnds)
{
    SmallTable small(kMaxSessions, UINTPTR_MAX >> SlotBitsFor(kMaxSessions));
    const uintptr_t a = small.Open();
    const uintptr_t b = small.Open();
    const struct {
        uintptr_t handle;
        bool ends;
        const char* what;
    } steps[] = {
        {0, false, "zero"},
        {a + 2, false, "unknown, in a slot with no session"},
        {a ^ (uintptr_t{1} << 20), false, "unknown, in a's slot"},
        {a & ((uintptr_t{1} << 13) - 1), false, "a's slot with serial 0"},
        {UINTPTR_MAX, false, "all bits"},
        {a, true, "a, live"},
        {a, false, "a, ended twice"},
        {b, true, "b, live"},
        {b, false, "b, ended twice"},
    };
    for (const auto& s : steps)
        EXPECT_EQ(CloseSession(&small.table, s.handle), s.ends) << s.what;
    for (int i = 0; i < 2 * static_cast<int>(kMaxSessions); ++i) {
        const uintptr_t h = small.Open();
        EXPECT_NE(h, a);
        EXPECT_NE(h, b);
        EXPECT_FALSE(CloseSession(&small.table, a));
        EXPECT_TRUE(CloseSession(&small.table, h));
    }
}

// A full table never refuses a logon: the oldest session ends silently, and its handle stays ended.
TEST(SessionTable, AFullTableEndsItsOldestSession)
{
    SmallTable small(4, 1000);
    std::vector<uintptr_t> first;
    for (int i = 0; i < 4; ++i)
        first.push_back(small.Open());
    const uintptr_t fifth = small.Open();
    EXPECT_FALSE(CloseSession(&small.table, first[0])) << "the oldest made room";
    const uintptr_t sixth = small.Open();
    EXPECT_FALSE(CloseSession(&small.table, first[1])) << "then the next oldest";
    EXPECT_TRUE(CloseSession(&small.table, first[3]));
    const uintptr_t seventh = small.Open(); // a free slot: nobody else ends
    for (uintptr_t live : {first[2], fifth, sixth, seventh})
        EXPECT_TRUE(CloseSession(&small.table, live)) << live;
}

// Once a slot has given out its last serial it retires, so that no ended handle comes back to life
// (on 32 bits a slot's 19-bit serial would otherwise wrap after 524,288 logons).
TEST(SessionTable, ASlotWhoseSerialsAreUsedUpRetires)
{
    const uintptr_t kSerials = 3;
    SmallTable small(2, kSerials);
    std::set<uintptr_t> given;
    std::vector<uintptr_t> order;
    // Both slots' serials, one logon and logoff at a time, and each handle tried again after its end.
    for (uintptr_t i = 0; i < 2 * kSerials; ++i) {
        const uintptr_t handle = small.Open();
        ASSERT_TRUE(given.insert(handle).second) << "logon " << i;
        order.push_back(handle);
        EXPECT_TRUE(CloseSession(&small.table, handle));
        for (uintptr_t ended : order)
            EXPECT_FALSE(CloseSession(&small.table, ended));
    }
    uintptr_t untouched = 0x5EED;
    EXPECT_FALSE(OpenSession(&small.table, &untouched)) << "every handle this table can make was given";
    EXPECT_EQ(untouched, 0x5EEDu);
    for (uintptr_t ended : order)
        EXPECT_FALSE(CloseSession(&small.table, ended));
}

TEST(SessionTable, AFullTableRetiresAnOldSlotAndEndsTheNextOldest)
{
    SmallTable small(2, 2);
    const uintptr_t a = small.Open();                  // slot 0, serial 1
    const uintptr_t b = small.Open();                  // slot 1, serial 1
    EXPECT_TRUE(CloseSession(&small.table, a));
    const uintptr_t c = small.Open();                  // slot 0, serial 2: its last
    EXPECT_TRUE(CloseSession(&small.table, b));
    const uintptr_t d = small.Open();                  // slot 1, serial 2: its last
    // Full, and both slots used up: the oldest (c) ends and its slot retires, then d, and nothing is left.
    uintptr_t untouched = 0x5EED;
    EXPECT_FALSE(OpenSession(&small.table, &untouched));
    EXPECT_FALSE(CloseSession(&small.table, c));
    EXPECT_FALSE(CloseSession(&small.table, d));
    // With a serial left, a full table gives a new handle in the oldest's slot.
    SmallTable roomy(2, 5);
    const uintptr_t e = roomy.Open(), f = roomy.Open();
    const uintptr_t g = roomy.Open();
    EXPECT_NE(g, e);
    EXPECT_FALSE(CloseSession(&roomy.table, e));
    EXPECT_TRUE(CloseSession(&roomy.table, f));
    EXPECT_TRUE(CloseSession(&roomy.table, g));
}
