// Staging every attachment of a message against a model of the staging folder that other sends
// share: a copy never replaces a file, every copy lies in the folder itself, a failed staging
// removes the copies it made and names the attachment that failed, memory that cannot be had
// leaves nothing behind, and each staged path reaches Corvenu as one "/attach:" argument.
#include "argument_split.h"
#include "failure_messages.h"
#include "fuzz_input.h"
#include "heap_bytes.h"
#include "path_capacity.h"
#include "safe_file_name.h"
#include "send_command_line_or_null.h"
#include "stage_files.h"
#include "staging_paths.h"

#include <set>
#include <string>

namespace {

struct Attachment {
    bool unreadable;
    bool copyFails;    // the copy fails for a reason other than a taken name
    size_t takenNames; // names that other sends take just before this one tries them
};

struct Folder {
    const MapiMessage* message;
    Attachment* attachments;
    std::set<std::string> files;  // every file in the staging folder
    std::set<std::string> copies; // those this staging made
    const LeadByteTable* leads;
    std::string prefix;
};

// The index handed in must name the attachment whose path comes with it.
Attachment* Find(Folder* folder, uint32_t index, const char* source)
{
    REQUIRE(index < folder->message->nFileCount && folder->message->lpFiles[index].lpszPathName == source);
    return &folder->attachments[index];
}

bool SourceReadable(void* context, uint32_t index, const char* path)
{
    return !Find(static_cast<Folder*>(context), index, path)->unreadable;
}

CopyAttempt TryModelCopy(void* context, uint32_t index, const char* source, const char* target)
{
    Folder* folder = static_cast<Folder*>(context);
    Attachment* attachment = Find(folder, index, source);
    REQUIRE(strlen(target) < kPathCapacity);
    REQUIRE(strncmp(target, folder->prefix.c_str(), folder->prefix.size()) == 0);
    REQUIRE(!HasSingleByteChar(folder->leads, target + folder->prefix.size(), "\\/:", NameCharWidth));
    if (folder->files.count(target) != 0)
        return CopyAttempt::NameTaken;
    if (attachment->takenNames != 0) {
        --attachment->takenNames;
        folder->files.insert(target);
        return CopyAttempt::NameTaken;
    }
    if (attachment->copyFails)
        return CopyAttempt::Failed;
    folder->files.insert(target);
    folder->copies.insert(target);
    return CopyAttempt::Copied;
}

void RemoveCopy(void* context, const char* path)
{
    Folder* folder = static_cast<Folder*>(context);
    REQUIRE(folder->copies.erase(path) == 1); // never another send's file
    folder->files.erase(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input = {data, size, 0, {}};
    LeadByteTable leads;
    PickLeadBytes(&input, &leads);
    const uint8_t flags = TakeByte(&input);
    const uint32_t count = TakeByte(&input) % 9;
    const bool failing = PickAllocationFailure(&input);
    // A folder path never holds a quote; the platform refuses it in every name.
    char* tempDir = TakeText(&input);
    for (char* at = tempDir; *at != '\0'; ++at)
        *at = *at == '"' ? '_' : *at;

    std::unique_ptr<MapiFileDesc[]> files(new MapiFileDesc[count]());
    std::unique_ptr<Attachment[]> attachments(new Attachment[count]());
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t choice = TakeByte(&input);
        attachments[i] = {(choice & 4) != 0, (choice & 8) != 0, static_cast<size_t>(choice >> 4) % 6};
        files[i].lpszPathName = TakeTextOrNull(&input, (choice & 1) != 0);
        files[i].lpszFileName = TakeTextOrNull(&input, (choice & 2) != 0);
    }
    MapiMessage message = {};
    message.nFileCount = count;
    message.lpFiles = (flags & 1) != 0 && count != 0 ? nullptr : files.get();

    // The folder is null when it could not be formed or made.
    char* stagingFolder = TakeBuffer(&input, kPathCapacity);
    const bool folderUsable = (flags & 2) == 0 && BuildStagingFolder(tempDir, stagingFolder, kPathCapacity);
    if (!folderUsable)
        stagingFolder[0] = '\0';
    Folder folder = {&message, attachments.get(), {}, {}, &leads, std::string(stagingFolder) + "\\"};
    const StagingOps ops = {&folder, SourceReadable, TryModelCopy, RemoveCopy};

    const size_t live = LiveAllocations();
    char* untouched[1] = {};
    char** staged = untouched; // overwritten on every path
    uint32_t failedIndex = 12345;
    const uint32_t result =
        StageFiles(&message, folderUsable ? stagingFolder : nullptr, &leads, &ops, &staged, &failedIndex);
    FailAllocationsFrom(0);

    if (result != SUCCESS_SUCCESS) {
        REQUIRE(staged == nullptr);
        REQUIRE(folder.copies.empty());
        REQUIRE(result == MAPI_E_ATTACHMENT_NOT_FOUND || result == MAPI_E_ATTACHMENT_WRITE_FAILURE ||
                (failing && result == MAPI_E_INSUFFICIENT_MEMORY));
        REQUIRE(count != 0 && failedIndex < count);
        if (message.lpFiles == nullptr) {
            REQUIRE(result == MAPI_E_ATTACHMENT_NOT_FOUND || result == MAPI_E_INSUFFICIENT_MEMORY);
        } else if (result != MAPI_E_INSUFFICIENT_MEMORY) {
            const MapiFileDesc* file = &files[failedIndex];
            const bool notFound = file->lpszPathName == nullptr || attachments[failedIndex].unreadable;
            REQUIRE((result == MAPI_E_ATTACHMENT_NOT_FOUND) == notFound);
            if (!notFound && !failing && folderUsable && !attachments[failedIndex].copyFails) {
                // Only a name too long for the folder is left as a reason: there is always a free one.
                char name[kPathCapacity];
                REQUIRE(!ReduceToSafeFileName(file->lpszFileName, file->lpszPathName, &leads, name, sizeof name) ||
                        folder.prefix.size() + strlen(name) + 5 >= kPathCapacity);
            }
            char text[kPathCapacity];
            FormatAttachmentMessage(result, file, &leads, text, sizeof text);
        }
        for (uint32_t i = 0; message.lpFiles != nullptr && i < failedIndex; ++i)
            REQUIRE(files[i].lpszPathName != nullptr && !attachments[i].unreadable);
        REQUIRE(LiveAllocations() == live);
        return 0;
    }

    REQUIRE(count == 0 ? staged == nullptr : staged != nullptr);
    REQUIRE(folder.copies.size() == count);
    std::set<std::string> seen;
    for (uint32_t i = 0; i < count; ++i) {
        REQUIRE(folder.copies.count(staged[i]) == 1);
        REQUIRE(seen.insert(staged[i]).second);
        REQUIRE(files[i].lpszPathName != nullptr && !attachments[i].unreadable && !attachments[i].copyFails);
    }

    // On Corvenu's command line each staged path is one argument, read back byte for byte.
    char* line = BuildSendCommandLine("C:\\Corvenu", nullptr, staged, count);
    REQUIRE(line != nullptr);
    const std::vector<std::string> arguments = SplitArguments(line + strlen("C:\\Corvenu\\corvenu.exe"), &leads);
    REQUIRE(arguments.size() == count + 1 && arguments[0] == OSTRIMO_SEND_OPTION);
    for (uint32_t i = 0; i < count; ++i)
        REQUIRE(arguments[i + 1] == std::string(OSTRIMO_ATTACH_OPTION) + staged[i]);
    FreeBytes(line);
    FreeStagedPaths(staged, count);
    REQUIRE(LiveAllocations() == live);
    return 0;
}
