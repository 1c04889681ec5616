#include "show_ostrimo_message.h"

#include "ostrimo_texts.h"

#include <windows.h>

void ShowOstrimoMessage(const char* text)
{
    (void)MessageBoxA(nullptr, text, OSTRIMO_CAPTION, MB_OK);
}
