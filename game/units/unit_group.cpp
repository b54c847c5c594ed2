// The unit group's gathering, its spoken acknowledgement and the order routines every command shares:
// orders to every member, in formation, and to the cheapest member. The commands themselves, which
// choose the routine, are in group_commands.cpp.
#include "game/units/unit_group.h"

#include "engine/random/random.h"
#include "game/flow/flow.h"
#include "game/units/fire_solution.h"
#include "game/units/march_group.h"
#include "game/units/unit.h"
#include "game/units/unit_action.h"
#include "game/units/unit_registry.h"
#include "game/view/sound_ref.h"
#include "game/view/view.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map_queries.h"

#include <cstdint>

UnitGroup g_unitGroup;
OrderMarker g_orderMarker;

namespace {
// Costs from here on are never chosen.
constexpr int32_t CHEAPEST_COST_LIMIT = 0xFFFFFF;
// The one-member routines' actions and the orders of the kinds that carry only numbers.
constexpr int32_t ACTION_ATTACK_POINT = 10;
constexpr int32_t ACTION_ATTACK_POINT_QUEUED = ACTION_SALVO;
constexpr int32_t ACTION_RELOAD = 5;
constexpr int32_t ACTION_BUILD = 31;
constexpr int32_t ACTION_FIX_BRIDGE = 12;
constexpr int32_t ACTION_FILL_CRATER = 13;
constexpr UnitOrder ORDER_ATTACK_POINT = ORDER_SALVO;
constexpr UnitOrder ORDER_FILL_CRATER = 38;
constexpr int32_t ACK_RANDOM_SHIFT = 16;
constexpr uint32_t ACK_RANDOM_MASK = 0x7FFF;
constexpr int ACK_RANDOM_BITS = 15;

bool isLocal(const Unit& unit) {
    return unit.owner == Net::localPlayer;
}

void highlight(Unit& unit) {
    unit.state = static_cast<uint16_t>((unit.state & ~UNIT_HIGHLIGHT_MASK) |
                                       (UNIT_HIGHLIGHT_FULL << UNIT_HIGHLIGHT_SHIFT));
}

void give(Unit& member, UnitOrder order, int32_t x, int32_t y, Unit* target) {
    (void)member.queueOrderAt(order, static_cast<uint16_t>(x), static_cast<uint16_t>(y), target);
}

// The acknowledgement a member would speak; null when it has none.
const SoundRef* ackSoundOf(Unit& member, UnitOrder order) {
    const SoundRef* sound = member.orderAckSound(member.effectiveSkill(), order);
    return sound != nullptr && sound->scheme != nullptr ? sound : nullptr;
}

// What the chosen member of a one-member routine shows the local player.
enum class CheapestFeedback : uint8_t {
    MARKER_ATTACK, // an attack marker at the point
    MARKER_POINT,  // a point marker at the point
    TARGET,        // the target highlighted
};

// One row of the one-member routines: what is asked of the members, and how the winner is ordered.
struct CheapestRule {
    int32_t action = 0;
    bool alwaysQueued = false;    // asked as queued and never cleared
    bool craterUnitsOnly = false; // only lorries and huge units are asked
    CheapestFeedback feedback = CheapestFeedback::TARGET;
};

constexpr CheapestRule CHEAPEST_ATTACK_POINT = {.action = ACTION_ATTACK_POINT,
                                                .feedback = CheapestFeedback::MARKER_ATTACK};
constexpr CheapestRule CHEAPEST_ATTACK_POINT_QUEUED = {
    .action = ACTION_ATTACK_POINT_QUEUED, .alwaysQueued = true, .feedback = CheapestFeedback::MARKER_ATTACK};
constexpr CheapestRule CHEAPEST_RELOAD = {.action = ACTION_RELOAD, .feedback = CheapestFeedback::TARGET};
constexpr CheapestRule CHEAPEST_BUILD = {.action = ACTION_BUILD, .feedback = CheapestFeedback::MARKER_POINT};
constexpr CheapestRule CHEAPEST_FIX_BRIDGE = {.action = ACTION_FIX_BRIDGE,
                                              .feedback = CheapestFeedback::MARKER_POINT};
constexpr CheapestRule CHEAPEST_CRATER = {
    .action = ACTION_FILL_CRATER, .craterUnitsOnly = true, .feedback = CheapestFeedback::MARKER_POINT};
constexpr CheapestRule CHEAPEST_PICKUP = {.action = ACTION_PICK_UP, .feedback = CheapestFeedback::TARGET};
constexpr CheapestRule CHEAPEST_HITCH = {.action = ACTION_HITCH, .feedback = CheapestFeedback::TARGET};

// The order a one-member routine gives its winner.
struct CheapestOrder {
    UnitOrder order = ORDER_STOP;
    int32_t x = 0; // the order's point
    int32_t y = 0;
    Unit* target = nullptr;
    UnitOrder ack = ORDER_STOP; // the order the winner acknowledges
};

bool isCraterUnit(const Unit& unit) {
    return unit.desc->hasFlag(UDF_GRUZ) || unit.desc->hasFlag(UDF_HUGE);
}

// Asks the members in group order and gives the cheapest one the order alone; the group is then that
// member. (x, y) and askTarget are what the members are asked about; the marker goes to (x, y).
void orderCheapest(UnitGroup& group, const CheapestRule& rule, int32_t x, int32_t y, ActionTarget askTarget,
                   const CheapestOrder& given) {
    const bool queued = rule.alwaysQueued || (group.flags & GROUP_QUEUE) != 0;
    Unit* winner = nullptr;
    int32_t best = CHEAPEST_COST_LIMIT;
    int32_t asked = 0;
    for (Unit* member = group.first; member != nullptr; member = member->nextInList) {
        if (rule.craterUnitsOnly && !isCraterUnit(*member))
            continue;
        ++asked;
        const int32_t cost = member->actionCost(rule.action, x, y, askTarget, queued);
        // Strictly lower: equal costs keep the earlier member.
        if (cost < best) {
            best = cost;
            winner = member;
        }
    }
    if (winner == nullptr)
        return;
    if (!rule.alwaysQueued)
        group.clearUnlessQueued(*winner);
    give(*winner, given.order, given.x, given.y, given.target);
    if (isLocal(*winner)) {
        switch (rule.feedback) {
        case CheapestFeedback::MARKER_ATTACK:
            placeOrderMarker(MARKER_ATTACK, x, y);
            break;
        case CheapestFeedback::MARKER_POINT:
            placeOrderMarker(MARKER_POINT, x, y);
            break;
        case CheapestFeedback::TARGET:
            if (given.target != nullptr)
                highlight(*given.target);
            break;
        }
        if (asked > 1)
            highlight(*winner);
    }
    winner->nextInList = nullptr;
    group.first = winner;
    group.acknowledge(given.ack);
}
} // namespace

void placeOrderMarker(int32_t markerVariant, int32_t x, int32_t y) {
    if (markerVariant < 0 || markerVariant >= ORDER_MARKER_VARIANTS || g_orderMarker.animation == nullptr)
        return;
    // The marker draws itself on its own layer; a point off the map or a full pool places none.
    (void)spawnAnimat(*g_orderMarker.animation, x, y, 0, markerVariant, 0,
                      g_orderMarker.layers[markerVariant], 1);
}

void UnitGroup::clear() {
    first = nullptr;
    second = nullptr;
}

void UnitGroup::gather(uint32_t owner, int32_t action, int32_t x, int32_t y, ActionTarget target) {
    clear();
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        if (unit->owner != owner || (unit->state & UNIT_COMMAND_SELECTED) == 0)
            continue;
        if (unit->canDoAction(action, x, y, target) == 0)
            continue;
        unit->nextInList = first;
        first = unit;
    }
}

void UnitGroup::acknowledge(UnitOrder order) {
    if (first == nullptr || !isLocal(*first))
        return;
    uint32_t count = 0;
    for (Unit* member = first; member != nullptr; member = member->nextInList)
        if (ackSoundOf(*member, order) != nullptr)
            ++count;
    if (count == 0)
        return;
    // The speaker is feedback only: it is drawn from the generator that peers do not share.
    const uint32_t r = nextRandom(localRandom);
    uint32_t k = ((r >> ACK_RANDOM_SHIFT) & ACK_RANDOM_MASK) * count >> ACK_RANDOM_BITS;
    for (Unit* member = first; member != nullptr; member = member->nextInList) {
        const SoundRef* sound = ackSoundOf(*member, order);
        if (sound == nullptr)
            continue;
        if (k-- == 0) {
            (void)SoundSystem::play(sound->scheme, sound->volume, sound->delay);
            return;
        }
    }
}

void UnitGroup::clearUnlessQueued(Unit& member) const {
    if ((flags & GROUP_QUEUE) == 0)
        member.clearOrders();
}

void UnitGroup::orderAll(UnitOrder order, bool highlightSelf) {
    for (Unit* member = first; member != nullptr; member = member->nextInList) {
        clearUnlessQueued(*member);
        give(*member, order, 0, 0, nullptr);
        if (highlightSelf && isLocal(*member))
            highlight(*member);
    }
    acknowledge(order);
}

void UnitGroup::orderAllOnTarget(UnitOrder order, Unit* target, bool highlightSelf) {
    for (Unit* member = first; member != nullptr; member = member->nextInList) {
        clearUnlessQueued(*member);
        give(*member, order, 0, 0, target);
        if (isLocal(*member)) {
            if (target != nullptr)
                highlight(*target);
            if (highlightSelf)
                highlight(*member);
        }
    }
    acknowledge(order);
}

void UnitGroup::orderAllAt(UnitOrder order, int32_t x, int32_t y, int32_t markerVariant, bool highlightSelf) {
    bool marked = false;
    for (Unit* member = first; member != nullptr; member = member->nextInList) {
        clearUnlessQueued(*member);
        give(*member, order, x, y, nullptr);
        if (!isLocal(*member))
            continue;
        if (!marked) {
            placeOrderMarker(markerVariant, x, y);
            marked = true;
        }
        if (highlightSelf)
            highlight(*member);
    }
    acknowledge(order);
}

namespace {
// The formation placement shared by the formation routines: soldiers get soldierOrder, the other
// members otherOrder, each at its place around (x, y).
void orderInFormation(UnitGroup& group, UnitOrder soldierOrder, UnitOrder otherOrder, int32_t x, int32_t y,
                      int32_t markerVariant, bool highlightSelf, bool wholeSlots, Unit* target) {
    Formation formation;
    formation.init(x / CELL_PIXELS, y / CELL_PIXELS);
    for (Unit* member = group.first; member != nullptr; member = member->nextInList)
        formation.addUnit(*member);
    if (formation.finish(group.flags)) {
        for (Unit* member = group.first; member != nullptr; member = member->nextInList) {
            group.clearUnlessQueued(*member);
            const bool local = isLocal(*member);
            int32_t cx = 0;
            int32_t cy = 0;
            formation.placeUnit(*member, local ? markerVariant : MARKER_NONE, wholeSlots, cx, cy);
            const UnitOrder order = member->desc->hasFlag(UDF_SOLDIER) ? soldierOrder : otherOrder;
            give(*member, order, cx * CELL_PIXELS, cy * CELL_PIXELS, target);
            if (local) {
                if (target != nullptr)
                    highlight(*target);
                if (highlightSelf)
                    highlight(*member);
            }
        }
    }
    group.acknowledge(soldierOrder);
}
} // namespace

void UnitGroup::orderFormation(UnitOrder order, int32_t x, int32_t y, int32_t markerVariant,
                               bool highlightSelf, bool wholeSlots, Unit* target) {
    orderInFormation(*this, order, order, x, y, markerVariant, highlightSelf, wholeSlots, target);
}

void UnitGroup::orderMarchFormation(UnitOrder soldierOrder, UnitOrder otherOrder, int32_t x, int32_t y,
                                    int32_t markerVariant, bool highlightSelf) {
    orderInFormation(*this, soldierOrder, otherOrder, x, y, markerVariant, highlightSelf, false, nullptr);
}

void UnitGroup::moveTo(int32_t x, int32_t y, bool keepMarch) {
    if (keepMarch)
        orderMarchFormation(ORDER_MOVE, ORDER_MOVE_FORMATION, x, y, MARKER_POINT, false);
    else
        orderFormation(ORDER_MOVE, x, y, MARKER_POINT, false, false, nullptr);
}

void UnitGroup::leaveMarchGroups() {
    for (Unit* member = first; member != nullptr; member = member->nextInList) {
        MarchGroup* old = member->marchGroup;
        if (old == nullptr)
            continue;
        // Out of the group before it counts its members again.
        member->marchGroup = nullptr;
        old->release();
    }
}

void UnitGroup::formMarchGroup(int32_t x, int32_t y) {
    // A group without members would stay in the list (and in every savegame) until the session ends.
    MarchGroup* formed = first != nullptr ? MarchGroup::create() : nullptr;
    if (formed == nullptr) {
        // Without memory for the new group the members still move, each at its own speed.
        leaveMarchGroups();
    } else {
        for (Unit* member = first; member != nullptr; member = member->nextInList) {
            MarchGroup* old = member->marchGroup;
            member->marchGroup = formed;
            ++formed->references;
            if (old != nullptr)
                old->release();
        }
        formed->updateSpeed();
    }
    moveTo(x, y, false);
}

void UnitGroup::orderCheapest10(int32_t x, int32_t y) {
    orderCheapest(*this, CHEAPEST_ATTACK_POINT, x, y, nullptr,
                  {.order = ORDER_ATTACK_POINT, .x = x, .y = y, .ack = ORDER_ATTACK_GROUND});
}

void UnitGroup::orderCheapest11(int32_t x, int32_t y) {
    orderCheapest(*this, CHEAPEST_ATTACK_POINT_QUEUED, x, y, nullptr,
                  {.order = ORDER_ATTACK_POINT, .x = x, .y = y, .ack = ORDER_ATTACK_GROUND});
}

void UnitGroup::orderCheapestReload(Unit* target) {
    orderCheapest(*this, CHEAPEST_RELOAD, 0, 0, target,
                  {.order = ORDER_RELOAD, .target = target, .ack = ORDER_RELOAD});
}

void UnitGroup::orderCheapestBuild(int32_t x, int32_t y, int32_t kind) {
    // The members are asked about the build kind as a plain value.
    const ActionTarget kindArgument = ActionTarget::ofValue(static_cast<uint32_t>(kind));
    const UnitOrder order = ORDER_BUILD1 + static_cast<UnitOrder>(kind);
    orderCheapest(*this, CHEAPEST_BUILD, x, y, kindArgument, {.order = order, .x = x, .y = y, .ack = order});
}

void UnitGroup::orderCheapestFixBridge(int32_t x, int32_t y) {
    orderCheapest(*this, CHEAPEST_FIX_BRIDGE, x, y, nullptr,
                  {.order = ORDER_FIXMOST, .x = x, .y = y, .ack = ORDER_FIXMOST});
}

void UnitGroup::orderCheapestCrater(int32_t x, int32_t y) {
    int32_t craterX = x / CELL_PIXELS;
    int32_t craterY = y / CELL_PIXELS;
    craterPixel(craterX, craterY);
    orderCheapest(*this, CHEAPEST_CRATER, x, y, nullptr,
                  {.order = ORDER_FILL_CRATER, .x = craterX, .y = craterY, .ack = ORDER_FILL_CRATER});
}

void UnitGroup::orderCheapestPickup(Unit* target) {
    orderCheapest(*this, CHEAPEST_PICKUP, 0, 0, target,
                  {.order = ORDER_PICKUP, .target = target, .ack = ORDER_PICKUP});
}

void UnitGroup::orderCheapestHitch(Unit* target) {
    orderCheapest(*this, CHEAPEST_HITCH, 0, 0, target,
                  {.order = ORDER_PRICEP, .target = target, .ack = ORDER_PRICEP});
}
