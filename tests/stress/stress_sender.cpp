// Another program sending mail at the same time as the test: it loads ostrimo.dll from its own
// folder and sends a number of messages, one after the other, each with two attachments that bear
// the same name. Its exit code is 0 when every send gave 0, else the first other result.
//   stress_sender.exe TAG SENDS NAME SOURCE_A SOURCE_B
// The subject of send i is "TAG i", so that each Corvenu run can be traced to its sender.
#include <windows.h>
#include <mapi.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

const int kUsage = 100;
const int kNoLibrary = 101;

HMODULE LoadOstrimo()
{
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    if (n == 0 || n >= sizeof path)
        return nullptr;
    char* slash = strrchr(path, '\\');
    if (slash == nullptr || static_cast<size_t>(slash - path) + sizeof "\\ostrimo.dll" > sizeof path)
        return nullptr;
    strcpy(slash, "\\ostrimo.dll");
    return LoadLibraryA(path);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6)
        return kUsage;
    const char* tag = argv[1];
    int sends = atoi(argv[2]);
    HMODULE ostrimo = LoadOstrimo();
    LPMAPISENDMAIL send =
        ostrimo != nullptr ? reinterpret_cast<LPMAPISENDMAIL>(reinterpret_cast<void*>(GetProcAddress(ostrimo, "MAPISendMail")))
                           : nullptr;
    if (send == nullptr)
        return kNoLibrary;

    MapiFileDesc files[2] = {};
    files[0].nPosition = files[1].nPosition = 0xFFFFFFFF;
    files[0].lpszFileName = files[1].lpszFileName = argv[3];
    files[0].lpszPathName = argv[4];
    files[1].lpszPathName = argv[5];
    for (int i = 0; i < sends; ++i) {
        char subject[128];
        snprintf(subject, sizeof subject, "%s %d", tag, i);
        MapiMessage message = {};
        message.lpszSubject = subject;
        message.nFileCount = 2;
        message.lpFiles = files;
        ULONG result = send(0, 0, &message, 0, 0);
        if (result != SUCCESS_SUCCESS)
            return static_cast<int>(result);
    }
    return 0;
}
