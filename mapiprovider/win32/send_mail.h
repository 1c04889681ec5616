// The send itself, shared by every road into it: the ANSI message Corvenu is handed, and, on the
// Unicode roads, the Unicode message it was narrowed from, whose paths the staging opens.
#pragma once
#include "simple_mapi.h"
#include "simple_mapi_wide.h"

#include <stdint.h>

// The one argument check of both send roads: SUCCESS_SUCCESS, or the caller's result with its
// diagnostic line, which names the road's entry point.
uint32_t CheckSendArguments(const MapiMessage* message);
uint32_t CheckSendArguments(const MapiMessageW* message);

// message has passed CheckSendArguments; wide is null on the ANSI road.
uint32_t SendToCorvenu(const MapiMessage* message, const MapiMessageW* wide);
