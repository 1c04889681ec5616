// The restart list's filter and its lookup of a deletion over any list a registry may hold, and the
// remembered client's name check: the filter reads no unit past the list, writes no unit past units + 2, keeps the pairs it
// does not remove in their order and none that names an installed path, and a second pass over what
// it kept removes nothing more.
#include "fuzz_input.h"
#include "installer_decisions.h"

#include <string>
#include <vector>

namespace {

// A text's bytes as units: the installed paths need no unit beyond Latin-1 to meet the list's.
std::u16string TakeWide(FuzzInput* input)
{
    const char* bytes = TakeText(input);
    std::u16string wide;
    for (size_t i = 0; bytes[i] != '\0'; ++i)
        wide += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]));
    return wide;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input = {data, size, 0, {}};
    const size_t removeAtMost = TakeByte(&input) % 4 == 0 ? SIZE_MAX : TakeByte(&input) % 4;
    const std::u16string folder = TakeWide(&input);
    const std::u16string file = TakeWide(&input);
    const char16_t* files[] = {file.c_str()};
    const size_t fileLengths[] = {file.size()};
    const InstalledPaths installed = {folder.c_str(), folder.size(), files, fileLengths, 1};

    // The rest of the input is the list, byte pairs as units, NULs included, in a block of its size.
    const size_t units = (size - input.at) / 2;
    std::unique_ptr<char16_t[]> list(new char16_t[units == 0 ? 1 : units]);
    for (size_t i = 0; i < units; ++i)
        list[i] = static_cast<char16_t>(data[input.at + 2 * i] | data[input.at + 2 * i + 1] << 8);
    std::vector<char16_t> kept(units + 2, u'#');
    const RestartListFilter result = FilterRestartList(list.get(), units, installed, removeAtMost, kept.data());
    REQUIRE(result.keptUnits >= 1 && result.keptUnits <= units + 2);
    REQUIRE(kept[result.keptUnits - 1] == u'\0');
    REQUIRE(result.removedPairs <= removeAtMost);
    if (result.removedPairs != 0)
        REQUIRE(result.firstRemoved + result.firstRemovedLength <= units && result.firstRemovedLength != 0);

    // Every kept string is one of the list's strings, in order.
    std::vector<std::u16string> listed;
    for (size_t at = 0; at < units;) {
        size_t end = at;
        while (end < units && list[end] != u'\0')
            ++end;
        listed.emplace_back(list.get() + at, end - at);
        at = end + 1;
    }
    size_t from = 0;
    for (size_t at = 0; at + 1 < result.keptUnits;) {
        std::u16string string(kept.data() + at);
        while (from < listed.size() && listed[from] != string)
            ++from;
        REQUIRE(from < listed.size());
        ++from;
        at += string.size() + 1;
    }

    // Taken without a limit, nothing of ours is left for a second pass.
    if (removeAtMost == SIZE_MAX) {
        std::vector<char16_t> again(result.keptUnits + 2);
        const RestartListFilter second =
            FilterRestartList(kept.data(), result.keptUnits, installed, SIZE_MAX, again.data());
        REQUIRE(second.removedPairs == 0);
        // A last source without its target reads the closing NUL as its target the second time.
        REQUIRE(second.keptUnits <= result.keptUnits + 1);
    }

    // Taken without a limit, no deletion of an installed file is left.
    if (removeAtMost == SIZE_MAX)
        REQUIRE(!RestartListDeletes(kept.data(), result.keptUnits, file.data(), file.size()));

    const std::u16string name = folder;
    const bool taken = IsClientKeyName(name.data(), name.size());
    REQUIRE(taken == (!name.empty() && name.size() <= CLIENT_KEY_NAME_LIMIT && name.find(u'\\') == std::u16string::npos));
    return 0;
}
