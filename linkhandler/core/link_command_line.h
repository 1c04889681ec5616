// ClientCommandLine of the link form: Corvenu's program path unquoted, one blank, and the link with
// every byte that could end or reshape an argument written as "%XX".
#pragma once
#include <stddef.h>

// Carriage return, line feed, "#" and blank, and with them every other byte from 0x01 to 0x1F, 0x7F
// and the double quote: a tab or a quote from a web page must not split Corvenu's command line
// into options of the page's choosing.
bool IsEscapedLinkByte(unsigned char byte);

// byteCount + 30 + 3 for each escaped byte of the link + 1 for each other byte; 0 when that
// does not fit in a size_t.
size_t LinkCommandLineSize(unsigned long byteCount, const char* linkText);

// A writable block of LinkCommandLineSize bytes from AllocBytes holding folder text,
// "\corvenu.exe ", the escaped link and a NUL; the caller frees it. Null when no memory can be had,
// or when byteCount is smaller than the folder text would need.
char* BuildLinkCommandLine(const char* folderText, unsigned long byteCount, const char* linkText);
