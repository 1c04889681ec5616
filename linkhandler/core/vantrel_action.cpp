#include "vantrel_action.h"

#include <stddef.h>

namespace {

// Only A-Z are folded: folding by the 0x20 bit alone would match a carriage return with "-".
unsigned char FoldLetter(unsigned char byte)
{
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

// The text may go on after the option; a text that ends inside it does not match.
bool BeginsWithOption(const char* text, const char* option)
{
    for (size_t i = 0; option[i] != '\0'; ++i) {
        if (text[i] == '\0' || FoldLetter(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(option[i]))
            return false;
    }
    return true;
}

} // namespace

VantrelAction PickVantrelAction(const char* text)
{
    if (text == nullptr)
        return VantrelAction::HandLink;
    if (BeginsWithOption(text, "-install"))
        return VantrelAction::Register;
    if (BeginsWithOption(text, "-uninstall"))
        return VantrelAction::Unregister;
    return VantrelAction::HandLink;
}
