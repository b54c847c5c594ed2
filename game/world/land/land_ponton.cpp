// Pontoons: the "ponton" land type, its record pack, the pontoons lorries lay and the shots that sink
// them.
#include "game/world/land/land_ponton.h"

#include "engine/heap/tagged_heap.h"
#include "engine/palette/palette.h"
#include "engine/text/tokenizer.h"
#include "game/units/fire_solution.h"
#include "game/units/shot.h"
#include "game/units/unit.h"
#include "game/world/desc/shot_desc.h"
#include "game/world/land/clipped_land.h"
#include "game/world/land/land.h"
#include "game/world/land/land_memory.h"
#include "game/world/map/map_grid.h"

#include <algorithm>
#include <cstring>

namespace {
// Runs the one pontoon land type: it loads the sprites, turns map records and build orders into
// pool objects, and sinks them. An object's data word selects its sprite by sub-type, and its top
// bit marks it as sunk. A shot goes through shotImpact to cellDestroyed, which sets that bit
// before anything else, gives the cell back to the water and leaves it to the land memory whether
// the object stays. build chooses among the variants that loadGraphics counted, so both peers'
// draws and these counts decide what is laid.
constexpr char KEY_LEVEL[] = "level";
constexpr char KEY_RADIUS[] = "radius";
constexpr int32_t RADIUS_MAX = 255; // the radius is a byte
constexpr int32_t CELL_SHIFT = 5;
// Clears the pixel bits within a cell: 75 becomes 64, the corner of cell 2.
constexpr int32_t CELL_CORNER_MASK = ~(MAP_CELL_PIXELS - 1);
constexpr int32_t CELL_CENTRE = MAP_CELL_PIXELS / 2;
constexpr int32_t DRAW_BITS = 15; // a 15-bit draw of syncRandom

LandPonton g_landPonton;

bool isDestroyed(const LandObject& object) {
    return (object.data & PONTOON_DESTROYED) != 0;
}

// The mask drops the destroyed bit, so a sunk pontoon still gives its sub-type and the result is
// never negative.
int32_t subTypeOf(const LandObject& object) {
    return static_cast<int32_t>(object.data & PONTOON_SUB_TYPE_MASK);
}

bool sinksPontoons(const Shot& shot) {
    const ShotDesc* desc = asShotDesc(shot.desc);
    return desc != nullptr && (desc->destroyLand & PONTOON_DESTROY_BIT) != 0;
}
} // namespace

LandPonton& landPonton() {
    return g_landPonton;
}

LandPonton::LandPonton() : LandType(LAND_TYPE_NAMES[LAND_PONTON], LAND_PONTON) {}

// May be called again: the former pack and palette entry are given up first.
bool LandPonton::loadGraphics() {
    KZ_mem_free(pack_);
    pack_ = nullptr;
    // Zeroed before any early return, so that build never counts on variants of a former pack.
    std::fill(std::begin(variants_), std::end(variants_), 0);
    if (paletteRegistered_)
        unregisterPalette(palette);
    paletteRegistered_ = false;
    // Pontoons laid during play do without sprites when the pack is missing; those of the map need it.
    if (!loadSpriteRecordPack(PONTOON_PACK_FILE, PONTOON_SUB_TYPES, anyLandObjectOfType(LAND_PONTON), pack_,
                              sprites_))
        return false;
    // Without a pack no palette is registered and the counts stay 0, which makes build take
    // variant 0.
    if (pack_ == nullptr)
        return true;
    paletteRegistered_ = true; // a failed registration keeps its entry too
    if (!registerPalette(PALETTE_KIND_LAND_OBJECT, PONTOON_PALETTE_FILE, palette))
        return false;
    for (int32_t kind = 0; kind < PONTOON_SITE_KINDS; ++kind) {
        int32_t variants = 0;
        // Counting stops at the first gap: with records 0, 1 and 3 of a kind present the count is
        // 2, and build never draws variant 3.
        while (variants < PONTOON_VARIANTS && sprites_[kind * PONTOON_VARIANTS + variants] != nullptr)
            ++variants;
        variants_[kind] = variants;
    }
    return true;
}

void LandPonton::freeGraphics() {
    KZ_mem_free(pack_);
    pack_ = nullptr;
    std::fill(std::begin(sprites_), std::end(sprites_), nullptr);
    std::fill(std::begin(variants_), std::end(variants_), 0);
    if (paletteRegistered_)
        unregisterPalette(palette);
    paletteRegistered_ = false;
    // The description's values are read again by the next session, before its graphics.
    radius_ = 0;
    stage_ = LandStage{};
}

// The mask keeps bit 31 clear, so a new pontoon starts afloat; the two type-specific bytes are not
// used.
uint32_t LandPonton::makeObjectData(int32_t subType, uint8_t, uint8_t) {
    return static_cast<uint32_t>(subType) & PONTOON_SUB_TYPE_MASK;
}

// A sunk pontoon gives no record and leaves the caller's untouched.
bool LandPonton::writeRecord(int32_t x, int32_t y, const LandObject& object, LandObjectRecord& record) {
    if (isDestroyed(object))
        return false;
    // The cell's corner stands for the object's position, since createAt places pontoons nowhere
    // else.
    record = LandObjectRecord{.x = static_cast<uint16_t>(x * MAP_CELL_PIXELS),
                              .y = static_cast<uint16_t>(y * MAP_CELL_PIXELS),
                              .type = LAND_PONTON,
                              .valueA = 0,
                              .valueB = 0,
                              .reserved = 0,
                              .subType = static_cast<uint16_t>(subTypeOf(object))};
    return true;
}

// Null outside the margin or when the pool has no entry to give; the sub-type in data is not
// checked here.
LandObject* LandPonton::createAt(int32_t px, int32_t py, uint32_t data, uint8_t sides) {
    if (px < 0 || py < 0 || !isInsideMargin(px >> CELL_SHIFT, py >> CELL_SHIFT))
        return nullptr;
    return mapGrid.objects.add(px & CELL_CORNER_MASK, py & CELL_CORNER_MASK, LAND_PONTON, data, sides);
}

// A record of sub-type 48 or more, outside the margin or without a pool entry is set aside instead
// of placed.
LandObject* LandPonton::placeFromRecord(const LandObjectRecord& record, uint8_t sides) {
    LandObject* object = nullptr;
    if (record.subType < PONTOON_SUB_TYPES)
        object = createAt(record.x, record.y, makeObjectData(record.subType, 0, 0), sides);
    if (object == nullptr)
        writeClippedRecord(record);
    return object;
}

int32_t LandPonton::shotImpact(int32_t x, int32_t y, LandObject& object, const Shot& shot) {
    // A sunk pontoon is only remembered: nothing is left to hit.
    if (isDestroyed(object))
        return -1;
    // Taken from the cell, not from the object, because the effects are still placed here after
    // the object may have gone.
    const int32_t centreX = x * MAP_CELL_PIXELS + CELL_CENTRE;
    const int32_t centreY = y * MAP_CELL_PIXELS + CELL_CENTRE;
    // The radius itself is outside: with radius 20 a distance of 19 hits and 20 does not, and
    // radius 0 lets no shot hit.
    if (octagonalDistance(shot.targetX - centreX, shot.targetY - centreY) >= radius_)
        return -1;
    if (sinksPontoons(shot)) {
        // The object may leave the map as it sinks.
        cellDestroyed(x, y, object, shot.owner);
        LandStage::spawnEffect(stage_.onDamage, centreX, centreY, shot.owner);
    } else {
        LandStage::spawnEffect(stage_.onHit, centreX, centreY, shot.owner);
    }
    return stage_.explosionType;
}

// The object must not be used after forgetDestroyedLand, which may free it; what is needed later
// is kept in locals.
void LandPonton::cellDestroyed(int32_t x, int32_t y, LandObject& object, uint32_t owner) {
    // Sinking happens once: the cell's own destruction below reaches the pontoon again.
    if (isDestroyed(object))
        return;
    object.data |= PONTOON_DESTROYED;
    const int32_t cell = cellIndex(x, y);
    // Read before the flag is cleared. Only a cell that the pontoon carried changes its obstacle
    // code and loses its contents, and it is water again before those contents are destroyed.
    const bool carried = (mapGrid.cellFlags[cell] & CELL_PONTON_BUILT) != 0;
    if (carried) {
        mapGrid.cellFlags[cell] &= ~CELL_PONTON_BUILT;
        mapGrid.cellObstacles[cell] = PONTOON_SUNK_OBSTACLE;
    }
    (void)forgetDestroyedLand(x, y, object, landCellSidesNow(x, y), landListBit(level));
    if (carried)
        destroyCellContents(x, y, PONTOON_SINK_HIT_KIND, PONTOON_SINK_HIT_FLAG, owner);
}

// A sunk pontoon is only offered to the land memory, which may free it, and is never drawn from
// here.
void LandPonton::visibilityChanged(int32_t x, int32_t y, LandObject& object, uint8_t visibility) {
    if (isDestroyed(object)) {
        (void)forgetDestroyedLand(x, y, object, visibility, landListBit(level));
        return;
    }
    if (gatherSeeingSides(object, visibility))
        draw(x, y, object);
}

void LandPonton::draw(int32_t x, int32_t y, LandObject& object) {
    if (!localSideHas(object))
        return;
    queueGroundSprite(level, object, landObjectPixelX(x, object), landObjectPixelY(y, object), 0,
                      sprite(subTypeOf(object)), palette);
}

// first is the index of the key's first value word. The value is stored only after its range
// check, so a refused line keeps the former setting.
bool LandPonton::parseGlobalKey(const char* key, const Tokenizer& words, int32_t first) {
    if (first < 0 || first >= TOKENIZER_MAX_WORDS)
        return false;
    if (std::strcmp(key, KEY_LEVEL) == 0 || std::strcmp(key, KEY_RADIUS) == 0) {
        if (first >= words.count)
            return false;
        const int32_t value = words.intValue[first];
        const bool isLevel = std::strcmp(key, KEY_LEVEL) == 0;
        if (value < 0 || value > (isLevel ? LAND_SPRITE_LISTS - 1 : RADIUS_MAX))
            return false;
        (isLevel ? level : radius_) = value;
        return true;
    }
    // The pontoon's one damage stage is a setting of the type.
    return LandStage::parseKeyForStages(1, &stage_, key, words, first);
}

// The object is made before the cell is touched: on failure flags and obstacle code stay as they
// were, though the random draw may already be used up.
bool LandPonton::build(int32_t x, int32_t y) {
    if (!isInsideMargin(x, y))
        return false;
    const int32_t cell = cellIndex(x, y);
    const auto kind =
        static_cast<int32_t>((mapGrid.cellFlags[cell] & CELL_PONTON_SITE_MASK) >> CELL_PONTON_SITE_SHIFT);
    // Kind 7 fits the flag bits but names no pontoons.
    if (kind < 1 || kind > PONTOON_SITE_KINDS)
        return false;
    // Scales the 15-bit draw to 0..count - 1: with 5 variants a draw of 16384 gives 81920 >> 15 =
    // 2. For site kind 3 that is sub-type 2 * 8 + 2 = 18.
    const int32_t variant = (syncRand15() * variants_[kind - 1]) >> DRAW_BITS;
    LandObject* object =
        createAt(x * MAP_CELL_PIXELS, y * MAP_CELL_PIXELS,
                 makeObjectData((kind - 1) * PONTOON_VARIANTS + variant, 0, 0), landCellSidesNow(x, y));
    if (object == nullptr)
        return false;
    draw(x, y, *object);
    mapGrid.cellFlags[cell] |= CELL_PONTON_BUILT;
    mapGrid.cellObstacles[cell] = PONTOON_DECK_OBSTACLE;
    return true;
}

// Site kinds count from 1 and the table from 0; a kind outside 1..6 has no variants.
int32_t LandPonton::variantCount(int32_t kind) const {
    return kind >= 1 && kind <= PONTOON_SITE_KINDS ? variants_[kind - 1] : 0;
}

// The range test matters because an object's data word can hold any 31-bit sub-type.
const SpriteFrame* LandPonton::sprite(int32_t subType) const {
    return subType >= 0 && subType < PONTOON_SUB_TYPES ? sprites_[subType] : nullptr;
}
