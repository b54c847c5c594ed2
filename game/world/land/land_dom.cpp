// Houses: the house land type, its "dom.res" records and palettes, the House records and the houses'
// part in the building dispatch.
#include "game/world/land/land_dom.h"

#include "draw/sprite_frame.h"
#include "engine/bytes/byte_reader.h"
#include "engine/data/data.h"
#include "engine/heap/tagged_heap.h"
#include "engine/log/error_box.h"
#include "engine/palette/palette.h"
#include "engine/text/tokenizer.h"
#include "game/units/shot.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/view/view.h"
#include "game/world/land/clipped_land.h"
#include "game/world/land/land_record_table.h"
#include "game/world/map/map_queries.h"
#include "game/world/map/visibility.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The arguments are, in order, the resource file name, the house type number and the reason.
constexpr const char* BAD_HOUSE_RECORD = "%s: house type %i: %s\n";
constexpr int32_t PALETTE_NAME_SIZE = 32;
constexpr int32_t HOUSE_TABLE_OFFSET = 4; // the table of record offsets follows the first u32
// A half-cell is 16 pixels, half of a 32-pixel cell, so shifting a pixel distance right by 4 gives
// a half-cell index.
constexpr int32_t HALF_CELL_SHIFT = 4;
// The grid's half-cell 0 lies 3 cells (96 pixels) before the house's cell on both axes.
constexpr int32_t GRID_PIXEL_ORIGIN = HOUSE_GRID_ORIGIN * MAP_CELL_PIXELS;
constexpr int32_t CELL_CENTRE = MAP_CELL_PIXELS / 2;
constexpr int32_t HEALTH_HIGHEST = 32767; // a unit reads its hit points as signed
constexpr uint8_t SIDE_BITS = 0x0F;
// Lists k and k + 8 share bit k of a removal mask.
constexpr int32_t SPRITE_LIST_MASK_BITS = 8;
constexpr int32_t SPRITE_LIST_COUNT = 16;
// The palette address that marks a shadow sprite in a sprite list entry.
const uint16_t* const SHADOW_PALETTE = reinterpret_cast<const uint16_t*>(uintptr_t{1});

// The index of a record is its house number. It is also stored in the land object's data, the
// house unit's direction and, with an offset, the map's building ids, so a placed house must keep
// its slot for as long as any of these refer to it.
House g_houses[HOUSE_COUNT];

// The building dispatch passes in bare numbers, so both the range and the object are tested here.
// A free slot counts as no house.
bool validHouse(int32_t number) {
    return number >= 0 && number < HOUSE_COUNT && g_houses[number].object != nullptr;
}

void reportBadRecord(int32_t type, const char* why) {
    showError(LAND_BASE_TAG, BAD_HOUSE_RECORD, HOUSE_RES_FILE, type, why);
}

// Calls visit(x, y) for every map cell within HOUSE_REACH of the house that carries its id.
template <typename Visit> void forEachHouseCell(const House& house, Visit visit) {
    // The square is clipped to the map before any cell is read: a house in cell (2, 9) on a large
    // map scans x 0..7 and y 4..14. The id test then drops cells that hold nothing or were claimed
    // by another house.
    const uint16_t id = house.buildingId();
    const int32_t x0 = std::max(house.cellX() - HOUSE_REACH, 0);
    const int32_t y0 = std::max(house.cellY() - HOUSE_REACH, 0);
    const int32_t x1 = std::min(house.cellX() + HOUSE_REACH, mapInfo.width - 1);
    const int32_t y1 = std::min(house.cellY() + HOUSE_REACH, mapInfo.height - 1);
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x)
            if (mapGrid.cellBuildings[cellIndex(x, y)] == id)
                visit(x, y);
}

// Gives the removal mask bit of a list: list 6 gives 64 and list 7 gives 128. List 10 gives 4, the
// same bit as list 2, so a removal by mask always covers both lists of a pair.
uint32_t listBit(int32_t list) {
    return 1u << (static_cast<uint32_t>(list) % SPRITE_LIST_MASK_BITS);
}

// The keys of a house type that the description gives, besides the stage keys.
enum class HouseKeyForm : uint8_t { INT, TEXT, PROTECTION, SEL_TYPE };

// One row of the key table. The form decides which member pointer readHouseKey follows, and the
// others stay null, so a new row must set the pointer that belongs to its form: number for INT and
// SEL_TYPE, text for TEXT, table for PROTECTION.
struct HouseKey {
    const char* key;
    HouseKeyForm form;
    int32_t HouseType::*number = nullptr;
    char (HouseType::*text)[HOUSE_NAME_SIZE] = nullptr;
    ProtectionTable HouseType::*table = nullptr;
};

// Keys are compared exactly, case included. One that is not listed here goes on to the stage keys
// in parseSubTypeKey.
constexpr HouseKey HOUSE_KEYS[] = {
    {.key = "name", .form = HouseKeyForm::TEXT, .text = &HouseType::name},
    {.key = "ruinedname", .form = HouseKeyForm::TEXT, .text = &HouseType::ruinedName},
    {.key = "unloadhp", .form = HouseKeyForm::INT, .number = &HouseType::unloadHp},
    {.key = "unloaddelay", .form = HouseKeyForm::INT, .number = &HouseType::unloadDelay},
    {.key = "armor", .form = HouseKeyForm::PROTECTION, .table = &HouseType::armor},
    {.key = "protection", .form = HouseKeyForm::PROTECTION, .table = &HouseType::protection},
    {.key = "bonus_sight", .form = HouseKeyForm::INT, .number = &HouseType::bonusSight},
    {.key = "bonus_shotrange", .form = HouseKeyForm::INT, .number = &HouseType::bonusShotRange},
    {.key = "bonus_shotdeadzone", .form = HouseKeyForm::INT, .number = &HouseType::bonusShotDeadzone},
    {.key = "seltype", .form = HouseKeyForm::SEL_TYPE, .number = &HouseType::selType},
    {.key = "timequantum", .form = HouseKeyForm::INT, .number = &HouseType::timeQuantum},
    {.key = "delaybeforefight", .form = HouseKeyForm::INT, .number = &HouseType::delayBeforeFight},
    {.key = "transferdelay", .form = HouseKeyForm::INT, .number = &HouseType::transferDelay},
};

// Copies the word into the name field, cut to 31 characters and terminated.
void copyName(char (&field)[HOUSE_NAME_SIZE], const char* text) {
    // The limit leaves room for the terminator: a word of 40 characters stores 31 and puts the
    // zero at index 31.
    const size_t length = strnlen(text, HOUSE_NAME_SIZE - 1);
    std::memcpy(field, text, length);
    field[length] = '\0';
}

// Stores the word at index first in the field that the table row names. The caller has checked
// that index. False means the value was not understood, which for a selection type is an unknown
// name.
bool readHouseKey(const HouseKey& entry, HouseType& type, const Tokenizer& words, int32_t first) {
    switch (entry.form) {
    case HouseKeyForm::INT:
        type.*entry.number = words.intValue[first];
        return true;
    case HouseKeyForm::TEXT:
        copyName(type.*entry.text, words.text[first]);
        return true;
    case HouseKeyForm::PROTECTION:
        return parseProtectionRow(first, words, type.*entry.table);
    case HouseKeyForm::SEL_TYPE: {
        const int32_t value = selTypeByName(words.lowerText[first]);
        // The name for no type is tested before the sign, so it is accepted and stored as
        // SEL_TYPE_NONE, while other negative results are refused as unknown names.
        if (value == MISC_TYPE_NONE) {
            type.*entry.number = SEL_TYPE_NONE;
            return true;
        }
        if (value < 0)
            return false;
        type.*entry.number = value;
        return true;
    }
    }
    return false;
}

} // namespace

// --- House records ---

House& houseRecord(int32_t number) {
    return g_houses[number];
}

// The number is the distance from the start of the array, so this works only on the records
// themselves. A copied House would give a meaningless number, and with it a wrong building id.
int32_t House::number() const {
    return static_cast<int32_t>(this - g_houses);
}

// The slot is filled but not yet taken, because its object is still null. The caller must call
// setObject before the next allocate, or the same number is handed out again. If creating the
// object fails, nothing has to be undone.
int32_t House::allocate(int32_t x, int32_t y, int32_t type, uint8_t stage) {
    for (int32_t n = 0; n < HOUSE_COUNT; ++n) {
        House& house = g_houses[n];
        if (house.object != nullptr)
            continue;
        house = House{};
        house.x = static_cast<int16_t>(x);
        house.y = static_cast<int16_t>(y);
        house.type = type;
        house.stage = stage;
        house.drawnStage = stage;
        return n;
    }
    return -1;
}

void House::clearAll() {
    std::fill(std::begin(g_houses), std::end(g_houses), House{});
}

// Counting stops at the first free slot, so the result is right only while the used records have
// no gaps.
int32_t House::countInUse() {
    int32_t count = 0;
    while (count < HOUSE_COUNT && g_houses[count].object != nullptr)
        ++count;
    return count;
}

// Only the low four bits of each visibility byte enter the union. One covered cell seen by a side
// is enough for that side to see the house, and a house without marked cells gives 0.
uint8_t House::seenBySides() const {
    uint8_t sides = 0;
    forEachHouseCell(*this, [&](int32_t x, int32_t y) {
        sides |= static_cast<uint8_t>(mapGrid.cellVisibility[cellIndex(x, y)] & SIDE_BITS);
    });
    return sides;
}

// The thresholds add up from the most damaged stage. With 100, 200, 300 and 400 hit points for
// stages 0 to 3, health up to 400 is stage 3, up to 700 stage 2, up to 900 stage 1 and above that
// stage 0. The hit points of stage 0 are not needed, and zero health gives stage 3 when no stage
// has negative hit points.
int32_t House::damageStage(int32_t health) const {
    const LandStage* stages = LandDom::instance().stages(type);
    // Summed in 64 bits: hit points come from the description unchecked.
    int64_t bound = stages[3].hp;
    if (health <= bound)
        return 3;
    bound += stages[2].hp;
    if (health <= bound)
        return 2;
    bound += stages[1].hp;
    if (health <= bound)
        return 1;
    return 0;
}

// Applies a new stage in steps: opening the line of sight, updating the picture if the local side
// sees the house, then the effect and sound. Stage must already hold the new value, since each
// step reads it from the record.
void House::onStageChanged(bool changed, uint32_t owner) {
    if (!changed)
        return;
    LandDom& dom = LandDom::instance();
    const HouseType& houseType = dom.houseType(type);
    // The grid has two half-cells per cell, and the sight bit is read from the even one on both
    // axes. Grid entry [2][8] therefore stands for row 1, column 4, the cell one to the right of
    // the house's cell and two up in y.
    if (houseType.sightClearStage == stage) {
        for (int32_t row = 0; row < HOUSE_GRID_CELLS; ++row)
            for (int32_t column = 0; column < HOUSE_GRID_CELLS; ++column)
                if ((houseType.grid[2 * row][2 * column] & HOUSE_GRID_BLOCKS_SIGHT) != 0)
                    setSightBlocking(cellX() + column - HOUSE_GRID_ORIGIN, cellY() + row - HOUSE_GRID_ORIGIN,
                                     false);
    }
    // If the local side sees no cell of the house, drawnStage keeps the old value and the old
    // sprites stay. houseVisibilityChanged catches up once a cell comes into view.
    if ((seenBySides() & localSideMask()) != 0) {
        drawnStage = stage;
        dom.redraw(*this);
    }
    // At most one effect and sound per world tick for a house. A second stage change in the same
    // tick still updates sight and sprites above, but stops here.
    if (lastEffectTick == g_unitTick)
        return;
    const LandEffect& effect = dom.stages(type)[std::min<int32_t>(stage, HOUSE_STAGES - 1)].onDamage;
    // The single effect starts at the house's own pixel position. The per-cell form starts one at
    // the centre of each cell carrying the house's id, so cell 5 gives pixel 5 * 32 + 16 = 176.
    if (effect.method == LAND_EFFECT_ONE) {
        LandStage::spawnEffect(effect, x, y, owner);
    } else if (effect.method == LAND_EFFECT_CELL) {
        forEachHouseCell(*this, [&](int32_t cx, int32_t cy) {
            LandStage::spawnEffect(effect, cx * MAP_CELL_PIXELS + CELL_CENTRE,
                                   cy * MAP_CELL_PIXELS + CELL_CENTRE, owner);
        });
    }
    // A forced sound plays wherever the house is. Otherwise the house's own cell must be visible
    // to the local side, and the map test comes first so that the visibility array is not read out
    // of bounds.
    if (effect.sound.scheme != nullptr &&
        (effect.sound.forced != 0 ||
         (isInsideMap(cellX(), cellY()) &&
          (mapGrid.cellVisibility[cellIndex(cellX(), cellY())] & localSideMask()) != 0)))
        (void)SoundSystem::playAt(effect.sound.scheme, x, y, effect.sound.volume, effect.sound.delay);
    lastEffectTick = g_unitTick;
}

// --- The building dispatch's house operations ---

int32_t houseImpact(const Shot& shot, int32_t house) {
    if (!validHouse(house))
        return -1;
    const House& record = g_houses[house];
    // Adding 96 pixels moves the origin to the grid's corner. A target at the house's x gives 96
    // >> 4 = column 6, and one 97 pixels to the left gives -1. The shift rounds down, where a
    // division by 16 would turn -1 into 0 and accept a miss.
    const int32_t column = (shot.targetX - record.x + GRID_PIXEL_ORIGIN) >> HALF_CELL_SHIFT;
    const int32_t row = (shot.targetY - record.y + GRID_PIXEL_ORIGIN) >> HALF_CELL_SHIFT;
    if (column < 0 || row < 0 || column >= HOUSE_GRID_SIZE || row >= HOUSE_GRID_SIZE)
        return -1;
    const LandDom& dom = LandDom::instance();
    if ((dom.houseType(record.type).grid[row][column] & HOUSE_GRID_OWNED) == 0)
        return -1;
    return dom.stages(record.type)[std::min<int32_t>(record.stage, HOUSE_STAGES - 1)].explosionType;
}

// Catches up with a stage change that happened out of the local side's sight. Nothing is redrawn
// while the cell stays unseen by that side or the drawn stage is already current.
void houseVisibilityChanged(int32_t house, uint8_t visibility) {
    if (!validHouse(house))
        return;
    House& record = g_houses[house];
    if ((visibility & localSideMask()) == 0 || record.stage == record.drawnStage)
        return;
    record.drawnStage = record.stage;
    LandDom::instance().redraw(record);
}

// A number without a placed house counts as destroyed, and so does a house whose handle leads to
// no unit.
bool isHouseDestroyed(int32_t house) {
    if (!validHouse(house))
        return true;
    const Unit* unit = unitByHandle(g_houses[house].unit);
    return unit == nullptr || (unit->state & UNIT_DEAD) != 0;
}

// Marks the cells of each placed house with its building id and creates its unit. It needs the
// loaded types for the grids and kinds, and the description's hit points for the health.
void applyHouseFootprints() {
    const LandDom& dom = LandDom::instance();
    for (int32_t n = 0; n < HOUSE_COUNT && g_houses[n].object != nullptr; ++n) {
        House& house = g_houses[n];
        const HouseType& type = dom.houseType(house.type);
        for (int32_t row = 0; row < HOUSE_GRID_SIZE; ++row) {
            for (int32_t column = 0; column < HOUSE_GRID_SIZE; ++column) {
                if ((type.grid[row][column] & HOUSE_GRID_OWNED) == 0)
                    continue;
                // Halving maps half-cells to cells: columns 6 and 7 both give the house's own x.
                // One owned half-cell is enough to claim the whole cell. Where two footprints
                // overlap, the house with the higher number keeps the cell.
                const int32_t x = house.cellX() + column / 2 - HOUSE_GRID_ORIGIN;
                const int32_t y = house.cellY() + row / 2 - HOUSE_GRID_ORIGIN;
                if (isInsideMap(x, y))
                    mapGrid.cellBuildings[cellIndex(x, y)] = house.buildingId();
            }
        }
        // The cells are already marked at this point, so a house whose unit cannot be created
        // still has its footprint but no unit.
        const char* descName = type.kind >= HOUSE_PORTAL_KIND_FIRST ? PORTAL_UNIT_DESC : HOUSE_UNIT_DESC;
        Unit* unit = createUnitByName(descName, HOUSE_UNIT_OWNER);
        if (unit == nullptr)
            continue;
        // The starting health is the sum from the current stage to the last, which is the upper
        // bound damageStage uses for that stage. With 100, 200, 300 and 400 hit points, a house
        // placed at stage 2 starts with 700, which reads back as stage 2. The sum is 64-bit so
        // that the clamp sees the true total.
        int64_t health = 0;
        for (int32_t stage = house.stage; stage < HOUSE_STAGES; ++stage)
            health += dom.stages(house.type)[stage].hp;
        UnitInitRecord init;
        init.squad = HOUSE_UNIT_SQUAD;
        init.health = static_cast<uint16_t>(std::clamp<int64_t>(health, 0, HEALTH_HIGHEST));
        init.x = static_cast<uint32_t>(house.x);
        init.y = static_cast<uint32_t>(house.y);
        // The house unit finds its House record by the creation direction.
        init.direction = static_cast<uint32_t>(n);
        unit->initFromRecord(init);
        house.unit = unitHandle(unit);
    }
}

// --- The house palette loader ---

int32_t loadHousePalette(const char* argument, void* destination, int32_t capacity) {
    if (argument == nullptr || destination == nullptr || capacity <= 0)
        return 0;
    char* end = nullptr;
    const long type = std::strtol(argument, &end, 10);
    // The whole argument has to be a number: an empty text leaves end at the start, and trailing
    // characters leave it before the terminator.
    if (end == argument || *end != '\0' || type < 0 || type >= HOUSE_TYPE_COUNT)
        return 0;
    uint8_t word[4];
    // The table entry is 4 bytes wide, so type 10 is read at byte 4 + 40 = 44.
    if (KZ_file_read(HOUSE_RES_FILE, HOUSE_TABLE_OFFSET + 4 * static_cast<int32_t>(type), word, sizeof word,
                     sizeof word) == 0)
        return 0;
    ByteReader in(word, sizeof word);
    const uint32_t offset = in.readU32();
    // The file read takes a signed offset, so a larger value would turn negative in the cast
    // below.
    if (offset > static_cast<uint32_t>(INT32_MAX))
        return 0;
    // The registry asks for what its entry holds: never more than its buffer.
    const int32_t count = std::min(capacity, HOUSE_PALETTE_BYTES);
    if (KZ_file_read(HOUSE_RES_FILE, static_cast<int32_t>(offset), destination, capacity, count) == 0)
        return 0;
    return count;
}

// --- The land type ---

LandDom::LandDom() : LandType(LAND_TYPE_NAMES[LAND_DOM], LAND_DOM) {
    // Zeroing comes first so that resetType finds null block pointers rather than indeterminate
    // ones when it frees them.
    for (int32_t t = 0; t < HOUSE_TYPE_COUNT; ++t) {
        types_[t] = HouseType{};
        resetType(t);
    }
}

LandDom& LandDom::instance() {
    static LandDom dom;
    return dom;
}

LandType& landDom() {
    return LandDom::instance();
}

// Back to the values of a type that neither the file nor the description has given.
void LandDom::resetType(int32_t type) {
    HouseType& houseType = types_[type];
    for (int32_t stage = 0; stage < HOUSE_STAGES; ++stage)
        for (int32_t sprite = 0; sprite < HOUSE_STAGE_SPRITES; ++sprite) {
            // The frames point into the blocks, so both pointers are cleared together and no
            // sprite outlives its memory.
            KZ_mem_free(houseType.blocks[stage][sprite]);
            houseType.blocks[stage][sprite] = nullptr;
            houseType.sprites[stage][sprite] = nullptr;
        }
    uint16_t palette[HOUSE_PALETTE_BYTES / 2];
    std::memcpy(palette, houseType.palette, sizeof palette);
    houseType = HouseType{};
    // The registry may still hold the palette's entry: its colours and the entry stay.
    const bool registered = houseType.paletteRegistered;
    std::memcpy(houseType.palette, palette, sizeof palette);
    houseType.paletteRegistered = registered;
    houseType.kind = HOUSE_KIND_NOT_LOADED;
    houseType.selType = SEL_TYPE_NONE;
    initProtectionTable(houseType.armor);
    initProtectionTable(houseType.protection);
    for (LandStage& stage : stages_[type])
        stage = LandStage{};
}

// Unregistering goes by the palette's address and has to come first, while the flag still tells
// whether there is an entry.
void LandDom::releaseType(int32_t type) {
    if (types_[type].paletteRegistered)
        unregisterPalette(types_[type].palette);
    types_[type].paletteRegistered = false;
    resetType(type);
}

// Fills one type from its record in the order the bytes are stored. On failure it returns with the
// type partly filled and loaded still false, so draw and the description parser leave it alone,
// and the next releaseType frees the blocks read so far.
bool LandDom::readHouseRecord(int32_t type, const uint8_t* file, size_t fileSize) {
    uint32_t start = 0;
    uint32_t end = 0;
    if (const char* why = findTableRecord(file, fileSize, HOUSE_TABLE_OFFSET, type, start, end)) {
        reportBadRecord(type, why);
        return false;
    }
    ByteReader in(file + start, end - start);
    HouseType& houseType = types_[type];
    // The palette is skipped because the registry loads it separately, through loadHousePalette.
    in.skip(HOUSE_PALETTE_BYTES);
    houseType.kind = in.readI32();
    for (auto& row : houseType.grid)
        in.readBytes(row, sizeof row);
    houseType.depthFirst = static_cast<int16_t>(in.readU16());
    houseType.valueFirst = in.readU16();
    houseType.depthSecond = static_cast<int16_t>(in.readU16());
    houseType.valueSecond = in.readU16();
    houseType.sightClearStage = in.readU8();
    houseType.exitX = static_cast<int8_t>(in.readU8());
    houseType.exitY = static_cast<int8_t>(in.readU8());
    const uint32_t places = in.readU32();
    // One test covers all the fixed fields read above. It has to precede the use of places, which
    // limits the writes into a fixed array.
    if (!in.ok()) {
        reportBadRecord(type, "record too short");
        return false;
    }
    if (places > static_cast<uint32_t>(HOUSE_PLACES_MAX)) {
        reportBadRecord(type, "more than 16 places");
        return false;
    }
    houseType.placeCount = static_cast<int32_t>(places);
    for (uint32_t p = 0; p < places; ++p) {
        HousePlace& place = houseType.places[p];
        place.facing = in.readU8();
        place.x = static_cast<int16_t>(in.readU16());
        place.y = static_cast<int16_t>(in.readU16());
        place.x2 = static_cast<int16_t>(in.readU16());
        place.y2 = static_cast<int16_t>(in.readU16());
        place.group = in.readU8();
    }
    houseType.evacuationStage = in.readU8();
    houseType.barX = static_cast<int16_t>(in.readU16());
    houseType.barY = static_cast<int16_t>(in.readU16());
    houseType.barLength = static_cast<int16_t>(in.readU16());
    for (int32_t stage = 0; stage < HOUSE_STAGES; ++stage) {
        for (int32_t sprite = 0; sprite < HOUSE_STAGE_SPRITES; ++sprite) {
            const uint32_t size = in.readU32();
            // The ok test also catches a record that ended within the places or the bar fields.
            // Comparing the size with the bytes left comes before the allocation, so a wrong size
            // cannot ask for more memory than the record holds.
            if (!in.ok() || size > in.remaining()) {
                reportBadRecord(type, "sprite block past the record");
                return false;
            }
            // A size of 0 means that this stage lacks the sprite. Its pointer stays null and draw
            // skips it.
            if (size == 0)
                continue;
            auto* block = static_cast<uint8_t*>(KZ_mem_alloc(size, "%s:%i:%i:%i", name, type, stage, sprite));
            if (block == nullptr) {
                reportBadRecord(type, "no memory for a sprite");
                return false;
            }
            // The block is stored before its contents are checked, so that a failure in
            // makeSpriteTable leaves it owned by the type and it is freed with it.
            houseType.blocks[stage][sprite] = block;
            (void)in.readBytes(block, size);
            const uint8_t* items[1] = {block};
            const SpriteFrame* frames[1] = {nullptr};
            if (!makeSpriteTable(HOUSE_RES_FILE, block, size, items, 1, frames))
                return false;
            houseType.sprites[stage][sprite] = frames[0];
        }
    }
    // Set last, once all sprites have been checked, because other methods take this flag as leave
    // to use the type.
    houseType.loaded = true;
    return true;
}

// Loads only the types that placed houses use, so the houses must be on the map before this is
// called. All types are released first, which also drops the sprites and description values of an
// earlier load.
bool LandDom::loadGraphics() {
    setPaletteLoader(PALETTE_LOADER_HOUSE, loadHousePalette);
    for (int32_t t = 0; t < HOUSE_TYPE_COUNT; ++t)
        releaseType(t);
    bool used[HOUSE_TYPE_COUNT] = {};
    bool any = false;
    for (int32_t n = 0; n < HOUSE_COUNT && g_houses[n].object != nullptr; ++n) {
        used[g_houses[n].type] = true;
        any = true;
    }
    // A map without houses succeeds without opening the resource file.
    if (!any)
        return true;
    std::vector<uint8_t> file;
    if (!readWholeFile(HOUSE_RES_FILE, file))
        return false;
    for (int32_t t = 0; t < HOUSE_TYPE_COUNT; ++t) {
        if (!used[t])
            continue;
        char paletteName[PALETTE_NAME_SIZE];
        // The name carries the loader's number and the house type, so type 12 ends in "!12". The
        // type part is what loadHousePalette parses as its argument.
        std::snprintf(paletteName, sizeof paletteName, "!%i!%i", PALETTE_LOADER_HOUSE, t);
        // A failed registration keeps its entry; it is forgotten with the others.
        types_[t].paletteRegistered = true;
        if (!registerPalette(PALETTE_KIND_LAND_OBJECT, paletteName, types_[t].palette))
            return false;
        if (!readHouseRecord(t, file.data(), file.size()))
            return false;
    }
    return true;
}

void LandDom::freeGraphics() {
    for (int32_t t = 0; t < HOUSE_TYPE_COUNT; ++t)
        releaseType(t);
    // The houses stand on the map's object list, which goes with the session.
    House::clearAll();
}

uint32_t LandDom::makeObjectData(int32_t, uint8_t, uint8_t) {
    // A house object's data is its house number, which only placeFromRecord knows.
    return 0;
}

bool LandDom::writeRecord(int32_t, int32_t, const LandObject& object, LandObjectRecord& record) {
    // The data word must lead to a record that points back at this very object. This refuses a
    // stale or foreign number instead of writing another house's values.
    if (object.data >= static_cast<uint32_t>(HOUSE_COUNT) || g_houses[object.data].object != &object)
        return false;
    const House& house = g_houses[object.data];
    record.x = static_cast<uint16_t>(house.x);
    record.y = static_cast<uint16_t>(house.y);
    record.type = LAND_DOM;
    record.valueA = house.stage;
    record.valueB = 0;
    record.subType = static_cast<uint16_t>(house.type);
    return true;
}

// Adds only the land object. The House record has to be filled beforehand and linked by the
// caller, as placeFromRecord does.
LandObject* LandDom::createAt(int32_t px, int32_t py, uint32_t data, uint8_t sides) {
    // The mask rounds down to the cell's corner: 100 becomes 96 and -1 becomes -32. Rounding
    // before the division matters for negative positions, since -1 / 32 is 0 and would pass as
    // inside the map, while -32 / 32 is -1.
    const int32_t x = px & ~(MAP_CELL_PIXELS - 1);
    const int32_t y = py & ~(MAP_CELL_PIXELS - 1);
    if (!isInsideMap(x / MAP_CELL_PIXELS, y / MAP_CELL_PIXELS))
        return nullptr;
    return mapGrid.objects.add(x, y, LAND_DOM, data, sides);
}

LandObject* LandDom::placeFromRecord(const LandObjectRecord& record, uint8_t sides) {
    const int32_t x = record.x & ~(MAP_CELL_PIXELS - 1);
    const int32_t y = record.y & ~(MAP_CELL_PIXELS - 1);
    // A type or stage that no house can have is kept for the map written back, not placed.
    if (record.subType >= HOUSE_TYPE_COUNT || record.valueA >= HOUSE_STAGES ||
        !isInsideMargin(x / MAP_CELL_PIXELS, y / MAP_CELL_PIXELS)) {
        writeClippedRecord(record);
        return nullptr;
    }
    // The number is needed first because it becomes the object's data word. The record counts as
    // used only after setObject below.
    const int32_t number = House::allocate(x, y, record.subType, record.valueA);
    LandObject* object = number < 0 ? nullptr : createAt(x, y, static_cast<uint32_t>(number), sides);
    if (object == nullptr) {
        // The record stays free: allocate hands out the first record without an object.
        writeClippedRecord(record);
        return nullptr;
    }
    g_houses[number].setObject(object);
    return object;
}

int32_t LandDom::subTypeClass(int32_t subType) const {
    if (subType < 0 || subType >= HOUSE_TYPE_COUNT || !types_[subType].loaded)
        return HOUSE_KIND_NOT_LOADED;
    return types_[subType].kind;
}

int32_t LandDom::shotImpact(int32_t, int32_t, LandObject&, const Shot&) {
    // Shots reach houses through the building dispatch.
    return -1;
}

// Queues up to four sprites of the drawn stage, not the real one, so the local side keeps seeing
// the house as it last saw it.
void LandDom::draw(int32_t x, int32_t y, LandObject& object) {
    if (object.data >= static_cast<uint32_t>(HOUSE_COUNT))
        return;
    const House& house = g_houses[object.data];
    const HouseType& type = types_[house.type];
    if (!type.loaded)
        return;
    const int32_t stage = std::min<int32_t>(house.drawnStage, HOUSE_STAGES - 1);
    const int32_t px = x * MAP_CELL_PIXELS + object.offsetX;
    const int32_t py = y * MAP_CELL_PIXELS + object.offsetY;
    // The map's square axes become a slanted view: pixel position (320, 128) gives x 320 - 128 =
    // 192 and y 448 / 2 = 224, before the view's origin is subtracted.
    const int32_t screenX = px - py - MapView::originX();
    const int32_t screenY = (px + py) / 2 - MapView::originY();
    const uint32_t key = mapGrid.objects.ownerKey(object);
    auto queue = [&](int32_t list, int32_t sprite, int32_t depth, const uint16_t* palette) {
        if (type.sprites[stage][sprite] == nullptr)
            return;
        const SpriteListEntry entry = {
            .screenX = static_cast<int16_t>(screenX),
            .screenY = static_cast<int16_t>(screenY),
            .depth = static_cast<int16_t>(depth),
            .ownerKey = key,
            .sprite = type.sprites[stage][sprite],
            .palette = palette,
        };
        (void)SpriteLists::add(list, entry);
    };
    // Sprites 0 and 1 share a list but have separate depth offsets from the type, so each sorts on
    // its own against what stands near it. Sprite 2 goes to the list chosen by the description and
    // sprite 3 is the shadow.
    queue(HOUSE_SPRITE_LIST, 0, screenY + type.depthFirst, type.palette);
    queue(HOUSE_SPRITE_LIST, 1, screenY + type.depthSecond, type.palette);
    queue(level, 2, screenY, type.palette);
    queue(HOUSE_SHADOW_LIST, 3, screenY, SHADOW_PALETTE);
}

void LandDom::redraw(House& house) {
    if (house.object == nullptr)
        return;
    // The old entries go first, or the house would be queued twice. The mask names the three lists
    // draw uses, and the owner key limits the removal to this house.
    SpriteLists::removeOwner(mapGrid.objects.ownerKey(*house.object),
                             listBit(HOUSE_SPRITE_LIST) | listBit(HOUSE_SHADOW_LIST) | listBit(level));
    // The object stands in the house's own cell.
    draw(house.cellX(), house.cellY(), *house.object);
}

bool LandDom::parseGlobalKey(const char* key, const Tokenizer& words, int32_t first) {
    if (std::strcmp(key, "level") != 0 || first < 0 || first >= TOKENIZER_MAX_WORDS)
        return false;
    const int32_t value = words.intValue[first];
    // The level names one of the 16 sprite lists.
    if (value < 0 || value >= SPRITE_LIST_COUNT)
        return false;
    level = value;
    return true;
}

// Stores one description value of a house type. This must run after loadGraphics, which resets the
// types and sets the loaded flag.
bool LandDom::parseSubTypeKey(const char* key, const Tokenizer& words, int32_t first, int32_t subType) {
    if (subType < 0 || subType >= HOUSE_TYPE_COUNT || first < 0 || first >= TOKENIZER_MAX_WORDS)
        return false;
    HouseType& type = types_[subType];
    // Lines for types that this map does not use are accepted and dropped, so the description can
    // list more types than were loaded.
    if (!type.loaded)
        return true;
    for (const HouseKey& entry : HOUSE_KEYS)
        if (std::strcmp(entry.key, key) == 0)
            return readHouseKey(entry, type, words, first);
    return LandStage::parseKeyForStages(HOUSE_STAGES, stages_[subType], key, words, first);
}
