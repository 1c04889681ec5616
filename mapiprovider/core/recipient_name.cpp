#include "recipient_name.h"

#include "address_type.h"
#include "checked_size.h"
#include "text_ends.h"

#include <string.h>

namespace {

// Any number of "SMTP:" in front: a caller that adds the type to an address that has it already
// means the address once.
void StepOverSmtpTypes(const char** text, size_t* length)
{
    while (StartsWithSmtpType(*text, *length)) {
        *text += kSmtpAddressTypeLength;
        *length -= kSmtpAddressTypeLength;
    }
}

// a@b: one "@" with text on both sides; no blank or control byte, no angle bracket, and neither of
// the list separators "," and ";", which would make one address read as two recipients. On true,
// *address and *length leave the "SMTP:" types out.
bool IsBareAddress(const char* text, size_t length, const LeadByteTable* leadBytes, const char** address,
                   size_t* addressLength)
{
    StepOverSmtpTypes(&text, &length);
    length = WithoutLoneLeadByte(leadBytes, text, length);
    const char* end = text + length;
    const char* at = nullptr;
    for (const char* p = text; p < end; p += CharWidthWithin(leadBytes, p, end)) {
        if (CharWidthWithin(leadBytes, p, end) == 2)
            continue;
        if (IsBlankOrControl(static_cast<unsigned char>(*p)) || strchr("<>,;", *p) != nullptr)
            return false;
        if (*p == '@') {
            if (at != nullptr)
                return false;
            at = p;
        }
    }
    if (at == nullptr || at == text || at + 1 == end)
        return false;
    *address = text;
    *addressLength = length;
    return true;
}

bool IsQuote(const LeadByteTable* leadBytes, const char* at, const char* end)
{
    return CharWidthWithin(leadBytes, at, end) == 1 && *at == '"';
}

// The display name without blanks or quotes at its ends: the quotes inside it go when it is copied.
void TrimDisplay(const LeadByteTable* leadBytes, const char** text, size_t* length)
{
    for (;;) {
        TrimBlanks(leadBytes, text, length);
        const char* end = *text + *length;
        // A lead byte without its trail byte is left out of the copy: at the front it would leave
        // the blank behind it first.
        const bool lone = *length != 0 && CharWidthWithin(leadBytes, *text, end) == 1 &&
                          IsLeadByte(leadBytes, static_cast<unsigned char>(**text));
        if (lone || (*length != 0 && IsQuote(leadBytes, *text, end))) {
            ++*text;
            --*length;
            continue;
        }
        // The last character, found from the start: a quote's byte is never a trail byte, but the
        // lead byte before it may stand alone and is then trimmed above.
        if (*length != 0 && (*text)[*length - 1] == '"') {
            --*length;
            continue;
        }
        return;
    }
}

// Display Name <a@b>: the last "<" before a closing ">" at the very end.
bool IsDisplayAndAddress(const char* text, size_t length, const LeadByteTable* leadBytes, ParsedName* parsed)
{
    const char* end = text + length;
    const char* open = nullptr;
    const char* last = nullptr;
    for (const char* p = text; p < end; p += CharWidthWithin(leadBytes, p, end)) {
        last = p;
        if (CharWidthWithin(leadBytes, p, end) == 1 && *p == '<')
            open = p;
    }
    if (open == nullptr || last == nullptr || last + 1 != end || *last != '>' || last == open)
        return false;
    if (!IsBareAddress(open + 1, static_cast<size_t>(last - open - 1), leadBytes, &parsed->address,
                       &parsed->addressLength))
        return false;
    const char* display = text;
    size_t displayLength = static_cast<size_t>(open - text);
    TrimDisplay(leadBytes, &display, &displayLength);
    parsed->form = NameForm::DisplayAndAddress;
    parsed->name = displayLength != 0 ? display : parsed->address;
    parsed->nameLength = displayLength != 0 ? displayLength : parsed->addressLength;
    return true;
}

// Returns the place just after the NUL, where the next text in the block begins.
char* CopyText(char* to, const char* text, size_t length)
{
    if (length != 0)
        memcpy(to, text, length);
    to[length] = '\0';
    return to + length + 1;
}

// A display name's characters but its quotes and its lone lead bytes: a lead byte whose quote is
// left out would otherwise take the next character's byte for its trail byte.
char* CopyDisplay(char* to, const char* text, size_t length, const LeadByteTable* leadBytes)
{
    const char* end = text + length;
    for (const char* at = text; at < end;) {
        const size_t width = CharWidthWithin(leadBytes, at, end);
        const bool lone = width == 1 && IsLeadByte(leadBytes, static_cast<unsigned char>(*at));
        if (!lone && !(width == 1 && *at == '"')) {
            memcpy(to, at, width);
            to += width;
        }
        at += width;
    }
    *to = '\0';
    return to + 1;
}

} // namespace

bool ParseRecipientName(const char* text, const LeadByteTable* leadBytes, ParsedName* parsed)
{
    const char* trimmed = text;
    size_t trimmedLength = strlen(text);
    TrimBlanks(leadBytes, &trimmed, &trimmedLength);
    if (trimmedLength == 0)
        return false;
    if (IsBareAddress(trimmed, trimmedLength, leadBytes, &parsed->address, &parsed->addressLength)) {
        parsed->form = NameForm::Address;
        parsed->name = parsed->address;
        parsed->nameLength = parsed->addressLength;
        return true;
    }
    if (IsDisplayAndAddress(trimmed, trimmedLength, leadBytes, parsed))
        return true;
    parsed->form = NameForm::Other;
    parsed->name = trimmed;
    parsed->nameLength = trimmedLength;
    parsed->address = trimmed;
    parsed->addressLength = trimmedLength;
    return true;
}

bool RecipientBlockBytes(const ParsedName* parsed, size_t* bytes)
{
    // For "a@b" alone, the record is followed by 3 bytes of name, 3 of address, 2 NULs and the 5
    // of "SMTP:", 13 in all. This sum must match what FillRecipientBlock writes.
    size_t total = sizeof(MapiRecipDesc);
    // Two terminating NULs, and the prefix when the address takes one.
    if (!GrowSize(&total, parsed->nameLength) || !GrowSize(&total, parsed->addressLength) ||
        !GrowSize(&total, 2 + (parsed->form != NameForm::Other ? kSmtpAddressTypeLength : 0)))
        return false;
    *bytes = total;
    return true;
}

MapiRecipDesc* FillRecipientBlock(void* block, const ParsedName* parsed, const LeadByteTable* leadBytes)
{
    MapiRecipDesc* recip = static_cast<MapiRecipDesc*>(block);
    char* texts = static_cast<char*>(block) + sizeof(MapiRecipDesc);
    recip->ulReserved = 0;
    recip->ulRecipClass = MAPI_TO;
    recip->ulEIDSize = 0;
    recip->lpEntryID = nullptr;
    recip->lpszName = texts;
    const bool display = parsed->form == NameForm::DisplayAndAddress && parsed->name != parsed->address;
    texts = display ? CopyDisplay(texts, parsed->name, parsed->nameLength, leadBytes)
                    : CopyText(texts, parsed->name, parsed->nameLength);
    recip->lpszAddress = texts;
    if (parsed->form != NameForm::Other) {
        memcpy(texts, kSmtpAddressType, kSmtpAddressTypeLength);
        texts += kSmtpAddressTypeLength;
    }
    (void)CopyText(texts, parsed->address, parsed->addressLength);
    return recip;
}
