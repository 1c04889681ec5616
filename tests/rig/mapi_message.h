// The one way the tests lay out a Simple MAPI message: a MapiMessage, or a Unicode MessageW, and
// everything it points to, owned by one object. Texts live in a deque, so their addresses stay put.
#pragma once

#include <windows.h>
#include <mapi.h>

#include <deque>
#include <string>
#include <vector>

// Microsoft's layout of the Unicode records, which the toolchain's <mapi.h> lacks: declared here
// apart from the library's own declaration, so that the two are checked against each other.
struct FileW {
    ULONG ulReserved;
    ULONG flFlags;
    ULONG nPosition;
    PWSTR lpszPathName;
    PWSTR lpszFileName;
    PVOID lpFileType;
};
struct RecipW {
    ULONG ulReserved;
    ULONG ulRecipClass;
    PWSTR lpszName;
    PWSTR lpszAddress;
    ULONG ulEIDSize;
    PVOID lpEntryID;
};
struct MessageW {
    ULONG ulReserved;
    PWSTR lpszSubject;
    PWSTR lpszNoteText;
    PWSTR lpszMessageType;
    PWSTR lpszDateReceived;
    PWSTR lpszConversationID;
    FLAGS flFlags;
    RecipW* lpOriginator;
    ULONG nRecipCount;
    RecipW* lpRecips;
    ULONG nFileCount;
    FileW* lpFiles;
};

template <typename Char, typename Message, typename Recip, typename File>
struct OwnedMessageOf {
    Message message = {};
    Recip originator = {};
    std::vector<Recip> recips;
    std::vector<File> files;
    std::deque<std::basic_string<Char>> texts;

    OwnedMessageOf() = default;
    // The records point into the object itself.
    OwnedMessageOf(const OwnedMessageOf&) = delete;
    OwnedMessageOf& operator=(const OwnedMessageOf&) = delete;

    Char* Text(const std::basic_string<Char>& text); // a copy owned by the message
    Char* TextOrNull(const Char* text);              // the same; null stays null
    // Null names and addresses stay null.
    void SetOriginator(const Char* name, const Char* address = nullptr);
    void AddRecip(ULONG recipClass, const Char* name, const Char* address = nullptr);
    void AddFile(const Char* pathName, const Char* fileName);
    // Points the message at its records; call after the last Add.
    Message* Done();
};

using OwnedMessage = OwnedMessageOf<char, MapiMessage, MapiRecipDesc, MapiFileDesc>;
using OwnedMessageW = OwnedMessageOf<wchar_t, MessageW, RecipW, FileW>;
