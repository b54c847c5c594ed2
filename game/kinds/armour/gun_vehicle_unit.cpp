// The armoured family: set-up, the per-tick steps, the turret, damage over time, the march state and
// the figures on the hull.
#include "engine/random/random.h"
#include "game/ai/ai_blocks.h"
#include "game/ai/ai_random.h"
#include "game/flow/flow.h"
#include "game/kinds/armour/armour_kinds.h"
#include "game/units/session_values.h"
#include "game/units/unit_registry.h"
#include "game/units/vehicle_upkeep.h"
#include "game/world/desc/gun_vehicle_desc.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/map/map.h"
#include "game/world/map/weather.h"
#include "game/world/mission/players.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int32_t RANDOM_SHIFT = 16;
constexpr uint32_t FIRE_TIMER_DRAW_MASK = 1023; // bits 16..25: a fraction of the reload in 1/1024
constexpr int64_t FIRE_TIMER_FRACTION = 1024;
constexpr int32_t AI_WAIT_DIVISOR = 4;
constexpr int32_t DIRECTIONS = 32;
constexpr int32_t DIRECTION_MASK = DIRECTIONS - 1;
constexpr int32_t HALF_TURN_LIMIT = 17; // a difference below this turns the + way
constexpr int32_t SECTOR_SHIFT = 2;     // 32 directions to 8 figure facings
constexpr uint32_t CREW_IDLE_PERIOD = 100;
constexpr uint32_t CREW_IDLE_MASK = 3;
constexpr uint32_t RIDER_PERIOD = 75;
constexpr uint32_t RIDER_DRAW_MASK = 0xFF;
constexpr uint8_t FIGURE_LOADING = 3;  // the crew figures' soldier animation
constexpr uint8_t FIGURE_STANDING = 0; // the riders'
constexpr uint8_t FIGURE_REST_PROGRESS = 1;
constexpr int32_t SUPPLY_IN_NEED = 3;
constexpr int32_t SUPPLY_BUSY = 2;
constexpr int16_t FIRE_TIMER_LOADED = 2; // a timer at least this long: the weapon is reloading
constexpr int32_t SIGHT_CELLS_MAX = 31;
constexpr int64_t LOCAL_SIGHT_TENTHS = 13; // x 1.3 for the local player at the easiest difficulty
constexpr int16_t TIMER_MIN = INT16_MIN;
constexpr int16_t TIMER_MAX = INT16_MAX;

uint32_t draw(uint32_t& generator) {
    return nextRandom(generator) >> RANDOM_SHIFT;
}

int16_t toTimer(int64_t ticks) {
    return static_cast<int16_t>(std::clamp<int64_t>(ticks, TIMER_MIN, TIMER_MAX));
}

// Single play at the easiest difficulty favours the local player.
bool favoursLocalPlayer(const Unit& unit) {
    return !isNetworkGame() && sessionDifficulty() == DIFFICULTY_EASY && unit.owner == Net::localPlayer;
}

// The hull places the figures may take: the crew places first, then the rider places, eight at most.
void hullPlaces(const GunVehicleDesc& d, int32_t& crewPlaces, int32_t& riderPlaces) {
    crewPlaces = std::clamp(d.crewPlaces, 0, ARMOUR_HULL_PLACES);
    riderPlaces = std::clamp(d.riderPlaces, 0, ARMOUR_HULL_PLACES - crewPlaces);
}

// The turret's wait between steps; the kinds without a turret have none.
int32_t turretTurnDelay(const GunVehicleUnit& unit) {
    if (!unit.hasTurret() || unit.desc->hasFlag(UDF_SAMO))
        return 0;
    return std::clamp(static_cast<const TankDesc&>(*unit.desc).gunTurnDelay, 0, 255);
}

// Whether the vehicle may stay in march state: its kind allows marching and it can still fight. (The
// interface's answer for the march switch says the same.)
bool mayMarch(GunVehicleUnit& unit) {
    return unit.gunVehicleDesc().marchEnabled != 0 && unit.canAttack();
}

} // namespace

const GunVehicleDesc& GunVehicleUnit::gunVehicleDesc() const {
    return static_cast<const GunVehicleDesc&>(*desc);
}

void GunVehicleUnit::riderOffset(int32_t value, int32_t& dx, int32_t& dy) {
    dx = 0;
    dy = 0;
    const GunVehicleDesc& d = gunVehicleDesc();
    if (!hasTurret()) {
        // Both guns sit in the hull: each muzzle turns with it. An absent muzzle fires from the
        // vehicle itself.
        if (value == 0 || value == 1) {
            const UnitHotPoint& muzzle = d.headerPoint(value, body);
            if (muzzle.x != MUZZLE_NONE) {
                dx = muzzle.x;
                dy = muzzle.y;
            }
        }
        return;
    }
    if (value == 0) {
        const UnitHotPoint& pivot = d.headerPoint(0, body);
        const UnitHotPoint& muzzle = d.headerPoint(1, turretDir);
        dx = pivot.x + muzzle.x;
        dy = pivot.y + muzzle.y;
    } else if (value == 1) {
        const UnitHotPoint& muzzle = d.headerPoint(2, body);
        if (muzzle.x != MUZZLE_NONE) {
            dx = muzzle.x;
            dy = muzzle.y;
        }
    }
}

void GunVehicleUnit::setAltMode(bool on) {
    const uint8_t wantedState = on ? 1 : 0;
    if (buttonedUp != wantedState)
        buttonedUp = wantedState;
}

int32_t GunVehicleUnit::sightRange() {
    const int32_t r = Vehicle::sightRange();
    if (buttonedUp != 0)
        return r;
    const int64_t bonus =
        int64_t{weather.visibility(mapInfo.weather)} * gunVehicleDesc().marchSightBonus / 100;
    int64_t wider = r + bonus;
    if (favoursLocalPlayer(*this))
        wider = wider * LOCAL_SIGHT_TENTHS / 10;
    return static_cast<int32_t>(std::max<int64_t>(r, std::min<int64_t>(wider, SIGHT_CELLS_MAX)));
}

void GunVehicleUnit::initFromRecord(const UnitInitRecord& record) {
    Vehicle::initFromRecord(record);
    randomScanDelay(scanCountdown);
    // Vehicles start with their weapons partly loaded, at random.
    for (int32_t w = 0; w < ARMOUR_WEAPONS; ++w) {
        const int64_t fraction = draw(syncRandom) & FIRE_TIMER_DRAW_MASK;
        fireTimers[w].timer = toTimer(fraction * weaponReload(w) / FIRE_TIMER_FRACTION);
        fireTimers[w].burst = 0;
    }
    targets[0] = nullptr;
    targets[1] = nullptr;
    aiFlags = static_cast<uint8_t>(aiFlags & ~AI_ATTACK_MOVING);
    aiWaitAttack = static_cast<uint8_t>(aiDrawWait(AI_TANK_WAIT_START_ATTACK));
    aiWaitZoneMove = static_cast<uint8_t>(aiDrawWait(AI_TANK_WAIT_TO_ZONE_MOVE) / AI_WAIT_DIVISOR);
    aiWaitRandomMove = static_cast<uint16_t>(aiDrawWait(AI_TANK_WAIT_RND_MOVE) / AI_WAIT_DIVISOR);
    buttonedUp = 1;
    for (int32_t place = 0; place < ARMOUR_HULL_PLACES; ++place) {
        riderDirs[place] = 0;
        riderAnims[place] = HullFigure{};
    }
    animatedRider = 0;
    crewIdle = 0;
    passengerMarks = FlagSet96{};
    // A vehicle without a turret keeps no turret state: its hull gun turns with the hull.
    if (hasTurret()) {
        turretDir = static_cast<uint8_t>(record.direction & DIRECTION_MASK);
        wantedTurretDir = TURRET_FREE;
        turretDelay = 0;
    }
    flash1 = 0;
    flash2 = 0;
    for (HullPlaceRecord& place : hullRecord)
        place = HullPlaceRecord{};
}

// The vehicle leaves the screen first, then the map as every vehicle does.
void GunVehicleUnit::takeOffMap(bool quiet) {
    hideFromScreen();
    Vehicle::takeOffMap(quiet);
}

void GunVehicleUnit::tick() {
    Vehicle::tick();
    if (scanCountdown > 0)
        --scanCountdown;
    for (int32_t w = 0; w < ARMOUR_WEAPONS; ++w)
        fireTimers[w].countDown(fireTimers[w].burst != 0 ? weaponReload(w) : 0);
    stepMovement();

    for (HullFigure& figure : riderAnims)
        figure.animation = HULL_PLACE_EMPTY;
    const uint32_t now = g_unitTick;
    if (buttonedUp == 0) {
        if (now % CREW_IDLE_PERIOD == 0)
            crewIdle = static_cast<int32_t>(draw(localRandom) & CREW_IDLE_MASK);
        weaponAnimation();
        if (!mayMarch(*this) || ticksSinceHit < ARMOUR_HIT_CLOSE_TICKS)
            setAltMode(true);
    }
    if (container.passengerCount > 0) {
        if (now % RIDER_PERIOD == 0 && container.passengerCapacity > 0)
            animatedRider = static_cast<int32_t>((draw(localRandom) & RIDER_DRAW_MASK) %
                                                 static_cast<uint32_t>(2 * container.passengerCapacity));
        int32_t crewPlaces = 0;
        int32_t riderPlaces = 0;
        hullPlaces(gunVehicleDesc(), crewPlaces, riderPlaces);
        const int32_t shown = std::min(container.passengerCount, riderPlaces);
        for (int32_t i = 0; i < shown; ++i) {
            const int32_t place = crewPlaces + i;
            riderDirs[place] = static_cast<uint8_t>(body >> SECTOR_SHIFT);
            HullFigure& figure = riderAnims[place];
            figure.animation = FIGURE_STANDING;
            figure.progress = i == animatedRider
                                  ? static_cast<uint8_t>(figure.progress + miscTables.settings.onArmorAniTime)
                                  : FIGURE_REST_PROGRESS;
        }
    }

    if (flash1 > 0)
        --flash1;
    turretStep();
    if (flash2 > 0)
        --flash2;
    processOrders();
    burnStep();
}

void GunVehicleUnit::die(uint32_t flags, uint32_t killerOwner) {
    flash1 = 0;
    flash2 = 0;
    for (HullFigure& figure : riderAnims)
        figure.animation = HULL_PLACE_EMPTY;
    Vehicle::die(flags, killerOwner);
}

int32_t GunVehicleUnit::supplyNeed(Unit* supplier, int32_t& priority) {
    const int32_t need = Vehicle::supplyNeed(supplier, priority);
    // A weapon still reloading keeps the supplier from coming yet.
    if (need == SUPPLY_IN_NEED &&
        (fireTimers[0].timer >= FIRE_TIMER_LOADED || fireTimers[1].timer >= FIRE_TIMER_LOADED))
        return SUPPLY_BUSY;
    return need;
}

void GunVehicleUnit::onUnitChangedSides(Unit* unit, uint32_t newOwner, uint16_t newId) {
    for (Unit*& target : targets) {
        if (target == unit) {
            target = nullptr;
            scanCountdown = 0;
        }
    }
    Vehicle::onUnitChangedSides(unit, newOwner, newId);
}

void GunVehicleUnit::forgetUnit(Unit* unit) {
    for (Unit*& target : targets) {
        if (target == unit) {
            target = nullptr;
            scanCountdown = 0;
        }
    }
    Vehicle::forgetUnit(unit);
}

void GunVehicleUnit::turnTowardWanted() {
    if (!hasTurret()) {
        Vehicle::turnTowardWanted();
        return;
    }
    int32_t step = 0;
    if (disabled != 0)
        state &= static_cast<uint16_t>(~UNIT_TURNING);
    else
        step = turnBodyStep();
    if (step == 0)
        return;
    if (wantedTurretDir == TURRET_FREE) {
        turretDir = static_cast<uint8_t>((turretDir + step) & DIRECTION_MASK);
        return;
    }
    const int32_t wantedDir = wantedTurretDir & DIRECTION_MASK;
    const int32_t ahead = (wantedDir - turretDir) & DIRECTION_MASK;
    const int32_t ownWay = ahead < HALF_TURN_LIMIT ? 1 : -1;
    if (turretDir != wantedDir && ownWay == step) {
        turretDir = static_cast<uint8_t>((turretDir + step) & DIRECTION_MASK);
        return;
    }
    // The turret holds its direction against the hull's turn.
    turretDelay = static_cast<uint8_t>(std::max<int32_t>(turretDelay, turretTurnDelay(*this)));
}

void GunVehicleUnit::weaponAnimation() {
    int32_t crewPlaces = 0;
    int32_t riderPlaces = 0;
    hullPlaces(gunVehicleDesc(), crewPlaces, riderPlaces);
    const uint8_t facing = static_cast<uint8_t>((hasTurret() ? turretDir : body) >> SECTOR_SHIFT);
    for (int32_t place = 0; place < crewPlaces; ++place) {
        riderDirs[place] = facing;
        HullFigure& figure = riderAnims[place];
        figure.animation = FIGURE_LOADING;
        if (crewIdle == 0)
            figure.progress = static_cast<uint8_t>(figure.progress + miscTables.settings.onTurretAniTime);
    }
}

void GunVehicleUnit::turretStep() {
    if (!hasTurret())
        return;
    if (turretDelay > 0) {
        --turretDelay;
        return;
    }
    // A wanted direction is kept to the 32 there are, so that the turret always arrives.
    const int32_t goal = wantedTurretDir != TURRET_FREE ? (wantedTurretDir & DIRECTION_MASK) : body;
    if (turretDir == goal)
        return;
    const int32_t ahead = (goal - turretDir) & DIRECTION_MASK;
    const int32_t step = ahead < HALF_TURN_LIMIT ? 1 : -1;
    turretDir = static_cast<uint8_t>((turretDir + step) & DIRECTION_MASK);
    turretDelay = static_cast<uint8_t>(std::max<int32_t>(turretDelay, turretTurnDelay(*this)));
}

void GunVehicleUnit::selfRepairStep() {
    vehicleSelfRepairStep(*this);
}

void GunVehicleUnit::burnStep() {
    vehicleDecayStep(*this);
}
