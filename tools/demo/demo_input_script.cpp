/*
 * Turns map and panel positions into screen points and formats pointer and key events as lines of
 * input script text. Map pixels pass through an isometric projection: x is the difference of the
 * map coordinates, y half their sum, each less the camera's. The view functions work the other
 * way, from a map position to the camera that centres it. Nothing is kept between calls; the frame
 * numbers come from the caller.
 */
#include "tools/demo/demo_input_script.h"

#include "tools/sprite/interface_art.h" // PANEL_HEIGHT, panelLayout

namespace {
constexpr int32_t CELL = 32;
} // namespace

int32_t demoMapViewBottom() {
    return DEMO_SCREEN_HEIGHT - PANEL_HEIGHT;
}

std::string scriptEvent(int32_t frame, const std::string& what, ScreenPoint p) {
    return std::to_string(frame) + " " + what + " " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
}

std::string scriptClick(int32_t frame, const std::string& button, ScreenPoint p) {
    return scriptEvent(frame, "motion", p) + scriptEvent(frame, "press " + button, p) +
           scriptEvent(frame + 1, "release " + button, p);
}

std::string scriptKey(int32_t frame, const std::string& key) {
    return std::to_string(frame) + " keydown " + key + "\n" + std::to_string(frame + 1) + " keyup " + key +
           "\n";
}

std::string scriptSelectAround(int32_t frame, ScreenPoint p, int32_t halfWidth, int32_t halfHeight) {
    const ScreenPoint from{p.x - halfWidth, p.y - halfHeight};
    const ScreenPoint to{p.x + halfWidth, p.y + halfHeight};
    return scriptEvent(frame, "motion", from) + scriptEvent(frame + 1, "press left", from) +
           scriptEvent(frame + 2, "motion", p) + scriptEvent(frame + 3, "motion", to) +
           scriptEvent(frame + 4, "release left", to);
}

// With the camera at 0, 0, map pixel 336, 144 shows at 192, 240.
ScreenPoint demoToScreen(int32_t px, int32_t py, DemoCamera camera) {
    return {px - py - camera.x, (px + py) / 2 - camera.y};
}

ScreenPoint demoCellToScreen(DemoCell cell, DemoCamera camera) {
    return demoToScreen(cell.x * CELL + CELL / 2, cell.y * CELL + CELL / 2, camera);
}

ScreenPoint demoMinimapOrigin() {
    constexpr int32_t MINIMAP_DROP = 2;
    const MapFiles map = demoMissionMap();
    const PanelRect area = panelLayout()[PANEL_RECT_MINIMAP];
    return {area.left + (area.right - area.left) / 2,
            demoMapViewBottom() + (PANEL_HEIGHT - (map.width + map.height) / 2) / 2 + MINIMAP_DROP};
}

ScreenPoint demoMinimapPointFor(DemoCamera camera) {
    // Half the screen added to the camera gives the view's middle, which the division scales down
    // to the minimap.
    const ScreenPoint origin = demoMinimapOrigin();
    return {origin.x + (camera.x + DEMO_SCREEN_WIDTH / 2) / CELL,
            origin.y + (camera.y + DEMO_SCREEN_HEIGHT / 2) / CELL};
}

ScreenPoint panelButton(size_t layoutRect) {
    const PanelRect rect = panelLayout()[layoutRect];
    return {(rect.left + rect.right) / 2, demoMapViewBottom() + (rect.top + rect.bottom) / 2};
}

// Dividing and multiplying by CELL drops the part of a cell: pixel 336, 144 gives 192 and 224
// (from 240), so the camera is -320, -160.
DemoCamera demoViewOn(int32_t px, int32_t py) {
    return {(px - py) / CELL * CELL - DEMO_SCREEN_WIDTH / 2,
            (px + py) / 2 / CELL * CELL - DEMO_SCREEN_HEIGHT / 2};
}

bool demoStartCamera(const MapFiles& map, DemoCamera& camera) {
    constexpr int32_t MARGIN = 4;
    int64_t sumX = 0, sumY = 0, count = 0;
    for (int32_t y = MARGIN; y < map.height - MARGIN; ++y)
        for (int32_t x = MARGIN; x < map.width - MARGIN; ++x)
            if ((map.zones[map.cell(x, y)] & 63) == DEMO_START_VIEW_ZONE) {
                sumX += x;
                sumY += y;
                ++count;
            }
    // Returning here keeps the mean from dividing by zero and leaves the caller's camera as it
    // was.
    if (count == 0)
        return false;
    const auto centreX = static_cast<int32_t>(sumX / count);
    const auto centreY = static_cast<int32_t>(sumY / count);
    const int32_t x = (centreX - centreY) * CELL - DEMO_SCREEN_WIDTH / 2;
    const int32_t y = (centreX + centreY + 1) * (CELL / 2) - DEMO_SCREEN_HEIGHT / 2;
    // Masking rounds down for negative values too, where a division would round toward zero: -312
    // becomes -320.
    camera = {x & ~15, y & ~7};
    return true;
}
