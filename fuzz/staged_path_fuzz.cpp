// Where a copy is put, from any temporary directory and any names a caller gives: the staging folder
// text, the first target and every numbered candidate the renaming tries. Each lies in the staging
// folder itself, fits in 260 bytes or is refused, and is the first target with "(n)" put before the
// extension, n counting from 0, for as long as other sends hold the names.
#include "copy_under_free_name.h"
#include "fuzz_input.h"
#include "path_capacity.h"
#include "path_split.h"
#include "safe_file_name.h"
#include "staging_paths.h"

#include <string>

namespace {

const char kSource[] = "C:\\source\\file.bin";
const uint32_t kAttachment = 7;

struct Copier {
    const LeadByteTable* leads;
    std::string prefix; // the staging folder and its backslash
    size_t takenNames;  // how many of the names tried other sends already hold
    bool copyFails;     // the copy to the first free name fails for another reason
    std::vector<std::string> tried;
};

CopyAttempt TryCandidate(void* context, uint32_t attachment, const char* source, const char* target)
{
    Copier* copier = static_cast<Copier*>(context);
    REQUIRE(attachment == kAttachment && source == kSource);
    REQUIRE(strlen(target) < kPathCapacity);
    REQUIRE(strncmp(target, copier->prefix.c_str(), copier->prefix.size()) == 0);
    const char* name = target + copier->prefix.size();
    REQUIRE(*name != '\0');
    REQUIRE(!HasSingleByteChar(copier->leads, name, "\\/:", NameCharWidth));
    // Not even as a trail byte: quoted on Corvenu's line, a last "\" would escape the closing quote.
    REQUIRE(target[strlen(target) - 1] != '\\');
    copier->tried.push_back(target);
    if (copier->tried.size() <= copier->takenNames)
        return CopyAttempt::NameTaken;
    return copier->copyFails ? CopyAttempt::Failed : CopyAttempt::Copied;
}

// Mostly a few taken names, now and then enough for the counter to grow from two digits to three;
// a longer search tells nothing new, since the counter's digits only ever grow.
size_t TakeTakenNames(FuzzInput* input)
{
    const uint8_t choice = TakeByte(input);
    return choice < 224 ? choice % 12 : 95 + (choice - 224);
}

// The names the renaming must try, in order, and how it must end.
FreeNameOutcome ExpectedAttempts(const Copier& copier, const std::string& folder, const std::string& name,
                                 std::vector<std::string>* attempts)
{
    attempts->push_back(folder + "\\" + name);
    if (copier.takenNames == 0)
        return copier.copyFails ? FreeNameOutcome::Failed : FreeNameOutcome::Copied;

    size_t dot = std::string::npos;
    for (size_t at = 0; at < name.size(); at += CharWidth(copier.leads, name.c_str() + at)) {
        if (name[at] == '.' && CharWidth(copier.leads, name.c_str() + at) == 1)
            dot = at;
    }
    const std::string baseName = name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    const size_t driveLength = folder.size() >= 2 && folder[1] == ':' ? 2 : 0;
    if (folder.size() + 1 - driveLength > kPathPieceMax || baseName.size() > kPathPieceMax ||
        extension.size() > kPathPieceMax)
        return FreeNameOutcome::NoFreeName;
    for (size_t counter = 0;; ++counter) {
        const std::string candidate = folder + "\\" + baseName + "(" + std::to_string(counter) + ")" + extension;
        if (candidate.size() + 1 > kPathCapacity)
            return FreeNameOutcome::NoFreeName;
        attempts->push_back(candidate);
        if (attempts->size() > copier.takenNames)
            return copier.copyFails ? FreeNameOutcome::Failed : FreeNameOutcome::Copied;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input = {data, size, 0, {}};
    LeadByteTable leads;
    PickLeadBytes(&input, &leads);
    const uint8_t flags = TakeByte(&input);
    const size_t folderCapacity = TakeByte(&input);
    Copier copier = {&leads, std::string(), TakeTakenNames(&input), (flags & 4) != 0, {}};
    const char* tempDir = TakeText(&input);
    const char* fileName = TakeTextOrNull(&input, (flags & 1) != 0);
    const char* pathName = TakeTextOrNull(&input, (flags & 2) != 0);

    const std::string expectedFolder = std::string(tempDir) + "\\" OSTRIMO_STAGING_FOLDER_NAME;
    char* small = TakeBuffer(&input, folderCapacity);
    const bool smallFits = BuildStagingFolder(tempDir, small, folderCapacity);
    REQUIRE(smallFits == (expectedFolder.size() < folderCapacity));
    REQUIRE(!smallFits || small == expectedFolder);

    char* folder = TakeBuffer(&input, kPathCapacity);
    const bool folderFits = BuildStagingFolder(tempDir, folder, kPathCapacity);
    REQUIRE(folderFits == (expectedFolder.size() < kPathCapacity));
    if (!folderFits)
        return 0;
    REQUIRE(folder == expectedFolder);

    char* name = TakeBuffer(&input, kPathCapacity);
    if (!ReduceToSafeFileName(fileName, pathName, &leads, name, kPathCapacity))
        return 0;
    char* target = TakeBuffer(&input, kPathCapacity);
    const bool targetFits = BuildFirstTarget(folder, name, target, kPathCapacity);
    const std::string firstTarget = expectedFolder + "\\" + name;
    REQUIRE(targetFits == (firstTarget.size() < kPathCapacity));
    if (!targetFits)
        return 0;
    REQUIRE(target == firstTarget);

    copier.prefix = expectedFolder + "\\";
    std::vector<std::string> attempts;
    const FreeNameOutcome expected = ExpectedAttempts(copier, expectedFolder, name, &attempts);
    const FreeNameOutcome outcome = CopyUnderFreeName(kAttachment, kSource, target, &leads, TryCandidate, &copier);
    REQUIRE(outcome == expected);
    REQUIRE(copier.tried == attempts);
    if (outcome == FreeNameOutcome::Copied)
        REQUIRE(target == copier.tried.back());
    return 0;
}
