// The hand-off file's bytes for any message a calling program can pass, under either kind of code
// page: with or without an originator, recipients of every class including odd ones, names null,
// empty, standing for an address or beside one, texts holding CR, LF, "," and lone lead bytes,
// subject and body null or not. The pieces must be exactly those of a plain rewrite of the format,
// the lines before the body exactly the header lines the fields ask for, none of them broken by a CR
// or LF nor ending in a lead byte without its trail byte; and a sink that stops must stop the
// emission at once.
#include "fuzz_input.h"
#include "hand_off_format.h"

#include <ctype.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

struct Sink {
    std::string bytes;
    size_t calls;
    size_t failAt; // the call that fails, counted from 1; 0 for none
};

bool Collect(void* context, const char* bytes, size_t count)
{
    Sink* sink = static_cast<Sink*>(context);
    REQUIRE(count == 0 || bytes != nullptr);
    sink->bytes.append(bytes, count);
    return ++sink->calls != sink->failAt;
}

// The common classes most of the time, and now and then one that must never reach the file,
// among them values whose low byte is a class.
uint32_t DecodeClass(uint8_t choice)
{
    static const uint32_t kOdd[] = {4, 5, 0x101, 0x102, 0x10003, 0x80000001u, 0xFFFFFFFFu, 0xFFFFFF01u};
    return choice < 0xC0 ? choice % 4 : kOdd[choice % 8];
}

std::string OnOneLine(std::string text)
{
    for (char& c : text) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return text;
}

const LeadByteTable* g_leads;

// The text's characters as the file system reads them.
std::vector<std::string> Chars(const std::string& text)
{
    std::vector<std::string> chars;
    for (const char* at = text.c_str(); *at != '\0'; at += NameCharWidth(g_leads, at))
        chars.push_back(std::string(at, NameCharWidth(g_leads, at)));
    return chars;
}

bool IsLone(const std::string& c)
{
    return c.size() == 1 && IsLeadByte(g_leads, static_cast<unsigned char>(c[0]));
}

std::string DropLoneLeadByte(const std::string& text)
{
    const std::vector<std::string> chars = Chars(text);
    return !chars.empty() && IsLone(chars.back()) ? text.substr(0, text.size() - 1) : text;
}

bool IsBlank(const std::string& c)
{
    if (c.size() == 1)
        return static_cast<unsigned char>(c[0]) <= 0x20 || c[0] == 0x7F;
    return g_leads->wideSpace[0] != 0 && static_cast<unsigned char>(c[0]) == g_leads->wideSpace[0] &&
           static_cast<unsigned char>(c[1]) == g_leads->wideSpace[1];
}

std::string Trimmed(const std::string& text)
{
    std::vector<std::string> chars = Chars(text);
    while (!chars.empty() && (IsBlank(chars.back()) || IsLone(chars.back())))
        chars.pop_back();
    size_t first = 0;
    while (first < chars.size() && IsBlank(chars[first]))
        ++first;
    std::string kept;
    for (size_t i = first; i < chars.size(); ++i)
        kept += chars[i];
    return kept;
}

bool HoldsOneOf(const std::string& text, const char* bytes)
{
    for (const std::string& c : Chars(text)) {
        if (c.size() == 1 && strchr(bytes, c[0]) != nullptr)
            return true;
    }
    return false;
}

std::string Untyped(const std::string& address)
{
    std::string type = address.substr(0, 5);
    for (char& c : type)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return type == "SMTP:" ? address.substr(5) : address;
}

// An address that may stand between angle brackets, without its type; empty for any other.
std::string SmtpAddress(const std::string& address)
{
    const std::string bare = Untyped(address);
    const bool typed = bare.size() != address.size();
    if (HoldsOneOf(bare, ",;<>:\"") || (!typed && !HoldsOneOf(bare, "@")))
        return std::string();
    for (char c : bare) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
            return std::string();
    }
    return DropLoneLeadByte(bare);
}

std::string Quoted(const std::string& name)
{
    std::string quoted = "\"";
    for (const std::string& c : Chars(name)) {
        if (IsLone(c))
            continue;
        if (c == "\"" || c == "\\")
            quoted += "\\";
        quoted += c;
    }
    return quoted + "\"";
}

// Name <address> for a name beside an SMTP address that is not the name itself; else the name, or
// its address with any "SMTP:" (in any case) taken off for a record without one, or for a name
// holding "," when that address is not empty and holds no ","; on one line, no lone lead byte last.
std::string Name(const MapiRecipDesc* r)
{
    const std::string name = r->lpszName != nullptr ? r->lpszName : "";
    const std::string bare = r->lpszName != nullptr && r->lpszAddress != nullptr ? SmtpAddress(r->lpszAddress) : "";
    if (!bare.empty()) {
        const std::string trimmed = Trimmed(name);
        if (trimmed.empty())
            return OnOneLine(bare);
        if (Untyped(trimmed) != Untyped(r->lpszAddress)) {
            const bool quote = HoldsOneOf(trimmed, ",;<>:@\"\\");
            return OnOneLine(quote ? Quoted(trimmed) : trimmed) + " <" + bare + ">";
        }
    }
    const std::string address = Untyped(r->lpszAddress != nullptr ? r->lpszAddress : "");
    const bool byAddress = name.empty() || (name.find(',') != std::string::npos && !address.empty() &&
                                            address.find(',') == std::string::npos);
    return OnOneLine(DropLoneLeadByte(byAddress ? address : name));
}

// The header lines a message must give: one per field that is there, and no other.
size_t ExpectedHeaderLines(const MapiMessage* m)
{
    size_t lines = m->lpOriginator != nullptr ? 1 : 0;
    for (uint32_t recipClass = 1; recipClass <= 3; ++recipClass) {
        for (uint32_t i = 0; i < m->nRecipCount; ++i) {
            if (m->lpRecips[i].ulRecipClass == recipClass) {
                ++lines;
                break;
            }
        }
    }
    return lines + (m->lpszSubject != nullptr ? 1 : 0);
}

std::string ExpectedFile(const MapiMessage* m)
{
    std::string file;
    if (m->lpOriginator != nullptr)
        file += "From: " + Name(m->lpOriginator) + "\n";
    const struct {
        uint32_t recipClass;
        const char* label;
    } kLines[] = {{1, "To: "}, {2, "Cc: "}, {3, "Bcc: "}};
    for (const auto& line : kLines) {
        std::string names;
        for (uint32_t i = 0; i < m->nRecipCount; ++i) {
            if (m->lpRecips[i].ulRecipClass == line.recipClass)
                names += (names.empty() ? std::string(line.label) : std::string(",")) + Name(&m->lpRecips[i]);
        }
        if (!names.empty())
            file += names + "\n";
    }
    if (m->lpszSubject != nullptr)
        file += "Subject: " + OnOneLine(DropLoneLeadByte(m->lpszSubject)) + "\n";
    if (m->lpszNoteText != nullptr)
        file += "\n" + std::string(m->lpszNoteText);
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input = {data, size, 0, {}};
    const uint8_t flags = TakeByte(&input);
    const LeadByteTable leads = LeadBytesOf((flags & 0x80) != 0);
    g_leads = &leads;
    const uint32_t count = TakeByte(&input) % 33;
    Sink sink = {std::string(), 0, TakeByte(&input)};

    MapiMessage message = {};
    // Fields the format never reads get texts anyway, so that a stray read of them shows.
    message.lpszMessageType = TakeTextOrNull(&input, (flags & 0x20) == 0);
    MapiRecipDesc originator = {};
    if (flags & 0x01) {
        originator.ulRecipClass = DecodeClass(TakeByte(&input));
        originator.lpszName = TakeTextOrNull(&input, (flags & 0x02) != 0);
        originator.lpszAddress = TakeTextOrNull(&input, (flags & 0x40) == 0);
        message.lpOriginator = &originator;
    }
    // Exactly count records, also none behind a non-null pointer, so that ASan sees a read past them.
    std::unique_ptr<MapiRecipDesc[]> recips;
    if (count != 0 || (flags & 0x10) != 0)
        recips.reset(new MapiRecipDesc[count]());
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t choice = TakeByte(&input);
        recips[i].ulRecipClass = DecodeClass(TakeByte(&input));
        recips[i].lpszName = TakeTextOrNull(&input, (choice & 1) != 0);
        recips[i].lpszAddress = TakeTextOrNull(&input, (choice & 2) == 0);
    }
    message.nRecipCount = count;
    message.lpRecips = recips.get();
    message.lpszSubject = TakeTextOrNull(&input, (flags & 0x04) == 0);
    message.lpszNoteText = TakeTextOrNull(&input, (flags & 0x08) == 0);

    const bool needed = (flags & 0x01) != 0 || count != 0 || (flags & 0x04) != 0 || (flags & 0x08) != 0;
    REQUIRE(HandOffFileNeeded(&message) == needed);

    const std::string expected = ExpectedFile(&message);
    const bool whole = EmitHandOffPieces(&message, &leads, Collect, &sink);
    if (sink.failAt != 0 && sink.calls >= sink.failAt) {
        REQUIRE(!whole);
        REQUIRE(sink.calls == sink.failAt); // nothing more after the sink said no
        REQUIRE(expected.compare(0, sink.bytes.size(), sink.bytes) == 0);
    } else {
        REQUIRE(whole);
        REQUIRE(sink.bytes == expected);
        // Before the blank line (or the end, without a body) stand exactly the expected header
        // lines, each a label and a text without CR or LF; the body is what was given.
        std::string header = sink.bytes;
        if (message.lpszNoteText != nullptr) {
            const std::string body = message.lpszNoteText;
            REQUIRE(sink.bytes.size() > body.size());
            REQUIRE(sink.bytes.compare(sink.bytes.size() - body.size(), body.size(), body) == 0);
            header = sink.bytes.substr(0, sink.bytes.size() - body.size() - 1);
            REQUIRE(sink.bytes[header.size()] == '\n');
        }
        REQUIRE(header.find('\r') == std::string::npos);
        size_t lines = 0;
        for (size_t at = 0; at < header.size(); ++lines) {
            const size_t end = header.find('\n', at);
            REQUIRE(end != std::string::npos);
            const std::string line = header.substr(at, end - at);
            REQUIRE(line.compare(0, 6, "From: ") == 0 || line.compare(0, 4, "To: ") == 0 ||
                    line.compare(0, 4, "Cc: ") == 0 || line.compare(0, 5, "Bcc: ") == 0 ||
                    line.compare(0, 9, "Subject: ") == 0);
            REQUIRE(!EndsInLoneLeadByte(&leads, line.c_str()));
            at = end + 1;
        }
        REQUIRE(lines == ExpectedHeaderLines(&message));
    }
    return 0;
}
