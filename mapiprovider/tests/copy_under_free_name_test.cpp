#include "copy_under_free_name.h"
#include "staging_paths.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string.h>
#include <vector>

namespace {

// A folder as the fail-if-exists copy sees it: names taken, names whose copy fails outright.
struct FakeFolder {
    std::set<std::string> taken;
    std::set<std::string> failing;
    std::vector<std::string> tried;
};

// The attachment's index that Stage hands in, which every try must be given back.
const uint32_t kAttachment = 3;

CopyAttempt TryCopyIntoFake(void* context, uint32_t attachment, const char*, const char* target)
{
    EXPECT_EQ(attachment, kAttachment) << target;
    FakeFolder* f = static_cast<FakeFolder*>(context);
    f->tried.push_back(target);
    if (f->failing.count(target))
        return CopyAttempt::Failed;
    if (!f->taken.insert(target).second)
        return CopyAttempt::NameTaken;
    return CopyAttempt::Copied;
}

FreeNameOutcome Stage(FakeFolder* folder, const std::string& first, std::string* copyPath,
                      int32_t firstNumber = kFirstNameNumber, int32_t* takenNumber = nullptr)
{
    LeadByteTable lead;
    FillSingleByteLeadBytes(&lead);
    char target[kPathCapacity];
    EXPECT_LT(first.size(), sizeof target);
    strcpy(target, first.c_str());
    FreeNameOutcome outcome = CopyUnderFreeName(kAttachment, "C:\\src\\r.doc", target, &lead, TryCopyIntoFake, folder,
                                                firstNumber, takenNumber);
    *copyPath = target;
    return outcome;
}

} // namespace

TEST(StagingPaths, AlwaysAddsTheSeparator)
{
    const struct {
        const char* tempDir;
        const char* folder;
    } cases[] = {
        {"C:\\TEMP\\", "C:\\TEMP\\\\ostrimotemp"},
        {"C:\\TEMP", "C:\\TEMP\\ostrimotemp"},
        {"", "\\ostrimotemp"},
    };
    for (const auto& c : cases) {
        char buffer[260];
        ASSERT_TRUE(BuildStagingFolder(c.tempDir, buffer, sizeof buffer));
        EXPECT_STREQ(buffer, c.folder);
    }
    char buffer[260];
    ASSERT_TRUE(BuildFirstTarget("C:\\TEMP\\\\ostrimotemp", "report.doc", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "C:\\TEMP\\\\ostrimotemp\\report.doc");

    // 247 + "\ostrimotemp" = 259 bytes fits with its NUL; one more byte does not.
    EXPECT_TRUE(BuildStagingFolder(std::string(247, 't').c_str(), buffer, sizeof buffer));
    EXPECT_FALSE(BuildStagingFolder(std::string(248, 't').c_str(), buffer, sizeof buffer));
    EXPECT_TRUE(BuildFirstTarget(std::string(257, 'f').c_str(), "n", buffer, sizeof buffer));
    EXPECT_FALSE(BuildFirstTarget(std::string(257, 'f').c_str(), "nn", buffer, sizeof buffer));
}

TEST(CopyUnderFreeName, TriesTheFirstNameThenCountsFromZero)
{
    const std::string dir = "C:\\TEMP\\\\ostrimotemp\\";
    const struct {
        std::vector<std::string> taken;
        std::string copyName;
        size_t tries;
    } cases[] = {
        {{}, "report.doc", 1},
        {{"report.doc"}, "report(0).doc", 2},
        {{"report.doc", "report(0).doc"}, "report(1).doc", 3},
        {{"report.doc", "report(1).doc"}, "report(0).doc", 2},
        {{"report.doc", "report(0).doc", "report(1).doc", "report(2).doc", "report(3).doc", "report(4).doc",
          "report(5).doc", "report(6).doc", "report(7).doc", "report(8).doc", "report(9).doc"},
         "report(10).doc", 12},
    };
    for (const auto& c : cases) {
        FakeFolder folder;
        for (const std::string& t : c.taken)
            folder.taken.insert(dir + t);
        std::string copyPath;
        EXPECT_EQ(Stage(&folder, dir + "report.doc", &copyPath), FreeNameOutcome::Copied) << c.copyName;
        EXPECT_EQ(copyPath, dir + c.copyName);
        EXPECT_EQ(folder.tried.size(), c.tries) << c.copyName;
    }
}

// A send that took report(4).doc itself knows the names up to it are taken: its next copy of the same
// name begins at report(5).doc, and finds the same name the full search would, one try after it.
TEST(CopyUnderFreeName, BeginsAtTheNumberItIsGivenAndSaysWhichItTook)
{
    const std::string dir = "C:\\TEMP\\\\ostrimotemp\\";
    const struct {
        int32_t firstNumber;
        std::vector<std::string> taken;
        std::string copyName;
        int32_t number;
        size_t tries;
    } cases[] = {
        {kFirstNameNumber, {}, "report.doc", kFirstNameNumber, 1},
        {kFirstNameNumber, {"report.doc"}, "report(0).doc", 0, 2},
        {0, {}, "report(0).doc", 0, 1}, // the first name is not tried again
        {5, {}, "report(5).doc", 5, 1},
        {5, {"report(5).doc", "report(6).doc"}, "report(7).doc", 7, 3},
    };
    for (const auto& c : cases) {
        FakeFolder folder;
        for (const std::string& t : c.taken)
            folder.taken.insert(dir + t);
        std::string copyPath;
        int32_t number = 1234;
        EXPECT_EQ(Stage(&folder, dir + "report.doc", &copyPath, c.firstNumber, &number), FreeNameOutcome::Copied) << c.copyName;
        EXPECT_EQ(copyPath, dir + c.copyName);
        EXPECT_EQ(number, c.number) << c.copyName;
        EXPECT_EQ(folder.tried.size(), c.tries) << c.copyName;
    }
    FakeFolder full;
    std::string copyPath;
    int32_t number = 1234;
    EXPECT_EQ(Stage(&full, dir + "report.doc", &copyPath, INT32_MAX, &number), FreeNameOutcome::Copied);
    EXPECT_EQ(number, INT32_MAX);
    full.taken.insert(dir + "report(2147483647).doc");
    EXPECT_EQ(Stage(&full, dir + "report.doc", &copyPath, INT32_MAX, &number), FreeNameOutcome::NoFreeName);
}

TEST(CopyUnderFreeName, CandidatesComeFromTheFirstNameNeverFromTheLastOne)
{
    FakeFolder folder;
    const std::string dir = "C:\\TEMP\\\\ostrimotemp\\";
    folder.taken = {dir + "a.b", dir + "a(0).b"};
    std::string copyPath;
    ASSERT_EQ(Stage(&folder, dir + "a.b", &copyPath), FreeNameOutcome::Copied);
    EXPECT_EQ(folder.tried, (std::vector<std::string>{dir + "a.b", dir + "a(0).b", dir + "a(1).b"}));
}

TEST(CopyUnderFreeName, StopsAtAFailureThatIsNotATakenName)
{
    const std::string dir = "C:\\T\\\\ostrimotemp\\";
    FakeFolder first;
    first.failing = {dir + "x.txt"};
    std::string copyPath;
    EXPECT_EQ(Stage(&first, dir + "x.txt", &copyPath), FreeNameOutcome::Failed);
    EXPECT_EQ(first.tried.size(), 1u);

    FakeFolder later;
    later.taken = {dir + "x.txt"};
    later.failing = {dir + "x(0).txt"};
    EXPECT_EQ(Stage(&later, dir + "x.txt", &copyPath), FreeNameOutcome::Failed);
    EXPECT_EQ(later.tried.size(), 2u);
}

TEST(CopyUnderFreeName, StopsWhenTheNextCandidateWouldNotFit)
{
    // A first name of 256 bytes: candidates (0) to (9) have 259 bytes, (10) would need 261 with the NUL.
    const std::string dir = "C:\\" + std::string(240, 'd') + "\\";
    const std::string first = dir + std::string(256 - dir.size() - 4, 'n') + ".txt";
    ASSERT_EQ(first.size(), 256u);
    FakeFolder folder;
    folder.taken.insert(first);
    for (int i = 0; i <= 9; ++i)
        folder.taken.insert(first.substr(0, first.size() - 4) + "(" + std::to_string(i) + ").txt");
    std::string copyPath;
    EXPECT_EQ(Stage(&folder, first, &copyPath), FreeNameOutcome::NoFreeName);
    EXPECT_EQ(folder.tried.size(), 11u);
    for (const std::string& tried : folder.tried)
        EXPECT_LE(tried.size(), 259u);
}

TEST(CopyUnderFreeName, NeverRenamesIntoAnotherFolderWhenAPieceWouldBeCut)
{
    // A directory of 257 bytes: cut to 255 it would name a different folder, where "n(0)" would fit.
    const std::string first = "\\" + std::string(255, 'd') + "\\n";
    ASSERT_EQ(first.size(), 258u);
    FakeFolder folder;
    folder.taken.insert(first);
    std::string copyPath;
    EXPECT_EQ(Stage(&folder, first, &copyPath), FreeNameOutcome::NoFreeName);
    EXPECT_EQ(folder.tried.size(), 1u);
}
