#include "mapi_message.h"

char* OwnedMessage::Text(const std::string& text)
{
    texts.push_back(text);
    return &texts.back()[0];
}

char* OwnedMessage::TextOrNull(const char* text)
{
    return text != nullptr ? Text(text) : nullptr;
}

void OwnedMessage::SetOriginator(const char* name, const char* address)
{
    originator = MapiRecipDesc();
    originator.ulRecipClass = MAPI_ORIG;
    originator.lpszName = TextOrNull(name);
    originator.lpszAddress = TextOrNull(address);
    message.lpOriginator = &originator;
}

void OwnedMessage::AddRecip(ULONG recipClass, const char* name, const char* address)
{
    MapiRecipDesc r = {};
    r.ulRecipClass = recipClass;
    r.lpszName = TextOrNull(name);
    r.lpszAddress = TextOrNull(address);
    recips.push_back(r);
}

void OwnedMessage::AddFile(const char* pathName, const char* fileName)
{
    MapiFileDesc f = {};
    f.nPosition = 0xFFFFFFFF;
    f.lpszPathName = TextOrNull(pathName);
    f.lpszFileName = TextOrNull(fileName);
    files.push_back(f);
}

MapiMessage* OwnedMessage::Done()
{
    message.nRecipCount = static_cast<ULONG>(recips.size());
    message.lpRecips = recips.empty() ? nullptr : recips.data();
    message.nFileCount = static_cast<ULONG>(files.size());
    message.lpFiles = files.empty() ? nullptr : files.data();
    return &message;
}
