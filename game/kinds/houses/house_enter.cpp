// Going into a house: who may enter (the own side to a free place, an enemy as an attacker), the
// choice of the place and what the house learns and takes from the soldier.
#include "game/kinds/houses/house_local.h"

#include "game/units/unit_action.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/land/land_dom.h"
#include "game/world/mission/players.h"

#include <algorithm>

namespace {
constexpr int32_t ACTION_SEND_OCCUPANTS = 27; // the occupants go into another unit
constexpr int32_t ACTION_TO_LEVEL = 38;       // the selected occupant moves to the level of x
constexpr int32_t ACTION_ARRANGE = 39;
constexpr int32_t ACTION_PICK_OCCUPANT = 43;
constexpr int32_t RATIO_NO_PLACES = 10000;
// Shares are whole numbers in parts of 10000, so 1 taken place of 3 counts as 3333.
constexpr int32_t RATIO_SCALE = 10000;

// Gives the lowest empty attacker slot; a slot counts as empty while its desc is null.
int32_t freeAttackerSlot(const HouseUnit& unit) {
    for (int32_t k = 0; k < HOUSE_UNIT_PLACES; ++k)
        if (unit.attackers[k].desc == nullptr)
            return k;
    return HOUSE_NO_PLACE;
}

// The first free usable place of a level; HOUSE_NO_PLACE when there is none.
int32_t firstFreeOnLevel(const HouseUnit& unit, int32_t level) {
    for (int32_t p = 0; p < house::placeCount(unit); ++p)
        if (unit.occupants[p].desc == nullptr && house::placeUsable(unit, p) &&
            house::placeLevel(unit, p) == level)
            return p;
    return HOUSE_NO_PLACE;
}

// The balanced choice: the level with the lowest share of taken places (a tie to the level with
// more places; an empty level at once), then its first free place.
int32_t balancedPlace(const HouseUnit& unit) {
    // Both arrays are indexed straight by placeLevel, which must therefore lie in
    // 0..HOUSE_LEVELS-1.
    int32_t taken[HOUSE_LEVELS] = {};
    int32_t total[HOUSE_LEVELS] = {};
    for (int32_t p = 0; p < house::placeCount(unit); ++p) {
        const int32_t level = house::placeLevel(unit, p);
        // The total counts unusable places too, while firstFreeOnLevel accepts only usable ones.
        ++total[level];
        taken[level] += unit.occupants[p].desc != nullptr ? 1 : 0;
    }
    int32_t best = HOUSE_NO_PLACE;
    int32_t bestRatio = 0;
    for (int32_t level = 0; level < HOUSE_LEVELS; ++level) {
        if (firstFreeOnLevel(unit, level) == HOUSE_NO_PLACE)
            continue;
        const int32_t ratio = total[level] == 0 ? RATIO_NO_PLACES : taken[level] * RATIO_SCALE / total[level];
        // Levels are tried from 0 upward, so the lowest empty level wins at once, even when a
        // lower one is already partly filled.
        if (ratio == 0)
            return firstFreeOnLevel(unit, level);
        // With 1 of 2 places taken on one level and 2 of 4 on another, both shares are 5000 and
        // the level with four places wins. If the totals are equal as well, the lower level stays
        // chosen.
        if (best == HOUSE_NO_PLACE || ratio < bestRatio ||
            (ratio == bestRatio && total[level] > total[best])) {
            best = level;
            bestRatio = ratio;
        }
    }
    return best == HOUSE_NO_PLACE ? HOUSE_NO_PLACE : firstFreeOnLevel(unit, best);
}

// Level 1 first, then the lowest level above it, level 0 last; a ruin only on level 0.
int32_t choosePlace(const HouseUnit& unit) {
    // The ruin test comes before the arrange mode, so balancing cannot send a soldier to an upper
    // floor of a ruin.
    if (unit.ruined != 0)
        return firstFreeOnLevel(unit, 0);
    if (unit.arrangeMode == HOUSE_ARRANGE_BALANCED)
        return balancedPlace(unit);
    for (int32_t level = 1; level < HOUSE_LEVELS; ++level) {
        const int32_t place = firstFreeOnLevel(unit, level);
        if (place != HOUSE_NO_PLACE)
            return place;
    }
    return firstFreeOnLevel(unit, 0);
}

// The "none" id is refused before the search, since it names no particular soldier and could match
// any record that was given no id.
bool hasOccupantId(const HouseUnit& unit, uint32_t recordId) {
    if (recordId == SOLDIER_RECORD_ID_NONE)
        return false;
    for (const SoldierRecord& record : unit.occupants)
        if (record.desc != nullptr && record.id == recordId)
            return true;
    return false;
}

// Answers in stages: the state of the building first, then the kind of the soldier, and last the
// sides and the room through sideAnswer.
int32_t entryAnswer(HouseUnit& unit, Unit* entering) {
    if (!unit.isAlive() || house::placeCount(unit) == 0)
        return ACTION_IMPOSSIBLE;
    if (house::evacuationDue(unit) && !house::hasLevelZeroPlace(unit))
        return ACTION_IMPOSSIBLE;
    // Without a soldier the question is only about the building: sides and free places are not
    // looked at, so this answer does not promise room.
    if (entering == nullptr)
        return ACTION_POSSIBLE;
    if (!unit.desc->acceptsPassenger(*entering->desc))
        return ACTION_IMPOSSIBLE;
    return house::sideAnswer(unit, *entering);
}
} // namespace

namespace house {

bool hasFreePlace(const HouseUnit& unit) {
    for (int32_t level = 0; level < HOUSE_LEVELS; ++level)
        if (firstFreeOnLevel(unit, level) != HOUSE_NO_PLACE)
            return true;
    return false;
}

int32_t sideAnswer(const HouseUnit& unit, const Unit& entering) {
    // A fight has just two sides: while it lasts, a soldier of neither the owner nor the attacking
    // side is turned away.
    if (unit.fighting != 0 && entering.owner != unit.owner && entering.owner != unit.attackerOwner)
        return ACTION_IMPOSSIBLE;
    // An enemy needs an attacker slot and not a free place, so a house with a full garrison can
    // still be attacked.
    if (entering.owner != unit.owner && unit.owner != UNIT_OWNER_NOBODY) {
        if (freeAttackerSlot(unit) == HOUSE_NO_PLACE)
            return ACTION_IMPOSSIBLE;
        // A side whose bit is not yet in knownBy gets "possible" even if it is allied to the
        // owner; the alliance counts here only once the side knows the house. isReadyToTakeIn
        // tests the alliance in either case.
        if ((unit.knownBy & sideBit(entering.owner)) == 0)
            return ACTION_POSSIBLE;
        return alliedOther(unit.owner, entering.owner) ? ACTION_IMPOSSIBLE : ACTION_POSSIBLE;
    }
    return hasFreePlace(unit) ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
}

// Stores the soldier in a free slot and returns that slot, or HOUSE_NO_PLACE with nothing changed
// when all are taken. The first attacker also opens the fight, and takeOver later gives his saved
// behaviour to the building.
int32_t enterAsAttacker(HouseUnit& unit, Unit& soldier) {
    const int32_t slot = freeAttackerSlot(unit);
    if (slot == HOUSE_NO_PLACE)
        return slot;
    unit.attackers[slot].storeUnit(soldier);
    // Later attackers only fill slots: the attacking side, the saved behaviour and the starting
    // level stay as the first one set them.
    if (unit.fighting == 0) {
        unit.attackerOwner = soldier.owner;
        unit.fighting = 1;
        unit.savedReference = soldier.aiFlags;
        unit.savedHoldFire = (soldier.state & UNIT_HOLD_FIRE) != 0 ? 1 : 0;
        unit.fightLevel = 1;
    }
    // A wait that is already running is not restarted by the next attacker. The clamp to 255 keeps
    // a longer delay from wrapping in the 8-bit counter.
    if (unit.fightDelay == 0)
        unit.fightDelay = static_cast<uint8_t>(std::clamp(unit.houseType().delayBeforeFight, 0, 255));
    return slot;
}

} // namespace house

int32_t HouseUnit::canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) {
    switch (action) {
    case ACTION_PICK_UP:
        return entryAnswer(*this, target.unit());
    case ACTION_LET_OUT:
        // The target value is the record id of an occupant, not a unit handle.
        return target.value().has_value() && hasOccupantId(*this, *target.value()) ? ACTION_POSSIBLE
                                                                                   : ACTION_IMPOSSIBLE;
    case ACTION_SEND_OCCUPANTS:
        return house::occupantCount(*this) > 0 && target.unit() != nullptr && target.unit() != this
                   ? ACTION_POSSIBLE
                   : ACTION_IMPOSSIBLE;
    case ACTION_TO_LEVEL: {
        // selectedPlace may be HOUSE_NO_PLACE or point at a place emptied since, so both are ruled
        // out before its level is read.
        if (selectedPlace < 0 || selectedPlace >= HOUSE_UNIT_PLACES ||
            occupants[selectedPlace].desc == nullptr)
            return ACTION_IMPOSSIBLE;
        // Here x carries the wanted level; moving to the level the occupant already stands on is
        // refused.
        if (x < 0 || x >= HOUSE_LEVELS || house::placeLevel(*this, selectedPlace) == x)
            return ACTION_IMPOSSIBLE;
        return firstFreeOnLevel(*this, x) != HOUSE_NO_PLACE ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
    }
    case ACTION_ARRANGE:
    case ACTION_PICK_OCCUPANT:
        return ACTION_POSSIBLE;
    default:
        return Unit::canDoAction(action, x, y, target);
    }
}

bool HouseUnit::isReadyToTakeIn(Unit* unit) {
    if (unit == nullptr)
        return false;
    if (unit->owner != owner && owner != UNIT_OWNER_NOBODY && house::occupantCount(*this) > 0)
        // Knocking on the door tells the enemy that the building is held.
        knownBy |= house::sideBit(unit->owner);
    // Only the alliance decides here; whether there is a slot or a place is found out in takeIn.
    return !house::alliedOther(owner, unit->owner);
}

// An enemy goes to the attacker slots, anyone else to a place chosen by choosePlace. When there is
// no room the call returns without storing the soldier and without telling the caller.
void HouseUnit::takeIn(Unit* unit) {
    if (unit == nullptr)
        return;
    if (unit->owner != owner && owner != UNIT_OWNER_NOBODY) {
        static_cast<void>(house::enterAsAttacker(*this, *unit));
        return;
    }
    // The first occupant gives an empty house his behaviour. This must come before he is stored,
    // because the count would no longer be 0, and before choosePlace, which reads arrangeMode.
    if (house::occupantCount(*this) == 0) {
        state = static_cast<uint16_t>((state & ~UNIT_HOLD_FIRE) | (unit->state & UNIT_HOLD_FIRE));
        aiFlags = unit->aiFlags;
        selectedPlace = HOUSE_NO_PLACE;
        arrangeMode = HOUSE_ARRANGE_LOW_FIRST;
    }
    const int32_t place = choosePlace(*this);
    if (place == HOUSE_NO_PLACE)
        return;
    knownBy |= house::sidesSeeing(*this);
    occupants[place].storeUnit(*unit);
    house::freshReload(*this, place);
    // For a house that belonged to nobody this is where it gets its owner.
    takeSideOf(unit->owner);
    // choosePlace treats the by-range mode like low-first, so the garrison is sorted again after
    // each entry; a ruin is left as it is.
    if (arrangeMode == HOUSE_ARRANGE_BY_RANGE && ruined == 0)
        arrange();
}
