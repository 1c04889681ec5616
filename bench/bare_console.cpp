// The least a console program's start can cost: it starts, writes one line and ends. VantrelCheck's
// whole check is measured against it.
#include <windows.h>

int main()
{
    static const char kLine[] = "Summary: 0 ok, 0 warnings, 0 problems\r\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), kLine, sizeof kLine - 1, &written, nullptr);
    return 0;
}
