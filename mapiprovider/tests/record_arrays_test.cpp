#include "record_arrays.h"

#include <gtest/gtest.h>

namespace {

const uintptr_t kTop = UINTPTR_MAX;

const void* At(uintptr_t address)
{
    return reinterpret_cast<const void*>(address);
}

} // namespace

TEST(RecordArrays, ACountWhoseArrayCannotExistIsRefused)
{
    const bool bits32 = sizeof(void*) == 4;
    const struct {
        const char* what;
        uintptr_t address;
        uint32_t count;
        size_t recordSize;
        bool fits;
    } cases[] = {
        {"no records", 0x1000, 0, 24, true},
        {"a null array, whatever its count", 0, 0xFFFFFFFF, 24, true},
        {"one record", 0x1000, 1, 24, true},
        {"0x7FFFFFFF records of 24 bytes", 0x1000, 0x7FFFFFFF, 24, !bits32},
        {"0xFFFFFFFF records of 40 bytes", 0x1000, 0xFFFFFFFF, 40, !bits32},
        {"up to the last byte but one", kTop - 48, 2, 24, true},
        {"up to the very last byte", kTop - 47, 2, 24, false},
        {"one record in the last record's room", kTop - 23, 1, 24, false},
        {"past the end", kTop - 23, 2, 24, false},
        {"the largest size that fits", 1, 1, SIZE_MAX - 1, true},
        {"one byte more", 1, 1, SIZE_MAX, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordArrayFits(At(c.address), c.count, c.recordSize), c.fits) << c.what;
}

TEST(RecordArrays, BothArraysOfAMessageOnBothRoads)
{
    MapiRecipDesc recip = {};
    MapiFileDesc file = {};
    MapiMessage m = {};
    m.nRecipCount = 1;
    m.lpRecips = &recip;
    m.nFileCount = 1;
    m.lpFiles = &file;
    EXPECT_TRUE(MessageArraysFit(&m));
    m.lpFiles = reinterpret_cast<MapiFileDesc*>(kTop - sizeof file + 1);
    EXPECT_FALSE(MessageArraysFit(&m));
    m.lpFiles = &file;
    m.lpRecips = reinterpret_cast<MapiRecipDesc*>(kTop - sizeof recip + 1);
    EXPECT_FALSE(MessageArraysFit(&m));

    MapiRecipDescW recipW = {};
    MapiMessageW w = {};
    w.nRecipCount = 2;
    w.lpRecips = &recipW;
    EXPECT_TRUE(MessageArraysFit(&w));
    w.lpRecips = reinterpret_cast<MapiRecipDescW*>(kTop - sizeof recipW + 1);
    EXPECT_FALSE(MessageArraysFit(&w));
    w.lpRecips = nullptr;
    w.nFileCount = 2;
    w.lpFiles = reinterpret_cast<MapiFileDescW*>(kTop - sizeof(MapiFileDescW) + 1);
    EXPECT_FALSE(MessageArraysFit(&w));
}
