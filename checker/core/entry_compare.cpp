/*
 * Holds the values read from the registry against the table in two passes. The first lets the text
 * values name the paths at their placeholders and takes the path named most often; the second
 * walks the table in order with those paths fixed and stops at the first row that differs.
 * MatchEntryText serves both passes, binding names as well as checking them. The texts handed out
 * point into the caller's read buffers and are not ended by a NUL of their own, so the buffers
 * must outlive the result and a start is of use only with its length.
 */
#include "entry_compare.h"

#include <string.h>

namespace {

const char kProgram[] = "{program}";
const char kLibrary[] = "{library}";
// One length serves both placeholders because both are 9 characters long; a name of another length
// would need its own.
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
            // at never passes actualLength, so the subtraction cannot wrap, and the length is
            // tested before memcmp reads.
            if (actualLength - at < name->length || memcmp(actual + at, name->start, name->length) != 0)
                return false;
            at += name->length;
            continue;
        }
        // What follows must be bound already: it fixes where this name ends.
        size_t rest = 0;
        // The name takes all that the rest does not need. With the pattern "{program}" /x and the
        // text "C:\a.exe" /x, quotes included, at is 1 of 13 characters and the rest takes 4, so
        // the path gets 13 - 1 - 4 = 8. A second unbound name in the rest, even the same one
        // again, fails the match.
        if (!BoundLength(pattern, program, library, &rest) || rest > actualLength - at)
            return false;
        const EntryText bound = {actual + at, actualLength - at - rest};
        *name = bound;
        at += bound.length;
        // The rest holds only bound names by now, so this recursion goes one level deep. On
        // failure the name is unbound again, so that the caller is not left with a path from a
        // text that did not match.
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
    // Size 0 must be ruled out before size - 1 is used as an index, since it would wrap.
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
        // Each row starts with both names unbound, so its vote does not depend on the rows before
        // it; a row whose pattern lacks the wanted name casts no vote.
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
        // Strictly greater keeps the first of equals: of A, B, B the path B wins with 2, while of
        // A and B with 1 each A stays.
        if (agreeing > most) {
            most = agreeing;
            agreed = candidates[i];
        }
    }
    return agreed;
}

// The mailto command's row of the table: the value of the key that ends in mailto\shell\open\command.
bool IsMailtoCommand(const MailClientEntryValue& value)
{
    static const char kEnd[] = "Protocols\\mailto\\shell\\open\\command";
    const char* path = kMailClientEntryKeys[value.key].path;
    const size_t length = strlen(path);
    // The length test comes before the tail is compared, or the pointer would fall before the
    // start of a shorter path.
    return value.name == nullptr && length >= sizeof kEnd - 1 && strcmp(path + length - (sizeof kEnd - 1), kEnd) == 0;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

EntryText CommandProgram(const char* command, size_t length)
{
    const EntryText none = {nullptr, 0};
    // Stored bytes may hold a NUL at their end, earlier or not at all, so the command is cut at
    // the first one found.
    const void* nul = memchr(command, '\0', length);
    if (nul != nullptr)
        length = static_cast<size_t>(static_cast<const char*>(nul) - command);
    size_t at = 0;
    while (at < length && IsBlank(command[at]))
        ++at;
    if (at < length && command[at] == '"') {
        const void* close = memchr(command + at + 1, '"', length - at - 1);
        // Without a closing quote the program runs to the end of the command; an empty pair of
        // quotes gives none.
        const size_t end = close != nullptr ? static_cast<size_t>(static_cast<const char*>(close) - command) : length;
        return end > at + 1 ? EntryText{command + at + 1, end - at - 1} : none;
    }
    for (size_t i = at; i + 4 <= length; ++i) {
        const char* e = command + i;
        // The | 0x20 folds the letters to lower case, and the end is tested before e[4] so that
        // nothing past length is read. C:\My Apps\a.exe /x gives C:\My Apps\a.exe, while a .exe
        // with another letter after it is passed over.
        if (e[0] == '.' && (e[1] | 0x20) == 'e' && (e[2] | 0x20) == 'x' && (e[3] | 0x20) == 'e' &&
            (i + 4 == length || IsBlank(e[4])))
            return {command + at, i + 4 - at};
    }
    size_t end = at;
    while (end < length && !IsBlank(command[end]))
        ++end;
    return end > at ? EntryText{command + at, end - at} : none;
}

EntryComparison CompareEntry(const EntryValueRead* reads, size_t count, bool clientKeyOnly)
{
    // The paths first, from what most values say, so that one damaged value is the one reported
    // rather than every value that disagrees with it.
    EntryComparison comparison = {EntryDifference::None, 0, AgreedPath(reads, count, clientKeyOnly, true),
                                  AgreedPath(reads, count, clientKeyOnly, false), {nullptr, 0}};
    const size_t rows = sizeof kMailClientEntryValues / sizeof kMailClientEntryValues[0];
    // A text of either kind: the shell starts an expandable command as well.
    for (size_t row = 0; row < rows && row < count; ++row) {
        const EntryValueRead& read = reads[row];
        // An expandable text still yields its command here, though the comparison below accepts
        // only REG_SZ and reports it as WrongType.
        if (IsMailtoCommand(kMailClientEntryValues[row]) && read.exists && read.data != nullptr &&
            (read.type == REGISTRY_TYPE_TEXT || read.type == 2u))
            comparison.command = CommandProgram(read.data, read.size);
    }
    for (size_t row = 0; row < rows; ++row) {
        const MailClientEntryValue& value = kMailClientEntryValues[row];
        if (clientKeyOnly && value.key != 0)
            continue;
        EntryDifference difference = EntryDifference::None;
        // A table row beyond count stands as a value that does not exist, so a short array ends in
        // Missing.
        const EntryValueRead read = row < count ? reads[row] : EntryValueRead{false, 0, nullptr, 0};
        EntryText text = {nullptr, 0};
        // Copies, because the match may bind a name that the vote left open; that binding counts
        // for this row only and the result keeps the voted paths.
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
