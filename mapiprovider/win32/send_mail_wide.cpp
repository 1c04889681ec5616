// MAPISendMailW, and MAPISendMail for callers that say their texts are UTF-8: both become the ANSI
// message Corvenu can read, and go the one road of every send, which opens and copies each
// attachment by its Unicode path so that no name the code page cannot spell loses an attachment.
#include "ansi_code_page.h"
#include "ansi_conversion.h"
#include "message_conversion.h"
#include "ostrimo_diagnostic.h"
#include "ostrimo_exports.h"
#include "send_mail.h"
#include "send_mail_wide.h"
#include "simple_mapi.h"
#include "simple_mapi_wide.h"
#include "utf8.h"

#include <stdint.h>

namespace {

// Texts take "?" for a character Corvenu cannot receive; names take "_", since no file name may
// hold a "?" and the staged name is formed from them.
char* NarrowField(void* context, const char16_t* text, TextRole role)
{
    return NarrowForCorvenu(text, role == TextRole::FileName ? '_' : '?', static_cast<const CodePage*>(context));
}

// The five texts are UTF-8 by the caller's word. Names, addresses and paths are not covered by it,
// yet some callers pass them in UTF-8 too: they are read as UTF-8 where they are valid UTF-8 and as
// ANSI otherwise. ASCII reads the same either way, and ANSI text above 0x7F is rarely valid UTF-8.
char16_t* WidenField(void*, const char* text, TextRole role)
{
    if (role == TextRole::MessageText || IsValidUtf8(text))
        return DecodeUtf8Block(text);
    return WidenAnsi(text);
}

uint32_t SendWide(const MapiMessageW* wide)
{
    LeadByteTable leadBytes;
    CodePage page;
    LoadAnsiCodePage(&page, &leadBytes);
    NarrowOps ops = {&page, NarrowField};
    MapiMessage narrow;
    if (NarrowMessage(wide, &ops, &narrow) != SUCCESS_SUCCESS) {
        TraceOstrimo("NarrowMessage", nullptr, ERROR_NOT_ENOUGH_MEMORY);
        return MAPI_E_INSUFFICIENT_MEMORY;
    }
    uint32_t result = SendToCorvenu(&narrow, wide);
    FreeNarrowedMessage(&narrow);
    return result;
}

} // namespace

uint32_t SendUtf8Message(const MapiMessage* message)
{
    WidenOps ops = {nullptr, WidenField};
    MapiMessageW wide;
    if (WidenMessage(message, &ops, &wide) != SUCCESS_SUCCESS) {
        TraceOstrimo("WidenMessage", nullptr, ERROR_NOT_ENOUGH_MEMORY);
        return MAPI_E_INSUFFICIENT_MEMORY;
    }
    uint32_t result = SendWide(&wide);
    FreeWidenedMessage(&wide);
    return result;
}

extern "C" uint32_t __stdcall MAPISendMailW(uintptr_t /*lhSession*/, uintptr_t /*ulUIParam*/, MapiMessageW* lpMessage,
                                            uint32_t /*flFlags*/, uint32_t /*ulReserved*/)
{
    const uint32_t checked = CheckSendArguments(lpMessage);
    if (checked != SUCCESS_SUCCESS)
        return checked;
    return SendWide(lpMessage);
}
