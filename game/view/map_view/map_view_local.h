#pragma once
// The map view's state, shared by its sources.
#include "game/view/map_view/map_view.h"
#include "game/view/screen/area.h"

#include <cstdint>

// The map window: an area over the whole view that turns the mouse into drag boxes or hands it to the
// input mode, and answers cursor and hint queries with the unit under the pointer.
class MapWindow final : public Area {
  public:
    void invalidateAll() override;
    void onMouse(const InputEvent& event) override;
    void onCaptureLost() override;
    int32_t cursorAt(int32_t atX, int32_t atY, CursorAnswer* answer) override;
    int32_t hintAt(int32_t atX, int32_t atY, HintAnswer* answer) override;
};

MapWindow& mapWindow();

struct MapViewState {
    int32_t cameraX = 0;
    int32_t cameraY = 0;
    int32_t wantedX = 0;
    int32_t wantedY = 0;
    int32_t viewWidth = 0;
    int32_t viewHeight = 0;
    MapBounds bounds{0, 0, 0, 0};
    DragBox dragBox{};
    bool overlayChanged = false;
    bool highlightSites = false;
    int32_t stored[MAP_STORED_LOCATIONS][2] = {};
    int32_t lastAlertX = MAP_LOCATION_UNSET;
    int32_t lastAlertY = MAP_LOCATION_UNSET;
    uint32_t lastRedrawTick = 0;
    uint8_t fog[FOG_GRID_ROWS][FOG_GRID_COLUMNS] = {};
};

extern MapViewState g_mapView;
