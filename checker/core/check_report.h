// The checker's report: one line per check in the order run, each a status, a stable id, a plain
// English detail and, for a warning or a problem, the one action that fixes it. Written as text for
// a person and as one JSON object for scripts; both come from the same lines, so they never disagree.
#pragma once
#include <stddef.h>

enum class CheckStatus : unsigned char { Ok, Warn, Fail };

// Detail and fix, UTF-8 with their NUL; a longer text is cut at a whole character and ends in "...".
#define CHECK_TEXT_CAPACITY 1024
#define CHECK_LINES_MAX 20

struct CheckLine {
    const char* id;
    CheckStatus status;
    char detail[CHECK_TEXT_CAPACITY];
    char fix[CHECK_TEXT_CAPACITY]; // "" for a line that is OK
};

struct CheckReport {
    CheckLine lines[CHECK_LINES_MAX];
    size_t count;
};

struct ReportCounts {
    size_t ok;
    size_t warnings;
    size_t problems;
};

// Joins the pieces into buffer, cutting as CHECK_TEXT_CAPACITY says; a null piece counts as "".
void JoinText(char* buffer, size_t capacity, const char* const* pieces, size_t count);

// The next line, its texts empty; null when the report is full (every caller's line has a place:
// CHECK_LINES_MAX is more than the checks and the sends together).
CheckLine* AddCheck(CheckReport* report, const char* id, CheckStatus status);

ReportCounts CountReport(const CheckReport* report);
// 0 when no check failed, warnings allowed; 1 when one did.
int ReportExitCode(const CheckReport* report);

// Receives the report's bytes in order; false stops the writing.
typedef bool (*ReportSink)(void* context, const char* bytes, size_t count);

// "OK    id: detail", a "      Fix: ..." line after each warning and problem, then the summary line.
bool WriteReportText(const CheckReport* report, ReportSink sink, void* context);
// {"product":..,"version":..,"checks":[{"id","status","detail","fix"}..],"ok","warnings","problems"}
// on one line. Bytes that are not UTF-8 become U+FFFD, so that the object always parses.
bool WriteReportJson(const CheckReport* report, const char* product, const char* version, ReportSink sink,
                     void* context);
