// The memory of destroyed land and the drawing that craters, pontoons and fences share.
#include "game/world/land/land_memory.h"

#include "engine/data/data.h"
#include "engine/file/resource_stream.h"
#include "engine/heap/tagged_heap.h"
#include "game/view/view.h"
#include "game/world/land/land_memory_local.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"

#include <algorithm>

namespace {
// Lists k and k + 8 share bit k of a removal mask.
constexpr int32_t LIST_MASK_BITS = 8;
// The palette address that marks a shadow in a sprite list entry.
constexpr uintptr_t SHADOW_PALETTE_MARK = 1;

const LandSpriteSink VIEW_SINK = {.add = SpriteLists::add, .removeOwner = SpriteLists::removeOwner};
// Never null: it starts at the view's sink and the setter replaces null with that, so the drawing
// functions use it unchecked.
const LandSpriteSink* g_spriteSink = &VIEW_SINK;
} // namespace

// Only the pointer is kept, so the sink must outlive its use here.
void setLandSpriteSink(const LandSpriteSink* sink) {
    g_spriteSink = sink != nullptr ? sink : &VIEW_SINK;
}

// Lists 6 and 14 both give 0x40, so a removal by mask reaches both.
uint32_t landListBit(int32_t list) {
    return 1u << (static_cast<uint32_t>(list) % LIST_MASK_BITS);
}

uint8_t landCellSidesNow(int32_t x, int32_t y) {
    // A cell off the map is seen by no side, and the test keeps the index below inside the grid.
    if (!isInsideMap(x, y))
        return 0;
    return mapGrid.cellVisibility[cellIndex(x, y)] & LAND_SIDES_NOW;
}

bool localSideSeesGround(int32_t x, int32_t y) {
    return (landCellSidesNow(x, y) & localSideMask()) != 0;
}

bool localSideHas(const LandObject& object) {
    return (object.sides & localSideMask()) != 0;
}

int32_t landObjectPixelX(int32_t x, const LandObject& object) {
    return x * MAP_CELL_PIXELS + object.offsetX;
}

int32_t landObjectPixelY(int32_t y, const LandObject& object) {
    return y * MAP_CELL_PIXELS + object.offsetY;
}

void queueGroundSprite(int32_t list, const LandObject& object, int32_t px, int32_t py, int32_t depthShift,
                       const SpriteFrame* sprite, const uint16_t* palette) {
    if (sprite == nullptr)
        return;
    // With the origin at 0, px 100 and py 40 give screen (60, 70). A depthShift of 5 makes the
    // depth 75 and leaves the position alone.
    const int32_t screenX = px - py - MapView::originX();
    const int32_t screenY = (px + py) / 2 - MapView::originY();
    const SpriteListEntry entry = {
        .screenX = static_cast<int16_t>(screenX),
        .screenY = static_cast<int16_t>(screenY),
        .depth = static_cast<int16_t>(screenY + depthShift),
        .ownerKey = mapGrid.objects.ownerKey(object),
        .sprite = sprite,
        .palette = palette != nullptr ? palette : reinterpret_cast<const uint16_t*>(SHADOW_PALETTE_MARK),
    };
    (void)g_spriteSink->add(list, entry);
}

void removeGroundSprites(const LandObject& object, uint32_t listMask) {
    g_spriteSink->removeOwner(mapGrid.objects.ownerKey(object), listMask);
}

bool forgetDestroyedLand(int32_t x, int32_t y, LandObject& object, uint8_t visibility, uint32_t listMask) {
    // Sides 0x07 with visibility 0x01 leave 0x06: the side that looks now is dropped, the others
    // still remember.
    const auto remembering = static_cast<uint8_t>(object.sides & ~visibility & LAND_SIDES_NOW);
    // The local side that looks again sees the place empty.
    if (localSideHas(object) && (remembering & localSideMask()) == 0)
        removeGroundSprites(object, listMask);
    // Stored only now because localSideHas above must still read the old sides.
    object.sides = remembering;
    // Sides that are not human do not keep the object on the map by themselves.
    if ((remembering & g_humanSides) != 0)
        return false;
    mapGrid.objects.remove(x, y, object);
    return true;
}

// Bits are only added, so a repeated call with the same visibility returns false. Sides 0x02 seen
// by local side 0x01 become 0x03 and give true the first time.
bool gatherSeeingSides(LandObject& object, uint8_t visibility) {
    const bool hadLocal = localSideHas(object);
    object.sides = static_cast<uint8_t>(object.sides | (visibility & LAND_SIDES_NOW));
    return !hadLocal && localSideHas(object);
}

bool anyLandObjectOfType(uint8_t type) {
    const LandObject* entries = mapGrid.objects.entries();
    const uint32_t capacity = mapGrid.objects.capacity();
    // Goes through the object table by slot instead of cell by cell, and stops at the first match.
    for (uint32_t i = 0; i < capacity; ++i) {
        if (entries[i].type == type)
            return true;
    }
    return false;
}

bool loadSpriteRecordPack(const char* name, int32_t count, bool needed, uint8_t**& pack,
                          const SpriteFrame** sprites) {
    pack = nullptr;
    std::fill(sprites, sprites + count, nullptr);
    // The quiet open only tests whether an optional pack exists. One that is there goes through
    // the full load, so damage in it still fails.
    if (!needed) {
        ResourceStream stream;
        if (KZ_file_open(name, stream, FILE_OPEN_QUIET) == 0)
            return true;
    }
    uint32_t records = 0;
    uint8_t** block = KZ_rs2_load(name, &records);
    if (block == nullptr)
        return false;
    // The smaller count is taken while both are unsigned, so a huge record count cannot turn
    // negative in the cast.
    const auto used = static_cast<int32_t>(std::min<uint32_t>(records, static_cast<uint32_t>(count)));
    for (int32_t t = 0; t < used; ++t) {
        const uint8_t* begin = block[t];
        // A record ends where the next pointer begins, so the last record used also needs the
        // entry after it.
        const auto size = static_cast<size_t>(block[t + 1] - begin);
        if (size == 0)
            continue;
        // Each frame must end inside its own record.
        if (!makeSpriteTable(name, begin, size, &begin, 1, &sprites[t])) {
            // The sprites found so far point into the block, so they are cleared before it is
            // freed; pack is still null here.
            std::fill(sprites, sprites + count, nullptr);
            KZ_mem_free(block);
            return false;
        }
    }
    // Handed over only after every frame has passed; from here the caller has to free the block,
    // and the sprites are valid only as long as it lives.
    pack = block;
    return true;
}
