/*
 * Checks how parseOptions turns the words of a command line into HostOptions, or refuses them with
 * a reason. The words are passed without the program's name. The outcome is read from the result:
 * ok() and error tell whether the line was accepted, and options holds the fields. Words kept for
 * the modules pass through unread and can be put back into one string by joinCommandLine, whose
 * quoting is checked too, as is the help text of usageText.
 */
#include "host/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(HostOptions, DefaultsStartWithTheMenuInAWindowAt800) {
    OptionsResult result = parseOptions({});
    ASSERT_TRUE(result.ok()) << result.error;
    const HostOptions& options = result.options;
    EXPECT_EQ(options.dataFolder, "");
    EXPECT_EQ(options.drawSize, 800);
    EXPECT_EQ(options.display, DisplayMode::WINDOW);
    // An optional without a value means the option was not given, which differs from 0: --frames=0
    // is accepted further down and stores a real 0.
    EXPECT_FALSE(options.frames.has_value());
    EXPECT_EQ(options.screenshotPath, "");
    EXPECT_FALSE(options.gamePhase);
    EXPECT_FALSE(options.firstPhaseOnly);
    EXPECT_TRUE(options.moduleArguments.empty());
    EXPECT_FALSE(options.help);
    EXPECT_EQ(options.scriptPath, "");
    EXPECT_FALSE(options.traceMessages);
    // The keyboard is the one switch here that starts on; --no-keyboard turns it off.
    EXPECT_TRUE(options.keyboard);
    EXPECT_FALSE(options.frameMs.has_value());
    EXPECT_FALSE(options.logFileOpens);
}

TEST(HostOptions, EachOptionSetsItsField) {
    // Options with a value and plain switches are mixed in one line, so an option that took one
    // word too many or too few would also upset the fields after it.
    OptionsResult result = parseOptions({"--data", "games/one", "--draw", "1024", "--fullscreen", "--frames",
                                         "20", "--screenshot", "shot.png", "--game"});
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.options.dataFolder, "games/one");
    EXPECT_EQ(result.options.drawSize, 1024);
    EXPECT_EQ(result.options.display, DisplayMode::FULLSCREEN);
    // The optional equals 20 only if it holds a value, so this also checks that --frames was
    // stored at all.
    EXPECT_EQ(result.options.frames, 20);
    EXPECT_EQ(result.options.screenshotPath, "shot.png");
    EXPECT_TRUE(result.options.gamePhase);
    EXPECT_TRUE(parseOptions({"--log-files"}).options.logFileOpens);
    EXPECT_EQ(parseOptions({"--load", "DEMO"}).options.loadName, "DEMO");
    // A loaded battle goes on recording the savegame's replay.
    EXPECT_TRUE(parseOptions({"--load", "DEMO", "--replay", "record"}).ok());
}

TEST(HostOptions, StartsThatTheHostPreparesItselfBeginWithTheGame) {
    // Only the first line asks for the game phase by name. The others imply it, because a loaded
    // battle, a network game and a replay all leave the menu out.
    const std::vector<std::vector<std::string>> starts = {{"--game"},
                                                          {"--load", "DEMO"},
                                                          {"--net", "join", "10.0.0.1:7"},
                                                          {"--replay", "record"},
                                                          {"--replay", "play"}};
    for (const auto& start : starts) {
        OptionsResult result = parseOptions(start);
        ASSERT_TRUE(result.ok()) << start[0] << ": " << result.error;
        EXPECT_TRUE(result.options.gamePhase) << start[0];
    }
    EXPECT_TRUE(parseOptions({"--first-phase-only"}).options.firstPhaseOnly);
}

TEST(HostOptions, WordsAfterTheDoubleDashBelongToTheModules) {
    // The first bare double dash ends the host's own options. The --frames behind it is therefore
    // a word like any other: the host's frames stay unset, and the missing number is no error.
    OptionsResult result = parseOptions({"--headless", "--", "loadsingle=DEMO.ksm", "--frames", "a b"});
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.options.display, DisplayMode::HEADLESS);
    EXPECT_FALSE(result.options.frames.has_value());
    EXPECT_EQ(result.options.moduleArguments,
              (std::vector<std::string>{"loadsingle=DEMO.ksm", "--frames", "a b"}));
    // Only the word with a blank is quoted, so the joined string still shows three separate words.
    EXPECT_EQ(joinCommandLine(result.options.moduleArguments), "loadsingle=DEMO.ksm --frames \"a b\"");
}

TEST(HostOptions, NetTakesTheRoleAndTheAddress) {
    // --net takes exactly two words, the role and the address, and parsing then goes on as usual
    // with --load. Port 0 is allowed for a creator, while a joiner with port 0 is refused below.
    OptionsResult created = parseOptions({"--net", "create", "127.0.0.1:0", "--load", "FLAGS"});
    ASSERT_TRUE(created.ok()) << created.error;
    EXPECT_EQ(created.options.netRole, NetRole::CREATE);
    EXPECT_EQ(created.options.netAddress, "127.0.0.1:0");
    EXPECT_EQ(created.options.loadName, "FLAGS");
    // With an equals sign only the role is attached; the address is still the next word.
    OptionsResult joined = parseOptions({"--net=join", "192.168.1.2:7777", "--headless"});
    ASSERT_TRUE(joined.ok()) << joined.error;
    EXPECT_EQ(joined.options.netRole, NetRole::JOIN);
    EXPECT_EQ(joined.options.netAddress, "192.168.1.2:7777");
    EXPECT_EQ(joined.options.display, DisplayMode::HEADLESS);
    // A creator without a host listens on every local address.
    EXPECT_EQ(parseOptions({"--net", "create", ":7777"}).options.netAddress, ":7777");
    EXPECT_EQ(parseOptions({}).options.netRole, NetRole::NONE);
}

TEST(HostOptions, TestHooksSetTheirFields) {
    OptionsResult result = parseOptions({"--script", "input.txt", "--trace-messages", "--no-keyboard"});
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.options.scriptPath, "input.txt");
    EXPECT_TRUE(result.options.traceMessages);
    EXPECT_FALSE(result.options.keyboard);
    EXPECT_EQ(parseOptions({"--script=a b.txt"}).options.scriptPath, "a b.txt");
    // 1 and 1000 are the two ends of the accepted range; their neighbours 0 and 1001 are among the
    // refused lines below.
    for (const char* ms : {"1", "40", "1000"})
        EXPECT_EQ(parseOptions({"--frame-ms", ms}).options.frameMs, static_cast<uint32_t>(std::stoi(ms)))
            << ms;
    EXPECT_EQ(parseOptions({"--frame-ms=25"}).options.frameMs, 25u);
}

TEST(HostOptions, ValuesMayFollowAnEqualsSign) {
    // Only the first equals sign separates the option from its value, so --screenshot=a=b.png
    // gives the path a=b.png.
    OptionsResult result = parseOptions({"--data=/g", "--draw=640", "--frames=0", "--screenshot=a=b.png"});
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.options.dataFolder, "/g");
    EXPECT_EQ(result.options.drawSize, 640);
    EXPECT_EQ(result.options.frames, 0);
    EXPECT_EQ(result.options.screenshotPath, "a=b.png");
}

TEST(HostOptions, TheLastDisplayModeGivenCounts) {
    EXPECT_EQ(parseOptions({"--headless"}).options.display, DisplayMode::HEADLESS);
    EXPECT_EQ(parseOptions({"--headless", "--window"}).options.display, DisplayMode::WINDOW);
    // The modes do not exclude each other and giving several is no error: each one replaces the
    // mode before it, so the order of the words decides.
    EXPECT_EQ(parseOptions({"--window", "--fullscreen", "--headless"}).options.display,
              DisplayMode::HEADLESS);
}

TEST(HostOptions, HelpIsRecognisedInBothSpellings) {
    EXPECT_TRUE(parseOptions({"--help"}).options.help);
    EXPECT_TRUE(parseOptions({"-h"}).options.help);
}

TEST(HostOptions, BadCommandLinesAreRefusedWithAReason) {
    // Numbers must be digits from end to end, which rules out a sign as in +5 and a tail as in
    // 800x. An empty value counts as missing instead of falling back to the default. Ports stop at
    // 65535, the largest 16-bit number, so 65536 is the first one refused. Combinations that
    // exclude each other are given in both orders where --load meets --replay play, since the
    // check must not depend on which came first.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"game"},          // no positional arguments
        {"--draw", "700"}, // not a back-end size
        {"--draw", "800x"},
        {"--draw", ""},
        {"--frames", "-1"},
        {"--frames", "+5"},
        {"--frames", "ten"},
        {"--frames", "99999999999999999999"}, // does not fit
        {"--frames"},                         // value missing at the end
        {"--data"},
        {"--data="},
        {"--screenshot="},
        {"--headless=1"}, // a switch takes no value
        {"--script"},
        {"--script="},
        {"--trace-messages=yes"},
        {"--frame-ms", "0"},    // a clock that never moves would never let the game tick
        {"--frame-ms", "1001"}, // more than a second a frame
        {"--frame-ms", "-40"},
        {"--frame-ms", "40ms"},
        {"--frame-ms"},
        {"--load"},
        {"--load", "../elsewhere"}, // a savegame of the savegame folder only
        {"--load", "saves/DEMO"},
        {"--load", "DEMO", "--replay", "play"}, // a recording plays back from its mission's start only
        {"--replay", "play", "--load", "DEMO"},
        {"--net"},
        {"--net", "create"},                 // the address is missing
        {"--net", "host", "127.0.0.1:7777"}, // not a role
        {"--net", "create", "127.0.0.1"},    // no port
        {"--net", "create", "127.0.0.1:port"},
        {"--net", "create", "127.0.0.1:65536"},
        {"--net", "join", "127.0.0.1:0"},                          // a joiner needs the creator's port
        {"--net", "join", ":7777"},                                // and its host
        {"--net", "join", "127.0.0.1:7777", "--replay", "record"}, // the recording's start is the lobby's
        {"--replay", "play", "--net", "create", ":0"},
    };
    for (const auto& arguments : cases) {
        OptionsResult result = parseOptions(arguments);
        // The words are joined again for the failure message, as the cases have no names of their
        // own.
        std::string shown;
        for (const std::string& argument : arguments)
            shown += argument + " ";
        EXPECT_FALSE(result.ok()) << shown;
        // A refusal without a text would leave the user with no hint, so the reason is required as
        // well as the failure.
        EXPECT_FALSE(result.error.empty()) << shown;
    }
}

TEST(HostOptions, UsageNamesEveryOption) {
    std::string usage = usageText("zqhost");
    // The list is kept by hand: an option added to the parser is checked here only once it is
    // added to these names too.
    for (const char* option : {"--data", "--draw", "--window", "--fullscreen", "--headless", "--frames",
                               "--screenshot", "--game", "--help", "--script", "--trace-messages",
                               "--no-keyboard", "--log-files", "--replay", "--load", "--net"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

TEST(HostOptions, CommandLineQuotesArgumentsWithBlanksOrQuotes) {
    EXPECT_EQ(joinCommandLine({"zqhost", "--data", "my games", "--game"}),
              "zqhost --data \"my games\" --game");
    // A quote inside a word is escaped with a backslash and the word itself is quoted. An empty
    // word becomes a pair of quotes, as it would otherwise vanish from the line.
    EXPECT_EQ(joinCommandLine({"a", "say \"hi\"", ""}), "a \"say \\\"hi\\\"\" \"\"");
    // No words give an empty string, not a pair of quotes.
    EXPECT_EQ(joinCommandLine({}), "");
}
