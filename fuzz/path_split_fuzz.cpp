// The split of any path into drive, directory, base name and extension, under either kind of code
// page: whole pieces rebuild the path, the directory ends at the last separator, the extension at
// the last dot after it, a trail byte is neither, and a cut is always reported.
#include "fuzz_input.h"
#include "path_split.h"

#include <string>

namespace {

bool TerminatedWithin(const char* piece, size_t capacity)
{
    return memchr(piece, '\0', capacity) != nullptr;
}

// The last character of a non-empty text, as a pointer to its first byte.
const char* LastChar(const LeadByteTable* leads, const char* text)
{
    const char* last = text;
    for (const char* at = text; *at != '\0'; at += CharWidth(leads, at))
        last = at;
    return last;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input = {data, size, 0, {}};
    LeadByteTable leads;
    PickLeadBytes(&input, &leads);
    const char* path = TakeText(&input);

    std::unique_ptr<PathPieces> pieces(new PathPieces);
    memset(pieces.get(), 0x5A, sizeof *pieces);
    const bool whole = SplitPath(path, &leads, pieces.get());
    REQUIRE(TerminatedWithin(pieces->drive, sizeof pieces->drive));
    REQUIRE(TerminatedWithin(pieces->directory, sizeof pieces->directory));
    REQUIRE(TerminatedWithin(pieces->baseName, sizeof pieces->baseName));
    REQUIRE(TerminatedWithin(pieces->extension, sizeof pieces->extension));
    const std::string drive = pieces->drive;
    const std::string directory = pieces->directory;
    const std::string baseName = pieces->baseName;
    const std::string extension = pieces->extension;

    const bool hasDrive = path[0] != '\0' && path[1] == ':';
    REQUIRE(drive == (hasDrive ? std::string(path, 2) : std::string()));
    const size_t restLength = strlen(path) - drive.size();
    if (restLength <= kPathPieceMax)
        REQUIRE(whole); // no piece can be longer than the rest

    if (whole) {
        REQUIRE(drive + directory + baseName + extension == path);
        // Scanned as the split scans them: each piece starts on a character of the path.
        REQUIRE(directory.empty() || strchr("\\/", *LastChar(&leads, directory.c_str())) != nullptr);
        REQUIRE(!HasSingleByteChar(&leads, baseName.c_str(), "\\/"));
        REQUIRE(!HasSingleByteChar(&leads, extension.c_str(), "\\/"));
        REQUIRE(extension.empty() || extension[0] == '.');
        REQUIRE(extension.empty() || !HasSingleByteChar(&leads, extension.c_str() + 1, "."));
        REQUIRE(!extension.empty() || !HasSingleByteChar(&leads, baseName.c_str(), "."));
    } else {
        REQUIRE(directory.size() == kPathPieceMax || baseName.size() == kPathPieceMax ||
                extension.size() == kPathPieceMax);
        REQUIRE(directory.size() + baseName.size() + extension.size() < restLength);
    }
    return 0;
}
