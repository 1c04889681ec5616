// The one way the tests lay out a Simple MAPI message: a MapiMessage and everything it points to,
// owned by one object. Texts live in a deque, so their addresses stay put.
#pragma once

#include <windows.h>
#include <mapi.h>

#include <deque>
#include <string>
#include <vector>

struct OwnedMessage {
    MapiMessage message = {};
    MapiRecipDesc originator = {};
    std::vector<MapiRecipDesc> recips;
    std::vector<MapiFileDesc> files;
    std::deque<std::string> texts;

    OwnedMessage() = default;
    // The records point into the object itself.
    OwnedMessage(const OwnedMessage&) = delete;
    OwnedMessage& operator=(const OwnedMessage&) = delete;

    char* Text(const std::string& text); // a copy owned by the message
    char* TextOrNull(const char* text);  // the same; null stays null
    // Null names and addresses stay null.
    void SetOriginator(const char* name, const char* address = nullptr);
    void AddRecip(ULONG recipClass, const char* name, const char* address = nullptr);
    void AddFile(const char* pathName, const char* fileName);
    // Points the message at its records; call after the last Add.
    MapiMessage* Done();
};
