// Mines on the grid: laying, clearing and setting them off, what each side believes about them and
// the local side's markers, the timed mines' list and its savegame block.
#include "game/world/map/mines.h"

#include "engine/bytes/byte_reader.h"
#include "engine/bytes/byte_writer.h"
#include "engine/file/stream.h"
#include "game/units/fire_solution.h"
#include "game/units/shot.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/view/view.h"
#include "game/world/desc/shot_desc.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/land/land.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"

#include <algorithm>
#include <vector>

MineList mineList;

namespace {
// A sapper's draw at or above this passes the mine by (about nine times in ten).
constexpr int32_t SAPPER_SAFE_DRAW = 3276;
// A vehicle that ignores mines takes this fraction of the damage.
constexpr int32_t IGNORE_MINES_DIVISOR = 50;
// The explosion's flight: from the cell's corner to its centre.
constexpr int32_t MINE_SHOT_SPEED = 4;
constexpr int32_t MINE_SHOT_ACCURACY = 0;
constexpr int32_t MINE_SHOT_RANGE = 0;
constexpr int32_t MINE_SHOT_FIRST_STEP = 1;
constexpr uint8_t MINE_SHOT_DELAY = 0;
constexpr int32_t CELL_CENTRE = MAP_CELL_PIXELS / 2;
constexpr uint8_t SIDE_BITS = 0x0F;
// Sappers search the cells up to this far from their own on either axis.
constexpr int32_t REVEAL_REACH = 2;
// Marker keys: this tag in the high bits, the cell index below, so that no other owner of the sprite
// lists can take a mine's key.
constexpr uint32_t MINE_MARKER_KEY_TAG = 0x4D000000u;
// Lists k and k + 8 share bit k of a removal mask.
constexpr int32_t SPRITE_LIST_MASK_BITS = 8;
// The marker's jitter from the cell's diamond corner keeps neighbouring markers from lining up.
constexpr int32_t MARKER_JITTER_X_MASK = 7;
constexpr int32_t MARKER_JITTER_X_BASE = -3;
constexpr int32_t MARKER_JITTER_Y_MASK = 3;
constexpr int32_t MARKER_JITTER_Y_BASE = 13;
// A cell's diamond corner on the screen plane: (x - y) * 32 across, (x + y) * 16 down.
constexpr int32_t DIAMOND_HALF_WIDTH = 32;
constexpr int32_t DIAMOND_HALF_HEIGHT = 16;

int32_t mineKind(int32_t index) {
    return (mapGrid.cellMarks[index] & MARK_MINE_KIND_MASK) >> MARK_MINE_KIND_SHIFT;
}

uint8_t seenNow(int32_t index) {
    return mapGrid.cellVisibility[index] & SIDE_BITS;
}

uint32_t knownBits(uint8_t sides) {
    return uint32_t{static_cast<uint8_t>(sides & SIDE_BITS)} << CELL_MINE_KNOWN_SHIFT;
}

uint32_t markerListMask() {
    return 1u << (static_cast<uint32_t>(minesDesc.level) % SPRITE_LIST_MASK_BITS);
}

// Queues the cell's marker with the diamond corner at (screenX, screenY); nothing while the crater
// type has no marker sprite.
void queueMarker(int32_t x, int32_t y, int32_t screenX, int32_t screenY) {
    const SpriteFrame* sprite = nullptr;
    const uint16_t* palette = nullptr;
    if (!craterSprite(minesDesc.vor, sprite, palette))
        return;
    const int32_t markerY = screenY + (y & MARKER_JITTER_Y_MASK) + MARKER_JITTER_Y_BASE;
    const SpriteListEntry entry = {
        .screenX = static_cast<int16_t>(screenX + (x & MARKER_JITTER_X_MASK) + MARKER_JITTER_X_BASE),
        .screenY = static_cast<int16_t>(markerY),
        .depth = static_cast<int16_t>(markerY),
        .ownerKey = mineMarkerKey(x, y),
        .sprite = sprite,
        .palette = palette,
    };
    (void)SpriteLists::add(minesDesc.level, entry);
}

// The explosion shot of a kind; null for the inert kind and while the settings are not read.
const ShotDesc* explosionOf(int32_t kind) {
    switch (kind) {
    case MINE_KIND_ANTI_VEHICLE:
        return asShotDesc(minesDesc.shot);
    case MINE_KIND_TIMED:
        return asShotDesc(minesDesc.shotAuto);
    case MINE_KIND_ANTI_ALL:
        return asShotDesc(minesDesc.shotSold);
    default:
        return nullptr;
    }
}

// Whether the unit passes over the mine of the kind without setting it off. A sapper's draw comes from
// the shared generator, so every peer draws it in the same place.
bool unitPassesMine(const Unit& unit, int32_t kind) {
    if (unit.desc->hasFlag(UDF_WALKER) && kind != MINE_KIND_ANTI_ALL)
        return true;
    if (unit.desc->hasFlag(UDF_MINER)) {
        const int32_t r = syncRand15();
        if (r >= SAPPER_SAFE_DRAW || unit.effectiveSkill() >= r)
            return true;
    }
    return false;
}

// A countdown that a timed mine of the current settings can hold: from the delay it was laid with
// down to 0 (a negative delay never counts down).
bool countdownMakesSense(int32_t countdown) {
    return countdown >= std::min(0, minesDesc.explDelay) && countdown <= std::max(0, minesDesc.explDelay);
}
} // namespace

void MineList::clear() {
    *this = MineList{};
}

bool MineList::add(int32_t x, int32_t y, int32_t countdown) {
    if (end >= MINE_LIST_ADD_LIMIT)
        return false;
    entries[end] = {.x = x, .y = y, .countdown = countdown};
    ++end;
    return true;
}

void MineList::removeAt(int32_t i) {
    entries[i] = MineEntry{};
    if (i == first)
        while (first < end && entries[first].isFree())
            ++first;
    if (i == end - 1)
        while (end > first && entries[end - 1].isFree())
            --end;
    // A loaded list may end at the last entry, so the meeting point is only read inside the list.
    if (first == end && (first >= MINE_LIST_SIZE || entries[first].isFree())) {
        first = 0;
        end = 0;
    }
}

int32_t MineList::find(int32_t x, int32_t y) const {
    for (int32_t i = first; i < end; ++i)
        if (!entries[i].isFree() && entries[i].x == x && entries[i].y == y)
            return i;
    return -1;
}

bool MineList::removeCell(int32_t x, int32_t y) {
    const int32_t i = find(x, y);
    if (i < 0)
        return false;
    removeAt(i);
    return true;
}

void resetMines() {
    mineList.clear();
    minesDesc = MinesDesc{};
}

uint32_t mineMarkerKey(int32_t x, int32_t y) {
    return MINE_MARKER_KEY_TAG | static_cast<uint32_t>(cellIndex(x, y));
}

bool initMinesFromMap() {
    mineList.clear();
    for (int32_t y = 0; y < mapInfo.height; ++y) {
        for (int32_t x = 0; x < mapInfo.width; ++x) {
            const int32_t index = cellIndex(x, y);
            if ((mapGrid.cellFlags[index] & CELL_MINE) == 0 || mineKind(index) != MINE_KIND_TIMED)
                continue;
            if (!mineList.add(x, y, minesDesc.explDelay))
                return false;
        }
    }
    return true;
}

bool layMine(int32_t x, int32_t y, uint8_t sides, int32_t kind) {
    if (!isInsideMap(x, y))
        return false;
    const int32_t index = cellIndex(x, y);
    uint32_t& flags = mapGrid.cellFlags[index];
    if ((flags & (CELL_MINE | CELL_BLOCKED_QUARTERS | CELL_PONTON_SITE_MASK)) != 0)
        return false;
    const int32_t minedKind = kind & MINE_KIND_MASK;
    if (minedKind == MINE_KIND_TIMED && !mineList.add(x, y, minesDesc.explDelay))
        return false;
    flags |= CELL_MINE;
    mapGrid.cellMarks[index] = static_cast<uint8_t>((mapGrid.cellMarks[index] & ~MARK_MINE_KIND_MASK) |
                                                    minedKind << MARK_MINE_KIND_SHIFT);
    updateMineKnowledge(x, y, sides);
    return true;
}

bool removeMine(int32_t x, int32_t y, uint8_t sides) {
    if (!isInsideMap(x, y))
        return false;
    uint32_t& flags = mapGrid.cellFlags[cellIndex(x, y)];
    if ((flags & CELL_MINE) == 0)
        return false;
    flags &= ~CELL_MINE;
    updateMineKnowledge(x, y, sides);
    (void)mineList.removeCell(x, y);
    return true;
}

void triggerMine(int32_t x, int32_t y, uint16_t unitId, uint8_t sides) {
    if (!isInsideMap(x, y))
        return;
    const int32_t index = cellIndex(x, y);
    if ((mapGrid.cellFlags[index] & CELL_MINE) == 0)
        return;
    // A timed mine counting down cannot be set off by a unit.
    const int32_t entry = mineList.find(x, y);
    if (entry >= 0 && mineList.entries[entry].countdown >= 1 && unitId != UNIT_ID_NONE)
        return;
    const int32_t kind = mineKind(index);
    int32_t damage = minesDesc.damage;
    if (const Unit* unit = unitById(unitId)) {
        if (unitPassesMine(*unit, kind))
            return;
        if (unit->desc->hasFlag(UDF_VEHICLE) && static_cast<const VehicleDesc*>(unit->desc)->ignoreMines != 0)
            damage /= IGNORE_MINES_DIVISOR;
    }
    const ShotDesc* explosion = explosionOf(kind);
    if (explosion == nullptr)
        return;
    Shot* shot = explosion->create(MINE_SHOT_DELAY);
    if (shot == nullptr)
        return;
    shot->shooterId = SHOT_SHOOTER_NONE;
    shot->targetId = unitId;
    shot->startX = static_cast<int16_t>(x * MAP_CELL_PIXELS);
    shot->startY = static_cast<int16_t>(y * MAP_CELL_PIXELS);
    shot->startZ = 0;
    shot->targetX = static_cast<int16_t>(x * MAP_CELL_PIXELS + CELL_CENTRE);
    shot->targetY = static_cast<int16_t>(y * MAP_CELL_PIXELS + CELL_CENTRE);
    shot->targetZ = 0;
    shot->damage = static_cast<uint16_t>(damage);
    shot->owner = UNIT_OWNER_NOBODY;
    explosion->launch(*shot, MINE_SHOT_SPEED, MINE_SHOT_ACCURACY, MINE_SHOT_RANGE, MINE_SHOT_FIRST_STEP);

    mapGrid.cellFlags[index] &= ~CELL_MINE;
    updateMineKnowledge(x, y, sides);
    (void)mineList.removeCell(x, y);
}

void checkMineAtCell(int32_t x, int32_t y, Unit& unit) {
    if (!isInsideMap(x, y) || (mapGrid.cellFlags[cellIndex(x, y)] & CELL_MINE) == 0)
        return;
    triggerMine(x, y, unit.id, seenNow(cellIndex(x, y)));
}

int32_t triggerMineByShot(int32_t x, int32_t y, const Shot& shot) {
    constexpr int32_t NO_EXPLOSION = -1;
    if (!isInsideMap(x, y) || (mapGrid.cellFlags[cellIndex(x, y)] & CELL_MINE) == 0)
        return NO_EXPLOSION;
    const ShotDesc* desc = asShotDesc(shot.desc);
    if (desc == nullptr || (desc->destroyLand & DESTROY_LAND_MINES) == 0)
        return NO_EXPLOSION;
    const int32_t distance = octagonalDistance(shot.targetX - (x * MAP_CELL_PIXELS + CELL_CENTRE),
                                               shot.targetY - (y * MAP_CELL_PIXELS + CELL_CENTRE));
    if (distance <= minesDesc.radius)
        triggerMine(x, y, UNIT_ID_NONE, seenNow(cellIndex(x, y)));
    return NO_EXPLOSION;
}

void tickTimedMines() {
    // Setting a mine off removes its entry and may move both indexes: they are read afresh each time.
    for (int32_t i = mineList.first; i < mineList.end; ++i) {
        MineEntry& entry = mineList.entries[i];
        if (entry.isFree())
            continue;
        if (entry.countdown > 0) {
            --entry.countdown;
        } else if (entry.countdown == 0) {
            // A mine that did not go off (inert, no free shot) keeps its entry and is tried again.
            const int32_t x = entry.x;
            const int32_t y = entry.y;
            triggerMine(x, y, UNIT_ID_NONE, isInsideMap(x, y) ? seenNow(cellIndex(x, y)) : 0);
        }
    }
}

void updateMineKnowledge(int32_t x, int32_t y, uint8_t sides) {
    if (!isInsideMap(x, y))
        return;
    uint32_t& flags = mapGrid.cellFlags[cellIndex(x, y)];
    const uint32_t before = flags;
    if ((flags & CELL_MINE) != 0)
        flags |= knownBits(sides);
    else
        flags &= ~knownBits(sides);
    const uint32_t local = knownBits(localSideMask());
    const bool believed = (before & local) != 0;
    const bool believes = (flags & local) != 0;
    if (!believed && believes)
        queueMarker(x, y, (x - y) * DIAMOND_HALF_WIDTH - MapView::originX(),
                    (x + y) * DIAMOND_HALF_HEIGHT - MapView::originY());
    else if (believed && !believes)
        SpriteLists::removeOwner(mineMarkerKey(x, y), markerListMask());
}

void revealMinesAround(int32_t x, int32_t y, uint32_t player) {
    if (player >= static_cast<uint32_t>(PLAYER_COUNT))
        return;
    const auto side = static_cast<uint8_t>(playerSideBit[player] & SIDE_BITS);
    const int32_t x0 = std::max(x - REVEAL_REACH, 0);
    const int32_t y0 = std::max(y - REVEAL_REACH, 0);
    const int32_t x1 = std::min(x + REVEAL_REACH, mapInfo.width - 1);
    const int32_t y1 = std::min(y + REVEAL_REACH, mapInfo.height - 1);
    for (int32_t cy = y0; cy <= y1; ++cy)
        for (int32_t cx = x0; cx <= x1; ++cx)
            updateMineKnowledge(cx, cy, side);
}

void drawMineMarker(int32_t x, int32_t y, int32_t screenX, int32_t screenY) {
    if (!isInsideMap(x, y) || (mapGrid.cellFlags[cellIndex(x, y)] & knownBits(localSideMask())) == 0)
        return;
    queueMarker(x, y, screenX, screenY);
}

void writeMineList(ByteWriter& writer, const MineList& list) {
    writer.writeI32(list.first);
    writer.writeI32(list.end);
    for (const MineEntry& entry : list.entries) {
        writer.writeI32(entry.x);
        writer.writeI32(entry.y);
        writer.writeI32(entry.countdown);
    }
}

bool readMineList(ByteReader& reader, MineList& list) {
    if (reader.remaining() < MINE_LIST_BLOCK_BYTES)
        return false;
    const int32_t first = reader.readI32();
    const int32_t end = reader.readI32();
    if (first < 0 || first > end || end > MINE_LIST_SIZE)
        return false;
    // Read into a copy: a refused block leaves the list as it was.
    std::vector<MineEntry> entries(MINE_LIST_SIZE);
    for (int32_t i = 0; i < MINE_LIST_SIZE; ++i) {
        MineEntry& entry = entries[i];
        entry.x = reader.readI32();
        entry.y = reader.readI32();
        entry.countdown = reader.readI32();
        if (entry.isFree())
            continue;
        // Every walk of the list stays between the indexes, and every entry names a cell of the grid.
        if (i < first || i >= end || !isInsideMap(entry.x, entry.y) || !countdownMakesSense(entry.countdown))
            return false;
    }
    if (!reader.ok())
        return false;
    list.first = first;
    list.end = end;
    std::copy(entries.begin(), entries.end(), list.entries);
    return true;
}

bool saveMines(Stream& stream) {
    ByteWriter writer;
    writeMineList(writer, mineList);
    const auto size = static_cast<int32_t>(writer.size());
    return stream.write(writer.bytes().data(), static_cast<uint32_t>(size)) == size;
}

bool loadMines(Stream& stream) {
    std::vector<uint8_t> block(MINE_LIST_BLOCK_BYTES);
    if (stream.read(block.data(), MINE_LIST_BLOCK_BYTES) != static_cast<int32_t>(MINE_LIST_BLOCK_BYTES))
        return false;
    ByteReader reader(block.data(), block.size());
    return readMineList(reader, mineList);
}
