// The system's fixed texts: every message Vantrel shows and its captions, and the name of the
// platform's list of mail clients. They are spelled exactly as they stand ("Illigal" included),
// because the user guide, the tests and users' own documentation quote them letter for letter. A
// message is the only feedback a user gets.
#pragma once

// Not a text of the user's: the name that opens each of Vantrel's diagnostic lines.
#define VANTREL_DIAGNOSTIC_SOURCE "Vantrel"

// Under HKEY_LOCAL_MACHINE: the platform's list of mail clients. Vantrel's entry in it is the table's
// (mail_client_entry_table.h).
#define MAIL_CLIENTS_KEY "SOFTWARE\\Clients\\Mail"

// The lookup of Corvenu's setup record, for a link; captioned VANTREL_LINK_CAPTION.
#define VANTREL_LINK_CAPTION "Vantrel"
#define VANTREL_SETUP_KEY_MISSING_TEXT "Illigal Corvenu Registry Setup"
#define VANTREL_INSTALL_FOLDER_TEXT "Illigal Corvenu Registry InstallFolder"
// Captioned with the whole command line that could not be started.
#define VANTREL_START_FAILURE_TEXT "Vantrel Execute False"

// Registration and removal bear an empty caption: a text of no characters, never a null caption,
// which would make the platform show its own default title.
#define VANTREL_MAINTENANCE_CAPTION ""
#define VANTREL_REGISTER_SUCCESS_TEXT "Vantrel Register Success"
#define VANTREL_REGISTER_FAILURE_TEXT "Vantrel Register False"
#define VANTREL_UNREGISTER_SUCCESS_TEXT "Vantrel UnRegister Success"
#define VANTREL_UNREGISTER_FAILURE_TEXT "Vantrel UnRegister False"
