/*
 * Pins the exact bytes of the hand-off text built from a MAPI message: From, To, Cc, Bcc and
 * Subject lines, then a blank line and the body. EmitHandOffPieces offers the text piece by piece
 * to a callback. Here that callback is Collect, which stores the pieces in a Collected so that
 * tests can compare them singly or joined. HandOffFileNeeded answers separately whether a message
 * calls for such a text. Most tests are tables of small messages whose records point into strings
 * that must outlive the call.
 */
#include "hand_off_format.h"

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

MapiRecipDesc Recip(uint32_t recipClass, const char* name)
{
    MapiRecipDesc r = {};
    r.ulRecipClass = recipClass;
    r.lpszName = const_cast<char*>(name);
    // A marker address: it turns up in the output whenever an address is written in place of a
    // name.
    r.lpszAddress = const_cast<char*>("never@read");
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
    ASSERT_TRUE(EmitHandOffPieces(&example.message, Collect, &c));
    const std::string expected = "From: Ann\nTo: Bea,Eve\nCc: Carl\nBcc: Dan\nSubject: Status\n\nHi all\r\nbye.";
    EXPECT_EQ(expected.size(), 69u);
    EXPECT_EQ(Joined(c.pieces), expected);
    // Labels, names, commas and line feeds are pieces of their own, 19 in all. The "Ann" among the
    // recipients has class 0 and adds nothing: the From line comes from lpOriginator alone.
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

// A null subject or body leaves its part out, while an empty one keeps it: "" gives "Subject: \n",
// and an empty body still gives the blank line before it. Recipients of a class other than To, Cc
// or Bcc, such as 0 or 7 here, are passed over.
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
        // Without a name the record's address stands in (every record here has the address never@read).
        {"an originator named with the empty text", "", true, {}, kNull, kNull, "From: never@read\n"},
        {"a null originator name", kNull, true, {}, kNull, kNull, "From: never@read\n"},
        {"empty names keep their label and commas", kNull, false, {{MAPI_TO, ""}, {MAPI_TO, "x"}, {MAPI_TO, ""}},
         kNull, kNull, "To: never@read,x,never@read\n"},
        {"a null recipient name", kNull, false, {{MAPI_CC, kNull}, {MAPI_CC, "y"}}, kNull, kNull,
         "Cc: never@read,y\n"},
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
        // Taken after the last push_back, since a growing vector moves its records and would leave
        // this pointer dangling.
        m.lpRecips = recips.empty() ? nullptr : recips.data();
        m.lpszSubject = const_cast<char*>(c.subject);
        m.lpszNoteText = const_cast<char*>(c.body);
        Collected collected;
        ASSERT_TRUE(EmitHandOffPieces(&m, Collect, &collected)) << c.what;
        EXPECT_EQ(Joined(collected.pieces), c.bytes) << c.what;
        // Holds for the row with zero bytes too: a file can be needed and still be empty.
        EXPECT_TRUE(HandOffFileNeeded(&m)) << c.what;
    }
}


// The header lines of a message whose originator, first recipient and third recipient (of the
// given class) all bear this name and address; the second is plain "b".
std::string HeadersOf(const char* name, const char* address, uint32_t thirdClass)
{
    MapiRecipDesc originator = Recip(MAPI_ORIG, name);
    originator.lpszAddress = const_cast<char*>(address);
    // The plain "b" forces a comma after the first entry, so an entry written as nothing still
    // shows up as "To: ,b". The third record has a class of its own to land on a separate line.
    MapiRecipDesc recips[3] = {Recip(MAPI_TO, name), Recip(MAPI_TO, "b"), Recip(thirdClass, name)};
    recips[0].lpszAddress = const_cast<char*>(address);
    recips[2].lpszAddress = const_cast<char*>(address);
    MapiMessage m = {};
    m.lpOriginator = &originator;
    m.nRecipCount = 3;
    m.lpRecips = recips;
    Collected collected;
    // This text matches no expected header, so a refusal appears as an ordinary mismatch that
    // shows the case.
    if (!EmitHandOffPieces(&m, Collect, &collected))
        return "(refused)";
    return Joined(collected.pieces);
}

// Only a null or empty name counts as missing; a single blank is a name. The "SMTP:" prefix is
// matched in any letter case, but only at the very start and with its colon, so "SMTP" and "
// SMTP:ann" stay whole.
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
        {"Ann", "SMTP:other@example.com", "Ann"}, // a name wins; the address is not read
        {" ", "ann@example.com", " "},
    };
    for (const auto& c : cases) {
        const std::string w = c.written;
        // The three lines must agree, because originator and recipients follow the same rule. For
        // "SMTP:" the written form is empty, giving "From: \nTo: ,b\nBcc: \n".
        EXPECT_EQ(HeadersOf(c.name, c.address, MAPI_BCC), "From: " + w + "\nTo: " + w + ",b\nBcc: " + w + "\n")
            << (c.name ? c.name : "(null)") << " / " << (c.address ? c.address : "(null)");
    }
}

// A CR or LF in a header field would start a line of its own ("Bcc: spy@evil.com" hidden in a
// subject): each becomes one blank, in every field, and the line count stays that of the fields.
TEST(HandOffFormat, HeaderFieldsHoldNoLineBreaks)
{
    // The replacement is one for one, so "\r\n" becomes two blanks and a field keeps its length.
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
        // The third record has an empty name, so its Bcc entry comes from the address set below
        // and shares the line with the fourth.
        MapiRecipDesc recips[4] = {Recip(MAPI_TO, in.c_str()), Recip(MAPI_CC, edge.c_str()), Recip(MAPI_BCC, ""),
                                   Recip(MAPI_BCC, in.c_str())};
        const std::string address = "SMTP:eve@x.com" + std::string(b.breaks) + "To: spy";
        recips[2].lpszAddress = const_cast<char*>(address.c_str()); // an address written in place of a name
        // The body comes after the headers, so its breaks are expected back untouched.
        const std::string body = std::string("body") + b.breaks + "end" + b.breaks;
        MapiMessage m = {};
        m.lpOriginator = &originator;
        m.nRecipCount = 4;
        m.lpRecips = recips;
        m.lpszSubject = const_cast<char*>(in.c_str());
        m.lpszNoteText = const_cast<char*>(body.c_str());
        Collected collected;
        ASSERT_TRUE(EmitHandOffPieces(&m, Collect, &collected));
        EXPECT_EQ(Joined(collected.pieces), "From: " + out + "\nTo: " + out + "\nCc: " + edgeOut + "\nBcc: eve@x.com" +
                                                b.blanks + "To: spy," + out + "\nSubject: " + out + "\n\n" + body)
            << testing::PrintToString(b.breaks);
    }
}

// "," separates the names of a line: a name holding one is written by its address (without
// "SMTP:"), when that address is not empty and holds no ",".
TEST(HandOffFormat, ANameHoldingTheSeparatorIsWrittenByItsAddress)
{
    const char* const kNull = nullptr;
    // The name stays, comma and all, when the address offers nothing better: null, empty, empty
    // once "SMTP:" is gone, or holding a comma itself. In the last row two rules meet: the address
    // replaces the name, and its trailing CR becomes a blank.
    const struct {
        const char* name;
        const char* address;
        const char* written;
    } cases[] = {
        {"Smith, John", "SMTP:john@x.com", "john@x.com"},
        {"Smith, John", "john@x.com", "john@x.com"},
        {",", "x@y", "x@y"},
        {"Smith, John", kNull, "Smith, John"},
        {"Smith, John", "", "Smith, John"},
        {"Smith, John", "SMTP:", "Smith, John"}, // nothing left of it
        {"Smith, John", "SMTP:a,b@x.com", "Smith, John"},
        {"Smith John", "SMTP:john@x.com", "Smith John"},
        {"Smith, John\n", "SMTP:john@x.com\r", "john@x.com "},
    };
    for (const auto& c : cases) {
        const std::string w = c.written;
        EXPECT_EQ(HeadersOf(c.name, c.address, MAPI_CC), "From: " + w + "\nTo: " + w + ",b\nCc: " + w + "\n")
            << c.name << " / " << (c.address ? c.address : "(null)");
    }
}

TEST(HandOffFormat, StopsAtTheFirstRefusedPiece)
{
    WorkedExample example;
    // The worked example has 19 pieces, so limits 0 to 18 refuse each of them once, from the first
    // label to the body. Changing the example's pieces means changing this bound.
    for (size_t accepted = 0; accepted < 19; ++accepted) {
        Collected c;
        c.acceptPieces = accepted;
        EXPECT_FALSE(EmitHandOffPieces(&example.message, Collect, &c)) << accepted;
        // With a limit of 3, the fourth offer is refused and no fifth may follow.
        EXPECT_EQ(c.calls, accepted + 1) << "a refused piece must be the last one offered";
    }
}
