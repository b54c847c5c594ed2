// Stored map positions and the jump to the last alert. The positions themselves live with the map
// view, which unsets them when it starts; here they are taken from and given to the camera as the
// centre of the view.
#include "game/view/game_keys/game_keys.h"
#include "game/view/map_view/map_view.h"

namespace {

bool isSet(int32_t x, int32_t y) {
    return x != MAP_LOCATION_UNSET && y != MAP_LOCATION_UNSET;
}

// Puts the centre of the view at a world position (divisions truncate).
void centreViewOn(int32_t x, int32_t y) {
    MapView::setCamera(x - MapView::width() / 2, y - MapView::height() / 2);
}

} // namespace

void storeViewCentre(int32_t index) {
    MapView::storeLocation(index, MapView::cameraX() + MapView::width() / 2,
                           MapView::cameraY() + MapView::height() / 2);
}

void jumpToStoredPosition(int32_t index) {
    const int32_t x = MapView::storedLocationX(index);
    const int32_t y = MapView::storedLocationY(index);
    if (isSet(x, y))
        centreViewOn(x, y);
}

void jumpToLastAlert() {
    const int32_t x = MapView::lastAlertX();
    const int32_t y = MapView::lastAlertY();
    if (isSet(x, y))
        centreViewOn(x, y);
}
