#include "pe_image.h"

namespace {

const BYTE* Base(HMODULE module)
{
    return reinterpret_cast<const BYTE*>(module);
}

// The headers of the test program's own bitness, which a module it has loaded shares.
const IMAGE_NT_HEADERS* Headers(HMODULE module)
{
    const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
    return reinterpret_cast<const IMAGE_NT_HEADERS*>(Base(module) + dos->e_lfanew);
}

} // namespace

ExportTable ReadExports(HMODULE module)
{
    ExportTable table = {false, std::string(), 0, 0, {}};
    const IMAGE_DATA_DIRECTORY& dir = Headers(module)->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (dir.VirtualAddress == 0)
        return table;
    const BYTE* base = Base(module);
    const IMAGE_EXPORT_DIRECTORY* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
    table.present = true;
    table.moduleName = reinterpret_cast<const char*>(base + exports->Name);
    table.ordinalBase = exports->Base;
    table.functionCount = exports->NumberOfFunctions;
    const DWORD* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    const WORD* ordinals = reinterpret_cast<const WORD*>(base + exports->AddressOfNameOrdinals);
    const DWORD* functions = reinterpret_cast<const DWORD*>(base + exports->AddressOfFunctions);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
        DWORD rva = functions[ordinals[i]];
        ExportSeen seen;
        seen.name = reinterpret_cast<const char*>(base + names[i]);
        seen.ordinal = exports->Base + ordinals[i];
        seen.forwarded = rva >= dir.VirtualAddress && rva < dir.VirtualAddress + dir.Size;
        table.named.push_back(seen);
    }
    return table;
}

void* EntryPoint(HMODULE module)
{
    return const_cast<BYTE*>(Base(module) + Headers(module)->OptionalHeader.AddressOfEntryPoint);
}

void* PatchImport(HMODULE module, const char* dll, const char* function, void* replacement)
{
    const IMAGE_DATA_DIRECTORY& dir = Headers(module)->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    BYTE* base = const_cast<BYTE*>(Base(module));
    for (IMAGE_IMPORT_DESCRIPTOR* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
         dir.VirtualAddress != 0 && d->Name != 0; ++d) {
        if (lstrcmpiA(reinterpret_cast<const char*>(base + d->Name), dll) != 0)
            continue;
        IMAGE_THUNK_DATA* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
        IMAGE_THUNK_DATA* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const IMAGE_IMPORT_BY_NAME* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (lstrcmpA(reinterpret_cast<const char*>(byName->Name), function) != 0)
                continue;
            DWORD old = 0;
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &old);
            void* previous = reinterpret_cast<void*>(slots->u1.Function);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, old, &old);
            return previous;
        }
    }
    return nullptr;
}
