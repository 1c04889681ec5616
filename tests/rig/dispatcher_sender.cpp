// A calling program as users have them: it sends one message through the platform's Simple MAPI
// dispatcher (mapi32.dll of its own bitness), which loads the default mail client's provider. Built
// by both the 32-bit and the 64-bit build, so that one installation can be driven from both sides.
//   dispatcher_sender.exe SUBJECT BODY [PATH NAME]...
// Its exit code is what MAPISendMail gave, or one of the codes below.
#include "mapi_message.h"
#include "rig.h"

#include <windows.h>
#include <mapi.h>

namespace {

const int kUsage = 100;
const int kNoDispatcher = 101;
const int kRigFailure = 102;

} // namespace

void RigFailure(const std::string&)
{
    ExitProcess(kRigFailure);
}

int main(int argc, char** argv)
{
    if (argc < 3 || (argc - 3) % 2 != 0)
        return kUsage;
    HMODULE mapi = LoadLibraryA("mapi32.dll");
    LPMAPISENDMAIL send =
        mapi != nullptr ? reinterpret_cast<LPMAPISENDMAIL>(reinterpret_cast<void*>(GetProcAddress(mapi, "MAPISendMail")))
                        : nullptr;
    if (send == nullptr)
        return kNoDispatcher;
    OwnedMessage m;
    m.message.lpszSubject = m.Text(argv[1]);
    m.message.lpszNoteText = m.Text(argv[2]);
    m.AddRecip(MAPI_TO, "Bea");
    for (int i = 3; i + 1 < argc; i += 2)
        m.AddFile(argv[i], argv[i + 1]);
    return static_cast<int>(send(0, 0, m.Done(), 0, 0));
}
