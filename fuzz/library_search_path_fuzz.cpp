// The folders -install searches for the library, from a module path of any bytes: the first folder
// is the module's own up to its last real backslash (a trail byte is none), it holds no ';' that
// could split it into a folder relative to the current one, and nothing is written past capacity.
#include "fuzz_input.h"
#include "library_search_path.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input = {data, size, 0, {}};
    LeadByteTable leads;
    PickLeadBytes(&input, &leads);
    const size_t capacity = TakeByte(&input) * 3u;
    const char* module = TakeText(&input);
    const char* system = TakeText(&input);
    char* path = TakeBuffer(&input, capacity + 1);
    path[capacity] = 'G';

    const bool formed = BuildLibrarySearchPath(module, system, &leads, path, capacity);
    REQUIRE(path[capacity] == 'G');
    if (capacity != 0 && !formed)
        REQUIRE(path[0] == '\0');
    if (!formed)
        return 0;

    size_t lastSlash = std::string::npos;
    for (size_t at = 0; module[at] != '\0'; at += NameCharWidth(&leads, module + at)) {
        if (module[at] == '\\')
            lastSlash = at;
    }
    REQUIRE(lastSlash != std::string::npos);
    std::string folder(module, lastSlash);
    if (folder.size() == 2 && folder[1] == ':')
        folder += '\\';
    REQUIRE(folder.find(';') == std::string::npos && !folder.empty() && system[0] != '\0');
    REQUIRE(std::string(path) == folder + ";" + system);
    REQUIRE(strlen(path) < capacity);
    return 0;
}
