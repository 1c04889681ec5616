// Paths are held in buffers of the platform's MAX_PATH, spelled here so that the portable core can
// size them without the platform's headers.
#pragma once
#include <stddef.h>

constexpr size_t kPathCapacity = 260;
