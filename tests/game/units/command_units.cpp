/*
 * Gives command tests units and planes that answer from tables the test fills in and log what they
 * were asked, so a test can check both the outcome and the questions. The fixture's constructor
 * runs reset(), which rebuilds the global state that commands work on: unit registry, march
 * groups, order pool, plane list, player masks and random seed. make() and plane() then add
 * objects to that state. queuedOrders() copies a unit's orders out of the shared pool as plain
 * values that a test can compare.
 */
#include "tests/game/units/command_units.h"

#include "engine/random/random.h"
#include "game/flow/flow.h"
#include "game/units/avia_list.h"
#include "game/units/march_group.h"
#include "game/units/order_pool.h"
#include "game/units/unit_registry.h"
#include "game/world/map/airfields.h"
#include "game/world/mission/players.h"

#include <ostream>
#include <stdexcept>

int32_t CommandUnit::canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) {
    // Logged before the lookup, so refused questions are recorded too.
    asked.push_back({action, x, y, target});
    const auto it = can.find(action);
    return it == can.end() ? ACTION_IMPOSSIBLE : it->second;
}

int32_t CommandUnit::actionCost(int32_t action, int32_t, int32_t, ActionTarget target, bool) {
    // Action 7 is priced by its target first. With hitchCost {gun: 5} and costs {7: 9}, that gun
    // costs 5 and another target 9.
    if (action == 7)
        if (const auto it = hitchCost.find(target.unit()); it != hitchCost.end())
            return it->second;
    const auto it = costs.find(action);
    return it == costs.end() ? ACTION_COST_NO_COMMANDS : it->second;
}

int32_t CommandUnit::classifyTarget(const TargetQuery&) {
    return meaning;
}

int32_t CommandUnit::performOnTarget(const TargetQuery&, int32_t action) {
    // The attempt is logged even when performs is false.
    performedAs.push_back(action);
    return performs ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
}

void CommandUnit::approachCell(int32_t, int32_t, int32_t, int32_t& cx, int32_t& cy) {
    cx = approachX;
    cy = approachY;
}

void CommandUnit::setAltMode(bool on) {
    altMode = on ? 1 : 0;
}

const SoundRef* CommandUnit::orderAckSound(int32_t, UnitOrder ackOrder) {
    ackAsked.push_back(ackOrder);
    return nullptr;
}

CommandDesc::CommandDesc(const char* descName, std::initializer_list<int> flagBits) : UnitDesc(descName) {
    // The values are bit positions, not masks: {3, 5} sets 0x28. The one is widened to 64 bits so
    // that positions above 31 can be shifted to.
    for (const int bit : flagBits)
        classFlags |= uint64_t{1} << bit;
    health = 100;
    canBeCrushed = 1;
}

Unit* CommandDesc::createUnit() const {
    // make() casts its result to CommandUnit, which relies on this type being created here.
    return new CommandUnit();
}

void FakePlane::clearOrders() {
    calls.push_back("clear");
    orders.clear();
}

void FakePlane::queueReturn() {
    // A second call is logged but adds no second return order.
    calls.push_back("return");
    for (const Order& order : orders)
        if (order.kind == AVIA_ORDER_RETURN)
            return;
    orders.push_back({AVIA_ORDER_RETURN, homeX, homeY, nullptr});
}

void FakePlane::pushOrder(uint32_t kind, int32_t px, int32_t py, Unit* target) {
    calls.push_back("push " + std::to_string(kind));
    // New orders go in front of the first return order, so the flight home stays last: pushing
    // kind 3 onto kinds [2, 1] gives [2, 3, 1]. Without a return order the new one is appended.
    auto at = orders.begin();
    while (at != orders.end() && at->kind != AVIA_ORDER_RETURN)
        ++at;
    orders.insert(at, {kind, px, py, target});
}

void FakePlane::dropLastOrder() {
    calls.push_back("drop");
    // Skips the return orders at the end and erases the one before them: [2, 3, 1] becomes [2, 1].
    // A queue that is empty or holds only returns is left as it is.
    auto at = orders.end();
    while (at != orders.begin() && std::prev(at)->kind == AVIA_ORDER_RETURN)
        --at;
    if (at != orders.begin())
        orders.erase(std::prev(at));
}

int32_t FakePlane::canDoAction(int32_t action, int32_t, int32_t, ActionTarget, bool queued) {
    calls.push_back("can " + std::to_string(action) + (queued ? " queued" : ""));
    const auto it = can.find(action);
    return it == can.end() ? 0 : it->second;
}

int32_t FakePlane::defaultAction(int32_t, int32_t, Unit*, uint32_t) {
    calls.push_back("default");
    return meaning;
}

std::vector<QueuedOrder> queuedOrders(const Unit& unit) {
    std::vector<QueuedOrder> out;
    // Nodes are linked by pool index, not by pointer; an index the pool has no node for also ends
    // the walk.
    for (uint16_t index = unit.orderQueue; index != ORDER_NODE_NONE;) {
        const OrderQueueNode* node = g_orderPool.node(index);
        if (node == nullptr)
            break;
        out.push_back({node->order, node->argument1, node->argument2});
        index = node->next;
    }
    return out;
}

void PrintTo(const QueuedOrder& order, std::ostream* os) {
    *os << "{order " << order.order << ", (" << orderPointX(order.argument1) << ", "
        << orderPointY(order.argument1) << "), " << order.argument2 << "}";
}

namespace {
std::vector<std::string> openRows() {
    return std::vector<std::string>(40, std::string(40, '.'));
}

void setUpPlayer(uint32_t owner, uint8_t side) {
    players[owner].kind = PLAYER_HUMAN;
    players[owner].side = side;
    playerSideBit[owner] = static_cast<uint8_t>(1u << side);
    players[owner].occupancyMask = OCCUPANCY_MASK_ALL;
    players[owner].passMask = PASS_MASK_ALL;
}
} // namespace

CommandTest::CommandTest() : map_(openRows()) {
    reset();
}

void CommandTest::reset() {
    planes_.clear();
    resetUnitRegistry();
    freeMarchGroups();
    EXPECT_TRUE(g_orderPool.init());
    AviaList::unlinkAll();
    g_unitGroup.clear();
    g_airfields = Airfields{};
    syncRandom = START_SEED;
    Net::localPlayer = OWNER_LOCAL;
    messageLog.values[1] = 0;
    messageLog.values[2] = 0;
    setUpPlayer(OWNER_LOCAL, 0);
    setUpPlayer(OWNER_ALLY, 0);
    setUpPlayer(OWNER_ENEMY, 1);
    // The masks of all players are cleared first, so that nothing an earlier test set outlives it.
    // The bits below are owner numbers: the enemy's mask becomes 1 | 2 = 3.
    for (uint32_t owner = 0; owner < static_cast<uint32_t>(PLAYER_COUNT); ++owner) {
        playerEnemyMask[owner] = 0;
        playerFriendMask[owner] = 0;
    }
    playerEnemyMask[OWNER_LOCAL] = 1u << OWNER_ENEMY;
    playerEnemyMask[OWNER_ALLY] = 1u << OWNER_ENEMY;
    playerEnemyMask[OWNER_ENEMY] = 1u << OWNER_LOCAL | 1u << OWNER_ALLY;
}

CommandTest::~CommandTest() {
    planes_.clear();
    AviaList::unlinkAll();
    g_unitGroup.clear();
    resetUnitRegistry();
    freeMarchGroups();
    g_orderPool.free();
    for (uint32_t owner : {OWNER_LOCAL, OWNER_ALLY, OWNER_ENEMY}) {
        players[owner] = Player{};
        playerSideBit[owner] = 0;
        playerEnemyMask[owner] = 0;
    }
}

CommandUnit& CommandTest::make(const CommandDesc& desc, uint32_t owner, MapCell cell, bool selected) {
    Unit* unit = createUnit(&desc, owner);
    // The method returns a reference, so a failed creation has to throw.
    if (unit == nullptr)
        throw std::runtime_error("no unit");
    unit->cellX = static_cast<int16_t>(cell.x);
    unit->cellY = static_cast<int16_t>(cell.y);
    // Half of a 32-pixel cell: the unit stands at the centre.
    unit->subX = 16 << SUB_PIXEL_SHIFT;
    unit->subY = 16 << SUB_PIXEL_SHIFT;
    unit->health = 100;
    if (selected)
        unit->state |= UNIT_COMMAND_SELECTED;
    return *static_cast<CommandUnit*>(unit);
}

FakePlane& CommandTest::plane(uint32_t owner, bool selected, int32_t health) {
    // Each plane has its own allocation, so the returned reference and the plane list's entry stay
    // valid when the vector grows.
    planes_.push_back(std::make_unique<FakePlane>());
    FakePlane& made = *planes_.back();
    made.owner = owner;
    made.flags = selected ? AVIA_COMMAND_SELECTED : 0;
    made.health = health;
    AviaList::add(made);
    return made;
}
