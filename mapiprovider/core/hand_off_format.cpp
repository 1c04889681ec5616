#include "hand_off_format.h"

#include "address_type.h"
#include "text_ends.h"

#include <string.h>

namespace {

bool EmitText(HandOffSink sink, void* context, const char* text)
{
    if (text == nullptr)
        text = "";
    return sink(context, text, strlen(text));
}

// A header field's text on one line: each CR and each LF would start a line of Corvenu's own (a
// hidden "Bcc:", or the body begun early), so each becomes a blank. Neither byte is ever a trail
// byte. Quoted, the text stands between quotation marks: a quote or a backslash of its own gets a
// backslash before it, and a lead byte without its trail byte is left out, since it would take the
// escape or the closing quote for its trail byte.
bool EmitField(HandOffSink sink, void* context, const char* text, size_t length, const LeadByteTable* leadBytes,
               bool quoted)
{
    if (quoted && !sink(context, "\"", 1))
        return false;
    const char* end = text + length;
    const char* run = text;
    for (const char* at = text; at < end;) {
        const size_t width = CharWidthWithin(leadBytes, at, end);
        const bool lineBreak = width == 1 && (*at == '\r' || *at == '\n');
        const bool escaped = quoted && width == 1 && (*at == '"' || *at == '\\');
        const bool lone = quoted && width == 1 && IsLeadByte(leadBytes, static_cast<unsigned char>(*at));
        if (lineBreak || escaped || lone) {
            if (at != run && !sink(context, run, static_cast<size_t>(at - run)))
                return false;
            if ((lineBreak && !sink(context, " ", 1)) || (escaped && !sink(context, "\\", 1)))
                return false;
            run = escaped ? at : at + 1;
        }
        at += width;
    }
    if (!sink(context, run, static_cast<size_t>(end - run)))
        return false;
    return !quoted || sink(context, "\"", 1);
}

bool HoldsCharOf(const char* text, size_t length, const LeadByteTable* leadBytes, const char* bytes)
{
    const char* end = text + length;
    for (const char* at = text; at < end; at += CharWidthWithin(leadBytes, at, end)) {
        if (CharWidthWithin(leadBytes, at, end) == 1 && strchr(bytes, *at) != nullptr)
            return true;
    }
    return false;
}

// An address that Corvenu can take between angle brackets: "SMTP:" and the rest, or no type at all
// (no ":") and an "@". Nothing in it may close the brackets, end the entry or break the line.
bool IsSmtpAddress(const char* address, const LeadByteTable* leadBytes, const char** bare, size_t* bareLength)
{
    const bool typed = StartsWithSmtpType(address, kSmtpAddressTypeLength);
    const char* rest = typed ? address + kSmtpAddressTypeLength : address;
    const size_t length = strlen(rest);
    if (length == 0 || HoldsCharOf(rest, length, leadBytes, ",;<>:\"") || (!typed && !HoldsCharOf(rest, length, leadBytes, "@")))
        return false;
    for (size_t i = 0; i < length; ++i) {
        if (IsBlankOrControl(static_cast<unsigned char>(rest[i])))
            return false; // never a trail byte, so no scan is needed
    }
    *bare = rest;
    *bareLength = WithoutLoneLeadByte(leadBytes, rest, length);
    return *bareLength != 0;
}

const char* WithoutAddressType(const char* address)
{
    return StartsWithSmtpType(address, kSmtpAddressTypeLength) ? address + kSmtpAddressTypeLength : address;
}

// A record with no SMTP address of its own. Many programs name a recipient by address alone: that
// address then stands for the name, without the address type that Simple MAPI callers put in front
// of it. A name holding the list's "," would reach Corvenu as two recipients, so its address stands
// in for it too, when it has one without ",". The address is read only then.
const char* RecipientText(const MapiRecipDesc* recip)
{
    const char* name = recip->lpszName;
    const bool hasName = name != nullptr && name[0] != '\0';
    if (hasName && strchr(name, ',') == nullptr)
        return name;
    const char* address = recip->lpszAddress != nullptr ? WithoutAddressType(recip->lpszAddress) : "";
    if (hasName && (address[0] == '\0' || strchr(address, ',') != nullptr))
        return name;
    return address;
}

// One recipient's or the originator's entry. A resolved record carries its display name and its
// address apart, and Corvenu can reach only an address: both go, as Name <address>.
bool EmitEntry(const MapiRecipDesc* recip, const LeadByteTable* leadBytes, HandOffSink sink, void* context)
{
    const char* bare = nullptr;
    size_t bareLength = 0;
    if (recip->lpszName != nullptr && recip->lpszAddress != nullptr &&
        IsSmtpAddress(recip->lpszAddress, leadBytes, &bare, &bareLength)) {
        const char* name = recip->lpszName;
        size_t nameLength = strlen(name);
        TrimBlanks(leadBytes, &name, &nameLength);
        // A name that only repeats the address, with its type or without, says nothing of its own.
        const char* untyped = name;
        size_t untypedLength = nameLength;
        if (StartsWithSmtpType(untyped, untypedLength)) {
            untyped += kSmtpAddressTypeLength;
            untypedLength -= kSmtpAddressTypeLength;
        }
        const bool same = untypedLength == strlen(bare) && memcmp(untyped, bare, untypedLength) == 0;
        // Blanks are no name: the address alone, as for a record without one.
        if (nameLength == 0)
            return EmitField(sink, context, bare, bareLength, leadBytes, false);
        if (!same) {
            return EmitField(sink, context, name, nameLength, leadBytes,
                             HoldsCharOf(name, nameLength, leadBytes, ",;<>:@\"\\")) &&
                   EmitText(sink, context, " <") && EmitField(sink, context, bare, bareLength, leadBytes, false) &&
                   EmitText(sink, context, ">");
        }
    }
    const char* text = RecipientText(recip);
    return EmitField(sink, context, text, WithoutLoneLeadByte(leadBytes, text, strlen(text)), leadBytes, false);
}

// One pass over the records: the first match after the label, every further one after a comma, and
// a line feed only when something matched.
bool EmitRecipientLine(const MapiMessage* message, uint32_t recipClass, const char* label,
                       const LeadByteTable* leadBytes, HandOffSink sink, void* context)
{
    bool matched = false;
    for (uint32_t i = 0; i < message->nRecipCount; ++i) {
        const MapiRecipDesc* recip = &message->lpRecips[i];
        if (recip->ulRecipClass != recipClass)
            continue;
        if (!EmitText(sink, context, matched ? "," : label) || !EmitEntry(recip, leadBytes, sink, context))
            return false;
        matched = true;
    }
    return !matched || EmitText(sink, context, "\n");
}

} // namespace

bool HandOffFileNeeded(const MapiMessage* message)
{
    return message->lpOriginator != nullptr || message->nRecipCount != 0 || message->lpszSubject != nullptr ||
           message->lpszNoteText != nullptr;
}

bool EmitHandOffPieces(const MapiMessage* message, const LeadByteTable* leadBytes, HandOffSink sink, void* context)
{
    if (message->lpOriginator != nullptr) {
        if (!EmitText(sink, context, "From: ") || !EmitEntry(message->lpOriginator, leadBytes, sink, context) ||
            !EmitText(sink, context, "\n"))
            return false;
    }
    if (message->nRecipCount != 0) {
        if (!EmitRecipientLine(message, MAPI_TO, "To: ", leadBytes, sink, context) ||
            !EmitRecipientLine(message, MAPI_CC, "Cc: ", leadBytes, sink, context) ||
            !EmitRecipientLine(message, MAPI_BCC, "Bcc: ", leadBytes, sink, context))
            return false;
    }
    if (message->lpszSubject != nullptr) {
        const char* subject = message->lpszSubject;
        if (!EmitText(sink, context, "Subject: ") ||
            !EmitField(sink, context, subject, WithoutLoneLeadByte(leadBytes, subject, strlen(subject)), leadBytes,
                       false) ||
            !EmitText(sink, context, "\n"))
            return false;
    }
    // The empty line between header and body; nothing follows the body.
    if (message->lpszNoteText != nullptr) {
        if (!EmitText(sink, context, "\n") || !EmitText(sink, context, message->lpszNoteText))
            return false;
    }
    return true;
}
