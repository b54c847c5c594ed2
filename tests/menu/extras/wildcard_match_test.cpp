// File name masks of the index search.
#include "menu/extras/wildcard_match.h"

#include <gtest/gtest.h>

namespace {

// The mask has to cover the whole name, with its case. A question mark takes exactly one
// character, a star takes any number including none, and a backslash is an ordinary character.
TEST(WildcardMatch, MatchesTheNamesTheMaskDescribes) {
    struct Case {
        const char* mask;
        const char* name;
        bool matches;
    };
    // For "*ab?c" and "abxab1c", matching "ab" at the start needs a "c" at index 3, where an "a"
    // stands. The star must therefore be widened to "abx", after which "ab1c" fits.
    const Case cases[] = {
        {"*.ksx", "set1.ksx", true},
        {"*.ksx", ".ksx", true},
        {"*.ksx", "set1.ksx.bak", false},
        {"*.ksx", "set1.KSX", false},
        {"*.ksx", "set1.ksm", false},
        {"missions\\*.ksx", "missions\\one.ksx", true},
        {"missions\\*.ksx", "other\\one.ksx", false},
        {"m?.ksm", "m1.ksm", true},
        {"m?.ksm", "m.ksm", false},
        {"m?.ksm", "m12.ksm", false},
        {"??", "ab", true},
        {"??", "a", false},
        {"menu.lng", "menu.lng", true},
        {"menu.lng", "Menu.lng", false},
        {"menu.lng", "menu.lng2", false},
        {"menu", "menu.lng", false},
        {"*", "", true},
        {"*", "anything", true},
        {"**", "x", true},
        {"a*", "a", true},
        {"a*b*c", "aXbYc", true},
        {"a*b*c", "aXbYcZ", false},
        {"*ab?c", "abxab1c", true}, // the first "ab" is not the one that fits
        {"*a", "banana", true},
        {"*an", "banana", false},
        {"*na", "banana", true},
        {"b*n", "banana", false},
        {"", "", true},
        {"", "x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wildcardMatch(c.mask, c.name), c.matches) << c.mask << " / " << c.name;
}

} // namespace
