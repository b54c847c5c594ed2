// The turret's body: set-up, the link to its huge unit, its place on the map, the tick, death and the
// wreck, and the common answers it gives about itself.
#include "game/kinds/trains/turret_unit.h"

#include "game/kinds/trains/huge_unit.h"
#include "game/kinds/trains/turret_link.h"
#include "game/units/mission_unit_record.h"
#include "game/units/shot.h"
#include "game/units/unit_registry.h"
#include "game/units/vehicle.h"
#include "game/world/desc/huge_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"

#include <algorithm>
#include <climits>

namespace {
constexpr int32_t DIRECTION_MASK = 31;
constexpr int32_t CELL_SHIFT = 5;
// The middle of a 32-pixel cell, scaled to the same sub-pixel units as subX and subY.
constexpr int32_t CELL_MIDDLE_SUB = 16 << SUB_PIXEL_SHIFT;
constexpr int32_t START_TIMER_MASK = 1023; // the first reload: a random share 0..1023/1024 of one reload
constexpr int START_TIMER_SHIFT = 10;

// A footprint parked in column 0 is on no grid; the turret's stays there, its huge unit holding the
// cells.
bool isParked(const VehicleFootprint& footprint) {
    return footprint.x == 0;
}

// An owner outside the player table gets no bit at all, so a visibility test against the result
// fails for it.
uint8_t sideBitOf(uint32_t owner) {
    return owner < static_cast<uint32_t>(PLAYER_COUNT) ? playerSideBit[owner] : 0;
}
} // namespace

TurretUnit* asTurret(Unit* unit) {
    return dynamic_cast<TurretUnit*>(unit);
}

const TurretDesc& TurretUnit::turretDesc() const {
    // The cast is unchecked: desc must already be set and must really be a TurretDesc.
    return static_cast<const TurretDesc&>(*desc);
}

// A unit of another kind is left alone without any report, so the caller need not test the kind
// first.
void linkTurretToHuge(Unit& turret, HugeUnit& carrier, int32_t turretIndex) {
    if (TurretUnit* t = asTurret(&turret))
        t->linkToHuge(carrier, turretIndex);
}

void setTurretDirection(Unit& turret, int32_t newDirection) {
    if (TurretUnit* t = asTurret(&turret))
        t->setDirection(newDirection);
}

void TurretUnit::linkToHuge(HugeUnit& carrier, int32_t turretIndex) {
    huge = &carrier;
    index = turretIndex;
}

// Set-up and lifecycle.

void TurretUnit::initFromRecord(const UnitInitRecord& record) {
    Unit::initFromRecord(record);
    footprint.clear();
    turnDelay = 0;
    direction = static_cast<uint8_t>(record.direction & DIRECTION_MASK);
    wantedDirection = direction;
    // Set-up drops the link, so linkToHuge has to come after it. Until then the position methods
    // fall back to the unit's own values.
    huge = nullptr;
    index = TURRET_INDEX_NONE;
    // Turrets set up together do not all fire in the same tick.
    const int64_t share = syncDrawMasked(START_TIMER_MASK);
    // The product is taken in 64 bits before the shift. With a reload of 200, a share of 512 gives
    // 512 * 200 >> 10 = 100 ticks and the largest share, 1023, gives 199, so the first wait stays
    // below one full reload.
    const int64_t first = (share * weaponReload(TURRET_WEAPON_DIRECT)) >> START_TIMER_SHIFT;
    timer.timer = static_cast<int16_t>(std::clamp<int64_t>(first, INT16_MIN, INT16_MAX));
    timer.burst = 0;
    randomScanDelay(scanCountdown);
    groundTarget = nullptr;
    airTarget = nullptr;
    // A negative count becomes 0 before the cast; cast directly to size_t it would ask for a huge
    // vector.
    barrelFlash.assign(static_cast<size_t>(std::max(turretDesc().barrelCount, 0)), 0);
    weapon = TURRET_WEAPON_DIRECT;
    wantedWeapon = TURRET_WEAPON_DIRECT;
    spare[0] = spare[1] = 0;
    screenRecord = TurretScreenRecord{};
}

void TurretUnit::setupFromMapRecord(const MissionUnitRecord& record) {
    setupFromMapRecordAt(record, cellCentrePixel(record.x), cellCentrePixel(record.y), record.direction);
}

void TurretUnit::putOnMap() {
    // The position is taken before the base call, so the base already finds the cell derived from
    // the huge unit. The turret is not registered yet, hence the plain assignment instead of
    // setCell.
    followHuge(false);
    Unit::putOnMap();
}

void TurretUnit::takeOffMap(bool quiet) {
    // Swapping with an empty temporary gives the memory back, which clear() need not do. From here
    // on barrelCount() answers 0.
    std::vector<uint8_t>().swap(barrelFlash);
    if (huge != nullptr)
        huge->forgetTurret(this);
    footprint.clear();
    Unit::takeOffMap(quiet);
}

void TurretUnit::die(uint32_t flags, uint32_t killerOwner) {
    // The countdowns go to 0 but the vector keeps its size, so barrelCount() still holds for the
    // wreck.
    std::fill(barrelFlash.begin(), barrelFlash.end(), 0);
    Unit::die(flags, killerOwner);
}

// The wreck stays with its huge unit, which takes it off the map when it goes itself.
void TurretUnit::tickDead() {}

void TurretUnit::tick() {
    Unit::baseTick();
    // g_fireSolution is shared, so the shooter's position is written anew each tick, before
    // processOrders runs. For a linked turret it comes from the huge unit and does not depend on
    // the followHuge call further down.
    pixelPosition(g_fireSolution.shooterX, g_fireSolution.shooterY);
    timerStep();
    turnTowardWanted();
    if (scanCountdown > 0)
        --scanCountdown;
    for (uint8_t& flash : barrelFlash)
        if (flash > 0)
            --flash;
    followHuge(true);
    processOrders();
}

// Position.

void TurretUnit::pixelPosition(int32_t& x, int32_t& y) const {
    if (huge == nullptr || index < 0) {
        x = pixelX();
        y = pixelY();
        return;
    }
    // The huge unit's centre has to be written first, because the turret's offset is then added to
    // the same two variables.
    huge->pixelPosition(x, y);
    huge->addTurretOffset(index, x, y);
}

void TurretUnit::drawOffset(int32_t& x, int32_t& y) const {
    x = 0;
    y = 0;
    if (huge != nullptr && index >= 0)
        huge->addTurretDrawOffset(index, x, y);
}

void TurretUnit::followHuge(bool registered) {
    if (huge == nullptr || index < 0)
        return;
    int32_t px = 0, py = 0;
    pixelPosition(px, py);
    // Pixel 1000 lies in cell 31 (31 * 32 = 992), 8 pixels in; those 8 are then scaled to
    // sub-pixels. A negative pixel gives a negative cell, which the border test below turns away.
    int32_t cx = px >> CELL_SHIFT, cy = py >> CELL_SHIFT;
    int32_t sx = (px & (CELL_PIXELS - 1)) << SUB_PIXEL_SHIFT;
    int32_t sy = (py & (CELL_PIXELS - 1)) << SUB_PIXEL_SHIFT;
    // Near the edge the turret stands in its huge unit's cell, which is kept off the border.
    const bool inside = cx >= TURRET_BORDER_CELLS && cy >= TURRET_BORDER_CELLS &&
                        cx < mapInfo.width - TURRET_BORDER_CELLS && cy < mapInfo.height - TURRET_BORDER_CELLS;
    if (!inside) {
        cx = huge->cellX;
        cy = huge->cellY;
        sx = sy = CELL_MIDDLE_SUB;
    }
    if (registered) {
        setCell(cx, cy);
    } else {
        cellX = static_cast<int16_t>(cx);
        cellY = static_cast<int16_t>(cy);
    }
    subX = static_cast<int16_t>(sx);
    subY = static_cast<int16_t>(sy);
}

void TurretUnit::riderOffset(int32_t value, int32_t& dx, int32_t& dy) {
    dx = 0;
    dy = 0;
    const TurretDesc& d = turretDesc();
    // The barrel sits in the upper 16 bits: 0x00020005 means barrel 2, and the low half is
    // ignored. The unsigned cast turns a negative value into a large number, which the range test
    // rejects, leaving the offset at (0, 0).
    const auto barrel = static_cast<uint32_t>(value) >> 16;
    if (d.barrelPoints == nullptr || barrel >= static_cast<uint32_t>(std::max(d.barrelCount, 0)))
        return;
    // The table holds one row of UNIT_DIRECTIONS points per barrel, so barrel 2 at direction 5 is
    // entry 2 * UNIT_DIRECTIONS + 5.
    const UnitHotPoint& muzzle = d.barrelPoints[barrel * UNIT_DIRECTIONS + direction];
    dx = muzzle.x;
    dy = muzzle.y;
}

// The grids: the huge unit holds the cells, the turret's own footprint stays parked.

void TurretUnit::placeOnGrid() {
    // The same guard opens all four grid methods. While the footprint is parked they change
    // nothing, so the cells held by the huge unit are not counted twice or released by its turret.
    if (!isParked(footprint))
        addVehicleFootprint(footprint, isBigVehicle(desc));
}

void TurretUnit::removeFromGrid() {
    if (!isParked(footprint))
        removeVehicleFootprint(footprint, isBigVehicle(desc));
}

void TurretUnit::reserveCells() {
    if (!isParked(footprint))
        reserveVehicleCells(footprint, isBigVehicle(desc));
}

void TurretUnit::releaseCells() {
    if (!isParked(footprint))
        releaseVehicleCells(footprint, isBigVehicle(desc));
}

// The common answers.

bool TurretUnit::isUnmanned() {
    return false;
}

// The huge unit reports the crew for it.
void TurretUnit::addToForces(uint32_t, uint8_t) {}

void TurretUnit::updateVisibility() {
    if (huge == nullptr) {
        Unit::updateVisibility();
        return;
    }
    // A copy, so it is only as fresh as the huge unit's own last update. Each selection flag then
    // falls when its side no longer sees the turret: the owner's side for the command selection,
    // the local side for the ordinary one.
    seenBy = huge->seenBy;
    if ((seenBy & sideBitOf(owner)) == 0)
        state &= ~UNIT_COMMAND_SELECTED;
    if ((seenBy & localSideMask()) == 0)
        state &= ~UNIT_SELECTED;
}

// Protection by the side the shot comes from, against the turret's direction.
int32_t TurretUnit::computeDamage(Shot& shot, int32_t& boomKind, bool noDamage) {
    int32_t x = 0, y = 0, distance = 0;
    aimPoint(shot.targetX, shot.targetY, x, y, distance);
    // The radius is taken off the distance, so the value can go negative for a point inside it.
    // The direction passed is the turret's own, not the huge unit's.
    return computeShotDamage(*this, x, y, distance - desc->radius, direction, effectiveSkill(),
                             desc->protection, PROTECTION_BY_DIRECTION, shot, boomKind, noDamage);
}

int32_t TurretUnit::takeHit(Shot& shot, bool noDamage) {
    // Morale shots are answered here and do not reach the base handling, whatever noDamage says.
    if (shot.moraleShot)
        return -1;
    return Unit::takeHit(shot, noDamage);
}

void TurretUnit::onUnitChangedSides(Unit* unit, uint32_t newOwner, uint16_t newId) {
    // The null test matters: without it a null unit would match an empty groundTarget and reset
    // the scan. A countdown of 0 makes the next scan due at once.
    if (unit != nullptr && unit == groundTarget) {
        groundTarget = nullptr;
        scanCountdown = 0;
    }
    Unit::onUnitChangedSides(unit, newOwner, newId);
}

void TurretUnit::forgetUnit(Unit* unit) {
    // The pointer is dropped before the base call, so nothing later can follow it to a unit that
    // is gone.
    if (unit != nullptr && unit == groundTarget) {
        groundTarget = nullptr;
        scanCountdown = 0;
    }
    Unit::forgetUnit(unit);
}

void TurretUnit::forgetPlane(Avia* plane) {
    if (plane != nullptr && plane == airTarget) {
        airTarget = nullptr;
        scanCountdown = 0;
    }
    Unit::forgetPlane(plane);
}

int32_t TurretUnit::launchShot(Shot& shot) {
    const TurretDesc& d = turretDesc();
    // The weapon is told by the identity of the shot description. If both weapons share one
    // description the first wins, and a shot matching neither is launched with the second weapon's
    // entry.
    const UnitDescShot& entry = shot.desc == d.weapon1.shot ? d.weapon1 : d.weapon2;
    return fireShotFromDesc(shot, entry, 0);
}
