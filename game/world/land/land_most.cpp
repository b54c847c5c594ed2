#include "game/world/land/land_most.h"

#include "engine/bytes/byte_writer.h"
#include "engine/bytes/little_endian.h"
#include "engine/data/data.h"
#include "engine/file/stream.h"
#include "engine/heap/tagged_heap.h"
#include "engine/log/debug_log.h"
#include "engine/palette/palette.h"
#include "engine/text/tokenizer.h"
#include "game/units/shot.h"
#include "game/units/unit_registry.h"
#include "game/view/view.h"
#include "game/world/desc/shot_desc.h"
#include "game/world/land/clipped_land.h"
#include "game/world/land/land.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
constexpr const char* LEVEL_KEY = "level";
constexpr int32_t SPRITE_LIST_COUNT = 16;
constexpr uint16_t HP_MAX = 0xFFFF;
// A shot's half-cell is measured from the grid's corner: BRIDGE_GRID_ORIGIN cells before the
// reference cell, in 16-pixel half-cells.
constexpr int32_t GRID_ORIGIN_PIXELS = BRIDGE_GRID_ORIGIN * MAP_CELL_PIXELS;
constexpr int32_t HALF_CELL_SHIFT = 4;
constexpr int32_t CELL_SHIFT = 5;
constexpr int32_t CELL_CENTRE = MAP_CELL_PIXELS / 2;
constexpr uint8_t VISIBLE_NOW = 0x0F;
constexpr uint16_t OBSTACLE_LOW_BYTE = 0x00FF;
// The search of a passable cell: how far around the centre, and the columns and rows it keeps to.
constexpr int32_t PASSABLE_SEARCH_REACH = 16;
constexpr int32_t PASSABLE_SEARCH_LOW = 4;
constexpr int32_t PASSABLE_SEARCH_HIGH_MARGIN = 9; // the last column is width - 9
// The palette pointer of a sprite list entry that marks a shadow, drawn without palette.
constexpr uintptr_t SHADOW_PALETTE_MARK = 1;

LandMost g_landMost;
// The palettes registered by loadGraphics, taken back by freeGraphics.
bool g_paletteRegistered[BRIDGE_TYPE_COUNT] = {};

uint16_t clampHp(int32_t hp) {
    return static_cast<uint16_t>(std::clamp<int32_t>(hp, 0, HP_MAX));
}

// The bridge of a number while it is in use; null otherwise.
Bridge* bridgeAt(int32_t number) {
    if (number < 0 || number >= BRIDGE_COUNT || !g_landMost.bridges[number].inUse())
        return nullptr;
    return &g_landMost.bridges[number];
}

const BridgeType& typeOf(const Bridge& bridge) {
    return g_landMost.types[bridge.type];
}

const LandStage& stageOf(const Bridge& bridge) {
    return g_landMost.stages[bridge.type][bridge.stage];
}

uint16_t buildingIdOf(int32_t number) {
    return static_cast<uint16_t>(BUILDING_BRIDGE_FIRST + number);
}

uint32_t ownerKeyOf(int32_t number) {
    return BRIDGE_OWNER_KEY_BASE + static_cast<uint32_t>(number);
}

// The map cell of the grid's first half-cell.
int32_t gridCellX(const Bridge& bridge) {
    return (bridge.x >> CELL_SHIFT) - BRIDGE_GRID_ORIGIN;
}
int32_t gridCellY(const Bridge& bridge) {
    return (bridge.y >> CELL_SHIFT) - BRIDGE_GRID_ORIGIN;
}

// The grid bits that any of the four half-cells of grid cell (column, row) carries.
uint8_t cellBits(const BridgeType& type, int32_t column, int32_t row) {
    return static_cast<uint8_t>(type.gridAt(2 * column, 2 * row) | type.gridAt(2 * column + 1, 2 * row) |
                                type.gridAt(2 * column, 2 * row + 1) |
                                type.gridAt(2 * column + 1, 2 * row + 1));
}

// Sets the blocked bit of the quarter from its grid byte in the stage: passable when the stage's bit
// is set. Half-cells whose passability is not the bridge's are left alone.
void applyQuarter(uint32_t& flags, uint8_t gridByte, int32_t quarter, int32_t stage) {
    if ((gridByte & BRIDGE_GRID_QUARTER) == 0)
        return;
    const uint32_t bit = 1u << quarter;
    if ((gridByte & (1u << (BRIDGE_GRID_PASSABLE_SHIFT + stage))) != 0)
        flags &= ~bit;
    else
        flags |= bit;
}

// Makes the quarters of every cell of the bridge passable or blocked as its stage has them. With harm
// set, each cell whose blocked quarters change has its contents destroyed (the span fell or rose
// under them), for the owner of what did it.
void updateQuarters(const Bridge& bridge, bool harm, uint32_t owner) {
    const BridgeType& type = typeOf(bridge);
    const int32_t x0 = gridCellX(bridge);
    const int32_t y0 = gridCellY(bridge);
    for (int32_t row = 0; row < BRIDGE_GRID_CELLS; ++row) {
        for (int32_t column = 0; column < BRIDGE_GRID_CELLS; ++column) {
            const int32_t x = x0 + column;
            const int32_t y = y0 + row;
            if (!isInsideMap(x, y))
                continue;
            uint32_t& flags = mapGrid.cellFlags[cellIndex(x, y)];
            const uint32_t before = flags & CELL_BLOCKED_QUARTERS;
            for (int32_t quarter = 0; quarter < 4; ++quarter) {
                const uint8_t gridByte = type.gridAt(2 * column + (quarter & 1), 2 * row + (quarter >> 1));
                applyQuarter(flags, gridByte, quarter, bridge.stage);
            }
            if (harm && (flags & CELL_BLOCKED_QUARTERS) != before)
                destroyCellContents(x, y, BRIDGE_FALL_HIT_KIND, BRIDGE_FALL_HIT_FLAG, owner);
        }
    }
}

// True when the local side sees a cell of the bridge now.
bool seenByLocalSide(const Bridge& bridge) {
    const uint8_t side = localSideMask() & VISIBLE_NOW;
    if (side == 0)
        return false;
    const BridgeType& type = typeOf(bridge);
    const int32_t x0 = gridCellX(bridge);
    const int32_t y0 = gridCellY(bridge);
    for (int32_t row = 0; row < BRIDGE_GRID_CELLS; ++row) {
        for (int32_t column = 0; column < BRIDGE_GRID_CELLS; ++column) {
            const int32_t x = x0 + column;
            const int32_t y = y0 + row;
            if ((cellBits(type, column, row) & BRIDGE_GRID_BUILDING) != 0 && isInsideMap(x, y) &&
                (mapGrid.cellVisibility[cellIndex(x, y)] & side) != 0)
                return true;
        }
    }
    return false;
}

// The lists the bridge's sprites go to: the type's level list and the shadow list.
uint32_t spriteListMask() {
    // Bit i selects lists i and i + 8.
    return (1u << (g_landMost.level & 7)) | (1u << (BRIDGE_SHADOW_LIST & 7));
}

void queueSprite(int32_t list, const SpriteListEntry& base, const SpriteFrame* sprite,
                 const uint16_t* palette) {
    if (sprite == nullptr)
        return;
    SpriteListEntry entry = base;
    entry.sprite = sprite;
    entry.palette = palette;
    (void)SpriteLists::add(list, entry);
}

// Queues the bridge's sprites with its drawn stage.
void drawBridge(int32_t number) {
    const Bridge& bridge = g_landMost.bridges[number];
    const BridgeType& type = typeOf(bridge);
    if (type.block == nullptr)
        return;
    const int32_t screenX = bridge.x - bridge.y - MapView::originX();
    const int32_t screenY = (bridge.x + bridge.y) / 2 - MapView::originY();
    const SpriteListEntry base{.screenX = static_cast<int16_t>(screenX),
                               .screenY = static_cast<int16_t>(screenY),
                               .depth = static_cast<int16_t>(screenY),
                               .ownerKey = ownerKeyOf(number),
                               .sprite = nullptr,
                               .palette = nullptr};
    const auto* shadow = reinterpret_cast<const uint16_t*>(SHADOW_PALETTE_MARK);
    const int32_t stageSprite = BRIDGE_SPRITE_STAGE + 2 * bridge.drawnStage;
    queueSprite(g_landMost.level, base, type.sprites[BRIDGE_SPRITE_MAIN], type.palette);
    queueSprite(g_landMost.level, base, type.sprites[stageSprite], type.palette);
    queueSprite(BRIDGE_SHADOW_LIST, base, type.sprites[BRIDGE_SPRITE_SHADOW], shadow);
    queueSprite(BRIDGE_SHADOW_LIST, base, type.sprites[stageSprite + 1], shadow);
}

// The view shows the bridge's stage from now on.
void redrawBridge(int32_t number) {
    Bridge& bridge = g_landMost.bridges[number];
    bridge.drawnStage = bridge.stage;
    SpriteLists::removeOwner(ownerKeyOf(number), spriteListMask());
    drawBridge(number);
}

// The on-damage effect of the stage just entered, or the on-hit effect of the current stage, at most
// once per world tick.
void playStageEffect(int32_t number, const LandEffect& effect, uint32_t owner) {
    Bridge& bridge = g_landMost.bridges[number];
    if (bridge.lastEffectTick == g_unitTick)
        return;
    Bridge::spawnEffect(number, effect, owner);
    effect.sound.playIfVisible(bridge.x, bridge.y);
    bridge.lastEffectTick = g_unitTick;
}

bool destroysBridges(const Shot& shot) {
    const ShotDesc* desc = asShotDesc(shot.desc);
    return desc != nullptr && (desc->destroyLand & (1u << LAND_MOST)) != 0;
}

// The type number of a palette loader argument: decimal digits only, 0..63; -1 otherwise.
int32_t typeNumberOf(const char* argument) {
    if (argument == nullptr || *argument < '0' || *argument > '9')
        return -1;
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(argument, &end, 10);
    if (errno != 0 || *end != '\0' || number < 0 || number >= BRIDGE_TYPE_COUNT)
        return -1;
    return static_cast<int32_t>(number);
}

// Takes type t's class, grid and sprite block from the bytes of "most.res"; false when its record is
// missing or damaged (reported), the type then left not loaded.
bool loadBridgeType(int32_t t, const std::vector<uint8_t>& file) {
    const size_t entry = BRIDGE_PACK_HEADER_BYTES + 4 * static_cast<size_t>(t);
    if (file.size() < entry + 8) {
        reportDamagedFile(BRIDGE_PACK_FILE);
        return false;
    }
    const uint32_t start = loadU32LE(file.data() + entry);
    const uint32_t end = loadU32LE(file.data() + entry + 4);
    if (start == end) {
        logf("LAND_BASE: %s has no record of bridge type %i\n", BRIDGE_PACK_FILE, t);
        reportDamagedFile(BRIDGE_PACK_FILE);
        return false;
    }
    // The record must lie inside the file and hold its fixed part and a whole sprite table.
    if (end < start || end > file.size() || end - start < BRIDGE_RECORD_MIN_BYTES) {
        reportDamagedFile(BRIDGE_PACK_FILE);
        return false;
    }
    const uint8_t* fixed = file.data() + start + BRIDGE_PALETTE_BYTES;
    const uint8_t* blockBytes = fixed + BRIDGE_CLASS_BYTES + BRIDGE_GRID_BYTES;
    const auto blockSize = static_cast<uint32_t>(file.data() + end - blockBytes);
    auto* block = static_cast<uint8_t*>(KZ_mem_alloc(blockSize, "%s:%i", g_landMost.name, t));
    if (block == nullptr) {
        logf("LAND_BASE: no memory for bridge type %i (%u bytes)\n", t, blockSize);
        return false;
    }
    std::memcpy(block, blockBytes, blockSize);
    const uint8_t* items[BRIDGE_SPRITE_COUNT] = {};
    for (int32_t i = 0; i < BRIDGE_SPRITE_COUNT; ++i) {
        const uint32_t offset = loadU32LE(block + 4 * i);
        if (offset == 0)
            continue; // the type has no such sprite
        if (offset < BRIDGE_SPRITE_TABLE_BYTES || offset >= blockSize) {
            KZ_mem_free(block);
            reportDamagedFile(BRIDGE_PACK_FILE);
            return false;
        }
        items[i] = block + offset;
    }
    BridgeType& type = g_landMost.types[t];
    if (!makeSpriteTable(BRIDGE_PACK_FILE, block, blockSize, items, BRIDGE_SPRITE_COUNT, type.sprites)) {
        KZ_mem_free(block);
        return false;
    }
    type.subTypeClass = loadI32LE(fixed);
    std::memcpy(type.grid, fixed + BRIDGE_CLASS_BYTES, BRIDGE_GRID_BYTES);
    type.block = block;
    return true;
}
} // namespace

LandType& landMost() {
    return g_landMost;
}

LandMost& bridgeLand() {
    return g_landMost;
}

int32_t loadBridgePalette(const char* argument, void* destination, int32_t byteCount) {
    const int32_t t = typeNumberOf(argument);
    if (t < 0 || destination == nullptr || byteCount < static_cast<int32_t>(BRIDGE_PALETTE_BYTES))
        return 0;
    uint8_t offset[4];
    if (KZ_file_read(BRIDGE_PACK_FILE, static_cast<int32_t>(BRIDGE_PACK_HEADER_BYTES + 4 * t), offset,
                     sizeof offset, sizeof offset) == 0)
        return 0;
    const uint32_t start = loadU32LE(offset);
    if (start > static_cast<uint32_t>(INT32_MAX) ||
        KZ_file_read(BRIDGE_PACK_FILE, static_cast<int32_t>(start), destination, byteCount,
                     static_cast<int32_t>(BRIDGE_PALETTE_BYTES)) == 0)
        return 0;
    return static_cast<int32_t>(BRIDGE_PALETTE_BYTES);
}

LandMost::LandMost() : LandType(LAND_TYPE_NAMES[LAND_MOST], LAND_MOST) {
    // The registry's loader table is constant-initialised, so this runs safely at module start.
    setPaletteLoader(PALETTE_LOADER_BRIDGE, loadBridgePalette);
}

bool LandMost::loadGraphics() {
    setPaletteLoader(PALETTE_LOADER_BRIDGE, loadBridgePalette);
    bool used[BRIDGE_TYPE_COUNT] = {};
    bool anyToLoad = false;
    for (const Bridge& bridge : bridges) {
        if (!bridge.inUse())
            break;
        used[bridge.type] = true;
        anyToLoad |= types[bridge.type].block == nullptr;
    }
    if (!anyToLoad)
        return true;
    // The file is read once: every offset of a record is checked against its size.
    std::vector<uint8_t> file;
    if (!readWholeFile(BRIDGE_PACK_FILE, file))
        return false;
    for (int32_t t = 0; t < BRIDGE_TYPE_COUNT; ++t) {
        if (!used[t] || types[t].block != nullptr)
            continue;
        char name[32];
        std::snprintf(name, sizeof name, "!%i!%i", PALETTE_LOADER_BRIDGE, t);
        // The entry stays registered even when applying it fails; freeGraphics takes it back.
        g_paletteRegistered[t] = true;
        if (!registerPalette(PALETTE_KIND_LAND_OBJECT, name, types[t].palette))
            return false;
        if (!loadBridgeType(t, file))
            return false;
    }
    return true;
}

void LandMost::freeGraphics() {
    for (int32_t t = 0; t < BRIDGE_TYPE_COUNT; ++t) {
        BridgeType& type = types[t];
        KZ_mem_free(type.block);
        type.block = nullptr;
        std::fill(std::begin(type.sprites), std::end(type.sprites), nullptr);
        if (g_paletteRegistered[t])
            unregisterPalette(type.palette);
        g_paletteRegistered[t] = false;
    }
    // The session is over: the next map places its bridges into an empty table.
    clearBridges();
}

uint32_t LandMost::makeObjectData(int32_t, uint8_t, uint8_t) {
    return 0; // bridges make no objects
}

bool LandMost::writeRecord(int32_t, int32_t, const LandObject&, LandObjectRecord&) {
    return false;
}

LandObject* LandMost::createAt(int32_t, int32_t, uint32_t, uint8_t) {
    return nullptr;
}

LandObject* LandMost::placeFromRecord(const LandObjectRecord& record, uint8_t) {
    const int32_t px = record.x & ~(MAP_CELL_PIXELS - 1);
    const int32_t py = record.y & ~(MAP_CELL_PIXELS - 1);
    if (!isInsideMargin(px >> CELL_SHIFT, py >> CELL_SHIFT) || record.subType >= BRIDGE_TYPE_COUNT ||
        record.valueA > BRIDGE_STAGE_FALLEN) {
        writeClippedRecord(record);
        return nullptr;
    }
    Bridge* slot = std::find_if(std::begin(bridges), std::end(bridges),
                                [](const Bridge& bridge) { return !bridge.inUse(); });
    // A full table drops the record: the map holds more bridges than the game keeps.
    if (slot == std::end(bridges))
        return nullptr;
    *slot = Bridge{.x = static_cast<int16_t>(px),
                   .y = static_cast<int16_t>(py),
                   .hp = 0,
                   .stage = record.valueA,
                   .drawnStage = record.valueA,
                   .type = record.subType,
                   .lastEffectTick = BRIDGE_NO_EFFECT_TICK};
    return nullptr;
}

int32_t LandMost::subTypeClass(int32_t subType) const {
    if (subType < 0 || subType >= BRIDGE_TYPE_COUNT || types[subType].block == nullptr)
        return -1;
    return types[subType].subTypeClass;
}

void LandMost::draw(int32_t, int32_t, LandObject&) {
    // Bridges are no objects of the cells' lists: drawAllBridges queues them.
}

bool LandMost::parseGlobalKey(const char* key, const Tokenizer& words, int32_t first) {
    if (std::strcmp(key, LEVEL_KEY) != 0 || first < 0 || first >= words.count)
        return false;
    const int32_t list = words.intValue[first];
    if (list < 0 || list >= SPRITE_LIST_COUNT)
        return false;
    level = list;
    return true;
}

bool LandMost::parseSubTypeKey(const char* key, const Tokenizer& words, int32_t first, int32_t subType) {
    if (subType < 0 || subType >= BRIDGE_TYPE_COUNT || types[subType].block == nullptr)
        return true;
    return LandStage::parseKeyForStages(BRIDGE_STAGE_COUNT, stages[subType], key, words, first);
}

void LandMost::clearBridges() {
    std::fill(std::begin(bridges), std::end(bridges), Bridge{});
}

int32_t LandMost::bridgeCount() const {
    int32_t count = 0;
    while (count < BRIDGE_COUNT && bridges[count].inUse())
        ++count;
    return count;
}

void Bridge::spawnEffect(int32_t number, const LandEffect& effect, uint32_t owner) {
    const Bridge* bridge = bridgeAt(number);
    if (bridge == nullptr)
        return;
    if (effect.method == LAND_EFFECT_ONE) {
        LandStage::spawnEffect(effect, bridge->x, bridge->y, owner);
        return;
    }
    if (effect.method != LAND_EFFECT_CELL)
        return;
    const uint16_t id = buildingIdOf(number);
    const int32_t cx = bridge->x >> CELL_SHIFT;
    const int32_t cy = bridge->y >> CELL_SHIFT;
    for (int32_t y = cy - BRIDGE_GRID_ORIGIN; y <= cy + BRIDGE_GRID_ORIGIN; ++y) {
        for (int32_t x = cx - BRIDGE_GRID_ORIGIN; x <= cx + BRIDGE_GRID_ORIGIN; ++x) {
            if (isInsideMap(x, y) && mapGrid.cellBuildings[cellIndex(x, y)] == id)
                LandStage::spawnEffect(effect, x * MAP_CELL_PIXELS + CELL_CENTRE,
                                       y * MAP_CELL_PIXELS + CELL_CENTRE, owner);
        }
    }
}

bool writeBridgeRecords(Stream& stream) {
    ByteWriter out;
    for (const Bridge& bridge : g_landMost.bridges) {
        if (!bridge.inUse())
            break;
        const LandObjectRecord record{.x = static_cast<uint16_t>(bridge.x),
                                      .y = static_cast<uint16_t>(bridge.y),
                                      .type = static_cast<uint8_t>(LAND_MOST),
                                      .valueA = bridge.stage,
                                      .valueB = 0,
                                      .reserved = 0,
                                      .subType = static_cast<uint16_t>(bridge.type)};
        writeLandObjectRecord(out, record);
    }
    const std::vector<uint8_t>& bytes = out.bytes();
    return bytes.empty() || stream.write(bytes.data(), static_cast<uint32_t>(bytes.size())) ==
                                static_cast<int32_t>(bytes.size());
}

void applyBridgeFootprints() {
    for (int32_t number = 0; number < BRIDGE_COUNT; ++number) {
        Bridge& bridge = g_landMost.bridges[number];
        if (!bridge.inUse())
            break;
        const BridgeType& type = typeOf(bridge);
        const int32_t x0 = gridCellX(bridge);
        const int32_t y0 = gridCellY(bridge);
        for (int32_t row = 0; row < BRIDGE_GRID_SIZE; ++row) {
            for (int32_t column = 0; column < BRIDGE_GRID_SIZE; ++column) {
                const uint8_t gridByte = type.gridAt(column, row);
                const int32_t x = x0 + column / 2;
                const int32_t y = y0 + row / 2;
                if (gridByte == 0 || !isInsideMap(x, y))
                    continue;
                const int32_t cell = cellIndex(x, y);
                if ((gridByte & BRIDGE_GRID_QUARTER) != 0) {
                    mapGrid.cellObstacles[cell] &= OBSTACLE_LOW_BYTE;
                    applyQuarter(mapGrid.cellFlags[cell], gridByte, (column & 1) + 2 * (row & 1),
                                 bridge.stage);
                }
                if ((gridByte & BRIDGE_GRID_DECK) != 0)
                    mapGrid.cellObstacles[cell] = BRIDGE_DECK_OBSTACLE;
                // A deck is no place for a pontoon.
                if (mapGrid.cellObstacles[cell] == BRIDGE_DECK_OBSTACLE)
                    mapGrid.cellFlags[cell] &= ~CELL_PONTON_SITE_MASK;
                if ((gridByte & BRIDGE_GRID_BUILDING) != 0)
                    mapGrid.cellBuildings[cell] = buildingIdOf(number);
            }
        }
        bridge.hp = clampHp(stageOf(bridge).hp);
    }
}

int32_t bridgeImpact(const Shot& shot, int32_t number) {
    Bridge* bridge = bridgeAt(number);
    if (bridge == nullptr)
        return -1;
    const int32_t column = (shot.targetX - bridge->x + GRID_ORIGIN_PIXELS) >> HALF_CELL_SHIFT;
    const int32_t row = (shot.targetY - bridge->y + GRID_ORIGIN_PIXELS) >> HALF_CELL_SHIFT;
    if (column < 0 || row < 0 || column >= BRIDGE_GRID_SIZE || row >= BRIDGE_GRID_SIZE ||
        (typeOf(*bridge).gridAt(column, row) & BRIDGE_GRID_BUILDING) == 0)
        return -1;
    if (destroysBridges(shot)) {
        const int32_t hp = int32_t{bridge->hp} - int32_t{shot.damage};
        if (hp >= 1) {
            bridge->hp = static_cast<uint16_t>(hp);
        } else if (bridge->stage == BRIDGE_STAGE_FALLEN) {
            // Nothing is left to fall: the bridge holds on at its last hit point.
            bridge->hp = 1;
        } else {
            bridge->stage = static_cast<uint8_t>(bridge->stage + 1);
            const LandStage& stage = stageOf(*bridge);
            bridge->hp = clampHp(stage.hp);
            // Stage 1 only looks worse; from stage 2 on spans fall and take what stands on them.
            updateQuarters(*bridge, bridge->stage >= 2, shot.owner);
            if (seenByLocalSide(*bridge))
                redrawBridge(number);
            playStageEffect(number, stage.onDamage, shot.owner);
            return stage.explosionType;
        }
    }
    const LandStage& stage = stageOf(*bridge);
    playStageEffect(number, stage.onHit, shot.owner);
    return stage.explosionType;
}

void bridgeVisibilityChanged(int32_t number, uint8_t visibility) {
    const Bridge* bridge = bridgeAt(number);
    if (bridge == nullptr || (visibility & localSideMask() & VISIBLE_NOW) == 0 ||
        bridge->stage == bridge->drawnStage)
        return;
    redrawBridge(number);
}

bool isBridgeDestroyed(int32_t number) {
    const Bridge* bridge = bridgeAt(number);
    return bridge != nullptr && bridge->stage == BRIDGE_STAGE_FALLEN;
}

bool isBridgeDamaged(int32_t number) {
    const Bridge* bridge = bridgeAt(number);
    if (bridge == nullptr)
        return false;
    return bridge->stage > 1 || int32_t{bridge->hp} < stageOf(*bridge).hp;
}

bool repairBridgeStep(int32_t number) {
    Bridge* bridge = bridgeAt(number);
    if (bridge == nullptr)
        return false;
    const int32_t hp = int32_t{bridge->hp} + 1;
    bridge->hp = clampHp(hp);
    const int32_t stageHp = stageOf(*bridge).hp;
    if (bridge->stage <= 1) {
        if (hp < stageHp)
            return true;
        bridge->hp = clampHp(stageHp);
        return false;
    }
    if (hp < 2 * int64_t{stageHp})
        return true;
    // Repaired past twice the stage's hit points: the bridge rises to the better stage, half done.
    bridge->stage = static_cast<uint8_t>(bridge->stage - 1);
    bridge->hp = clampHp(stageOf(*bridge).hp / 2);
    updateQuarters(*bridge, false, 0);
    if (seenByLocalSide(*bridge))
        redrawBridge(number);
    return true;
}

bool nearestPassableBridgeCell(uint16_t buildingId, int32_t referenceX, int32_t referenceY, int32_t centreX,
                               int32_t centreY, int32_t& outX, int32_t& outY) {
    const int32_t x0 = std::max(centreX - PASSABLE_SEARCH_REACH, PASSABLE_SEARCH_LOW);
    const int32_t y0 = std::max(centreY - PASSABLE_SEARCH_REACH, PASSABLE_SEARCH_LOW);
    const int32_t x1 = std::min(centreX + PASSABLE_SEARCH_REACH, mapInfo.width - PASSABLE_SEARCH_HIGH_MARGIN);
    const int32_t y1 =
        std::min(centreY + PASSABLE_SEARCH_REACH, mapInfo.height - PASSABLE_SEARCH_HIGH_MARGIN);
    int32_t best = -1;
    for (int32_t y = y0; y <= y1; ++y) {
        for (int32_t x = x0; x <= x1; ++x) {
            const int32_t cell = cellIndex(x, y);
            if (mapGrid.cellBuildings[cell] != buildingId ||
                (mapGrid.cellFlags[cell] & CELL_BLOCKED_QUARTERS) != 0)
                continue;
            const int32_t dx = std::abs(x - referenceX);
            const int32_t dy = std::abs(y - referenceY);
            const int32_t distance = std::max(dx, dy) + std::min(dx, dy) / 2;
            // Row by row: the first cell of equal distance stays.
            if (best < 0 || distance < best) {
                best = distance;
                outX = x;
                outY = y;
            }
        }
    }
    return best >= 0;
}

void drawAllBridges() {
    for (int32_t number = 0; number < BRIDGE_COUNT && g_landMost.bridges[number].inUse(); ++number)
        drawBridge(number);
}
