// The menu's command line: split by the common rules, and "key=value" arguments looked up by key.
#include "engine/frame/module_frame.h"
#include "menu/extras/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the parsed arguments into strings, so that a whole split can be compared at once.
std::vector<std::string> arguments() {
    std::vector<std::string> found;
    for (int32_t i = 0; i < commandLineCount(); ++i)
        found.emplace_back(commandLineArgument(i));
    return found;
}

class CommandLine : public ::testing::Test {
  protected:
    // The parsed arguments outlive a test body, so they are freed here before the next test.
    void TearDown() override { freeCommandLine(); }
};

TEST_F(CommandLine, SplitsByTheCommonRules) {
    struct Case {
        const char* text;
        std::vector<std::string> expected;
    };
    // Quotes join text without becoming part of it, and a doubled quote inside quotes stands for
    // one. Backslashes count in pairs only in front of a quote; elsewhere, as in a path, each one
    // is kept.
    const Case cases[] = {
        {"", {}},
        {" \t ", {}},
        {"one two\tthree", {"one", "two", "three"}},
        {"  lead   trail  ", {"lead", "trail"}},
        {"\"a quoted part\" b", {"a quoted part", "b"}},
        {"pre\"fix and\"post", {"prefix andpost"}},
        {"\"\" x", {"", "x"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"a\\\\\"b c\" d", {"a\\b c", "d"}}, // 2 backslashes: one, and the quote opens
        {"a\\\"b c", {"a\"b", "c"}},         // 1 backslash: a literal quote
        {"a\\\\\\\"b", {"a\\\"b"}},          // 3 backslashes: one and a literal quote
        {"c:\\game\\zq.exe ip=1.2.3.4", {"c:\\game\\zq.exe", "ip=1.2.3.4"}}, // backslashes kept
        {"\"open quote to the end", {"open quote to the end"}},
    };
    for (const Case& c : cases) {
        // Each parse replaces the arguments of the one before, with no free in between.
        parseCommandLine(c.text);
        EXPECT_EQ(arguments(), c.expected) << c.text;
    }
}

TEST_F(CommandLine, ANullTextSplitsTheCurrentWindowsCommandLine) {
    AppWindow window{};
    window.commandLine = "zq.exe LoadSingle=m01";
    AppWindow* before = currentWindow;
    currentWindow = &window;
    parseCommandLine(nullptr);
    // The record is local to this test, so the global pointer is put back at once; the split
    // arguments stay readable without it.
    currentWindow = before;
    EXPECT_EQ(arguments(), (std::vector<std::string>{"zq.exe", "LoadSingle=m01"}));
}

TEST_F(CommandLine, AValueIsFoundByItsKeyInAnyCaseAndCutToTheBuffer) {
    // The bare "ip" has no value and "iplong" is a longer key, so neither answers to "ip". Of the
    // two real entries the first one wins.
    parseCommandLine("zq.exe ip LOADSINGLE=mission_one ip=10.0.0.1 ip=10.0.0.2 iplong=x");
    // Eight bytes hold seven characters and the terminator, so "mission_one" is cut to "mission".
    char value[8] = "unused";
    ASSERT_TRUE(commandLineValue("loadsingle", value, sizeof value));
    EXPECT_STREQ(value, "mission");
    char ip[32] = {};
    ASSERT_TRUE(commandLineValue("ip", ip, sizeof ip));
    EXPECT_STREQ(ip, "10.0.0.1");
    char none[8] = "kept";
    EXPECT_FALSE(commandLineValue("port", none, sizeof none));
    EXPECT_STREQ(none, "kept");
    // The key exists, but a buffer of size 0 has no room even for the terminator, so the answer is
    // false. With size 1 the lookup succeeds and gives an empty text.
    EXPECT_FALSE(commandLineValue("ip", none, 0));
    char one[1] = {'x'};
    ASSERT_TRUE(commandLineValue("ip", one, 1));
    EXPECT_EQ(one[0], '\0');
    freeCommandLine();
    EXPECT_FALSE(commandLineValue("ip", ip, sizeof ip));
    EXPECT_EQ(commandLineCount(), 0);
}

} // namespace
