// Scenery that is only drawn: the ground scenery "fre", the paths "trop" and the cliffs, their record
// pack graphics and palettes, placing and writing back their objects, and drawing them.
#include "game/world/land/land_scenery.h"

#include "engine/bytes/byte_reader.h"
#include "engine/data/data.h"
#include "engine/data/record_pack.h"
#include "engine/file/resource_stream.h"
#include "engine/heap/tagged_heap.h"
#include "engine/palette/palette.h"
#include "engine/text/tokenizer.h"
#include "game/world/land/clipped_land.h"
#include "game/world/map/map_grid.h"

#include <algorithm>
#include <cstring>

namespace {
// Places, draws and writes back the objects of three scenery types and holds their graphics. A
// type's loadGraphics marks the sub-types present on the map and passes them to SceneryGraphics,
// which loads just those records, so the map's objects must be placed before it runs. Drawing
// looks up the sprite by the object's data word and sends it through queueLandSprite to the view's
// lists or to a queue set in their place. "fre" and "trop" share one implementation, while a cliff
// has two sprites, each with its own level.
constexpr const char* KEY_LEVEL = "level";
constexpr const char* KEY_CLIFF_FIRST_LEVEL = "level1";
constexpr const char* KEY_CLIFF_SECOND_LEVEL = "level2";
constexpr int32_t CELL_SHIFT = 5;
// The cliffs stand on the corners of the 16-pixel quarters.
constexpr int32_t QUARTER_ALIGN = ~15;

LandSpriteQueue g_spriteQueue = nullptr; // null: the view's sprite lists

// The level of a "level" line: one of the 16 sprite lists; false for anything else.
bool readLevel(const Tokenizer& words, int32_t first, int32_t& level) {
    // The index must lie within both the words of the line and the tokenizer's array. On false the
    // level keeps its former value.
    if (first < 0 || first >= words.count || first >= TOKENIZER_MAX_WORDS)
        return false;
    const int32_t value = words.intValue[first];
    if (value < 0 || value >= LAND_SPRITE_LIST_COUNT)
        return false;
    level = value;
    return true;
}

// Marks in `used` the sub-types of the objects of the type on the map.
std::vector<uint8_t> usedSubTypes(int32_t typeIndex, int32_t subTypes) {
    // One byte per sub-type, the form in which the record loader takes its selection. Several
    // objects of one sub-type mark the same byte, and a data word past the last sub-type is passed
    // over, as it would index outside the vector.
    std::vector<uint8_t> used(static_cast<size_t>(subTypes), 0);
    for (int32_t y = 0; y < mapInfo.height; ++y)
        for (int32_t x = 0; x < mapInfo.width; ++x)
            for (const LandObject* object = mapGrid.cellLand[cellIndex(x, y)]; object != nullptr;
                 object = object->next)
                if (object->type == typeIndex && object->data < static_cast<uint32_t>(subTypes))
                    used[object->data] = 1;
    return used;
}

// Adds an object of the type at map pixel (px, py) when the pixel lies on the map.
LandObject* addOnMap(int32_t px, int32_t py, int32_t typeIndex, uint32_t data, uint8_t sides) {
    // The pool's add requires a pixel inside the map, so the check is made here for its callers.
    if (px < 0 || py < 0 || !isInsideMap(px >> CELL_SHIFT, py >> CELL_SHIFT))
        return nullptr;
    // Still null when the pool is exhausted and its reclaim pass freed nothing.
    return mapGrid.objects.add(px, py, static_cast<uint8_t>(typeIndex), data, sides);
}

// The record of a scenery object: its pixel, its type and its sub-type.
void fillRecord(int32_t x, int32_t y, const LandObject& object, int32_t typeIndex, LandObjectRecord& record) {
    // Joins cell and offset into the map pixel again: cell 3 with offset 16 gives 112.
    record.x = static_cast<uint16_t>(x * MAP_CELL_PIXELS + object.offsetX);
    record.y = static_cast<uint16_t>(y * MAP_CELL_PIXELS + object.offsetY);
    record.type = static_cast<uint8_t>(typeIndex);
    // These types keep no state, so both values are 0; the reserved byte is left as the caller has
    // it.
    record.valueA = 0;
    record.valueB = 0;
    // The data word holds nothing but the sub-type, so it needs no mask.
    record.subType = static_cast<uint16_t>(object.data);
}

// Queues a sprite at the object's pixel with the type's palette; nothing for an absent sprite.
void queueObjectSprite(int32_t list, int32_t x, int32_t y, const LandObject& object,
                       const SpriteFrame* sprite, const uint16_t* palette) {
    // Null comes from a sub-type that was not loaded and from a cliff record that lacks one of its
    // two sprites.
    if (sprite == nullptr)
        return;
    // The owner key is made from the object's index in the pool, so the object must be a pool
    // entry, not a copy.
    SpriteListEntry entry =
        landSpriteEntryAt(x * MAP_CELL_PIXELS + object.offsetX, y * MAP_CELL_PIXELS + object.offsetY,
                          mapGrid.objects.ownerKey(object));
    entry.sprite = sprite;
    entry.palette = palette;
    (void)queueLandSprite(list, entry);
}
} // namespace

// --- The sprite queue ---

void setLandSpriteQueue(LandSpriteQueue queue) {
    // Null gives the sprites back to the view's lists.
    g_spriteQueue = queue;
}

int32_t queueLandSprite(int32_t list, const SpriteListEntry& entry) {
    if (g_spriteQueue != nullptr)
        return g_spriteQueue(list, entry);
    return SpriteLists::add(list, entry);
}

// Projects a map pixel to the screen and subtracts the view's origin: pixel (96, 32) lies at (64,
// 64) before the subtraction. The depth equals the screen y, so it grows down the screen. The
// caller fills in sprite and palette.
SpriteListEntry landSpriteEntryAt(int32_t px, int32_t py, uint32_t ownerKey) {
    const int32_t screenX = px - py - MapView::originX();
    const int32_t screenY = (px + py) / 2 - MapView::originY();
    return SpriteListEntry{.screenX = static_cast<int16_t>(screenX),
                           .screenY = static_cast<int16_t>(screenY),
                           .depth = static_cast<int16_t>(screenY),
                           .ownerKey = ownerKey,
                           .sprite = nullptr,
                           .palette = nullptr};
}

// --- The graphics of a scenery type ---

SceneryGraphics::SceneryGraphics(const char* packFile, const char* paletteFile, int32_t subTypes,
                                 int32_t spritesPerRecord)
    : packFile_(packFile), paletteFile_(paletteFile), subTypes_(subTypes),
      spritesPerRecord_(spritesPerRecord) {}

// The sizes of the used records, from the pack's offset table up to the last used record. The record
// loader has checked each used record's two offsets against the table's end and the file.
bool SceneryGraphics::readSizes(const std::vector<uint8_t>& used, std::vector<uint32_t>& sizes) const {
    // Needs records_ filled already, since a record that was not loaded keeps size 0.
    int32_t last = -1;
    for (int32_t t = 0; t < subTypes_; ++t)
        if (used[t] != 0)
            last = t;
    sizes.assign(static_cast<size_t>(subTypes_), 0);
    if (last < 0)
        return true;
    // A record ends where the next one starts, so the last used one needs one more offset: with
    // record 3 as the last, offsets 0 to 4 are read, 5 words.
    const auto words = static_cast<size_t>(last) + 2;
    std::vector<uint8_t> table(words * RECORD_PACK_WORD_SIZE);
    const auto bytes = static_cast<int32_t>(table.size());
    if (KZ_file_read(packFile_, static_cast<int32_t>(recordPackOffsetPosition(0)), table.data(), bytes,
                     bytes) == 0)
        return false;
    ByteReader in(table.data(), table.size());
    std::vector<uint32_t> offsets(words);
    for (uint32_t& offset : offsets)
        offset = in.readU32();
    for (int32_t t = 0; t <= last; ++t) {
        if (used[t] == 0 || records_[t] == nullptr)
            continue;
        // Tested before the subtraction, which is unsigned and would wrap to a huge size.
        if (offsets[t + 1] < offsets[t])
            return false;
        sizes[t] = offsets[t + 1] - offsets[t];
    }
    return in.ok();
}

// Gathers where each sprite of the record starts, null for an absent one, and has the sprite table
// made from that. Needs the size found by readSizes.
bool SceneryGraphics::makeSprites(int32_t subType, uint32_t size) {
    const uint8_t* block = records_[subType];
    // Sized for a cliff's sprites, the larger number; spritesPerRecord_ must not exceed it.
    const uint8_t* items[CLIFF_SPRITES] = {};
    if (spritesPerRecord_ == 1) {
        // A flat scenery record is a single sprite from its first byte, without a header of
        // offsets.
        items[0] = block;
    } else {
        // Two offsets from the record's start, each 0 (absent) or past them and inside the record.
        if (size < CLIFF_RECORD_HEADER_BYTES) {
            reportDamagedFile(packFile_);
            return false;
        }
        ByteReader in(block, size);
        for (int32_t n = 0; n < spritesPerRecord_; ++n) {
            const uint32_t offset = in.readU32();
            if (offset == 0)
                continue;
            // Offsets count from the start of the record, header included, so one that points into
            // the header is as wrong as one at or past the end.
            if (offset < CLIFF_RECORD_HEADER_BYTES || offset >= size) {
                reportDamagedFile(packFile_);
                return false;
            }
            items[n] = block + offset;
        }
    }
    // The sprites of a record lie side by side: with two per record, sub-type 5 starts at entry
    // 10.
    return makeSpriteTable(packFile_, block, size, items, spritesPerRecord_,
                           &sprites_[static_cast<size_t>(subType) * spritesPerRecord_]);
}

// Registers the palette, loads the marked records, finds their sizes and makes the sprites, in
// this order because each record's size limits what its sprites may cover. After a failure,
// whatever was loaded stays held until release or the next load.
bool SceneryGraphics::load(const std::vector<uint8_t>& used, uint16_t* palette) {
    // Gives up the former records and palette entry before the tables are overwritten; otherwise
    // their pointers would be lost.
    release(palette);
    records_.assign(static_cast<size_t>(subTypes_), nullptr);
    sprites_.assign(static_cast<size_t>(subTypes_) * spritesPerRecord_, nullptr);
    // A map without objects of the type needs neither file, so missing ones do not matter here.
    if (std::none_of(used.begin(), used.end(), [](uint8_t u) { return u != 0; }))
        return true;
    // A failed registration keeps its entry: it is forgotten with release.
    paletteRegistered_ = true;
    if (!registerPalette(PALETTE_KIND_LAND_OBJECT, paletteFile_, palette))
        return false;
    ResourceStream stream;
    if (KZ_file_open(packFile_, stream, FILE_OPEN_SHOW_ERROR) == 0)
        return false;
    if (KZ_rs2_loadRecords(stream, records_.data(), used.data(), subTypes_) == 0) {
        reportDamagedFile(packFile_);
        return false;
    }
    stream.close();
    std::vector<uint32_t> sizes;
    if (!readSizes(used, sizes)) {
        reportDamagedFile(packFile_);
        return false;
    }
    // Unmarked records are still null from the assign above and get no sprites.
    for (int32_t t = 0; t < subTypes_; ++t)
        if (records_[t] != nullptr && !makeSprites(t, sizes[t]))
            return false;
    return true;
}

// May be called twice or before any load: the flag and the nulled pointers leave nothing to give
// up again. The palette must be the one passed to load.
void SceneryGraphics::release(const uint16_t* palette) {
    if (paletteRegistered_)
        unregisterPalette(palette);
    paletteRegistered_ = false;
    for (uint8_t*& record : records_) {
        KZ_mem_free(record);
        record = nullptr;
    }
    // The table keeps its size, and sprite() then returns null for each entry, so nothing more is
    // queued.
    std::fill(sprites_.begin(), sprites_.end(), nullptr);
}

// The empty test covers a call before the first load, when the table has no entries yet.
const SpriteFrame* SceneryGraphics::sprite(int32_t subType, int32_t n) const {
    if (subType < 0 || subType >= subTypes_ || n < 0 || n >= spritesPerRecord_ || sprites_.empty())
        return nullptr;
    return sprites_[static_cast<size_t>(subType) * spritesPerRecord_ + n];
}

// --- "fre" and "trop" ---

LandFlatScenery::LandFlatScenery(int32_t typeIndex, int32_t subTypes, const char* packFile,
                                 const char* paletteFile)
    : LandType(LAND_TYPE_NAMES[typeIndex], typeIndex), subTypes_(subTypes),
      graphics_(packFile, paletteFile, subTypes, 1) {}

// An object created later with a sub-type that was not on the map at this moment has no sprite and
// is not drawn.
bool LandFlatScenery::loadGraphics() {
    return graphics_.load(usedSubTypes(index, subTypes_), palette);
}

void LandFlatScenery::freeGraphics() {
    graphics_.release(palette);
}

// The sub-type is the whole data word; the two type-specific bytes are dropped.
uint32_t LandFlatScenery::makeObjectData(int32_t subType, uint8_t, uint8_t) {
    return static_cast<uint32_t>(subType);
}

bool LandFlatScenery::writeRecord(int32_t x, int32_t y, const LandObject& object, LandObjectRecord& record) {
    fillRecord(x, y, object, index, record);
    return true;
}

// The unsigned comparison also refuses data made from a negative sub-type.
LandObject* LandFlatScenery::createAt(int32_t px, int32_t py, uint32_t data, uint8_t sides) {
    if (data >= static_cast<uint32_t>(subTypes_))
        return nullptr;
    return addOnMap(px, py, index, data, sides);
}

// A record that cannot be placed, for its sub-type, its position or want of a pool entry, is set
// aside in the clipped-land file.
LandObject* LandFlatScenery::placeFromRecord(const LandObjectRecord& record, uint8_t sides) {
    LandObject* object = record.subType < subTypes_
                             ? createAt(record.x, record.y, makeObjectData(record.subType, 0, 0), sides)
                             : nullptr;
    if (object == nullptr) {
        writeClippedRecord(record);
        return nullptr;
    }
    // Called only once the object exists, so the hook can rely on the record's pixel being on the
    // map.
    placed(record, *object);
    return object;
}

void LandFlatScenery::draw(int32_t x, int32_t y, LandObject& object) {
    queueObjectSprite(level, x, y, object, graphics_.sprite(static_cast<int32_t>(object.data), 0), palette);
}

bool LandFlatScenery::parseGlobalKey(const char* key, const Tokenizer& words, int32_t first) {
    return std::strcmp(key, KEY_LEVEL) == 0 && readLevel(words, first, level);
}

LandFre::LandFre() : LandFlatScenery(LAND_FRE, FRE_SUB_TYPES, FRE_PACK_FILE, FRE_PALETTE_FILE) {}

// The object is made at the first call, so it does not depend on the order in which globals are
// initialised.
LandFre& LandFre::instance() {
    static LandFre fre;
    return fre;
}

LandTrop::LandTrop() : LandFlatScenery(LAND_TROP, TROP_SUB_TYPES, TROP_PACK_FILE, TROP_PALETTE_FILE) {}

LandTrop& LandTrop::instance() {
    static LandTrop trop;
    return trop;
}

// Runs for records only, not for createAt. Paths with sub-types from TROP_LANDING_FIRST to
// TROP_LANDING_LAST, both included, clear the no-landing mark of their cell and leave its other
// marks alone.
void LandTrop::placed(const LandObjectRecord& record, LandObject&) {
    if (record.subType >= TROP_LANDING_FIRST && record.subType <= TROP_LANDING_LAST)
        mapGrid.cellMarks[cellIndex(record.x >> CELL_SHIFT, record.y >> CELL_SHIFT)] &=
            static_cast<uint8_t>(~MARK_NO_LANDING);
}

LandType& landFre() {
    return LandFre::instance();
}

LandType& landTrop() {
    return LandTrop::instance();
}

// --- "cliff" ---

LandCliff::LandCliff()
    : LandType(LAND_TYPE_NAMES[LAND_CLIFF], LAND_CLIFF),
      graphics_(CLIFF_PACK_FILE, CLIFF_PALETTE_FILE, CLIFF_SUB_TYPES, CLIFF_SPRITES) {}

LandCliff& LandCliff::instance() {
    static LandCliff cliff;
    return cliff;
}

LandType& landCliff() {
    return LandCliff::instance();
}

bool LandCliff::loadGraphics() {
    return graphics_.load(usedSubTypes(index, CLIFF_SUB_TYPES), palette);
}

void LandCliff::freeGraphics() {
    graphics_.release(palette);
}

uint32_t LandCliff::makeObjectData(int32_t subType, uint8_t, uint8_t) {
    return static_cast<uint32_t>(subType);
}

// Gives the position as placed, not as first read: a cliff record at x 45 was moved to 32 and is
// written back as 32.
bool LandCliff::writeRecord(int32_t x, int32_t y, const LandObject& object, LandObjectRecord& record) {
    fillRecord(x, y, object, index, record);
    return true;
}

LandObject* LandCliff::createAt(int32_t, int32_t, uint32_t, uint8_t) {
    // Cliffs are part of the map as it was made: play never raises one.
    return nullptr;
}

// Goes to addOnMap directly, since createAt refuses every cliff. Rounding down to a quarter's
// corner, 45 to 32 or 50 to 48, never leaves the pixel's own cell.
LandObject* LandCliff::placeFromRecord(const LandObjectRecord& record, uint8_t sides) {
    LandObject* object = nullptr;
    if (record.subType < CLIFF_SUB_TYPES)
        object = addOnMap(record.x & QUARTER_ALIGN, record.y & QUARTER_ALIGN, index,
                          makeObjectData(record.subType, 0, 0), sides);
    if (object == nullptr)
        writeClippedRecord(record);
    return object;
}

// Integer division: each run of CLIFF_CLASS_SIZE consecutive sub-types forms one class.
int32_t LandCliff::subTypeClass(int32_t subType) const {
    return subType / CLIFF_CLASS_SIZE;
}

// The two sprites share position, palette and owner key but go to separate lists. Either may be
// absent without affecting the other.
void LandCliff::draw(int32_t x, int32_t y, LandObject& object) {
    const auto subType = static_cast<int32_t>(object.data);
    queueObjectSprite(level, x, y, object, graphics_.sprite(subType, 0), palette);
    queueObjectSprite(secondLevel, x, y, object, graphics_.sprite(subType, 1), palette);
}

// The first key sets the level common to all land types and the second the cliff's own; a plain
// "level" is refused here.
bool LandCliff::parseGlobalKey(const char* key, const Tokenizer& words, int32_t first) {
    if (std::strcmp(key, KEY_CLIFF_FIRST_LEVEL) == 0)
        return readLevel(words, first, level);
    if (std::strcmp(key, KEY_CLIFF_SECOND_LEVEL) == 0)
        return readLevel(words, first, secondLevel);
    return false;
}
