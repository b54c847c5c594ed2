// The flying plane's order queue: its own chain in the order pool, which always ends with the return
// order; starting and running the head order; and the interface's questions about the plane.
#include "game/kinds/avia.h"

#include "engine/random/random.h"
#include "game/units/avia_list.h"
#include "game/units/order_pool.h"
#include "game/units/unit_registry.h"
#include "game/view/view.h"
#include "game/world/desc/avia_desc.h"

namespace {
// An order's point lies this near (squared pixels, 96 px) when the plane has reached it.
constexpr float ORDER_REACHED_SQ = 9216.0f;
// The offered action that drops the last waypoint; offered with two orders or more.
constexpr int32_t AVIA_OFFER_DROP_LAST = 42;
// The point of a fly or return order is spread by this much on both axes.
constexpr uint32_t SPREAD_MASK = 127;
constexpr int32_t SPREAD_HALF = 63;
// Shift among the modifier bits of a command.
constexpr uint32_t MODIFIER_SHIFT = 1;

bool isReturn(uint32_t kind) {
    return kind == AVIA_ORDER_RETURN || kind == AVIA_ORDER_RETURN_TO;
}

int32_t pointX(const OrderQueueNode& node) {
    return static_cast<int16_t>(orderPointX(node.argument1));
}
int32_t pointY(const OrderQueueNode& node) {
    return static_cast<int16_t>(orderPointY(node.argument1));
}

// A return order whose point names an airfield (y 0, x the index).
bool isLandingOrder(const OrderQueueNode& node) {
    return isReturn(node.order) && pointY(node) == AVIA_HOME_IS_AIRFIELD;
}

uint32_t packPoint(int32_t x, int32_t y) {
    return packOrderPoint(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
}

uint32_t targetValue(const Unit* target) {
    return target != nullptr ? unitHandle(target).value : UNIT_HANDLE_NONE.value;
}

// The node before the first plain return order: the index of the last order ahead of it (NONE when
// the return is the head), and of the return itself (NONE when there is none).
void findReturn(uint16_t head, uint16_t& before, uint16_t& found) {
    before = ORDER_NODE_NONE;
    found = ORDER_NODE_NONE;
    for (uint16_t i = head; i != ORDER_NODE_NONE;) {
        const OrderQueueNode* node = g_orderPool.node(i);
        if (node == nullptr)
            return;
        if (node->order == AVIA_ORDER_RETURN) {
            found = i;
            return;
        }
        before = i;
        i = node->next;
    }
}
} // namespace

bool Avia::headPoint(int32_t& px, int32_t& py) const {
    const OrderQueueNode* head = g_orderPool.node(orderHead);
    if (head == nullptr)
        return false;
    px = pointX(*head);
    py = pointY(*head);
    return true;
}

void Avia::aimNearHeadPoint() {
    int32_t px = 0;
    int32_t py = 0;
    if (!headPoint(px, py))
        return;
    (void)nextRandom(syncRandom);
    const int32_t r = static_cast<int32_t>((nextRandom(syncRandom) >> 16) & SPREAD_MASK);
    setTarget(static_cast<float>(px + r - SPREAD_HALF), static_cast<float>(py + r - SPREAD_HALF), 0.0f);
}

uint32_t Avia::headKind() const {
    const OrderQueueNode* node = g_orderPool.node(orderHead);
    return node != nullptr ? node->order : 0;
}

int32_t Avia::countClassOrders() const {
    return static_cast<int32_t>(g_orderPool.countWhere(
        orderHead, [](UnitOrder order) { return order != AVIA_ORDER_RETURN && order != AVIA_ORDER_FLY; }));
}

void Avia::clearOrders() {
    g_orderPool.clear(orderHead);
    releaseAirfield();
}

bool Avia::hasReturnOrder() const {
    uint16_t before = ORDER_NODE_NONE;
    uint16_t found = ORDER_NODE_NONE;
    findReturn(orderHead, before, found);
    return found != ORDER_NODE_NONE;
}

void Avia::queueReturn() {
    const uint32_t home = packPoint(homeX, homeY);
    if (orderHead == ORDER_NODE_NONE) {
        if (g_orderPool.append(orderHead, AVIA_ORDER_RETURN, home, 0) != ORDER_NODE_NONE)
            startNextOrder();
        return;
    }
    if (!hasReturnOrder())
        (void)g_orderPool.append(orderHead, AVIA_ORDER_RETURN, home, 0);
}

void Avia::pushOrder(uint32_t kind, int32_t px, int32_t py, Unit* target) {
    const uint32_t point = packPoint(px, py);
    const uint32_t unit = targetValue(target);
    if (orderHead == ORDER_NODE_NONE) {
        if (g_orderPool.append(orderHead, kind, point, unit) != ORDER_NODE_NONE)
            startNextOrder();
        return;
    }
    if (headKind() == AVIA_ORDER_RETURN) {
        if (g_orderPool.prepend(orderHead, kind, point, unit) != ORDER_NODE_NONE)
            startNextOrder();
        return;
    }
    uint16_t before = ORDER_NODE_NONE;
    uint16_t found = ORDER_NODE_NONE;
    findReturn(orderHead, before, found);
    if (found == ORDER_NODE_NONE) {
        (void)g_orderPool.append(orderHead, kind, point, unit);
        return;
    }
    // The head is no return, so an order lies ahead of the return: the new one goes after it.
    const uint16_t added = g_orderPool.allocNode();
    OrderQueueNode* node = g_orderPool.node(added);
    OrderQueueNode* previous = g_orderPool.node(before);
    if (node == nullptr || previous == nullptr)
        return;
    node->order = kind;
    node->argument1 = point;
    node->argument2 = unit;
    node->next = previous->next;
    previous->next = added;
}

void Avia::dropLastOrder() {
    if (g_orderPool.queueLength(orderHead) < 2)
        return;
    uint16_t before = ORDER_NODE_NONE;
    uint16_t found = ORDER_NODE_NONE;
    findReturn(orderHead, before, found);
    // The last order ahead of the return, or the last order of a queue without one.
    uint16_t last = before;
    if (found == ORDER_NODE_NONE)
        for (uint16_t i = orderHead; i != ORDER_NODE_NONE; i = g_orderPool.node(i)->next)
            last = i;
    if (last == ORDER_NODE_NONE)
        return;
    if (last == orderHead) {
        (void)finishOrder();
        return;
    }
    for (uint16_t i = orderHead; i != ORDER_NODE_NONE; i = g_orderPool.node(i)->next) {
        OrderQueueNode* node = g_orderPool.node(i);
        if (node->next == last) {
            node->next = g_orderPool.node(last)->next;
            g_orderPool.freeNode(last);
            return;
        }
    }
}

bool Avia::finishOrder() {
    const OrderQueueNode* head = g_orderPool.node(orderHead);
    if (head == nullptr)
        return false;
    const uint16_t done = orderHead;
    orderHead = head->next;
    g_orderPool.freeNode(done);
    if (orderHead == ORDER_NODE_NONE)
        return false;
    startNextOrder();
    return true;
}

void Avia::startNextOrder() {
    releaseAirfield();
    const OrderQueueNode* head = g_orderPool.node(orderHead);
    if (head == nullptr)
        return;
    if (isLandingOrder(*head)) {
        startLanding(pointX(*head));
        return;
    }
    if (head->order != AVIA_ORDER_FLY && !isReturn(head->order))
        return;
    aimNearHeadPoint();
    wantedSpeed = desc->flySpeed;
}

int32_t Avia::orderStep() {
    const OrderQueueNode* head = g_orderPool.node(orderHead);
    if (head == nullptr)
        return AVIA_TO_GROUP;
    if (isLandingOrder(*head))
        return landingStep();
    if (head->order == AVIA_ORDER_FLY || isReturn(head->order)) {
        if (height < desc->altitude)
            height += 1.0f;
        if (AviaList::targetDistanceSq < ORDER_REACHED_SQ)
            return finishOrder() ? AVIA_KEEP : AVIA_TO_GROUP;
        return AVIA_KEEP;
    }
    // An order this class does not do is finished at once.
    return finishOrder() ? AVIA_KEEP : AVIA_TO_GROUP;
}

void Avia::forgetTarget(const Unit* unit) {
    if (unit == nullptr)
        return;
    const uint32_t value = unitHandle(unit).value;
    uint32_t walked = 0;
    for (uint16_t i = orderHead; i != ORDER_NODE_NONE && walked < ORDER_POOL_MAX_NODES; ++walked) {
        OrderQueueNode* node = g_orderPool.node(i);
        if (node == nullptr)
            return;
        if (node->argument2 == value)
            node->argument2 = UNIT_HANDLE_NONE.value;
        i = node->next;
    }
}

void Avia::forgetPlane(const Avia*) {}

int32_t Avia::ordersForActions(bool counted) const {
    return counted ? countClassOrders() : 0;
}

void Avia::listActions(FlagSet96& actions, bool shift) {
    if (desc == nullptr)
        return;
    desc->listActions(actions, ordersForActions(shift));
    if (g_orderPool.queueLength(orderHead) >= 2)
        actions.set(AVIA_OFFER_DROP_LAST);
}

int32_t Avia::canDoAction(int32_t action, int32_t px, int32_t py, ActionTarget target, bool queued) {
    if (desc == nullptr)
        return 0;
    return desc->canDoAction(action, px, py, target.unit(), owner, ordersForActions(queued));
}

int32_t Avia::defaultAction(int32_t px, int32_t py, Unit* target, uint32_t commandFlags) {
    if (desc == nullptr)
        return AVIA_ACTION_FLY;
    return desc->defaultAction(px, py, target, owner, commandFlags,
                               ordersForActions((commandFlags & MODIFIER_SHIFT) != 0));
}
