#include "pe_facts.h"

#include <string.h>

namespace {

const size_t kSectionStepBudget = static_cast<size_t>(1) << 22;

bool Read16(const unsigned char* bytes, size_t size, size_t at, unsigned* value)
{
    if (at > size || size - at < 2)
        return false;
    *value = bytes[at] | (bytes[at + 1] << 8);
    return true;
}

bool Read32(const unsigned char* bytes, size_t size, size_t at, unsigned long* value)
{
    if (at > size || size - at < 4)
        return false;
    *value = static_cast<unsigned long>(bytes[at]) | (static_cast<unsigned long>(bytes[at + 1]) << 8) |
             (static_cast<unsigned long>(bytes[at + 2]) << 16) | (static_cast<unsigned long>(bytes[at + 3]) << 24);
    return true;
}

struct Sections {
    size_t table; // file offset of the first section header
    unsigned count;
};

// The file offset of an address relative to the image, through the section that holds it.
bool FileOffset(const unsigned char* bytes, size_t size, const Sections& sections, unsigned long rva, size_t* offset)
{
    for (unsigned i = 0; i < sections.count; ++i) {
        const size_t header = sections.table + static_cast<size_t>(i) * 40;
        unsigned long virtualSize = 0, virtualAddress = 0, rawSize = 0, rawOffset = 0;
        if (!Read32(bytes, size, header + 8, &virtualSize) || !Read32(bytes, size, header + 12, &virtualAddress) ||
            !Read32(bytes, size, header + 16, &rawSize) || !Read32(bytes, size, header + 20, &rawOffset))
            return false;
        const unsigned long extent = virtualSize > rawSize ? virtualSize : rawSize;
        if (rva >= virtualAddress && rva - virtualAddress < extent) {
            const unsigned long into = rva - virtualAddress;
            if (into >= rawSize || rawOffset > size || size - rawOffset <= into)
                return false;
            *offset = rawOffset + into;
            return true;
        }
    }
    return false;
}

bool NameIs(const unsigned char* bytes, size_t size, size_t at, const char* name)
{
    const size_t length = strlen(name) + 1; // the NUL too, so that a longer name does not match
    return at <= size && size - at >= length && memcmp(bytes + at, name, length) == 0;
}

// Where the image's headers say its sections and data directories stand.
struct Layout {
    Sections sections;
    size_t directories;
    unsigned long directoryCount;
    size_t optionalEnd;
};

bool ReadLayout(const unsigned char* bytes, size_t size, Layout* layout, unsigned* machine, unsigned* magic)
{
    unsigned long peAt = 0, signature = 0;
    unsigned sectionCount = 0, optionalSize = 0;
    if (size < 2 || bytes[0] != 'M' || bytes[1] != 'Z' || !Read32(bytes, size, 0x3C, &peAt) ||
        !Read32(bytes, size, peAt, &signature) || signature != 0x00004550 ||
        !Read16(bytes, size, peAt + 4, machine) || !Read16(bytes, size, peAt + 6, &sectionCount) ||
        !Read16(bytes, size, peAt + 20, &optionalSize))
        return false;
    const size_t optional = static_cast<size_t>(peAt) + 24;
    if (!Read16(bytes, size, optional, magic) || (*magic != 0x10B && *magic != 0x20B))
        return false;
    layout->sections = {optional + optionalSize, sectionCount};
    layout->directories = optional + (*magic == 0x10B ? 96 : 112);
    layout->optionalEnd = optional + optionalSize;
    if (!Read32(bytes, size, layout->directories - 4, &layout->directoryCount))
        layout->directoryCount = 0;
    return true;
}

// The data directory's address and size, or false when the image has none there.
bool Directory(const unsigned char* bytes, size_t size, const Layout& layout, unsigned index, unsigned long* rva,
               unsigned long* length)
{
    const size_t at = layout.directories + static_cast<size_t>(index) * 8;
    return index < layout.directoryCount && at + 8 <= layout.optionalEnd && Read32(bytes, size, at, rva) &&
           Read32(bytes, size, at + 4, length) && *rva != 0;
}

// The file offset of the first entry's data below a resource directory entry, following subdirectories.
bool FirstResourceEntry(const unsigned char* bytes, size_t size, size_t directory, unsigned long id, bool matchId,
                        unsigned long* entry)
{
    unsigned named = 0, numbered = 0;
    if (!Read16(bytes, size, directory + 12, &named) || !Read16(bytes, size, directory + 14, &numbered))
        return false;
    for (unsigned i = 0; i < named + numbered; ++i) {
        unsigned long name = 0, target = 0;
        if (!Read32(bytes, size, directory + 16 + static_cast<size_t>(i) * 8, &name) ||
            !Read32(bytes, size, directory + 20 + static_cast<size_t>(i) * 8, &target))
            return false;
        if (!matchId || name == id) {
            *entry = target;
            return true;
        }
    }
    return false;
}

// A UTF-16 key at at, compared with an ASCII name; *end is the offset after its NUL.
bool KeyIs(const unsigned char* bytes, size_t size, size_t at, size_t limit, const char* name, size_t* end)
{
    bool same = true; // so far; name is read no further than its NUL while it is
    for (size_t i = 0;; ++i) {
        unsigned unit = 0;
        if (at + 2 * i + 2 > limit || !Read16(bytes, size, at + 2 * i, &unit))
            return false;
        if (unit == 0) {
            *end = at + 2 * i + 2;
            return same && name[i] == '\0';
        }
        if (same && (name[i] == '\0' || unit != static_cast<unsigned char>(name[i])))
            same = false;
    }
}

size_t Aligned(size_t at)
{
    return (at + 3) & ~static_cast<size_t>(3);
}

// One node of a version block: its key, its value and its children, aligned to four bytes each.
struct Node {
    size_t at;
    size_t end;      // past the node's bytes
    size_t children; // where its children begin
    size_t valueAt;
    unsigned valueLength; // in bytes for binary values, in units for text
};

bool ReadNode(const unsigned char* bytes, size_t size, size_t at, size_t limit, const char* key, Node* node)
{
    unsigned length = 0, valueLength = 0, type = 0;
    if (!Read16(bytes, size, at, &length) || !Read16(bytes, size, at + 2, &valueLength) ||
        !Read16(bytes, size, at + 4, &type) || length < 6 || at + length > limit)
        return false;
    size_t keyEnd = 0;
    const bool named = KeyIs(bytes, size, at + 6, at + length, key != nullptr ? key : "", &keyEnd);
    if (key != nullptr && !named)
        return false;
    node->at = at;
    node->end = at + length;
    node->valueAt = Aligned(keyEnd);
    node->valueLength = valueLength;
    const size_t valueBytes = type == 1 ? static_cast<size_t>(valueLength) * 2 : valueLength;
    node->children = Aligned(node->valueAt + valueBytes);
    return node->valueAt <= node->end;
}

} // namespace

bool VersionInternalNameIs(const unsigned char* bytes, size_t size, const char* name)
{
    Layout layout = {};
    unsigned machine = 0, magic = 0;
    unsigned long resourceRva = 0, resourceLength = 0;
    size_t root = 0;
    if (!ReadLayout(bytes, size, &layout, &machine, &magic) ||
        !Directory(bytes, size, layout, 2, &resourceRva, &resourceLength) ||
        !FileOffset(bytes, size, layout.sections, resourceRva, &root))
        return false;
    // Type 16 (version), then its first name, then its first language: a data entry.
    unsigned long entry = 0;
    if (!FirstResourceEntry(bytes, size, root, 16, true, &entry) || (entry & 0x80000000ul) == 0 ||
        !FirstResourceEntry(bytes, size, root + (entry & 0x7FFFFFFFul), 0, false, &entry) ||
        (entry & 0x80000000ul) == 0 ||
        !FirstResourceEntry(bytes, size, root + (entry & 0x7FFFFFFFul), 0, false, &entry) ||
        (entry & 0x80000000ul) != 0)
        return false;
    unsigned long dataRva = 0, dataSize = 0;
    size_t block = 0;
    if (!Read32(bytes, size, root + entry, &dataRva) || !Read32(bytes, size, root + entry + 4, &dataSize) ||
        !FileOffset(bytes, size, layout.sections, dataRva, &block) || block > size || size - block < dataSize)
        return false;
    const size_t limit = block + dataSize;
    Node info = {}, strings = {}, table = {};
    if (!ReadNode(bytes, size, block, limit, "VS_VERSION_INFO", &info))
        return false;
    // StringFileInfo among the children, then its first table, then InternalName in it.
    bool found = false;
    for (size_t at = info.children; at + 6 <= info.end && !found;) {
        Node child = {};
        if (!ReadNode(bytes, size, at, info.end, nullptr, &child))
            return false;
        found = ReadNode(bytes, size, at, info.end, "StringFileInfo", &strings);
        at = Aligned(child.end);
    }
    if (!found || !ReadNode(bytes, size, strings.children, strings.end, nullptr, &table))
        return false;
    for (size_t at = table.children; at + 6 <= table.end;) {
        Node child = {};
        if (!ReadNode(bytes, size, at, table.end, nullptr, &child))
            return false;
        Node value = {};
        if (ReadNode(bytes, size, at, table.end, "InternalName", &value)) {
            size_t end = 0;
            return KeyIs(bytes, size, value.valueAt, value.end, name, &end);
        }
        at = Aligned(child.end);
    }
    return false;
}

PeFacts ReadPeFacts(const unsigned char* bytes, size_t size)
{
    PeFacts facts = {false, 0, false, false};
    unsigned long peAt = 0, signature = 0;
    unsigned machine = 0, sectionCount = 0, optionalSize = 0, magic = 0;
    if (size < 2 || bytes[0] != 'M' || bytes[1] != 'Z' || !Read32(bytes, size, 0x3C, &peAt) ||
        !Read32(bytes, size, peAt, &signature) || signature != 0x00004550 ||
        !Read16(bytes, size, peAt + 4, &machine) || !Read16(bytes, size, peAt + 6, &sectionCount) ||
        !Read16(bytes, size, peAt + 20, &optionalSize))
        return facts;
    const size_t optional = static_cast<size_t>(peAt) + 24;
    if (!Read16(bytes, size, optional, &magic) || (magic != 0x10B && magic != 0x20B))
        return facts;
    facts.isPe = true;
    facts.bits = machine == 0x14C ? 32 : machine == 0x8664 ? 64 : 0;

    // The export directory is the first of the data directories, which stand 96 or 112 bytes in.
    const size_t directories = optional + (magic == 0x10B ? 96 : 112);
    unsigned long directoryCount = 0, exportRva = 0, exportSize = 0;
    const size_t countAt = optional + (magic == 0x10B ? 92 : 108);
    if (!Read32(bytes, size, countAt, &directoryCount) || directoryCount == 0)
        return facts;
    // The certificate table is the fifth directory; its address is a file offset, not an RVA.
    unsigned long certificatesAt = 0, certificatesSize = 0;
    if (directoryCount > 4 && directories + 40 <= optional + optionalSize &&
        Read32(bytes, size, directories + 32, &certificatesAt) && Read32(bytes, size, directories + 36, &certificatesSize))
        facts.carriesSignature = certificatesAt != 0 && certificatesSize != 0;
    if (directories + 8 > optional + optionalSize || !Read32(bytes, size, directories, &exportRva) ||
        !Read32(bytes, size, directories + 4, &exportSize) || exportRva == 0)
        return facts;
    const Sections sections = {optional + optionalSize, sectionCount};
    size_t exports = 0;
    unsigned long nameCount = 0, namesRva = 0;
    size_t names = 0;
    if (!FileOffset(bytes, size, sections, exportRva, &exports) || !Read32(bytes, size, exports + 24, &nameCount) ||
        !Read32(bytes, size, exports + 32, &namesRva) || !FileOffset(bytes, size, sections, namesRva, &names))
        return facts;
    // Each name is found through the section table: a forged image of thousands of sections and
    // names would cost the check minutes, so the walk stops after more steps than any real library
    // (a few hundred names in a few sections) takes, and finds no export.
    size_t steps = kSectionStepBudget;
    for (unsigned long i = 0; i < nameCount; ++i) {
        unsigned long nameRva = 0;
        size_t name = 0;
        if (steps < sections.count + 1u)
            break;
        steps -= sections.count + 1u;
        if (!Read32(bytes, size, names + static_cast<size_t>(i) * 4, &nameRva))
            break;
        if (FileOffset(bytes, size, sections, nameRva, &name) && NameIs(bytes, size, name, "MAPISendMail")) {
            facts.exportsSendMail = true;
            break;
        }
    }
    return facts;
}
