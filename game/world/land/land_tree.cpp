// Trees: the tree land type, and the record pack reading and drawing that knockable scenery shares.
#include "game/world/land/land_tree.h"

#include "engine/bytes/byte_reader.h"
#include "engine/data/data.h"
#include "engine/data/record_pack.h"
#include "engine/file/resource_stream.h"
#include "engine/heap/tagged_heap.h"
#include "engine/log/error_box.h"
#include "engine/palette/palette.h"
#include "engine/text/tokenizer.h"
#include "game/units/shot.h"
#include "game/units/unit.h"
#include "game/view/view.h"
#include "game/world/desc/shot_desc.h"
#include "game/world/land/clipped_land.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_queries.h"
#include "game/world/map/visibility.h"

#include <cstring>
#include <vector>

namespace {
constexpr const char* BAD_TREE_RECORD = "%s: sub-type %i: %s\n";
constexpr char KEY_LEVEL[] = "level";
constexpr char KEY_STOLBNUM[] = "stolbnum";
// Only the low four bits of a visibility byte count as seeing a cell now; whatever the high four
// hold is masked off before the local side's bit is tested.
constexpr uint8_t VISIBLE_NOW = 0x0F;
// Lists k and k + 8 share bit k of a removal mask.
constexpr int32_t SPRITE_LIST_MASK_BITS = 8;
// The palette address that marks a shadow sprite in a sprite list entry.
const uint16_t* const SHADOW_PALETTE = reinterpret_cast<const uint16_t*>(uintptr_t{1});

// Gives the removal mask bit for a sprite list. List 9 gives 1 << (9 % 8) = 0x02, the same bit as
// list 1, so a removal by mask cannot tell the two apart.
uint32_t listBit(int32_t list) {
    return 1u << (static_cast<uint32_t>(list) % SPRITE_LIST_MASK_BITS);
}

void reportBadTree(int32_t subType, const char* why) {
    showError(LAND_BASE_TAG, BAD_TREE_RECORD, TREE_PACK_FILE, subType, why);
}

int32_t subTypeOf(const LandObject& object) {
    return static_cast<int32_t>(object.data & TREE_SUB_TYPE_MASK);
}
} // namespace

// --- Shared by knockable scenery ---

namespace Knockable {

// Loads the wanted records in two steps: it works out their sizes from the pack's offset table,
// then has the pack loader read them. On success the caller owns the blocks in records and must
// free them with KZ_mem_free. On failure all of records is null, so the caller has nothing to
// release.
bool loadLandRecords(const char* file, const bool* wanted, int32_t count, uint8_t** records,
                     uint32_t* sizes) {
    int32_t highest = -1;
    for (int32_t i = 0; i < count; ++i) {
        records[i] = nullptr;
        sizes[i] = 0;
        if (wanted[i])
            highest = i;
    }
    // With nothing wanted the file is not even opened, and the call succeeds with null records and
    // zero sizes.
    if (highest < 0)
        return true;
    // The table first: the sizes of the wanted records come from their offsets, each checked against
    // the pack's data start; the loader then checks them against the file's end.
    ResourceStream stream;
    if (KZ_file_open(file, stream, FILE_OPEN_SHOW_ERROR) == 0)
        return false;
    uint8_t countWord[RECORD_PACK_WORD_SIZE];
    if (KZ_file_read(file, 0, countWord, sizeof countWord, sizeof countWord) == 0) {
        reportDamagedFile(file);
        return false;
    }
    ByteReader countIn(countWord, sizeof countWord);
    const uint32_t packCount = countIn.readU32();
    // The highest wanted index must lie inside the pack, or the table read below would run past
    // the offsets.
    if (packCount > RECORD_PACK_MAX_COUNT || static_cast<uint32_t>(highest) >= packCount) {
        reportDamagedFile(file);
        return false;
    }
    // A record's size is the next offset minus its own, so one offset beyond the highest wanted
    // record is needed. For highest = 5 that is offsets 0 to 6, 7 words.
    const auto words = static_cast<size_t>(highest) + 2;
    std::vector<uint8_t> table(words * RECORD_PACK_WORD_SIZE);
    const auto tableBytes = static_cast<int32_t>(table.size());
    if (KZ_file_read(file, static_cast<int32_t>(recordPackOffsetPosition(0)), table.data(), tableBytes,
                     tableBytes) == 0) {
        reportDamagedFile(file);
        return false;
    }
    ByteReader in(table.data(), table.size());
    std::vector<uint32_t> offsets(words);
    for (uint32_t& offset : offsets)
        offset = in.readU32();
    // Sized by count and not by highest + 1, because the loader is handed the same count as the
    // records array.
    std::vector<uint8_t> wantedBytes(static_cast<size_t>(count), 0);
    for (int32_t i = 0; i <= highest; ++i) {
        if (!wanted[i])
            continue;
        // Offsets must not run backwards, as the unsigned subtraction below would wrap to a huge
        // size. Offsets 300 and 340 give 40 bytes; two equal offsets pass and give a size of 0.
        if (offsets[i] < recordPackDataStart(packCount) || offsets[i + 1] < offsets[i]) {
            reportDamagedFile(file);
            return false;
        }
        sizes[i] = offsets[i + 1] - offsets[i];
        wantedBytes[i] = 1;
    }
    if (KZ_rs2_loadRecords(stream, records, wantedBytes.data(), count) == 0) {
        // The loader may have filled some entries before it failed, so all are freed and cleared
        // here to keep the rule that a failed call hands over no memory.
        for (int32_t i = 0; i < count; ++i) {
            KZ_mem_free(records[i]);
            records[i] = nullptr;
            sizes[i] = 0;
        }
        reportDamagedFile(file);
        return false;
    }
    return true;
}

// Reads the sprite offsets found at byte `at` of the record and turns them into sprite pointers.
// Offsets count from the record's start, not from the table. An offset of 0 means no sprite and
// leaves a null item. The output is cleared first, so an early failure leaves no stale pointers.
bool readKnockableSprites(const char* file, const uint8_t* record, uint32_t size, uint32_t at,
                          const SpriteFrame* (&sprites)[KNOCKABLE_SPRITES]) {
    for (const SpriteFrame*& sprite : sprites)
        sprite = nullptr;
    const uint32_t tableEnd = at + KNOCKABLE_SPRITES * 4;
    if (record == nullptr || tableEnd > size)
        return false;
    ByteReader in(record + at, KNOCKABLE_SPRITES * 4);
    const uint8_t* items[KNOCKABLE_SPRITES] = {};
    for (const uint8_t*& item : items) {
        const uint32_t offset = in.readU32();
        if (offset == 0)
            continue;
        // A sprite starts after the offsets and inside the record; makeSpriteTable checks that its
        // frame ends inside too.
        if (offset < tableEnd || offset >= size) {
            reportDamagedFile(file);
            return false;
        }
        item = record + offset;
    }
    return makeSpriteTable(file, record, size, items, KNOCKABLE_SPRITES, sprites);
}

int32_t objectPixelX(int32_t x, const LandObject& object) {
    return x * MAP_CELL_PIXELS + object.offsetX;
}

int32_t objectPixelY(int32_t y, const LandObject& object) {
    return y * MAP_CELL_PIXELS + object.offsetY;
}

// The map test must come first, since it guards the index into cellVisibility. A cell outside the
// map therefore counts as unseen.
bool localSideSeesCell(int32_t x, int32_t y) {
    return isInsideMap(x, y) &&
           (mapGrid.cellVisibility[cellIndex(x, y)] & VISIBLE_NOW & localSideMask()) != 0;
}

// destroyLand is a bit set indexed by land type number, so type 3 is tested with 0x08. A shot
// without a shot description knocks nothing down.
bool shotDestroysLand(const Shot& shot, int32_t typeIndex) {
    const ShotDesc* desc = asShotDesc(shot.desc);
    return desc != nullptr && (desc->destroyLand & (1u << typeIndex)) != 0;
}

void playLandSound(const SoundRef& sound, int32_t px, int32_t py) {
    if (sound.scheme != nullptr)
        (void)SoundSystem::playAt(sound.scheme, px, py, sound.volume, sound.delay);
}

// Takes the stage of the look being left, not the fallen one, plays its onDamage effect and sound,
// and returns its explosion type for shotImpact to pass on.
int32_t knockDownEffects(const LandStage& standing, int32_t px, int32_t py, uint32_t owner) {
    LandStage::spawnEffect(standing.onDamage, px, py, owner);
    playLandSound(standing.onDamage.sound, px, py);
    return standing.explosionType;
}

// For a hit that changes no state: the onHit effect comes from the stage the object is in now, so
// a fallen object can react differently from a standing one.
int32_t hitEffects(const LandStage& now, int32_t px, int32_t py, uint32_t owner) {
    LandStage::spawnEffect(now.onHit, px, py, owner);
    now.onHit.sound.playIfVisible(px, py);
    return now.explosionType;
}

// Brings the drawn bit in line with the real state once the local side sees the cell. True means
// the data changed and the caller must redraw; false means unseen or already equal.
bool followDrawnLook(LandObject& object, uint32_t stateBit, uint32_t drawnBit, uint8_t visibility) {
    if ((visibility & VISIBLE_NOW & localSideMask()) == 0)
        return false;
    // The two flags are different bits of the word, so they are compared as truth values. When
    // they differ, flipping the drawn bit is enough to make them equal.
    if (((object.data & stateBit) != 0) == ((object.data & drawnBit) != 0))
        return false;
    object.data ^= drawnBit;
    return true;
}

void queueKnockableSprites(int32_t x, int32_t y, const LandObject& object,
                           const SpriteFrame* const (&sprites)[KNOCKABLE_SPRITES], int32_t look,
                           int32_t level, const uint16_t* palette) {
    const int32_t px = objectPixelX(x, object);
    const int32_t py = objectPixelY(y, object);
    // Isometric projection from map pixels to the screen: px = 100, py = 40 gives 60 across and 70
    // down, less the view's origin.
    const int32_t screenX = px - py - MapView::originX();
    const int32_t screenY = (px + py) / 2 - MapView::originY();
    // The key ties the queued sprites to their object, and removeKnockableSprites finds them again
    // by it.
    const uint32_t key = mapGrid.objects.ownerKey(object);
    auto queue = [&](int32_t list, const SpriteFrame* sprite, const uint16_t* colours) {
        if (sprite == nullptr)
            return;
        const SpriteListEntry entry = {
            .screenX = static_cast<int16_t>(screenX),
            .screenY = static_cast<int16_t>(screenY),
            .depth = static_cast<int16_t>(screenY),
            .ownerKey = key,
            .sprite = sprite,
            .palette = colours,
        };
        (void)SpriteLists::add(list, entry);
    };
    queue(KNOCKABLE_MAIN_LIST, sprites[KNOCKABLE_MAIN + look], palette);
    queue(KNOCKABLE_SHADOW_LIST, sprites[KNOCKABLE_SHADOW + look], SHADOW_PALETTE);
    // The top sprite goes to a list chosen by the caller, which must pass the same level when
    // removing it.
    queue(level, sprites[KNOCKABLE_TOP + look], palette);
}

// Clears the object's sprites by owner key from the three lists that queueKnockableSprites fills.
// With a different level than at queueing, the top sprite could be left behind.
void removeKnockableSprites(const LandObject& object, int32_t level) {
    SpriteLists::removeOwner(mapGrid.objects.ownerKey(object),
                             listBit(KNOCKABLE_MAIN_LIST) | listBit(KNOCKABLE_SHADOW_LIST) | listBit(level));
}

} // namespace Knockable

using namespace Knockable;

// --- The tree type ---

LandTree::LandTree() : LandType(LAND_TYPE_NAMES[LAND_TREE], LAND_TREE) {
    for (int32_t& value : class_)
        value = TREE_CLASS_NOT_LOADED;
}

LandTree& LandTree::instance() {
    static LandTree tree;
    return tree;
}

LandType& landTree() {
    return LandTree::instance();
}

// Frees the records and resets what was read for each sub-type, stages included, so stage keys
// have to be parsed after loadGraphics, which starts with this call. The values level and
// stolbnum_ are not touched here.
void LandTree::releaseAll() {
    for (int32_t t = 0; t < TREE_SUB_TYPES; ++t) {
        KZ_mem_free(looks_[t].record);
        looks_[t] = KnockableLooks{};
        class_[t] = TREE_CLASS_NOT_LOADED;
        radius_[t] = 0;
        for (LandStage& stage : stages_[t])
            stage = LandStage{};
    }
    if (paletteRegistered_)
        unregisterPalette(palette);
    paletteRegistered_ = false;
}

bool LandTree::readTreeRecord(int32_t subType, uint8_t* record, uint32_t size) {
    // Ownership is taken before any check, so a record that turns out bad is still freed by
    // releaseAll.
    looks_[subType].record = record;
    if (record == nullptr) {
        reportBadTree(subType, "no record");
        return false;
    }
    if (size < TREE_RECORD_HEADER_BYTES) {
        reportBadTree(subType, "record too short");
        return false;
    }
    ByteReader in(record, size);
    const int32_t classValue = in.readI32();
    const uint8_t radius = in.readU8();
    // The sprite offsets follow the 4-byte class and the 1-byte radius, so the position here is 5.
    if (!readKnockableSprites(TREE_PACK_FILE, record, size, static_cast<uint32_t>(in.position()),
                              looks_[subType].sprites))
        return false;
    class_[subType] = classValue;
    radius_[subType] = radius;
    return true;
}

// Loads the sub-types of the trees on the map, fallen ones too, so the objects must be placed
// before this runs. Sub-types not found there keep a null record, which draw and parseSubTypeKey
// test for.
bool LandTree::loadGraphics() {
    releaseAll();
    bool wanted[TREE_SUB_TYPES] = {};
    bool any = false;
    for (int32_t y = 0; y < mapInfo.height; ++y)
        for (int32_t x = 0; x < mapInfo.width; ++x)
            for (const LandObject* object = mapGrid.cellLand[cellIndex(x, y)]; object != nullptr;
                 object = object->next)
                if (object->type == LAND_TREE && subTypeOf(*object) < TREE_SUB_TYPES) {
                    wanted[subTypeOf(*object)] = true;
                    any = true;
                }
    if (!any)
        return true;
    uint8_t* records[TREE_SUB_TYPES] = {};
    uint32_t sizes[TREE_SUB_TYPES] = {};
    if (!loadLandRecords(TREE_PACK_FILE, wanted, TREE_SUB_TYPES, records, sizes))
        return false;
    bool loaded = true;
    for (int32_t t = 0; t < TREE_SUB_TYPES; ++t) {
        if (!wanted[t])
            continue;
        // Every record read is owned by its sub-type from here, so that the release frees it.
        if (!loaded) {
            // After the first bad record the rest are not parsed, but they must still be stored,
            // or their memory would leak.
            looks_[t].record = records[t];
            continue;
        }
        loaded = readTreeRecord(t, records[t], sizes[t]);
    }
    if (!loaded)
        return false;
    // A failed registration keeps its entry; it is forgotten with the graphics.
    paletteRegistered_ = true;
    return registerPalette(PALETTE_KIND_LAND_OBJECT, TREE_PALETTE_FILE, palette);
}

void LandTree::freeGraphics() {
    releaseAll();
    // The sight threshold goes with the graphics, while level keeps its last value.
    stolbnum_ = 0;
}

// A non-zero `a` sets both the real and the drawn fallen bit, so a tree created fallen is shown
// that way from the start without waiting to be seen.
uint32_t LandTree::makeObjectData(int32_t subType, uint8_t a, uint8_t) {
    const uint32_t fallen = a != 0 ? TREE_FALLEN | TREE_DRAWN_FALLEN : 0;
    return (static_cast<uint32_t>(subType) & TREE_SUB_TYPE_MASK) | fallen;
}

bool LandTree::writeRecord(int32_t x, int32_t y, const LandObject& object, LandObjectRecord& record) {
    record = LandObjectRecord{};
    record.x = static_cast<uint16_t>(objectPixelX(x, object));
    record.y = static_cast<uint16_t>(objectPixelY(y, object));
    record.type = LAND_TREE;
    // The real state is saved and the drawn one is not. A tree that fell unseen therefore comes
    // back already drawn as fallen.
    record.valueA = (object.data & TREE_FALLEN) != 0 ? 1 : 0;
    record.subType = static_cast<uint16_t>(subTypeOf(object));
    return true;
}

// Snaps the pixel position to its half-cell's centre before adding the tree. Returns null when the
// cell is outside the margin or the sub-type is beyond the tables.
LandObject* LandTree::createAt(int32_t px, int32_t py, uint32_t data, uint8_t sides) {
    const int32_t x = halfCellCentre(px);
    const int32_t y = halfCellCentre(py);
    if (!isInsideMargin(x / MAP_CELL_PIXELS, y / MAP_CELL_PIXELS) ||
        (data & TREE_SUB_TYPE_MASK) >= static_cast<uint32_t>(TREE_SUB_TYPES))
        return nullptr;
    return mapGrid.objects.add(x, y, LAND_TREE, data, sides);
}

LandObject* LandTree::placeFromRecord(const LandObjectRecord& record, uint8_t sides) {
    LandObject* object = nullptr;
    // The range is checked on the record's own value, before makeObjectData masks it.
    if (record.subType < TREE_SUB_TYPES)
        object =
            createAt(record.x, record.y, makeObjectData(record.subType, record.valueA, record.valueB), sides);
    // A tree that could not be placed is passed on as a clipped record instead of being dropped
    // silently.
    if (object == nullptr)
        writeClippedRecord(record);
    return object;
}

int32_t LandTree::subTypeClass(int32_t subType) const {
    if (subType < 0 || subType >= TREE_SUB_TYPES)
        return TREE_CLASS_NOT_LOADED;
    return class_[subType];
}

// Counts by the real fallen bit, not the drawn one, so the result does not depend on what the
// local side has seen.
int32_t LandTree::standingTrees(int32_t x, int32_t y) {
    int32_t count = 0;
    for (const LandObject* object = mapGrid.cellLand[cellIndex(x, y)]; object != nullptr;
         object = object->next)
        if (object->type == LAND_TREE && (object->data & TREE_FALLEN) == 0)
            ++count;
    return count;
}

// Returns -1 when the shot misses the tree, otherwise the explosion type of the stage that was
// hit. A tree is knocked down at most once; later hits, and shots unable to destroy trees, give
// hit effects alone.
int32_t LandTree::shotImpact(int32_t x, int32_t y, LandObject& object, const Shot& shot) {
    const int32_t subType = subTypeOf(object);
    if (subType >= TREE_SUB_TYPES)
        return -1;
    const int32_t px = objectPixelX(x, object);
    const int32_t py = objectPixelY(y, object);
    // The radius itself is outside: with radius 10 a distance of 9 hits and 10 misses. An unloaded
    // sub-type has radius 0 and so cannot be hit.
    if (octagonalDistance(shot.targetX - px, shot.targetY - py) >= radius_[subType])
        return -1;
    LandStage* stage = stages_[subType];
    if ((object.data & TREE_FALLEN) == 0 && shotDestroysLand(shot, LAND_TREE)) {
        object.data |= TREE_FALLEN;
        // Clears the bit of the tree's own quarter and leaves the cell's other flags as they are.
        mapGrid.cellFlags[cellIndex(x, y)] &= ~(1u << quarterOf(object.offsetX, object.offsetY));
        // Must follow the setting of TREE_FALLEN, which standingTrees counts by. With stolbnum_ 3
        // and three trees, the first fall leaves 2 and the cell stops blocking sight. A threshold
        // of 0 keeps it blocking even with no tree standing.
        setSightBlocking(x, y, standingTrees(x, y) >= stolbnum_);
        // If the local side does not see the cell, the tree stays drawn standing until
        // visibilityChanged catches up.
        if (localSideSeesCell(x, y)) {
            object.data |= TREE_DRAWN_FALLEN;
            redraw(x, y, object);
        }
        return knockDownEffects(stage[0], px, py, shot.owner);
    }
    return hitEffects(stage[(object.data & TREE_FALLEN) != 0 ? 1 : 0], px, py, shot.owner);
}

void LandTree::visibilityChanged(int32_t x, int32_t y, LandObject& object, uint8_t visibility) {
    if (followDrawnLook(object, TREE_FALLEN, TREE_DRAWN_FALLEN, visibility))
        redraw(x, y, object);
}

void LandTree::draw(int32_t x, int32_t y, LandObject& object) {
    const int32_t subType = subTypeOf(object);
    if (subType >= TREE_SUB_TYPES || looks_[subType].record == nullptr)
        return;
    // The look comes from the drawn bit, so a fall that the local side has not seen is not given
    // away.
    const int32_t look = (object.data & TREE_DRAWN_FALLEN) != 0 ? 1 : 0;
    queueKnockableSprites(x, y, object, looks_[subType].sprites, look, level, palette);
}

void LandTree::redraw(int32_t x, int32_t y, LandObject& object) {
    // The old sprites must go first; removal by owner key after drawing would take out the new
    // ones as well.
    removeKnockableSprites(object, level);
    draw(x, y, object);
}

bool LandTree::parseGlobalKey(const char* key, const Tokenizer& words, int32_t first) {
    if (first < 0 || first >= words.count)
        return false;
    if (std::strcmp(key, KEY_LEVEL) == 0) {
        const int32_t value = words.intValue[first];
        // A list number out of range is refused and the old level stays. Sprites already queued
        // are removed with the current level, so a change belongs before trees are drawn.
        if (value < 0 || value >= KNOCKABLE_SPRITE_LISTS)
            return false;
        level = value;
        return true;
    }
    if (std::strcmp(key, KEY_STOLBNUM) == 0) {
        // The number of standing trees from which a cell blocks sight, taken without a range
        // check.
        stolbnum_ = words.intValue[first];
        return true;
    }
    return false;
}

bool LandTree::parseSubTypeKey(const char* key, const Tokenizer& words, int32_t first, int32_t subType) {
    if (subType < 0 || subType >= TREE_SUB_TYPES)
        return false;
    // A sub-type that the map does not use keeps no values.
    if (looks_[subType].record == nullptr)
        return true;
    return LandStage::parseKeyForStages(KNOCKABLE_LOOKS, stages_[subType], key, words, first);
}
