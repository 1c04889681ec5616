/*
 * Builds a message in steps: texts are copied into the object, records collect pointers to those
 * copies, and Done links the finished arrays to the message. Everything handed out is valid only
 * while the object lives.
 */
#include "mapi_message.h"

template <typename Char, typename Message, typename Recip, typename File>
Char* OwnedMessageOf<Char, Message, Recip, File>::Text(const std::basic_string<Char>& text)
{
    // Adding at a deque's end moves no earlier string; in a growing vector, short strings would
    // move along with their characters and leave the records dangling.
    texts.push_back(text);
    return &texts.back()[0];
}

template <typename Char, typename Message, typename Recip, typename File>
Char* OwnedMessageOf<Char, Message, Recip, File>::TextOrNull(const Char* text)
{
    return text != nullptr ? Text(text) : nullptr;
}

template <typename Char, typename Message, typename Recip, typename File>
void OwnedMessageOf<Char, Message, Recip, File>::SetOriginator(const Char* name, const Char* address)
{
    originator = Recip();
    originator.ulRecipClass = MAPI_ORIG;
    originator.lpszName = TextOrNull(name);
    originator.lpszAddress = TextOrNull(address);
    // Can be linked at once because the originator is a member; recips and files may reallocate
    // while growing, so they wait for Done.
    message.lpOriginator = &originator;
}

template <typename Char, typename Message, typename Recip, typename File>
void OwnedMessageOf<Char, Message, Recip, File>::AddRecip(ULONG recipClass, const Char* name, const Char* address)
{
    Recip r = {};
    r.ulRecipClass = recipClass;
    r.lpszName = TextOrNull(name);
    r.lpszAddress = TextOrNull(address);
    recips.push_back(r);
}

template <typename Char, typename Message, typename Recip, typename File>
void OwnedMessageOf<Char, Message, Recip, File>::AddFile(const Char* pathName, const Char* fileName)
{
    File f = {};
    f.nPosition = 0xFFFFFFFF;
    f.lpszPathName = TextOrNull(pathName);
    f.lpszFileName = TextOrNull(fileName);
    files.push_back(f);
}

template <typename Char, typename Message, typename Recip, typename File>
Message* OwnedMessageOf<Char, Message, Recip, File>::Done()
{
    message.nRecipCount = static_cast<ULONG>(recips.size());
    message.lpRecips = recips.empty() ? nullptr : recips.data();
    message.nFileCount = static_cast<ULONG>(files.size());
    message.lpFiles = files.empty() ? nullptr : files.data();
    return &message;
}

// The member bodies are visible only here, so each combination that the tests use must be
// instantiated here to link.
template struct OwnedMessageOf<char, MapiMessage, MapiRecipDesc, MapiFileDesc>;
template struct OwnedMessageOf<wchar_t, MessageW, RecipW, FileW>;
