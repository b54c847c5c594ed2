#include "tools/demo/demo_save_script.h"

#include "tools/demo/demo_input_script.h"

#include <algorithm>
#include <cstdlib>

namespace {
constexpr int32_t CELL = 32;

// Where the pointer rests between the orders: over the map view's top-right corner, away from units.
constexpr ScreenPoint RESTING_POINTER{1000, 20};

// The tow: the van beside the north anti-tank gun is selected alone, a right click on the gun hitches
// it, and the van's put-down button (its fifth order slot; the panel's slots begin at layout rectangle
// 2) and a right click on a cell beyond the bridge send it over the river with the gun in tow.
constexpr size_t PUT_DOWN_BUTTON_RECT = 2 + 4;
constexpr DemoCell PUT_DOWN_CELL = {36, 36};
constexpr int32_t VAN_SELECT_HALF_WIDTH = 14;
constexpr int32_t VAN_SELECT_HALF_HEIGHT = 12;
constexpr int32_t TOW_FRAME = 75;

std::string towScript() {
    const DemoCell gun = DEMO_NORTH_GUNS[0];
    const DemoCamera view = demoViewOn((gun.x + PUT_DOWN_CELL.x) * CELL / 2 + CELL / 2,
                                       (gun.y + PUT_DOWN_CELL.y) * CELL / 2 + CELL / 2);
    return scriptClick(TOW_FRAME, "left", demoMinimapPointFor(view)) +
           scriptSelectAround(TOW_FRAME + 3, demoCellToScreen({gun.x - 1, gun.y}, view),
                              VAN_SELECT_HALF_WIDTH, VAN_SELECT_HALF_HEIGHT) +
           scriptClick(TOW_FRAME + 18, "right", demoCellToScreen(gun, view)) +
           scriptClick(TOW_FRAME + 38, "left", panelButton(PUT_DOWN_BUTTON_RECT)) +
           scriptClick(TOW_FRAME + 48, "right", demoCellToScreen(PUT_DOWN_CELL, view)) +
           scriptEvent(TOW_FRAME + 52, "motion", RESTING_POINTER);
}

// The garrison: the view moves to the farmhouse by the river on the north bank, a drag selects the
// three riflemen beside it and a right click on the house's middle sends them in.
constexpr size_t FARMHOUSE = 1;
constexpr size_t HOUSE_SQUAD = 1;
constexpr int32_t SQUAD_SELECT_MARGIN_X = 20;
constexpr int32_t SQUAD_SELECT_MARGIN_Y = 26;
constexpr int32_t GARRISON_FRAME = 5;

std::string garrisonScript() {
    const DemoCell house = DEMO_BUILDINGS[FARMHOUSE].cell;
    const DemoCamera view = demoViewOn((house.x + 1) * CELL, (house.y + 1) * CELL);
    const DemoCell first = DEMO_HOUSE_SQUADS[HOUSE_SQUAD].first;
    const ScreenPoint top = demoCellToScreen(first, view);
    const ScreenPoint bottom = demoCellToScreen({first.x, first.y + DEMO_HOUSE_SQUAD_SIZE - 1}, view);
    const ScreenPoint middle{(top.x + bottom.x) / 2, (top.y + bottom.y) / 2};
    return scriptClick(GARRISON_FRAME, "left", demoMinimapPointFor(view)) +
           scriptSelectAround(GARRISON_FRAME + 5, middle,
                              std::abs(bottom.x - top.x) / 2 + SQUAD_SELECT_MARGIN_X,
                              std::abs(bottom.y - top.y) / 2 + SQUAD_SELECT_MARGIN_Y) +
           scriptClick(GARRISON_FRAME + 15, "right",
                       demoToScreen((house.x + 1) * CELL, (house.y + 1) * CELL, view)) +
           scriptEvent(GARRISON_FRAME + 19, "motion", RESTING_POINTER);
}

// The sortie: the reconnaissance group's button (layout rectangle 43) starts the plan, a right click
// with Ctrl held marks the point to fly to and a plain one the point to work at (open grass on the
// north bank east of the middle, out of the enemy's anti-aircraft reach), the first count button asks
// for one plane and the launch button sends it. It comes in from beyond the east edge.
constexpr size_t SCOUT_GROUP_RECT = 43;
constexpr size_t ONE_PLANE_RECT = 2;
constexpr size_t LAUNCH_RECT = 12;
constexpr DemoCell FLIGHT_POINT = {46, 32};
constexpr int32_t SORTIE_FRAME = 35;

std::string sortieScript() {
    const DemoCamera view = demoViewOn(FLIGHT_POINT.x * CELL + CELL / 2, FLIGHT_POINT.y * CELL + CELL / 2);
    const ScreenPoint point = demoCellToScreen(FLIGHT_POINT, view);
    return scriptClick(SORTIE_FRAME, "left", demoMinimapPointFor(view)) +
           scriptClick(SORTIE_FRAME + 5, "left", panelButton(SCOUT_GROUP_RECT)) +
           std::to_string(SORTIE_FRAME + 9) + " keydown Left_Ctrl\n" +
           scriptClick(SORTIE_FRAME + 11, "right", point) + std::to_string(SORTIE_FRAME + 14) +
           " keyup Left_Ctrl\n" + scriptClick(SORTIE_FRAME + 17, "right", point) +
           scriptClick(SORTIE_FRAME + 21, "left", panelButton(ONE_PLANE_RECT)) +
           scriptClick(SORTIE_FRAME + 25, "left", panelButton(LAUNCH_RECT)) +
           scriptEvent(SORTIE_FRAME + 29, "motion", RESTING_POINTER);
}

// The save: the view goes back over the bridge, where the van comes with its gun, and F5 opens the
// save page with its name field ready; the name is typed and Return saves.
constexpr DemoCell BRIDGE_VIEW_CELL = {36, 32};
constexpr int32_t SAVE_FRAME = 240;

std::string saveScript() {
    const DemoCamera view = demoViewOn(BRIDGE_VIEW_CELL.x * CELL, BRIDGE_VIEW_CELL.y * CELL);
    return scriptClick(SAVE_FRAME, "left", demoMinimapPointFor(view)) +
           scriptEvent(SAVE_FRAME + 2, "motion", RESTING_POINTER) + scriptKey(SAVE_FRAME + 5, "F5") +
           std::to_string(SAVE_FRAME + 15) + " text " + DEMO_SAVEGAME_NAME + "\n" +
           scriptKey(SAVE_FRAME + 25, "Return");
}
} // namespace

std::string demoSaveScript() {
    return garrisonScript() + sortieScript() + towScript() + saveScript();
}
