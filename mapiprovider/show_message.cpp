#include "show_message.h"

#include "module_texts.h"

#include <windows.h>

void ShowMessage(const char* text)
{
    (void)MessageBoxA(nullptr, text, OSTRIMO_CAPTION, MB_OK);
}
