// The house's life: what its operations share about places and sides, the set-up from the land's
// record, the per-tick step of the occupants, the idle work and the order driver.
#include "game/kinds/houses/house_local.h"

#include "engine/random/random.h"
#include "game/flow/flow.h"
#include "game/units/unit_action.h"
#include "game/units/unit_container.h"
#include "game/units/unit_registry.h"
#include "game/view/interface/interface_state.h"
#include "game/view/zipline/zipline_strips.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/land/land_dom.h"
#include "game/world/mission/players.h"

#include <algorithm>

namespace {
constexpr int32_t NO_SPEED = 32767;
constexpr uint32_t SWAP_CHANCE_MASK = 63; // two occupants swap places once in 64 ticks
// With the masks and shift below, the product is at most 1023 x 31 = 31713, and 31713 >> 10 is 30,
// so a fresh countdown lies in 0..30.
constexpr uint32_t RELOAD_FIRST_MASK = 0x3FF;
constexpr uint32_t RELOAD_SECOND_MASK = 0x1F;
constexpr int RELOAD_SHIFT = 10;

// Heals a soldier between a quarter and three quarters of his hit points by one.
void recover(SoldierRecord& record) {
    // The quarter rounds down and both ends stay fixed: with 100 hit points a soldier heals from
    // 25 up to 75, while one at 24 or less gains nothing here. The caller must pass a record with
    // a description.
    const int32_t full = record.desc->health;
    const int32_t quarter = full >> 2;
    if (record.health >= quarter && record.health < full - quarter)
        ++record.health;
}

// The medics with supplies treat the wounded soldiers of every place.
void medicsHeal(HouseUnit& unit) {
    // The list holds pointers into the unit's own records, so treatment changes the occupants in
    // place. It is built once, and each medic gets the same list even after an earlier one has
    // treated somebody on it.
    SoldierRecord* wounded[HOUSE_UNIT_PLACES];
    int32_t woundedCount = 0;
    for (SoldierRecord& record : unit.occupants)
        if (record.desc != nullptr && record.desc->hasFlag(UDF_SOLDIER) &&
            record.health < record.desc->health)
            wounded[woundedCount++] = &record;
    if (woundedCount == 0)
        return;
    for (SoldierRecord& record : unit.occupants)
        if (record.desc != nullptr && record.desc->hasFlag(UDF_MEDIC) && record.ammo2 != 0)
            healStoredSoldier(record, wounded, woundedCount);
}

// Two random places swap their occupants when both are on one level, aim at nothing and show no fire.
void randomSwap(HouseUnit& unit) {
    // This draw comes before the test of the place count, so an occupied house uses one draw a
    // tick even when it is too small for a swap. Moving it would shift the later results of the
    // shared generator.
    if ((house::draw() & SWAP_CHANCE_MASK) != 0)
        return;
    // Fewer than two places leaves nothing to swap, and a count of zero would make the remainders
    // below divide by zero.
    const auto places = static_cast<uint32_t>(house::placeCount(unit));
    if (places < 2)
        return;
    // Separate statements fix the order of the two draws. Nothing requires the chosen places to be
    // taken, so a swap with an empty place simply moves the occupant.
    const auto a = static_cast<int32_t>(house::draw() % places);
    const auto b = static_cast<int32_t>(house::draw() % places);
    if (a == b || house::placeLevel(unit, a) != house::placeLevel(unit, b))
        return;
    // swapPlaces leaves the flashes at their windows, so both must be dark or the fire would show
    // at the wrong occupant's place.
    if (unit.targets[a] != nullptr || unit.targets[b] != nullptr || unit.flash[a] != 0 || unit.flash[b] != 0)
        return;
    house::swapPlaces(unit, a, b);
}
} // namespace

namespace house {

uint32_t draw() {
    return nextRandom(syncRandom) >> 16;
}

int32_t scaled(const ValuePair& pair, int32_t skill) {
    // The product is taken in 64 bits so that a large spread cannot overflow before the shift.
    // Base 10, spread 8 and skill 16384 give 10 + (131072 >> 15) = 14.
    return pair.base + static_cast<int32_t>((static_cast<int64_t>(pair.spread) * skill) >> 15);
}

int32_t placeCount(const HouseUnit& unit) {
    // The bounds matter because callers use the count to index the unit's fixed arrays; a negative
    // count in the table reads as no places.
    return std::clamp(unit.houseType().placeCount, 0, HOUSE_UNIT_PLACES);
}

int32_t placeLevel(const HouseUnit& unit, int32_t place) {
    // The answer 0 also stands for a real level-zero place, so a caller who must tell the two
    // apart has to check the range itself.
    if (place < 0 || place >= placeCount(unit))
        return 0;
    return std::clamp<int32_t>(unit.houseType().places[place].group, 0, HOUSE_LEVELS - 1);
}

bool hasLevelZeroPlace(const HouseUnit& unit) {
    for (int32_t p = 0; p < placeCount(unit); ++p)
        if (placeLevel(unit, p) == 0)
            return true;
    return false;
}

bool placeUsable(const HouseUnit& unit, int32_t place) {
    // The range test cannot be left to placeLevel, whose 0 for a place outside the table would
    // make that place count as usable in a ruin.
    return place >= 0 && place < placeCount(unit) && (unit.ruined == 0 || placeLevel(unit, place) == 0);
}

int32_t occupantCount(const HouseUnit& unit) {
    int32_t n = 0;
    // A record without a description is an empty slot. The whole array is counted, whatever number
    // of places the type has.
    for (const SoldierRecord& record : unit.occupants)
        n += record.desc != nullptr ? 1 : 0;
    return n;
}

int32_t attackerCount(const HouseUnit& unit) {
    int32_t n = 0;
    for (const SoldierRecord& record : unit.attackers)
        n += record.desc != nullptr ? 1 : 0;
    return n;
}

void placePoint(const HouseUnit& unit, int32_t place, int32_t& x, int32_t& y) {
    const House& building = unit.house();
    x = building.x;
    y = building.y;
    // A place outside the table, such as HOUSE_NO_PLACE, leaves the building's own point as the
    // answer.
    if (place >= 0 && place < placeCount(unit)) {
        x += unit.houseType().places[place].x;
        y += unit.houseType().places[place].y;
    }
}

bool evacuationDue(const HouseUnit& unit) {
    // Health is read as a signed 16-bit value and the margin may fall below zero: health 50 with
    // an unloadHp of 80 asks for the damage stage of -30.
    const int32_t margin = static_cast<int16_t>(unit.health) - unit.houseType().unloadHp;
    return unit.house().damageStage(margin) >= unit.houseType().evacuationStage;
}

uint8_t sideBit(uint32_t owner) {
    return owner < static_cast<uint32_t>(PLAYER_COUNT) ? playerSideBit[owner] : 0;
}

uint8_t sidesSeeing(const HouseUnit& unit) {
    return static_cast<uint8_t>(unit.house().seenBySides() & SIDE_MASK);
}

bool alliedOther(uint32_t a, uint32_t b) {
    // The range checks come before the owners index the player tables or serve as a shift count.
    if (a >= static_cast<uint32_t>(PLAYER_COUNT) || b >= static_cast<uint32_t>(PLAYER_COUNT) || a == b)
        return false;
    if (players[a].side == players[b].side)
        return false;
    // Only a's mask is read, so the answer is a's view of b and need not hold the other way round.
    return ((playerFriendMask[a] >> b) & 1u) != 0;
}

bool hostile(uint32_t a, uint32_t b) {
    return a < static_cast<uint32_t>(PLAYER_COUNT) && b < static_cast<uint32_t>(PLAYER_COUNT) &&
           ((playerEnemyMask[a] >> b) & 1u) != 0;
}

const UnitDescShot* loadedWeapon(const SoldierRecord& record) {
    if (record.desc == nullptr || !record.desc->hasFlag(UDF_GUNER))
        return nullptr;
    const UnitDescShot* weapon = record.desc->soldierWeapon1;
    if (weapon == nullptr)
        return nullptr;
    // Slot 0 draws on the first ammunition count, any other slot on the second. A weapon marked
    // AMMO_UNUSED passes whatever is left; one that needs 3 a shot is refused with 2.
    const int32_t ammo = weapon->ammoSlot == 0 ? record.ammo1 : record.ammo2;
    return weapon->ammoPerShot == AMMO_UNUSED || ammo >= weapon->ammoPerShot ? weapon : nullptr;
}

bool influenced(const HouseUnit& unit) {
    return unit.officerInfluence() != 0;
}

int32_t weaponRange(const HouseUnit& unit, const SoldierRecord& record) {
    if (record.desc == nullptr || record.desc->soldierWeapon1 == nullptr)
        return 0;
    return scaled(record.desc->soldierWeapon1->range, record.effectiveSkill(influenced(unit)));
}

void clearPlace(HouseUnit& unit, int32_t place) {
    unit.occupants[place] = SoldierRecord{};
    unit.targets[place] = nullptr;
    unit.flash[place] = 0;
    unit.reload[place] = FireTimer{};
    if (unit.selectedPlace == place)
        unit.selectedPlace = HOUSE_NO_PLACE;
}

// The two places must differ, since clearing the old one would otherwise wipe the record just
// copied. Whatever the destination held is overwritten.
void movePlace(HouseUnit& unit, int32_t from, int32_t to) {
    unit.occupants[to] = unit.occupants[from];
    unit.reload[to] = unit.reload[from];
    unit.targets[to] = unit.targets[from];
    unit.flash[to] = 0;
    // The selection has to be noted before clearPlace, which drops it when it points at the old
    // place.
    const bool selected = unit.selectedPlace == from;
    clearPlace(unit, from);
    if (selected)
        unit.selectedPlace = to;
}

void swapPlaces(HouseUnit& unit, int32_t a, int32_t b) {
    std::swap(unit.occupants[a], unit.occupants[b]);
    std::swap(unit.reload[a], unit.reload[b]);
    std::swap(unit.targets[a], unit.targets[b]);
    // The second test must stay an else: with a = 2, b = 5 and place 2 selected, the selection
    // becomes 5, and an independent test would turn it straight back to 2.
    if (unit.selectedPlace == a)
        unit.selectedPlace = b;
    else if (unit.selectedPlace == b)
        unit.selectedPlace = a;
}

void averageMorale(HouseUnit& unit) {
    int32_t sum = 0;
    int32_t n = 0;
    for (const SoldierRecord& record : unit.occupants) {
        if (record.desc == nullptr)
            continue;
        sum += record.morale;
        ++n;
    }
    // The division truncates towards zero, so morales 10, 20 and 25 average to 55 / 3 = 18. The
    // check also keeps an empty house from dividing by zero.
    if (n > 0)
        unit.morale = static_cast<int16_t>(sum / n);
}

void freshReload(HouseUnit& unit, int32_t place) {
    // The draws stand in separate statements because their order inside one expression would be
    // unspecified, and the masks differ. For a = 512 and b = 16 the countdown is 8192 >> 10 = 8.
    const uint32_t a = draw() & RELOAD_FIRST_MASK;
    const uint32_t b = draw() & RELOAD_SECOND_MASK;
    unit.reload[place].timer = static_cast<int16_t>((a * b) >> RELOAD_SHIFT);
    unit.reload[place].burst = 0;
}

void reportLost(HouseUnit& unit, const SoldierRecord& record) {
    CGame::creditOccupantKill(unit, record);
}

void rebuildPanel() {
    createZiplines();
}

bool occupantsTick(HouseUnit& unit) {
    // Comparing with the unit's id spreads the periodic work of different houses over the ticks: a
    // unit with id 70 has low bits 6 and is due at ticks 6, 70, 134 and so on.
    const bool periodTick = (g_unitTick & PERIOD_MASK) == (unit.id & PERIOD_MASK);
    // Read once before the loop, so the reloads of this tick do not see what the officers do at
    // the end of the step.
    const bool officers = influenced(unit);
    bool anyone = false;
    bool medics = false;
    for (int32_t p = 0; p < HOUSE_UNIT_PLACES; ++p) {
        // The flash fades before the test for an empty place, so a window goes dark even when its
        // occupant has gone.
        if (unit.flash[p] != 0)
            --unit.flash[p];
        SoldierRecord& record = unit.occupants[p];
        if (record.desc == nullptr)
            continue;
        anyone = true;
        if (periodTick && record.desc->hasFlag(UDF_SOLDIER))
            recover(record);
        if (const UnitDescShot* weapon = record.desc->soldierWeapon1; weapon != nullptr) {
            // Between the shots of a burst the countdown runs on to minus the burst's pause.
            const int32_t pause =
                unit.reload[p].burst != 0 ? scaled(weapon->reloadTime, record.effectiveSkill(officers)) : 0;
            unit.reload[p].countDown(pause);
        }
        medics = medics || (record.desc->hasFlag(UDF_MEDIC) && record.ammo2 != 0);
    }
    // Runs after the loop, when each place has had its own recovery, and is skipped without a
    // supplied medic so that the wounded are not gathered for nothing.
    if (medics)
        medicsHeal(unit);
    if (periodTick)
        for (SoldierRecord& record : unit.occupants)
            if (record.desc != nullptr && record.isOfficer())
                applyOfficerInfluenceToStored(record, unit.occupants, HOUSE_UNIT_PLACES, true);
    return anyone;
}

void idleWork(HouseUnit& unit) {
    if (unit.owner == UNIT_OWNER_NOBODY)
        return;
    // A fight inside takes the whole step: until it ends there is no scan, no fire from the
    // windows and no evacuation.
    if (unit.fighting != 0) {
        fightStep(unit);
        return;
    }
    // Winners who found no place after a takeover get out as soon as there is room.
    if (attackerCount(unit) > 0)
        releaseLeftoverAttackers(unit);
    // A ruin can still be at the evacuation stage, but it is not evacuated again; its occupants go
    // on scanning and firing unless the house holds its fire.
    if (!evacuationDue(unit) || unit.ruined != 0) {
        if ((unit.state & UNIT_HOLD_FIRE) == 0) {
            scanTargets(unit);
            fireFromWindows(unit);
        }
        return;
    }
    queueEvacuation(unit);
}

} // namespace house

int32_t HouseUnit::marchSpeed() {
    return NO_SPEED;
}

int32_t HouseUnit::computeDamage(Shot&, int32_t& boomKind, bool) {
    boomKind = -1;
    return -1;
}

void HouseUnit::takeSideOf(uint32_t side) {
    if (side == owner)
        return;
    // An occupied house of a type with places cannot be turned over to nobody. A change to another
    // owner passes even with people inside.
    if (side == UNIT_OWNER_NOBODY && house::occupantCount(*this) > 0 && house::placeCount(*this) > 0)
        return;
    static_cast<void>(changeUnitOwner(*this, side));
}

void HouseUnit::initFromRecord(const UnitInitRecord& record) {
    Unit::initFromRecord(record);
    for (int32_t p = 0; p < HOUSE_UNIT_PLACES; ++p) {
        occupants[p] = SoldierRecord{};
        attackers[p] = SoldierRecord{};
        targets[p] = nullptr;
        flash[p] = 0;
        reload[p] = FireTimer{};
    }
    static_cast<void>(randomScanDelay(scanDelay));
    // The land code hands the house number over in the direction word.
    houseIndex = std::min<uint32_t>(record.direction, HOUSE_COUNT - 1);
    knownBy = 0;
    houseSeenBy = 0;
    unloadCountdown = 0;
    moveCountdown = 0;
    fighting = 0;
    fightDelay = 0;
    attackerOwner = 0;
    fightLevel = 0;
    savedReference = 0;
    savedHoldFire = 0;
    selectedPlace = HOUSE_NO_PLACE;
    arrangeMode = HOUSE_ARRANGE_LOW_FIRST;
    // Starting at 0 leaves a type without places with a valid top level.
    topLevel = 0;
    for (int32_t p = 0; p < house::placeCount(*this); ++p)
        topLevel = std::max(topLevel, house::placeLevel(*this, p));
    // A house already due for evacuation starts as a ruin only when it has a level-zero place, the
    // kind that stays usable then. Otherwise the flag stays 0 and putOnMap may mark the house
    // dead.
    ruined = house::evacuationDue(*this) && house::hasLevelZeroPlace(*this) ? 1 : 0;
}

void HouseUnit::putOnMap() {
    // The stage is taken from the plain health, without the unloadHp margin that evacuationDue
    // subtracts. It relies on the ruined flag having been settled first by initFromRecord.
    if (house().damageStage(static_cast<int16_t>(health)) >= houseType().evacuationStage && ruined == 0)
        state |= UNIT_DEAD;
    Unit::putOnMap();
    house::averageMorale(*this);
}

void HouseUnit::tick() {
    baseTick();
    // An empty house neither counts down its scan delay nor draws for a swap, but its orders are
    // still processed. The swap comes before the orders, so they find the occupants in their new
    // places.
    if (house::occupantsTick(*this)) {
        if (scanDelay > 0)
            --scanDelay;
        randomSwap(*this);
    }
    processOrders();
}

int32_t HouseUnit::idle() {
    for (Unit*& target : targets)
        target = nullptr;
    return Unit::idle();
}

bool HouseUnit::startOrder() {
    switch (order) {
    case ORDER_UNLOAD:
        // The point comes in pixels; the house lets its occupants out at its cell.
        orderPoint = house::pointToCell(orderPoint);
        return true;
    case ORDER_MOVE_OCCUPANT:
        moveCountdown = house::moveTicks(*this);
        return true;
    case ORDER_LET_ONE_OUT:
        // A peer's order naming nobody inside changes nothing.
        return canDoAction(ACTION_LET_OUT, 0, 0, ActionTarget::ofValue(orderTarget.value)) !=
               ACTION_IMPOSSIBLE;
    // These need no preparation, as runOrder completes each of them in a single call.
    case ORDER_ARRANGE_OCCUPANTS:
    case ORDER_ABANDON:
    case ORDER_SELECT_OCCUPANT:
        return true;
    default:
        return false;
    }
}

bool HouseUnit::runOrder(UnitOrder current) {
    // True reports the order as finished. ORDER_STOP returns false each time, so the idle work is
    // repeated for as long as that order stands.
    switch (current) {
    case ORDER_STOP:
        house::idleWork(*this);
        return false;
    case ORDER_UNLOAD:
        return unloadFirst() == LetOut::DONE;
    case ORDER_LET_ONE_OUT:
        return letOutById() == LetOut::DONE;
    case ORDER_MOVE_OCCUPANT:
        return house::runMoveOccupant(*this);
    case ORDER_ARRANGE_OCCUPANTS:
        // The remainder wraps the mode round: from HOUSE_ARRANGE_BY_RANGE it goes to 1, and from a
        // lower value to the next one up, so the result stays between 1 and
        // HOUSE_ARRANGE_BY_RANGE.
        arrangeMode = static_cast<uint8_t>(arrangeMode % HOUSE_ARRANGE_BY_RANGE + 1);
        arrange();
        return true;
    case ORDER_ABANDON:
        house::abandon(*this);
        return true;
    case ORDER_SELECT_OCCUPANT:
        // The order's point holds no position here: its x half carries the low bits of the record
        // id, and a y half of zero clears the selection.
        house::selectOccupantById(*this, orderPointX(orderPoint), orderPointY(orderPoint) != 0);
        return true;
    default:
        return Unit::runOrder(current);
    }
}
