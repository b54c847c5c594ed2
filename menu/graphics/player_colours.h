#pragma once
// The twelve player colours of the multiplayer room, by colour index; 255 means none.
#include <cstdint>

constexpr int PLAYER_COLOUR_COUNT = 12;
constexpr uint8_t PLAYER_COLOUR_NONE = 255;

struct PlayerColour {
    uint8_t r, g, b;
};

// The colour of an index; index 255 (and any index past the table) gives the dark grey (10, 10, 10).
PlayerColour playerColour(uint8_t index);
// The same as a pixel of the display's format.
uint16_t playerColourPixel(uint8_t index);
