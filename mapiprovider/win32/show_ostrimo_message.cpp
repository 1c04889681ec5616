#include "show_ostrimo_message.h"

#include "ostrimo_texts.h"

#include <windows.h>

void ShowOstrimoMessage(const char* text, const char* caption)
{
    (void)MessageBoxA(nullptr, text, caption, MB_OK);
}

void ShowOstrimoMessage(const char* text)
{
    ShowOstrimoMessage(text, OSTRIMO_CAPTION);
}

void ShowOstrimoMessageW(const char16_t* text)
{
    (void)MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(text), L"" OSTRIMO_CAPTION, MB_OK);
}
