// The whole chain, check by check in the report's order: gathers each check's facts from the
// platform and leaves the decision to the core's judges.
#pragma once
#include "check_report.h"

void RunChecks(CheckReport* report);

// Whether Vantrel's entry stands in the list of mail clients in the view that Vantrel.exe writes.
bool EntryIsRegistered();

// The sends, this bitness's road and, through the twin beside this program, the other one.
void RunSendTests(CheckReport* report);
// This bitness's send alone: MAPISendMail's result, or one of the SEND_ codes of judge_checks.h.
unsigned long SendTestMessage();
