// Craters: the "vor" land type, its record pack and the craters that explosions dig.
#include "game/world/land/land_vor.h"

#include "engine/data/data.h"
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
#include "game/world/map/visibility.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr char KEY_LEVEL[] = "level";
constexpr char KEY_RADIUS[] = "radius";
constexpr int32_t CELL_SHIFT = 5;
constexpr int32_t QUARTER_SHIFT = 4; // a quarter is 16 pixels across
constexpr uint32_t NO_CRATER_SHIFT = 4;
constexpr int32_t DRAW_BITS = 15; // a 15-bit draw of syncRandom

// Reclaim priorities: nobody human saw it, seen but not in sight now, in a human side's sight.
constexpr int32_t RECLAIM_OPEN_UNSEEN = 3;
constexpr int32_t RECLAIM_OPEN_REMEMBERED = 6;
// Filled craters get lower numbers than open ones in the same state, yet a filled one still
// remembered (4) ranks above an open one nobody human saw (3).
constexpr int32_t RECLAIM_FILLED_UNSEEN = 0;
constexpr int32_t RECLAIM_FILLED_REMEMBERED = 4;
constexpr int32_t RECLAIM_IN_SIGHT = 16;

// Holds only what all craters share: sprites, variant counts, radii and palette. The craters
// themselves are land objects in the cell lists of mapGrid, and an open one also shows as a
// quarter bit in cellMarks, so a change to a crater's filled state must update that bit too.
LandVor g_landVor;

bool isFilled(const LandObject& object) {
    return (object.data & CRATER_FILLED) != 0;
}

int32_t subTypeOf(const LandObject& object) {
    return static_cast<int32_t>(object.data & CRATER_SUB_TYPE_MASK);
}

// The quarter 0..3 of a pixel in its cell: bit 0 the right half, bit 1 the lower half.
int32_t quarterOf(int32_t offsetX, int32_t offsetY) {
    return ((offsetX >> QUARTER_SHIFT) & 1) + 2 * ((offsetY >> QUARTER_SHIFT) & 1);
}

// Two craters in the same quarter share one bit. An offset of (20, 25) gives quarter 1 + 2 = 3 and
// so the mark 8.
uint8_t craterMark(const LandObject& object) {
    return static_cast<uint8_t>(1u << quarterOf(object.offsetX, object.offsetY));
}

// The crater bits of the cell from its open craters, leaving out one that is going.
void recomputeCraterMarks(int32_t x, int32_t y, const LandObject* going = nullptr) {
    const int32_t cell = cellIndex(x, y);
    // The bits are rebuilt from the whole list instead of clearing one, because another open
    // crater may lie in the same quarter. The cell's other marks are kept.
    auto marks = static_cast<uint8_t>(mapGrid.cellMarks[cell] & ~MARK_CRATER_QUARTERS);
    for (const LandObject* object = mapGrid.cellLand[cell]; object != nullptr; object = object->next) {
        if (object != going && object->type == LAND_VOR && !isFilled(*object))
            marks |= craterMark(*object);
    }
    mapGrid.cellMarks[cell] = marks;
}

// destroyLand has one bit per land type, at the type's number. A shot without a shot description
// destroys no craters.
bool destroysCraters(const Shot& shot) {
    const ShotDesc* desc = asShotDesc(shot.desc);
    return desc != nullptr && (desc->destroyLand & (1u << LAND_VOR)) != 0;
}

} // namespace

LandVor& landVor() {
    return g_landVor;
}

void placeCrater(int32_t x, int32_t y, int32_t kind) {
    g_landVor.makeCrater(x, y, kind);
}

bool craterSprite(int32_t n, const SpriteFrame*& sprite, const uint16_t*& palette) {
    const SpriteFrame* found = g_landVor.sprite(n);
    if (found == nullptr)
        return false;
    sprite = found;
    palette = g_landVor.palette;
    return true;
}

LandVor::LandVor() : LandType(LAND_TYPE_NAMES[LAND_VOR], LAND_VOR) {}

bool LandVor::loadGraphics() {
    // A repeated load starts from empty tables. This also resets the radii, so the "radius" lines
    // have to be parsed again after each load, and parseSubTypeKey stores them only for sprites
    // already loaded.
    freeGraphics();
    // Without the pack no group has a variant and explosions dig nothing; only craters that the map
    // already holds need their sprites.
    if (!loadSpriteRecordPack(CRATER_PACK_FILE, CRATER_SUB_TYPES, anyLandObjectOfType(LAND_VOR), pack_,
                              sprites_))
        return false;
    if (pack_ == nullptr)
        return true;
    paletteRegistered_ = true; // a failed registration keeps its entry too
    if (!registerPalette(PALETTE_KIND_LAND_OBJECT, CRATER_PALETTE_FILE, palette))
        return false;
    for (int32_t group = 0; group < CRATER_GROUPS; ++group) {
        int32_t variants = 0;
        // Counting stops at the first gap: with records 8, 9 and 11 present and 10 empty, group 1
        // has two variants and makeCrater never picks record 11. Its random pick relies on this
        // run having no holes.
        while (variants < CRATER_VARIANTS && sprites_[group * CRATER_VARIANTS + variants] != nullptr)
            ++variants;
        variants_[group] = variants;
    }
    return true;
}

void LandVor::freeGraphics() {
    KZ_mem_free(pack_);
    pack_ = nullptr;
    std::fill(std::begin(sprites_), std::end(sprites_), nullptr);
    std::fill(std::begin(variants_), std::end(variants_), 0);
    std::fill(std::begin(radius_), std::end(radius_), 0);
    if (paletteRegistered_)
        unregisterPalette(palette);
    paletteRegistered_ = false;
}

// The mask keeps bit 31 clear, so a crater made from this word starts open. The two record values
// carry nothing for craters.
uint32_t LandVor::makeObjectData(int32_t subType, uint8_t, uint8_t) {
    return static_cast<uint32_t>(subType) & CRATER_SUB_TYPE_MASK;
}

bool LandVor::writeRecord(int32_t x, int32_t y, const LandObject& object, LandObjectRecord& record) {
    if (isFilled(object))
        return false;
    record = LandObjectRecord{.x = static_cast<uint16_t>(landObjectPixelX(x, object)),
                              .y = static_cast<uint16_t>(landObjectPixelY(y, object)),
                              .type = LAND_VOR,
                              .valueA = 0,
                              .valueB = 0,
                              .reserved = 0,
                              .subType = static_cast<uint16_t>(subTypeOf(object))};
    return true;
}

LandObject* LandVor::createAt(int32_t px, int32_t py, uint32_t data, uint8_t sides) {
    if (px < 0 || py < 0 || !isInsideMap(px >> CELL_SHIFT, py >> CELL_SHIFT))
        return nullptr;
    LandObject* object = mapGrid.objects.add(px, py, LAND_VOR, data, sides);
    if (object != nullptr && !isFilled(*object))
        mapGrid.cellMarks[cellIndex(px >> CELL_SHIFT, py >> CELL_SHIFT)] |= craterMark(*object);
    return object;
}

LandObject* LandVor::placeFromRecord(const LandObjectRecord& record, uint8_t sides) {
    LandObject* object = nullptr;
    // The range is checked on the record because makeObjectData only masks the number and would
    // let 200 through. A refused sub-type, a pixel off the map and a failed add all end in
    // writeClippedRecord.
    if (record.subType < CRATER_SUB_TYPES)
        object = createAt(record.x, record.y, makeObjectData(record.subType, 0, 0), sides);
    if (object == nullptr)
        writeClippedRecord(record);
    return object;
}

void LandVor::fill(int32_t x, int32_t y, LandObject& object) {
    // The flag goes first, since the recount skips filled craters and would otherwise set this
    // one's bit again. The memory call comes last and gets the sides that see the cell now.
    object.data |= CRATER_FILLED;
    recomputeCraterMarks(x, y);
    (void)forgetDestroyedLand(x, y, object, landCellSidesNow(x, y), landListBit(level));
}

int32_t LandVor::shotImpact(int32_t x, int32_t y, LandObject& object, const Shot& shot) {
    if (isFilled(object) || !destroysCraters(shot))
        return -1;
    const int32_t distance = octagonalDistance(shot.targetX - landObjectPixelX(x, object),
                                               shot.targetY - landObjectPixelY(y, object));
    // The comparison is strict: with radius 20 a shot 19 away fills the crater and one 20 away
    // does not. A sub-type with no parsed radius has 0 and is not filled by shots.
    if (distance < radius(subTypeOf(object)))
        fill(x, y, object);
    return -1;
}

void LandVor::cellDestroyed(int32_t x, int32_t y, LandObject& object, uint32_t) {
    if (!isFilled(object))
        fill(x, y, object);
}

void LandVor::visibilityChanged(int32_t x, int32_t y, LandObject& object, uint8_t visibility) {
    if (isFilled(object)) {
        (void)forgetDestroyedLand(x, y, object, visibility, landListBit(level));
        return;
    }
    if (gatherSeeingSides(object, visibility))
        draw(x, y, object);
}

void LandVor::draw(int32_t x, int32_t y, LandObject& object) {
    if (!localSideHas(object))
        return;
    queueGroundSprite(level, object, landObjectPixelX(x, object), landObjectPixelY(y, object), 0,
                      sprite(subTypeOf(object)), palette);
}

void LandVor::onRemove(int32_t x, int32_t y, LandObject& object) {
    // The object is handed over as the one to leave out, so the count is right even while it is
    // still linked in the cell's list. A filled crater has no bit to take back.
    if (!isFilled(object))
        recomputeCraterMarks(x, y, &object);
}

int32_t LandVor::reclaimPriority(int32_t x, int32_t y, const LandObject& object) const {
    // Present sight is tested before the filled flag, so a filled crater in a human side's view
    // gets 16 as well.
    if ((landCellSidesNow(x, y) & g_humanSides) != 0)
        return RECLAIM_IN_SIGHT;
    const bool remembered = (object.sides & g_humanSides) != 0;
    if (isFilled(object))
        return remembered ? RECLAIM_FILLED_REMEMBERED : RECLAIM_FILLED_UNSEEN;
    return remembered ? RECLAIM_OPEN_REMEMBERED : RECLAIM_OPEN_UNSEEN;
}

bool LandVor::parseGlobalKey(const char* key, const Tokenizer& words, int32_t first) {
    if (std::strcmp(key, KEY_LEVEL) != 0 || first < 0 || first >= words.count)
        return false;
    const int32_t list = words.intValue[first];
    if (list < 0 || list >= LAND_SPRITE_LISTS)
        return false;
    level = list;
    return true;
}

bool LandVor::parseSubTypeKey(const char* key, const Tokenizer& words, int32_t first, int32_t subType) {
    if (std::strcmp(key, KEY_RADIUS) != 0 || first < 0 || first >= words.count)
        return false;
    // Sub-types without a sprite dig no crater: their lines take no values.
    if (sprite(subType) != nullptr)
        radius_[subType] = words.intValue[first];
    // An ignored value still counts as an accepted line. sprite() also answers null for a sub-type
    // out of range, which keeps the write inside radius_.
    return true;
}

void LandVor::makeCrater(int32_t px, int32_t py, int32_t group) {
    if (group < 0 || group >= CRATER_GROUPS || variants_[group] == 0 || px < 0 || py < 0)
        return;
    const int32_t x = px >> CELL_SHIFT;
    const int32_t y = py >> CELL_SHIFT;
    if (!isInsideMap(x, y))
        return;
    const int32_t cell = cellIndex(x, y);
    // Pixel (50, 70) lies in cell (1, 2) at offset (18, 6), which is quarter 1, so bit 5 of
    // cellFlags is tested.
    const uint32_t noCraterBit =
        1u << (NO_CRATER_SHIFT + quarterOf(px & (MAP_CELL_PIXELS - 1), py & (MAP_CELL_PIXELS - 1)));
    if (mapGrid.cellHugeCover[cell] != 0 || (mapGrid.cellFlags[cell] & noCraterBit) != 0)
        return;
    // The 15-bit draw is scaled to 0..variants - 1: with 3 variants a draw of 20000 gives 60000 >>
    // 15 = 1. A crater refused by the checks above uses up no random number.
    const int32_t variant = (syncRand15() * variants_[group]) >> DRAW_BITS;
    LandObject* object =
        createAt(px, py, makeObjectData(group * CRATER_VARIANTS + variant, 0, 0), landCellSidesNow(x, y));
    if (object != nullptr)
        draw(x, y, *object);
}

void LandVor::clearCell(int32_t x, int32_t y) {
    if (!isInsideMap(x, y))
        return;
    const int32_t cell = cellIndex(x, y);
    LandObject* object = mapGrid.cellLand[cell];
    while (object != nullptr) {
        // The successor is read first because the removal may unlink or free the object.
        LandObject* const next = object->next;
        if (object->type == LAND_VOR)
            mapGrid.objects.remove(x, y, *object);
        object = next;
    }
    mapGrid.cellMarks[cell] &= static_cast<uint8_t>(~MARK_CRATER_QUARTERS);
}

int32_t LandVor::variantCount(int32_t group) const {
    return group >= 0 && group < CRATER_GROUPS ? variants_[group] : 0;
}

const SpriteFrame* LandVor::sprite(int32_t subType) const {
    return subType >= 0 && subType < CRATER_SUB_TYPES ? sprites_[subType] : nullptr;
}

int32_t LandVor::radius(int32_t subType) const {
    return subType >= 0 && subType < CRATER_SUB_TYPES ? radius_[subType] : 0;
}
