#include "utf8.h"

#include "checked_size.h"
#include "heap_bytes.h"

#include <stdint.h>
#include <string.h>

namespace {

// The range the byte after lead may take; false when lead begins no sequence. The narrowed second
// byte ranges are what exclude overlong forms, surrogates and values above U+10FFFF.
bool SequenceShape(unsigned char lead, size_t* count, unsigned char* low, unsigned char* high)
{
    *low = 0x80;
    *high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        *count = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        *count = 3;
        if (lead == 0xE0)
            *low = 0xA0;
        if (lead == 0xED)
            *high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        *count = 4;
        if (lead == 0xF0)
            *low = 0x90;
        if (lead == 0xF4)
            *high = 0x8F;
    } else {
        return false;
    }
    return true;
}

} // namespace

size_t DecodeUtf8(const char* bytes, size_t length, char16_t* out, bool* valid)
{
    const unsigned char* in = reinterpret_cast<const unsigned char*>(bytes);
    size_t written = 0;
    bool clean = true;
    for (size_t at = 0; at < length;) {
        unsigned char lead = in[at];
        if (lead < 0x80) {
            out[written++] = lead;
            ++at;
            continue;
        }
        size_t count = 0;
        unsigned char low = 0;
        unsigned char high = 0;
        if (!SequenceShape(lead, &count, &low, &high)) {
            out[written++] = u'?';
            clean = false;
            ++at;
            continue;
        }
        uint32_t codePoint = lead & (count == 2 ? 0x1F : count == 3 ? 0x0F : 0x07);
        size_t taken = 1;
        for (; taken < count && at + taken < length; ++taken) {
            unsigned char next = in[at + taken];
            if (next < low || next > high)
                break;
            codePoint = codePoint << 6 | (next & 0x3F);
            low = 0x80;
            high = 0xBF;
        }
        if (taken < count) {
            // The bytes taken so far are one maximal subpart; the byte that broke it starts afresh.
            out[written++] = u'?';
            clean = false;
        } else if (codePoint >= 0x10000) {
            codePoint -= 0x10000;
            out[written++] = static_cast<char16_t>(0xD800 | codePoint >> 10);
            out[written++] = static_cast<char16_t>(0xDC00 | (codePoint & 0x3FF));
        } else {
            out[written++] = static_cast<char16_t>(codePoint);
        }
        at += taken;
    }
    if (valid != nullptr)
        *valid = clean;
    return written;
}

bool IsValidUtf8(const char* text)
{
    const unsigned char* in = reinterpret_cast<const unsigned char*>(text);
    for (size_t at = 0; in[at] != 0;) {
        if (in[at] < 0x80) {
            ++at;
            continue;
        }
        size_t count = 0;
        unsigned char low = 0;
        unsigned char high = 0;
        if (!SequenceShape(in[at], &count, &low, &high))
            return false;
        for (size_t i = 1; i < count; ++i) {
            // A NUL is below every range, so the text's end is never passed.
            if (in[at + i] < low || in[at + i] > high)
                return false;
            low = 0x80;
            high = 0xBF;
        }
        at += count;
    }
    return true;
}

char16_t* DecodeUtf8Block(const char* text)
{
    const size_t length = strlen(text);
    size_t bytes = 0;
    if (!AddSizes(length, 1, &bytes) || !MultiplySizes(bytes, sizeof(char16_t), &bytes))
        return nullptr;
    char16_t* units = static_cast<char16_t*>(AllocBytes(bytes));
    if (units == nullptr)
        return nullptr;
    units[DecodeUtf8(text, length, units, nullptr)] = 0;
    return units;
}
