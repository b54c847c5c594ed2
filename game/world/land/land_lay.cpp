// Breakable ground scenery: the "lay" land type, its resource file and breaking.
#include "game/world/land/land_lay.h"

#include "engine/bytes/byte_reader.h"
#include "engine/data/data.h"
#include "engine/heap/tagged_heap.h"
#include "engine/log/error_box.h"
#include "engine/palette/palette.h"
#include "engine/text/tokenizer.h"
#include "game/units/shot.h"
#include "game/units/unit.h"
#include "game/view/view.h"
#include "game/world/land/clipped_land.h"
#include "game/world/land/land_record_table.h"
#include "game/world/land/land_tree.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"

#include <cstring>
#include <vector>

using namespace Knockable;

namespace {
// Keeps a land type whose whole state per object is one data word, from resource loading through
// placing and breaking to drawing. Loading scans the objects already on the map, reads the records
// of the sub-types found there and fills two tables indexed by sub-type: sprites and radius in
// one, stages in the other. Stage keys are kept only for loaded sub-types, so they must be parsed
// after loading. A shot sets the broken bit, while a second bit chooses the sprite, so the picture
// may lag behind the real state until the local side sees the cell.
constexpr const char* BAD_LAY_RECORD = "%s: sub-type %i: %s\n";
constexpr char KEY_LEVEL[] = "level";
constexpr uint8_t VISIBLE_NOW = 0x0F;
constexpr int32_t SPRITE_LIST_MASK_BITS = 8;

void reportBadLay(int32_t subType, const char* why) {
    showError(LAND_BASE_TAG, BAD_LAY_RECORD, LAY_RES_FILE, subType, why);
}

// The mask leaves 30 bits, so the result is never negative but can lie far past the tables: code
// that indexes with it compares it with LAY_SUB_TYPES first. Data 0x40000005 gives 5.
int32_t subTypeOf(const LandObject& object) {
    return static_cast<int32_t>(object.data & LAY_SUB_TYPE_MASK);
}

} // namespace

LandLay::LandLay() : LandType(LAND_TYPE_NAMES[LAND_LAY], LAND_LAY) {}

// The static is built on the first call, so callers do not depend on the order in which modules
// are initialised.
LandLay& LandLay::instance() {
    static LandLay lay;
    return lay;
}

LandType& landLay() {
    return LandLay::instance();
}

void LandLay::releaseAll() {
    for (int32_t t = 0; t < LAY_SUB_TYPES; ++t) {
        // The table holds the pointers to these blocks and the sprites point into them, so the
        // blocks go before the entry is reset.
        for (uint8_t* block : types_[t].blocks)
            KZ_mem_free(block);
        types_[t] = LayType{};
        // Stage values go too, so their keys have to be parsed again after every load.
        for (LandStage& stage : stages_[t])
            stage = LandStage{};
    }
    // The flag keeps a second call from taking the same palette back twice.
    if (paletteRegistered_)
        unregisterPalette(palette);
    paletteRegistered_ = false;
}

// Fills one entry of types_ and sets loaded last. A failure midway leaves the blocks read so far
// in the entry, where releaseAll finds them.
bool LandLay::readLayRecord(int32_t subType, bool usedBroken, const uint8_t* file, size_t fileSize) {
    uint32_t start = 0;
    uint32_t end = 0;
    if (const char* why = findTableRecord(file, fileSize, LAY_TABLE_OFFSET, subType, start, end)) {
        reportBadLay(subType, why);
        return false;
    }
    ByteReader in(file + start, end - start);
    LayType& type = types_[subType];
    type.radius = in.readU8();
    const int32_t looks = type.radius != 0 ? LAY_LOOKS : 1;
    // A broken object of this sub-type would have no sprite to show, so the load fails here
    // instead.
    if (usedBroken && looks < LAY_LOOKS) {
        reportBadLay(subType, "used broken without a broken look");
        return false;
    }
    for (int32_t look = 0; look < looks; ++look) {
        const uint32_t size = in.readU32();
        // The size is compared with what is left before it is used: a size of 500 with 300 bytes
        // left fails without an allocation.
        if (!in.ok() || size > in.remaining()) {
            reportBadLay(subType, "sprite past the record");
            return false;
        }
        // An empty look keeps its null sprite, which draw skips; the sub-type still counts as
        // loaded.
        if (size == 0)
            continue;
        auto* block = static_cast<uint8_t*>(KZ_mem_alloc(size, "lay.%i_%i", look, subType));
        if (block == nullptr) {
            reportBadLay(subType, "no memory for a sprite");
            return false;
        }
        // Stored before the frame is checked, so that releaseAll also frees a block whose frame is
        // refused.
        type.blocks[look] = block;
        (void)in.readBytes(block, size);
        const uint8_t* items[1] = {block};
        const SpriteFrame* frames[1] = {nullptr};
        if (!makeSpriteTable(LAY_RES_FILE, block, size, items, 1, frames))
            return false;
        type.sprites[look] = frames[0];
    }
    type.loaded = true;
    return true;
}

// Works in two passes: mark the sub-types in use, then read their records. After a failure the
// sub-types already read stay until the next load or freeGraphics.
bool LandLay::loadGraphics() {
    releaseAll();
    bool used[LAY_SUB_TYPES] = {};
    bool usedBroken[LAY_SUB_TYPES] = {};
    bool any = false;
    for (int32_t y = 0; y < mapInfo.height; ++y)
        for (int32_t x = 0; x < mapInfo.width; ++x)
            for (const LandObject* object = mapGrid.cellLand[cellIndex(x, y)]; object != nullptr;
                 object = object->next) {
                // Skipping sub-types out of range keeps the indexes into used and usedBroken
                // inside the arrays.
                if (object->type != LAND_LAY || subTypeOf(*object) >= LAY_SUB_TYPES)
                    continue;
                used[subTypeOf(*object)] = true;
                if ((object->data & LAY_BROKEN) != 0)
                    usedBroken[subTypeOf(*object)] = true;
                any = true;
            }
    // A map without such objects loads even when the resource file is absent.
    if (!any)
        return true;
    std::vector<uint8_t> file;
    if (!readWholeFile(LAY_RES_FILE, file))
        return false;
    for (int32_t t = 0; t < LAY_SUB_TYPES; ++t)
        if (used[t] && !readLayRecord(t, usedBroken[t], file.data(), file.size()))
            return false;
    // The palette comes after the sprites.
    paletteRegistered_ = true;
    // The flag is already set at this point, so releaseAll unregisters the palette even when this
    // call fails.
    return registerPalette(PALETTE_KIND_LAND_OBJECT, LAY_PALETTE_FILE, palette);
}

void LandLay::freeGraphics() {
    releaseAll();
}

// Both bits are set together, so an object placed broken is drawn broken at once: sub-type 5 with
// a = 1 gives 0xC0000005. The last argument is ignored.
uint32_t LandLay::makeObjectData(int32_t subType, uint8_t a, uint8_t) {
    const uint32_t broken = a != 0 ? LAY_BROKEN | LAY_DRAWN_BROKEN : 0;
    return (static_cast<uint32_t>(subType) & LAY_SUB_TYPE_MASK) | broken;
}

bool LandLay::writeRecord(int32_t x, int32_t y, const LandObject& object, LandObjectRecord& record) {
    record = LandObjectRecord{};
    record.x = static_cast<uint16_t>(objectPixelX(x, object));
    record.y = static_cast<uint16_t>(objectPixelY(y, object));
    record.type = LAND_LAY;
    // Only the real state is stored; the drawn bit has no field of its own and is set from valueA
    // when the record is placed.
    record.valueA = (object.data & LAY_BROKEN) != 0 ? 1 : 0;
    record.subType = static_cast<uint16_t>(subTypeOf(object));
    return true;
}

LandObject* LandLay::createAt(int32_t px, int32_t py, uint32_t data, uint8_t sides) {
    const int32_t x = halfCellCentre(px);
    const int32_t y = halfCellCentre(py);
    // Raw negative pixels are refused separately because integer division rounds toward zero,
    // which could turn a small negative position into cell 0.
    if (px < 0 || py < 0 || !isInsideMap(x / MAP_CELL_PIXELS, y / MAP_CELL_PIXELS) ||
        (data & LAY_SUB_TYPE_MASK) >= static_cast<uint32_t>(LAY_SUB_TYPES))
        return nullptr;
    return mapGrid.objects.add(x, y, LAND_LAY, data, sides);
}

LandObject* LandLay::placeFromRecord(const LandObjectRecord& record, uint8_t sides) {
    LandObject* object = nullptr;
    if (record.subType < LAY_SUB_TYPES)
        object =
            createAt(record.x, record.y, makeObjectData(record.subType, record.valueA, record.valueB), sides);
    // Covers both an unknown sub-type and a position or object that createAt refused.
    if (object == nullptr)
        writeClippedRecord(record);
    return object;
}

int32_t LandLay::shotImpact(int32_t x, int32_t y, LandObject& object, const Shot& shot) {
    const int32_t subType = subTypeOf(object);
    if (subType >= LAY_SUB_TYPES)
        return -1;
    const int32_t px = objectPixelX(x, object);
    const int32_t py = objectPixelY(y, object);
    // The comparison is strict: with radius 12 a distance of 11 hits and 12 misses, and radius 0
    // is never hit.
    if (octagonalDistance(shot.targetX - px, shot.targetY - py) >= types_[subType].radius)
        return -1;
    const LandStage* stage = stages_[subType];
    // Only a sub-type with a radius is ever hit, and a radius means a broken look.
    if ((object.data & LAY_BROKEN) == 0 && shotDestroysLand(shot, LAND_LAY)) {
        object.data |= LAY_BROKEN;
        // Out of the local side's sight only the real state changes; visibilityChanged brings the
        // drawn look up to date later.
        if (localSideSeesCell(x, y)) {
            object.data |= LAY_DRAWN_BROKEN;
            redraw(x, y, object);
        }
        // Uses the effects of the intact stage, the one being left, although the object is already
        // marked broken.
        return knockDownEffects(stage[0], px, py, shot.owner);
    }
    return hitEffects(stage[(object.data & LAY_BROKEN) != 0 ? 1 : 0], px, py, shot.owner);
}

void LandLay::visibilityChanged(int32_t x, int32_t y, LandObject& object, uint8_t visibility) {
    if (followDrawnLook(object, LAY_BROKEN, LAY_DRAWN_BROKEN, visibility))
        redraw(x, y, object);
}

void LandLay::draw(int32_t x, int32_t y, LandObject& object) {
    const int32_t subType = subTypeOf(object);
    if (subType >= LAY_SUB_TYPES || !types_[subType].loaded)
        return;
    const SpriteFrame* sprite = types_[subType].sprites[(object.data & LAY_DRAWN_BROKEN) != 0 ? 1 : 0];
    if (sprite == nullptr)
        return;
    const int32_t px = objectPixelX(x, object);
    const int32_t py = objectPixelY(y, object);
    // Map pixels are projected to the slanted view: with the origin at 0, px 320 and py 160 give
    // screen (160, 240).
    const int32_t screenY = (px + py) / 2 - MapView::originY();
    const SpriteListEntry entry = {
        .screenX = static_cast<int16_t>(px - py - MapView::originX()),
        .screenY = static_cast<int16_t>(screenY),
        .depth = static_cast<int16_t>(screenY),
        .ownerKey = mapGrid.objects.ownerKey(object),
        .sprite = sprite,
        .palette = palette,
    };
    (void)SpriteLists::add(level, entry);
}

void LandLay::redraw(int32_t x, int32_t y, LandObject& object) {
    // The old entry must go before draw adds a new one, or the object would be queued twice. Level
    // 11 gives bit 3.
    SpriteLists::removeOwner(mapGrid.objects.ownerKey(object),
                             1u << (static_cast<uint32_t>(level) % SPRITE_LIST_MASK_BITS));
    draw(x, y, object);
}

bool LandLay::parseGlobalKey(const char* key, const Tokenizer& words, int32_t first) {
    if (std::strcmp(key, KEY_LEVEL) != 0 || first < 0 || first >= words.count)
        return false;
    const int32_t value = words.intValue[first];
    // The level is later used as a list number, so a value out of range is refused and the old one
    // stays.
    if (value < 0 || value >= KNOCKABLE_SPRITE_LISTS)
        return false;
    level = value;
    return true;
}

bool LandLay::parseSubTypeKey(const char* key, const Tokenizer& words, int32_t first, int32_t subType) {
    if (subType < 0 || subType >= LAY_SUB_TYPES)
        return false;
    // A sub-type that the map does not use keeps no values.
    if (!types_[subType].loaded)
        return true;
    return LandStage::parseKeyForStages(LAY_LOOKS, stages_[subType], key, words, first);
}
