// The numbered candidate from any pieces and any counter, into a buffer of any size: exactly drive,
// directory, base name, the counter in parentheses and the extension when it fits, refused when it
// does not, and never a byte past the buffer.
#include "fuzz_input.h"
#include "numbered_name.h"

#include <algorithm>
#include <string>

namespace {

void TakePiece(FuzzInput* input, char* piece, size_t capacity)
{
    const char* text = TakeText(input);
    const size_t length = std::min(strlen(text), capacity - 1);
    memcpy(piece, text, length);
    piece[length] = '\0';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input = {data, size, 0, {}};
    const uint8_t capacityChoice = TakeByte(&input);
    const int32_t counter = static_cast<int32_t>(TakeWord(&input));
    std::unique_ptr<PathPieces> pieces(new PathPieces);
    TakePiece(&input, pieces->drive, sizeof pieces->drive);
    TakePiece(&input, pieces->directory, sizeof pieces->directory);
    TakePiece(&input, pieces->baseName, sizeof pieces->baseName);
    TakePiece(&input, pieces->extension, sizeof pieces->extension);
    // The staging's 260 bytes, or any size up to what the longest pieces need.
    const size_t capacity = capacityChoice < 0x80 ? 260 : (capacityChoice - 0x80) * 7;

    const std::string expected = std::string(pieces->drive) + pieces->directory + pieces->baseName + "(" +
                                 std::to_string(counter) + ")" + pieces->extension;
    char* buffer = TakeBuffer(&input, capacity);
    const bool fits = BuildNumberedName(pieces.get(), counter, buffer, capacity);
    REQUIRE(fits == (expected.size() + 1 <= capacity));
    if (capacity != 0) {
        REQUIRE(memchr(buffer, '\0', capacity) != nullptr);
        REQUIRE(expected.compare(0, strlen(buffer), buffer) == 0);
    }
    if (fits)
        REQUIRE(buffer == expected);
    return 0;
}
