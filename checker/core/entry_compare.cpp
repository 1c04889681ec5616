#include "entry_compare.h"

#include <string.h>

namespace {

const char kProgram[] = "{program}";
const char kLibrary[] = "{library}";
const size_t kNameLength = sizeof kProgram - 1;

// The placeholder at pattern, or null when none begins there.
EntryText* PlaceholderAt(const char* pattern, EntryText* program, EntryText* library)
{
    if (strncmp(pattern, kProgram, kNameLength) == 0)
        return program;
    if (strncmp(pattern, kLibrary, kNameLength) == 0)
        return library;
    return nullptr;
}

// The length of pattern with its bound names in place; false when a name in it is unbound.
bool BoundLength(const char* pattern, EntryText* program, EntryText* library, size_t* length)
{
    *length = 0;
    while (*pattern != '\0') {
        EntryText* name = PlaceholderAt(pattern, program, library);
        if (name == nullptr) {
            ++*length;
            ++pattern;
        } else if (name->start == nullptr) {
            return false;
        } else {
            *length += name->length;
            pattern += kNameLength;
        }
    }
    return true;
}

} // namespace

bool MatchEntryText(const char* pattern, const char* actual, size_t actualLength, EntryText* program,
                    EntryText* library)
{
    size_t at = 0;
    while (*pattern != '\0') {
        EntryText* name = PlaceholderAt(pattern, program, library);
        if (name == nullptr) {
            if (at >= actualLength || actual[at] != *pattern)
                return false;
            ++at;
            ++pattern;
            continue;
        }
        pattern += kNameLength;
        if (name->start != nullptr) {
            if (actualLength - at < name->length || memcmp(actual + at, name->start, name->length) != 0)
                return false;
            at += name->length;
            continue;
        }
        // What follows must be bound already: it fixes where this name ends.
        size_t rest = 0;
        if (!BoundLength(pattern, program, library, &rest) || rest > actualLength - at)
            return false;
        const EntryText bound = {actual + at, actualLength - at - rest};
        *name = bound;
        at += bound.length;
        if (!MatchEntryText(pattern, actual + at, actualLength - at, program, library)) {
            *name = {nullptr, 0};
            return false;
        }
        return true;
    }
    return at == actualLength;
}

namespace {

bool SameText(const EntryText& a, const EntryText& b)
{
    return a.length == b.length && memcmp(a.start, b.start, a.length) == 0;
}

// The stored text of a REG_SZ read without its NUL; false when it is not such a text.
bool StoredText(const EntryValueRead& read, EntryText* text)
{
    if (!read.exists || read.type != REGISTRY_TYPE_TEXT || read.size == 0 || read.data[read.size - 1] != '\0')
        return false;
    *text = {read.data, read.size - 1};
    return true;
}

// The path that most of the values naming it agree on, the first of equals; unbound when none matches.
EntryText AgreedPath(const EntryValueRead* reads, size_t count, bool clientKeyOnly, bool program)
{
    const size_t rows = sizeof kMailClientEntryValues / sizeof kMailClientEntryValues[0];
    EntryText candidates[rows];
    size_t found = 0;
    for (size_t row = 0; row < rows && row < count; ++row) {
        const MailClientEntryValue& value = kMailClientEntryValues[row];
        EntryText text = {nullptr, 0};
        EntryText bound[2] = {{nullptr, 0}, {nullptr, 0}};
        if ((clientKeyOnly && value.key != 0) || value.type != EntryValueType::Text || !StoredText(reads[row], &text) ||
            !MatchEntryText(value.data, text.start, text.length, &bound[0], &bound[1]))
            continue;
        const EntryText& path = bound[program ? 0 : 1];
        if (path.start != nullptr)
            candidates[found++] = path;
    }
    EntryText agreed = {nullptr, 0};
    size_t most = 0;
    for (size_t i = 0; i < found; ++i) {
        size_t agreeing = 0;
        for (size_t j = 0; j < found; ++j)
            agreeing += SameText(candidates[i], candidates[j]) ? 1 : 0;
        if (agreeing > most) {
            most = agreeing;
            agreed = candidates[i];
        }
    }
    return agreed;
}

} // namespace

EntryComparison CompareEntry(const EntryValueRead* reads, size_t count, bool clientKeyOnly)
{
    // The paths first, from what most values say, so that one damaged value is the one reported
    // rather than every value that disagrees with it.
    EntryComparison comparison = {EntryDifference::None, 0, AgreedPath(reads, count, clientKeyOnly, true),
                                  AgreedPath(reads, count, clientKeyOnly, false)};
    const size_t rows = sizeof kMailClientEntryValues / sizeof kMailClientEntryValues[0];
    for (size_t row = 0; row < rows; ++row) {
        const MailClientEntryValue& value = kMailClientEntryValues[row];
        if (clientKeyOnly && value.key != 0)
            continue;
        EntryDifference difference = EntryDifference::None;
        const EntryValueRead read = row < count ? reads[row] : EntryValueRead{false, 0, nullptr, 0};
        EntryText text = {nullptr, 0};
        EntryText program = comparison.program;
        EntryText library = comparison.library;
        if (!read.exists) {
            difference = EntryDifference::Missing;
        } else if (value.type == EntryValueType::Binary) {
            if (read.type != REGISTRY_TYPE_BYTES)
                difference = EntryDifference::WrongType;
            else if (read.size != value.size || memcmp(read.data, value.data, value.size) != 0)
                difference = EntryDifference::WrongData;
        } else if (read.type != REGISTRY_TYPE_TEXT) {
            difference = EntryDifference::WrongType;
        } else if (!StoredText(read, &text) || !MatchEntryText(value.data, text.start, text.length, &program, &library)) {
            difference = EntryDifference::WrongData;
        }
        if (difference != EntryDifference::None) {
            comparison.difference = difference;
            comparison.row = row;
            break;
        }
    }
    return comparison;
}
