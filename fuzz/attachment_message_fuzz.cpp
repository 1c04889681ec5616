// The message that names an attachment that could not be staged, from the caller's names and into a
// buffer of any size: the fixed text and as much of the name as fits in whole characters, never a
// byte past the buffer and never half a double-byte character.
#include "failure_messages.h"
#include "fuzz_input.h"
#include "ostrimo_texts.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input = {data, size, 0, {}};
    LeadByteTable leads;
    PickLeadBytes(&input, &leads);
    const uint8_t flags = TakeByte(&input);
    const size_t capacity = TakeByte(&input) * 2;
    MapiFileDesc file = {};
    file.lpszPathName = TakeTextOrNull(&input, (flags & 1) != 0);
    file.lpszFileName = TakeTextOrNull(&input, (flags & 2) != 0);
    const MapiFileDesc* described = (flags & 4) != 0 ? nullptr : &file;
    const uint32_t code = (flags & 8) != 0 ? MAPI_E_ATTACHMENT_NOT_FOUND : MAPI_E_ATTACHMENT_WRITE_FAILURE;

    char* buffer = TakeBuffer(&input, capacity);
    FormatAttachmentMessage(code, described, &leads, buffer, capacity);
    if (capacity == 0)
        return 0;
    REQUIRE(memchr(buffer, '\0', capacity) != nullptr);

    const std::string prefix =
        code == MAPI_E_ATTACHMENT_NOT_FOUND ? OSTRIMO_ATTACHMENT_NOT_FOUND_TEXT : OSTRIMO_ATTACHMENT_COPY_TEXT;
    const char* name = "";
    if (described != nullptr)
        name = file.lpszPathName != nullptr ? file.lpszPathName : file.lpszFileName != nullptr ? file.lpszFileName : "";
    // The longest run of whole characters of the name that fits behind the text.
    std::string expected;
    if (prefix.size() < capacity) {
        expected = prefix;
        for (const char* at = name; *at != '\0'; at += CharWidth(&leads, at)) {
            if (expected.size() + CharWidth(&leads, at) >= capacity)
                break;
            expected.append(at, CharWidth(&leads, at));
        }
    }
    REQUIRE(buffer == expected);
    return 0;
}
