// Proves at compile time that every prototype of ostrimo_exports.h takes the arguments its line in
// ostrimo_exports.txt gives: as many, each of its kind. The 32-bit export list decorates each name
// with 4 bytes an argument from that line, and the tests call each export by it, so a prototype
// that differs would be called wrong by every caller. It emits no code.
#include "ostrimo_export_table.h"
#include "ostrimo_exports.h"

#include <stddef.h>
#include <stdint.h>
#include <type_traits>

namespace {

// A window is a handle, as wide as a pointer; a plain value may be either width, since the session
// is a handle too and flags and counts are 32 bits.
template <typename Argument>
constexpr bool IsOfKind(char kind)
{
    if (kind == 'p')
        return std::is_pointer_v<Argument>;
    if (kind == 'u')
        return std::is_same_v<Argument, uintptr_t>;
    return kind == 'v' && (std::is_same_v<Argument, uint32_t> || std::is_same_v<Argument, uintptr_t>);
}

template <typename Function>
struct Prototype;

template <typename... Arguments>
struct Prototype<uint32_t __stdcall(Arguments...)> {
    static constexpr bool Takes(const char* kinds)
    {
        size_t i = 0;
        return (... && IsOfKind<Arguments>(kinds[i++])) && kinds[i] == '\0';
    }
};

} // namespace

#define OSTRIMO_CHECK_EXPORT(ordinal, name, kinds)                                                        \
    static_assert(Prototype<decltype(name)>::Takes(kinds), #name " in ostrimo_exports.h differs from its line " \
                                                                 "in ostrimo_exports.txt");
OSTRIMO_EXPORTS(OSTRIMO_CHECK_EXPORT)
