// Whether the records that a message's counts promise can lie in the address space at all. A count
// is the caller's word, but one whose array would run past the end of memory cannot be kept, and
// reading its records would crash the caller: such a message is refused before one is read.
#pragma once
#include "simple_mapi.h"
#include "simple_mapi_wide.h"

#include <stddef.h>
#include <stdint.h>

// count records of recordSize bytes from records on, ending within the address space. A null array
// holds no records to read: it fits, and what it means is the send's to judge.
bool RecordArrayFits(const void* records, uint32_t count, size_t recordSize);

// Both the recipients' and the files' arrays.
bool MessageArraysFit(const MapiMessage* message);
bool MessageArraysFit(const MapiMessageW* message);
