// The checker's fixed texts: the fix lines that the guide quotes and the usage. A fix names one
// exact action, a command with its real arguments or the Settings page to open.
#pragma once

#define CHECKER_PRODUCT "Vantrel"

// judge_checks.cpp joins each of these into a line's fix as a single piece, so each must read as a
// whole instruction by itself.
#define FIX_INSTALL_CORVENU "install Corvenu, or run its setup again to repair it: Vantrel hands all mail to Corvenu"
#define FIX_REPAIR_CORVENU "run Corvenu's setup again to repair it"
#define FIX_RUN_SETUP_AGAIN "run the Vantrel setup again"
#define FIX_REPAIR_PROGRAM "run the Vantrel setup again: it also repairs a program folder that was deleted by hand"
// The option named here must stay one that ParseCheckerOptions compares against: it matches
// exactly, so after a rename this fix would send the user to an unknown option.
#define FIX_MAKE_DEFAULT "VantrelCheck --make-default"
#define FIX_DEFAULT_APPS "VantrelCheck --default-apps"
#define FIX_SYSTEM_FILES "run sfc /scannow in a command prompt opened as an administrator"
#define FIX_SIGNED_RELEASE "install a signed release of Vantrel"
#define FIX_MEMORY "close other programs, then run VantrelCheck again"
#define FIX_SEND "mend the problems above, then run VantrelCheck --send-test again"

// --send-only is left out since the checker's twin passes it, not a user. A new option needs its
// row here as well as one in kOptions, as nothing ties the two lists together.
#define CHECKER_USAGE                                                                                   \
    "Usage: VantrelCheck [--json] [--send-test] [--make-default] [--default-apps] [--help]\r\n"         \
    "Checks that mail reaches Corvenu through Vantrel, and says how to fix what does not.\r\n"          \
    "  --json          the report as one JSON object\r\n"                                               \
    "  --send-test     after the checks, send a test message through the system's mapi32.dll\r\n"      \
    "  --make-default  make Vantrel your own default mail program first (no administrator needed)\r\n" \
    "  --default-apps  open Windows' Default apps page at Vantrel\r\n"                                  \
    "  --help          this text\r\n"                                                                   \
    "Exit code: 0 when nothing failed (warnings allowed), 1 when a check failed, 2 for an unknown option.\r\n"
