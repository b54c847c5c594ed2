// The game mode's marks on the panel's minimap and on the overview map. In the capture-the-flags mode
// every flag of a group is a small cross in the group's flag colour while the local side may still
// capture the group (flag colour 0 once it may not), framed for the group under the pointer and for a
// flag that a side holds; the single mode has no marks.
#include "game/flow/flow.h"
#include "game/flow/net.h"
#include "game/view/overview_map/overview_map.h"
#include "game/view/panel/minimap.h"
#include "game/view/view.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/mission_objects.h"
#include "game/world/mission/players.h"

#include <algorithm>

namespace {

// The flag colours: "user.pl" holds 13 of them from byte 256 on; colour 0 marks a group the local side
// may no longer capture, colour g + 1 group g.
constexpr int32_t USER_COLOUR_FLAG_FIRST = 128;
// The frames of a cross: the hovered group (the default text colour), a flag the local side holds and
// one another side holds (the health colours of an own and of an enemy unit).
constexpr int32_t USER_COLOUR_FLAG_HOVERED = 62;
constexpr int32_t USER_COLOUR_FLAG_OWN = 2;
constexpr int32_t USER_COLOUR_FLAG_ENEMY = 6;
// The cross reaches one pixel from its centre, its frame is a square of 5 pixels around it.
constexpr int32_t CROSS_ARM = 1;
constexpr int32_t FRAME_REACH = 2;

// The pixel lines of the picture the marks go into.
struct MarkLines {
    void (*hLine)(int32_t x, int32_t y, int32_t length, uint16_t colour);
    void (*vLine)(int32_t x, int32_t y, int32_t length, uint16_t colour);
};
constexpr MarkLines PANEL_MAP_LINES{Minimap::hLine, Minimap::vLine};
constexpr MarkLines OVERVIEW_LINES{OverviewMap::hLine, OverviewMap::vLine};

struct MarkPoint {
    int32_t x;
    int32_t y;
};

uint16_t userColour(int32_t entry) {
    const uint16_t* colour = userPalette(entry);
    return colour != nullptr ? *colour : 0;
}

void drawCross(const MarkLines& lines, MarkPoint at, uint16_t colour) {
    lines.hLine(at.x - CROSS_ARM, at.y, 2 * CROSS_ARM + 1, colour);
    lines.vLine(at.x, at.y - CROSS_ARM, 2 * CROSS_ARM + 1, colour);
}

void drawFrame(const MarkLines& lines, MarkPoint at, uint16_t colour) {
    constexpr int32_t side = 2 * FRAME_REACH + 1;
    lines.hLine(at.x - FRAME_REACH, at.y - FRAME_REACH, side, colour);
    lines.hLine(at.x - FRAME_REACH, at.y + FRAME_REACH, side, colour);
    lines.vLine(at.x - FRAME_REACH, at.y - FRAME_REACH, side, colour);
    lines.vLine(at.x + FRAME_REACH, at.y - FRAME_REACH, side, colour);
}

// The flags mode while it is the battle's game mode; null in any other mode.
const CGameFlags* flagsMode() {
    return dynamic_cast<const CGameFlags*>(g_gameMode);
}

// Every flag bound to a group and standing on the map: its cross and, when it has one, its frame, at
// the picture point of its cell.
template <class Project> void drawFlagMarks(const CGameFlags& mode, const MarkLines& lines, Project project) {
    const uint8_t localSide =
        Net::localPlayer < static_cast<uint32_t>(PLAYER_COUNT) ? players[Net::localPlayer].side : SIDE_NOBODY;
    const int32_t groupCount = std::clamp(mode.groupCount, 0, FLAG_GROUP_COUNT);
    for (int32_t f = 0; f < FLAG_COUNT; ++f) {
        const int32_t group = mode.groupOfFlag[f];
        const MisObject& point = g_misObjects[f];
        if (group < 0 || group >= groupCount || !point.isSet())
            continue;
        const bool mayCapture =
            localSide < FLAG_SIDE_COUNT && ((mode.groups[group].allowedSides >> localSide) & 1u) != 0;
        const MarkPoint at = project(point.x, point.y);
        const int32_t holder = mode.sideOfFlag[f];
        if (group == mode.hoveredGroup)
            drawFrame(lines, at, userColour(USER_COLOUR_FLAG_HOVERED));
        else if (holder >= 0 && holder == localSide)
            drawFrame(lines, at, userColour(USER_COLOUR_FLAG_OWN));
        else if (holder >= 0 && holder < FLAG_SIDE_COUNT)
            drawFrame(lines, at, userColour(USER_COLOUR_FLAG_ENEMY));
        drawCross(lines, at, userColour(USER_COLOUR_FLAG_FIRST + (mayCapture ? group + 1 : 0)));
    }
}

} // namespace

void gameModeDrawOnPanelMap(int32_t scale) {
    const CGameFlags* mode = flagsMode();
    if (mode == nullptr || scale < 1)
        return;
    const MinimapControl& minimap = theMinimap();
    drawFlagMarks(*mode, PANEL_MAP_LINES, [&minimap, scale](int32_t cx, int32_t cy) {
        const MinimapPoint pixel = minimapPixelOfCell(cx, cy, scale);
        return MarkPoint{minimap.x + pixel.x, minimap.y + pixel.y};
    });
}

void gameModeDrawOnMinimap(int32_t originX, int32_t originY, float cellsPerPixel) {
    const CGameFlags* mode = flagsMode();
    if (mode == nullptr || cellsPerPixel <= 0.0f)
        return;
    // Placed as the units' dots are: from the middle of the cell, in world pixels per picture pixel.
    const float worldPerPixel = cellsPerPixel * static_cast<float>(MAP_CELL_PIXELS);
    drawFlagMarks(*mode, OVERVIEW_LINES, [originX, originY, worldPerPixel](int32_t cx, int32_t cy) {
        constexpr int32_t half = MAP_CELL_PIXELS / 2;
        const auto ox = static_cast<int32_t>(static_cast<float>(cx * MAP_CELL_PIXELS + half) / worldPerPixel);
        const auto oy = static_cast<int32_t>(static_cast<float>(cy * MAP_CELL_PIXELS + half) / worldPerPixel);
        return MarkPoint{originX - oy + ox, ((ox + oy) >> 1) + originY};
    });
}
