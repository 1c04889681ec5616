// The UTF-8 road into the send: a message handed to MAPISendMail whose texts the caller says are
// UTF-8, defined beside MAPISendMailW, whose road it joins.
#pragma once
#include "simple_mapi.h"

#include <stdint.h>

// A message whose ulReserved is kUtf8CodePage, checked as any other.
uint32_t SendUtf8Message(const MapiMessage* message);
