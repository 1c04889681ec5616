// How ostrimo tells the user of a failure: a box with no owner window, OK alone and the library's
// empty caption. The answer carries nothing, so it is not looked at.
#pragma once

void ShowOstrimoMessage(const char* text);
// The same box with another caption: only the failed start of Corvenu has one of its own.
void ShowOstrimoMessage(const char* text, const char* caption);
// The same box for a text that holds a caller's Unicode name.
void ShowOstrimoMessageW(const char16_t* text);
