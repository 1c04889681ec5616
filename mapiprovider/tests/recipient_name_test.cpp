#include "recipient_name.h"

#include "code_page_932.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <string>
#include <vector>

namespace {

// The record as a caller sees it, from one block as MAPIResolveName fills it.
struct Resolved {
    NameForm form;
    std::string name;
    std::string address;
};

Resolved Resolve(const char* text, bool cp932)
{
    LeadByteTable leads = LeadBytesOf(cp932);
    ParsedName parsed;
    EXPECT_TRUE(ParseRecipientName(text, &leads, &parsed)) << text;
    size_t bytes = 0;
    EXPECT_TRUE(RecipientBlockBytes(&parsed, &bytes));
    std::vector<uintptr_t> block(bytes / sizeof(uintptr_t) + 1, 0x5A5A5A5A);
    MapiRecipDesc* recip = FillRecipientBlock(block.data(), &parsed, &leads);
    const char* begin = reinterpret_cast<const char*>(block.data());
    EXPECT_EQ(static_cast<const void*>(recip), static_cast<const void*>(begin));
    EXPECT_EQ(recip->ulRecipClass, static_cast<uint32_t>(MAPI_TO)) << text;
    EXPECT_EQ(recip->ulEIDSize, 0u) << text;
    EXPECT_EQ(recip->lpEntryID, nullptr) << text;
    // Both texts and their NULs lie inside the block, so one free releases everything.
    const std::string name = recip->lpszName, address = recip->lpszAddress;
    EXPECT_GE(recip->lpszName, begin + sizeof(MapiRecipDesc));
    EXPECT_LE(recip->lpszAddress + address.size() + 1, begin + bytes) << text;
    return {parsed.form, name, address};
}

} // namespace

TEST(ParseRecipientName, EachFormGivesItsNameAndAddress)
{
    const struct {
        const char* text;
        bool cp932;
        NameForm form;
        const char* name;
        const char* address;
    } cases[] = {
        {"bea@example.com", false, NameForm::Address, "bea@example.com", "SMTP:bea@example.com"},
        {"SMTP:bea@example.com", false, NameForm::Address, "bea@example.com", "SMTP:bea@example.com"},
        {"smtp:bea@example.com", false, NameForm::Address, "bea@example.com", "SMTP:bea@example.com"},
        {"  bea@example.com ", false, NameForm::Address, "bea@example.com", "SMTP:bea@example.com"},
        {"Bea <bea@example.com>", false, NameForm::DisplayAndAddress, "Bea", "SMTP:bea@example.com"},
        {"Bea Lind<SMTP:bea@example.com>", false, NameForm::DisplayAndAddress, "Bea Lind", "SMTP:bea@example.com"},
        {"\"Lind, Bea\" <bea@example.com>", false, NameForm::DisplayAndAddress, "Lind, Bea", "SMTP:bea@example.com"},
        {"<bea@example.com>", false, NameForm::DisplayAndAddress, "bea@example.com", "SMTP:bea@example.com"},
        {"a <b> <bea@example.com>", false, NameForm::DisplayAndAddress, "a <b>", "SMTP:bea@example.com"},
        // Anything else keeps the caller's text in both.
        {"Bea", false, NameForm::Other, "Bea", "Bea"},
        {"Bea Lind", false, NameForm::Other, "Bea Lind", "Bea Lind"},
        {"bea @example.com", false, NameForm::Other, "bea @example.com", "bea @example.com"},
        {"@example.com", false, NameForm::Other, "@example.com", "@example.com"},
        {"bea@", false, NameForm::Other, "bea@", "bea@"},
        {"a@b@c", false, NameForm::Other, "a@b@c", "a@b@c"},
        {"SMTP:", false, NameForm::Other, "SMTP:", "SMTP:"},
        {"Bea <bea example.com>", false, NameForm::Other, "Bea <bea example.com>", "Bea <bea example.com>"},
        {"Bea <bea@example.com> x", false, NameForm::Other, "Bea <bea@example.com> x", "Bea <bea@example.com> x"},
        {"Bea <>", false, NameForm::Other, "Bea <>", "Bea <>"},
        {"a\tb@c", false, NameForm::Other, "a\tb@c", "a\tb@c"},
        {"a\r\nb@c", false, NameForm::Other, "a\r\nb@c", "a\r\nb@c"},
        // Blanks and control bytes around a name are no part of it, in every form.
        {"  Bea  ", false, NameForm::Other, "Bea", "Bea"},
        {"\tBea Lind\r\n", false, NameForm::Other, "Bea Lind", "Bea Lind"},
        {"Bea\x7F", false, NameForm::Other, "Bea", "Bea"},
        {" \"Lind, Bea\" <bea@example.com>\n", false, NameForm::DisplayAndAddress, "Lind, Bea", "SMTP:bea@example.com"},
        // The type once, however often the caller gave it.
        {"SMTP:SMTP:bea@example.com", false, NameForm::Address, "bea@example.com", "SMTP:bea@example.com"},
        {"Bea <SMTP:smtp:bea@example.com>", false, NameForm::DisplayAndAddress, "Bea", "SMTP:bea@example.com"},
        // An address never holds a list separator: it would reach Corvenu as two recipients.
        {"a,b@c", false, NameForm::Other, "a,b@c", "a,b@c"},
        {"a;b@c", false, NameForm::Other, "a;b@c", "a;b@c"},
        {"Bea <a,b@c>", false, NameForm::Other, "Bea <a,b@c>", "Bea <a,b@c>"},
        // Quotes go where they pair, and a lone one goes too.
        {"\"Eve <a@b>", false, NameForm::DisplayAndAddress, "Eve", "SMTP:a@b"},
        {"Eve\" <a@b>", false, NameForm::DisplayAndAddress, "Eve", "SMTP:a@b"},
        {"\" Eve \" <a@b>", false, NameForm::DisplayAndAddress, "Eve", "SMTP:a@b"},
        {"\"Bea \"B\" Lind\" <a@b>", false, NameForm::DisplayAndAddress, "Bea B Lind", "SMTP:a@b"},
        {"Be\"a <a@b>", false, NameForm::DisplayAndAddress, "Bea", "SMTP:a@b"},
        {"\"\" <a@b>", false, NameForm::DisplayAndAddress, "a@b", "SMTP:a@b"},
        // Code page 932: 0x81 0x40 is one character (an ideographic blank), not a lead byte and "@".
        {"\x81\x40" "bea", true, NameForm::Other, "bea", "bea"},
        {"\x81\x40" "Bea" "\x81\x40" "<a@b>", true, NameForm::DisplayAndAddress, "Bea", "SMTP:a@b"},
        {"\x81\x40" "bea", false, NameForm::Address, "\x81@bea", "SMTP:\x81@bea"}, // under 1252, "@" is "@"
        {"\x8C\x40\x8C\x40@example.com", true, NameForm::Address, "\x8C\x40\x8C\x40@example.com",
         "SMTP:\x8C\x40\x8C\x40@example.com"},
        {"a\x8C@b", true, NameForm::Other, "a\x8C@b", "a\x8C@b"},  // the only "@" is a trail byte
        {"a\x8C@b", false, NameForm::Address, "a\x8C@b", "SMTP:a\x8C@b"},
        // No trail byte is below 0x40: a lead byte before "<" or ">" stands alone, and the bracket counts.
        {"\x93\xFA<bea@example.com>", true, NameForm::DisplayAndAddress, "\x93\xFA", "SMTP:bea@example.com"},
        // A lead byte without its trail byte ends no name and no address: it would take the next
        // byte of the hand-off file for its trail byte.
        {"Name \x81<a@b>", true, NameForm::DisplayAndAddress, "Name", "SMTP:a@b"},
        {"\x81<bea@example.com>", true, NameForm::DisplayAndAddress, "bea@example.com", "SMTP:bea@example.com"},
        {"Bea <bea@example.\x81>", true, NameForm::DisplayAndAddress, "Bea", "SMTP:bea@example."},
        {"A\x81\"B <a@b>", true, NameForm::DisplayAndAddress, "AB", "SMTP:a@b"},
        {"Bea\x81", true, NameForm::Other, "Bea", "Bea"},
        {"Bea\x81", false, NameForm::Other, "Bea\x81", "Bea\x81"},
        // A lead byte swallowing "@" inside the brackets leaves no address in them.
        {"Bea <bea\x81@example.com>", true, NameForm::Other, "Bea <bea\x81@example.com>", "Bea <bea\x81@example.com>"},
    };
    for (const auto& c : cases) {
        Resolved r = Resolve(c.text, c.cp932);
        EXPECT_EQ(r.form, c.form) << c.text;
        EXPECT_EQ(r.name, c.name) << c.text;
        EXPECT_EQ(r.address, c.address) << c.text;
    }
}

// Nothing but blanks is no name: MAPIResolveName answers MAPI_E_UNKNOWN_RECIPIENT for it.
TEST(ParseRecipientName, ANameOfBlanksAloneDoesNotResolve)
{
    const struct {
        const char* text;
        bool cp932;
        bool resolves;
    } cases[] = {
        {"", false, false},         {"   ", false, false},     {"\t", false, false},
        {"\r\n", false, false},     {"\x7F \x01", false, false}, {"\x81\x40", true, false},
        {"\x81\x40\x81\x40 ", true, false}, {"\x81", true, false}, // a lone lead byte is nothing either
        {"\x81\x40", false, true}, {"\x81", false, true},       {"\"\"", false, true},
    };
    for (const auto& c : cases) {
        LeadByteTable leads = LeadBytesOf(c.cp932);
        ParsedName parsed;
        EXPECT_EQ(ParseRecipientName(c.text, &leads, &parsed), c.resolves) << testing::PrintToString(c.text);
    }
}
