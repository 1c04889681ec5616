// A calling program as users have them: it reaches the default mail client's provider only through
// the platform's Simple MAPI dispatcher (mapi32.dll of its own bitness), in one of the ways programs
// do. Built by both the 32-bit and the 64-bit build, so that one installation can be driven from
// both sides.
//   dispatcher_sender.exe SUBJECT BODY [PATH NAME]...            one MAPISendMail, no session
//   dispatcher_sender.exe /session SUBJECT BODY [PATH NAME]...   MAPILogon, MAPISendMail with that
//                                                                session, MAPILogoff
//   dispatcher_sender.exe /resolve SUBJECT NAME...               MAPIResolveName of each name, a
//       MAPISendMail to the answers, then the dispatcher's MAPIFreeBuffer of each
//   dispatcher_sender.exe /documents DELIMITER PATHS [NAMES]     MAPISendDocuments
//   dispatcher_sender.exe /logon                                 MAPILogon alone
// Its exit code is the first Simple MAPI result that was not SUCCESS_SUCCESS, or one of the codes
// below.
#include "mapi_message.h"
#include "rig.h"

#include <windows.h>
#include <mapi.h>

#include <string.h>

#include <vector>

namespace {

const int kUsage = 100;
const int kNoDispatcher = 101;
const int kRigFailure = 102;

HMODULE g_mapi = nullptr;

template <typename Function>
Function Dispatcher(const char* name)
{
    FARPROC f = g_mapi != nullptr ? GetProcAddress(g_mapi, name) : nullptr;
    if (f == nullptr)
        ExitProcess(kNoDispatcher);
    return reinterpret_cast<Function>(reinterpret_cast<void*>(f));
}

// The message of the first two modes: argv[0] subject, argv[1] body, then pairs.
int SendMessage(LHANDLE session, int argc, char** argv)
{
    if (argc < 2 || argc % 2 != 0)
        return kUsage;
    OwnedMessage m;
    m.message.lpszSubject = m.Text(argv[0]);
    m.message.lpszNoteText = m.Text(argv[1]);
    m.AddRecip(MAPI_TO, "Bea");
    for (int i = 2; i + 1 < argc; i += 2)
        m.AddFile(argv[i], argv[i + 1]);
    return static_cast<int>(Dispatcher<LPMAPISENDMAIL>("MAPISendMail")(session, 0, m.Done(), 0, 0));
}

int SessionSend(int argc, char** argv)
{
    LHANDLE session = 0;
    ULONG result = Dispatcher<LPMAPILOGON>("MAPILogon")(0, nullptr, nullptr, MAPI_LOGON_UI, 0, &session);
    if (result != SUCCESS_SUCCESS)
        return static_cast<int>(result);
    int sent = SendMessage(session, argc, argv);
    result = Dispatcher<LPMAPILOGOFF>("MAPILogoff")(session, 0, 0, 0);
    return sent != SUCCESS_SUCCESS ? sent : static_cast<int>(result);
}

int ResolveAndSend(int argc, char** argv)
{
    if (argc < 1)
        return kUsage;
    LPMAPIRESOLVENAME resolve = Dispatcher<LPMAPIRESOLVENAME>("MAPIResolveName");
    std::vector<lpMapiRecipDesc> answers;
    int result = SUCCESS_SUCCESS;
    for (int i = 1; i < argc && result == SUCCESS_SUCCESS; ++i) {
        lpMapiRecipDesc answer = nullptr;
        result = static_cast<int>(resolve(0, 0, argv[i], 0, 0, &answer));
        if (result == SUCCESS_SUCCESS)
            answers.push_back(answer);
    }
    if (result == SUCCESS_SUCCESS) {
        std::vector<MapiRecipDesc> recips;
        for (lpMapiRecipDesc answer : answers)
            recips.push_back(*answer);
        OwnedMessage m;
        m.message.lpszSubject = m.Text(argv[0]);
        m.message.nRecipCount = static_cast<ULONG>(recips.size());
        m.message.lpRecips = recips.data();
        result = static_cast<int>(Dispatcher<LPMAPISENDMAIL>("MAPISendMail")(0, 0, &m.message, 0, 0));
    }
    // The dispatcher's own free, which never reaches the provider: it must take the provider's blocks.
    LPMAPIFREEBUFFER freeBuffer = Dispatcher<LPMAPIFREEBUFFER>("MAPIFreeBuffer");
    for (lpMapiRecipDesc answer : answers) {
        ULONG freed = freeBuffer(answer);
        if (result == SUCCESS_SUCCESS)
            result = static_cast<int>(freed);
    }
    return result;
}

int SendDocuments(int argc, char** argv)
{
    if (argc < 2 || argc > 3)
        return kUsage;
    return static_cast<int>(Dispatcher<LPMAPISENDDOCUMENTS>("MAPISendDocuments")(0, argv[0], argv[1],
                                                                                   argc == 3 ? argv[2] : nullptr, 0));
}

int LogonAlone()
{
    LHANDLE session = 0;
    return static_cast<int>(Dispatcher<LPMAPILOGON>("MAPILogon")(0, nullptr, nullptr, 0, 0, &session));
}

} // namespace

void RigFailure(const std::string&)
{
    ExitProcess(kRigFailure);
}

int main(int argc, char** argv)
{
    if (argc < 2)
        return kUsage;
    g_mapi = LoadLibraryA("mapi32.dll");
    if (g_mapi == nullptr)
        return kNoDispatcher;
    const char* mode = argv[1];
    if (strcmp(mode, "/session") == 0)
        return SessionSend(argc - 2, argv + 2);
    if (strcmp(mode, "/resolve") == 0)
        return ResolveAndSend(argc - 2, argv + 2);
    if (strcmp(mode, "/documents") == 0)
        return SendDocuments(argc - 2, argv + 2);
    if (strcmp(mode, "/logon") == 0)
        return argc == 2 ? LogonAlone() : kUsage;
    return SendMessage(0, argc - 1, argv + 1);
}
