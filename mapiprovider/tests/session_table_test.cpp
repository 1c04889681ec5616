#include "session_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

TEST(SessionTable, HandlesAreNeverZeroAndDistinctUpToTheBound)
{
    std::unique_ptr<SessionTable> table(new SessionTable());
    std::set<uintptr_t> live;
    for (uint32_t i = 0; i < kMaxSessions; ++i) {
        uintptr_t handle = 0;
        ASSERT_TRUE(OpenSession(table.get(), &handle)) << "session " << i;
        EXPECT_NE(handle, 0u);
        EXPECT_TRUE(live.insert(handle).second) << "handle " << handle << " given twice";
    }
    uintptr_t untouched = 0x5EED;
    EXPECT_FALSE(OpenSession(table.get(), &untouched)) << "one beyond the bound";
    EXPECT_EQ(untouched, 0x5EEDu);
    // One ended makes room for exactly one more, under a handle unlike every live one and the ended one.
    const uintptr_t ended = *live.begin();
    ASSERT_TRUE(CloseSession(table.get(), ended));
    live.erase(ended);
    uintptr_t again = 0;
    ASSERT_TRUE(OpenSession(table.get(), &again));
    EXPECT_NE(again, ended);
    EXPECT_TRUE(live.insert(again).second);
    EXPECT_FALSE(OpenSession(table.get(), &untouched));
    for (uintptr_t h : live)
        EXPECT_TRUE(CloseSession(table.get(), h)) << h;
}

TEST(SessionTable, OnlyALiveHandleEnds)
{
    std::unique_ptr<SessionTable> table(new SessionTable());
    uintptr_t a = 0, b = 0;
    ASSERT_TRUE(OpenSession(table.get(), &a));
    ASSERT_TRUE(OpenSession(table.get(), &b));
    const struct {
        uintptr_t handle;
        bool ends;
        const char* what;
    } steps[] = {
        {0, false, "zero"},
        {a + 1, false, "unknown, in another slot"},
        {a ^ (uintptr_t{1} << 20), false, "unknown, in a's slot"},
        {UINTPTR_MAX, false, "all bits"},
        {a, true, "a, live"},
        {a, false, "a, ended twice"},
        {b, true, "b, live"},
        {b, false, "b, ended twice"},
    };
    for (const auto& s : steps)
        EXPECT_EQ(CloseSession(table.get(), s.handle), s.ends) << s.what;
    // A slot used again gives a new handle, and the old one stays ended.
    std::vector<uintptr_t> reopened;
    for (int i = 0; i < 2 * static_cast<int>(kMaxSessions); ++i) {
        uintptr_t h = 0;
        ASSERT_TRUE(OpenSession(table.get(), &h));
        EXPECT_NE(h, a);
        EXPECT_NE(h, b);
        EXPECT_FALSE(CloseSession(table.get(), a));
        EXPECT_TRUE(CloseSession(table.get(), h));
    }
}
