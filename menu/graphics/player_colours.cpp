#include "menu/graphics/player_colours.h"

#include "menu/graphics/pixel_format.h"
#include "menu/menu_host.h"

namespace {

constexpr PlayerColour PLAYER_COLOURS[PLAYER_COLOUR_COUNT] = {
    {196, 14, 14}, {24, 24, 161}, {247, 247, 15}, {19, 102, 15},  {127, 0, 0},   {227, 108, 245},
    {43, 198, 42}, {117, 117, 5}, {226, 136, 13}, {115, 10, 188}, {8, 167, 171}, {10, 113, 238},
};

constexpr PlayerColour NO_PLAYER_COLOUR{10, 10, 10};

} // namespace

PlayerColour playerColour(uint8_t index) {
    if (index >= PLAYER_COLOUR_COUNT)
        return NO_PLAYER_COLOUR;
    return PLAYER_COLOURS[index];
}

uint16_t playerColourPixel(uint8_t index) {
    const PlayerColour colour = playerColour(index);
    if (g_menuScreen != nullptr)
        return displayColour(*g_menuScreen, colour.r, colour.g, colour.b);
    return static_cast<uint16_t>((colour.r >> 3) << 11 | (colour.g >> 2) << 5 | (colour.b >> 3));
}
