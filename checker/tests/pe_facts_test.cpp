#include "pe_facts.h"

#include <gtest/gtest.h>

#include <string.h>

#include <vector>

namespace {

void Put16(std::vector<unsigned char>& b, size_t at, unsigned v)
{
    b[at] = v & 0xFF;
    b[at + 1] = (v >> 8) & 0xFF;
}

void Put32(std::vector<unsigned char>& b, size_t at, unsigned long v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = (v >> (8 * i)) & 0xFF;
}

// The least image that has what the checker reads: headers, one section, an export of that name.
std::vector<unsigned char> Image(unsigned machine, bool pe32Plus, const char* exportName)
{
    std::vector<unsigned char> b(0x400, 0);
    b[0] = 'M';
    b[1] = 'Z';
    Put32(b, 0x3C, 0x40);
    memcpy(&b[0x40], "PE\0\0", 4);
    Put16(b, 0x44, machine);
    Put16(b, 0x46, 1);
    const unsigned optionalSize = pe32Plus ? 0xF0 : 0xE0;
    Put16(b, 0x54, optionalSize);
    const size_t optional = 0x58;
    Put16(b, optional, pe32Plus ? 0x20B : 0x10B);
    const size_t directories = optional + (pe32Plus ? 112 : 96);
    Put32(b, directories - 4, 16);
    Put32(b, directories, 0x1000);
    Put32(b, directories + 4, 0x100);
    const size_t section = optional + optionalSize;
    Put32(b, section + 8, 0x1000);
    Put32(b, section + 12, 0x1000);
    Put32(b, section + 16, 0x200);
    Put32(b, section + 20, 0x200);
    Put32(b, 0x200 + 24, 1);
    Put32(b, 0x200 + 32, 0x1040);
    Put32(b, 0x240, 0x1050);
    memcpy(&b[0x250], exportName, strlen(exportName) + 1);
    return b;
}

} // namespace

TEST(ReadPeFacts, TellsTheBitnessAndTheExport)
{
    const struct {
        unsigned machine;
        bool pe32Plus;
        const char* name;
        unsigned bits;
        bool exports;
    } cases[] = {
        {0x14C, false, "MAPISendMail", 32, true},
        {0x8664, true, "MAPISendMail", 64, true},
        {0x14C, false, "MAPISendMailW", 32, false}, // a longer name is another name
        {0x14C, false, "MAPISendMai", 32, false},
        {0xAA64, true, "MAPISendMail", 0, true},    // another processor
    };
    for (const auto& c : cases) {
        const std::vector<unsigned char> image = Image(c.machine, c.pe32Plus, c.name);
        const PeFacts facts = ReadPeFacts(image.data(), image.size());
        EXPECT_TRUE(facts.isPe) << c.name;
        EXPECT_EQ(facts.bits, c.bits) << c.machine;
        EXPECT_EQ(facts.exportsSendMail, c.exports) << c.name;
    }
}

TEST(ReadPeFacts, ACutOrForgedFileIsNoPeAndIsNeverReadPast)
{
    const std::vector<unsigned char> whole = Image(0x14C, false, "MAPISendMail");
    // Every cut: the bytes are copied to a block of exactly that size, so ASan sees any read past it.
    for (size_t size = 0; size < whole.size(); size += 7) {
        std::vector<unsigned char> cut(whole.begin(), whole.begin() + size);
        const PeFacts facts = ReadPeFacts(cut.data(), cut.size());
        if (size < 0x58 + 2) {
            EXPECT_FALSE(facts.isPe) << size;
        }
        if (size <= 0x250) {
            EXPECT_FALSE(facts.exportsSendMail) << size;
        }
    }
    std::vector<unsigned char> forged = whole;
    Put32(forged, 0x3C, 0xFFFFFFF0); // the PE header far beyond the file
    EXPECT_FALSE(ReadPeFacts(forged.data(), forged.size()).isPe);
    forged = whole;
    Put32(forged, 0x200 + 24, 0xFFFFFFFF); // four thousand million names, the file's first one elsewhere:
    Put32(forged, 0x240, 0x7FFFFFFF);       // the walk ends with the file
    EXPECT_FALSE(ReadPeFacts(forged.data(), forged.size()).exportsSendMail);
    forged = whole;
    Put32(forged, 0x240, 0x7FFFFFFF); // a name outside every section
    EXPECT_FALSE(ReadPeFacts(forged.data(), forged.size()).exportsSendMail);
    const unsigned char text[] = "MZ but not an image";
    EXPECT_FALSE(ReadPeFacts(text, sizeof text).isPe);
}
