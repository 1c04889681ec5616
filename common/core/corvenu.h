// What both deliverables fix about Corvenu, the outside mail client: where its setup records its
// folder, and the name of its program in that folder.
#pragma once
#include <stddef.h>

// Under HKEY_LOCAL_MACHINE, written by Corvenu's own setup and only read here.
#define CORVENU_SETUP_KEY "SOFTWARE\\NUVELT\\CORVENU\\Setup"
#define CORVENU_INSTALL_FOLDER_VALUE "InstallFolder"
// Appended to the folder text as it stands: no separator is added and none is removed.
#define CORVENU_EXECUTABLE_SUFFIX "\\corvenu.exe"

// The folder text followed at once by the suffix, in a block from AllocBytes; null when memory cannot
// be had. Handed to process creation as the application name, so that a folder with blanks can never
// make the platform try a shorter program path first.
char* BuildClientExecutable(const char* folderText);
