// What the installers decide, apart from the registry they read it from: the setup (through the
// actions library's exports) and the packages' custom actions gather the values, call these and act
// on the answer. Texts are UTF-16 units with their length, as the registry's wide functions give them.
#pragma once
#include <stddef.h>

// A registry key's name has at most 255 characters.
#define CLIENT_KEY_NAME_LIMIT 255

// The client whose default the option DEFAULTMAIL=1 writes; names are compared as the registry
// compares key names, so "vantrel" names it too.
extern const char16_t kVantrelClient[];

// True when name is one key name under the list of mail clients: not empty, no '\', within the limit.
bool IsClientKeyName(const char16_t* name, size_t length);

// True when the default names Vantrel's own key.
bool NamesVantrel(const char16_t* client, size_t length);

// What becomes of the client remembered for the uninstall, as the option replaces a default.
enum class RememberDecision {
    Forget,         // there was no default, or it is no key name: the uninstall has none to give back
    RememberIt,     // the default named another client: that one is given back
    KeepRemembered, // the default names Vantrel already (a repair, a second run): the first one's stays
};

RememberDecision DecideRemember(const char16_t* current, size_t currentLength);

// What becomes of a default at the uninstall.
enum class GiveBackDecision {
    Keep,            // it names another client: someone chose it since
    WriteRemembered, // it names Vantrel, and the client it replaced is still registered
    Delete,          // it names Vantrel, and nothing registered is left to give it back to
};

// registered: the remembered client's key is in the list of mail clients; the caller need not look
// for a name that IsClientKeyName refuses, and such a name counts as not registered.
GiveBackDecision DecideGiveBack(const char16_t* current, size_t currentLength, const char16_t* remembered,
                                size_t rememberedLength, bool registered);

// What this installation owns on the restart list: its folder and everything in it, and files named
// one by one (the libraries in the system folders). Paths as Win32 spells them, without "\??\". A
// drive's root, or a folder named without one above it, names no path: it would take every path below.
struct InstalledPaths {
    const char16_t* folder;
    size_t folderLength;
    const char16_t* const* files;
    const size_t* fileLengths;
    size_t fileCount;
};

// PendingFileRenameOperations holds pairs of "\??\path" (a leading '!' replaces an existing target)
// and its new name, empty for a deletion, each NUL-terminated, the list closed by an empty string.
// The pairs that name an installed path, as source or as target, are left out; the others are copied
// into kept in their order, each with its NUL, followed by the closing empty string.
struct RestartListFilter {
    size_t keptUnits;    // in kept, the closing NUL included; 1 when no pair is kept
    size_t removedPairs; // 0: the list stays as it is, unwritten
    size_t firstRemoved; // the offset in list of the first removed pair's source, and its length
    size_t firstRemovedLength;
};

// The list as stored: units may be odd in pairs (a last source without its target is a pair of its
// own, kept as it stands), may lack its closing empty string, and its last string may lack its NUL.
// An empty string ends the list. kept holds room for units + 2; at most removeAtMost pairs are left
// out, the later ones kept.
RestartListFilter FilterRestartList(const char16_t* list, size_t units, const InstalledPaths& installed,
                                    size_t removeAtMost, char16_t* kept);

// True when a pair of the list deletes path at the restart: its source names path ("\??\" + path,
// as Windows folds case) and its target is empty. Read as FilterRestartList reads the list.
bool RestartListDeletes(const char16_t* list, size_t units, const char16_t* path, size_t pathLength);

// AppSearch's raw form of a registry value, in which the packages hand each default to its rollback: a
// text as it stands, "##..." for a text that begins with '#', "#%..." for an expandable text; any other
// form after a '#' is a number or binary data.
enum class RawKind { Text, ExpandText, Other };

struct RawValue {
    RawKind kind;
    size_t at; // Text, ExpandText: where the text begins in raw
};

RawValue ReadRawValue(const char16_t* raw, size_t length);
