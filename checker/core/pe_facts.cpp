#include "pe_facts.h"

#include <string.h>

namespace {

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

} // namespace

PeFacts ReadPeFacts(const unsigned char* bytes, size_t size)
{
    PeFacts facts = {false, 0, false};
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
    if (!Read32(bytes, size, countAt, &directoryCount) || directoryCount == 0 ||
        directories + 8 > optional + optionalSize || !Read32(bytes, size, directories, &exportRva) ||
        !Read32(bytes, size, directories + 4, &exportSize) || exportRva == 0)
        return facts;
    const Sections sections = {optional + optionalSize, sectionCount};
    size_t exports = 0;
    unsigned long nameCount = 0, namesRva = 0;
    size_t names = 0;
    if (!FileOffset(bytes, size, sections, exportRva, &exports) || !Read32(bytes, size, exports + 24, &nameCount) ||
        !Read32(bytes, size, exports + 32, &namesRva) || !FileOffset(bytes, size, sections, namesRva, &names))
        return facts;
    for (unsigned long i = 0; i < nameCount; ++i) {
        unsigned long nameRva = 0;
        size_t name = 0;
        if (!Read32(bytes, size, names + static_cast<size_t>(i) * 4, &nameRva))
            break;
        if (FileOffset(bytes, size, sections, nameRva, &name) && NameIs(bytes, size, name, "MAPISendMail")) {
            facts.exportsSendMail = true;
            break;
        }
    }
    return facts;
}
