#include "file_tree.h"

namespace {

std::string Upper(std::string text)
{
    // CharUpperBuffA keeps double-byte characters whole under a double-byte code page.
    if (!text.empty())
        CharUpperBuffA(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

bool Excluded(const std::string& upperPath, const std::vector<std::string>& upperExcluded)
{
    for (const std::string& e : upperExcluded) {
        if (upperPath.compare(0, e.size(), e) == 0 && (upperPath.size() == e.size() || upperPath[e.size()] == '\\'))
            return true;
    }
    return false;
}

void Walk(const std::string& folder, const std::vector<std::string>& upperExcluded, FileTree* tree)
{
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    std::vector<std::string> folders;
    do {
        std::string name = data.cFileName;
        if (name == "." || name == "..")
            continue;
        std::string path = folder + "\\" + name;
        std::string key = Upper(path);
        if (Excluded(key, upperExcluded))
            continue;
        TreeEntry entry = {data.dwFileAttributes, 0, {0, 0}};
        bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (!isFolder) {
            entry.size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
            entry.written = data.ftLastWriteTime;
        }
        (*tree)[key] = entry;
        // A link leads out of the tree, into what other programs write.
        if (isFolder && (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
            folders.push_back(path);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    for (const std::string& f : folders)
        Walk(f, upperExcluded, tree);
}

// The form the walk gives: single backslashes, none at the end (the staging folder's own path holds
// two in a row). A double-byte character's second byte may be a backslash and stays.
std::string WalkForm(const std::string& path)
{
    std::string form;
    bool lastWasSeparator = false;
    for (size_t i = 0; i < path.size(); ++i) {
        if (IsDBCSLeadByte(static_cast<BYTE>(path[i])) && i + 1 < path.size()) {
            form.append(path, i++, 2);
            lastWasSeparator = false;
            continue;
        }
        bool separator = path[i] == '\\';
        if (!(separator && lastWasSeparator))
            form.push_back(path[i]);
        lastWasSeparator = separator;
    }
    if (lastWasSeparator)
        form.pop_back();
    return form;
}

} // namespace

FileTree SnapshotTree(const std::string& root, const std::vector<std::string>& excluded)
{
    std::vector<std::string> upperExcluded;
    for (const std::string& e : excluded)
        upperExcluded.push_back(Upper(WalkForm(e)));
    FileTree tree;
    Walk(WalkForm(root), upperExcluded, &tree);
    return tree;
}

std::vector<std::string> TreeChanges(const FileTree& before, const FileTree& after)
{
    std::vector<std::string> changes;
    for (const auto& b : before) {
        auto a = after.find(b.first);
        if (a == after.end()) {
            changes.push_back("removed " + b.first);
        } else if (a->second.attributes != b.second.attributes || a->second.size != b.second.size ||
                   CompareFileTime(&a->second.written, &b.second.written) != 0) {
            changes.push_back("changed " + b.first);
        }
    }
    for (const auto& a : after) {
        if (before.count(a.first) == 0)
            changes.push_back("added " + a.first);
    }
    return changes;
}
