// A snapshot of a folder tree, to show that a call wrote nothing where it must not: every file and
// folder under a root, with what a write would change.
#pragma once
#include <windows.h>

#include <map>
#include <string>
#include <vector>

struct TreeEntry {
    DWORD attributes;
    ULONGLONG size;    // files only
    FILETIME written;  // files only: a folder's time changes with its entries, which are compared themselves
};

// Keyed by the full path in upper case, so that a name differing only in case is the same entry.
typedef std::map<std::string, TreeEntry> FileTree;

// Everything under root but the excluded paths (full paths, any case) and what lies below them.
FileTree SnapshotTree(const std::string& root, const std::vector<std::string>& excluded);
// "added X", "removed X", "changed X", one per entry that differs.
std::vector<std::string> TreeChanges(const FileTree& before, const FileTree& after);
