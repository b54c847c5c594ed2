#pragma once
// The menu's JPEG backgrounds ("%s%03d.jpg"): the pages' "mainbk" (a battlefield at dawn and at dusk:
// sky, hills, a field with a tank and trees, a dark band for the titles) and the briefing's "brfbk"
// (a map table). 800 x 600, painted with smooth shapes so that they stay small.
#include <cstdint>
#include <string>
#include <vector>

struct MenuBackground {
    std::string file; // "mainbk000.jpg" ...
    std::vector<uint8_t> jpeg;
};

constexpr int32_t MENU_BACKGROUND_WIDTH = 800;
constexpr int32_t MENU_BACKGROUND_HEIGHT = 600;

// Every background file; drawn on the first call and kept.
const std::vector<MenuBackground>& menuBackgrounds();
