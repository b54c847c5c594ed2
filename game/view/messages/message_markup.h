#pragma once
// The markup of message texts: commands between tildes switch colours and fonts, insert player
// names, numbers, times and key names, and play sounds. The interpreter turns a text into chunks,
// each a run of text in one font and one colour; message lines, chat lines and game texts share it.
#include <cstdint>
#include <string>
#include <vector>

struct Font;

// Entries of the interface colour table that the markup uses.
constexpr int32_t MARKUP_DEFAULT_COLOUR = 62;
constexpr int32_t MARKUP_PLAYER_COLOUR_FIRST = 64; // + player 0..12
constexpr int32_t MARKUP_CLR_MIN = 1;              // clr N selects entry N - 1, N held in 1..240
constexpr int32_t MARKUP_CLR_MAX = 240;
// Limits of a line.
constexpr int32_t MARKUP_COMMAND_MAX = 127;    // characters of one command
constexpr int32_t MARKUP_LINE_MAX = 65535;     // characters collected for one line
constexpr int32_t MARKUP_STACK_ENTRIES = 256;  // the colour and font stack
constexpr int32_t MARKUP_INSERT_DEPTH_MAX = 8; // inserted texts inside inserted texts
constexpr int32_t MARKUP_PLAYER_NAMED = 12;    // plrname names players 0..11
constexpr int32_t MARKUP_PLAYER_LAST = 12;     // the player commands with a colour take 0..12
constexpr int32_t MARKUP_TICKS_PER_SECOND = 25;
constexpr const char* MARKUP_NO_PLAYER = "err";

// A run of text drawn in one font and one colour (an entry of the interface colour table; the run's
// glyphs use the table from that entry on).
struct MarkupChunk {
    std::string text;
    const Font* font = nullptr;
    int32_t colour = MARKUP_DEFAULT_COLOUR;
};

// The chunks of a text: starting in the default font and the default colour, with the values that
// "v0".."v9" stand for. Sounds named by "snd" are played now. No chunk for a text without characters.
std::vector<MarkupChunk> interpretMarkup(const char* text, const Font* defaultFont,
                                         const uint32_t (&values)[10]);
