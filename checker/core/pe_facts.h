// What the checker needs to know of a program or library file from its bytes alone: whether it is a
// PE image, for which processor, and whether it exports a function by name. Reading the bytes
// instead of loading the file works for either bitness and runs none of its code.
#pragma once
#include <stddef.h>

struct PeFacts {
    bool isPe;
    unsigned bits;        // 32 (x86) or 64 (x64); 0 for another processor
    bool exportsSendMail; // an export named MAPISendMail
    bool carriesSignature; // its certificate table is not empty: there is an Authenticode signature to verify
};

// Every offset is checked against size: a cut or forged file gives isPe false, never a read past it.
PeFacts ReadPeFacts(const unsigned char* bytes, size_t size);

// Whether the image's version block (its first version resource, the first string table in it)
// gives InternalName as exactly name, which is ASCII.
bool VersionInternalNameIs(const unsigned char* bytes, size_t size, const char* name);
