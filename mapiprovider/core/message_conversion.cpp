/*
 * Rebuilds a message in the other character type, one template serving both directions.
 * ConvertMessage copies the plain values and sends each text through ConvertField, where the type
 * of the ops picks the ConvertText overload that calls narrow or widen. Records come zeroed from
 * AllocRecords and are hung on the new message before their texts are converted. So FreeConverted
 * can walk a message in whatever state it stopped, and serves both a failed conversion and the two
 * public free functions.
 */
#include "message_conversion.h"

#include "checked_size.h"
#include "heap_bytes.h"

#include <stddef.h>
#include <string.h>

namespace {

char* ConvertText(const NarrowOps* ops, const char16_t* text, TextRole role)
{
    return ops->narrow(ops->context, text, role);
}

char16_t* ConvertText(const WidenOps* ops, const char* text, TextRole role)
{
    return ops->widen(ops->context, text, role);
}

// False only when the memory cannot be had; a null text stays null.
template <typename Ops, typename From, typename To>
bool ConvertField(const Ops* ops, const From* text, TextRole role, To** converted)
{
    *converted = nullptr;
    if (text == nullptr)
        return true;
    *converted = ConvertText(ops, text, role);
    return *converted != nullptr;
}

// count records, all fields zero, so that a conversion stopped half-way frees only what it made.
template <typename Record>
Record* AllocRecords(uint32_t count)
{
    size_t bytes = 0;
    // The count is the caller's, so the product is checked: with 24-byte records and a 32-bit
    // size_t, 0x0AAAAAAB records would wrap to 8 bytes, and the filling loop would run far past
    // that block. An overflow ends as null, just like a failed allocation.
    if (!MultiplySizes(static_cast<size_t>(count), sizeof(Record), &bytes))
        return nullptr;
    Record* records = static_cast<Record*>(AllocBytes(bytes));
    if (records != nullptr)
        memset(records, 0, bytes);
    return records;
}

template <typename Ops, typename From, typename To>
bool ConvertRecip(const Ops* ops, const From* recip, To* converted)
{
    converted->ulReserved = recip->ulReserved;
    converted->ulRecipClass = recip->ulRecipClass;
    converted->ulEIDSize = recip->ulEIDSize;
    converted->lpEntryID = recip->lpEntryID; // never read by a send; the caller's, not freed
    // When the name fails, the address is not tried and keeps the null from AllocRecords, so
    // freeing the record finds no stray pointer.
    return ConvertField(ops, recip->lpszName, TextRole::Party, &converted->lpszName) &&
           ConvertField(ops, recip->lpszAddress, TextRole::Party, &converted->lpszAddress);
}

template <typename Ops, typename From, typename To>
bool ConvertFile(const Ops* ops, const From* file, To* converted)
{
    converted->ulReserved = file->ulReserved;
    converted->flFlags = file->flFlags;
    converted->nPosition = file->nPosition;
    converted->lpFileType = file->lpFileType; // likewise
    return ConvertField(ops, file->lpszPathName, TextRole::FileName, &converted->lpszPathName) &&
           ConvertField(ops, file->lpszFileName, TextRole::FileName, &converted->lpszFileName);
}

// Texts go before the record that holds their pointers. lpEntryID and lpFileType are passed over
// because the conversion only borrowed them from the source message.
template <typename Message>
void FreeConverted(Message* converted)
{
    FreeBytes(converted->lpszSubject);
    FreeBytes(converted->lpszNoteText);
    FreeBytes(converted->lpszMessageType);
    FreeBytes(converted->lpszDateReceived);
    FreeBytes(converted->lpszConversationID);
    if (converted->lpOriginator != nullptr) {
        FreeBytes(converted->lpOriginator->lpszName);
        FreeBytes(converted->lpOriginator->lpszAddress);
        FreeBytes(converted->lpOriginator);
    }
    // The pointer is tested as well as the count, because the count is copied even when no records
    // were made: after a failed subject, nRecipCount may be 3 while lpRecips is null.
    for (uint32_t i = 0; converted->lpRecips != nullptr && i < converted->nRecipCount; ++i) {
        FreeBytes(converted->lpRecips[i].lpszName);
        FreeBytes(converted->lpRecips[i].lpszAddress);
    }
    FreeBytes(converted->lpRecips);
    for (uint32_t i = 0; converted->lpFiles != nullptr && i < converted->nFileCount; ++i) {
        FreeBytes(converted->lpFiles[i].lpszPathName);
        FreeBytes(converted->lpFiles[i].lpszFileName);
    }
    FreeBytes(converted->lpFiles);
    // Leaves null pointers and zero counts, so that a second call frees no block twice and a
    // failed conversion hands back an empty message.
    memset(converted, 0, sizeof *converted);
}

// Recip and File are named by the caller, since they appear in no parameter and cannot be deduced;
// the other types follow from the arguments.
template <typename Recip, typename File, typename Ops, typename From, typename To>
uint32_t ConvertMessage(const From* message, const Ops* ops, To* converted)
{
    // Must come before the first conversion, as a failure there already sends all the pointers
    // through FreeConverted. It overwrites without freeing, so *converted must not still own an
    // earlier result. ulReserved is not copied below and keeps this zero.
    memset(converted, 0, sizeof *converted);
    converted->flFlags = message->flFlags;
    bool ok = ConvertField(ops, message->lpszSubject, TextRole::MessageText, &converted->lpszSubject) &&
              ConvertField(ops, message->lpszNoteText, TextRole::MessageText, &converted->lpszNoteText) &&
              ConvertField(ops, message->lpszMessageType, TextRole::MessageText, &converted->lpszMessageType) &&
              ConvertField(ops, message->lpszDateReceived, TextRole::MessageText, &converted->lpszDateReceived) &&
              ConvertField(ops, message->lpszConversationID, TextRole::MessageText, &converted->lpszConversationID);
    if (ok && message->lpOriginator != nullptr) {
        converted->lpOriginator = AllocRecords<Recip>(1);
        // The originator is already attached to *converted here, so if one of its texts fails, the
        // cleanup below reaches it.
        ok = converted->lpOriginator != nullptr && ConvertRecip(ops, message->lpOriginator, converted->lpOriginator);
    }
    // The counts stay as given: a count with no records behind it is the send's to judge.
    converted->nRecipCount = message->nRecipCount;
    if (ok && message->nRecipCount != 0 && message->lpRecips != nullptr) {
        converted->lpRecips = AllocRecords<Recip>(message->nRecipCount);
        ok = converted->lpRecips != nullptr;
        for (uint32_t i = 0; ok && i < message->nRecipCount; ++i)
            ok = ConvertRecip(ops, &message->lpRecips[i], &converted->lpRecips[i]);
    }
    converted->nFileCount = message->nFileCount;
    if (ok && message->nFileCount != 0 && message->lpFiles != nullptr) {
        converted->lpFiles = AllocRecords<File>(message->nFileCount);
        ok = converted->lpFiles != nullptr;
        for (uint32_t i = 0; ok && i < message->nFileCount; ++i)
            ok = ConvertFile(ops, &message->lpFiles[i], &converted->lpFiles[i]);
    }
    // The one exit for failure: ok turns false only where a block could not be had, so a single
    // code covers each case.
    if (!ok) {
        FreeConverted(converted);
        return MAPI_E_INSUFFICIENT_MEMORY;
    }
    return SUCCESS_SUCCESS;
}

} // namespace

uint32_t NarrowMessage(const MapiMessageW* message, const NarrowOps* ops, MapiMessage* converted)
{
    return ConvertMessage<MapiRecipDesc, MapiFileDesc>(message, ops, converted);
}

uint32_t WidenMessage(const MapiMessage* message, const WidenOps* ops, MapiMessageW* converted)
{
    return ConvertMessage<MapiRecipDescW, MapiFileDescW>(message, ops, converted);
}

void FreeNarrowedMessage(MapiMessage* converted)
{
    FreeConverted(converted);
}

void FreeWidenedMessage(MapiMessageW* converted)
{
    FreeConverted(converted);
}
