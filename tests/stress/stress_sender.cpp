// Another program sending mail at the same time as the test: it loads ostrimo.dll from its own
// folder and sends a number of messages, one after the other, each with two attachments that bear
// the same name. Its exit code is 0 when every send gave 0, else the first other result.
//   stress_sender.exe TAG SENDS NAME SOURCE_A SOURCE_B
// The subject of send i is "TAG i", so that each Corvenu run can be traced to its sender.
#include "mail_room.h"
#include "mapi_message.h"
#include "rig.h"

#include <windows.h>
#include <mapi.h>

#include <stdlib.h>

namespace {

const int kUsage = 100;
const int kNoLibrary = 101;
const int kRigFailure = 102;

} // namespace

// None of the rig's helpers used here reports a failure; should one, the exit code tells it apart.
void RigFailure(const std::string&)
{
    ExitProcess(kRigFailure);
}

int main(int argc, char** argv)
{
    if (argc != 6)
        return kUsage;
    const std::string tag = argv[1];
    int sends = atoi(argv[2]);
    LPMAPISENDMAIL send = OstrimoSendMail();
    if (send == nullptr)
        return kNoLibrary;

    for (int i = 0; i < sends; ++i) {
        OwnedMessage m;
        m.message.lpszSubject = m.Text(tag + " " + std::to_string(i));
        m.AddFile(argv[4], argv[3]);
        m.AddFile(argv[5], argv[3]);
        ULONG result = send(0, 0, m.Done(), 0, 0);
        if (result != SUCCESS_SUCCESS)
            return static_cast<int>(result);
    }
    return 0;
}
