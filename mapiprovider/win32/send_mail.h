// The send itself, shared by every road into it: the ANSI message Corvenu is handed, and, on the
// Unicode roads, the Unicode message it was narrowed from, whose paths the staging opens.
#pragma once
#include "simple_mapi.h"
#include "simple_mapi_wide.h"

#include <stdint.h>

// message has passed MAPISendMail's checks; wide is null on the ANSI road.
uint32_t SendToCorvenu(const MapiMessage* message, const MapiMessageW* wide);
