#include "installer_decisions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

size_t Length(const char16_t* text)
{
    return text == nullptr ? 0 : std::u16string(text).size();
}

std::string Narrow(const std::u16string& text)
{
    std::string narrow;
    for (char16_t unit : text)
        narrow += unit == u'\0' ? '|' : unit < 0x80 ? static_cast<char>(unit) : '?';
    return narrow;
}

} // namespace

TEST(IsClientKeyName, TakesOneKeyNameWithinTheRegistrysLimit)
{
    const std::u16string longest(CLIENT_KEY_NAME_LIMIT, u'x');
    const std::u16string tooLong(CLIENT_KEY_NAME_LIMIT + 1, u'x');
    const struct {
        std::u16string name;
        bool taken;
    } cases[] = {
        {u"Native Mail Client", true},
        {u"Corvenu", true},
        {u"\u03A9mega Mail", true},
        {longest, true},
        {u"", false},
        {tooLong, false},
        {u"..\\..\\Classes", false},
        {u"Mail\\", false},
        {u"\\", false},
        {std::u16string(u"Ma\0il", 5), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsClientKeyName(c.name.data(), c.name.size()), c.taken) << Narrow(c.name) << " (" << c.name.size() << ")";
    EXPECT_FALSE(IsClientKeyName(nullptr, 0));
}

TEST(DecideRemember, RemembersAnotherClientAndKeepsWhatAFirstRunRemembered)
{
    const std::u16string kLongest(CLIENT_KEY_NAME_LIMIT, u'x');
    const std::u16string kTooLong(CLIENT_KEY_NAME_LIMIT + 1, u'x');
    const struct {
        const char16_t* current; // null: no default
        RememberDecision decision;
    } cases[] = {
        {nullptr, RememberDecision::Forget},
        {u"", RememberDecision::Forget},
        {u"Native Mail Client", RememberDecision::RememberIt},
        {u"Vantrel", RememberDecision::KeepRemembered},
        {u"VANTREL", RememberDecision::KeepRemembered},
        {u"Vantrel2", RememberDecision::RememberIt},
        {u"Vantre", RememberDecision::RememberIt},
        // A default that is no key name names no client to give back to; the packages' actions read
        // the remembered name up to its first '\\'.
        {u"Mail\\Native", RememberDecision::Forget},
        {u"\\", RememberDecision::Forget},
        {kLongest.c_str(), RememberDecision::RememberIt},
        {kTooLong.c_str(), RememberDecision::Forget},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecideRemember(c.current, Length(c.current)), c.decision)
            << (c.current ? Narrow(c.current) : "(none)");
}

// The uninstall's rule for each of the three defaults, as both installers have always applied it.
TEST(DecideGiveBack, GivesBackOnlyWhereVantrelIsStillTheDefault)
{
    const std::u16string tooLong(CLIENT_KEY_NAME_LIMIT + 1, u'x');
    const struct {
        const char16_t* current;
        const char16_t* remembered;
        bool registered;
        GiveBackDecision decision;
    } cases[] = {
        {u"Vantrel", u"Native Mail Client", true, GiveBackDecision::WriteRemembered},
        {u"vantrel", u"Native Mail Client", true, GiveBackDecision::WriteRemembered},
        {u"Vantrel", u"Native Mail Client", false, GiveBackDecision::Delete},
        {u"Vantrel", u"", true, GiveBackDecision::Delete},
        {u"Vantrel", nullptr, false, GiveBackDecision::Delete},
        // A remembered name that is no key name, or Vantrel itself, names nothing to give back to.
        {u"Vantrel", u"..\\Native Mail Client", true, GiveBackDecision::Delete},
        {u"Vantrel", tooLong.c_str(), true, GiveBackDecision::Delete},
        {u"Vantrel", u"Vantrel", true, GiveBackDecision::Delete},
        // Someone chose since, or there is no default: it stays as it is.
        {u"Native Mail Client", u"Native Mail Client", true, GiveBackDecision::Keep},
        {u"Corvenu", u"Native Mail Client", true, GiveBackDecision::Keep},
        {u"Corvenu", nullptr, false, GiveBackDecision::Keep},
        {u"", u"Native Mail Client", true, GiveBackDecision::Keep},
        {nullptr, u"Native Mail Client", true, GiveBackDecision::Keep},
        {u"Vantrel ", u"Native Mail Client", true, GiveBackDecision::Keep},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecideGiveBack(c.current, Length(c.current), c.remembered, Length(c.remembered), c.registered),
                  c.decision)
            << (c.current ? Narrow(c.current) : "(none)") << " / " << (c.remembered ? Narrow(c.remembered) : "(none)")
            << (c.registered ? ", registered" : ", not registered");
}

namespace {

// The setup's own paths for the list below.
const char16_t kFolder[] = u"C:\\Program Files\\Vantrel";
const char16_t* const kFiles[] = {u"C:\\windows\\System32\\ostrimo.dll", u"C:\\windows\\SysWOW64\\ostrimo.dll"};
const size_t kFileLengths[] = {Length(kFiles[0]), Length(kFiles[1])};

InstalledPaths Installed()
{
    return {kFolder, Length(kFolder), kFiles, kFileLengths, 2};
}

struct Filtered {
    std::u16string kept;
    size_t removed;
    std::u16string firstRemoved;
};

Filtered Filter(const std::u16string& list, size_t removeAtMost = SIZE_MAX, const InstalledPaths& installed = Installed())
{
    std::vector<char16_t> kept(list.size() + 2, u'#');
    RestartListFilter result = FilterRestartList(list.data(), list.size(), installed, removeAtMost, kept.data());
    EXPECT_LE(result.keptUnits, list.size() + 2);
    Filtered filtered = {std::u16string(kept.data(), result.keptUnits), result.removedPairs, u""};
    if (result.removedPairs != 0)
        filtered.firstRemoved = list.substr(result.firstRemoved, result.firstRemovedLength);
    return filtered;
}

// Strings written with '|' for their NULs.
std::u16string L(const char16_t* text)
{
    std::u16string list(text);
    for (char16_t& unit : list)
        if (unit == u'|')
            unit = u'\0';
    return list;
}

} // namespace

TEST(FilterRestartList, LeavesOutThePairsThatNameWhatThisInstallationWrites)
{
    const struct {
        const char* what;
        std::u16string list;
        std::u16string kept;
        size_t removed;
        std::u16string firstRemoved;
    } cases[] = {
        {"the running uninstaller and the folder, left by an uninstall",
         L(u"\\??\\C:\\Program Files\\Vantrel\\uninstall.exe||\\??\\C:\\Program Files\\Vantrel|||"), L(u"|"), 2,
         u"\\??\\C:\\Program Files\\Vantrel\\uninstall.exe"},
        {"another program's deletion stays, before and after ours",
         L(u"\\??\\C:\\other\\a.tmp||\\??\\C:\\windows\\SysWOW64\\ostrimo.dll||\\??\\C:\\other\\b.tmp||\\??\\C:\\other\\b.new||"),
         L(u"\\??\\C:\\other\\a.tmp||\\??\\C:\\other\\b.tmp||\\??\\C:\\other\\b.new|||"), 1,
         u"\\??\\C:\\windows\\SysWOW64\\ostrimo.dll"},
        {"a rename onto one of our files, with the flag that replaces it",
         L(u"\\??\\C:\\windows\\Temp\\x.tmp|!\\??\\C:\\windows\\System32\\ostrimo.dll||"), L(u"|"), 1,
         u"\\??\\C:\\windows\\Temp\\x.tmp"},
        {"paths are compared as Windows does, ASCII case folded",
         L(u"\\??\\c:\\PROGRAM FILES\\vantrel\\Vantrel.exe||"), L(u"|"), 1, u"\\??\\c:\\PROGRAM FILES\\vantrel\\Vantrel.exe"},
        {"a folder whose name only begins with ours is another's",
         L(u"\\??\\C:\\Program Files\\Vantrel2\\x.exe||\\??\\C:\\Program Files\\Vantrel.old||"),
         L(u"\\??\\C:\\Program Files\\Vantrel2\\x.exe||\\??\\C:\\Program Files\\Vantrel.old|||"), 0, u""},
        {"a name without the \\??\\ form names nothing of ours",
         L(u"C:\\Program Files\\Vantrel\\Vantrel.exe||"), L(u"C:\\Program Files\\Vantrel\\Vantrel.exe|||"), 0, u""},
        {"nothing of ours", L(u"\\??\\C:\\other\\a.tmp||"), L(u"\\??\\C:\\other\\a.tmp|||"), 0, u""},
        {"an empty list", L(u"|"), L(u"|"), 0, u""},
        {"no units at all", u"", L(u"|"), 0, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Filtered filtered = Filter(c.list);
        EXPECT_EQ(Narrow(filtered.kept), Narrow(c.kept));
        EXPECT_EQ(filtered.removed, c.removed);
        EXPECT_EQ(Narrow(filtered.firstRemoved), Narrow(c.firstRemoved));
    }
}

// Windows folds case in paths beyond ASCII too: a folder spelt in another case is still ours, and a
// letter that only looks alike, or has no simple capital, is another's.
TEST(FilterRestartList, FoldsCaseAsWindowsDoesInEveryScript)
{
    const struct {
        const char16_t* folder;
        const char16_t* entry;
        bool removed;
    } cases[] = {
        {u"C:\\Users\\J\u00F6rg\\Vantrel", u"\\??\\C:\\USERS\\J\u00D6RG\\VANTREL\\Vantrel.exe", true},
        {u"C:\\Users\\J\u00D6RG\\Vantrel", u"\\??\\c:\\users\\j\u00F6rg\\vantrel", true},
        {u"C:\\\u041F\u0440\u043E\u0433\u0440\u0430\u043C\u043C\u044B\\Vantrel",
         u"\\??\\C:\\\u041F\u0420\u041E\u0413\u0420\u0410\u041C\u041C\u042B\\Vantrel\\uninstall.exe", true},
        {u"C:\\\u0451\\Vantrel", u"\\??\\C:\\\u0401\\Vantrel\\a", true},
        {u"C:\\\u03A0\u03C1\u03CC\u03B3\u03C1\u03B1\u03BC\u03BC\u03B1\\Vantrel",
         u"\\??\\C:\\\u03C0\u03A1\u038C\u0393\u03A1\u0391\u039C\u039C\u0391\\Vantrel\\a", true},
        {u"C:\\\u0141\u00F3d\u017A\\Vantrel", u"\\??\\C:\\\u0142\u00D3D\u0179\\Vantrel\\a", true},
        {u"C:\\\u0100\u0139\\Vantrel", u"\\??\\C:\\\u0101\u013A\\Vantrel\\a", true},
        {u"C:\\\u00FF\\Vantrel", u"\\??\\C:\\\u0178\\Vantrel\\a", true},
        {u"C:\\\uFF36antrel", u"\\??\\C:\\\uFF56ANTREL\\a", true},
        // Alike, but other letters: another program's folder.
        {u"C:\\Users\\J\u00F6rg\\Vantrel", u"\\??\\C:\\Users\\Jorg\\Vantrel\\a", false},
        {u"C:\\Stra\u00DFe\\Vantrel", u"\\??\\C:\\STRASSE\\Vantrel\\a", false},
        {u"C:\\\u00F7\\Vantrel", u"\\??\\C:\\\u00D7\\Vantrel\\a", false},
        {u"C:\\\u0430\\Vantrel", u"\\??\\C:\\a\\Vantrel\\a", false},
        {u"C:\\\u0131\\Vantrel", u"\\??\\C:\\\u0130\\Vantrel\\a", false},
    };
    for (const auto& c : cases) {
        const InstalledPaths installed = {c.folder, Length(c.folder), kFiles, kFileLengths, 2};
        const std::u16string list = std::u16string(c.entry) + u'\0' + u'\0' + u'\0';
        Filtered filtered = Filter(list, SIZE_MAX, installed);
        EXPECT_EQ(filtered.removed, c.removed ? 1u : 0u) << Narrow(c.entry);
    }
}

// The setup's folder is whatever /D= named: a drive's root, or a name with no folder above it, would
// take every other program's pair on that drive.
TEST(FilterRestartList, ARootFolderNamesNoPathOfAnothers)
{
    const std::u16string list = L(u"\\??\\C:\\other\\a.tmp||\\??\\C:\\Vantrel.exe||\\??\\C:\\windows\\System32\\ostrimo.dll||");
    const std::u16string kept = L(u"\\??\\C:\\other\\a.tmp||\\??\\C:\\Vantrel.exe|||");
    for (const char16_t* folder : {u"C:\\", u"C:", u"C:\\\\", u"Vantrel", u"\\"}) {
        const InstalledPaths installed = {folder, Length(folder), kFiles, kFileLengths, 2};
        Filtered filtered = Filter(list, SIZE_MAX, installed);
        EXPECT_EQ(Narrow(filtered.kept), Narrow(kept)) << Narrow(folder);
        EXPECT_EQ(filtered.removed, 1u) << Narrow(folder);
    }
    // One level down is a folder of its own again.
    const InstalledPaths below = {u"C:\\other\\", 9, kFiles, kFileLengths, 2};
    EXPECT_EQ(Narrow(Filter(list, SIZE_MAX, below).kept), Narrow(L(u"\\??\\C:\\Vantrel.exe|||")));
}

// What another program or a damaged registry may leave; the filter reads no unit past the list.
TEST(FilterRestartList, CopesWithListsThatAreNotWellFormed)
{
    const struct {
        const char* what;
        std::u16string list;
        std::u16string kept;
        size_t removed;
    } cases[] = {
        {"no closing empty string", L(u"\\??\\C:\\a||\\??\\C:\\Program Files\\Vantrel\\x|"), L(u"\\??\\C:\\a|||"), 1},
        {"the last string without its NUL", L(u"\\??\\C:\\a||\\??\\C:\\b|\\??\\C:\\c"), L(u"\\??\\C:\\a||\\??\\C:\\b|\\??\\C:\\c||"), 0},
        {"an odd count: a last source without its target is kept as it stands",
         L(u"\\??\\C:\\Program Files\\Vantrel\\x||\\??\\C:\\a"), L(u"\\??\\C:\\a||"), 1},
        {"an odd count ending in one of ours", L(u"\\??\\C:\\a||\\??\\C:\\Program Files\\Vantrel"), L(u"\\??\\C:\\a|||"), 1},
        {"an empty source ends the list", L(u"\\??\\C:\\a|||\\??\\C:\\Program Files\\Vantrel||"), L(u"\\??\\C:\\a|||"), 0},
        {"a lone '!'", L(u"!||"), L(u"!|||"), 0},
        {"only the prefix", L(u"\\??\\||"), L(u"\\??\\|||"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Filtered filtered = Filter(c.list);
        EXPECT_EQ(Narrow(filtered.kept), Narrow(c.kept));
        EXPECT_EQ(filtered.removed, c.removed);
    }
}

// The setup takes its pairs off one at a time, so that it can name each in its details list.
TEST(FilterRestartList, LeavesOutNoMoreThanAsked)
{
    const std::u16string list =
        L(u"\\??\\C:\\Program Files\\Vantrel\\a||\\??\\C:\\other||\\??\\C:\\Program Files\\Vantrel\\b||");
    Filtered once = Filter(list, 1);
    EXPECT_EQ(once.removed, 1u);
    EXPECT_EQ(Narrow(once.firstRemoved), "\\??\\C:\\Program Files\\Vantrel\\a");
    EXPECT_EQ(Narrow(once.kept), Narrow(L(u"\\??\\C:\\other||\\??\\C:\\Program Files\\Vantrel\\b|||")));
    Filtered twice = Filter(once.kept, 1);
    EXPECT_EQ(Narrow(twice.firstRemoved), "\\??\\C:\\Program Files\\Vantrel\\b");
    EXPECT_EQ(Narrow(twice.kept), Narrow(L(u"\\??\\C:\\other|||")));
    EXPECT_EQ(Filter(twice.kept, 1).removed, 0u);
    EXPECT_EQ(Filter(list, 0).removed, 0u);
}

// Without a folder (an empty one would take every path) only the files named count.
TEST(FilterRestartList, AnEmptyFolderNamesNoPath)
{
    const InstalledPaths filesOnly = {u"", 0, kFiles, kFileLengths, 2};
    Filtered filtered = Filter(L(u"\\??\\C:\\a||\\??\\C:\\windows\\System32\\ostrimo.dll||"), SIZE_MAX, filesOnly);
    EXPECT_EQ(Narrow(filtered.kept), Narrow(L(u"\\??\\C:\\a|||")));
    EXPECT_EQ(filtered.removed, 1u);
}

// The uninstaller asks whether a file it could not delete waits for the restart.
TEST(RestartListDeletes, FindsADeletionOfThePathAndNoRenameOfIt)
{
    const std::u16string file = u"C:\\Program Files\\Vantrel\\USER-GUIDE.html";
    const struct {
        const char* what;
        std::u16string list;
        bool deletes;
    } cases[] = {
        {"its deletion", L(u"\\??\\C:\\a||\\??\\C:\\Program Files\\Vantrel\\USER-GUIDE.html|||"), true},
        {"case folded", L(u"\\??\\c:\\program files\\VANTREL\\user-guide.html||"), true},
        {"its deletion, the list unterminated", L(u"\\??\\C:\\Program Files\\Vantrel\\USER-GUIDE.html"), true},
        {"a rename of it is no deletion", L(u"\\??\\C:\\Program Files\\Vantrel\\USER-GUIDE.html|\\??\\C:\\x||"), false},
        {"a rename onto it is no deletion", L(u"\\??\\C:\\x|!\\??\\C:\\Program Files\\Vantrel\\USER-GUIDE.html||"), false},
        {"the folder's deletion is not the file's", L(u"\\??\\C:\\Program Files\\Vantrel||"), false},
        {"after the end of the list", L(u"\\??\\C:\\a|||\\??\\C:\\Program Files\\Vantrel\\USER-GUIDE.html||"), false},
        {"an empty list", u"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RestartListDeletes(c.list.data(), c.list.size(), file.data(), file.size()), c.deletes) << c.what;
    EXPECT_FALSE(RestartListDeletes(cases[0].list.data(), cases[0].list.size(), u"", 0));
    // Beyond ASCII, as the filter.
    const std::u16string held = u"C:\\\u041F\u0430\u043F\u043A\u0430\\J\u00F6rg\\ostrimo.dll";
    const std::u16string list = L(u"\\??\\C:\\\u043F\u0410\u041F\u041A\u0410\\J\u00D6RG\\OSTRIMO.DLL||");
    EXPECT_TRUE(RestartListDeletes(list.data(), list.size(), held.data(), held.size()));
}

// The rollback restores a default from AppSearch's raw form of it, which escapes a leading '#'.
TEST(ReadRawValue, TellsATextFromWhatAppSearchMadeOfIt)
{
    const struct {
        std::u16string raw;
        RawKind kind;
        size_t at;
    } cases[] = {
        {u"Native Mail Client", RawKind::Text, 0},
        {u"", RawKind::Text, 0},
        {u"##1 Mail", RawKind::Text, 1},
        {u"##", RawKind::Text, 1},
        {u"#%SystemRoot%\\mail", RawKind::ExpandText, 2},
        {u"#%", RawKind::ExpandText, 2},
        {u"#42", RawKind::Other, 0},
        {u"#-1", RawKind::Other, 0},
        {u"#x00ff", RawKind::Other, 0},
        {u"#", RawKind::Other, 0},
        {u"Mail #1", RawKind::Text, 0},
    };
    for (const auto& c : cases) {
        const RawValue value = ReadRawValue(c.raw.data(), c.raw.size());
        EXPECT_EQ(value.kind, c.kind) << Narrow(c.raw);
        EXPECT_EQ(value.at, c.at) << Narrow(c.raw);
    }
}

// A list far beyond what one program leaves: every pair of ours goes, and the others stay in order.
TEST(FilterRestartList, TakesOursOutOfAHugeList)
{
    std::u16string list;
    std::u16string others;
    for (int i = 0; i < 100000; ++i) {
        const std::u16string number(1, static_cast<char16_t>(u'A' + i % 26));
        const std::u16string pair = u"\\??\\C:\\other\\" + number + u'\0' + (i % 2 ? u"\\??\\C:\\moved" : u"") + u'\0';
        list += pair;
        others += pair;
        if (i % 1000 == 0)
            list += std::u16string(u"\\??\\C:\\Program Files\\Vantrel\\") + number + u'\0' + u'\0';
    }
    list += u'\0';
    others += u'\0';
    Filtered filtered = Filter(list);
    EXPECT_EQ(filtered.removed, 100u);
    EXPECT_TRUE(filtered.kept == others);
    EXPECT_EQ(Filter(list, 7).removed, 7u);
}
