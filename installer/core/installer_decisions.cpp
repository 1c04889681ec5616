#include "installer_decisions.h"

const char16_t kVantrelClient[] = u"Vantrel";

namespace {

// Windows compares key names and paths by each unit's simple upper case. The letters of the scripts
// that folder names are written in fold here as they do there; others are compared as they stand.
char16_t FoldCase(char16_t unit)
{
    const unsigned u = unit;
    unsigned folded = u;
    if ((u >= 0x61 && u <= 0x7A) || (u >= 0xE0 && u <= 0xFE && u != 0xF7) || (u >= 0x3B1 && u <= 0x3CB && u != 0x3C2) ||
        (u >= 0x430 && u <= 0x44F) || (u >= 0xFF41 && u <= 0xFF5A))
        folded = u - 0x20;
    else if (u == 0xFF)
        folded = 0x178;
    else if (u >= 0x450 && u <= 0x45F)
        folded = u - 0x50;
    else if ((u >= 0x100 && u <= 0x12F) || (u >= 0x132 && u <= 0x137) || (u >= 0x14A && u <= 0x177) ||
             (u >= 0x460 && u <= 0x481) || (u >= 0x48A && u <= 0x4BF))
        folded = u & ~1u; // the capital is the even one of its pair
    else if ((u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E))
        folded = u % 2 == 0 ? u - 1 : u; // here the odd one
    else if (u == 0x3AC)
        folded = 0x386;
    else if (u >= 0x3AD && u <= 0x3AF)
        folded = u - 0x25;
    else if (u == 0x3CC)
        folded = 0x38C;
    else if (u == 0x3CD || u == 0x3CE)
        folded = u - 0x3F;
    return static_cast<char16_t>(folded);
}

bool SameFolded(const char16_t* a, const char16_t* b, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    return true;
}

size_t StringLength(const char16_t* text, size_t capacity)
{
    size_t length = 0;
    while (length < capacity && text[length] != u'\0')
        ++length;
    return length;
}

struct Span {
    const char16_t* text;
    size_t length;
};

// "\??\" + path, with the flag '!' before it or not; a name in another form names nothing of ours.
bool IsInstalledEntry(Span entry, const InstalledPaths& installed)
{
    static const char16_t kPrefix[] = u"\\??\\";
    const size_t prefixLength = 4;
    if (entry.length != 0 && entry.text[0] == u'!') {
        ++entry.text;
        --entry.length;
    }
    if (entry.length < prefixLength || !SameFolded(entry.text, kPrefix, prefixLength))
        return false;
    const Span path = {entry.text + prefixLength, entry.length - prefixLength};

    size_t folderLength = installed.folderLength;
    while (folderLength != 0 && installed.folder[folderLength - 1] == u'\\')
        --folderLength;
    // A drive's root ("C:\\") or a name without a folder above it would own every path below it.
    bool belowAFolder = false;
    for (size_t i = 0; i < folderLength && !belowAFolder; ++i)
        belowAFolder = installed.folder[i] == u'\\';
    if (belowAFolder && path.length >= folderLength && SameFolded(path.text, installed.folder, folderLength) &&
        (path.length == folderLength || path.text[folderLength] == u'\\'))
        return true;
    for (size_t i = 0; i < installed.fileCount; ++i)
        if (installed.fileLengths[i] != 0 && path.length == installed.fileLengths[i] &&
            SameFolded(path.text, installed.files[i], path.length))
            return true;
    return false;
}

char16_t* CopyString(char16_t* to, Span from)
{
    for (size_t i = 0; i < from.length; ++i)
        *to++ = from.text[i];
    *to++ = u'\0';
    return to;
}

} // namespace

bool IsClientKeyName(const char16_t* name, size_t length)
{
    if (name == nullptr || length == 0 || length > CLIENT_KEY_NAME_LIMIT)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (name[i] == u'\\' || name[i] == u'\0')
            return false;
    return true;
}

bool NamesVantrel(const char16_t* client, size_t length)
{
    const size_t vantrelLength = sizeof kVantrelClient / sizeof kVantrelClient[0] - 1;
    return client != nullptr && length == vantrelLength && SameFolded(client, kVantrelClient, length);
}

RememberDecision DecideRemember(const char16_t* current, size_t currentLength)
{
    // A default that is no key name names no client the uninstall could give it back to, and the
    // packages' actions read the remembered name up to its first '\\'.
    if (!IsClientKeyName(current, currentLength))
        return RememberDecision::Forget;
    return NamesVantrel(current, currentLength) ? RememberDecision::KeepRemembered : RememberDecision::RememberIt;
}

GiveBackDecision DecideGiveBack(const char16_t* current, size_t currentLength, const char16_t* remembered,
                                size_t rememberedLength, bool registered)
{
    if (!NamesVantrel(current, currentLength))
        return GiveBackDecision::Keep;
    if (registered && IsClientKeyName(remembered, rememberedLength) && !NamesVantrel(remembered, rememberedLength))
        return GiveBackDecision::WriteRemembered;
    return GiveBackDecision::Delete;
}

RestartListFilter FilterRestartList(const char16_t* list, size_t units, const InstalledPaths& installed,
                                    size_t removeAtMost, char16_t* kept)
{
    RestartListFilter result = {0, 0, 0, 0};
    char16_t* next = kept;
    size_t at = 0;
    while (at < units) {
        const Span source = {list + at, StringLength(list + at, units - at)};
        if (source.length == 0)
            break;
        const size_t sourceAt = at;
        at += source.length + 1;
        const bool hasTarget = at < units;
        Span target = {list + (hasTarget ? at : units), 0};
        if (hasTarget) {
            target.length = StringLength(target.text, units - at);
            at += target.length + 1;
        }
        const bool installedPair =
            IsInstalledEntry(source, installed) || (target.length != 0 && IsInstalledEntry(target, installed));
        if (installedPair && result.removedPairs < removeAtMost) {
            if (result.removedPairs == 0) {
                result.firstRemoved = sourceAt;
                result.firstRemovedLength = source.length;
            }
            ++result.removedPairs;
            continue;
        }
        next = CopyString(next, source);
        if (hasTarget)
            next = CopyString(next, target);
    }
    *next++ = u'\0';
    result.keptUnits = static_cast<size_t>(next - kept);
    return result;
}

bool RestartListDeletes(const char16_t* list, size_t units, const char16_t* path, size_t pathLength)
{
    if (pathLength == 0)
        return false;
    const char16_t* const files[] = {path};
    const size_t lengths[] = {pathLength};
    const InstalledPaths named = {u"", 0, files, lengths, 1};
    size_t at = 0;
    while (at < units) {
        const Span source = {list + at, StringLength(list + at, units - at)};
        if (source.length == 0)
            return false;
        at += source.length + 1;
        const size_t targetLength = at < units ? StringLength(list + at, units - at) : 0;
        at += targetLength + 1;
        if (targetLength == 0 && (source.length == 0 || source.text[0] != u'!') && IsInstalledEntry(source, named))
            return true;
    }
    return false;
}

RawValue ReadRawValue(const char16_t* raw, size_t length)
{
    if (length == 0 || raw[0] != u'#')
        return {RawKind::Text, 0};
    if (length >= 2 && raw[1] == u'#')
        return {RawKind::Text, 1};
    if (length >= 2 && raw[1] == u'%')
        return {RawKind::ExpandText, 2};
    return {RawKind::Other, 0};
}
