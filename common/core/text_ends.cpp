#include "text_ends.h"

namespace {

bool IsWideSpace(const LeadByteTable* leadBytes, const char* at, size_t width)
{
    return width == 2 && leadBytes != nullptr && leadBytes->wideSpace[0] != 0 &&
           static_cast<unsigned char>(at[0]) == leadBytes->wideSpace[0] &&
           static_cast<unsigned char>(at[1]) == leadBytes->wideSpace[1];
}

} // namespace

size_t CharWidthWithin(const LeadByteTable* leadBytes, const char* at, const char* end)
{
    return end - at >= 2 && IsLeadByte(leadBytes, static_cast<unsigned char>(at[0])) &&
                   static_cast<unsigned char>(at[1]) >= 0x40
               ? 2
               : 1;
}

size_t WithoutLoneLeadByte(const LeadByteTable* leadBytes, const char* text, size_t length)
{
    // Only a scan from the start tells a lead byte from a trail byte of the same value.
    const char* end = text + length;
    const char* last = nullptr;
    for (const char* at = text; at < end; at += CharWidthWithin(leadBytes, at, end))
        last = at;
    if (last != nullptr && last + 1 == end && IsLeadByte(leadBytes, static_cast<unsigned char>(*last)))
        return length - 1;
    return length;
}

void TrimBlanks(const LeadByteTable* leadBytes, const char** text, size_t* length, bool dropLoneLeadByte)
{
    const char* end = *text + *length;
    const char* first = nullptr;   // the first character that stays
    const char* keptEnd = nullptr; // the end of the last one
    for (const char* at = *text; at < end;) {
        const size_t width = CharWidthWithin(leadBytes, at, end);
        const bool blank = width == 1 ? IsBlankOrControl(static_cast<unsigned char>(*at))
                                      : IsWideSpace(leadBytes, at, width);
        // A lone lead byte counts only where nothing follows it but what is trimmed.
        const bool lone = dropLoneLeadByte && width == 1 && IsLeadByte(leadBytes, static_cast<unsigned char>(*at));
        if (!blank) {
            if (first == nullptr)
                first = at;
            if (!lone)
                keptEnd = at + width;
        }
        at += width;
    }
    if (first == nullptr || keptEnd == nullptr || keptEnd <= first) {
        *length = 0;
        return;
    }
    *text = first;
    *length = static_cast<size_t>(keptEnd - first);
}
