#include "hand_off_format.h"

#include "address_type.h"

#include <string.h>

namespace {

bool EmitText(HandOffSink sink, void* context, const char* text)
{
    if (text == nullptr)
        text = "";
    return sink(context, text, strlen(text));
}

// A header field's text on one line: each CR and each LF would start a line of Corvenu's own (a
// hidden "Bcc:", or the body begun early), so each becomes a blank. Neither byte is ever a trail byte.
bool EmitField(HandOffSink sink, void* context, const char* text)
{
    if (text == nullptr)
        text = "";
    for (;;) {
        const size_t run = strcspn(text, "\r\n");
        if (text[run] == '\0')
            return sink(context, text, run);
        if (run != 0 && !sink(context, text, run))
            return false;
        if (!sink(context, " ", 1))
            return false;
        text += run + 1;
    }
}

const char* WithoutAddressType(const char* address)
{
    return StartsWithSmtpType(address, kSmtpAddressTypeLength) ? address + kSmtpAddressTypeLength : address;
}

// Many programs name a recipient by address alone: that address then stands for the name, without
// the address type that Simple MAPI callers put in front of it. A name holding the list's "," would
// reach Corvenu as two recipients, so its address stands in for it too, when it has one without ",".
// The address is read only then.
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

// One pass over the records: the first match after the label, every further one after a comma, and
// a line feed only when something matched.
bool EmitRecipientLine(const MapiMessage* message, uint32_t recipClass, const char* label,
                       HandOffSink sink, void* context)
{
    bool matched = false;
    for (uint32_t i = 0; i < message->nRecipCount; ++i) {
        const MapiRecipDesc* recip = &message->lpRecips[i];
        if (recip->ulRecipClass != recipClass)
            continue;
        if (!EmitText(sink, context, matched ? "," : label) || !EmitField(sink, context, RecipientText(recip)))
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

bool EmitHandOffPieces(const MapiMessage* message, HandOffSink sink, void* context)
{
    if (message->lpOriginator != nullptr) {
        if (!EmitText(sink, context, "From: ") || !EmitField(sink, context, RecipientText(message->lpOriginator)) ||
            !EmitText(sink, context, "\n"))
            return false;
    }
    if (message->nRecipCount != 0) {
        if (!EmitRecipientLine(message, MAPI_TO, "To: ", sink, context) ||
            !EmitRecipientLine(message, MAPI_CC, "Cc: ", sink, context) ||
            !EmitRecipientLine(message, MAPI_BCC, "Bcc: ", sink, context))
            return false;
    }
    if (message->lpszSubject != nullptr) {
        if (!EmitText(sink, context, "Subject: ") || !EmitField(sink, context, message->lpszSubject) ||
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
