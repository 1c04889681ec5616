#include "document_lists.h"

#include "code_page_932.h"
#include "test_allocator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "path|name" per attachment; a missing name as "path|-".
std::vector<std::string> Pairs(const DocumentList& list)
{
    std::vector<std::string> pairs;
    for (uint32_t i = 0; i < list.count; ++i) {
        const MapiFileDesc& f = list.files[i];
        pairs.push_back(std::string(f.lpszPathName) + "|" + (f.lpszFileName != nullptr ? f.lpszFileName : "-"));
        EXPECT_EQ(f.nPosition, UINT32_MAX);
        EXPECT_EQ(f.lpFileType, nullptr);
    }
    return pairs;
}

} // namespace

TEST(SplitDocumentLists, PairsTheIthNameWithTheIthPath)
{
    const struct {
        const char* delimiter;
        const char* paths;
        const char* names;
        bool cp932;
        std::vector<std::string> pairs;
    } cases[] = {
        {";", "C:\\a.doc;C:\\b.xls", "A.doc;B.xls", false, {"C:\\a.doc|A.doc", "C:\\b.xls|B.xls"}},
        {";", "C:\\a.doc", nullptr, false, {"C:\\a.doc|-"}},
        {";", "C:\\a.doc", "", false, {"C:\\a.doc|-"}},
        // Names run out: the rest keep their path's own name; extra names name nothing.
        {";", "C:\\a;C:\\b;C:\\c", "A", false, {"C:\\a|A", "C:\\b|-", "C:\\c|-"}},
        {";", "C:\\a", "A;B;C", false, {"C:\\a|A"}},
        // Empty entries are skipped in both lists, before the pairing.
        {";", ";;C:\\a;;C:\\b;", ";A;;;B", false, {"C:\\a|A", "C:\\b|B"}},
        {";", "C:\\a;C:\\b", ";;;", false, {"C:\\a|-", "C:\\b|-"}},
        // Blanks and control bytes around an entry are no part of it; an entry of them alone is empty.
        {";", "C:\\src\\a.txt ; C:\\src\\b.txt", " A.txt ;\tB.txt\r\n", false,
         {"C:\\src\\a.txt|A.txt", "C:\\src\\b.txt|B.txt"}},
        {";", "C:\\a; ;C:\\b", "A;  \t;B", false, {"C:\\a|A", "C:\\b|B"}},
        {";", "  C:\\my docs\\a b.txt  ", "  a b.txt", false, {"C:\\my docs\\a b.txt|a b.txt"}},
        // Under code page 932 the ideographic space trims too; a path keeps a lead byte at its end.
        {";", "\x81\x40" "C:\\a" "\x81\x40" ";C:\\b", "\x81\x40" "A", true, {"C:\\a|A", "C:\\b|-"}},
        {";", "C:\\\x83 ;C:\\b", nullptr, true, {"C:\\\x83|-", "C:\\b|-"}},
        // Only the first byte of the delimiter counts, and any byte may be one.
        {",;", "C:\\a,C:\\b;c", nullptr, false, {"C:\\a|-", "C:\\b;c|-"}},
        {"|", "C:\\a|C:\\b", "x|y", false, {"C:\\a|x", "C:\\b|y"}},
        // Code page 932: "|" (0x7C) is the trail byte of 0x83 0x7C, which is no delimiter.
        {"|", "C:\\\x83\x7C.txt|C:\\b", nullptr, true, {"C:\\\x83\x7C.txt|-", "C:\\b|-"}},
        {"|", "C:\\\x83\x7C.txt|C:\\b", nullptr, false, {"C:\\\x83|-", ".txt|-", "C:\\b|-"}},
        // No trail byte is below 0x40: a lead byte before ";" stands alone, and ";" separates.
        {";", "C:\\\x83;C:\\b", "\x83;B", true, {"C:\\\x83|\x83", "C:\\b|B"}},
        {"\\", "C:\\\x95\\x.txt", nullptr, true, {"C:|-", "\x95\\x.txt|-"}},
    };
    LeadByteTable leads;
    for (const auto& c : cases) {
        leads = LeadBytesOf(c.cp932);
        DocumentList list;
        ASSERT_EQ(SplitDocumentLists(c.delimiter, c.paths, c.names, &leads, &list), DocumentsOutcome::Split) << c.paths;
        EXPECT_EQ(Pairs(list), c.pairs) << c.paths;
        FreeDocumentList(&list);
    }
    EXPECT_EQ(LiveAllocations(), 0u);
}

TEST(SplitDocumentLists, NoPathsGiveNoAttachmentAndPathsNeedADelimiter)
{
    LeadByteTable leads = LeadBytesOf(false);
    const struct {
        const char* delimiter;
        const char* paths;
        DocumentsOutcome outcome;
    } cases[] = {
        {";", nullptr, DocumentsOutcome::Split},
        {nullptr, nullptr, DocumentsOutcome::Split},
        {"", "", DocumentsOutcome::Split},
        {";", ";;;", DocumentsOutcome::Split},
        {nullptr, "C:\\a", DocumentsOutcome::NoDelimiter},
        {"", "C:\\a", DocumentsOutcome::NoDelimiter},
    };
    for (const auto& c : cases) {
        DocumentList list;
        EXPECT_EQ(SplitDocumentLists(c.delimiter, c.paths, "A", &leads, &list), c.outcome)
            << (c.paths != nullptr ? c.paths : "(null)");
        EXPECT_EQ(list.count, 0u);
        EXPECT_EQ(list.files, nullptr);
        FreeDocumentList(&list);
    }
    EXPECT_EQ(LiveAllocations(), 0u);
}

TEST(SplitDocumentLists, EveryFailedAllocationLeavesNothingBehind)
{
    LeadByteTable leads = LeadBytesOf(false);
    for (size_t failAt = 1; failAt <= 3; ++failAt) {
        FailAllocationsFrom(failAt);
        DocumentList list;
        EXPECT_EQ(SplitDocumentLists(";", "C:\\a;C:\\b", "A", &leads, &list), DocumentsOutcome::NoMemory)
            << "allocation " << failAt;
        EXPECT_EQ(list.count, 0u);
        EXPECT_EQ(list.files, nullptr);
        FailAllocationsFrom(0);
        EXPECT_EQ(LiveAllocations(), 0u) << "allocation " << failAt;
    }
}
