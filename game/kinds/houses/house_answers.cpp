// What the house answers about itself and its garrison: the interface's questions (actions, occupant
// list and pick, status, relation), where to aim and stand, the expected damage, experience, supply
// and morale of the occupants, sight and visibility, the statistics and the forces, and the units it
// must forget.
#include "game/kinds/houses/house_local.h"

#include "game/flow/flow.h"
#include "game/flow/net.h"
#include "game/units/session_values.h"
#include "game/units/unit_action.h"
#include "game/units/unit_registry.h"
#include "game/units/unit_status.h"
#include "game/view/interface/interface_state.h"
#include "game/view/view.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/land/land_dom.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"

#include <algorithm>
#include <climits>

namespace {
constexpr int32_t EMPTY_PLACE_PENALTY = 30; // pixels an empty place counts farther off
constexpr int32_t ACTION_ATTACK_GROUND = 23;
constexpr int32_t ACTION_STOP = 1;
constexpr int32_t ACTION_ARRANGE_FIRST = 30; // 30 + the arrangement mode
constexpr int32_t SUPPLY_NONE = 0;
constexpr int32_t SUPPLY_NOTHING_NEEDED = 1;
constexpr int32_t SUPPLY_NEEDED = 3;
constexpr int32_t SUPPLY_FULL = 32768;
// Masked to 0..32767 and shifted down by 16 after the multiplication, a draw adds less than half a
// share in addExperience.
constexpr uint32_t SHARE_RANDOM_MASK = 0x7FFF; // bits 16..30
constexpr int SHARE_RANDOM_SHIFT = 16;
constexpr int32_t SIGHT_MIN = 1;
constexpr int32_t SIGHT_MAX = 31;
constexpr int32_t PERCENT = 100;
constexpr uint8_t STATUS_KIND_NAME_ONLY = 2;
// The words given out for a house the local player's side does not know.
constexpr uint32_t RELATION_NEUTRAL[3] = {2, 2, 0};
constexpr uint8_t FORCES_ANY_GROUP = 0xFF;
constexpr int32_t LEVEL_TAG_SELECTED = 16;

uint8_t localSide() {
    return house::sideBit(Net::localPlayer);
}

// Whether the occupant is on his way out: the running order or a queued one lets him out, or the
// interface has asked for it.
bool isLeaving(const HouseUnit& unit, const SoldierRecord& record) {
    // A running order keeps the soldier's id in its target value, a queued one in its second
    // argument, so the two are compared differently. A null node ends the walk just as the end
    // marker does.
    if (unit.order == ORDER_LET_ONE_OUT && unit.orderTarget.value == record.id)
        return true;
    for (uint16_t at = unit.orderQueue; at != ORDER_NODE_NONE;) {
        const OrderQueueNode* node = g_orderPool.node(at);
        if (node == nullptr)
            break;
        if (node->order == ORDER_LET_ONE_OUT && node->argument2 == record.id)
            return true;
        at = node->next;
    }
    return InterfaceState::isOccupantPending(record.id);
}

// Sight adjustment of a floor: the ruin's positions see less, the upper floors more.
int32_t floorSight(int32_t level, int32_t bonus) {
    // The result comes on top of the house's full sight bonus, which revealFog adds itself. With a
    // bonus of 4, level 0 gives -2 and leaves 2 in total, level 1 leaves 4, level 2 leaves 5, and
    // levels 3 and 4 leave 6.
    switch (level) {
    case 0:
        return -bonus / 2;
    case 2:
        return 1;
    case 3:
        return 2;
    case 4:
        return bonus / 2;
    default:
        return 0;
    }
}

// The hit points of the stages from `first` to the last.
int64_t stageHealth(const HouseUnit& unit, int32_t first, int32_t last) {
    const LandStage* stages = LandDom::instance().stages(unit.house().type);
    int64_t sum = 0;
    // Both ends are clamped to the stage table, and a first stage beyond the last sums to 0.
    // Asking for stages 0 to -1, as happens with an evacuation stage of 0, is therefore allowed.
    for (int32_t stage = std::max(first, 0); stage <= std::min(last, HOUSE_STAGES - 1); ++stage)
        sum += stages[stage].hp;
    return sum;
}

// Whether the slot has room for a round and the supplier can pay for it; both slots are paid from
// the supplier's ammo1. The record must have a description. Requiring a maximum above 0 also keeps
// supplyNeed from dividing by zero.
bool canPay(const SoldierRecord& record, int32_t slot, const Unit& supplier) {
    const int32_t maximum = slot == 0 ? record.desc->ammo1 : record.desc->ammo2;
    const int32_t ammo = slot == 0 ? record.ammo1 : record.ammo2;
    const int32_t cost = slot == 0 ? record.desc->reload1Cost : record.desc->reload2Cost;
    return maximum > 0 && ammo < maximum && cost <= supplier.ammo1;
}
} // namespace

// Finds the soldier by id in the interface's own list, so that list must have been filled first.
// An id that is not in it leaves the current selection as it was.
void HouseUnit::highlightOccupant(bool on, uint32_t occupantId) {
    if (!on || occupantId == SOLDIER_RECORD_ID_NONE) {
        InterfaceState::setSelectedOccupant(-1);
        return;
    }
    const OccupantInfo* list = InterfaceState::occupants();
    const int32_t count = InterfaceState::summary().occupantCount;
    for (int32_t i = 0; list != nullptr && i < count; ++i)
        if (list[i].id == occupantId) {
            InterfaceState::setSelectedOccupant(i);
            return;
        }
}

bool HouseUnit::hasHighlightedOccupant() {
    return selectedPlace != HOUSE_NO_PLACE;
}

// A number outside the type's places gives a zero offset instead of reading past the table.
void HouseUnit::riderOffset(int32_t value, int32_t& dx, int32_t& dy) {
    dx = 0;
    dy = 0;
    if (value < 0 || value >= house::placeCount(*this))
        return;
    dx = houseType().places[value].x2;
    dy = houseType().places[value].y2;
}

// The house's own group or that of one soldier inside is enough; the occupants count whatever the
// second argument says.
bool HouseUnit::isInSelectionGroup(uint8_t group, bool) {
    if (selectionGroup == group)
        return true;
    for (const SoldierRecord& record : occupants)
        if (record.desc != nullptr && record.selectionGroup == group)
            return true;
    return false;
}

// Only the soldiers inside are asked: an empty house is in no squad.
bool HouseUnit::isInSquad(uint8_t value) {
    for (const SoldierRecord& record : occupants)
        if (record.desc != nullptr && record.squad == value)
            return true;
    return false;
}

void HouseUnit::listActions(FlagSet96& actions) {
    if (house::occupantCount(*this) == 0)
        return;
    actions.set(ACTION_ATTACK_GROUND);
    actions.set(ACTION_STOP);
    // The arrangement mode is part of the action number, so it is capped at the last mode to keep
    // the result from running into other actions.
    actions.set(ACTION_ARRANGE_FIRST + std::min<int32_t>(arrangeMode, HOUSE_ARRANGE_BY_RANGE));
}

// updateVisibility puts every participating side into seenBy, so after it has run, what decides
// for such a side is whether the building on the land has been seen and still stands.
bool HouseUnit::isVisibleToLocalPlayer() {
    const uint8_t local = localSide();
    return (house().seenBySides() & local) != 0 && isAlive() && (seenBy & local) != 0;
}

// The number is checked before it is turned into a side bit. A side that does not know about the
// house gets false, whatever the common answer would be.
bool HouseUnit::isVisibleEnemyOf(uint32_t player) {
    return player < static_cast<uint32_t>(PLAYER_COUNT) && (knownBy & house::sideBit(player)) != 0 &&
           Unit::isVisibleEnemyOf(player);
}

// Picks the place nearest to (x, y), with empty places handicapped. An empty place 50 pixels away
// counts as 80 and loses to a manned one at 70. On a tie the lower place number wins.
void HouseUnit::aimPoint(int32_t x, int32_t y, int32_t& px, int32_t& py, int32_t& distance) {
    const int32_t count = house::placeCount(*this);
    if (count == 0) {
        Unit::aimPoint(x, y, px, py, distance);
        return;
    }
    distance = INT32_MAX;
    for (int32_t p = 0; p < count; ++p) {
        int32_t cx = 0, cy = 0;
        house::placePoint(*this, p, cx, cy);
        int32_t d = octagonalDistance(cx - x, cy - y);
        // The handicap stays in the distance handed back, so for an empty place the caller gets 30
        // pixels more than the real length.
        if (occupants[p].desc == nullptr)
            d += EMPTY_PLACE_PENALTY;
        if (d < distance) {
            distance = d;
            px = cx;
            py = cy;
        }
    }
}

// The asked point plays no part: whoever approaches is sent to the exit cell, which the house type
// gives relative to the house's cell.
void HouseUnit::approachCell(int32_t, int32_t, int32_t, int32_t& cx, int32_t& cy) {
    cx = cellX + houseType().exitX;
    cy = cellY + houseType().exitY;
}

// The centre of the exit cell, in map pixels.
void HouseUnit::servicePoint(int32_t x, int32_t y, int32_t& px, int32_t& py, int32_t& kind) {
    int32_t cx = 0, cy = 0;
    approachCell(x, y, 0, cx, cy);
    px = cx * CELL_PIXELS + CELL_PIXELS / 2;
    py = cy * CELL_PIXELS + CELL_PIXELS / 2;
    kind = SERVICE_POINT_CELL_UNIT;
}

// The worst case over the building and each soldier in it. Armour and cover are factors in 256ths:
// 100 damage at an armour value of 128 gives 50 to the house. A soldier's share passes both his
// armour and the cover, so with values of 128 and 64 he takes 128 * 64 * 100 / 65536, which is 12.
int32_t HouseUnit::expectedDamage(int32_t hitType, int32_t damage) {
    if (hitType < 0 || hitType >= HIT_TYPE_CAPACITY)
        return 0;
    const int32_t skill = effectiveSkill();
    int64_t best = int64_t{house::scaled(houseType().armor[hitType][0], skill)} * damage / 256;
    const int64_t cover = house::scaled(houseType().protection[hitType][0], skill);
    const bool officers = house::influenced(*this);
    for (const SoldierRecord& record : occupants) {
        if (record.desc == nullptr)
            continue;
        const int64_t v = house::scaled(record.desc->armor[hitType][0], record.effectiveSkill(officers));
        // The product of two factors in 256ths is brought back by 16 bits. It is worked out in 64
        // bits because three factors can outgrow 32.
        best = std::max(best, (v * cover * damage) >> 16);
    }
    return static_cast<int32_t>(std::clamp<int64_t>(best, INT32_MIN, INT32_MAX));
}

void HouseUnit::relationToLocalPlayer(uint32_t (&words)[3]) {
    if ((knownBy & localSide()) != 0) {
        Unit::relationToLocalPlayer(words);
        return;
    }
    std::copy(std::begin(RELATION_NEUTRAL), std::end(RELATION_NEUTRAL), words);
}

// Answers false on both paths; the caller tells them apart by the kind. Health is counted down to
// the evacuation stage, not to the last one. If the stages from there on hold 200 points and those
// before it 500, a health of 450 leaves 250, shown as 50 percent.
bool HouseUnit::statusInfo(UnitStatusInfo& info) {
    info = UnitStatusInfo{};
    const HouseType& type = houseType();
    info.name = ruined != 0 ? type.ruinedName : type.name;
    if (!isVisibleToLocalPlayer()) {
        info.kind = STATUS_KIND_NAME_ONLY;
        info.health = STATUS_VALUE_NONE;
        info.healthPercent = STATUS_PERCENT_NONE;
        return false;
    }
    info.kind = STATUS_KIND_UNIT;
    const int32_t evacuation = type.evacuationStage;
    // The health is read as a signed 16-bit number, so a value below zero ends as 0 left instead
    // of a huge one.
    const int64_t left = std::max<int64_t>(
        int64_t{static_cast<int16_t>(health)} - stageHealth(*this, evacuation, HOUSE_STAGES - 1), 0);
    const int64_t span = stageHealth(*this, 0, evacuation - 1);
    info.health = static_cast<int32_t>(std::min<int64_t>(left, INT32_MAX));
    // Without a span below the evacuation stage there is nothing to divide by: the smallest share.
    const int64_t percent = span > 0 ? left * PERCENT / span : 1;
    // The lower bound of 1 keeps a visible house from showing 0 percent even when nothing is left
    // above the evacuation stage; the upper one makes the value fit its byte.
    info.healthPercent = static_cast<uint8_t>(std::clamp<int64_t>(percent, 1, 255));
    return false;
}

// Unlike statusInfo this does not ask whether the local player sees the house. It hands out the
// two raw amounts rather than a percentage, and the span is 0 when the evacuation stage is 0.
bool HouseUnit::buildingStripInfo(BuildingStripInfo& info) {
    const HouseType& type = houseType();
    info = BuildingStripInfo{};
    info.houseIndex = houseIndex;
    info.abandoned = ruined != 0;
    info.name = ruined != 0 ? type.ruinedName : type.name;
    // The bar the building shows over the map: what is left above the evacuation stage, over the
    // stages below it.
    const int32_t evacuation = type.evacuationStage;
    info.barHealth = std::max<int64_t>(
        int64_t{static_cast<int16_t>(health)} - stageHealth(*this, evacuation, HOUSE_STAGES - 1), 0);
    info.barSpan = stageHealth(*this, 0, evacuation - 1);
    return true;
}

int32_t HouseUnit::selectionType() {
    return houseType().selType;
}

// Room is reserved for the whole garrison, but soldiers on their way out are left off, so the real
// count is set at the end. Without a list nothing is changed.
void HouseUnit::listOccupants() {
    const int32_t count = house::occupantCount(*this);
    OccupantInfo* list = InterfaceState::reserveOccupants(count);
    if (list == nullptr)
        return;
    const SoldierRecord* sorted[HOUSE_UNIT_PLACES];
    int32_t n = 0;
    for (const SoldierRecord& record : occupants)
        if (record.desc != nullptr && !isLeaving(*this, record))
            sorted[n++] = &record;
    // Ordering by id keeps the rows steady when soldiers change places inside the house.
    std::sort(sorted, sorted + n,
              [](const SoldierRecord* a, const SoldierRecord* b) { return a->id < b->id; });
    const bool officers = house::influenced(*this);
    int32_t selected = -1;
    for (int32_t i = 0; i < n; ++i) {
        sorted[i]->toInfo(list[i], officers);
        list[i].link = 0;
        // The selected place has to be found again by its record, because the sorted row is not
        // the place number. If that soldier is leaving, no row is selected.
        if (selectedPlace >= 0 && selectedPlace < HOUSE_UNIT_PLACES && sorted[i] == &occupants[selectedPlace])
            selected = i;
    }
    InterfaceState::setOccupantCount(n);
    InterfaceState::setSelectedOccupant(selected);
    if (selectedPlace != HOUSE_NO_PLACE && ruined == 0)
        listLevelActions();
}

// The level is stored plus one so that 0 can mean the soldier is not here; the selected place adds
// 16. A soldier on level 2 gives 3, or 19 when selected.
int32_t HouseUnit::occupantPlaceTag(uint32_t occupantId) {
    if (occupantId == SOLDIER_RECORD_ID_NONE)
        return 0;
    for (int32_t p = 0; p < HOUSE_UNIT_PLACES; ++p)
        if (occupants[p].desc != nullptr && occupants[p].id == occupantId)
            return house::placeLevel(*this, p) + 1 + (p == selectedPlace ? LEVEL_TAG_SELECTED : 0);
    return 0;
}

bool HouseUnit::canPassengersEnter(Unit* target) {
    for (const SoldierRecord& record : occupants)
        if (canStoredSoldierBoard(record.desc, owner, target))
            return true;
    return false;
}

// Each soldier uncovers a circle around his own place, not around the middle of the house. A
// skill-scaled sight of 6 with a bonus of 2 on level 2 makes 6 + 2 + 1 = 9 cells, and 50 percent
// weather visibility cuts it to 4.
void HouseUnit::revealFog() {
    const bool officers = house::influenced(*this);
    const int32_t bonus = houseType().bonusSight;
    for (int32_t p = 0; p < HOUSE_UNIT_PLACES; ++p) {
        const SoldierRecord& record = occupants[p];
        if (record.desc == nullptr)
            continue;
        const int32_t sight = std::clamp(house::scaled(record.desc->sight, record.baseSkill(officers)) +
                                             bonus + floorSight(house::placeLevel(*this, p), bonus),
                                         SIGHT_MIN, SIGHT_MAX);
        // The weather is applied after the clamp, so the lower bound of 1 is needed again here.
        const int32_t radius = std::max(sight * weatherVisibilityPercent() / PERCENT, 1);
        int32_t x = 0, y = 0;
        house::placePoint(*this, p, x, y);
        revealCircleForOwner(x / CELL_PIXELS, y / CELL_PIXELS, radius, owner);
    }
    // This can only take sides away: those that no longer see the house stop knowing about it.
    knownBy &= house::sidesSeeing(*this);
}

void HouseUnit::updateVisibility() {
    // A building stands in everybody's map: as a unit it is never hidden.
    seenBy = static_cast<uint8_t>(g_participatingSides & house::SIDE_MASK);
    uint8_t sides = 0;
    const auto addCell = [&](int32_t x, int32_t y) {
        const int32_t cx = x / CELL_PIXELS;
        const int32_t cy = y / CELL_PIXELS;
        // A place's point may lie outside the map, where there is no cell to read.
        if (isInsideMap(cx, cy))
            sides |= static_cast<uint8_t>(mapGrid.cellVisibility[cellIndex(cx, cy)] & house::SIDE_MASK);
    };
    const int32_t count = house::placeCount(*this);
    for (int32_t p = 0; p < count; ++p) {
        int32_t x = 0, y = 0;
        house::placePoint(*this, p, x, y);
        addCell(x, y);
    }
    // A house type without places is judged by the house's own position instead; otherwise no side
    // would ever be counted as seeing it.
    if (count == 0)
        addCell(pixelX(), pixelY());
    // Kept apart from seenBy, which holds every participating side: this one holds the sides that
    // currently see a place's cell.
    houseSeenBy = sides;
    if (!isVisibleToLocalPlayer())
        state &= static_cast<uint16_t>(~UNIT_SELECTED);
}

void HouseUnit::countIntoStats() {
    const int32_t where = zone();
    for (const SoldierRecord& record : occupants)
        if (record.desc != nullptr)
            MissionStats::countManned(owner, record.squad, where);
    // Soldiers fighting their way in are counted too, for their own side rather than the owner's.
    for (const SoldierRecord& record : attackers)
        if (record.desc != nullptr)
            MissionStats::countManned(attackerOwner, record.squad, where);
}

void HouseUnit::addToForces(uint32_t player, uint8_t group) {
    // The house stays: each occupant joins as a unit of its own.
    const int32_t where = zone();
    for (const SoldierRecord& record : occupants)
        if (record.desc != nullptr && (group == FORCES_ANY_GROUP || record.squad == group))
            ForceList::addRecord(player, record, where, FORCE_SINGLE_UNIT);
}

// Deals the amount out from a random place onward, going round the places until it is used up.
// With 10 points for 4 soldiers the share is (2 + 10) / 4 = 3, and each gets 3 or 4 until less
// than a share is left, which goes whole to the next soldier. Those reached late may get little or
// nothing.
void HouseUnit::addExperience(int32_t amount) {
    const int32_t n = house::occupantCount(*this);
    // The loop below relies on this: with no soldier inside, nothing would ever be taken from the
    // amount and it would not end.
    if (n == 0 || amount <= 0)
        return;
    // A share below 1 would never use the amount up.
    const int32_t share = std::max((n / 2 + amount) / n, 1);
    // Also limited to what the 16-bit skill can hold. Points beyond the cap are lost, not passed
    // on to the next soldier.
    const int64_t cap = std::min<uint32_t>(g_experienceCap, 0xFFFF);
    int32_t left = amount;
    int32_t place = static_cast<int32_t>(house::draw() % HOUSE_UNIT_PLACES);
    while (left > 0) {
        SoldierRecord& record = occupants[place];
        place = (place + 1) % HOUSE_UNIT_PLACES;
        if (record.desc == nullptr)
            continue;
        int32_t gain = left;
        if (share <= left) {
            const auto r = static_cast<int64_t>(house::draw() & SHARE_RANDOM_MASK);
            gain = std::min<int32_t>(static_cast<int32_t>(((r * share) >> SHARE_RANDOM_SHIFT) + share), left);
        }
        record.skill = static_cast<uint16_t>(std::clamp<int64_t>(int64_t{record.skill} + gain, 0, cap));
        left -= gain;
    }
}

// The priority is the largest missing part among the slots this supplier can pay for, scaled so
// that an empty slot is 32768. A slot with 3 rounds of 12 gives 9 * 32768 / 12 = 24576. A dead
// house or a null supplier gets a different answer from a garrison that needs nothing.
int32_t HouseUnit::supplyNeed(Unit* supplier, int32_t& priority) {
    priority = 0;
    if (!isAlive() || supplier == nullptr)
        return SUPPLY_NONE;
    for (int32_t p = 0; p < HOUSE_UNIT_PLACES; ++p) {
        const SoldierRecord& record = occupants[p];
        if (record.desc == nullptr || !placeSupplied(p))
            continue;
        for (int32_t slot = 0; slot < 2; ++slot) {
            if (!canPay(record, slot, *supplier))
                continue;
            const int32_t maximum = slot == 0 ? record.desc->ammo1 : record.desc->ammo2;
            const int32_t ammo = slot == 0 ? record.ammo1 : record.ammo2;
            priority =
                std::max(priority, static_cast<int32_t>(int64_t{maximum - ammo} * SUPPLY_FULL / maximum));
        }
    }
    return priority > 0 ? SUPPLY_NEEDED : SUPPLY_NOTHING_NEEDED;
}

// Serves one soldier per call with at most one round for each slot, and answers the time it takes,
// or -1 when nobody could be served.
int32_t HouseUnit::takeSupply(Unit* supplier) {
    if (supplier == nullptr)
        return -1;
    // The eligible places are gathered first so that the draw gives each of them the same chance
    // and cannot land on one that takes nothing.
    int32_t takers[HOUSE_UNIT_PLACES];
    int32_t count = 0;
    for (int32_t p = 0; p < HOUSE_UNIT_PLACES; ++p)
        if (occupants[p].desc != nullptr && placeSupplied(p) &&
            (canPay(occupants[p], 0, *supplier) || canPay(occupants[p], 1, *supplier)))
            takers[count++] = p;
    if (count == 0)
        return -1;
    SoldierRecord& record = occupants[takers[house::draw() % static_cast<uint32_t>(count)]];
    int32_t times[2] = {0, 0};
    for (int32_t slot = 0; slot < 2; ++slot) {
        // Asked again for each slot because the first may have used up what the second needs;
        // without it the supplier's unsigned ammo1 could wrap below zero.
        if (!canPay(record, slot, *supplier))
            continue;
        uint16_t& ammo = slot == 0 ? record.ammo1 : record.ammo2;
        ++ammo;
        const int32_t cost = slot == 0 ? record.desc->reload1Cost : record.desc->reload2Cost;
        supplier->ammo1 = static_cast<uint16_t>(supplier->ammo1 - cost);
        times[slot] = slot == 0 ? record.desc->reload1Time : record.desc->reload2Time;
    }
    // The shorter reload counts half: times of 40 and 20 make 50, and a single reload counts in
    // full.
    return std::max(times[0], times[1]) + std::min(times[0], times[1]) / 2;
}

// The second argument is the place whose soldier is affected; a number outside the places, or an
// empty place, only has the average worked out again. Answers true when the garrison broke and the
// house changed sides.
bool HouseUnit::changeMorale(int32_t delta, uint32_t place, uint32_t newOwner) {
    if (place < static_cast<uint32_t>(HOUSE_UNIT_PLACES) && occupants[place].desc != nullptr) {
        SoldierRecord& record = occupants[place];
        const int32_t value =
            std::clamp(int32_t{record.morale} + delta, house::MORALE_LOWEST, record.desc->moraleMax);
        record.morale = static_cast<int16_t>(value);
    }
    house::averageMorale(*this);
    // An empty house cannot break, however low its morale reads.
    if (morale != house::MORALE_LOWEST || house::occupantCount(*this) == 0)
        return false;
    // The garrison breaks: the building goes over to the side that broke it.
    takeSideOf(newOwner);
    for (SoldierRecord& record : occupants) {
        if (record.desc == nullptr)
            continue;
        // The soldiers who changed sides restart halfway between two of their type's thresholds,
        // at most at their maximum: 40 and 20 give 30. Left at the lowest value, they would break
        // again at the next change.
        const int32_t reset = (record.desc->moraleNoAttack + record.desc->moraleRndMove) / 2;
        record.morale = static_cast<int16_t>(std::min(reset, record.desc->moraleMax));
    }
    // The house's own morale still holds the lowest value from before the reset.
    house::averageMorale(*this);
    arrange();
    return true;
}

// The building outlives its player. The places are cleared first, so it passes to nobody without a
// garrison.
void HouseUnit::onPlayerRemoved(uint32_t player) {
    if (owner != player)
        return;
    for (int32_t p = 0; p < HOUSE_UNIT_PLACES; ++p)
        house::clearPlace(*this, p);
    static_cast<void>(changeUnitOwner(*this, UNIT_OWNER_NOBODY));
}

// Both supplyNeed and takeSupply ask this for each place, so a false answer would keep a place out
// of the need and out of the delivery alike.
bool HouseUnit::placeSupplied(int32_t) const {
    return true;
}

// Each place keeps a plain pointer to its target, apart from what the common part remembers. One
// left behind would still be used after the unit is gone.
void HouseUnit::forgetUnit(Unit* unit) {
    Unit::forgetUnit(unit);
    for (Unit*& target : targets)
        if (target == unit)
            target = nullptr;
}

// A target that changes sides may now be a friend, so the places drop it and have to choose anew.
void HouseUnit::onUnitChangedSides(Unit* unit, uint32_t newOwner, uint16_t newId) {
    Unit::onUnitChangedSides(unit, newOwner, newId);
    for (Unit*& target : targets)
        if (target == unit)
            target = nullptr;
}
