#pragma once
// Input scripts for the host on the demo, at 1024 x 768: where a map cell or the minimap's point for
// a view lies on the screen, and the script lines of the pointer's clicks and drags there. The demo's
// savegame is made by playing such a script, and the end-to-end tests give their orders with them.
#include "tools/demo/demo_folder.h"

#include <cstdint>
#include <string>

constexpr int32_t DEMO_SCREEN_WIDTH = 1024;
constexpr int32_t DEMO_SCREEN_HEIGHT = 768;
// The map view ends where the panel begins.
int32_t demoMapViewBottom();

// A screen point, and the top-left corner of the view on the map's screen plane.
struct ScreenPoint {
    int32_t x, y;
};
using DemoCamera = ScreenPoint;

// A line of the host's input script: at a frame, an event ("motion", "press left" ...) at a point.
std::string scriptEvent(int32_t frame, const std::string& what, ScreenPoint p);
// A click of a button at a point: the pointer moves there, the button goes down, and up a frame later.
std::string scriptClick(int32_t frame, const std::string& button, ScreenPoint p);
// A key pressed at a frame and let go at the next ("F5", "Return", "Left_Ctrl" ...).
std::string scriptKey(int32_t frame, const std::string& key);
// A box drag over frames frame .. frame + 4 around a point, half extents given: it selects what stands
// inside the box, alone.
std::string scriptSelectAround(int32_t frame, ScreenPoint p, int32_t halfWidth, int32_t halfHeight);

// Where a map pixel shows on the screen with the view at a camera.
ScreenPoint demoToScreen(int32_t px, int32_t py, DemoCamera camera);
// Where the centre of a map cell shows on the screen with the view at a camera.
ScreenPoint demoCellToScreen(DemoCell cell, DemoCamera camera);
// The demo's minimap shows a cell a pixel, centred in its panel rectangle and two rows lower: the
// screen point of the map's origin on it.
ScreenPoint demoMinimapOrigin();
// The minimap point whose click (it centres the view on the clicked point) puts the view's top-left
// corner at a camera position.
ScreenPoint demoMinimapPointFor(DemoCamera camera);
// The screen point in the middle of a rectangle of the panel's layout (an order button).
ScreenPoint panelButton(size_t layoutRect);
// The view whose middle shows a map pixel, in whole cells as a minimap click sets it.
DemoCamera demoViewOn(int32_t px, int32_t py);
// The view the demo starts on: the mission's first script moves it from the map's middle so that the
// centre of the start view's zone (the mean of its cells inside the map's margin) comes to the screen's
// middle, in whole blocks. False when the map has no start view zone.
[[nodiscard]] bool demoStartCamera(const MapFiles& map, DemoCamera& camera);
