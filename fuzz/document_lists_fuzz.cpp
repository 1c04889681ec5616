// The split of any two lists that MAPISendDocuments may be given, under either kind of code page and
// with allocations failing: no read past either text, every attachment a non-empty entry of the
// paths without a delimiter of its own and without blanks at its ends, paired with the names in
// order, and every staged name that the staging makes of them safe.
#include "document_lists.h"
#include "fuzz_input.h"
#include "safe_file_name.h"

#include <string>
#include <vector>

namespace {

bool IsBlankChar(const LeadByteTable* leads, const std::string& c)
{
    if (c.size() == 1)
        return static_cast<unsigned char>(c[0]) <= 0x20 || c[0] == 0x7F;
    return leads->wideSpace[0] != 0 && static_cast<unsigned char>(c[0]) == leads->wideSpace[0] &&
           static_cast<unsigned char>(c[1]) == leads->wideSpace[1];
}

// An entry without the blanks at its ends, character by character.
std::string Trimmed(const LeadByteTable* leads, const std::vector<std::string>& chars)
{
    size_t first = 0, end = chars.size();
    while (first < end && IsBlankChar(leads, chars[first]))
        ++first;
    while (end > first && IsBlankChar(leads, chars[end - 1]))
        --end;
    std::string kept;
    for (size_t i = first; i < end; ++i)
        kept += chars[i];
    return kept;
}

// The non-empty entries of text as the split must see them, scanned as the file system reads names,
// each without the blanks around it.
std::vector<std::string> Entries(const LeadByteTable* leads, const char* text, char delimiter)
{
    std::vector<std::string> entries;
    std::vector<std::string> entry;
    for (const char* at = text != nullptr ? text : ""; *at != '\0'; at += NameCharWidth(leads, at)) {
        const size_t width = NameCharWidth(leads, at);
        if (width == 1 && *at == delimiter) {
            if (!Trimmed(leads, entry).empty())
                entries.push_back(Trimmed(leads, entry));
            entry.clear();
        } else {
            entry.push_back(std::string(at, width));
        }
    }
    if (!Trimmed(leads, entry).empty())
        entries.push_back(Trimmed(leads, entry));
    return entries;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input = {data, size, 0, {}};
    LeadByteTable leads;
    PickLeadBytes(&input, &leads);
    const uint8_t nulls = TakeByte(&input);
    const bool failing = PickAllocationFailure(&input);
    const char* delimiter = TakeTextOrNull(&input, (nulls & 1) != 0);
    const char* paths = TakeTextOrNull(&input, (nulls & 2) != 0);
    const char* names = TakeTextOrNull(&input, (nulls & 4) != 0);

    DocumentList list;
    const DocumentsOutcome outcome = SplitDocumentLists(delimiter, paths, names, &leads, &list);
    FailAllocationsFrom(0);
    const bool anyPaths = paths != nullptr && paths[0] != '\0';
    const bool anyDelimiter = delimiter != nullptr && delimiter[0] != '\0';
    if (anyPaths && !anyDelimiter)
        REQUIRE(outcome == DocumentsOutcome::NoDelimiter);
    if (outcome != DocumentsOutcome::Split) {
        REQUIRE(outcome == DocumentsOutcome::NoDelimiter || failing);
        REQUIRE(list.count == 0 && list.files == nullptr && LiveAllocations() == 0);
        return 0;
    }
    const std::vector<std::string> pathEntries = anyPaths ? Entries(&leads, paths, delimiter[0]) : std::vector<std::string>();
    const std::vector<std::string> nameEntries = anyPaths ? Entries(&leads, names, delimiter[0]) : std::vector<std::string>();
    REQUIRE(list.count == pathEntries.size());
    REQUIRE((list.count == 0) == (list.files == nullptr));
    for (uint32_t i = 0; i < list.count; ++i) {
        const MapiFileDesc& file = list.files[i];
        REQUIRE(file.lpszPathName != nullptr && pathEntries[i] == file.lpszPathName);
        if (i < nameEntries.size())
            REQUIRE(file.lpszFileName != nullptr && nameEntries[i] == file.lpszFileName);
        else
            REQUIRE(file.lpszFileName == nullptr);
        char staged[260];
        if (ReduceToSafeFileName(file.lpszFileName, file.lpszPathName, &leads, staged, sizeof staged)) {
            const std::string name = staged;
            REQUIRE(!name.empty() && name != "." && name != "..");
            REQUIRE(!HasSingleByteChar(&leads, staged, "<>:\"/\\|?*", NameCharWidth));
            REQUIRE(name.back() != '\\' && !EndsInLoneLeadByte(&leads, staged));
        }
    }
    FreeDocumentList(&list);
    REQUIRE(LiveAllocations() == 0);
    return 0;
}
