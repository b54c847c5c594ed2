// The towers' shared steps of towing a gun: the van and the armoured carrier run the same handshake,
// take the crew aboard the same way and put the gun down by the same rule.
#include "game/kinds/transport/towing.h"

#include "game/kinds/armour/armour_kinds.h"
#include "game/kinds/guns/gun_unit.h"
#include "game/kinds/kinds.h"
#include "game/kinds/transport/furg_unit.h"
#include "game/units/hitch_handshake.h"
#include "game/units/route.h"
#include "game/units/unit_order.h"
#include "game/units/vehicle.h"
#include "game/view/view.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_zones.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32_t HITCH_REACH = 3;         // cells: beyond this the tower does not take part
constexpr int32_t HITCH_PREPARE_REACH = 4; // cells: the prepare step acts below this
constexpr int32_t EXIT_TURN_LIMIT = 3;     // a passenger gets out only with at most this turn
constexpr int32_t MAKE_ROOM_SCATTER = 3;   // cells around the tower the put-out passenger walks to
constexpr int32_t SEARCH_ROOM_SCATTER = 3; // cells around the tower it drives to for room
constexpr uint8_t ALIGHT_TURN_DELAY = 20;  // the tower holds still after letting one out
constexpr uint8_t HITCH_TURN_DELAY = 10;   // ... and after hitching
constexpr int32_t TOW_FACTOR_ONE = 65536;  // tow speed factors are 16.16 fixed point
constexpr int32_t SECTOR_STEPS = BODY_DIRECTIONS / DIRECTION_COUNT;
constexpr int32_t UNLOAD_SCATTER = 3;         // cells: the random unload cell behind an immobile tower
constexpr uint8_t OCCUPANT_NOT_SINGLY = 0x80; // occupant list mark: may not be ordered out alone

GunUnit* asGun(Unit& unit) {
    return dynamic_cast<GunUnit*>(&unit);
}

int32_t cellDistance(const Unit& a, const Unit& b) {
    return std::max(std::abs(a.cellX - b.cellX), std::abs(a.cellY - b.cellY));
}

uint16_t cornerPixel(int32_t cell) {
    return static_cast<uint16_t>(cell * CELL_PIXELS);
}

bool isMoving(const Unit& unit) {
    return (unit.state & UNIT_MOVING) != 0;
}

// The gun's crew places are refilled from the soldier passengers at the end of the tower's list, who
// leave the tower: at most as many as the gun had.
void returnCrew(Vehicle& tower, GunUnit& gun) {
    const int32_t count = gun.crewCount();
    for (GunCrewRecord& place : gun.crew)
        place.clear();
    UnitContainer& aboard = tower.container;
    int32_t next = 0;
    for (int32_t i = 0; i < count && aboard.passengerCount > 0; ++i) {
        const int32_t last = aboard.passengerCount - 1;
        const SoldierRecord& record = aboard.passengers[last];
        if (record.desc == nullptr || !record.desc->hasFlag(UDF_SOLDIER))
            continue;
        gun.crew[next++].assignRecord(record);
        aboard.removeRecord(aboard.passengers, aboard.passengerCount, last);
    }
}

// Makes room for the gun's crew: the last passenger gets out at the published exit and walks off.
void putOutLastPassenger(Vehicle& tower) {
    UnitContainer& aboard = tower.container;
    if (aboard.passengerCount <= 0)
        return;
    Unit* passenger = aboard.alightPassenger(aboard.passengerCount - 1);
    if (passenger != nullptr) {
        int32_t x = tower.cellX;
        int32_t y = tower.cellY;
        (void)randomCellNear(tower.cellX, tower.cellY, MAKE_ROOM_SCATTER, x, y);
        passenger->queueOrderAt(ORDER_MOVE_FORMATION, cornerPixel(x), cornerPixel(y), nullptr);
    }
    tower.wanted = tower.body;
    tower.turnDelay = std::max(tower.turnDelay, ALIGHT_TURN_DELAY);
}

} // namespace

bool mayTowGun(const Unit& tower, int32_t towMask, const Unit& gun) {
    return towMask != 0 && gun.owner == tower.owner && gun.desc->hasFlag(UDF_GUN) &&
           (gun.desc->towingTypeMask & towMask) != 0;
}

int32_t towedCrewCount(const Unit& gun) {
    const auto* towed = dynamic_cast<const GunUnit*>(&gun);
    return towed != nullptr ? towed->crewCount() : 0;
}

bool towerReadyToHitch(Vehicle& tower, Unit& gun, bool (*findExit)(Vehicle& tower)) {
    if (isMoving(tower))
        return false;
    const int32_t distance = cellDistance(tower, gun);
    g_hitchHandshake.hitchDistance = distance;
    if (distance > HITCH_REACH)
        return false;
    const UnitContainer& aboard = tower.container;
    if (aboard.passengerCount + towedCrewCount(gun) > aboard.passengerCapacity) {
        // Only a passenger can get out to make room.
        const bool exit = aboard.passengerCount > 0 && findExit != nullptr && findExit(tower);
        g_hitchHandshake.hitchAnswer = exit ? HITCH_ROOM_CAN_BE_MADE : HITCH_NO_ROOM;
        return false;
    }
    const int32_t direction = hitchDirection(gun.pixelX(), gun.pixelY(), tower.pixelX(), tower.pixelY());
    g_hitchHandshake.hitchAnswer = direction;
    return distance <= 1 && direction == tower.body;
}

void prepareTowerToHitch(Vehicle& tower, Unit& gun, int32_t (*exitHeading)(const Vehicle& tower)) {
    if (isMoving(tower) || g_hitchHandshake.hitchDistance >= HITCH_PREPARE_REACH)
        return;
    const int32_t answer = g_hitchHandshake.hitchAnswer;
    if (answer == HITCH_NO_ROOM) {
        int32_t x = tower.cellX;
        int32_t y = tower.cellY;
        (void)randomCellNear(tower.cellX, tower.cellY, SEARCH_ROOM_SCATTER, x, y);
        tower.setGoalPoint(GOAL_KIND_POINT, x, y);
        return;
    }
    if (answer == HITCH_ROOM_CAN_BE_MADE) {
        if (g_exitPlace.misalignment > EXIT_TURN_LIMIT) {
            const int32_t heading = exitHeading != nullptr ? exitHeading(tower) : g_exitPlace.direction;
            tower.wanted = static_cast<uint8_t>(heading & (BODY_DIRECTIONS - 1));
            return;
        }
        putOutLastPassenger(tower);
        return;
    }
    if (g_hitchHandshake.hitchDistance > 1)
        tower.setGoalUnit(GOAL_KIND_PICKUP, &gun);
    else
        tower.wanted = static_cast<uint8_t>(answer & (BODY_DIRECTIONS - 1));
}

void takeGunCrewAboard(Vehicle& tower, Unit& gun) {
    GunUnit* towed = asGun(gun);
    if (towed == nullptr)
        return;
    UnitContainer& aboard = tower.container;
    for (int32_t place = GUN_CREW - 1; place >= 0; --place) {
        const GunCrewRecord& member = towed->crew[place];
        if (member.desc == nullptr)
            continue;
        // The ready test let the gun come only with room for its crew.
        if (aboard.passengerCount >= aboard.passengerCapacity)
            break;
        aboard.passengers[aboard.passengerCount++].copy(member);
        if (member.desc->hasFlag(UDF_MEDIC))
            aboard.hasMedic = 1;
    }
    aboard.updateMorale();
    tower.wanted = tower.body;
    tower.turnDelay = std::max(tower.turnDelay, HITCH_TURN_DELAY);
}

int32_t towingSpeed(int32_t speed, const int32_t* towSpeeds, const Unit& gun) {
    const int32_t kind = gun.desc->towingTypeIndex;
    if (towSpeeds == nullptr || kind < 0 || kind >= PRICE_TYPE_CAPACITY)
        return speed;
    return static_cast<int32_t>(int64_t{speed} * towSpeeds[kind] / TOW_FACTOR_ONE);
}

bool runPutDown(Vehicle& tower, Unit*& towed) {
    if (towed == nullptr)
        return false;
    if (g_pathStatus == PATH_FAILED) {
        putGunDown(tower, towed);
        return false;
    }
    if (isMoving(tower))
        return true;
    const int32_t pointX = orderPointX(tower.orderPoint);
    const int32_t pointY = orderPointY(tower.orderPoint);
    const int32_t distance = octagonalDistance(pointX - tower.cellX, pointY - tower.cellY);
    if (distance == 0) {
        // Roll one cell on, so that the gun comes to stand on the point.
        tower.clearGoal();
        const int32_t ahead = tower.body / SECTOR_STEPS;
        const int32_t x = tower.cellX + DIRECTION_DX[ahead];
        const int32_t y = tower.cellY + DIRECTION_DY[ahead];
        if (tower.canStepTo(tower.cellX, tower.cellY, x, y, ahead)) {
            // A full ring waits for room.
            (void)tower.plannedRoute.append(static_cast<uint8_t>(ahead));
            return true;
        }
        putGunDown(tower, towed);
        return false;
    }
    if (tower.goal.kind != GOAL_KIND_NONE)
        return true;
    if (distance == 1) {
        putGunDown(tower, towed);
        return false;
    }
    tower.setGoalPoint(GOAL_KIND_POINT, pointX, pointY);
    return true;
}

void putGunDown(Vehicle& tower, Unit*& towed) {
    releaseOnTowerDeath(tower, towed);
    tower.clearGoal();
}

void releaseOnTowerDeath(Vehicle& tower, Unit*& towed) {
    Unit* unit = towed;
    if (unit == nullptr)
        return;
    if (GunUnit* gun = asGun(*unit)) {
        returnCrew(tower, *gun);
        if (gun->crewCount() > 0)
            gun->release();
        else
            gun->releaseUnmanned();
    }
    towed = nullptr;
}

void releaseWhenEmptied(Vehicle& tower, Unit*& towed) {
    if (towed == nullptr || !tower.isUnmanned() || tower.container.passengerCount > 0)
        return;
    if (GunUnit* gun = asGun(*towed))
        gun->releaseUnmanned();
    towed = nullptr;
}

void queueUnloadBehind(Vehicle& tower) {
    if (tower.disabled == 0 || tower.container.passengerCount <= 0 || tower.orderQueue != ORDER_NODE_NONE)
        return;
    // The sector straight behind the hull.
    const int32_t back = ((tower.body + BODY_DIRECTIONS / 2) & (BODY_DIRECTIONS - 1)) / SECTOR_STEPS;
    int32_t x = tower.cellX + 2 * DIRECTION_DX[back];
    int32_t y = tower.cellY + 2 * DIRECTION_DY[back];
    if (!isInsideMargin(x, y)) {
        x = tower.cellX + DIRECTION_DX[back];
        y = tower.cellY + DIRECTION_DY[back];
    }
    if (!isInsideMargin(x, y)) {
        x = tower.cellX;
        y = tower.cellY;
        (void)randomCellNear(tower.cellX, tower.cellY, UNLOAD_SCATTER, x, y);
    }
    tower.queueOrderAt(ORDER_UNLOAD, cornerPixel(x), cornerPixel(y), nullptr);
}

void listTowerOccupants(Unit& tower, bool towing) {
    tower.container.listOccupants();
    if (!towing)
        return;
    // The list holds at most every record; entries past its count are never read.
    const int32_t records = tower.container.crewCount + tower.container.passengerCount;
    OccupantInfo* list = InterfaceState::reserveOccupants(records);
    if (list == nullptr)
        return;
    for (int32_t i = 0; i < records; ++i)
        list[i].link |= OCCUPANT_NOT_SINGLY;
}

Unit* towedGunOf(const Unit& carrier) {
    if (const auto* van = dynamic_cast<const FurgUnit*>(&carrier))
        return van->towed;
    if (const auto* apc = dynamic_cast<const ApcUnit*>(&carrier))
        return apc->towedUnit;
    return nullptr;
}

void attachTowedGun(Unit& carrier, Unit& gun) {
    auto* towedGun = dynamic_cast<GunUnit*>(&gun);
    if (towedGun == nullptr)
        return;
    if (auto* van = dynamic_cast<FurgUnit*>(&carrier))
        van->towed = &gun;
    else if (auto* apc = dynamic_cast<ApcUnit*>(&carrier))
        apc->towedUnit = &gun;
    else
        return;
    towedGun->tower = &carrier;
    towedGun->towX = static_cast<float>(gun.pixelX());
    towedGun->towY = static_cast<float>(gun.pixelY());
}
