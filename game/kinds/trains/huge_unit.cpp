// The huge unit's body: set-up, putting on and taking off the map, death and the wreck, the change of
// owner, and the answers it gives about where it can be aimed at and approached.
#include "game/kinds/trains/huge_unit.h"

#include "engine/random/random.h"
#include "game/kinds/trains/train_consist.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/huge_desc.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"

#include <algorithm>

namespace {
constexpr int32_t HALF_PIXEL = 128; // 24.8: the middle of a pixel
constexpr int32_t CELL_LIST_MARGIN = 17;
constexpr int32_t CELL_MIDDLE_SUB = 4096; // the middle of a cell in 1/256 pixel
constexpr int DRAW_BITS = 15;
constexpr uint32_t DEAD_DECAY_BIT = 1u << 16; // one bit of a draw: chance 1/2

// A cell count along one side of the extent, which the cell list starts with room for.
size_t cellsAlong(int32_t length) {
    return static_cast<size_t>(std::max((length + CELL_LIST_MARGIN) >> 5, 1));
}
// The most cells a side of that length covers wherever it lies: one more than it spans whole when it
// straddles a cell border at each end.
size_t cellsAcross(int32_t length) {
    return static_cast<size_t>(std::max((length >> 5) + 2, 1));
}
} // namespace

HugeUnit* hugeUnitById(uint16_t id) {
    return dynamic_cast<HugeUnit*>(unitById(id));
}

HugeUnit::~HugeUnit() {
    TrainConsist::removeWagon(trainConsists, *this);
}

const HugeDesc& HugeUnit::hugeDesc() const {
    return static_cast<const HugeDesc&>(*desc);
}

size_t HugeUnit::cellListRoom() const {
    const HugeDesc& d = hugeDesc();
    return cellsAcross(d.boxX1 - d.boxX0) * cellsAcross(d.boxY1 - d.boxY0);
}

bool HugeUnit::isHead() const {
    return consist != nullptr && consist->head == this;
}

int32_t HugeUnit::marchSpeed() {
    return HUGE_MARCH_SPEED;
}

void HugeUnit::initFromRecord(const UnitInitRecord& record) {
    Unit::initFromRecord(record);
    const HugeDesc& d = hugeDesc();
    posX = static_cast<int32_t>(record.x) * 256 + HALF_PIXEL;
    posY = static_cast<int32_t>(record.y) * 256 + HALF_PIXEL;
    cellRect = HugeCellRect{};
    int32_t cx = 0, cy = 0;
    centreCell(cx, cy);
    cellX = static_cast<int16_t>(cx);
    cellY = static_cast<int16_t>(cy);
    subX = subY = CELL_MIDDLE_SUB;
    cellList.clear();
    cellList.reserve(cellsAlong(d.boxX1 - d.boxX0) * cellsAlong(d.boxY1 - d.boxY0));
    // The mounts start cleared; each takes its draw of the game generator all the same, so that every
    // peer steps the generator alike for every mount.
    gunStates.assign(static_cast<size_t>(std::max(d.placeCount, 0)), HugeGunState{});
    for (size_t i = 0; i < gunStates.size(); ++i)
        (void)syncDraw();
    randomScanDelay(scanCountdown);
    consist = nullptr;
    ahead = nullptr;
    behind = nullptr;
    createTurrets(record);
    repairCountdown = 0;
    savedX = savedY = 0;
    savedOrder = 0;
    savedTarget = 0;
    hideWorkers();
    passengerMarks = FlagSet96{};
    const ValuePair& wait = miscTables.settings.aiWaitPairs[AI_TRAIN_WAIT_RND_MOVE];
    aiWaitTicks = static_cast<uint32_t>(wait.base + ((int64_t{syncRand15()} * wait.spread) >> DRAW_BITS));
}

void HugeUnit::setupFromMapRecord(const MissionUnitRecord&) {}

void HugeUnit::hideWorkers() {
    worker1Anim = HUGE_WORKER_HIDDEN;
    worker2Anim = HUGE_WORKER_HIDDEN;
}

void HugeUnit::putOnMap() {
    registerFootprint(centreX(), centreY());
    Unit::putOnMap();
    if (ahead != nullptr)
        followStep();
    for (Unit* turret : turrets) {
        if (turret == nullptr)
            continue;
        turret->putOnMap();
        turret->morale = morale;
    }
}

void HugeUnit::takeOffMap(bool quiet) {
    hideFromScreen();
    leaveFootprint();
    // Deleting a destroyed turret empties its entry through the forgetUnit broadcast.
    for (size_t i = 0; i < turrets.size(); ++i)
        if (Unit* turret = turrets[i])
            deleteUnit(*turret, quiet);
    std::vector<HugeGunState>().swap(gunStates);
    std::vector<HugeCellEntry>().swap(cellList);
    std::vector<Unit*>().swap(turrets);
    TrainConsist::detachWagon(trainConsists, *this);
    Unit::takeOffMap(quiet);
}

void HugeUnit::die(uint32_t flags, uint32_t killerOwner) {
    if (behind != nullptr)
        (void)TrainConsist::splitAt(trainConsists, *behind);
    (void)TrainConsist::splitAt(trainConsists, *this);
    state &= ~UNIT_MOVING;
    for (HugeGunState& mount : gunStates)
        mount.flash = 0;
    for (Unit* turret : turrets)
        if (turret != nullptr && turret->isAlive())
            killUnit(*turret, flags, killerOwner);
    leaveCellChains();
    hideWorkers();
    Unit::die(flags, killerOwner);
}

void HugeUnit::tickDead() {
    // Chance 1/4: two draws, each of one bit.
    const bool first = (static_cast<uint32_t>(nextRandom(syncRandom)) & DEAD_DECAY_BIT) == 0;
    const bool second = (static_cast<uint32_t>(nextRandom(syncRandom)) & DEAD_DECAY_BIT) == 0;
    if (first && second)
        health = static_cast<uint16_t>(static_cast<int16_t>(health) - 1);
    if (static_cast<int16_t>(health) <= 0)
        deleteUnit(*this, false);
}

int32_t HugeUnit::idle() {
    if (isHead())
        consist->brake();
    return Unit::idle();
}

void HugeUnit::revealFog() {
    if (!isAlive() || !isInsideMargin(centreX() / CELL_PIXELS, centreY() / CELL_PIXELS))
        return;
    int32_t cx = 0, cy = 0;
    centreCell(cx, cy);
    revealCircleForOwner(cx, cy, sightRange(), owner);
}

bool HugeUnit::setOwner(uint32_t newOwner) {
    const uint16_t oldId = id;
    if (!changeUnitOwner(*this, newOwner))
        return false;
    if (id != oldId) {
        for (const HugeCellEntry& entry : cellList) {
            uint16_t& top = mapGrid.cellHugeCover[cellIndex(static_cast<int32_t>(entry.key & 0xFFFFu),
                                                            static_cast<int32_t>(entry.key >> 16))];
            if (top == oldId)
                top = id;
        }
        for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
            unit->onUnitIdChanged(oldId, id);
    }
    revealFog();
    return true;
}

void HugeUnit::onOwnerChanged(uint32_t newOwner) {
    state &= ~(UNIT_COMMAND_SELECTED | UNIT_SELECTED);
    owner = static_cast<uint8_t>(newOwner);
    for (Unit* turret : turrets)
        if (turret != nullptr)
            turret->onOwnerChanged(newOwner);
}

void HugeUnit::onUnitIdChanged(uint16_t oldId, uint16_t newId) {
    replaceHugeId(oldId, newId);
}

void HugeUnit::onUnitChangedSides(Unit* unit, uint32_t newOwner, uint16_t newId) {
    for (HugeGunState& mount : gunStates)
        if (mount.target == unit)
            mount.target = nullptr;
    Unit::onUnitChangedSides(unit, newOwner, newId);
}

void HugeUnit::forgetUnit(Unit* unit) {
    for (HugeGunState& mount : gunStates)
        if (mount.target == unit)
            mount.target = nullptr;
    // The news goes round before a unit dies as well as before it is deleted. A destroyed turret stays
    // with its huge unit until the huge unit goes; a turret that is dead already is being deleted.
    if (unit != nullptr && !unit->isAlive())
        forgetTurret(unit);
    Unit::forgetUnit(unit);
}

int32_t HugeUnit::computeDamage(Shot&, int32_t& boomKind, bool) {
    // The damage is worked out when the hit is taken.
    boomKind = 0;
    return -1;
}

int32_t HugeUnit::launchShot(Shot& shot) {
    return fireShotFromDesc(shot, hugeDesc().weapon, 0);
}

int32_t HugeUnit::currentSpeed() {
    return 0;
}

int32_t HugeUnit::movePriority() {
    return 0;
}

void HugeUnit::aimPoint(int32_t x, int32_t y, int32_t& px, int32_t& py, int32_t& distance) {
    const HugeDesc& d = hugeDesc();
    distance = HUGE_NO_AIM_DISTANCE;
    const int32_t count = d.samplePoints == nullptr ? 0 : d.sampleColumns * d.sampleRows;
    const int32_t cornerX = centreX() + d.boxX0, cornerY = centreY() + d.boxY0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t sx = cornerX + d.samplePoints[i].x, sy = cornerY + d.samplePoints[i].y;
        const int32_t reach = octagonalDistance(sx - x, sy - y);
        if (reach < distance) {
            distance = reach;
            px = sx;
            py = sy;
        }
    }
}

void HugeUnit::approachCell(int32_t x, int32_t y, int32_t mode, int32_t& cx, int32_t& cy) {
    cx = cellX;
    cy = cellY;
    if (mode != HUGE_APPROACH_ENTRY)
        return;
    const HugeDesc& d = hugeDesc();
    int32_t nearest = HUGE_NO_AIM_DISTANCE;
    for (int32_t i = 0; i < d.pointCounts[0]; ++i) {
        const int32_t ex = (centreX() + d.pointLists[0][i].x) / CELL_PIXELS;
        const int32_t ey = (centreY() + d.pointLists[0][i].y) / CELL_PIXELS;
        if (!isInsideMargin(ex, ey))
            continue;
        const int32_t reach = octagonalDistance(ex - x, ey - y);
        if (reach < nearest) {
            nearest = reach;
            cx = ex;
            cy = ey;
        }
    }
}

void HugeUnit::servicePoint(int32_t x, int32_t y, int32_t& px, int32_t& py, int32_t& kind) {
    approachCell(x, y, HUGE_APPROACH_SERVICE, px, py);
    kind = SERVICE_POINT_VEHICLE;
}

void HugeUnit::addHotSpot(int32_t mount, int32_t& x, int32_t& y) const {
    const HugePlace& place = hugeDesc().places[mount];
    x += place.x;
    y += place.y;
}

void HugeUnit::addGunFireOffset(int32_t mount, int32_t& x, int32_t& y) const {
    const HugePlace& place = hugeDesc().places[mount];
    x += place.u;
    y += place.v;
}
