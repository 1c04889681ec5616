#include "code_page_932.h"
#include "numbered_name.h"
#include "path_split.h"

#include <gtest/gtest.h>

#include <string>
#include <string.h>

namespace {

LeadByteTable SingleByte()
{
    LeadByteTable t;
    FillSingleByteLeadBytes(&t);
    return t;
}

LeadByteTable CodePage932()
{
    LeadByteTable t;
    FillCodePage932LeadBytes(&t);
    return t;
}

std::string FirstNumbered(const std::string& path, const LeadByteTable& lead)
{
    PathPieces pieces;
    EXPECT_TRUE(SplitPath(path.c_str(), &lead, &pieces)) << path;
    char buffer[260];
    EXPECT_TRUE(BuildNumberedName(&pieces, 0, buffer, sizeof buffer)) << path;
    return buffer;
}

} // namespace

TEST(SplitPath, GivesDriveDirectoryBaseAndExtension)
{
    const struct {
        const char* path;
        const char* drive;
        const char* directory;
        const char* baseName;
        const char* extension;
    } cases[] = {
        {"C:\\TEMP\\\\ostrimotemp\\report.doc", "C:", "\\TEMP\\\\ostrimotemp\\", "report", ".doc"},
        {"C:\\TMP.1\\\\ostrimotemp\\README", "C:", "\\TMP.1\\\\ostrimotemp\\", "README", ""},
        {"C:\\t\\archive.tar.gz", "C:", "\\t\\", "archive.tar", ".gz"},
        {"C:\\t\\.profile", "C:", "\\t\\", "", ".profile"},
        {"C:\\t\\notes.", "C:", "\\t\\", "notes", "."},
        {"C:/t/a.b", "C:", "/t/", "a", ".b"},
        {"name.txt", "", "", "name", ".txt"},
        {"C", "", "", "C", ""}, // one byte: no drive
        {"C:", "C:", "", "", ""},
        {"", "", "", "", ""},
        {"\\\\server\\share\\x.y", "", "\\\\server\\share\\", "x", ".y"},
    };
    const LeadByteTable lead = SingleByte();
    for (const auto& c : cases) {
        PathPieces p;
        EXPECT_TRUE(SplitPath(c.path, &lead, &p)) << c.path;
        EXPECT_STREQ(p.drive, c.drive) << c.path;
        EXPECT_STREQ(p.directory, c.directory) << c.path;
        EXPECT_STREQ(p.baseName, c.baseName) << c.path;
        EXPECT_STREQ(p.extension, c.extension) << c.path;
    }
}

TEST(SplitPath, CutsEachPieceTo255BytesAndSaysSo)
{
    const LeadByteTable lead = SingleByte();
    const struct {
        std::string path;
        size_t directory, baseName, extension;
    } cases[] = {
        {"C:\\" + std::string(300, 'd') + "\\x.y", 255, 1, 2},
        {"C:\\" + std::string(256, 'b') + ".y", 1, 255, 2},
        {"C:\\x." + std::string(300, 'e'), 1, 1, 255},
    };
    for (const auto& c : cases) {
        PathPieces p;
        EXPECT_FALSE(SplitPath(c.path.c_str(), &lead, &p)) << c.path.size();
        EXPECT_EQ(strlen(p.directory), c.directory);
        EXPECT_EQ(strlen(p.baseName), c.baseName);
        EXPECT_EQ(strlen(p.extension), c.extension);
    }
    PathPieces p;
    const std::string exact = "C:\\" + std::string(253, 'd') + "\\" + std::string(255, 'b') + "." + std::string(254, 'e');
    EXPECT_TRUE(SplitPath(exact.c_str(), &lead, &p)) << "pieces of exactly 255 bytes are whole";
}

TEST(SplitPath, TrailBytesAreNeverSeparatorsUnderCodePage932)
{
    const LeadByteTable cp932 = CodePage932();
    const LeadByteTable single = SingleByte();
    // 0x95 0x5C is one double-byte character whose second byte is a backslash.
    const std::string name = "C:\\T\\\\ostrimotemp\\\x95\x5C.txt";
    PathPieces p;
    ASSERT_TRUE(SplitPath(name.c_str(), &cp932, &p));
    EXPECT_STREQ(p.directory, "\\T\\\\ostrimotemp\\");
    EXPECT_STREQ(p.baseName, "\x95\x5C");
    EXPECT_STREQ(p.extension, ".txt");
    EXPECT_EQ(FirstNumbered(name, cp932), "C:\\T\\\\ostrimotemp\\\x95\x5C(0).txt");
    // The same bytes under a single-byte page: the 0x5C is a separator.
    ASSERT_TRUE(SplitPath(name.c_str(), &single, &p));
    EXPECT_STREQ(p.directory, "\\T\\\\ostrimotemp\\\x95\\");
    EXPECT_STREQ(p.baseName, "");
    // A lead byte as the last byte takes nothing with it and nothing past the end.
    ASSERT_TRUE(SplitPath("C:\\a.b\x95", &cp932, &p));
    EXPECT_STREQ(p.extension, ".b\x95");
}

TEST(NumberedName, FirstNumberedForms)
{
    const struct {
        const char* first;
        const char* numbered;
    } cases[] = {
        {"C:\\TEMP\\\\ostrimotemp\\report.doc", "C:\\TEMP\\\\ostrimotemp\\report(0).doc"},
        {"C:\\TEMP\\\\ostrimotemp\\README", "C:\\TEMP\\\\ostrimotemp\\README(0)"},
        {"C:\\TEMP\\\\ostrimotemp\\archive.tar.gz", "C:\\TEMP\\\\ostrimotemp\\archive.tar(0).gz"},
        {"C:\\TEMP\\\\ostrimotemp\\.profile", "C:\\TEMP\\\\ostrimotemp\\(0).profile"},
        {"C:\\TEMP\\\\ostrimotemp\\notes.", "C:\\TEMP\\\\ostrimotemp\\notes(0)."},
        {"C:\\TMP.1\\\\ostrimotemp\\README", "C:\\TMP.1\\\\ostrimotemp\\README(0)"},
    };
    const LeadByteTable lead = SingleByte();
    for (const auto& c : cases)
        EXPECT_EQ(FirstNumbered(c.first, lead), c.numbered);
}

TEST(NumberedName, WritesTheCounterInDecimalAndRefusesWhatDoesNotFit)
{
    const LeadByteTable lead = SingleByte();
    PathPieces p;
    ASSERT_TRUE(SplitPath("C:\\d\\report.doc", &lead, &p));
    char buffer[260];
    const struct {
        int32_t counter;
        const char* name;
    } cases[] = {{1, "C:\\d\\report(1).doc"}, {10, "C:\\d\\report(10).doc"}, {2147483647, "C:\\d\\report(2147483647).doc"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(BuildNumberedName(&p, c.counter, buffer, sizeof buffer));
        EXPECT_STREQ(buffer, c.name);
    }
    // "C:\d\report(9).doc" is 18 bytes: with its NUL it needs 19.
    EXPECT_TRUE(BuildNumberedName(&p, 9, buffer, 19));
    EXPECT_FALSE(BuildNumberedName(&p, 10, buffer, 19));
    EXPECT_FALSE(BuildNumberedName(&p, 0, buffer, 0));
}
