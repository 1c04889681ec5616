#include "hand_off_format.h"

#include "code_page_932.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the sink received. The default limit of SIZE_MAX refuses nothing; a smaller one makes the
// sink fail at a chosen piece.
struct Collected {
    std::vector<std::string> pieces;
    size_t acceptPieces = SIZE_MAX; // the sink refuses every piece after this many
    size_t calls = 0;
};

bool Collect(void* context, const char* bytes, size_t count)
{
    Collected* c = static_cast<Collected*>(context);
    // Counted before the refusal, so that a further offer made after a refused piece would be
    // noticed.
    ++c->calls;
    if (c->pieces.size() >= c->acceptPieces)
        return false;
    // A piece is a pointer and a length, so it is copied by count and needs no NUL.
    c->pieces.push_back(std::string(bytes, count));
    return true;
}

std::string Joined(const std::vector<std::string>& pieces)
{
    std::string all;
    for (const std::string& p : pieces)
        all += p;
    return all;
}

const LeadByteTable kSingleByte = LeadBytesOf(false);

// A typed address that is no SMTP address: a name without "," wins over it, unread.
MapiRecipDesc Recip(uint32_t recipClass, const char* name)
{
    MapiRecipDesc r = {};
    r.ulRecipClass = recipClass;
    r.lpszName = const_cast<char*>(name);
    r.lpszAddress = const_cast<char*>("X400:never");
    return r;
}

// The reference message: the recipients out of class order, an originator among them of class 0.
struct WorkedExample {
    MapiRecipDesc originator = Recip(MAPI_ORIG, "Ann");
    MapiRecipDesc recips[5] = {Recip(MAPI_CC, "Carl"), Recip(MAPI_TO, "Bea"), Recip(MAPI_ORIG, "Ann"),
                               Recip(MAPI_BCC, "Dan"), Recip(MAPI_TO, "Eve")};
    // The message points into this object's own members, so a copy of a WorkedExample would still
    // refer to the original's records.
    MapiMessage message = {};
    WorkedExample()
    {
        message.lpOriginator = &originator;
        message.nRecipCount = 5;
        message.lpRecips = recips;
        message.lpszSubject = const_cast<char*>("Status");
        message.lpszNoteText = const_cast<char*>("Hi all\r\nbye.");
    }
};

} // namespace

TEST(HandOffFormat, WorkedExampleIsTheSixtyNineBytesPieceByPiece)
{
    WorkedExample example;
    Collected c;
    ASSERT_TRUE(EmitHandOffPieces(&example.message, &kSingleByte, Collect, &c));
    const std::string expected = "From: Ann\nTo: Bea,Eve\nCc: Carl\nBcc: Dan\nSubject: Status\n\nHi all\r\nbye.";
    EXPECT_EQ(expected.size(), 69u);
    EXPECT_EQ(Joined(c.pieces), expected);
    const std::vector<std::string> pieces = {"From: ", "Ann",  "\n", "To: ",     "Bea",    ",",  "Eve",
                                             "\n",     "Cc: ", "Carl", "\n",       "Bcc: ",  "Dan", "\n",
                                             "Subject: ", "Status", "\n", "\n", "Hi all\r\nbye."};
    EXPECT_EQ(c.pieces, pieces);
}

// An empty string still counts as present and a null one does not. The classes of the recipients
// are not looked at, so one recipient of class 0 is enough even though it yields no line.
TEST(HandOffFormat, DecidesFromPointersAndCountOnly)
{
    MapiRecipDesc someone = Recip(MAPI_ORIG, "");
    const struct {
        const char* what;
        MapiRecipDesc* originator;
        uint32_t recipCount;
        const char* subject;
        const char* body;
        bool needed;
    } cases[] = {
        {"nothing (attachments only)", nullptr, 0, nullptr, nullptr, false},
        {"an originator", &someone, 0, nullptr, nullptr, true},
        {"a recipient of class 0", nullptr, 1, nullptr, nullptr, true},
        {"an empty subject", nullptr, 0, "", nullptr, true},
        {"an empty body", nullptr, 0, nullptr, "", true},
    };
    for (const auto& c : cases) {
        MapiMessage m = {};
        m.lpOriginator = c.originator;
        m.nRecipCount = c.recipCount;
        // Set in each row, even where the count is 0: the first row shows that a recipient pointer
        // without a count does not call for a file.
        m.lpRecips = &someone;
        m.lpszSubject = const_cast<char*>(c.subject);
        m.lpszNoteText = const_cast<char*>(c.body);
        EXPECT_EQ(HandOffFileNeeded(&m), c.needed) << c.what;
    }
}

TEST(HandOffFormat, EdgeCasesGiveExactBytes)
{
    const char* const kNull = nullptr;
    const struct {
        const char* what;
        const char* originatorName; // used only with hasOriginator
        bool hasOriginator;
        std::vector<std::pair<uint32_t, const char*>> recips;
        const char* subject;
        const char* body;
        std::string bytes;
    } cases[] = {
        {"only an empty subject", kNull, false, {}, "", kNull, "Subject: \n"},
        {"only an empty body", kNull, false, {}, kNull, "", "\n"},
        {"only class-0 recipients: an empty file", kNull, false, {{MAPI_ORIG, "Ann"}, {7, "X"}}, kNull, kNull, ""},
        {"classes 2,1,3,1: lines To, Cc, Bcc, names in array order", kNull, false,
         {{MAPI_CC, "c"}, {MAPI_TO, "t1"}, {MAPI_BCC, "b"}, {MAPI_TO, "t2"}}, kNull, kNull, "To: t1,t2\nCc: c\nBcc: b\n"},
        // Without a name the record's address stands in (every record here has the address X400:never).
        {"an originator named with the empty text", "", true, {}, kNull, kNull, "From: X400:never\n"},
        {"a null originator name", kNull, true, {}, kNull, kNull, "From: X400:never\n"},
        {"empty names keep their label and commas", kNull, false, {{MAPI_TO, ""}, {MAPI_TO, "x"}, {MAPI_TO, ""}},
         kNull, kNull, "To: X400:never,x,X400:never\n"},
        {"a null recipient name", kNull, false, {{MAPI_CC, kNull}, {MAPI_CC, "y"}}, kNull, kNull,
         "Cc: X400:never,y\n"},
        {"the body is copied unchanged, CR and LF included", kNull, false, {{MAPI_TO, "a"}}, "s", "\rx\r\ny\n\n",
         "To: a\nSubject: s\n\n\rx\r\ny\n\n"},
        {"without a body the last byte is the header's line feed", kNull, false, {{MAPI_BCC, "z"}}, "S", kNull,
         "Bcc: z\nSubject: S\n"},
    };
    for (const auto& c : cases) {
        MapiRecipDesc originator = Recip(MAPI_ORIG, c.originatorName);
        std::vector<MapiRecipDesc> recips;
        for (const auto& r : c.recips)
            recips.push_back(Recip(r.first, r.second));
        MapiMessage m = {};
        m.lpOriginator = c.hasOriginator ? &originator : nullptr;
        m.nRecipCount = static_cast<uint32_t>(recips.size());
        m.lpRecips = recips.empty() ? nullptr : recips.data();
        m.lpszSubject = const_cast<char*>(c.subject);
        m.lpszNoteText = const_cast<char*>(c.body);
        Collected collected;
        ASSERT_TRUE(EmitHandOffPieces(&m, &kSingleByte, Collect, &collected)) << c.what;
        EXPECT_EQ(Joined(collected.pieces), c.bytes) << c.what;
        EXPECT_TRUE(HandOffFileNeeded(&m)) << c.what;
    }
}


// The header lines of a message whose originator, first recipient and third recipient (of the
// given class) all bear this name and address; the second is plain "b".
std::string HeadersOf(const char* name, const char* address, uint32_t thirdClass,
                      const LeadByteTable* leads = &kSingleByte)
{
    MapiRecipDesc originator = Recip(MAPI_ORIG, name);
    originator.lpszAddress = const_cast<char*>(address);
    MapiRecipDesc recips[3] = {Recip(MAPI_TO, name), Recip(MAPI_TO, "b"), Recip(thirdClass, name)};
    recips[0].lpszAddress = const_cast<char*>(address);
    recips[2].lpszAddress = const_cast<char*>(address);
    MapiMessage m = {};
    m.lpOriginator = &originator;
    m.nRecipCount = 3;
    m.lpRecips = recips;
    Collected collected;
    if (!EmitHandOffPieces(&m, leads, Collect, &collected))
        return "(refused)";
    return Joined(collected.pieces);
}

TEST(HandOffFormat, ARecordWithoutANameIsWrittenByItsAddress)
{
    const char* const kNull = nullptr;
    const struct {
        const char* name;
        const char* address;
        const char* written;
    } cases[] = {
        {kNull, "ann@example.com", "ann@example.com"},
        {"", "ann@example.com", "ann@example.com"},
        {kNull, "SMTP:ann@example.com", "ann@example.com"},
        {"", "smtp:ann@example.com", "ann@example.com"},
        {kNull, "sMtP:ann@example.com", "ann@example.com"},
        {kNull, "SMTP:", ""},
        {kNull, "SMTP:SMTP:x", "SMTP:x"}, // one address type, taken off once
        {kNull, "SMTP", "SMTP"},
        {kNull, "SMTPx:ann", "SMTPx:ann"},
        {kNull, " SMTP:ann", " SMTP:ann"},
        {kNull, "X400:c=de", "X400:c=de"}, // another type stays: it is what the caller gave
        {kNull, "", ""},
        {kNull, kNull, ""}, // neither: the empty entry too
        {"", kNull, ""},
        {"Ann", "X400:c=de", "Ann"}, // a name wins over an address of another type
        {" ", "ann@example.com", "ann@example.com"}, // blanks are no name
    };
    for (const auto& c : cases) {
        const std::string w = c.written;
        EXPECT_EQ(HeadersOf(c.name, c.address, MAPI_BCC), "From: " + w + "\nTo: " + w + ",b\nBcc: " + w + "\n")
            << (c.name ? c.name : "(null)") << " / " << (c.address ? c.address : "(null)");
    }
}

// A CR or LF in a header field would start a line of its own ("Bcc: spy@evil.com" hidden in a
// subject): each becomes one blank, in every field, and the line count stays that of the fields.
TEST(HandOffFormat, HeaderFieldsHoldNoLineBreaks)
{
    const struct {
        const char* breaks;
        const char* blanks;
    } kBreaks[] = {{"\r", " "}, {"\n", " "}, {"\r\n", "  "}, {"\n\r\n\r", "    "}};
    for (const auto& b : kBreaks) {
        const std::string in = std::string("Hi") + b.breaks + "Bcc: spy@evil.com";
        const std::string out = std::string("Hi") + b.blanks + "Bcc: spy@evil.com";
        const std::string edge = std::string(b.breaks) + "x" + b.breaks; // at both ends too
        const std::string edgeOut = std::string(b.blanks) + "x" + b.blanks;
        MapiRecipDesc originator = Recip(MAPI_ORIG, in.c_str());
        MapiRecipDesc recips[4] = {Recip(MAPI_TO, in.c_str()), Recip(MAPI_CC, edge.c_str()), Recip(MAPI_BCC, ""),
                                   Recip(MAPI_BCC, in.c_str())};
        const std::string address = "SMTP:eve@x.com" + std::string(b.breaks) + "To: spy";
        recips[2].lpszAddress = const_cast<char*>(address.c_str()); // an address written in place of a name
        const std::string body = std::string("body") + b.breaks + "end" + b.breaks;
        MapiMessage m = {};
        m.lpOriginator = &originator;
        m.nRecipCount = 4;
        m.lpRecips = recips;
        m.lpszSubject = const_cast<char*>(in.c_str());
        m.lpszNoteText = const_cast<char*>(body.c_str());
        Collected collected;
        ASSERT_TRUE(EmitHandOffPieces(&m, &kSingleByte, Collect, &collected));
        EXPECT_EQ(Joined(collected.pieces), "From: " + out + "\nTo: " + out + "\nCc: " + edgeOut + "\nBcc: eve@x.com" +
                                                b.blanks + "To: spy," + out + "\nSubject: " + out + "\n\n" + body)
            << testing::PrintToString(b.breaks);
    }
}

// A record that carries a name and an SMTP address apart, as MAPIResolveName answers, reaches
// Corvenu with both: Name <address>. A name with a character that would end the entry or be read as
// part of an address stands between quotation marks. Any other record is written by one text, and a
// name holding the list's "," then gives way to an address without ",".
TEST(HandOffFormat, ANameWithAnSmtpAddressIsWrittenNameAndAddress)
{
    const char* const kNull = nullptr;
    const struct {
        const char* name;
        const char* address;
        const char* written;
    } cases[] = {
        {"Bea", "SMTP:bea@example.com", "Bea <bea@example.com>"},
        {"Bea", "smtp:bea@example.com", "Bea <bea@example.com>"},
        {"Bea", "bea@example.com", "Bea <bea@example.com>"},
        {"Bea Lind", "SMTP:x", "Bea Lind <x>"}, // the type says SMTP, "@" or not
        {"  Bea  ", "bea@example.com", "Bea <bea@example.com>"},
        // The name only repeats the address: the record as MAPIResolveName answers an address.
        {"bea@example.com", "SMTP:bea@example.com", "bea@example.com"},
        {"SMTP:bea@example.com", "SMTP:bea@example.com", "SMTP:bea@example.com"},
        {"Bea", "Bea", "Bea"}, // a name resolved as "anything else": no address of its own
        // Quoted, with " and \ escaped.
        {"Smith, John", "SMTP:john@x.com", "\"Smith, John\" <john@x.com>"},
        {"Smith, John", "john@x.com", "\"Smith, John\" <john@x.com>"},
        {",", "x@y", "\",\" <x@y>"},
        {"a;b", "x@y", "\"a;b\" <x@y>"},
        {"a <b>", "x@y", "\"a <b>\" <x@y>"},
        {"Re: Bea", "x@y", "\"Re: Bea\" <x@y>"},
        {"bea@home", "SMTP:bea@work", "\"bea@home\" <bea@work>"},
        {"say \"hi\"", "x@y", "\"say \\\"hi\\\"\" <x@y>"},
        {"back\\slash", "x@y", "\"back\\\\slash\" <x@y>"},
        // On one line, whatever the name holds.
        {"Smith,\nJohn", "john@x.com", "\"Smith, John\" <john@x.com>"},
        {"Bea\r\nBcc: spy@evil.com", "SMTP:bea@x.com", "\"Bea  Bcc: spy@evil.com\" <bea@x.com>"},
        {"Bea\n", "bea@x.com", "Bea <bea@x.com>"},
        // No SMTP address Corvenu could take between brackets: one text, as before.
        {"Bea", "X400:c=de;a=b@c", "Bea"},
        {"Bea", "SMTP:", "Bea"},
        {"Bea", "", "Bea"},
        {"Bea", kNull, "Bea"},
        {"Bea", "SMTP:SMTP:bea@x.com", "Bea"},
        {"Bea", "SMTP:a,b@x.com", "Bea"},
        {"Bea", "a;b@x.com", "Bea"},
        {"Bea", "a b@x.com", "Bea"},
        {"Bea", "a>b@x.com", "Bea"},
        {"Bea", "\"a\"@x.com", "Bea"},
        {"Bea", "bea@x.com\r\nBcc: spy@evil.com", "Bea"},
        {"Smith, John", kNull, "Smith, John"},
        {"Smith, John", "", "Smith, John"},
        {"Smith, John", "SMTP:", "Smith, John"},
        {"Smith, John", "SMTP:a,b@x.com", "Smith, John"},
        {"Smith, John", "X400:c=de", "X400:c=de"},
        {"Smith, John\n", "SMTP:john@x.com\r", "john@x.com "},
    };
    for (const auto& c : cases) {
        const std::string w = c.written;
        EXPECT_EQ(HeadersOf(c.name, c.address, MAPI_CC), "From: " + w + "\nTo: " + w + ",b\nCc: " + w + "\n")
            << c.name << " / " << (c.address ? c.address : "(null)");
    }
}

// Under a double-byte code page a lead byte at the end of an entry or of the subject would take the
// "," or the line feed after it for its trail byte, and join two entries or two lines: it is left
// out. The characters decide what needs quoting and escaping, never a trail byte of the same value.
TEST(HandOffFormat, NoEntryOrFieldEndsInALoneLeadByte)
{
    const LeadByteTable cp932 = LeadBytesOf(true);
    const char* const kNull = nullptr;
    const struct {
        const char* name;
        const char* address;
        bool cp932;
        const char* written;
    } cases[] = {
        {"Name \x81", "a@b", true, "Name <a@b>"},
        {"Name\x81", kNull, true, "Name"},
        {kNull, "SMTP:a@b\x81", true, "a@b"},
        {"Bea", "SMTP:a@b\x81", true, "Bea <a@b>"},
        {"\x93\xFA\x81", "X400:c", true, "\x93\xFA"},
        {"\x81\x81", kNull, true, "\x81\x81"}, // a lead byte and its trail byte
        {"Name \x81", "a@b", false, "Name \x81 <a@b>"}, // no lead bytes in a single-byte page
        {"\x81\x40" "Bea" "\x81\x40", "a@b", true, "Bea <a@b>"}, // the ideographic space trims as a blank
        // 0x95 0x5C is one character whose trail byte is a backslash: no quotes, no escape.
        {"\x95\x5C", "a@b", true, "\x95\x5C <a@b>"},
        {"\x95\x5C", "a@b", false, "\"\x95\\\x5C\" <a@b>"},
        {"A\x82\x40", "a@b", true, "A\x82\x40 <a@b>"}, // "@" here is a trail byte, no special
        // A lone lead byte inside quotes would swallow the escape or the closing quote.
        {"A\x81\"B", "a@b", true, "\"A\\\"B\" <a@b>"},
        {"A,\x81", "a@b", true, "\"A,\" <a@b>"},
    };
    for (const auto& c : cases) {
        const std::string w = c.written;
        EXPECT_EQ(HeadersOf(c.name, c.address, MAPI_BCC, c.cp932 ? &cp932 : &kSingleByte),
                  "From: " + w + "\nTo: " + w + ",b\nBcc: " + w + "\n")
            << testing::PrintToString(c.name ? c.name : "(null)") << " / " << (c.address ? c.address : "(null)");
    }
    MapiMessage m = {};
    m.lpszSubject = const_cast<char*>("S\x93\xFA\x81");
    Collected collected;
    ASSERT_TRUE(EmitHandOffPieces(&m, &cp932, Collect, &collected));
    EXPECT_EQ(Joined(collected.pieces), "Subject: S\x93\xFA\n");
}

TEST(HandOffFormat, StopsAtTheFirstRefusedPiece)
{
    WorkedExample example;
    for (size_t accepted = 0; accepted < 19; ++accepted) {
        Collected c;
        c.acceptPieces = accepted;
        EXPECT_FALSE(EmitHandOffPieces(&example.message, &kSingleByte, Collect, &c)) << accepted;
        EXPECT_EQ(c.calls, accepted + 1) << "a refused piece must be the last one offered";
    }
}
