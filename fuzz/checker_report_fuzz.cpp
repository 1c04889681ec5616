// The checker's entry comparison and its report, for any values read from the registry and any
// texts: an entry found equal is exactly the table with the learnt paths in place, and the JSON
// object is always UTF-8 without a raw control byte, whatever bytes the details carry.
#include "check_report.h"
#include "entry_compare.h"
#include "fuzz_input.h"

#include <algorithm>
#include <string>

namespace {

const size_t kRows = sizeof kMailClientEntryValues / sizeof kMailClientEntryValues[0];

std::string Expand(const char* pattern, const EntryText& program, const EntryText& library)
{
    std::string text;
    for (const char* at = pattern; *at != '\0';) {
        if (strncmp(at, "{program}", 9) == 0 && program.start != nullptr) {
            text.append(program.start, program.length);
            at += 9;
        } else if (strncmp(at, "{library}", 9) == 0 && library.start != nullptr) {
            text.append(library.start, library.length);
            at += 9;
        } else {
            text += *at++;
        }
    }
    return text;
}

bool Append(void* context, const char* bytes, size_t count)
{
    static_cast<std::string*>(context)->append(bytes, count);
    return true;
}

bool IsUtf8(const std::string& s)
{
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = s[i];
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size())
            return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input = {data, size, 0, {}};
    // One read per table row: whether it exists, its type, and its bytes (a text's NUL is a choice).
    EntryValueRead reads[kRows];
    std::string stored[kRows];
    for (size_t row = 0; row < kRows; ++row) {
        const uint8_t choice = TakeByte(&input);
        stored[row] = TakeText(&input);
        if (choice & 1)
            stored[row].push_back('\0');
        reads[row] = {(choice & 2) == 0, (choice & 4) ? 4u : (choice & 8) ? REGISTRY_TYPE_BYTES : REGISTRY_TYPE_TEXT,
                      nullptr, 0};
    }
    // Each in a block of its exact size.
    std::unique_ptr<char[]> blocks[kRows];
    for (size_t row = 0; row < kRows; ++row) {
        blocks[row].reset(new char[stored[row].size() + 1]);
        memcpy(blocks[row].get(), stored[row].data(), stored[row].size());
        reads[row].data = blocks[row].get();
        reads[row].size = stored[row].size();
    }
    const bool clientKeyOnly = TakeByte(&input) & 1;
    const EntryComparison comparison = CompareEntry(reads, kRows, clientKeyOnly);
    REQUIRE(comparison.difference == EntryDifference::None || comparison.row < kRows);
    // The mailto command's program lies within that value's bytes, before any NUL.
    if (comparison.command.start != nullptr) {
        bool within = false;
        for (size_t row = 0; row < kRows; ++row) {
            const char* start = reads[row].data;
            if (comparison.command.start >= start && comparison.command.start < start + reads[row].size) {
                within = comparison.command.length > 0 &&
                         comparison.command.length <= reads[row].size - size_t(comparison.command.start - start) &&
                         memchr(comparison.command.start, '\0', comparison.command.length) == nullptr;
            }
        }
        REQUIRE(within);
    }
    if (comparison.difference == EntryDifference::None) {
        for (size_t row = 0; row < kRows; ++row) {
            const MailClientEntryValue& value = kMailClientEntryValues[row];
            if (clientKeyOnly && value.key != 0)
                continue;
            REQUIRE(reads[row].exists);
            if (value.type == EntryValueType::Text)
                REQUIRE(Expand(value.data, comparison.program, comparison.library) + std::string(1, '\0') ==
                        stored[row]);
            else
                REQUIRE(stored[row] == std::string(value.data, value.size));
        }
    }

    // A report of lines whose details and fixes are the input's texts, as bytes of any kind.
    std::unique_ptr<CheckReport> report(new CheckReport);
    report->count = 0;
    const size_t lines = TakeByte(&input) % (CHECK_LINES_MAX + 2);
    size_t fixes = 0;
    for (size_t i = 0; i < lines; ++i) {
        const CheckStatus status = static_cast<CheckStatus>(TakeByte(&input) % 3);
        CheckLine* line = AddCheck(report.get(), "fuzz.id", status);
        const char* const detail[] = {TakeText(&input), TakeText(&input)};
        const char* const fix[] = {TakeText(&input)};
        if (line == nullptr) {
            REQUIRE(report->count == CHECK_LINES_MAX);
            continue;
        }
        JoinText(line->detail, sizeof line->detail, detail, 2);
        JoinText(line->fix, sizeof line->fix, fix, 1);
        REQUIRE(strlen(line->detail) < CHECK_TEXT_CAPACITY);
        fixes += status != CheckStatus::Ok ? 1 : 0;
    }
    std::string json;
    REQUIRE(WriteReportJson(report.get(), "Vantrel", "1.2.1.0", Append, &json));
    REQUIRE(IsUtf8(json));
    for (size_t i = 0; i + 2 < json.size(); ++i)
        REQUIRE(static_cast<unsigned char>(json[i]) >= 0x20);
    std::string text;
    REQUIRE(WriteReportText(report.get(), Append, &text));
    size_t breaks = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++breaks;
    // Exactly one break per line, fix and summary, whatever control characters a detail holds.
    REQUIRE(breaks == report->count + fixes + 1);
    REQUIRE(std::count(text.begin(), text.end(), '\n') == static_cast<long>(breaks));
    return 0;
}
