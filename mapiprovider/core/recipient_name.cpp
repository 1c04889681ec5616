/*
 * Sorts a recipient text into a bare address, a display name with an address, or anything else,
 * and lays the result out as a recipient record. ParseRecipientName comes first; its ParsedName
 * holds pointers into the caller's text, which must therefore stay alive until FillRecipientBlock
 * has copied from it. RecipientBlockBytes gives the size of the block that FillRecipientBlock then
 * fills without checking.
 */
#include "recipient_name.h"

#include "address_type.h"
#include "checked_size.h"

#include <string.h>

namespace {

// Blanks and control bytes: neither belongs in an address, and a line break would split the
// hand-off file's header.
bool IsBlank(char c)
{
    return static_cast<unsigned char>(c) <= 0x20;
}

// A lead byte that is the last byte before end counts as one, so that stepping by this width never
// passes end.
size_t CharWidthAt(const LeadByteTable* leadBytes, const char* at, const char* end)
{
    return end - at >= 2 ? FileNameCharWidth(leadBytes, at) : 1;
}

// a@b: one "@" with text on both sides, no blank, no angle bracket; an "SMTP:" in front is
// stepped over. On true, *address and *length leave the prefix out.
bool IsBareAddress(const char* text, size_t length, const LeadByteTable* leadBytes, const char** address,
                   size_t* addressLength)
{
    if (StartsWithSmtpType(text, length)) {
        text += kSmtpAddressTypeLength;
        length -= kSmtpAddressTypeLength;
    }
    const char* end = text + length;
    const char* at = nullptr;
    for (const char* p = text; p < end; p += CharWidthAt(leadBytes, p, end)) {
        // A trail byte can have the value of "@", so double-byte characters are skipped before the
        // tests.
        if (CharWidthAt(leadBytes, p, end) == 2)
            continue;
        if (IsBlank(*p) || *p == '<' || *p == '>')
            return false;
        if (*p == '@') {
            if (at != nullptr)
                return false;
            at = p;
        }
    }
    // Rejects a text without "@", and "@b" or "a@" with one side empty.
    if (at == nullptr || at == text || at + 1 == end)
        return false;
    *address = text;
    *addressLength = length;
    return true;
}

void TrimBlanks(const char** text, size_t* length)
{
    while (*length > 0 && IsBlank(**text)) {
        ++*text;
        --*length;
    }
    // A blank is below 0x40 and so never a trail byte: trimming from the end cuts no character.
    while (*length > 0 && IsBlank((*text)[*length - 1]))
        --*length;
}

// Display Name <a@b>: the last "<" before a closing ">" at the very end.
bool IsDisplayAndAddress(const char* text, size_t length, const LeadByteTable* leadBytes, ParsedName* parsed)
{
    const char* end = text + length;
    const char* open = nullptr;
    const char* last = nullptr;
    for (const char* p = text; p < end; p += CharWidthAt(leadBytes, p, end)) {
        last = p;
        if (CharWidthAt(leadBytes, p, end) == 1 && *p == '<')
            open = p;
    }
    // last is the start of the final character, so last + 1 != end turns away a text that ends in
    // a double-byte character.
    if (open == nullptr || last == nullptr || last + 1 != end || *last != '>' || last == open)
        return false;
    if (!IsBareAddress(open + 1, static_cast<size_t>(last - open - 1), leadBytes, &parsed->address,
                       &parsed->addressLength))
        return false;
    const char* display = text;
    size_t displayLength = static_cast<size_t>(open - text);
    TrimBlanks(&display, &displayLength);
    // Two characters at least, so that a lone quote is not taken for both the opening and the
    // closing one. With "Sales" in quotes, 7 bytes become 5.
    if (displayLength >= 2 && display[0] == '"' && display[displayLength - 1] == '"') {
        ++display;
        displayLength -= 2;
        TrimBlanks(&display, &displayLength);
    }
    parsed->form = NameForm::DisplayAndAddress;
    // For "<a@b>" nothing is left to display, so the address serves as the name too.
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

} // namespace

bool ParseRecipientName(const char* text, const LeadByteTable* leadBytes, ParsedName* parsed)
{
    const size_t length = strlen(text);
    // Only a text of no bytes is refused; one made of blanks passes and ends as Other.
    if (length == 0)
        return false;
    const char* trimmed = text;
    size_t trimmedLength = length;
    TrimBlanks(&trimmed, &trimmedLength);
    if (IsBareAddress(trimmed, trimmedLength, leadBytes, &parsed->address, &parsed->addressLength)) {
        parsed->form = NameForm::Address;
        parsed->name = parsed->address;
        parsed->nameLength = parsed->addressLength;
        return true;
    }
    if (IsDisplayAndAddress(trimmed, trimmedLength, leadBytes, parsed))
        return true;
    // Other takes the text as given, blanks included, for both name and address.
    parsed->form = NameForm::Other;
    parsed->name = text;
    parsed->nameLength = length;
    parsed->address = text;
    parsed->addressLength = length;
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

// Both texts lie behind the record in the same block, so they live exactly as long as it does and
// are not to be freed singly.
MapiRecipDesc* FillRecipientBlock(void* block, const ParsedName* parsed)
{
    MapiRecipDesc* recip = static_cast<MapiRecipDesc*>(block);
    char* texts = static_cast<char*>(block) + sizeof(MapiRecipDesc);
    recip->ulReserved = 0;
    recip->ulRecipClass = MAPI_TO;
    recip->ulEIDSize = 0;
    recip->lpEntryID = nullptr;
    recip->lpszName = texts;
    texts = CopyText(texts, parsed->name, parsed->nameLength);
    recip->lpszAddress = texts;
    // Parsing stepped over a prefix already there, so "smtp:a@b" and "a@b" both end up with
    // exactly one.
    if (parsed->form != NameForm::Other) {
        memcpy(texts, kSmtpAddressType, kSmtpAddressTypeLength);
        texts += kSmtpAddressTypeLength;
    }
    (void)CopyText(texts, parsed->address, parsed->addressLength);
    return recip;
}
