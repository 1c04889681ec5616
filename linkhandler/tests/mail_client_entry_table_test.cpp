// The rows that configuring writes from the entry's text table: keys made in the order the
// registration reaches them, each under the key above it, and removed so that none has subkeys
// left when its turn comes.
#include "mail_client_entry_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Below(const MailClientEntryKey& key)
{
    return key.path + MAIL_CLIENT_ENTRY_BELOW_LIST;
}

} // namespace

TEST(MailClientEntryTable, KeysAreMadeAsTheRowsReachThemEachUnderItsParent)
{
    const std::vector<std::string> expected = {
        "Vantrel",
        "Vantrel\\Protocols",
        "Vantrel\\Protocols\\mailto",
        "Vantrel\\Protocols\\mailto\\DefaultIcon",
        "Vantrel\\Protocols\\mailto\\shell",
        "Vantrel\\Protocols\\mailto\\shell\\open",
        "Vantrel\\Protocols\\mailto\\shell\\open\\command",
        "Vantrel\\shell",
        "Vantrel\\shell\\open",
        "Vantrel\\shell\\open\\command",
    };
    ASSERT_EQ(MAIL_CLIENT_ENTRY_KEY_COUNT, static_cast<int>(expected.size()));
    EXPECT_STREQ(MAIL_CLIENT_ENTRY_KEY, "SOFTWARE\\Clients\\Mail\\Vantrel");
    EXPECT_EQ(std::string(MAIL_CLIENT_ENTRY_KEY).substr(0, MAIL_CLIENT_ENTRY_BELOW_LIST), "SOFTWARE\\Clients\\Mail\\");
    for (size_t i = 0; i < expected.size(); ++i) {
        const MailClientEntryKey& key = kMailClientEntryKeys[i];
        EXPECT_EQ(Below(key), expected[i]) << i;
        const std::string path = key.path;
        if (key.parent < 0) {
            EXPECT_EQ(i, 0u);
            EXPECT_EQ(path.substr(key.nameOffset), MAIL_CLIENT_ENTRY_NAME);
        } else {
            ASSERT_LT(static_cast<size_t>(key.parent), i) << "a parent is made first: " << path;
            EXPECT_EQ(path.substr(0, key.nameOffset), std::string(kMailClientEntryKeys[key.parent].path) + "\\") << path;
        }
    }
}

TEST(MailClientEntryTable, ValuesStandInTheOrderWrittenUnderTheirKeys)
{
    const struct {
        const char* key; // below the list of mail clients
        const char* name;
        EntryValueType type;
        std::string data;
    } expected[] = {
        {"Vantrel", "DllPath", EntryValueType::Text, "{library}"},
        {"Vantrel", nullptr, EntryValueType::Text, "Vantrel"},
        {"Vantrel\\Protocols\\mailto", nullptr, EntryValueType::Text, "URL:MailTo Protocol"},
        {"Vantrel\\Protocols\\mailto", "EditFlags", EntryValueType::Binary, std::string("\x02\x00\x00\x00", 4)},
        {"Vantrel\\Protocols\\mailto", "URL Protocol", EntryValueType::Text, ""},
        {"Vantrel\\Protocols\\mailto\\DefaultIcon", nullptr, EntryValueType::Text, "{program},-101"},
        {"Vantrel\\Protocols\\mailto\\shell\\open\\command", nullptr, EntryValueType::Text, "\"{program}\" /%1"},
        {"Vantrel\\shell\\open\\command", nullptr, EntryValueType::Text, "\"{program}\""},
    };
    ASSERT_EQ(std::size(kMailClientEntryValues), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const MailClientEntryValue& value = kMailClientEntryValues[i];
        EXPECT_EQ(Below(kMailClientEntryKeys[value.key]), expected[i].key) << i;
        EXPECT_EQ(value.name == nullptr ? "(default)" : value.name,
                  std::string(expected[i].name == nullptr ? "(default)" : expected[i].name)) << i;
        EXPECT_EQ(value.type, expected[i].type) << i;
        EXPECT_EQ(std::string(value.data, value.size), expected[i].data) << i;
    }
}

TEST(MailClientEntryTable, RemovalTakesEachBranchFromItsLastKeyAndTheClientKeyLast)
{
    const std::vector<std::string> expected = {
        "Vantrel\\Protocols\\mailto\\shell\\open\\command",
        "Vantrel\\Protocols\\mailto\\shell\\open",
        "Vantrel\\Protocols\\mailto\\shell",
        "Vantrel\\Protocols\\mailto\\DefaultIcon",
        "Vantrel\\Protocols\\mailto",
        "Vantrel\\Protocols",
        "Vantrel\\shell\\open\\command",
        "Vantrel\\shell\\open",
        "Vantrel\\shell",
        "Vantrel",
    };
    std::vector<std::string> got;
    for (unsigned char index : kMailClientEntryDeletionOrder)
        got.push_back(Below(kMailClientEntryKeys[index]));
    EXPECT_EQ(got, expected);
}
