// The name a staged copy bears. A caller's lpszFileName may carry folders, a drive, bytes the file
// system refuses or a device name; reduced here to a plain name, so that every copy lies in the
// staging folder itself.
#pragma once
#include "lead_bytes.h"

#include <stddef.h>

// The last component of fileName (after its last "\", "/" or ":", lead bytes taking their trail
// byte), with < > : " / \ | ? *, 0x01-0x1F and a lead byte without its trail byte made "_", and a
// device name given a leading "_". A result of only dots and blanks (empty, ".", "..") falls back
// to pathName's last component, then to "attachment".
// Either text may be null. False when the name and its NUL do not fit in capacity.
bool ReduceToSafeFileName(const char* fileName, const char* pathName, const LeadByteTable* leadBytes,
                          char* buffer, size_t capacity);
