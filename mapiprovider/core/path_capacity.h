// Paths are held in buffers of the platform's MAX_PATH, spelled here so that the portable core can
// size them without the platform's headers.
#pragma once
#include <stddef.h>

constexpr size_t kPathCapacity = 260;

// The longest path, in UTF-16 units, that the platform's Unicode file calls take.
constexpr size_t kWidePathLimit = 32767;
