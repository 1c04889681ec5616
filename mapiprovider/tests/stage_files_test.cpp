#include "stage_files.h"

#include "test_allocator.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const char kFolder[] = "C:\\TEMP\\\\ostrimotemp";

// The files a send sees: readable sources, and the staging folder's names with whose copy they hold.
struct FakeFiles {
    std::set<std::string> sources;
    std::map<std::string, std::string> staged; // name -> source copied there
    std::set<std::string> failing;             // targets whose copy fails for another reason
    std::vector<std::string> removed;
    size_t tries = 0;
    const MapiFileDesc* attachments = nullptr; // the message's, to check each index handed in
    size_t misindexed = 0;                      // calls whose index names another attachment's path
};

void CheckIndex(FakeFiles* f, uint32_t attachment, const char* path)
{
    if (f->attachments != nullptr && f->attachments[attachment].lpszPathName != path)
        ++f->misindexed;
}

bool SourceReadable(void* context, uint32_t attachment, const char* path)
{
    FakeFiles* f = static_cast<FakeFiles*>(context);
    CheckIndex(f, attachment, path);
    return f->sources.count(path) != 0;
}

CopyAttempt TryCopy(void* context, uint32_t attachment, const char* source, const char* target)
{
    FakeFiles* f = static_cast<FakeFiles*>(context);
    CheckIndex(f, attachment, source);
    ++f->tries;
    if (f->failing.count(target))
        return CopyAttempt::Failed;
    if (f->staged.count(target))
        return CopyAttempt::NameTaken;
    f->staged[target] = source;
    return CopyAttempt::Copied;
}

void RemoveCopy(void* context, const char* path)
{
    FakeFiles* f = static_cast<FakeFiles*>(context);
    f->removed.push_back(path);
    f->staged.erase(path);
}

MapiFileDesc File(const char* pathName, const char* fileName)
{
    MapiFileDesc d = {};
    d.lpszPathName = const_cast<char*>(pathName);
    d.lpszFileName = const_cast<char*>(fileName);
    d.nPosition = 0xFFFFFFFF;
    return d;
}

struct Staging {
    FakeFiles files;
    StagingOps ops = {&files, SourceReadable, TryCopy, RemoveCopy};
    LeadByteTable lead;
    char** paths = nullptr;
    uint32_t failedIndex = 99;
    Staging() { FillSingleByteLeadBytes(&lead); }

    uint32_t Run(std::vector<MapiFileDesc>& list, const char* folder = kFolder)
    {
        MapiMessage m = {};
        m.nFileCount = static_cast<uint32_t>(list.size());
        m.lpFiles = list.empty() ? nullptr : list.data();
        files.attachments = m.lpFiles;
        return StageFiles(&m, folder, &lead, &ops, &paths, &failedIndex);
    }
    std::vector<std::string> Paths(size_t count) const
    {
        std::vector<std::string> out;
        for (size_t i = 0; paths != nullptr && i < count; ++i)
            out.push_back(paths[i]);
        return out;
    }
};

} // namespace

TEST(StageFiles, StagesInOrderUnderFreeNames)
{
    Staging s;
    s.files.sources = {"C:\\a\\r1.doc", "C:\\b\\r2.doc", "C:\\c\\x"};
    s.files.staged[std::string(kFolder) + "\\old.txt"] = "earlier send";
    std::vector<MapiFileDesc> list = {File("C:\\a\\r1.doc", "report.doc"), File("C:\\b\\r2.doc", "report.doc"),
                                      File("C:\\c\\x", "..\\old.txt")};
    ASSERT_EQ(s.Run(list), static_cast<uint32_t>(SUCCESS_SUCCESS));
    const std::string f = kFolder;
    EXPECT_EQ(s.Paths(3), (std::vector<std::string>{f + "\\report.doc", f + "\\report(0).doc", f + "\\old(0).txt"}));
    EXPECT_EQ(s.files.staged[f + "\\report(0).doc"], "C:\\b\\r2.doc");
    EXPECT_EQ(s.files.staged[f + "\\old.txt"], "earlier send");
    EXPECT_TRUE(s.files.removed.empty());
    EXPECT_EQ(s.files.misindexed, 0u);
    FreeStagedPaths(s.paths, 3);
    EXPECT_EQ(LiveAllocations(), 0u);
}

// Within one send, the numbering of a name begins after the last number the send took for it: the
// names stay those that the search from the first name gives, and a send of n copies of one name
// tries n names, not n * n / 2.
TEST(StageFiles, ANameTakenEarlierInTheSendIsNumberedOnFromItsLastNumber)
{
    const std::string f = kFolder;
    const struct {
        std::vector<const char*> names;
        std::vector<std::string> takenBefore; // by another send
        std::vector<std::string> staged;
        size_t tries;
    } cases[] = {
        {{"a.txt", "a.txt", "a.txt"}, {}, {"a.txt", "a(0).txt", "a(1).txt"}, 3},
        {{"a.txt", "a.txt", "a.txt", "a.txt", "a.txt"}, {"a(2).txt"},
         {"a.txt", "a(0).txt", "a(1).txt", "a(3).txt", "a(4).txt"}, 6},
        {{"a.txt", "b.txt", "a.txt", "b.txt", "a.txt"}, {"a.txt"},
         {"a(0).txt", "b.txt", "a(1).txt", "b(0).txt", "a(2).txt"}, 6},
        {{"a.txt", "a.doc", "a.txt"}, {}, {"a.txt", "a.doc", "a(0).txt"}, 3},
    };
    for (const auto& c : cases) {
        Staging s;
        s.files.sources = {"C:\\src"};
        for (const std::string& t : c.takenBefore)
            s.files.staged[f + "\\" + t] = "another send";
        std::vector<MapiFileDesc> list;
        for (const char* name : c.names)
            list.push_back(File("C:\\src", name));
        ASSERT_EQ(s.Run(list), static_cast<uint32_t>(SUCCESS_SUCCESS));
        std::vector<std::string> expected;
        for (const std::string& name : c.staged)
            expected.push_back(f + "\\" + name);
        EXPECT_EQ(s.Paths(list.size()), expected) << c.staged.back();
        EXPECT_EQ(s.files.tries, c.tries) << c.staged.back();
        FreeStagedPaths(s.paths, static_cast<uint32_t>(list.size()));
    }
    Staging many;
    many.files.sources = {"C:\\src"};
    std::vector<MapiFileDesc> list(1000, File("C:\\src", "report.doc"));
    ASSERT_EQ(many.Run(list), static_cast<uint32_t>(SUCCESS_SUCCESS));
    EXPECT_EQ(many.files.tries, 1000u);
    EXPECT_EQ(many.Paths(1000).back(), f + "\\report(998).doc");
    FreeStagedPaths(many.paths, 1000);
    EXPECT_EQ(LiveAllocations(), 0u);
}

TEST(StageFiles, NoAttachmentsGiveNoArray)
{
    Staging s;
    std::vector<MapiFileDesc> none;
    EXPECT_EQ(s.Run(none), static_cast<uint32_t>(SUCCESS_SUCCESS));
    EXPECT_EQ(s.paths, nullptr);
    EXPECT_EQ(s.Run(none, nullptr), static_cast<uint32_t>(SUCCESS_SUCCESS)) << "an unusable folder matters only with attachments";
    EXPECT_EQ(LiveAllocations(), 0u);
}

TEST(StageFiles, FailuresNameTheAttachmentAndRemoveThisCallsCopies)
{
    const std::string f = kFolder;
    const std::string longName(250, 'n');
    const struct {
        const char* what;
        std::vector<MapiFileDesc> list;
        std::set<std::string> failing;
        bool folderUsable;
        uint32_t code;
        uint32_t failedIndex;
        size_t removed; // copies of this call undone
    } cases[] = {
        {"null path name", {File("C:\\ok", "a"), File(nullptr, "b")}, {}, true, MAPI_E_ATTACHMENT_NOT_FOUND, 1, 1},
        {"missing source", {File("C:\\ok", "a"), File("C:\\ok", "b"), File("C:\\gone", "c")}, {}, true,
         MAPI_E_ATTACHMENT_NOT_FOUND, 2, 2},
        {"the first one missing", {File("C:\\gone", "a"), File("C:\\ok", "b")}, {}, true, MAPI_E_ATTACHMENT_NOT_FOUND, 0, 0},
        {"unusable folder", {File("C:\\ok", "a")}, {}, false, MAPI_E_ATTACHMENT_WRITE_FAILURE, 0, 0},
        {"a missing source is named before the folder", {File("C:\\gone", "a")}, {}, false, MAPI_E_ATTACHMENT_NOT_FOUND, 0, 0},
        {"copy fails (disk full)", {File("C:\\ok", "a"), File("C:\\ok", "b")}, {f + "\\b"}, true,
         MAPI_E_ATTACHMENT_WRITE_FAILURE, 1, 1},
        {"the first target does not fit", {File("C:\\ok", "a"), File("C:\\ok", longName.c_str())}, {}, true,
         MAPI_E_ATTACHMENT_WRITE_FAILURE, 1, 1},
    };
    for (const auto& c : cases) {
        Staging s;
        s.files.sources = {"C:\\ok"};
        s.files.failing = c.failing;
        s.files.staged[f + "\\b(0)"] = "another send";
        std::vector<MapiFileDesc> list = c.list;
        EXPECT_EQ(s.Run(list, c.folderUsable ? kFolder : nullptr), c.code) << c.what;
        EXPECT_EQ(s.failedIndex, c.failedIndex) << c.what;
        EXPECT_EQ(s.paths, nullptr) << c.what;
        EXPECT_EQ(s.files.removed.size(), c.removed) << c.what;
        EXPECT_EQ(s.files.misindexed, 0u) << c.what;
        EXPECT_EQ(s.files.staged.size(), 1u) << c.what << ": only the other send's file is left";
        EXPECT_EQ(LiveAllocations(), 0u) << c.what;
    }
}

TEST(StageFiles, NeverRemovesTheNameItFailedOn)
{
    // b is taken and b(0) belongs to another send and cannot be copied over: the failure there must
    // not delete it.
    Staging s;
    const std::string f = kFolder;
    s.files.sources = {"C:\\ok"};
    s.files.staged[f + "\\b"] = "another send";
    s.files.failing = {f + "\\b(0)"};
    std::vector<MapiFileDesc> list = {File("C:\\ok", "b")};
    EXPECT_EQ(s.Run(list), static_cast<uint32_t>(MAPI_E_ATTACHMENT_WRITE_FAILURE));
    EXPECT_TRUE(s.files.removed.empty());
}

TEST(StageFiles, NullFileArrayWithACountIsNotFound)
{
    Staging s;
    MapiMessage m = {};
    m.nFileCount = 2;
    EXPECT_EQ(StageFiles(&m, kFolder, &s.lead, &s.ops, &s.paths, &s.failedIndex),
              static_cast<uint32_t>(MAPI_E_ATTACHMENT_NOT_FOUND));
    EXPECT_EQ(s.failedIndex, 0u);
    EXPECT_EQ(s.paths, nullptr);
}

TEST(StageFiles, EveryAllocationFailureIsInsufficientMemoryAndUndoesEverything)
{
    // Three attachments: the array and the send's record of first names and numbers, then one path
    // block each.
    for (size_t failAt = 1; failAt <= 6; ++failAt) {
        Staging s;
        s.files.sources = {"C:\\ok"};
        std::vector<MapiFileDesc> list = {File("C:\\ok", "a"), File("C:\\ok", "b"), File("C:\\ok", "c")};
        FailAllocationsFrom(failAt);
        uint32_t code = s.Run(list);
        FailAllocationsFrom(0);
        EXPECT_EQ(code, static_cast<uint32_t>(MAPI_E_INSUFFICIENT_MEMORY)) << failAt;
        EXPECT_EQ(s.paths, nullptr);
        EXPECT_EQ(s.files.removed.size(), failAt >= 4 ? failAt - 4 : 0) << failAt;
        EXPECT_TRUE(s.files.staged.empty()) << failAt;
        EXPECT_EQ(LiveAllocations(), 0u) << failAt;
    }
}
