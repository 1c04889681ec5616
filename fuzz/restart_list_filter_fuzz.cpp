// The restart list's filter and its lookup of a deletion over any list a registry may hold, the
// remembered client's name check and the reading of AppSearch's raw form of a value. The filter reads
// no unit past the list and writes none past units + 2; what it keeps is the list's own pairs, byte for
// byte and in their order, less the pairs it removes; each pair is judged as it would be alone; no pair
// that plainly names an installed path stays unless the limit stopped it, and none that cannot name
// one goes; a second pass over what it kept removes nothing more.
#include "fuzz_input.h"
#include "installer_decisions.h"

#include <string>
#include <vector>

namespace {

// A text's bytes as units: bytes 0x80 to 0xBF stand for the Cyrillic letters U+0400 to U+043F, capitals
// and small ones, so that paths fold beyond ASCII; the others for the Latin-1 unit of their value.
std::u16string TakeWide(FuzzInput* input)
{
    const char* bytes = TakeText(input);
    std::u16string wide;
    for (size_t i = 0; bytes[i] != '\0'; ++i) {
        const unsigned char byte = static_cast<unsigned char>(bytes[i]);
        wide += static_cast<char16_t>(byte >= 0x80 && byte < 0xC0 ? 0x400 + (byte - 0x80) : byte);
    }
    return wide;
}

// A pair as the list holds it; a last source may lack its target.
struct Pair {
    std::u16string source;
    std::u16string target;
    bool hasTarget;
};

// The pairs up to the empty source that ends the list, read apart from the filter's own reading.
std::vector<Pair> Pairs(const char16_t* list, size_t units)
{
    std::vector<std::u16string> strings;
    for (size_t at = 0; at < units;) {
        size_t end = at;
        while (end < units && list[end] != u'\0')
            ++end;
        strings.emplace_back(list + at, end - at);
        at = end + 1;
    }
    std::vector<Pair> pairs;
    for (size_t i = 0; i < strings.size() && !strings[i].empty(); i += 2)
        pairs.push_back({strings[i], i + 1 < strings.size() ? strings[i + 1] : u"", i + 1 < strings.size()});
    return pairs;
}

std::u16string UpperAscii(std::u16string text)
{
    for (char16_t& unit : text)
        if (unit >= u'a' && unit <= u'z')
            unit = static_cast<char16_t>(unit - u'a' + u'A');
    return text;
}

// Plainly ours: "\??\" and the folder or a file, in ASCII case only, which any folding of case takes too.
bool PlainlyInstalled(std::u16string entry, const std::u16string& folder, const std::u16string& file)
{
    if (!entry.empty() && entry[0] == u'!')
        entry.erase(0, 1);
    entry = UpperAscii(entry);
    if (entry.compare(0, 4, u"\\??\\") != 0)
        return false;
    const std::u16string path = entry.substr(4);
    std::u16string owned = UpperAscii(folder);
    while (!owned.empty() && owned.back() == u'\\')
        owned.pop_back();
    const bool belowAFolder = owned.find(u'\\') != std::u16string::npos;
    if (belowAFolder && path.compare(0, owned.size(), owned) == 0 &&
        (path.size() == owned.size() || path[owned.size()] == u'\\'))
        return true;
    return !file.empty() && path == UpperAscii(file);
}

// Possibly ours: as PlainlyInstalled, but any two units beyond ASCII may be one letter in two cases. No
// folding takes an ASCII unit to another beyond it, so a pair that is not even this is another's.
bool PossiblyInstalled(std::u16string entry, const std::u16string& folder, const std::u16string& file)
{
    const auto alike = [](const std::u16string& a, size_t at, const std::u16string& b) {
        if (a.size() < at + b.size())
            return false;
        for (size_t i = 0; i < b.size(); ++i) {
            const char16_t x = UpperAscii(std::u16string(1, a[at + i]))[0];
            const char16_t y = UpperAscii(std::u16string(1, b[i]))[0];
            if (x != y && (x < 0x80 || y < 0x80))
                return false;
        }
        return true;
    };
    if (!entry.empty() && entry[0] == u'!')
        entry.erase(0, 1);
    if (!alike(entry, 0, u"\\??\\"))
        return false;
    std::u16string owned = folder;
    while (!owned.empty() && owned.back() == u'\\')
        owned.pop_back();
    const bool belowAFolder = owned.find(u'\\') != std::u16string::npos;
    if (belowAFolder && alike(entry, 4, owned) && (entry.size() == 4 + owned.size() || entry[4 + owned.size()] == u'\\'))
        return true;
    return !file.empty() && entry.size() == 4 + file.size() && alike(entry, 4, file);
}

bool RemovedAlone(const Pair& pair, const InstalledPaths& installed)
{
    std::u16string list = pair.source + u'\0';
    if (pair.hasTarget)
        list += pair.target + u'\0';
    std::vector<char16_t> kept(list.size() + 2);
    return FilterRestartList(list.data(), list.size(), installed, 1, kept.data()).removedPairs == 1;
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

    // The kept pairs are the list's, in order: each input pair is either written as it stood, its
    // source and its target (the closing NUL stands for a last source's missing one), or removed.
    const std::vector<Pair> before = Pairs(list.get(), units);
    const std::vector<Pair> after = Pairs(kept.data(), result.keptUnits);
    size_t next = 0;
    size_t removed = 0;
    for (const Pair& pair : before) {
        if (RemovedAlone(pair, installed) && removed < removeAtMost) {
            REQUIRE(PossiblyInstalled(pair.source, folder, file) ||
                    (pair.hasTarget && !pair.target.empty() && PossiblyInstalled(pair.target, folder, file)));
            if (removed == 0)
                REQUIRE(std::u16string(list.get() + result.firstRemoved, result.firstRemovedLength) == pair.source);
            ++removed;
            continue;
        }
        REQUIRE(next < after.size());
        REQUIRE(after[next].source == pair.source && after[next].target == pair.target &&
                (after[next].hasTarget || !pair.hasTarget));
        REQUIRE(removed == removeAtMost || !(PlainlyInstalled(pair.source, folder, file) ||
                                             (pair.hasTarget && PlainlyInstalled(pair.target, folder, file))));
        ++next;
    }
    REQUIRE(next == after.size());
    REQUIRE(removed == result.removedPairs);
    // Nothing written beyond the closing NUL.
    for (size_t i = result.keptUnits; i < units + 2; ++i)
        REQUIRE(kept[i] == u'#');

    // Taken without a limit, nothing of ours is left for a second pass.
    if (removeAtMost == SIZE_MAX) {
        std::vector<char16_t> again(result.keptUnits + 2);
        const RestartListFilter second =
            FilterRestartList(kept.data(), result.keptUnits, installed, SIZE_MAX, again.data());
        REQUIRE(second.removedPairs == 0);
        // A last source without its target reads the closing NUL as its target the second time.
        REQUIRE(second.keptUnits <= result.keptUnits + 1);
        // Nor a deletion of an installed file.
        REQUIRE(!RestartListDeletes(kept.data(), result.keptUnits, file.data(), file.size()));
    }

    // The lookup agrees with the list's pairs: a deletion is a source of the file, without '!', and an
    // empty target.
    bool deletes = false;
    for (const Pair& pair : before) {
        const char16_t* one[] = {file.c_str()};
        const size_t oneLength[] = {file.size()};
        const InstalledPaths named = {u"", 0, one, oneLength, 1};
        if (pair.target.empty() && pair.source[0] != u'!' && RemovedAlone({pair.source, u"", pair.hasTarget}, named))
            deletes = true;
    }
    REQUIRE(RestartListDeletes(list.get(), units, file.data(), file.size()) == (deletes && !file.empty()));

    // AppSearch's raw form, read from the file's text: the text it finds lies in the raw form's units.
    const RawValue raw = ReadRawValue(file.data(), file.size());
    REQUIRE(raw.at <= file.size() && (raw.kind != RawKind::Other || raw.at == 0));

    const std::u16string name = folder;
    const bool taken = IsClientKeyName(name.data(), name.size());
    REQUIRE(taken == (!name.empty() && name.size() <= CLIENT_KEY_NAME_LIMIT && name.find(u'\\') == std::u16string::npos));
    return 0;
}
