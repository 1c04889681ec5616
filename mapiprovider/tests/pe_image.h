// Reads a loaded module's own headers: its export directory, its entry point, and the import slots
// through which it calls the platform, so that the tests can see the library as the loader sees it.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

struct ExportSeen {
    std::string name;
    DWORD ordinal;
    bool forwarded; // the address points back into the export directory
};

struct ExportTable {
    bool present;
    std::string moduleName;
    DWORD ordinalBase;
    DWORD functionCount;
    std::vector<ExportSeen> named; // in the order of the name table
};

ExportTable ReadExports(HMODULE module);
// The address the loader calls with the DLL_* reasons.
void* EntryPoint(HMODULE module);
// Replaces module's import of function from dll (case-blind) by replacement; gives the previous
// address, or null when module does not import it. Put the previous one back to undo.
void* PatchImport(HMODULE module, const char* dll, const char* function, void* replacement);
