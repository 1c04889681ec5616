// The mail-client entry as found in one registry view, held against the entry's one table: the
// first value that differs, and the program and library paths that the values name. The paths are
// learnt from the values themselves, since the checker cannot know where an installation put them;
// every later value must then name the same ones.
#pragma once
#include "mail_client_entry_table.h"

#include <stddef.h>

// The registry's own numbers for the two types the entry uses.
#define REGISTRY_TYPE_TEXT 1u  // REG_SZ
#define REGISTRY_TYPE_BYTES 3u // REG_BINARY

// A part of a value's text: a path as the entry names it.
struct EntryText {
    const char* start;
    size_t length;
};

struct EntryValueRead {
    bool exists;
    unsigned long type;
    const char* data; // the stored bytes, a text's NUL included
    size_t size;
};

enum class EntryDifference : unsigned char {
    None,
    Missing,   // no such value (or no such key)
    WrongType, // not the table's type
    WrongData, // another text or other bytes, or a text without its NUL
};

struct EntryComparison {
    EntryDifference difference;
    size_t row;       // the table row of the first difference
    EntryText program; // {nullptr, 0} when no value that matches names it
    EntryText library;
    // The program that the mailto command itself starts, matching or not: the one a link runs.
    EntryText command;
};

// The program that a command line starts: a quoted head up to its closing quote; unquoted, up to
// the first ".exe" that ends a word, as the system's search of a path with blanks finds it first,
// else up to the first blank. {nullptr, 0} when there is none.
EntryText CommandProgram(const char* command, size_t length);

// Whether actual is pattern with {program} and {library} in place. A name already bound must stand
// as it is bound; an unbound one is bound to what stands in its place. A pattern may leave at most
// one name unbound.
bool MatchEntryText(const char* pattern, const char* actual, size_t actualLength, EntryText* program,
                    EntryText* library);

// reads holds one read per table row, in the table's order. With clientKeyOnly only the rows of the
// client key itself count: the view that the 64-bit dispatcher reads holds just those.
EntryComparison CompareEntry(const EntryValueRead* reads, size_t count, bool clientKeyOnly);
