// Picking: the unit under a screen point of the view, a house by its pixels at the pointer's depth,
// any other unit by its distance to the pointer.
#include "draw/screen_desc.h"
#include "draw/sprite_frame.h"
#include "game/flow/net.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/view/draw_queue/sprite_lists.h"
#include "game/view/map_view/map_view_local.h"
#include "game/view/screen/screen.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/land/land_dom.h"
#include "game/world/land/land_types.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"

#include <algorithm>
#include <cstdlib>

namespace {
constexpr uint16_t DEPTH_MASK = 0x7FE0;
constexpr int32_t DEPTH_SHIFT = 5;
constexpr int32_t DEPTH_BIAS = 64;

// Reads the depth under a view pixel from a buffer used as a ring of rows. With height 480, pitch
// 1280, ringOrigin 102400 and wrapRow 400, pixel (10, 410) gives 102400 + 524800 + 20 = 627220;
// the row is past the wrap, so 614400 comes off, leaving byte 12820, which is word 6410.
int32_t depthAt(const ScreenDesc& desc, int32_t x, int32_t y) {
    const int32_t screenBytes = desc.height * desc.pitch;
    const int32_t offset = desc.ringOrigin + y * desc.pitch + x * 2 - (y >= desc.wrapRow ? screenBytes : 0);
    const uint16_t word = desc.depthBuffer[offset / 2];
    // The depth sits in bits 5 to 14 with a bias of 64: a word of 0x0C80 gives 100 - 64 = 36.
    return ((word & DEPTH_MASK) >> DEPTH_SHIFT) - DEPTH_BIAS;
}

// Filter 2 is the one the map window picks with. A number without a case accepts the unit.
bool accepts(Unit& unit, int32_t filter) {
    switch (filter) {
    case 0:
        return unit.isVisibleTargetFor(Net::localPlayer);
    case 1:
        // The owner is range-checked before it is used as a shift count.
        return unit.isSeenBy(Net::localPlayer) && unit.owner < PLAYER_COUNT &&
               ((playerFriendMask[Net::localPlayer] >> unit.owner) & 1u) != 0;
    case 2:
        return unit.isSeenBy(Net::localPlayer) && unit.isTargetable() && (unit.seenBy & localSideMask()) != 0;
    case 3:
        return unit.isVisibleToLocalPlayer();
    default:
        return true;
    }
}

// The house unit of a sprite list entry whose owner is a house of the land; null for anything else.
Unit* houseOfEntry(const SpriteListEntry& entry) {
    if ((entry.ownerKey & 0xFF000000u) != LAND_OBJECT_KEY_TAG)
        return nullptr;
    // The low 24 bits of the key are an index into the land objects, checked against their
    // capacity before the entry is read.
    const uint32_t index = entry.ownerKey & 0x00FFFFFFu;
    if (index >= mapGrid.objects.capacity() || mapGrid.objects.entries() == nullptr)
        return nullptr;
    const LandObject& object = mapGrid.objects.entries()[index];
    if (object.type != LAND_DOM || object.data >= static_cast<uint32_t>(HOUSE_COUNT))
        return nullptr;
    return unitByHandle(houseRecord(static_cast<int32_t>(object.data)).unit);
}

bool frameContains(const SpriteListEntry& entry, int32_t x, int32_t y) {
    const SpriteFrame* frame = entry.sprite;
    if (frame == nullptr)
        return false;
    const SpriteFrameHeader header = readSpriteFrameHeader(spriteBytes(frame));
    // The right and bottom edges are exclusive: screenX 200, offsetX -12 and width 40 cover x from
    // 188 to 227.
    const int32_t left = entry.screenX + header.offsetX;
    const int32_t top = entry.screenY + header.offsetY;
    return x >= left && y >= top && x < left + header.width && y < top + header.height;
}

Unit* houseAt(int32_t x, int32_t y, int32_t depth, int32_t filter) {
    for (int32_t list : {SPRITE_LIST_HOUSES, SPRITE_LIST_HOUSES + SPRITE_LISTS_NEW}) {
        for (uint16_t i = SpriteLists::head(list); i != SPRITE_LIST_END; i = SpriteLists::next(i)) {
            const SpriteListEntry& entry = SpriteLists::entry(i);
            // The frame's rectangle alone would also match its empty corners. Requiring the
            // entry's depth to equal the one drawn at the pixel also rules out a house covered
            // there by something at another depth.
            if (entry.depth != depth || !frameContains(entry, x, y))
                continue;
            Unit* house = houseOfEntry(entry);
            // Applies whatever the filter, so even one that accepts everything can't return a
            // house the local side has not seen.
            if (house == nullptr || (house->seenBy & localSideMask()) == 0)
                continue;
            if (accepts(*house, filter))
                return house;
        }
    }
    return nullptr;
}
} // namespace

int32_t MapView::unitAt(int32_t x, int32_t y, int32_t filter, int32_t reach, int32_t reachOverHouse) {
    if (x < 0 || y < 0 || x >= g_mapView.viewWidth || y >= g_mapView.viewHeight)
        return 0;
    Unit* best = nullptr;
    ScreenDesc* desc = Screen::desc();
    // Without a depth buffer no house can be picked, but the other units still can.
    if (desc != nullptr && desc->depthBuffer != nullptr)
        best = houseAt(x, y, depthAt(*desc, x, y), filter);
    // A house under the pointer tightens the reach, so another unit must be closer to win over it.
    const int32_t limit = best != nullptr ? reachOverHouse : reach;
    int32_t bestDistance = limit;
    const int32_t wx = g_mapView.cameraX + x;
    const int32_t gx = wx / 2 + g_mapView.cameraY + y;
    const int32_t gy = g_mapView.cameraY - wx / 2 + y;
    Unit* nearest = nullptr;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        if (unit->desc->hasFlag(UDF_HOUSE) || !accepts(*unit, filter))
            continue;
        const int32_t dx = std::abs(unit->pixelX() - gx);
        const int32_t dy = std::abs(unit->pixelY() - gy);
        // Approximates the straight distance without a square root, less half the unit's radius.
        // With dx 10, dy 6 and radius 8 it is 10 + 3 - 4 = 9, inside even the map window's reach
        // of 12 over a house. With dx 20 and dy 4 it is 18, which is enough over open ground (24)
        // but not over a house.
        const int32_t distance = std::max(dx, dy) + std::min(dx, dy) / 2 - unit->desc->radius / 2;
        // The strict comparison keeps the unit found first on a tie and leaves out one exactly at
        // the limit.
        if (distance < bestDistance) {
            bestDistance = distance;
            nearest = unit;
        }
    }
    if (nearest != nullptr)
        best = nearest;
    return best != nullptr ? best->id : 0;
}
