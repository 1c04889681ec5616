// The shape of the mail-client entry's one table. Configuring writes its rows into
// mail_client_entry_table.h from installer/mail_client_entry.txt, so that registration, removal and
// the checker read the same keys and values that the setup and the packages write.
#pragma once

enum class EntryValueType : unsigned char {
    Text,   // REG_SZ, stored with its NUL
    Binary, // REG_BINARY, its bytes as they stand
};

struct MailClientEntryKey {
    const char* path;        // below HKEY_LOCAL_MACHINE
    unsigned char nameOffset; // where the key's own name begins in path
    signed char parent;       // the index of the key it is made under; -1 for the list of mail clients
};

struct MailClientEntryValue {
    unsigned char key;  // the index of its key
    const char* name;   // null for the default value
    EntryValueType type;
    const char* data;   // a text with {program} and {library} standing for the two paths, or the bytes
    unsigned short size; // of data without a NUL
};
