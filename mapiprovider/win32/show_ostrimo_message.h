// How ostrimo tells the user of a failure: a box with no owner window, OK alone and the library's
// empty caption. The answer carries nothing, so it is not looked at.
#pragma once

void ShowOstrimoMessage(const char* text);
