#pragma once
// The menu's 41 picture packs, drawn by the project's own hand: the pages' button packs (menu_layout.h),
// the frame and scroll bar pieces, the option strips (player colours, slot controls), the speed bar,
// the results headings, the overlays of the mission preview and the briefing map, the message box, the
// download progress marks, stars, and two victory flags.
#include "menu/graphics/menu_graphics.h"

#include <cstdint>
#include <string>
#include <vector>

struct MenuPackFile {
    std::string name;
    std::vector<std::vector<uint8_t>> frames; // each a direct-colour sprite frame
    std::vector<uint8_t> bytes;               // the ".pck" file
};

// All 41, in the order the menu names them (MENU_PACK_NAMES); drawn on the first call and kept.
const std::vector<MenuPackFile>& menuPacks();
