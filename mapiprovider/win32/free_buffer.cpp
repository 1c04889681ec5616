// MAPIFreeBuffer and the blocks it takes back. A pointer is freed only when the table knows it, so
// a foreign, inner or twice-freed pointer is refused without a byte of it being read.
#include "mapi_blocks.h"

#include "block_table.h"
#include "checked_size.h"
#include "ostrimo_diagnostic.h"
#include "ostrimo_exports.h"
#include "simple_mapi.h"
#include "text_buffer.h"

#include <windows.h>

#include <stdint.h>

namespace {

SRWLOCK g_blocksLock = SRWLOCK_INIT;
BlockTable g_blocks;

// A dispatcher that frees an answer itself leaves its entry behind; the heap then no longer holds
// that block, or holds it for another allocation, mostly of another size.
bool StillHeld(void*, const BlockEntry* entry)
{
    void* front = reinterpret_cast<void**>(entry->block) - 1;
    const HANDLE heap = GetProcessHeap();
    return HeapValidate(heap, 0, front) && HeapSize(heap, 0, front) == entry->heapBytes;
}

} // namespace

void* HandOutMapiBlock(size_t bytes)
{
    size_t total = 0;
    if (!AddSizes(bytes, sizeof(void*), &total))
        return nullptr;
    void** front = static_cast<void**>(HeapAlloc(GetProcessHeap(), 0, total));
    if (front == nullptr)
        return nullptr;
    // The dispatcher's free follows this word as a chain of further blocks: null ends it.
    front[0] = nullptr;
    void* block = front + 1;
    AcquireSRWLockExclusive(&g_blocksLock);
    const bool remembered = RememberBlock(&g_blocks, BlockEntry{reinterpret_cast<uintptr_t>(block), total}, StillHeld,
                                          nullptr);
    ReleaseSRWLockExclusive(&g_blocksLock);
    if (!remembered) {
        (void)HeapFree(GetProcessHeap(), 0, front); // a block that MAPIFreeBuffer could not take back
        return nullptr;
    }
    return block;
}

extern "C" uint32_t __stdcall MAPIFreeBuffer(void* pv)
{
    if (pv == nullptr)
        return SUCCESS_SUCCESS;
    AcquireSRWLockExclusive(&g_blocksLock);
    const bool ours = ForgetBlock(&g_blocks, reinterpret_cast<uintptr_t>(pv), StillHeld, nullptr);
    ReleaseSRWLockExclusive(&g_blocksLock);
    if (!ours) {
        // Never read through: only its value is named. The digits always fit behind the "0x".
        char address[2 + 2 * sizeof(void*) + 1] = "0x";
        size_t used = 2;
        (void)AppendHex(address, sizeof address, &used, reinterpret_cast<uintptr_t>(pv), 2 * sizeof(void*));
        TraceOstrimo("MAPIFreeBuffer not a block of ours", address, ERROR_INVALID_ADDRESS);
        return MAPI_E_FAILURE;
    }
    (void)HeapFree(GetProcessHeap(), 0, static_cast<void**>(pv) - 1);
    return SUCCESS_SUCCESS;
}
