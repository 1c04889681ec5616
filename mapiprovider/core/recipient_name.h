// What MAPIResolveName hands back for a name. Corvenu resolves names itself when the message opens,
// so any non-empty name resolves; only its form decides the record's texts. Portable, so that the
// parse and the block it fills are tested and fuzzed natively under every code page.
#pragma once
#include "lead_bytes.h"
#include "simple_mapi.h"

#include <stddef.h>

// The record's address of the first two forms is "SMTP:" and then the address.
enum class NameForm {
    Address,           // a@b, no blanks, perhaps after "SMTP:" in any case
    DisplayAndAddress, // Display Name <a@b>
    Other,             // anything else: name and address are the text as given
};

// Pieces of the caller's text; nothing is copied.
struct ParsedName {
    NameForm form;
    const char* name;
    size_t nameLength;
    const char* address; // without any "SMTP:" of the caller's
    size_t addressLength;
};

// False for an empty text. Scanned with leadBytes, so a trail byte is never taken for <, > or @.
bool ParseRecipientName(const char* text, const LeadByteTable* leadBytes, ParsedName* parsed);

// The bytes of one block holding the record and both of its texts; false when they overflow.
bool RecipientBlockBytes(const ParsedName* parsed, size_t* bytes);
// Lays the record out at the start of block (aligned for it, RecipientBlockBytes long) and its texts
// behind it, so that one free releases all of it.
MapiRecipDesc* FillRecipientBlock(void* block, const ParsedName* parsed);
