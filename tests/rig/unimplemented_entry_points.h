// The six exports of ostrimo.dll that only say they are not implemented, with the text of their box
// and their result, and the arguments to call any export with through a pointer. The kinds of its
// arguments come from the export table, ostrimo_exports.txt, which says what each letter means.
#pragma once
#include "ostrimo_export_table.h"

#include <stdint.h>
#include <vector>

constexpr bool SameName(const char* a, const char* b)
{
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// A parameter's kind per letter, in order; null for a name the table does not hold.
constexpr const char* ExportKinds(const char* name)
{
#define OSTRIMO_EXPORT_KINDS(ordinal, export, kinds)                                                  \
    if (SameName(name, #export))                                                                      \
        return kinds;
    OSTRIMO_EXPORTS(OSTRIMO_EXPORT_KINDS)
#undef OSTRIMO_EXPORT_KINDS
    return nullptr;
}

struct UnimplementedEntryPoint {
    const char* name;
    const char* kinds;
    const char* text; // of its box
    uint32_t result;  // MAPI_E_NOT_SUPPORTED (26) where the function's reference lists it, else MAPI_E_FAILURE (2)
};

constexpr UnimplementedEntryPoint Unimplemented(const char* name, const char* text, uint32_t result)
{
    return {name, ExportKinds(name), text, result};
}

inline constexpr UnimplementedEntryPoint kUnimplementedEntryPoints[] = {
    Unimplemented("MAPIAddress", "Sorry! MAPIAddress Function not Impliment yet.", 26),
    Unimplemented("MAPIDeleteMail", "Sorry! MAPIDeleteMail Function not Impliment yet.", 2),
    Unimplemented("MAPIDetails", "Sorry! MAPIDetails Function not Impliment yet.", 26),
    Unimplemented("MAPIFindNext", "Sorry! MAPIFindNext Function not Impliment yet.", 2),
    Unimplemented("MAPIReadMail", "Sorry! MAPIReadMail Function not Impliment yet.", 2),
    Unimplemented("MAPISaveMail", "Sorry! MAPISaveMail Function not Impliment yet.", 26),
};

constexpr bool EveryOneInTheTable()
{
    for (const UnimplementedEntryPoint& u : kUnimplementedEntryPoints) {
        if (u.kinds == nullptr)
            return false;
    }
    return true;
}
static_assert(EveryOneInTheTable(), "an unimplemented entry point missing from ostrimo_exports.txt");

// What a call passes for each kind of parameter.
struct ArgumentValues {
    uintptr_t pointer; // every p
    uintptr_t window;  // every u, a parent window that the box is not shown on
    uintptr_t plain;   // every v, plus its position, so that a value read from the wrong place shows
};

inline std::vector<uintptr_t> ArgumentsFor(const char* kinds, const ArgumentValues& values)
{
    std::vector<uintptr_t> a;
    for (const char* k = kinds; *k != '\0'; ++k) {
        a.push_back(*k == 'p'   ? values.pointer
                    : *k == 'u' ? values.window
                                : values.plain + static_cast<uintptr_t>(k - kinds));
    }
    return a;
}
