#include "check_report.h"

#include <string.h>

namespace {

// The length of the well-formed UTF-8 sequence at text, or 0 when the bytes there are not one.
size_t Utf8SequenceLength(const unsigned char* text, size_t available)
{
    const unsigned char lead = text[0];
    size_t length = 0;
    unsigned long least = 0;
    unsigned long value = 0;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    if (available < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (text[i] & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return length;
}

const char* StatusWord(CheckStatus status)
{
    switch (status) {
    case CheckStatus::Ok:
        return "OK    ";
    case CheckStatus::Warn:
        return "WARN  ";
    case CheckStatus::Fail:
        return "FAIL  ";
    }
    return "FAIL  ";
}

const char* JsonStatus(CheckStatus status)
{
    switch (status) {
    case CheckStatus::Ok:
        return "ok";
    case CheckStatus::Warn:
        return "warn";
    case CheckStatus::Fail:
        return "fail";
    }
    return "fail";
}

bool Put(ReportSink sink, void* context, const char* text)
{
    return sink(context, text, strlen(text));
}

// A text for a person's report: a control character that a registry text may hold (a line break
// above all) would start a line of its own that reads as another check, so each shows as '?'.
bool PutPlain(ReportSink sink, void* context, const char* text)
{
    const char* run = text;
    for (const char* at = text;; ++at) {
        const unsigned char c = static_cast<unsigned char>(*at);
        if (c != '\0' && c >= 0x20 && c != 0x7F)
            continue;
        if (at > run && !sink(context, run, static_cast<size_t>(at - run)))
            return false;
        if (c == '\0')
            return true;
        if (!sink(context, "?", 1))
            return false;
        run = at + 1;
    }
}

// A decimal number, for the summary's counts.
bool PutCount(ReportSink sink, void* context, size_t count)
{
    char digits[24];
    size_t at = sizeof digits;
    do {
        digits[--at] = static_cast<char>('0' + count % 10);
        count /= 10;
    } while (count != 0);
    return sink(context, digits + at, sizeof digits - at);
}

// A JSON string, quotes included: the two characters that end or escape a string and every control
// character are escaped, other UTF-8 passes as it is.
bool PutJsonString(ReportSink sink, void* context, const char* text)
{
    static const char kHex[] = "0123456789abcdef";
    if (!Put(sink, context, "\""))
        return false;
    const unsigned char* at = reinterpret_cast<const unsigned char*>(text);
    size_t left = strlen(text);
    while (left > 0) {
        const size_t run = Utf8SequenceLength(at, left);
        bool ok = true;
        if (run == 0) {
            ok = Put(sink, context, "\\ufffd");
            ++at;
            --left;
            if (!ok)
                return false;
            continue;
        }
        if (*at == '"' || *at == '\\') {
            const char escaped[2] = {'\\', static_cast<char>(*at)};
            ok = sink(context, escaped, 2);
        } else if (*at < 0x20 || *at == 0x7F) {
            const char escaped[6] = {'\\', 'u', '0', '0', kHex[*at >> 4], kHex[*at & 0x0F]};
            ok = sink(context, escaped, 6);
        } else {
            ok = sink(context, reinterpret_cast<const char*>(at), run);
        }
        if (!ok)
            return false;
        at += run;
        left -= run;
    }
    return Put(sink, context, "\"");
}

} // namespace

void JoinText(char* buffer, size_t capacity, const char* const* pieces, size_t count)
{
    static const char kCut[] = "...";
    if (capacity == 0)
        return;
    size_t used = 0;
    bool cut = false;
    for (size_t i = 0; i < count && !cut; ++i) {
        const char* piece = pieces[i] != nullptr ? pieces[i] : "";
        const size_t length = strlen(piece);
        if (length <= capacity - 1 - used) {
            memcpy(buffer + used, piece, length);
            used += length;
        } else {
            const size_t room = capacity - 1 - used;
            memcpy(buffer + used, piece, room);
            used += room;
            cut = true;
        }
    }
    if (cut && capacity > sizeof kCut) {
        // Back to the start of a whole character, leaving room for the mark.
        used = used > capacity - sizeof kCut ? capacity - sizeof kCut : used;
        while (used > 0 && (static_cast<unsigned char>(buffer[used]) & 0xC0) == 0x80)
            --used;
        memcpy(buffer + used, kCut, sizeof kCut - 1);
        used += sizeof kCut - 1;
    }
    buffer[used] = '\0';
}

CheckLine* AddCheck(CheckReport* report, const char* id, CheckStatus status)
{
    if (report->count >= CHECK_LINES_MAX)
        return nullptr;
    CheckLine* line = &report->lines[report->count++];
    line->id = id;
    line->status = status;
    line->detail[0] = '\0';
    line->fix[0] = '\0';
    return line;
}

ReportCounts CountReport(const CheckReport* report)
{
    ReportCounts counts = {0, 0, 0};
    for (size_t i = 0; i < report->count; ++i) {
        switch (report->lines[i].status) {
        case CheckStatus::Ok:
            ++counts.ok;
            break;
        case CheckStatus::Warn:
            ++counts.warnings;
            break;
        case CheckStatus::Fail:
            ++counts.problems;
            break;
        }
    }
    return counts;
}

int ReportExitCode(const CheckReport* report)
{
    return CountReport(report).problems == 0 ? 0 : 1;
}

bool WriteReportText(const CheckReport* report, ReportSink sink, void* context)
{
    for (size_t i = 0; i < report->count; ++i) {
        const CheckLine& line = report->lines[i];
        if (!Put(sink, context, StatusWord(line.status)) || !Put(sink, context, line.id) ||
            !Put(sink, context, ": ") || !PutPlain(sink, context, line.detail) || !Put(sink, context, "\r\n"))
            return false;
        if (line.status != CheckStatus::Ok &&
            (!Put(sink, context, "      Fix: ") || !PutPlain(sink, context, line.fix) || !Put(sink, context, "\r\n")))
            return false;
    }
    const ReportCounts counts = CountReport(report);
    return Put(sink, context, "Summary: ") && PutCount(sink, context, counts.ok) && Put(sink, context, " ok, ") &&
           PutCount(sink, context, counts.warnings) &&
           Put(sink, context, counts.warnings == 1 ? " warning, " : " warnings, ") &&
           PutCount(sink, context, counts.problems) &&
           Put(sink, context, counts.problems == 1 ? " problem\r\n" : " problems\r\n");
}

bool WriteReportJson(const CheckReport* report, const char* product, const char* version, ReportSink sink,
                     void* context)
{
    if (!Put(sink, context, "{\"product\":") || !PutJsonString(sink, context, product) ||
        !Put(sink, context, ",\"version\":") || !PutJsonString(sink, context, version) ||
        !Put(sink, context, ",\"checks\":["))
        return false;
    for (size_t i = 0; i < report->count; ++i) {
        const CheckLine& line = report->lines[i];
        if ((i > 0 && !Put(sink, context, ",")) || !Put(sink, context, "{\"id\":") ||
            !PutJsonString(sink, context, line.id) || !Put(sink, context, ",\"status\":\"") ||
            !Put(sink, context, JsonStatus(line.status)) || !Put(sink, context, "\",\"detail\":") ||
            !PutJsonString(sink, context, line.detail) || !Put(sink, context, ",\"fix\":"))
            return false;
        const bool written = line.status == CheckStatus::Ok ? Put(sink, context, "null")
                                                            : PutJsonString(sink, context, line.fix);
        if (!written || !Put(sink, context, "}"))
            return false;
    }
    const ReportCounts counts = CountReport(report);
    return Put(sink, context, "],\"ok\":") && PutCount(sink, context, counts.ok) &&
           Put(sink, context, ",\"warnings\":") && PutCount(sink, context, counts.warnings) &&
           Put(sink, context, ",\"problems\":") && PutCount(sink, context, counts.problems) &&
           Put(sink, context, "}\r\n");
}
