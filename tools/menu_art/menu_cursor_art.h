#pragma once
// The menu's mouse cursor "menu_cur": an arrow whose tip is the hot point, with a light that runs
// down its edge, in the game's animation format for the alpha palette drawer: ".ani" frames of 7-bit
// runs through an alpha palette (format code 2) and the ".col" table of 256 u32 entries whose low 16
// bits are 5-6-5 colours (bits 19 up: how much of the screen under a pixel shows through).
#include <cstdint>
#include <vector>

constexpr const char* MENU_CURSOR_NAME = "menu_cur";
constexpr uint8_t MENU_CURSOR_ANI_FORMAT = 2;
// The menu shows 20 frames a second: one turn of the light takes 0.8 s.
constexpr int32_t MENU_CURSOR_FRAMES = 16;

struct MenuCursorFiles {
    std::vector<uint8_t> ani;
    std::vector<uint8_t> col;
};

const MenuCursorFiles& menuCursorFiles();
