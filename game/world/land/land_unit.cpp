// Images of dead units: the ring of image records, the land type "unit" that keeps them on the map,
// and the pictures the unit descriptions draw them with.
#include "game/world/land/land_unit.h"

#include "engine/text/tokenizer.h"
#include "game/world/desc/gun_desc.h"
#include "game/world/desc/soldier_desc.h"
#include "game/world/land/clipped_land.h"
#include "game/world/land/land.h"
#include "game/world/land/land_scenery.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"

#include <cstring>

namespace {
constexpr const char* KEY_LEVEL = "level";
// Pixels to cells: a cell is 32 pixels wide, so pixel 70 lies in cell 2.
constexpr int32_t CELL_SHIFT = 5;
// One bit per side, four sides; masks off whatever else a visibility byte or side mask holds.
constexpr uint8_t SIDE_BITS = 0x0F;

// An object's data word is the index of its record in images_. Being unsigned, it needs only the
// upper bound: a negative number turned into a data word becomes a huge one and is refused.
bool validRecord(uint32_t record) {
    return record < static_cast<uint32_t>(UNIT_IMAGE_COUNT);
}

// The entry is taken by value, so the caller can use one base for both a wreck and its shadow. A
// picture lacking its sprite or its colours is left out.
void queuePicture(int32_t list, SpriteListEntry entry, const SpriteFrame* sprite, const uint16_t* palette) {
    if (sprite == nullptr || palette == nullptr)
        return;
    entry.sprite = sprite;
    entry.palette = palette;
    (void)queueLandSprite(list, entry);
}

// Queues the picture a dead unit of the description leaves for the code on the list: the wreck of a
// towed gun (and its shadow on the shadow list), the last frame of a soldier's fall. Other kinds
// leave no picture.
void queueRemains(const UnitDesc& desc, uint32_t code, int32_t list, const SpriteListEntry& base) {
    if (const auto* gun = dynamic_cast<const GunDesc*>(&desc)) {
        // The gun chooses the layers itself from the list passed in, so the wreck and its shadow
        // may go to different lists.
        const GunWreckPicture picture = gun->wreckPicture(code, list);
        // The colour block holds the colours the palette registry converted, in 16-bit entries.
        queuePicture(picture.wreckLayer, base, picture.wreck,
                     reinterpret_cast<const uint16_t*>(picture.wreckColours));
        queuePicture(picture.shadowLayer, base, picture.shadow,
                     reinterpret_cast<const uint16_t*>(picture.shadowPalette));
        return;
    }
    if (const auto* soldier = dynamic_cast<const SoldierDesc*>(&desc)) {
        const SoldierPicture picture = soldier->remainsPicture(code);
        queuePicture(list, base, picture.sprite, reinterpret_cast<const uint16_t*>(picture.colours));
    }
}
} // namespace

LandUnit::LandUnit() : LandType(LAND_TYPE_NAMES[LAND_UNIT], LAND_UNIT) {
    clearImages();
}

LandUnit& LandUnit::instance() {
    static LandUnit unit;
    return unit;
}

LandType& landUnit() {
    return LandUnit::instance();
}

// Only the records are forgotten; the objects stay on the map. An object left there no longer
// matches its record, so draw and onRemove pass over it.
void LandUnit::clearImages() {
    for (UnitImage& image : images_)
        image = UnitImage{.desc = nullptr, .object = nullptr, .x = 0, .y = 0, .direction = 0};
    // The search starts one past the cursor, so from the last record the first image gets
    // (UNIT_IMAGE_COUNT - 1 + 1) % UNIT_IMAGE_COUNT = record 0.
    cursor_ = UNIT_IMAGE_COUNT - 1;
}

// Goes round the ring once from the record after the cursor, trying the cursor's own record last,
// and takes the first one without an object. The record returned has a null object but is not yet
// reserved: it counts as free until the caller stores an object in it.
int32_t LandUnit::takeRecord() {
    for (int32_t step = 1; step <= UNIT_IMAGE_COUNT; ++step) {
        const int32_t record = (cursor_ + step) % UNIT_IMAGE_COUNT;
        if (images_[record].object == nullptr) {
            cursor_ = record;
            return record;
        }
    }
    // Every record holds an image: the one after the cursor gives way.
    const int32_t record = (cursor_ + 1) % UNIT_IMAGE_COUNT;
    UnitImage& image = images_[record];
    LandObject* old = image.object;
    // The cell comes from the pixel position kept in the image, the same position the object was
    // created from.
    mapGrid.objects.remove(image.x >> CELL_SHIFT, image.y >> CELL_SHIFT, *old);
    // Removing the object frees the record; an object that was not where its image lies is let go here.
    image.object = nullptr;
    image.desc = nullptr;
    cursor_ = record;
    return record;
}

// Fills a record, creates the object that carries its number, links the two and draws the result.
// The description is not copied, so it must outlive the image.
LandObject* LandUnit::add(UnitDesc* desc, int32_t px, int32_t py, uint32_t direction, uint8_t sides) {
    // Tested before takeRecord, which may throw out an existing image; a position off the map must
    // not cost one.
    if (px < 0 || py < 0 || !isInsideMap(px >> CELL_SHIFT, py >> CELL_SHIFT))
        return nullptr;
    LandUnit& type = instance();
    const int32_t record = type.takeRecord();
    UnitImage& image = type.images_[record];
    image.desc = desc;
    image.x = static_cast<int16_t>(px);
    image.y = static_cast<int16_t>(py);
    image.direction = static_cast<uint16_t>(direction);
    LandObject* object = type.createAt(px, py, static_cast<uint32_t>(record), sides);
    if (object == nullptr) {
        // The record's object is still null, so the record stays free for a later search.
        image.desc = nullptr;
        return nullptr;
    }
    // Must come before draw, which shows nothing for an object its record does not point back to.
    image.object = object;
    type.draw(px >> CELL_SHIFT, py >> CELL_SHIFT, *object);
    return object;
}

void LandUnit::freeGraphics() {
    clearImages();
}

uint32_t LandUnit::makeObjectData(int32_t subType, uint8_t, uint8_t) {
    return static_cast<uint32_t>(subType);
}

// Images are never written to the map's records, and placeFromRecord refuses any such record it is
// given.
bool LandUnit::writeRecord(int32_t, int32_t, const LandObject&, LandObjectRecord&) {
    return false;
}

LandObject* LandUnit::createAt(int32_t px, int32_t py, uint32_t data, uint8_t sides) {
    const int32_t x = px >> CELL_SHIFT;
    const int32_t y = py >> CELL_SHIFT;
    if (px < 0 || py < 0 || !isInsideMap(x, y) || !validRecord(data))
        return nullptr;
    // The object sits at its cell's corner: pixel 70 gives cell 2 and the position 2 *
    // MAP_CELL_PIXELS. The exact pixel is kept in the image record, where draw takes it from.
    return mapGrid.objects.add(x * MAP_CELL_PIXELS, y * MAP_CELL_PIXELS, LAND_UNIT, data, sides);
}

LandObject* LandUnit::placeFromRecord(const LandObjectRecord& record, uint8_t) {
    writeClippedRecord(record);
    return nullptr;
}

void LandUnit::cellDestroyed(int32_t x, int32_t y, LandObject& object, uint32_t) {
    mapGrid.objects.remove(x, y, object);
}

// Sides are only ever added, so an image once seen stays known to that side. It is drawn just when
// the local side gains its first bit: with local 0001, sides 0010 and visibility 0101 the sides
// become 0111 and the image is queued. A later sighting does not queue it again.
void LandUnit::visibilityChanged(int32_t x, int32_t y, LandObject& object, uint8_t visibility) {
    const uint8_t local = localSideMask() & SIDE_BITS;
    const uint8_t before = object.sides;
    object.sides = static_cast<uint8_t>(before | (visibility & SIDE_BITS));
    if ((before & local) == 0 && (object.sides & local) != 0)
        draw(x, y, object);
}

void LandUnit::draw(int32_t, int32_t, LandObject& object) {
    if ((object.sides & localSideMask() & SIDE_BITS) == 0 || !validRecord(object.data))
        return;
    const UnitImage& image = images_[object.data];
    // The record number alone proves nothing, since the record may have been cleared or given to
    // another image while this object still carries its number.
    if (image.object != &object || image.desc == nullptr)
        return;
    const SpriteListEntry base = landSpriteEntryAt(image.x, image.y, mapGrid.objects.ownerKey(object));
    queueRemains(*image.desc, image.direction, level, base);
}

// The record is freed only while it still points to this object; otherwise removing a stale object
// would wipe the image that has since taken the record.
void LandUnit::onRemove(int32_t, int32_t, LandObject& object) {
    if (!validRecord(object.data))
        return;
    UnitImage& image = images_[object.data];
    if (image.object != &object)
        return;
    image.object = nullptr;
    image.desc = nullptr;
}

// The cases are tried in order, so sight now counts before having been seen earlier. All human
// sides count here, not just the local one. The map test guards the index into cellVisibility.
int32_t LandUnit::reclaimPriority(int32_t x, int32_t y, const LandObject& object) const {
    const uint8_t human = g_humanSides & SIDE_BITS;
    if (isInsideMap(x, y) && (mapGrid.cellVisibility[cellIndex(x, y)] & human) != 0)
        return UNIT_IMAGE_RECLAIM_IN_SIGHT;
    if ((object.sides & human) != 0)
        return UNIT_IMAGE_RECLAIM_SEEN;
    return UNIT_IMAGE_RECLAIM_UNSEEN;
}

// "level" is the only setting. `first` is checked against both the line's word count and the size
// of the word array before it is used as an index.
bool LandUnit::parseGlobalKey(const char* key, const Tokenizer& words, int32_t first) {
    if (std::strcmp(key, KEY_LEVEL) != 0 || first < 0 || first >= words.count || first >= TOKENIZER_MAX_WORDS)
        return false;
    const int32_t value = words.intValue[first];
    // draw passes the level on as a sprite list number, so one outside the lists is refused and
    // the old level stays.
    if (value < 0 || value >= LAND_SPRITE_LIST_COUNT)
        return false;
    level = value;
    return true;
}

// Visits once per image, so a description shared by several images comes up several times. The
// first false from `visit` ends the walk and is returned; with no images the result is true.
bool LandUnit::visitDescs(bool (*visit)(UnitDesc& desc)) const {
    for (const UnitImage& image : images_)
        if (image.desc != nullptr && !visit(*image.desc))
            return false;
    return true;
}

bool visitDeadUnitImageDescs(bool (*visit)(UnitDesc& desc)) {
    return LandUnit::instance().visitDescs(visit);
}
