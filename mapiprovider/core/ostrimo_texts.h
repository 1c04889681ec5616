// The system's fixed texts: every message ostrimo shows and its captions. They are spelled exactly
// as they stand ("Impliment" included), because the user guide, the tests and users' own
// documentation quote them letter for letter. A message is the only feedback a user gets.
#pragma once

// Not a text of the user's: the name that opens each of ostrimo's diagnostic lines.
#define OSTRIMO_DIAGNOSTIC_SOURCE "ostrimo"

// Every message bears this caption: a text of no characters, never a null caption, which would make
// the platform show its own default title.
#define OSTRIMO_CAPTION ""
// The one exception: the message of a failed start of Corvenu.
#define OSTRIMO_START_FAILURE_CAPTION "ostrimo"

// Corvenu's setup record, one text per failed lookup; shared in wording with Vantrel's.
#define OSTRIMO_SETUP_KEY_MISSING_TEXT "Vantrel Registry Setup False"
#define OSTRIMO_FOLDER_SIZE_UNREADABLE_TEXT "Vantrel Registry InstallFolder False"
#define OSTRIMO_FOLDER_UNREADABLE_TEXT "Vantrel Registry InstallFolder Get False"

#define OSTRIMO_START_FAILURE_TEXT "Corvenu Execute False"
#define OSTRIMO_TEMP_PATH_TEXT "ostrimo TempPath Get False"
#define OSTRIMO_HAND_OFF_CREATE_TEXT "ostrimo HandOffFile Create False"
#define OSTRIMO_HAND_OFF_WRITE_TEXT "ostrimo HandOffFile Write False"
// Followed by the attachment's name.
#define OSTRIMO_ATTACHMENT_NOT_FOUND_TEXT "ostrimo Attachment Not Found: "
#define OSTRIMO_ATTACHMENT_COPY_TEXT "ostrimo Attachment Copy False: "
// More attachments than one command line of Corvenu's can name.
#define OSTRIMO_TOO_MANY_ATTACHMENTS_TEXT "ostrimo Attachments Too Many"

// The six entry points that only say they are not implemented.
#define OSTRIMO_MAPIADDRESS_TEXT "Sorry! MAPIAddress Function not Impliment yet."
#define OSTRIMO_MAPIDELETEMAIL_TEXT "Sorry! MAPIDeleteMail Function not Impliment yet."
#define OSTRIMO_MAPIDETAILS_TEXT "Sorry! MAPIDetails Function not Impliment yet."
#define OSTRIMO_MAPIFINDNEXT_TEXT "Sorry! MAPIFindNext Function not Impliment yet."
#define OSTRIMO_MAPIREADMAIL_TEXT "Sorry! MAPIReadMail Function not Impliment yet."
#define OSTRIMO_MAPISAVEMAIL_TEXT "Sorry! MAPISaveMail Function not Impliment yet."
