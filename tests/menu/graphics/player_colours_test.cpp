// The twelve player colours of the multiplayer room, and the dark grey of "none".
#include "menu/graphics/pixel_format.h"
#include "menu/graphics/player_colours.h"
#include "tests/menu/graphics/menu_graphics_fixture.h"

namespace {

// The fixture is needed for the screen, whose masks decide the pixel values below.
class PlayerColours : public MenuGraphicsTest {};

TEST_F(PlayerColours, EachIndexHasItsColourAndNoneIsDarkGrey) {
    struct Row {
        uint8_t index;
        PlayerColour colour;
    };
    // Index 12 is the first one past the twelve colours and gives the same grey as 255, so an
    // index out of range is harmless.
    const Row rows[] = {{0, {196, 14, 14}},  {1, {24, 24, 161}},   {2, {247, 247, 15}}, {3, {19, 102, 15}},
                        {4, {127, 0, 0}},    {5, {227, 108, 245}}, {6, {43, 198, 42}},  {7, {117, 117, 5}},
                        {8, {226, 136, 13}}, {9, {115, 10, 188}},  {10, {8, 167, 171}}, {11, {10, 113, 238}},
                        {255, {10, 10, 10}}, {12, {10, 10, 10}}};
    for (const Row& row : rows) {
        const PlayerColour got = playerColour(row.index);
        // The index is printed as an int, since a uint8_t would be streamed as a character.
        EXPECT_EQ(got.r, row.colour.r) << int{row.index};
        EXPECT_EQ(got.g, row.colour.g) << int{row.index};
        EXPECT_EQ(got.b, row.colour.b) << int{row.index};
    }
}

TEST_F(PlayerColours, APlayerColourIsAPixelOfTheDisplaysFormat) {
    // 10 keeps 1 in five bits and 2 in six, so the grey is 0x0841 in 5-6-5.
    EXPECT_EQ(playerColourPixel(PLAYER_COLOUR_NONE), ((10 >> 3) << 11) | ((10 >> 2) << 5) | (10 >> 3));
    setMasks(0x7C00, 0x03E0, 0x001F);
    EXPECT_EQ(playerColourPixel(PLAYER_COLOUR_NONE), displayColour(*desc, 10, 10, 10));
    // Red 196 gives 24 << 10, and 14 gives 1 in both other channels: 0x6021.
    EXPECT_EQ(playerColourPixel(0), (196 >> 3) << 10 | (14 >> 3) << 5 | (14 >> 3));
}

} // namespace
