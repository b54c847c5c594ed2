// The savegame's view section: where the camera is going, the eight stored map positions and the
// last alert's position; 80 bytes. The view is the local player's own and changes nothing in the
// battle; a loaded camera position is asked for, and the view moves there, held to the map, on its
// next redraw.
#include "game/flow/save_sections.h"
#include "game/view/map_view/map_view.h"

bool saveViewState(SaveOut& out) {
    out.i32(MapView::wantedX());
    out.i32(MapView::wantedY());
    for (int32_t i = 0; i < MAP_STORED_LOCATIONS; ++i)
        out.i32(MapView::storedLocationX(i));
    for (int32_t i = 0; i < MAP_STORED_LOCATIONS; ++i)
        out.i32(MapView::storedLocationY(i));
    out.i32(MapView::lastAlertX());
    out.i32(MapView::lastAlertY());
    return out.ok();
}

bool loadViewState(SaveIn& in) {
    in.section("view");
    const int32_t cameraX = in.i32();
    const int32_t cameraY = in.i32();
    int32_t stored[2][MAP_STORED_LOCATIONS];
    for (auto& axis : stored)
        for (int32_t& value : axis)
            value = in.i32();
    const int32_t alertX = in.i32();
    const int32_t alertY = in.i32();
    if (!in.ok())
        return false;
    MapView::setCamera(cameraX, cameraY);
    for (int32_t i = 0; i < MAP_STORED_LOCATIONS; ++i)
        MapView::storeLocation(i, stored[0][i], stored[1][i]);
    MapView::setLastAlert(alertX, alertY);
    return true;
}
