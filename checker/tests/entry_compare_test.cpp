/*
 * Builds a healthy mail client entry in memory from the table that describes it, damages a value
 * or two, and checks which difference CompareEntry reports and which program and library paths it
 * learns on the way. The entry is plain strings and flags laid out in table order, so a row number
 * found in the table also indexes the entry. The text matcher and the command line reader below it
 * are driven directly, each from its own list of cases.
 */
#include "entry_compare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A null start means that nothing was bound, while a bound path may be empty. Giving the first its
// own word keeps the two apart in an assertion.
std::string Text(const EntryText& text)
{
    return text.start == nullptr ? "(unbound)" : std::string(text.start, text.length);
}

// The entry as the table says a registration leaves it, each value with its stored bytes.
struct Entry {
    // The three vectors run parallel to kMailClientEntryValues: index i in each is the table's row
    // i. A value must be added to all three, in table order, or Row and Compare pick the wrong
    // one.
    std::vector<std::string> data;
    std::vector<unsigned long> types;
    std::vector<bool> exists;

    Entry(const std::string& program, const std::string& library)
    {
        for (const MailClientEntryValue& value : kMailClientEntryValues) {
            // The size is passed explicitly because a byte value may contain NULs, at which a
            // plain C string would end.
            std::string stored(value.data, value.size);
            if (value.type == EntryValueType::Text) {
                for (const auto& [name, path] : {std::pair<std::string, std::string>{"{program}", program},
                                                 std::pair<std::string, std::string>{"{library}", library}}) {
                    const size_t at = stored.find(name);
                    // A text that names neither path is stored as the table has it; where a name
                    // occurs, its first occurrence is replaced.
                    if (at != std::string::npos)
                        stored.replace(at, name.size(), path);
                }
                // The terminator counts as part of the stored text, so an empty text is one byte
                // long and not zero.
                stored.push_back('\0');
            }
            data.push_back(stored);
            types.push_back(value.type == EntryValueType::Text ? REGISTRY_TYPE_TEXT : REGISTRY_TYPE_BYTES);
            exists.push_back(true);
        }
    }

    EntryComparison Compare(bool clientKeyOnly = false) const
    {
        std::vector<EntryValueRead> reads;
        // The reads borrow the entry's bytes instead of copying them. Keep the entry alive and its
        // strings unchanged for as long as a returned comparison is in use.
        for (size_t i = 0; i < data.size(); ++i)
            reads.push_back({exists[i], types[i], data[i].data(), data[i].size()});
        return CompareEntry(reads.data(), reads.size(), clientKeyOnly);
    }
};

// The row of a value by its key's end and its name.
size_t Row(const char* keyEnd, const char* name)
{
    for (size_t row = 0; row < std::size(kMailClientEntryValues); ++row) {
        const MailClientEntryValue& value = kMailClientEntryValues[row];
        const std::string key = kMailClientEntryKeys[value.key].path;
        const std::string end = keyEnd;
        // Only the end of the key has to agree, so the caller must give enough of it to be unique:
        // "shell\open\command" would fit both the client's and the mailto command, and the first
        // row that fits is taken. A value with a null name, the key's default value, is asked for
        // as "".
        if (key.size() >= end.size() && key.compare(key.size() - end.size(), end.size(), end) == 0 &&
            std::string(value.name != nullptr ? value.name : "") == name)
            return row;
    }
    // A misspelt key or name fails the test here; the row 0 returned afterwards only lets the test
    // run on.
    ADD_FAILURE() << keyEnd << " " << name;
    return 0;
}

const char kProgram[] = "C:\\Program Files (x86)\\Vantrel\\Vantrel.exe";
const char kLibrary[] = "C:\\windows\\system32\\ostrimo.dll";

} // namespace

TEST(MatchEntryText, BindsAnUnboundNameAndHoldsABoundOne)
{
    // The tail after the name is matched from the end of the text. In the last case the tail
    // ",-101" takes 5 of the 14 characters, which leaves the 9 of "C:\a,-101" for the program;
    // ",-10" has only 4 characters, too few for that tail, and binds nothing.
    const struct {
        const char* pattern;
        const char* actual;
        const char* program; // bound before, null for unbound
        bool matches;
        const char* bound;   // the program afterwards
    } cases[] = {
        {"{program},-101", "C:\\V.exe,-101", nullptr, true, "C:\\V.exe"},
        {"\"{program}\" /%1", "\"C:\\V.exe\" /%1", nullptr, true, "C:\\V.exe"},
        {"\"{program}\" /%1", "\"C:\\V.exe\" /%2", nullptr, false, "(unbound)"},
        {"\"{program}\" /%1", "C:\\V.exe /%1", nullptr, false, "(unbound)"},
        {"\"{program}\"", "\"\"", nullptr, true, ""},
        {"\"{program}\"", "\"C:\\V.exe\"", "C:\\V.exe", true, "C:\\V.exe"},
        {"\"{program}\"", "\"C:\\W.exe\"", "C:\\V.exe", false, "C:\\V.exe"},
        {"\"{program}\"", "\"C:\\V.exe", nullptr, false, "(unbound)"},
        {"{program},-101", ",-10", nullptr, false, "(unbound)"},
        {"Vantrel", "Vantrel", nullptr, true, "(unbound)"},
        {"Vantrel", "Vantrel2", nullptr, false, "(unbound)"},
        {"Vantrel", "Vantre", nullptr, false, "(unbound)"},
        {"", "", nullptr, true, "(unbound)"},
        // A path that holds the pattern's own tail is bound whole up to the last one.
        {"{program},-101", "C:\\a,-101,-101", nullptr, true, "C:\\a,-101"},
    };
    for (const auto& c : cases) {
        EntryText program = {c.program, c.program != nullptr ? strlen(c.program) : 0};
        // No pattern here names the library, so it starts unbound in each case and its result is
        // not looked at.
        EntryText library = {nullptr, 0};
        EXPECT_EQ(MatchEntryText(c.pattern, c.actual, strlen(c.actual), &program, &library), c.matches)
            << c.pattern << " against " << c.actual;
        // This is checked after a failed match too: a mismatch must leave the program as it was,
        // whether unbound or bound to another path.
        EXPECT_EQ(Text(program), c.bound) << c.pattern << " against " << c.actual;
    }
}

TEST(CompareEntry, AWholeEntryLearnsBothPaths)
{
    const Entry entry(kProgram, kLibrary);
    const EntryComparison comparison = entry.Compare();
    EXPECT_EQ(comparison.difference, EntryDifference::None);
    EXPECT_EQ(Text(comparison.program), kProgram);
    EXPECT_EQ(Text(comparison.library), kLibrary);
}

TEST(CompareEntry, NamesTheFirstValueThatDiffers)
{
    // Where a damage writes a text, its length counts the terminator: "Other" is 5 letters and is
    // stored as 6 bytes. The value is then wrong for what it says and not for a missing NUL, which
    // the URL Protocol case covers by itself.
    const struct {
        const char* what;
        void (*damage)(Entry&);
        EntryDifference difference;
        size_t row;
    } cases[] = {
        {"DllPath missing", [](Entry& e) { e.exists[Row("Vantrel", "DllPath")] = false; }, EntryDifference::Missing,
         Row("Vantrel", "DllPath")},
        {"the name another client's",
         [](Entry& e) { e.data[Row("Vantrel", "")] = std::string("Other", 6); }, EntryDifference::WrongData,
         Row("Vantrel", "")},
        {"EditFlags a number",
         [](Entry& e) { e.types[Row("mailto", "EditFlags")] = 4; }, EntryDifference::WrongType,
         Row("mailto", "EditFlags")},
        {"EditFlags another number",
         [](Entry& e) { e.data[Row("mailto", "EditFlags")] = std::string("\x01\x00\x00\x00", 4); },
         EntryDifference::WrongData, Row("mailto", "EditFlags")},
        {"URL Protocol without its NUL", [](Entry& e) { e.data[Row("mailto", "URL Protocol")] = ""; },
         EntryDifference::WrongData, Row("mailto", "URL Protocol")},
        {"the icon of another program",
         [](Entry& e) { e.data[Row("DefaultIcon", "")] = std::string("C:\\Other.exe,-101", 18); },
         EntryDifference::WrongData, Row("DefaultIcon", "")},
        {"the open command of another program",
         [](Entry& e) { e.data[Row("Vantrel\\shell\\open\\command", "")] = std::string("\"C:\\Other.exe\"", 15); },
         EntryDifference::WrongData, Row("Vantrel\\shell\\open\\command", "")},
        {"the mailto command gone and the open command too",
         [](Entry& e) {
             // With both commands gone the mailto command's row is expected, which pins it as the
             // one reported ahead of the client's own open command.
             e.exists[Row("mailto\\shell\\open\\command", "")] = false;
             e.exists[Row("Vantrel\\shell\\open\\command", "")] = false;
         },
         EntryDifference::Missing, Row("mailto\\shell\\open\\command", "")},
    };
    for (const auto& c : cases) {
        // Each case damages a fresh entry, so no damage carries over into the next one.
        Entry entry(kProgram, kLibrary);
        c.damage(entry);
        const EntryComparison comparison = entry.Compare();
        EXPECT_EQ(comparison.difference, c.difference) << c.what;
        EXPECT_EQ(comparison.row, c.row) << c.what;
    }
}

// What most values name is the program: the one that names another is the one reported.
TEST(CompareEntry, TheProgramIsWhatMostValuesName)
{
    Entry entry(kProgram, kLibrary);
    // Seven letters and the terminator make 8 bytes. The other values still name the program, so
    // this one must not disturb the path that is learned.
    entry.data[Row("DefaultIcon", "")] = std::string("garbage", 8);
    const EntryComparison comparison = entry.Compare();
    EXPECT_EQ(comparison.difference, EntryDifference::WrongData);
    EXPECT_EQ(Text(comparison.program), kProgram);
}

TEST(CompareEntry, TheClientKeyAloneForTheDispatchersView)
{
    Entry entry(kProgram, kLibrary);
    // Key 0 is the client's own key; every value under the other keys is marked absent.
    for (size_t row = 0; row < entry.exists.size(); ++row)
        entry.exists[row] = kMailClientEntryValues[row].key == 0;
    EXPECT_EQ(entry.Compare(true).difference, EntryDifference::None);
    EXPECT_EQ(entry.Compare(false).difference, EntryDifference::Missing);
    // DllPath lies under the client's own key, so the narrow comparison must miss it as well, and
    // must still report it by its row in the whole table.
    entry.exists[Row("Vantrel", "DllPath")] = false;
    EXPECT_EQ(entry.Compare(true).difference, EntryDifference::Missing);
    EXPECT_EQ(entry.Compare(true).row, Row("Vantrel", "DllPath"));
}

// The program check asks what a link starts: the mailto command's own program, even when the
// entry's other values agree on another.
TEST(CompareEntry, TheCommandIsTheMailtoCommandsOwnProgram)
{
    Entry entry(kProgram, kLibrary);
    EXPECT_EQ(Text(entry.Compare().command), kProgram);
    // The text keeps the form of a mailto command, 25 characters and the terminator, and only its
    // path differs. The comparison therefore has a command to report that is not the program the
    // other values agree on.
    entry.data[Row("mailto\\shell\\open\\command", "")] = std::string("\"C:\\gone\\Vantrel.exe\" /%1", 26);
    const EntryComparison comparison = entry.Compare();
    EXPECT_EQ(comparison.difference, EntryDifference::WrongData);
    EXPECT_EQ(Text(comparison.program), kProgram);
    EXPECT_EQ(Text(comparison.command), "C:\\gone\\Vantrel.exe");
    // Only the flag is cleared and the bytes stay, so this also shows that an absent value's data
    // is not used for the command.
    entry.exists[Row("mailto\\shell\\open\\command", "")] = false;
    EXPECT_EQ(Text(entry.Compare().command), "(unbound)");
}

TEST(CommandProgram, TakesWhatTheCommandLineStarts)
{
    // Without quotes the program runs to an ".exe" that ends the word, in either case of letters:
    // "C:\a.exe.dir\Vantrel.exe %1" is not cut at its first ".exe". With no ".exe" at all it ends
    // at the first space. Empty quotes give nothing, unlike in MatchEntryText, where they bind an
    // empty path.
    const struct {
        const char* command;
        const char* program;
    } cases[] = {
        {"\"C:\\Program Files\\Vantrel\\Vantrel.exe\" /%1", "C:\\Program Files\\Vantrel\\Vantrel.exe"},
        {"  \"C:\\V\\Vantrel.exe\"", "C:\\V\\Vantrel.exe"},
        {"\"C:\\V\\Vantrel.exe", "C:\\V\\Vantrel.exe"}, // no closing quote: the rest
        {"C:\\Program Files\\Vantrel\\Vantrel.exe /%1", "C:\\Program Files\\Vantrel\\Vantrel.exe"},
        {"C:\\Program Files\\Vantrel\\VANTREL.EXE", "C:\\Program Files\\Vantrel\\VANTREL.EXE"},
        {"C:\\a.exe.dir\\Vantrel.exe %1", "C:\\a.exe.dir\\Vantrel.exe"},
        {"C:\\V\\Vantrel /%1", "C:\\V\\Vantrel"},
        {"\"\" /%1", "(unbound)"},
        {"", "(unbound)"},
        {"   ", "(unbound)"},
    };
    // The size includes the terminator, as in a stored value, and the NUL must not end up in the
    // program.
    for (const auto& c : cases)
        EXPECT_EQ(Text(CommandProgram(c.command, strlen(c.command) + 1)), c.program) << c.command;
    // The stored size may hold no NUL, or stop short of one.
    EXPECT_EQ(Text(CommandProgram("\"C:\\V.exe\" x", 5)), "C:\\V");
}
