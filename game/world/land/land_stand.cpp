// Standing scenery: the "stand" land type, its records and palettes, knocking down, taking away and the
// memory of stands that are gone.
#include "game/world/land/land_stand.h"

#include "engine/bytes/byte_reader.h"
#include "engine/data/data.h"
#include "engine/heap/tagged_heap.h"
#include "engine/log/error_box.h"
#include "engine/palette/palette.h"
#include "engine/random/random.h"
#include "engine/text/tokenizer.h"
#include "game/units/shot.h"
#include "game/units/unit.h"
#include "game/world/land/clipped_land.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace Knockable;

namespace {
constexpr const char* BAD_STAND_RECORD = "%s: sub-type %i: %s\n";
constexpr char KEY_LEVEL[] = "level";
constexpr char KEY_PRELOAD[] = "preload";
constexpr uint8_t VISIBLE_NOW = 0x0F;
constexpr int32_t PALETTE_NAME_SIZE = 32;
// A colour takes two bytes in the file, so palette n starts at byte n * PALETTE_BYTES.
constexpr int32_t PALETTE_BYTES = LAND_PALETTE_COLOURS * 2;
// A half cell is 16 pixels wide and two of them make a cell: pixel 72 lies in half cell 4, which
// is in cell 2.
constexpr int32_t HALF_CELL_SHIFT = 4;
// The draws of placeAt: a 15-bit value of the state's bits 16..30.
constexpr uint32_t DRAW_SHIFT = 16;
constexpr uint32_t DRAW_15_MASK = 0x7FFF;

void reportBadStand(int32_t subType, const char* why) {
    showError(LAND_BASE_TAG, BAD_STAND_RECORD, STAND_PACK_FILE, subType, why);
}

int32_t subTypeOf(const LandObject& object) {
    return static_cast<int32_t>(object.data & STAND_SUB_TYPE_MASK);
}

// Changes the real state alone. The drawn state keeps the old look, so the screen can lag behind
// until the local side sees the cell.
void setState(LandObject& object, uint32_t state) {
    object.data = (object.data & ~(STAND_STATE_MASK << STAND_STATE_SHIFT)) | (state << STAND_STATE_SHIFT);
}

// Records which look the local screen shows; it must be followed by a redraw, as the queued
// sprites do not change by themselves.
void setDrawnState(LandObject& object, uint32_t state) {
    object.data = (object.data & ~(STAND_STATE_MASK << STAND_DRAWN_SHIFT)) | (state << STAND_DRAWN_SHIFT);
}

// The sides that see the cell at this moment, one bit per side in the low four bits, the same
// layout as an object's `sides`.
uint8_t visibleNow(int32_t x, int32_t y) {
    return static_cast<uint8_t>(mapGrid.cellVisibility[cellIndex(x, y)] & VISIBLE_NOW);
}

bool inList(int32_t subType, int32_t count, const int32_t* list) {
    for (int32_t i = 0; i < count; ++i)
        if (list[i] == subType)
            return true;
    return false;
}
} // namespace

// --- The palette loader ---

int32_t loadStandPalette(const char* argument, void* destination, int32_t capacity) {
    // Returns the number of bytes copied, 0 for every failure. The argument must be a whole
    // decimal number below STAND_PALETTES: "3" is taken, while "3x", "-1" and an empty text are
    // refused.
    if (argument == nullptr || destination == nullptr || capacity <= 0)
        return 0;
    char* end = nullptr;
    const long number = std::strtol(argument, &end, 10);
    if (end == argument || *end != '\0' || number < 0 || number >= STAND_PALETTES)
        return 0;
    uint8_t file[STAND_PALETTE_FILE_BYTES];
    if (KZ_file_read(STAND_PALETTE_FILE, 0, file, sizeof file, sizeof file) == 0)
        return 0;
    // A destination smaller than a palette gets only its first colours, and the count returned
    // says how much was filled.
    const int32_t count = capacity < PALETTE_BYTES ? capacity : PALETTE_BYTES;
    std::memcpy(destination, file + number * PALETTE_BYTES, static_cast<size_t>(count));
    return count;
}

// --- The land type ---

LandStand::LandStand() : LandType(LAND_TYPE_NAMES[LAND_STAND], LAND_STAND) {}

LandStand& LandStand::instance() {
    static LandStand stand;
    return stand;
}

LandType& landStand() {
    return LandStand::instance();
}

// Frees the records, forgets the stage values read from the descriptions and unregisters the
// palettes. The preload marks stay, because loadGraphics calls this just before it reads them.
void LandStand::releaseAll() {
    for (int32_t t = 0; t < STAND_SUB_TYPES; ++t) {
        // The record must be freed before the next line overwrites the only pointer to it.
        KZ_mem_free(types_[t].looks.record);
        types_[t] = StandType{};
        for (LandStage& stage : stages_[t])
            stage = LandStage{};
    }
    for (int32_t p = 0; p < STAND_PALETTES; ++p) {
        if (paletteRegistered_[p])
            unregisterPalette(palettes_[p]);
        paletteRegistered_[p] = false;
    }
}

// Takes ownership of the record and fills the sub-type from it: palette number, footprint flag,
// radius byte and grid, with the sprites behind them. False, reported, for a record that is
// missing, short or wrong.
bool LandStand::readStandRecord(int32_t subType, uint8_t* record, uint32_t size) {
    StandType& type = types_[subType];
    // Stored ahead of the checks, so that releaseAll also frees a record that is refused below.
    type.looks.record = record;
    if (record == nullptr) {
        reportBadStand(subType, "no record");
        return false;
    }
    if (size < STAND_RECORD_HEADER_BYTES) {
        reportBadStand(subType, "record too short");
        return false;
    }
    ByteReader in(record, size);
    const uint32_t palette = in.readU32();
    const uint32_t footprint = in.readU32();
    const uint8_t radius = in.readU8();
    for (auto& row : type.grid)
        (void)in.readBytes(row, sizeof row);
    // Compared unsigned, so a number with its top bit set is refused too. The value later indexes
    // palettes_ and paletteUsed without another check.
    if (palette >= static_cast<uint32_t>(STAND_PALETTES)) {
        reportBadStand(subType, "palette number past 7");
        return false;
    }
    // The sprite data begins where the grid ends, so every header field has to be read before this
    // call.
    if (!readKnockableSprites(STAND_PACK_FILE, record, size, static_cast<uint32_t>(in.position()),
                              type.looks.sprites))
        return false;
    type.palette = static_cast<int32_t>(palette);
    type.hasFootprint = footprint != 0;
    type.radius = radius;
    return true;
}

// Loads the records of the sub-types that are preloaded or on the map, then the palettes they
// name. Preload lines must be parsed before this call and sub-type keys after it, since it clears
// the stages and parseSubTypeKey drops values for sub-types without a record. On failure, what was
// loaded stays until the next release.
bool LandStand::loadGraphics() {
    setPaletteLoader(PALETTE_LOADER_STAND, loadStandPalette);
    releaseAll();
    bool wanted[STAND_SUB_TYPES];
    std::memcpy(wanted, preload_, sizeof wanted);
    for (int32_t y = 0; y < mapInfo.height; ++y)
        for (int32_t x = 0; x < mapInfo.width; ++x)
            for (const LandObject* object = mapGrid.cellLand[cellIndex(x, y)]; object != nullptr;
                 object = object->next)
                if (object->type == LAND_STAND && subTypeOf(*object) < STAND_SUB_TYPES)
                    wanted[subTypeOf(*object)] = true;
    std::vector<uint8_t*> records(STAND_SUB_TYPES, nullptr);
    std::vector<uint32_t> sizes(STAND_SUB_TYPES, 0);
    if (!loadLandRecords(STAND_PACK_FILE, wanted, STAND_SUB_TYPES, records.data(), sizes.data()))
        return false;
    bool loaded = true;
    // Several sub-types can share a palette; collecting the numbers first registers each palette
    // once.
    bool paletteUsed[STAND_PALETTES] = {};
    for (int32_t t = 0; t < STAND_SUB_TYPES; ++t) {
        if (!wanted[t])
            continue;
        // Every record read is owned by its sub-type from here, so that the release frees it.
        if (!loaded) {
            types_[t].looks.record = records[t];
            continue;
        }
        loaded = readStandRecord(t, records[t], sizes[t]);
        if (loaded)
            paletteUsed[types_[t].palette] = true;
    }
    if (!loaded)
        return false;
    for (int32_t p = 0; p < STAND_PALETTES; ++p) {
        if (!paletteUsed[p])
            continue;
        char name[PALETTE_NAME_SIZE];
        // The name joins the loader's number and the palette's, so palette 3 ends in "!3"; that
        // last number is the decimal text loadStandPalette expects.
        std::snprintf(name, sizeof name, "!%i!%i", PALETTE_LOADER_STAND, p);
        // A failed registration keeps its entry; it is forgotten with the graphics.
        paletteRegistered_[p] = true;
        if (!registerPalette(PALETTE_KIND_LAND_OBJECT, name, palettes_[p]))
            return false;
    }
    return true;
}

// The preload marks are dropped only here, so a later map starts without the sub-types this one
// asked for.
void LandStand::freeGraphics() {
    releaseAll();
    for (bool& wanted : preload_)
        wanted = false;
}

// Puts the same state into the real and the drawn field, so a new object is shown as it is. Only
// the low two bits of `a` count; the last value is not used.
uint32_t LandStand::makeObjectData(int32_t subType, uint8_t a, uint8_t) {
    const uint32_t state = a & STAND_STATE_MASK;
    return (static_cast<uint32_t>(subType) & STAND_SUB_TYPE_MASK) | (state << STAND_STATE_SHIFT) |
           (state << STAND_DRAWN_SHIFT);
}

// A gone stand gives no record. The drawn state and the sides that know of the state are not
// written, so a stand knocked down out of sight reads back as drawn knocked down.
bool LandStand::writeRecord(int32_t x, int32_t y, const LandObject& object, LandObjectRecord& record) {
    const uint32_t state = standState(object.data);
    if (state == STAND_GONE)
        return false;
    record = LandObjectRecord{};
    record.x = static_cast<uint16_t>(objectPixelX(x, object));
    record.y = static_cast<uint16_t>(objectPixelY(y, object));
    record.type = LAND_STAND;
    record.valueA = static_cast<uint8_t>(state);
    record.subType = static_cast<uint16_t>(subTypeOf(object));
    return true;
}

// Snaps the position to the centre of its half cell, which removeAt relies on when it compares
// offsets. It neither draws the object nor marks its quarter as blocked; null when a check refuses
// it.
LandObject* LandStand::createAt(int32_t px, int32_t py, uint32_t data, uint8_t sides) {
    const int32_t x = halfCellCentre(px);
    const int32_t y = halfCellCentre(py);
    // The state and drawn state name looks 0 and 1 and the gone state; 3 is none of them.
    if (!isInsideMargin(x / MAP_CELL_PIXELS, y / MAP_CELL_PIXELS) ||
        (data & STAND_SUB_TYPE_MASK) >= static_cast<uint32_t>(STAND_SUB_TYPES) ||
        standState(data) > STAND_GONE || standDrawnState(data) > STAND_GONE)
        return nullptr;
    return mapGrid.objects.add(x, y, LAND_STAND, data, sides);
}

LandObject* LandStand::placeFromRecord(const LandObjectRecord& record, uint8_t sides) {
    LandObject* object = nullptr;
    // A map holds standing and knocked down stands only.
    if (record.subType < STAND_SUB_TYPES && record.valueA <= STAND_KNOCKED_DOWN)
        object =
            createAt(record.x, record.y, makeObjectData(record.subType, record.valueA, record.valueB), sides);
    // A record that yields no object, whether for its values or its position, is handed on here
    // instead of being dropped silently.
    if (object == nullptr)
        writeClippedRecord(record);
    return object;
}

int32_t LandStand::subTypeClass(int32_t subType) const {
    if (subType < 0 || subType >= STAND_SUB_TYPES)
        return STAND_CLASS_NOT_LOADED;
    // The class of a stand is its palette number, so it is known only once the graphics are
    // loaded.
    return types_[subType].palette;
}

// Clears the blocked mark of each quarter cell the grid covers, with the grid's centre laid on the
// stand's half cell. Must run while the stand still counts as standing, since callers use that
// state to do it once.
void LandStand::releaseFootprint(int32_t x, int32_t y, const LandObject& object) const {
    const StandType& type = types_[subTypeOf(object)];
    if (!type.hasFootprint)
        return;
    const int32_t h = objectPixelX(x, object) >> HALF_CELL_SHIFT;
    const int32_t v = objectPixelY(y, object) >> HALF_CELL_SHIFT;
    for (int32_t row = 0; row < STAND_GRID_SIZE; ++row)
        for (int32_t column = 0; column < STAND_GRID_SIZE; ++column) {
            // Other bits of a grid entry do not matter here; only quarters that block are
            // released.
            if ((type.grid[row][column] & STAND_GRID_BLOCKS) == 0)
                continue;
            const int32_t hx = h + column - STAND_GRID_CENTRE;
            const int32_t hy = v + row - STAND_GRID_CENTRE;
            if (hx < 0 || hy < 0 || !isInsideMap(hx >> 1, hy >> 1))
                continue;
            // A cell has four quarter bits, numbered x + 2 * y. Half cell (5, 2) is in cell (2, 1)
            // with odd x and even y, so bit 1 is cleared.
            mapGrid.cellFlags[cellIndex(hx >> 1, hy >> 1)] &= ~(1u << ((hx & 1) + 2 * (hy & 1)));
        }
}

// Removes a gone stand once every human side has seen that it is gone. With human sides 0011 and
// `sides` 0001 the second side is still missing, so the object stays as a memory for it. After
// true the object must not be touched.
bool LandStand::forgetWhenSeenGone(int32_t x, int32_t y, LandObject& object) {
    if (standState(object.data) != STAND_GONE || (g_humanSides & VISIBLE_NOW & ~object.sides) != 0)
        return false;
    // A stand the local side never saw keeps the sprites it was placed with: they go with it.
    if ((object.sides & localSideMask()) == 0)
        removeKnockableSprites(object, instance().level);
    mapGrid.objects.remove(x, y, object);
    return true;
}

// Restarts `sides` with those that see the cell now; the others learn of it through
// visibilityChanged. The object may be removed at the end, so callers must not use it afterwards.
void LandStand::makeGone(int32_t x, int32_t y, LandObject& object) {
    setState(object, STAND_GONE);
    object.sides = visibleNow(x, y);
    if (localSideSeesCell(x, y) && standDrawnState(object.data) != STAND_GONE) {
        setDrawnState(object, STAND_GONE);
        // With the drawn state gone, the redraw takes the old sprites away and queues nothing new.
        redraw(x, y, object);
    }
    (void)forgetWhenSeenGone(x, y, object);
}

// Returns the explosion type for the shot, or -1 when it does not hit this stand. A shot can only
// knock a stand down; taking it away is left to cellDestroyed.
int32_t LandStand::shotImpact(int32_t x, int32_t y, LandObject& object, const Shot& shot) {
    const int32_t subType = subTypeOf(object);
    const uint32_t state = standState(object.data);
    // Besides ignoring gone stands, this keeps both the sub-type and the state within the bounds
    // of stages_.
    if (subType >= STAND_SUB_TYPES || state >= STAND_GONE)
        return -1;
    const int32_t px = objectPixelX(x, object);
    const int32_t py = objectPixelY(y, object);
    // The radius itself is already a miss: with radius 10, a distance of 9 hits and 10 does not.
    if (octagonalDistance(shot.targetX - px, shot.targetY - py) >= types_[subType].radius)
        return -1;
    const LandStage* stage = stages_[subType];
    if (state == STAND_STANDING && shotDestroysLand(shot, LAND_STAND)) {
        // A knocked down stand no longer blocks, so its quarters are freed at the moment it falls.
        releaseFootprint(x, y, object);
        setState(object, STAND_KNOCKED_DOWN);
        // Only sides that see the cell now know of the fall. If the local side is not among them,
        // its screen keeps the standing look.
        object.sides = visibleNow(x, y);
        if (localSideSeesCell(x, y) && standDrawnState(object.data) != STAND_KNOCKED_DOWN) {
            setDrawnState(object, STAND_KNOCKED_DOWN);
            redraw(x, y, object);
        }
        // Falling uses the effects of the standing stage, the one being left, not those of the
        // knocked down stage.
        LandStage::spawnEffect(stage[0].onDamage, px, py, shot.owner);
        stage[0].onDamage.sound.playIfVisible(px, py);
        return stage[0].explosionType;
    }
    // Reached by a standing stand that withstood the shot and by one already knocked down; each
    // answers with the hit effect of its own stage.
    const LandStage& now = stage[state];
    LandStage::spawnEffect(now.onHit, px, py, shot.owner);
    now.onHit.sound.playIfVisible(px, py);
    return now.explosionType;
}

void LandStand::cellDestroyed(int32_t x, int32_t y, LandObject& object, uint32_t) {
    if (subTypeOf(object) >= STAND_SUB_TYPES)
        return;
    // A knocked down stand released its footprint when it fell. Clearing again could free quarters
    // that something else has blocked since.
    if (standState(object.data) == STAND_STANDING)
        releaseFootprint(x, y, object);
    makeGone(x, y, object);
}

// Sides are only added here, never taken away. When the local side sees the cell, its drawn state
// catches up with the real one; the object may then be removed, so it must not be used after the
// call.
void LandStand::visibilityChanged(int32_t x, int32_t y, LandObject& object, uint8_t visibility) {
    object.sides = static_cast<uint8_t>(object.sides | (visibility & VISIBLE_NOW));
    const uint32_t state = standState(object.data);
    if ((visibility & VISIBLE_NOW & localSideMask()) != 0 && standDrawnState(object.data) != state) {
        setDrawnState(object, state);
        redraw(x, y, object);
    }
    (void)forgetWhenSeenGone(x, y, object);
}

// Draws the look the local side remembers, not the real state. Gone stands and sub-types without a
// loaded record queue nothing.
void LandStand::draw(int32_t x, int32_t y, LandObject& object) {
    const int32_t subType = subTypeOf(object);
    const uint32_t look = standDrawnState(object.data);
    if (subType >= STAND_SUB_TYPES || look >= STAND_GONE || types_[subType].looks.record == nullptr)
        return;
    const StandType& type = types_[subType];
    queueKnockableSprites(x, y, object, type.looks.sprites, static_cast<int32_t>(look), level,
                          palettes_[type.palette]);
}

// Old sprites are looked for in the list `level` names now, so `level` must not change while
// stands have sprites queued.
void LandStand::redraw(int32_t x, int32_t y, LandObject& object) {
    removeKnockableSprites(object, level);
    draw(x, y, object);
}

// Places a standing stand of a random sub-type from the list, or returns null. A number listed
// twice comes up about twice as often.
LandObject* LandStand::placeAt(int32_t px, int32_t py, int32_t count, const int32_t* list) {
    const int32_t hx = halfCellCentre(px);
    const int32_t hy = halfCellCentre(py);
    const int32_t x = hx / MAP_CELL_PIXELS;
    const int32_t y = hy / MAP_CELL_PIXELS;
    if (count <= 0 || list == nullptr || !isInsideMargin(x, y))
        return nullptr;
    // Drawn from the synchronised generator only after the checks above, so a refused call does
    // not advance it. With 3 entries, a draw of 10 picks list[1].
    const auto r = static_cast<int32_t>((nextRandom(syncRandom) >> DRAW_SHIFT) & DRAW_15_MASK);
    const int32_t subType = list[r % count];
    if (subType < 0 || subType >= STAND_SUB_TYPES)
        return nullptr;
    LandStand& stand = instance();
    LandObject* object =
        stand.createAt(hx, hy, stand.makeObjectData(subType, STAND_STANDING, 0), visibleNow(x, y));
    if (object == nullptr)
        return nullptr;
    // createAt only makes the object. A sub-type that was not loaded is still placed but shows
    // nothing, which is why such sub-types need a preload line.
    stand.draw(x, y, *object);
    // Blocks just the quarter the stand is on, whatever its grid says.
    mapGrid.cellFlags[cellIndex(x, y)] |= 1u << quarterOf(object->offsetX, object->offsetY);
    return object;
}

// Takes away the first stand of a listed sub-type in the half cell of (px, py); true when there
// was one.
bool LandStand::removeAt(int32_t px, int32_t py, int32_t count, const int32_t* list) {
    const int32_t hx = halfCellCentre(px);
    const int32_t hy = halfCellCentre(py);
    const int32_t x = hx / MAP_CELL_PIXELS;
    const int32_t y = hy / MAP_CELL_PIXELS;
    // Negative pixels need their own test, as division rounds toward zero and could turn a small
    // negative position into cell 0.
    if (count <= 0 || list == nullptr || px < 0 || py < 0 || !isInsideMap(x, y))
        return false;
    for (LandObject* object = mapGrid.cellLand[cellIndex(x, y)]; object != nullptr; object = object->next) {
        // Both offsets must match exactly, so stands in the other quarters of the cell are passed
        // over.
        if (object->type != LAND_STAND || object->offsetX != (hx & (MAP_CELL_PIXELS - 1)) ||
            object->offsetY != (hy & (MAP_CELL_PIXELS - 1)) || standState(object->data) == STAND_GONE ||
            !inList(subTypeOf(*object), count, list))
            continue;
        instance().cellDestroyed(x, y, *object, 0);
        // The object may already be removed here, so the loop must end without reading its `next`.
        return true;
    }
    return false;
}

bool LandStand::parseGlobalKey(const char* key, const Tokenizer& words, int32_t first) {
    if (std::strcmp(key, KEY_LEVEL) == 0) {
        if (first < 0 || first >= words.count)
            return false;
        const int32_t value = words.intValue[first];
        if (value < 0 || value >= KNOCKABLE_SPRITE_LISTS)
            return false;
        level = value;
        return true;
    }
    if (std::strcmp(key, KEY_PRELOAD) == 0) {
        // A number that names no sub-type refuses the line.
        for (int32_t word = first; word < words.count; ++word)
            if (words.intValue[word] < 0 || words.intValue[word] >= STAND_SUB_TYPES)
                return false;
        for (int32_t word = first; word < words.count; ++word)
            preload_[words.intValue[word]] = true;
        return true;
    }
    return false;
}

// Values go to the looks in order: "hp" with 50 and 20 gives the standing stage 50 and the knocked
// down one 20, while 50 alone leaves the second as it was.
bool LandStand::parseSubTypeKey(const char* key, const Tokenizer& words, int32_t first, int32_t subType) {
    if (subType < 0 || subType >= STAND_SUB_TYPES)
        return false;
    // A sub-type that is not loaded keeps no values.
    if (types_[subType].looks.record == nullptr)
        return true;
    return LandStage::parseKeyForStages(KNOCKABLE_LOOKS, stages_[subType], key, words, first);
}
