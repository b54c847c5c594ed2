#pragma once
// The menu's frames as the draw back-end's frame walk reads them: each frame checked as a loader
// checks it, then walked onto an 800 x 600 picture of items (5-6-5 colours for direct frames, palette
// indices for palette frames) with the frame's own offsets from (x, y).
#include "draw/sprite_frame.h"

#include <cstdint>
#include <vector>

constexpr int32_t MENU_TEST_WIDTH = 800;
constexpr int32_t MENU_TEST_HEIGHT = 600;
// Where a walk drew nothing.
constexpr uint32_t MENU_TEST_NOTHING = 0xFFFFFFFF;

struct MenuTestScreen {
    // The menu's screen, or a smaller picture for small frames such as glyphs.
    explicit MenuTestScreen(int32_t w = MENU_TEST_WIDTH, int32_t h = MENU_TEST_HEIGHT)
        : width(w), height(h), items(static_cast<size_t>(w * h), MENU_TEST_NOTHING) {}

    int32_t width;
    int32_t height;
    std::vector<uint32_t> items;
    uint32_t at(int32_t x, int32_t y) const { return items[static_cast<size_t>(y * width + x)]; }
    // Pixels drawn.
    size_t drawn() const;
};

// The frame of a pack, or an empty vector when the table does not hold frame i inside the file.
std::vector<uint8_t> menuPackFrame(const std::vector<uint8_t>& pack, size_t index);
// The number of frames a pack's table gives (its first offset / 4), 0 for a file too short.
size_t menuPackFrameCount(const std::vector<uint8_t>& pack);

// Walks a frame of the encoding's runs onto the screen at (x, y); false when the loader's check refuses
// it first.
bool walkMenuFrame(const std::vector<uint8_t>& frame, SpriteEncoding runs, int32_t x, int32_t y,
                   MenuTestScreen& screen);
