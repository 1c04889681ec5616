// A message in one text form rebuilt in another: the Unicode message handed to MAPISendMailW as the
// ANSI message that the hand-off file and the staging read, and a UTF-8 message as the Unicode one.
// The records keep their counts, classes and order; a null text or record stays null, so that what
// a send does (a hand-off file or not, an attachment without a path) is decided as for the original.
// Every converted text and record is a block of its own from AllocBytes.
#pragma once
#include "simple_mapi.h"
#include "simple_mapi_wide.h"

#include <stdint.h>

enum class TextRole {
    MessageText, // subject, body, message type, date, conversation ID
    Party,       // a recipient's or the originator's name and address
    FileName,    // an attachment's path and file name
};

// Each returns a block from AllocBytes holding the converted text and its NUL, or null when the
// memory cannot be had. Never called with a null text.
struct NarrowOps {
    void* context;
    char* (*narrow)(void* context, const char16_t* text, TextRole role);
};
struct WidenOps {
    void* context;
    char16_t* (*widen)(void* context, const char* text, TextRole role);
};

// The caller guarantees nRecipCount records behind lpRecips when the count is not 0. SUCCESS_SUCCESS,
// or MAPI_E_INSUFFICIENT_MEMORY with nothing kept and *converted empty. ulReserved becomes 0.
uint32_t NarrowMessage(const MapiMessageW* message, const NarrowOps* ops, MapiMessage* converted);
uint32_t WidenMessage(const MapiMessage* message, const WidenOps* ops, MapiMessageW* converted);

// Frees what a conversion made; an empty message is left as it is.
void FreeNarrowedMessage(MapiMessage* converted);
void FreeWidenedMessage(MapiMessageW* converted);
