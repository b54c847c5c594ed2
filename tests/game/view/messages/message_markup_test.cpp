// The markup of message texts: colours, player names and colours, numbers, times, key names, inserted
// texts and the limits of arguments, the stack and the command text.
#include "game/view/messages/message_markup.h"

#include "engine/font/font.h"
#include "engine/text/text.h"
#include "game/flow/flow.h"
#include "game/world/mission/players.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Runs message texts through interpretMarkup and compares the chunks that come back, each a piece
// of text with its colour. Commands stand between tildes and either change the current colour or
// insert text; characters collect in one chunk for as long as the colour stays the same. Player
// names and key labels come from global tables, which are set before and emptied after each test,
// while the ten values belong to the fixture and are passed in with each call.
extern const char MODULE_LOG_PREFIX[];
// Defined with external linkage through the declaration above, since a const array would otherwise
// be visible in this file only.
const char MODULE_LOG_PREFIX[] = "MarkupTest: ";

namespace {

// The font is not part of the comparison because runs() already checks it for each chunk.
struct Span {
    std::string text;
    int32_t colour;
    bool operator==(const Span&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Span& run) {
    return out << "{\"" << run.text << "\", " << run.colour << "}";
}

class MarkupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int p = 0; p < PLAYER_COUNT; ++p) {
            players[p] = Player{};
            std::snprintf(players[p].name, sizeof players[p].name, "P%i", p);
            // Player 11 gets side 11 % 4 = 3, which the markup shows counted from 1, as "(4)".
            players[p].side = static_cast<uint8_t>(p % 4);
        }
        std::memset(keyBindings, 0, sizeof keyBindings);
    }
    void TearDown() override {
        for (Player& player : players)
            player = Player{};
        std::memset(keyBindings, 0, sizeof keyBindings);
    }

    std::vector<Span> runs(const char* text) const {
        std::vector<Span> result;
        for (const MarkupChunk& chunk : interpretMarkup(text, &font_, values_)) {
            EXPECT_EQ(chunk.font, &font_) << text;
            result.push_back({chunk.text, chunk.colour});
        }
        return result;
    }
    // The whole text of the line, whatever its colours.
    std::string plain(const char* text) const {
        std::string whole;
        for (const Span& run : runs(text))
            whole += run.text;
        return whole;
    }

    Font font_{};
    // An argument such as v3 reads entry 3 of this table instead of a plain number.
    uint32_t values_[10] = {};
};

// The colon is collected before the pop, so it goes with the name; the text after the pop is in the
// colour that was current before.
TEST_F(MarkupTest, ChatLineShowsTheSenderInItsColourAndTheTextInTheColourBefore) {
    std::strcpy(players[3].name, "Anna");
    // The colour for clr 10 is 9, one less than written, and player 3 has 64 + 3 = 67. The pop
    // brings back 9 or, if no colour was set before, the default.
    EXPECT_EQ(runs("~clr 10~Hi ~pushclr pclr 3 plrname 3~:~popclr~ hello"),
              (std::vector<Span>{{"Hi ", 9}, {"Anna:", 67}, {" hello", 9}}));
    EXPECT_EQ(runs("~pushclr pclr 3 plrname 3~:~popclr~ hello"),
              (std::vector<Span>{{"Anna:", 67}, {" hello", MARKUP_DEFAULT_COLOUR}}));
}

TEST_F(MarkupTest, ClrHoldsItsNumberWithinTheTable) {
    values_[3] = 5;
    struct Case {
        const char* text;
        int32_t colour;
    };
    // The number is lowered by one and held to 0 to 239: 999 gives 239 and -4 gives 0. A missing
    // or unreadable number counts as 0, and v3 reads the value 5, which gives 4.
    const Case cases[] = {{"~clr 0~x", 0},     {"~clr 1~x", 0},  {"~clr 2~x", 1},  {"~clr 240~x", 239},
                          {"~clr 999~x", 239}, {"~clr -4~x", 0}, {"~clr va~x", 0}, {"~clr v3~x", 4},
                          {"~clr~x", 0},       {"~CLR 7~x", 6}};
    for (const Case& c : cases)
        EXPECT_EQ(runs(c.text), (std::vector<Span>{{"x", c.colour}})) << c.text;
}

TEST_F(MarkupTest, PlayerNamesAndTheirLimits) {
    std::strcpy(players[0].name, "First");
    std::strcpy(players[11].name, "Eleventh");
    std::strcpy(players[12].name, "Nobody");
    values_[1] = 11;
    struct Case {
        const char* text;
        std::vector<Span> runs;
    };
    // plrname answers "err" outside players 0 to 11, though entry 12 has a name. plrcname instead
    // holds the number to 0 to 12, so 20 shows "Nobody" in 64 + 12 = 76 and -3 shows player 0.
    const std::vector<Case> cases = {
        {"~plrname 0~", {{"First", 62}}},
        {"~plrname v1~", {{"Eleventh", 62}}},
        {"~plrname 12~", {{"err", 62}}},
        {"~plrname -1~", {{"err", 62}}},
        {"~plrcname 20~", {{"Nobody", 76}}},
        {"~plrcname -3~", {{"First", 64}}},
        {"~plrcname: 11~ go", {{"Eleventh:", 75}, {" go", 62}}},
        {"~tplrcname 11~", {{"(4) Eleventh", 75}}},
        {"~tplrcname: 0~", {{"(1) First:", 64}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runs(c.text), c.runs) << c.text;
}

TEST_F(MarkupTest, NumbersAndTimes) {
    values_[2] = 1500;
    values_[4] = static_cast<uint32_t>(-250);
    struct Case {
        const char* text;
        const char* shown;
    };
    // There are 25 ticks to a second and fractions are dropped: 1524 is still 1:00, 1525 is 1:01.
    // Negative times show 0:00, minutes run on past 59, and values are read as signed, so v4 is
    // -250.
    const Case cases[] = {
        {"~ticktime 1500~", "1:00"},   {"~ticktime v2~", "1:00"},  {"~ticktime 1524~", "1:00"},
        {"~ticktime 1525~", "1:01"},   {"~ticktime -30~", "0:00"}, {"~ticktime v4~", "0:00"},
        {"~ticktime 90000~", "60:00"}, {"~int 42~", "42"},         {"~int v4~", "-250"},
        {"[~int2 7~]", "[ 7]"},        {"[~int3 7~]", "[  7]"},    {"~int 3 int 4~", "34"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plain(c.text), c.shown) << c.text;
}

TEST_F(MarkupTest, KeyNamesInsertTheBoundKeysDisplayName) {
    std::strcpy(keyBindings[16].label, "F9");       // bchat
    std::strcpy(keyBindings[22].label, "~clr 5~P"); // pause: the name is interpreted
    EXPECT_EQ(plain("Chat: ~key_bchat~."), "Chat: F9.");
    EXPECT_EQ(runs("~KEY_PAUSE~"), (std::vector<Span>{{"P", 4}}));
    // An unknown key name inserts nothing, and the text around it stays.
    EXPECT_EQ(plain("[~key_nothing~]"), "[]");
}

TEST_F(MarkupTest, CommandsWithoutClosingTildeRunToTheEnd) {
    EXPECT_EQ(runs("ab~int 5"), (std::vector<Span>{{"ab5", 62}}));
    // Without a closing tilde "def" still belongs to the command and is not shown.
    EXPECT_EQ(runs("abc~clr 10 def"), (std::vector<Span>{{"abc", 62}}));
    EXPECT_TRUE(runs("~clr 10 ").empty());
}

TEST_F(MarkupTest, NoChunkWithoutCharacters) {
    for (const char* text : {"", "~defclr~", "~clr 5~~popclr~", "~unknown words here~"})
        EXPECT_TRUE(runs(text).empty()) << text;
}

TEST_F(MarkupTest, TheStackIgnoresPopsWhenEmptyAndPushesWhenFull) {
    // A pop from the empty stack changes nothing, so a and b stay in one chunk.
    EXPECT_EQ(runs("~clr 5~a~popclr~b"), (std::vector<Span>{{"ab", 4}}));
    std::string deep = "~clr 2~";
    // The ten pushes too many are dropped. x is shown in 8, the first pop brings back 1, and the
    // last ten pops find the stack empty.
    for (int i = 0; i < MARKUP_STACK_ENTRIES + 10; ++i)
        deep += "~pushclr~";
    deep += "~clr 9~x";
    for (int i = 0; i < MARKUP_STACK_ENTRIES + 10; ++i)
        deep += "~popclr~";
    deep += "y";
    EXPECT_EQ(runs(deep.c_str()), (std::vector<Span>{{"x", 8}, {"y", 1}}));
    // A font entry popped as a colour leaves the colour alone.
    EXPECT_EQ(runs("~clr 5~~pushfnt~~clr 7~a~popclr~b"), (std::vector<Span>{{"ab", 6}}));
}

TEST_F(MarkupTest, InsertedTextsAreReadAsMarkupToALimitedDepth) {
    std::strcpy(players[1].name, "~clr 3~Red");
    // A colour set inside the name stays in force after it, so the "!" joins the same chunk.
    EXPECT_EQ(runs("~plrname 1~!"), (std::vector<Span>{{"Red!", 2}}));
    // A name that inserts itself ends.
    std::strcpy(players[0].name, "a~plrname 0~");
    const std::string shown = plain("~plrname 0~");
    // Each level of the insertion adds one "a" before the limit stops it.
    EXPECT_EQ(shown.substr(0, MARKUP_INSERT_DEPTH_MAX), std::string(MARKUP_INSERT_DEPTH_MAX, 'a'));
}

TEST_F(MarkupTest, TextValuesInsertTheTextTheyStandFor) {
    values_[5] = MessageLog::textValue("~clr 4~mine");
    EXPECT_EQ(runs("~\x01 v5~"), (std::vector<Span>{{"mine", 3}}));
    values_[5] = 0;
    EXPECT_TRUE(runs("~\x01 v5~").empty());
}

TEST_F(MarkupTest, CommandTextIsCutAt127Characters) {
    // The argument's digits past the 127th character of the command are not read.
    const std::string command = "~" + std::string(MARKUP_COMMAND_MAX - 5, ' ') + "int 12345~";
    EXPECT_EQ(plain(command.c_str()), "1");
}

TEST_F(MarkupTest, ALineCollectsAtMost65535Characters) {
    const std::string longText(70000, 'x');
    EXPECT_EQ(plain(longText.c_str()).size(), static_cast<size_t>(MARKUP_LINE_MAX));
}

} // namespace
