// Playing a sound reference where the local side can hear it. Kept apart from the reference's parser:
// it reads the map's fog of war, which only the game's world links in.
#include "game/view/sound_ref.h"
#include "game/view/view.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"

namespace {
constexpr int32_t CELL_SHIFT = 5; // map pixels to cells
constexpr uint8_t VISIBLE_NOW = 0x0F;
} // namespace

void SoundRef::playIfVisible(int32_t px, int32_t py) const {
    if (scheme == nullptr)
        return;
    if (forced == 0) {
        const int32_t x = px >> CELL_SHIFT;
        const int32_t y = py >> CELL_SHIFT;
        // A point off the map is seen by nobody.
        if (!isInsideMap(x, y) ||
            (mapGrid.cellVisibility[cellIndex(x, y)] & VISIBLE_NOW & localSideMask()) == 0)
            return;
    }
    (void)SoundSystem::playAt(scheme, px, py, volume, delay);
}
