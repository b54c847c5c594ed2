// The menu's texts used as formats: filled only when their conversions are the caller's arguments.
#include "menu/extras/checked_format.h"

#include <gtest/gtest.h>

namespace {

TEST(CheckedFormat, MatchingConversionsAreFilled) {
    EXPECT_EQ(formatMenuText("Waiting for the others... %d", {7}), "Waiting for the others... 7");
    EXPECT_EQ(formatMenuText("%s's game", {"Anna"}), "Anna's game");
    // "%%" uses up no argument and comes out as one percent sign, so two arguments are enough
    // here.
    EXPECT_EQ(formatMenuText("%d of %d bytes, 100%%", {5, 9}), "5 of 9 bytes, 100%");
    EXPECT_EQ(formatMenuText("Time: %d min %02d s", {3, 4}), "Time: 3 min 04 s");
    // A number may fill %d, %x or %u; -1 read as unsigned 32 bits is 4294967295.
    EXPECT_EQ(formatMenuText("%x %u", {255, -1}), "ff 4294967295");
    EXPECT_EQ(formatMenuText("no conversion", {}), "no conversion");
}

TEST(CheckedFormat, AnyOtherTextIsShownAsItStands) {
    struct Case {
        const char* text;
        const char* why;
    };
    const Case cases[] = {
        {"%s and %s", "more conversions than arguments"},
        {"%d", "a number where a text is given"},
        {"%n%d", "a conversion that writes"},
        {"%p", "a conversion of another kind"},
        {"%*d", "a width taken from the arguments"},
        {"%10s", "a text with a width"},
        {"ends in %", "a cut conversion"},
    };
    // Every case gets the single text "x", so "%d" fails by its type and "%s and %s" by its count.
    // The format must come back unchanged, with no part of it filled.
    for (const Case& test : cases)
        EXPECT_EQ(formatMenuText(test.text, {"x"}), test.text) << test.why;
    // The counts must agree exactly: a surplus argument also leaves the text unfilled.
    EXPECT_EQ(formatMenuText("%d", {1, 2}), "%d") << "more arguments than conversions";
    EXPECT_EQ(formatMenuText(nullptr, {1}), "");
}

} // namespace
