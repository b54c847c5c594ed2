// The cells a huge unit covers: its rectangle on the occupancy layer, its cell list and the chains
// through which huge units that share a cell are stacked, the top one named by the map's cover layer.
#include "game/kinds/trains/huge_unit.h"

#include "game/units/occupancy.h"
#include "game/units/units.h"
#include "game/world/desc/huge_desc.h"
#include "game/world/map/map_grid.h"

#include <algorithm>

namespace {
constexpr uint32_t KEY_HALF_MASK = 0xFFFFu;
constexpr int KEY_HALF_BITS = 16;
// Chains hold one unit per huge unit at most; a walk longer than the table is a broken chain.
constexpr int32_t CHAIN_WALK_LIMIT = 13 * 1024;

int32_t keyX(uint32_t key) {
    return static_cast<int32_t>(key & KEY_HALF_MASK);
}
int32_t keyY(uint32_t key) {
    return static_cast<int32_t>(key >> KEY_HALF_BITS);
}
uint16_t& coverOf(uint32_t key) {
    return mapGrid.cellHugeCover[cellIndex(keyX(key), keyY(key))];
}

// The unit of the chain of the entry's cell whose entry names `id` as the unit below it; null when
// none does.
HugeUnit* unitAbove(uint32_t key, uint16_t id) {
    HugeUnit* unit = hugeUnitById(coverOf(key));
    for (int32_t steps = 0; unit != nullptr && steps < CHAIN_WALK_LIMIT; ++steps) {
        const uint16_t below = unit->findCellValue(keyX(key), keyY(key));
        if (below == id)
            return unit;
        unit = hugeUnitById(below);
    }
    return nullptr;
}

// The unit leaves the chain of the entry's cell; the unit above it (or the cover layer) then names the
// unit that was below it.
void unchain(const HugeCellEntry& entry, uint16_t id) {
    uint16_t& top = coverOf(entry.key);
    if (top == id) {
        top = entry.below;
        return;
    }
    if (HugeUnit* above = unitAbove(entry.key, id)) {
        int32_t index = 0;
        (void)above->findCellValue(keyX(entry.key), keyY(entry.key), &index);
        above->cellList[static_cast<size_t>(index)].below = entry.below;
    }
}
} // namespace

uint16_t hugeUnitNextOnCell(Unit& huge, int32_t x, int32_t y) {
    // Units of other classes may carry the huge flag (test doubles): only a huge unit keeps a list.
    const auto* unit = dynamic_cast<const HugeUnit*>(&huge);
    return unit == nullptr ? 0 : unit->findCellValue(x, y);
}

void HugeUnit::cellRectAt(int32_t x, int32_t y, HugeCellRect& rect) const {
    const HugeDesc& d = hugeDesc();
    rect.x0 = std::max((x + d.boxX0) >> 5, MAP_BORDER);
    rect.y0 = std::max((y + d.boxY0) >> 5, MAP_BORDER);
    rect.x1 = std::min((x + d.boxX1) >> 5, mapInfo.width - MAP_BORDER - 1);
    rect.y1 = std::min((y + d.boxY1) >> 5, mapInfo.height - MAP_BORDER - 1);
}

void HugeUnit::centreCell(int32_t& x, int32_t& y) const {
    constexpr int CELL_SHIFT = 13; // 24.8 pixels to cells
    x = std::clamp(posX >> CELL_SHIFT, MAP_BORDER, std::max(mapInfo.width - MAP_BORDER - 1, MAP_BORDER));
    y = std::clamp(posY >> CELL_SHIFT, MAP_BORDER, std::max(mapInfo.height - MAP_BORDER - 1, MAP_BORDER));
}

void HugeUnit::placeOnGrid() {
    for (int32_t y = cellRect.y0; y <= cellRect.y1; ++y)
        for (int32_t x = cellRect.x0; x <= cellRect.x1; ++x)
            addOccupancy(x, y, OCCUPANCY_WHOLE);
}

void HugeUnit::removeFromGrid() {
    for (int32_t y = cellRect.y0; y <= cellRect.y1; ++y)
        for (int32_t x = cellRect.x0; x <= cellRect.x1; ++x)
            removeOccupancy(x, y, OCCUPANCY_WHOLE);
}

void HugeUnit::reserveCells() {
    for (int32_t y = cellRect.y0; y <= cellRect.y1; ++y)
        for (int32_t x = cellRect.x0; x <= cellRect.x1; ++x)
            if (isInsideMap(x, y))
                mapGrid.cellReservations[cellIndex(x, y)] = RESERVATION_WHOLE_CELL;
}

void HugeUnit::releaseCells() {
    for (int32_t y = cellRect.y0; y <= cellRect.y1; ++y)
        for (int32_t x = cellRect.x0; x <= cellRect.x1; ++x)
            if (isInsideMap(x, y))
                mapGrid.cellReservations[cellIndex(x, y)] = RESERVATION_FREE;
}

uint16_t HugeUnit::findCellValue(int32_t x, int32_t y, int32_t* index) const {
    const uint32_t key = hugeCellKey(x, y);
    for (size_t i = 0; i < cellList.size(); ++i) {
        if (cellList[i].key == key) {
            if (index != nullptr)
                *index = static_cast<int32_t>(i);
            return cellList[i].below;
        }
    }
    return 0;
}

void HugeUnit::replaceHugeId(uint16_t oldId, uint16_t newId) {
    for (HugeCellEntry& entry : cellList)
        if (entry.below == oldId)
            entry.below = newId;
}

void HugeUnit::leaveFootprint() {
    removeFromGrid();
    for (const HugeCellEntry& entry : cellList)
        unchain(entry, id);
    cellList.clear();
    cellRect = HugeCellRect{};
}

void HugeUnit::registerFootprint(int32_t x, int32_t y) {
    leaveFootprint();
    cellRectAt(x, y, cellRect);
    placeOnGrid();
    if (cellList.capacity() < static_cast<size_t>(cellRect.cellCount()))
        cellList.reserve(static_cast<size_t>(cellRect.cellCount()));
    for (int32_t cy = cellRect.y0; cy <= cellRect.y1; ++cy) {
        for (int32_t cx = cellRect.x0; cx <= cellRect.x1; ++cx) {
            uint16_t& top = mapGrid.cellHugeCover[cellIndex(cx, cy)];
            cellList.push_back({.key = hugeCellKey(cx, cy), .below = top});
            top = id;
        }
    }
}

void HugeUnit::leaveCellChains() {
    std::vector<HugeCellEntry> kept;
    kept.reserve(cellList.size());
    for (const HugeCellEntry& entry : cellList) {
        const bool onTop = coverOf(entry.key) == id;
        if (onTop && entry.below == 0)
            kept.push_back(entry); // alone here: the wreck stays registered
        else
            unchain(entry, id);
    }
    cellList.swap(kept);
}

void HugeUnit::moveTo(int32_t x, int32_t y) {
    if (x == posX && y == posY)
        return;
    posX = x;
    posY = y;
    registerFootprint(x >> SUB_PIXEL_SHIFT, y >> SUB_PIXEL_SHIFT);
    int32_t cx = 0, cy = 0;
    centreCell(cx, cy);
    if (cx == cellX && cy == cellY)
        return;
    revealFog();
    setCell(cx, cy);
}
