// What a soldier of the computer player may go into: houses, armour to ride on, anti-tank guns,
// emplacements and howitzers, as its group's mode, situation and flags allow, and the search that
// sends it walking to the first such unit near it (or near its escort leader).
#include "game/ai/ai_blocks.h"
#include "game/ai/ai_random.h"
#include "game/kinds/guns/gun_unit.h"
#include "game/kinds/houses/house_unit.h"
#include "game/kinds/soldiers/soldier_ai.h"
#include "game/units/ai_marks.h"
#include "game/units/unit_action.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/land/land_dom.h"
#include "game/world/map/map_queries.h"
#include "game/world/mission/players.h"

#include <vector>

namespace {

// The masks of a mode: while attacking, at home, outside.
struct ModeMasks {
    int32_t mode;
    uint32_t attacking, atHome, outside;
};
constexpr ModeMasks MODE_MASKS[] = {
    {GROUP_MODE_HOLD_ZONES, 13, 63, 2},
    {GROUP_MODE_HOLD_ZONE, 13, 61, 0}, // no armour to ride at home, nothing at all outside
    {GROUP_MODE_ARMOUR_ZONES, 12, 14, 2},
    {GROUP_MODE_ESCORT, 9, 11, 2},
    {GROUP_MODE_ARMOUR_ESCORT, 8, 10, 2},
};

// Flag bits of the group that take bits out of the mask.
struct FlagForbids {
    uint32_t flag, forbidden;
};
constexpr FlagForbids FLAG_FORBIDS[] = {
    {GROUP_FLAG_NO_FOREIGN_GUNS, BOARD_ANY_GUNS},
    {GROUP_FLAG_NO_FOREIGN_HOWITZERS, BOARD_ANY_HOWITZERS},
    {GROUP_FLAG_NO_HOUSES, BOARD_HOUSES},
    {GROUP_FLAG_NO_RIDING, BOARD_ARMOUR},
};

bool hasAmmunition(const Unit& unit) {
    return unit.ammo1 != 0 || unit.ammo2 != 0;
}

// The gun's crew is the soldier's: the first taken place decides; a gun without crew is anyone's.
bool crewOfSoldiersGroup(const Unit& candidate, const SoldierUnit& soldier) {
    const auto* gun = dynamic_cast<const GunUnit*>(&candidate);
    if (gun == nullptr)
        return true;
    for (const GunCrewRecord& member : gun->crew)
        if (member.desc != nullptr)
            return member.squad == soldier.squad;
    return true;
}

// Any of the kind, or of the soldier's own group.
bool maskAllowsGroup(uint32_t mask, uint32_t any, uint32_t own, const Unit& candidate, const SoldierUnit& soldier) {
    return (mask & any) != 0 || ((mask & own) != 0 && candidate.squad == soldier.squad);
}

uint8_t sideBitOf(uint32_t owner) {
    return owner < static_cast<uint32_t>(PLAYER_COUNT) ? playerSideBit[owner] : 0;
}

// A house the computer's soldier may go into: no danger, alive, with places, taking the soldier, not
// ruined so far that nobody may enter, and either not known by the soldier's side to be held, or held
// (first occupied place) by the soldier's own group.
bool mayEnterHouse(const SoldierUnit& soldier, Unit& candidate) {
    auto* unit = dynamic_cast<HouseUnit*>(&candidate);
    if (unit == nullptr)
        return false;
    HouseUnit& house = *unit;
    if (house.dangerCount != 0 || !house.isAlive())
        return false;
    const House& building = house.house();
    if (building.type < 0 || building.type >= HOUSE_TYPE_COUNT)
        return false;
    const HouseType& type = LandDom::instance().houseType(building.type);
    if (!type.loaded || type.placeCount <= 0 || !house.desc->acceptsPassenger(*soldier.desc))
        return false;
    if (building.damageStage(static_cast<int16_t>(house.health)) >= type.evacuationStage)
        return false;
    if ((house.knownBy & sideBitOf(soldier.owner)) == 0)
        return true;
    for (const SoldierRecord& occupant : house.occupants)
        if (occupant.desc != nullptr)
            return occupant.squad == soldier.squad;
    return true;
}

bool isRideableArmour(const UnitDesc& d) {
    return d.hasFlag(UDF_ARMOUR) && !d.hasFlag(UDF_TANK) && !d.hasFlag(UDF_SAMO);
}

// The units of the search's square that pass its zone and leader filters, in the square's order.
std::vector<Unit*> searchCandidates(const SoldierUnit& soldier, const BoardSearch& search) {
    std::vector<Unit*> out;
    for (Unit* u = unitsInSquare(soldier.cellX, soldier.cellY, 2 * search.radius + 1, false); u != nullptr;
         u = u->nextInList) {
        if (search.zones != nullptr && !aiUnitInZones(*u, *search.zones))
            continue;
        if (search.leader != nullptr && aiLeaderDistance(*u, *search.leader) > search.maxLeaderDistance)
            continue;
        out.push_back(u);
    }
    return out;
}

bool takesIn(SoldierUnit& soldier, Unit& candidate) {
    return soldier.canDoAction(ACTION_GO_INTO, 0, 0, &candidate) != ACTION_IMPOSSIBLE &&
           candidate.canDoAction(ACTION_PICK_UP, 0, 0, &soldier) != ACTION_IMPOSSIBLE;
}

} // namespace

uint32_t soldierBoardMask(int32_t mode, BoardSituation situation) {
    for (const ModeMasks& masks : MODE_MASKS) {
        if (masks.mode != mode)
            continue;
        switch (situation) {
        case BoardSituation::ATTACKING:
            return masks.attacking;
        case BoardSituation::AT_HOME:
            return masks.atHome;
        case BoardSituation::OUTSIDE:
            return masks.outside;
        }
    }
    return 0;
}

uint32_t boardMaskAllowed(uint32_t mask, uint32_t groupFlags) {
    for (const FlagForbids& rule : FLAG_FORBIDS)
        if ((groupFlags & rule.flag) != 0)
            mask &= ~rule.forbidden;
    return mask;
}

bool mayBoard(const SoldierUnit& soldier, Unit& candidate, uint32_t mask) {
    const UnitDesc& d = *candidate.desc;
    if (d.hasFlag(UDF_ATG))
        return maskAllowsGroup(mask, BOARD_ANY_GUNS, BOARD_OWN_GUNS, candidate, soldier) &&
               hasAmmunition(candidate) && crewOfSoldiersGroup(candidate, soldier);
    if (d.hasFlag(UDF_MACHINE))
        return maskAllowsGroup(mask, BOARD_ANY_GUNS, BOARD_OWN_GUNS, candidate, soldier) &&
               hasAmmunition(candidate) && candidate.isUnmanned();
    if (d.hasFlag(UDF_GAUB))
        return maskAllowsGroup(mask, BOARD_ANY_HOWITZERS, BOARD_OWN_HOWITZERS, candidate, soldier) &&
               hasAmmunition(candidate) && crewOfSoldiersGroup(candidate, soldier);
    if (d.hasFlag(UDF_HOUSE))
        return (mask & BOARD_HOUSES) != 0 && mayEnterHouse(soldier, candidate);
    if (isRideableArmour(d))
        return (mask & BOARD_ARMOUR) != 0 && (candidate.state & UNIT_MOVING) == 0;
    return false;
}

bool boardNearby(SoldierUnit& soldier, uint8_t& countdown, AiWaitPair wait, const BoardSearch& search,
                 uint32_t mask, uint32_t groupFlags) {
    if (!aiCountdown(countdown, wait))
        return false;
    mask = boardMaskAllowed(mask, groupFlags);
    if (mask == 0)
        return false;
    // The list is copied: the entry questions may run square queries of their own.
    for (Unit* candidate : searchCandidates(soldier, search)) {
        if (!mayBoard(soldier, *candidate, mask) || !takesIn(soldier, *candidate))
            continue;
        if (soldier.order != ORDER_STOP)
            soldier.clearOrders();
        soldier.queueOrderAt(ORDER_GOIN, 0, 0, candidate);
        candidate->Unit::aiFlags |= AIMARK_BOARDING;
        return true;
    }
    return false;
}

bool boardNearLeader(SoldierUnit& soldier, uint8_t& countdown, AiWaitPair wait, int32_t maxLeaderDistance,
                     int32_t radius, uint32_t mask, uint32_t groupFlags) {
    const BoardSearch search{radius, nullptr, soldier.aiUnit, maxLeaderDistance};
    return boardNearby(soldier, countdown, wait, search, mask, groupFlags);
}
