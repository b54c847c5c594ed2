/*
 * Turns rows of text into the global map layers and reads routes back as steps or an end cell.
 * Building checks the row lengths, sets the map size, clears the layers, then fills each cell as
 * border or from its character, and finally sets up owner 0. The rows are kept, so markers can be
 * looked up later. The map is global state, so building another one replaces it.
 */
#include "tests/game/units/text_map.h"

#include "game/units/unit_registry.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

constexpr uint16_t WATER_ALL = 0x00F0;
constexpr int WATER_SHIFT = 4;
constexpr uint8_t MINE_KIND_1 = 1 << MARK_MINE_KIND_SHIFT;
constexpr uint8_t MINE_KIND_2 = 2 << MARK_MINE_KIND_SHIFT;
constexpr uint32_t KNOWN_TO_ALL = CELL_MINE | CELL_MINE_KNOWN_MASK;
constexpr int32_t QUARTER_SUB_OFFSET = 16 << SUB_PIXEL_SHIFT; // into the +x or +y half of a cell
constexpr int32_t QUARTER_CENTRE = 8 << SUB_PIXEL_SHIFT;

// Gives -1 for '0' and for capitals. Since a to f count as digits, they cannot serve as markers.
int hexDigit(char c) {
    if (c >= '1' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

void drawCell(int32_t index, char c) {
    uint32_t& flags = mapGrid.cellFlags[index];
    uint8_t& marks = mapGrid.cellMarks[index];
    // Flags are only ORed in below, so they rely on the layers having been cleared; marks start
    // from zero here.
    marks = 0;
    if (const int h = hexDigit(c); h > 0) {
        // The digit's four bits land in the water bits: '5' gives 0x50, water in quarters 0 and 2.
        mapGrid.cellObstacles[index] = static_cast<uint16_t>(h << WATER_SHIFT);
        return;
    }
    switch (c) {
    case '#':
        flags |= CELL_BLOCKED_QUARTERS;
        break;
    case '~':
        mapGrid.cellObstacles[index] = WATER_ALL;
        break;
    case '|':
        flags |= CELL_BARRIER;
        break;
    case 'm':
        // A mine spans two layers: the flags hold its presence and who knows of it, the marks its
        // kind.
        flags |= KNOWN_TO_ALL;
        marks = MINE_KIND_1;
        break;
    case 'M':
        flags |= KNOWN_TO_ALL;
        marks = MINE_KIND_2;
        break;
    case 'o':
        marks = 0x1;
        break;
    case 'x':
        marks = MARK_NO_LANDING;
        break;
    case '*':
        flags |= CELL_BLOCKS_SIGHT;
        break;
    default:
        break;
    }
}

} // namespace

TextMap::TextMap(std::initializer_list<const char*> rows) {
    std::vector<std::string> text;
    for (const char* row : rows)
        text.emplace_back(row);
    build(text);
}

TextMap::TextMap(const std::vector<std::string>& rows) {
    build(rows);
}

void TextMap::build(const std::vector<std::string>& rows) {
    rows_ = rows;
    const int32_t width = rows.empty() ? 0 : static_cast<int32_t>(rows[0].size());
    for (const std::string& row : rows)
        if (static_cast<int32_t>(row.size()) != width)
            throw std::invalid_argument("text map rows differ in length");
    // Set before the cell loop, because the margin test there depends on the map size.
    mapInfo = {};
    mapInfo.width = width + 2 * MAP_BORDER;
    mapInfo.height = static_cast<int32_t>(rows.size()) + 2 * MAP_BORDER;
    // The border counts towards the limit, so the text itself must be smaller than MAP_SIZE by two
    // borders.
    if (mapInfo.width > MAP_SIZE || mapInfo.height > MAP_SIZE)
        throw std::invalid_argument("text map too large");
    clearMapLayers();
    for (int32_t y = 0; y < mapInfo.height; ++y)
        for (int32_t x = 0; x < mapInfo.width; ++x) {
            const int32_t index = cellIndex(x, y);
            if (!isInsideMargin(x, y)) {
                mapGrid.cellFlags[index] = CELL_BLOCKED_QUARTERS | CELL_BORDER;
                continue;
            }
            drawCell(index, rows[y - MAP_BORDER][x - MAP_BORDER]);
        }
    players[0].side = 0;
    playerSideBit[0] = 1;
    players[0].occupancyMask = OCCUPANCY_MASK_ALL;
    players[0].passMask = PASS_MASK_ALL;
}

// Searches top row first, then left to right, so a repeated marker yields its first cell. A
// missing one records a failure but still returns (0, 0), and the test goes on.
MapCell TextMap::find(char marker) const {
    for (size_t row = 0; row < rows_.size(); ++row) {
        const size_t col = rows_[row].find(marker);
        if (col != std::string::npos)
            return at(static_cast<int32_t>(col), static_cast<int32_t>(row));
    }
    ADD_FAILURE() << "no marker " << marker;
    return {0, 0};
}

RouteTestUnit& placeRouteUnit(const RouteTestDesc& desc, uint32_t owner, MapCell c, int32_t quarter) {
    Unit* unit = createUnit(&desc, owner);
    if (unit == nullptr)
        throw std::runtime_error("no unit");
    unit->cellX = static_cast<int16_t>(c.x);
    unit->cellY = static_cast<int16_t>(c.y);
    // Bit 0 of the quarter picks the +x half and bit 1 the +y half: quarter 2 stands at pixel (8,
    // 24) of the cell.
    unit->subX = static_cast<int16_t>(((quarter & 1) != 0 ? QUARTER_SUB_OFFSET : 0) + QUARTER_CENTRE);
    unit->subY = static_cast<int16_t>(((quarter & 2) != 0 ? QUARTER_SUB_OFFSET : 0) + QUARTER_CENTRE);
    return *static_cast<RouteTestUnit*>(unit);
}

std::vector<int32_t> routeSteps(const Route& route) {
    std::vector<int32_t> steps;
    // The indices wrap at ROUTE_RING_SIZE, so writeIndex may be below readIndex; equal indices
    // mean no steps. Nothing is consumed.
    for (int32_t i = route.readIndex; i != route.writeIndex; i = (i + 1) % ROUTE_RING_SIZE)
        steps.push_back(route.stepAt(i));
    return steps;
}

MapCell followRoute(const Route& route, MapCell c) {
    for (const int32_t d : routeSteps(route)) {
        // Each step indexes the direction tables unchecked, so it must be a valid direction.
        c.x += DIRECTION_DX[d];
        c.y += DIRECTION_DY[d];
    }
    return c;
}
