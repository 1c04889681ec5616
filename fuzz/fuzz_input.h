// A fuzz input read as a stream of choices and texts, so that every target decodes the records it
// needs the same way and a seed can be written by hand: a choice is one byte, a text runs to the next
// zero byte. Each text lives in a heap block of exactly its size, so that ASan sees a read past it.
#pragma once
#include "code_page_932.h"
#include "lead_bytes.h"
#include "test_allocator.h"

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <vector>

struct FuzzInput {
    const uint8_t* data;
    size_t size;
    size_t at;
    std::vector<std::unique_ptr<char[]>> texts; // every text handed out, freed with the input
};

// A broken property is a finding: say which one before the fuzzer records the input.
#define REQUIRE(condition) ((condition) ? (void)0 : BrokenProperty(#condition, __FILE__, __LINE__))

[[noreturn]] inline void BrokenProperty(const char* condition, const char* file, int line)
{
    fprintf(stderr, "%s:%d: property broken: %s\n", file, line, condition);
    abort();
}

// 0 once the input is used up, so that a short input still decodes to something.
inline uint8_t TakeByte(FuzzInput* input)
{
    return input->at < input->size ? input->data[input->at++] : 0;
}

inline uint32_t TakeWord(FuzzInput* input)
{
    uint32_t word = 0;
    for (int i = 0; i < 4; ++i)
        word = word << 8 | TakeByte(input);
    return word;
}

// The bytes up to the next zero byte or the end; the zero is consumed.
inline char* TakeText(FuzzInput* input)
{
    size_t length = 0;
    while (input->at + length < input->size && input->data[input->at + length] != 0)
        ++length;
    char* text = new char[length + 1];
    if (length != 0)
        memcpy(text, input->data + input->at, length);
    text[length] = '\0';
    input->at += length;
    if (input->at < input->size)
        ++input->at;
    input->texts.emplace_back(text);
    return text;
}

inline char* TakeTextOrNull(FuzzInput* input, bool null)
{
    return null ? nullptr : TakeText(input);
}

// An exactly sized scratch block of the input's lifetime, for buffers that a function formats into.
inline char* TakeBuffer(FuzzInput* input, size_t capacity)
{
    char* block = new char[capacity];
    memset(block, 0x5A, capacity); // never a NUL: a missing terminator shows up as a long text
    input->texts.emplace_back(block);
    return block;
}

// Both kinds of ANSI code page the platform can have: none with lead bytes, and code page 932.
inline void PickLeadBytes(FuzzInput* input, LeadByteTable* table)
{
    *table = LeadBytesOf((TakeByte(input) & 1) != 0);
}

// One input in four lets the n-th allocation (n = 1..64) and every later one fail.
inline bool PickAllocationFailure(FuzzInput* input)
{
    const uint8_t choice = TakeByte(input);
    const size_t from = (choice & 0xC0) == 0xC0 ? (choice & 0x3F) + 1u : 0u;
    FailAllocationsFrom(from);
    return from != 0;
}

// The width of the character at text under the table, as the start-up code and the path split read
// it: a lead byte takes the next byte with it, unless that is the terminator.
inline size_t CharWidth(const LeadByteTable* leads, const char* text)
{
    return IsLeadByte(leads, static_cast<unsigned char>(text[0])) && text[1] != '\0' ? 2 : 1;
}

// The width as the file system reads a name: no double-byte code page has a trail byte below 0x40,
// so a lead byte before such a byte stands alone and the byte keeps its own meaning.
inline size_t NameCharWidth(const LeadByteTable* leads, const char* text)
{
    return IsLeadByte(leads, static_cast<unsigned char>(text[0])) && static_cast<unsigned char>(text[1]) >= 0x40 ? 2 : 1;
}

typedef size_t (*CharWidthRule)(const LeadByteTable* leads, const char* text);

// True when some single-byte character of text (not a trail byte) is one of bytes.
inline bool HasSingleByteChar(const LeadByteTable* leads, const char* text, const char* bytes,
                              CharWidthRule width = CharWidth)
{
    for (const char* at = text; *at != '\0'; at += width(leads, at)) {
        if (width(leads, at) == 1 && strchr(bytes, *at) != nullptr)
            return true;
    }
    return false;
}

// A lead byte with nothing after it: quoted, it would take the closing quote for its trail byte.
inline bool EndsInLoneLeadByte(const LeadByteTable* leads, const char* text)
{
    const char* last = nullptr;
    for (const char* at = text; *at != '\0'; at += CharWidth(leads, at))
        last = at;
    return last != nullptr && last[1] == '\0' && IsLeadByte(leads, static_cast<unsigned char>(*last));
}
