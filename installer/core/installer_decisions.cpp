#include "installer_decisions.h"

const char16_t kVantrelClient[] = u"Vantrel";

namespace {

// Windows folds case in key names and paths; beyond ASCII the letters are compared as they stand.
char16_t FoldAscii(char16_t unit)
{
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

bool SameFolded(const char16_t* a, const char16_t* b, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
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
    if (folderLength != 0 && path.length >= folderLength && SameFolded(path.text, installed.folder, folderLength) &&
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
    if (current == nullptr || currentLength == 0)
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
