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
std::vector<unsigned char> Image(unsigned machine, bool pe32Plus, const char* exportName, bool signedImage = false)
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
    if (signedImage) { // the certificate table's file offset and size
        Put32(b, directories + 32, 0x300);
        Put32(b, directories + 36, 0x100);
    }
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

// A version block node: its length, value length, type, UTF-16 key, then value and children, each
// aligned to four bytes.
std::vector<unsigned char> VersionNode(const char* key, const std::vector<unsigned char>& value, bool text,
                                       const std::vector<std::vector<unsigned char>>& children)
{
    std::vector<unsigned char> node(6, 0);
    for (const char* c = key;; ++c) {
        node.push_back(static_cast<unsigned char>(*c));
        node.push_back(0);
        if (*c == '\0')
            break;
    }
    while (node.size() % 4 != 0)
        node.push_back(0);
    node.insert(node.end(), value.begin(), value.end());
    for (const auto& child : children) {
        while (node.size() % 4 != 0)
            node.push_back(0);
        node.insert(node.end(), child.begin(), child.end());
    }
    Put16(node, 0, static_cast<unsigned>(node.size()));
    Put16(node, 2, static_cast<unsigned>(text ? value.size() / 2 : value.size()));
    Put16(node, 4, text ? 1 : 0);
    return node;
}

std::vector<unsigned char> Utf16(const char* text)
{
    std::vector<unsigned char> units;
    for (const char* c = text;; ++c) {
        units.push_back(static_cast<unsigned char>(*c));
        units.push_back(0);
        if (*c == '\0')
            break;
    }
    return units;
}

// The image above with a version resource whose string table holds these names and values.
std::vector<unsigned char> ImageWithVersion(const std::vector<std::pair<const char*, const char*>>& strings)
{
    std::vector<unsigned char> b = Image(0x14C, false, "MAPISendMail");
    b.resize(0x1000, 0);
    const size_t optional = 0x58;
    const size_t section = optional + 0xE0;
    Put32(b, section + 16, 0xE00); // the section's raw bytes now reach the end of the file
    Put32(b, optional + 96 + 16, 0x1100); // the resource directory, the third data directory
    Put32(b, optional + 96 + 20, 0x100);
    // Three levels (type 16, its first name, its first language), then the data entry.
    const size_t root = 0x300;
    Put16(b, root + 14, 1);
    Put32(b, root + 16, 16);
    Put32(b, root + 20, 0x80000000ul | 0x18);
    Put16(b, root + 0x18 + 14, 1);
    Put32(b, root + 0x18 + 16, 1);
    Put32(b, root + 0x18 + 20, 0x80000000ul | 0x30);
    Put16(b, root + 0x30 + 14, 1);
    Put32(b, root + 0x30 + 16, 0x411);
    Put32(b, root + 0x30 + 20, 0x48);
    std::vector<std::vector<unsigned char>> nodes;
    for (const auto& string : strings)
        nodes.push_back(VersionNode(string.first, Utf16(string.second), true, {}));
    const std::vector<unsigned char> table = VersionNode("041104b0", {}, true, nodes);
    const std::vector<unsigned char> stringInfo = VersionNode("StringFileInfo", {}, true, {table});
    const std::vector<unsigned char> varInfo = VersionNode("VarFileInfo", {}, true, {});
    const std::vector<unsigned char> fixed(52, 0xEE);
    const std::vector<unsigned char> block = VersionNode("VS_VERSION_INFO", fixed, false, {varInfo, stringInfo});
    Put32(b, root + 0x48, 0x1200);
    Put32(b, root + 0x4C, static_cast<unsigned long>(block.size()));
    memcpy(&b[0x400], block.data(), block.size());
    return b;
}

} // namespace

TEST(VersionInternalNameIs, ReadsTheFirstStringTablesInternalName)
{
    const struct {
        std::vector<std::pair<const char*, const char*>> strings;
        const char* asked;
        bool named;
    } cases[] = {
        {{{"InternalName", "Vantrel"}}, "Vantrel", true},
        {{{"FileDescription", "Vantrel"}, {"InternalName", "ostrimo"}}, "ostrimo", true},
        {{{"FileDescription", "ostrimo"}, {"InternalName", "Vantrel"}}, "ostrimo", false},
        {{{"InternalName", "Vantrel"}}, "Vantre", false},
        {{{"InternalName", "Vantre"}}, "Vantrel", false},
        {{{"InternalName", "vantrel"}}, "Vantrel", false},
        {{{"InternalNames", "Vantrel"}}, "Vantrel", false},
        {{}, "Vantrel", false},
    };
    for (const auto& c : cases) {
        const std::vector<unsigned char> image = ImageWithVersion(c.strings);
        EXPECT_EQ(VersionInternalNameIs(image.data(), image.size(), c.asked), c.named) << c.asked;
    }
    const std::vector<unsigned char> none = Image(0x14C, false, "MAPISendMail");
    EXPECT_FALSE(VersionInternalNameIs(none.data(), none.size(), "Vantrel"));
}

TEST(VersionInternalNameIs, ACutImageNamesNothing)
{
    const std::vector<unsigned char> whole = ImageWithVersion({{"InternalName", "Vantrel"}});
    ASSERT_TRUE(VersionInternalNameIs(whole.data(), whole.size(), "Vantrel"));
    // Every cut before the block's last byte, the block's own length included in the cut ones.
    const size_t blockEnd = 0x400 + (whole[0x34C] | (whole[0x34D] << 8));
    for (size_t size = 0; size < blockEnd; size += 3) {
        const std::vector<unsigned char> cut(whole.begin(), whole.begin() + size);
        EXPECT_FALSE(VersionInternalNameIs(cut.data(), cut.size(), "Vantrel")) << size;
    }
}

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

TEST(ReadPeFacts, ASignatureIsACertificateTableThatIsNotEmpty)
{
    const std::vector<unsigned char> plain = Image(0x14C, false, "MAPISendMail");
    EXPECT_FALSE(ReadPeFacts(plain.data(), plain.size()).carriesSignature);
    for (bool pe32Plus : {false, true}) {
        const std::vector<unsigned char> image = Image(pe32Plus ? 0x8664 : 0x14C, pe32Plus, "MAPISendMail", true);
        const PeFacts facts = ReadPeFacts(image.data(), image.size());
        EXPECT_TRUE(facts.carriesSignature) << pe32Plus;
        EXPECT_TRUE(facts.exportsSendMail) << pe32Plus;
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

// An image of the most sections there can be, whose names each point outside all of them, before
// MAPISendMail: each name costs a walk of the whole section table, so the check gives up in time.
TEST(ReadPeFacts, AForgedExportTableCostsABoundedWalk)
{
    const unsigned sections = 65535;
    const size_t table = 0x58 + 0xE0, exports = table + sections * 40, names = exports + 0x40;
    const size_t nameCount = 2000;
    std::vector<unsigned char> b(names + nameCount * 4 + 16, 0);
    b[0] = 'M';
    b[1] = 'Z';
    Put32(b, 0x3C, 0x40);
    Put32(b, 0x40, 0x4550);
    Put16(b, 0x44, 0x14C);
    Put16(b, 0x46, sections);
    Put16(b, 0x54, 0xE0);
    Put16(b, 0x58, 0x10B);
    Put32(b, 0x58 + 92, 16);
    Put32(b, 0x58 + 96, 0x1000); // the export directory, at the start of the first section
    // The first section holds the export directory, its names and MAPISendMail's text; the others
    // hold nothing.
    Put32(b, table + 8, static_cast<unsigned long>(b.size() - exports));
    Put32(b, table + 12, 0x1000);
    Put32(b, table + 16, static_cast<unsigned long>(b.size() - exports));
    Put32(b, table + 20, static_cast<unsigned long>(exports));
    Put32(b, exports + 24, nameCount);
    Put32(b, exports + 32, 0x1000 + 0x40);
    for (size_t i = 0; i + 1 < nameCount; ++i)
        Put32(b, names + i * 4, 0x7FFFFFFF);
    std::vector<unsigned char> withName = b;
    withName.resize(b.size() + 16, 0);
    memcpy(&withName[b.size()], "MAPISendMail", 13);
    Put32(withName, table + 8, static_cast<unsigned long>(withName.size() - exports));
    Put32(withName, table + 16, static_cast<unsigned long>(withName.size() - exports));
    Put32(withName, names + (nameCount - 1) * 4, static_cast<unsigned long>(0x1000 + b.size() - exports));
    const PeFacts facts = ReadPeFacts(withName.data(), withName.size());
    EXPECT_TRUE(facts.isPe);
    EXPECT_FALSE(facts.exportsSendMail) << "two thousand walks of 65535 sections were taken";
    // The same name behind a short table is found.
    Put16(withName, 0x46, 1);
    EXPECT_TRUE(ReadPeFacts(withName.data(), withName.size()).exportsSendMail);
}
