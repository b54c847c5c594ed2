/*
 * Gives a house type its garrison: the block's size in cells becomes wall lines and middles at 32
 * to a cell, places set along them replace the old ones, and the garrison's values become
 * description lines. It must run after makeHouseType, which builds a fresh type, and before the
 * pack and its description are written from that type.
 */
#include "tools/sprite/house_garrison.h"

#include <algorithm>

namespace {
constexpr int32_t CELL = 32;
constexpr int32_t INSET = 8; // places stand this far inside the walls
// Window directions 0..3: toward increasing x, increasing y, decreasing x, decreasing y.
constexpr uint8_t FACING_EAST = 0, FACING_SOUTH = 1, FACING_WEST = 2, FACING_NORTH = 3;

// The level is both the place's group and the index of its rise, so it must be 0 to 2; level 2
// gives y2 = -26.
HousePackPlace place(int32_t x, int32_t y, uint8_t facing, uint8_t level) {
    return {.facing = facing,
            .x = static_cast<int16_t>(x),
            .y = static_cast<int16_t>(y),
            .x2 = 0,
            .y2 = static_cast<int16_t>(-HOUSE_WINDOW_RISE[level]),
            .group = level};
}
} // namespace

void addHouseGarrison(HousePackType& type, int32_t widthCells, int32_t heightCells,
                      const HouseGarrison& garrison) {
    // The same limit as in makeHouseType, 14 / 2 - 3 = 4 cells, keeps the places on the drawn
    // block. For 2 by 1 cells, right is 56, bottom 24 and the middle (32, 16).
    const int32_t w = std::clamp(widthCells, 1, HOUSE_PACK_GRID / 2 - HOUSE_PACK_GRID_ORIGIN);
    const int32_t h = std::clamp(heightCells, 1, HOUSE_PACK_GRID / 2 - HOUSE_PACK_GRID_ORIGIN);
    const int32_t right = w * CELL - INSET;
    const int32_t bottom = h * CELL - INSET;
    const int32_t middleX = w * CELL / 2;
    const int32_t middleY = h * CELL / 2;
    // Table order is the order in which soldiers take the places: the floors first, the ground last.
    type.places = {place(right, middleY, FACING_EAST, 1), place(middleX, bottom, FACING_SOUTH, 1),
                   place(INSET, middleY, FACING_WEST, 1), place(middleX, INSET, FACING_NORTH, 1),
                   place(right, INSET, FACING_EAST, 2),   place(INSET, bottom, FACING_SOUTH, 2),
                   place(right, bottom, FACING_SOUTH, 0), place(INSET, INSET, FACING_NORTH, 0)};
    if (!garrison.ruinedName.empty())
        type.ruinedName = garrison.ruinedName;
    // Lines are appended, so a second call on the same type would repeat them.
    std::vector<std::string>& lines = type.extraLines;
    lines.push_back("unloadhp " + std::to_string(garrison.unloadHp));
    lines.push_back("unloaddelay " + std::to_string(garrison.unloadDelay));
    lines.push_back("timequantum " + std::to_string(garrison.timeQuantum));
    lines.push_back("delaybeforefight " + std::to_string(garrison.delayBeforeFight));
    lines.push_back("bonus_sight " + std::to_string(garrison.bonusSight));
    lines.push_back("seltype " + garrison.selType);
    if (garrison.transferDelay != 0)
        lines.push_back("transferdelay " + std::to_string(garrison.transferDelay));
    for (const std::string& row : garrison.armor)
        lines.push_back("armor " + row);
    for (const std::string& row : garrison.protection)
        lines.push_back("protection " + row);
}
