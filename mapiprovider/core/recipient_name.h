// What MAPIResolveName hands back for a name. Corvenu resolves names itself when the message opens,
// so any name with more than blanks in it resolves; only its form decides the record's texts.
// Portable, so that the parse and the block it fills are tested and fuzzed natively under every code
// page.
#pragma once
#include "lead_bytes.h"
#include "simple_mapi.h"

#include <stddef.h>

// The record's address of the first two forms is "SMTP:" and then the address.
enum class NameForm {
    Address,           // a@b: no blanks, no "," or ";", perhaps after "SMTP:" (any case, any number of times)
    DisplayAndAddress, // Display Name <a@b>
    Other,             // anything else: name and address are the text without its blanks at either end
};

// Pieces of the caller's text; nothing is copied. A display name's quotes are left out only when
// the block is filled.
struct ParsedName {
    NameForm form;
    const char* name;
    size_t nameLength;
    const char* address; // without any "SMTP:" of the caller's
    size_t addressLength;
};

// Blanks, control bytes and the code page's ideographic space at either end are no part of the name,
// nor is a lead byte without its trail byte at its end; false when nothing else is left. Scanned
// with leadBytes, so a trail byte is never taken for <, >, @ or a quote.
bool ParseRecipientName(const char* text, const LeadByteTable* leadBytes, ParsedName* parsed);

// The bytes of one block holding the record and both of its texts; false when they overflow.
bool RecipientBlockBytes(const ParsedName* parsed, size_t* bytes);
// Lays the record out at the start of block (aligned for it, RecipientBlockBytes long) and its texts
// behind it, so that one free releases all of it. A display name is copied without its quotes,
// those that pair and a lone one alike, and without a lead byte that has no trail byte.
MapiRecipDesc* FillRecipientBlock(void* block, const ParsedName* parsed, const LeadByteTable* leadBytes);
