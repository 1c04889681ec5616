// Vantrel's Win32 layer: its three actions, one per run, which WinMain picks from the command-line
// text, and the link text and the message box they need.
#pragma once

// The link text from the wide command line, by the same start-up rule as the ANSI text: characters
// the ANSI code page holds exactly as its bytes, every other one percent-encoded as UTF-8. A block
// from AllocBytes that the caller frees; null when no memory can be had.
char* ReadWideLinkText();

// Starts Corvenu with the escaped link and does not wait for it. Always 0, the exit code of the
// link path; every failure is told in a message box.
int HandLinkToClient(const char* linkText);
// Enter and remove the mail-client entry; each ends with one message box.
void RegisterClient();
void UnregisterClient();

// A message box with no owner window and only an OK button; the answer is not needed.
void ShowVantrelMessage(const char* text, const char* caption);
