#include "vantrel_action.h"

#include <gtest/gtest.h>

TEST(PickVantrelAction, TestsThePrefixesCaseBlindInOrder)
{
    const struct {
        const char* text;
        VantrelAction action;
    } cases[] = {
        {"-install", VantrelAction::Register},
        {"-INSTALL", VantrelAction::Register},
        {"-Install", VantrelAction::Register},
        {"-installer", VantrelAction::Register},
        {"-install now", VantrelAction::Register},
        {"-uninstall", VantrelAction::Unregister},
        {"-UnInstall", VantrelAction::Unregister},
        {"-UNINSTALL", VantrelAction::Unregister},
        {"-uninstallX", VantrelAction::Unregister},
        {"-uninstall -install", VantrelAction::Unregister},
        {"-inst", VantrelAction::HandLink},
        {"-instal", VantrelAction::HandLink},
        {"-uninstal", VantrelAction::HandLink},
        {"/install", VantrelAction::HandLink},
        {"install", VantrelAction::HandLink},
        {" -install", VantrelAction::HandLink}, // the start-up removes whitespace, not this test
        {"", VantrelAction::HandLink},
        {"/mailto:someone@example.org", VantrelAction::HandLink},
        // Only letters fold: bytes that differ from the option by the 0x20 bit alone do not match.
        {"\x0Dinstall", VantrelAction::HandLink},
        {"\x0Duninstall", VantrelAction::HandLink},
        {"-\xC9NSTALL", VantrelAction::HandLink},
        {"-i\xCEstall", VantrelAction::HandLink},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PickVantrelAction(c.text), c.action) << "text \"" << c.text << "\"";
    EXPECT_EQ(PickVantrelAction(nullptr), VantrelAction::HandLink);
}
