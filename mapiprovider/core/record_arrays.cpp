#include "record_arrays.h"

#include "checked_size.h"

bool RecordArrayFits(const void* records, uint32_t count, size_t recordSize)
{
    if (records == nullptr)
        return true;
    size_t bytes = 0;
    if (!MultiplySizes(static_cast<size_t>(count), recordSize, &bytes))
        return false;
    // The end itself must be an address, so an array may not reach the very last byte.
    return bytes <= UINTPTR_MAX - reinterpret_cast<uintptr_t>(records);
}

bool MessageArraysFit(const MapiMessage* message)
{
    return RecordArrayFits(message->lpRecips, message->nRecipCount, sizeof(MapiRecipDesc)) &&
           RecordArrayFits(message->lpFiles, message->nFileCount, sizeof(MapiFileDesc));
}

bool MessageArraysFit(const MapiMessageW* message)
{
    return RecordArrayFits(message->lpRecips, message->nRecipCount, sizeof(MapiRecipDescW)) &&
           RecordArrayFits(message->lpFiles, message->nFileCount, sizeof(MapiFileDescW));
}
