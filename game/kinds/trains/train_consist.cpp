// The train consist: its wagon list, speed limits, stop point, reversing, coupling and splitting.
#include "game/kinds/trains/train_consist.h"

#include "game/flow/depot_arrival.h"
#include "game/kinds/kinds.h"
#include "game/kinds/trains/huge_unit.h"
#include "game/units/unit.h"
#include "game/world/desc/huge_desc.h"
#include "game/world/map/map_grid.h"

#include <algorithm>
#include <new>
#include <utility>

// Keeps each train as a chain of wagons linked from head to tail, with the chains' consists in a
// list, and derives speed limits and the stop point from them. Single wagons enter and leave
// through addWagon and removeWagon, and couple and splitAt move wagons one at a time through that
// pair, so the limits are recomputed as the chain changes. removeWagon frees a consist that runs
// empty, so a consist pointer may be dead after a call that takes wagons out.
TrainConsist* trainConsists = nullptr;

namespace {
constexpr int32_t BRAKING_FACTOR = 3;
constexpr int32_t BRAKING_SHIFT_DIVISOR = 1024;
constexpr int SPEED_FACTOR_SHIFT = 16;

// A map pixel coordinate kept inside a map side of `cells` cells: a braking distance near a low map
// edge must not wrap the 16-bit stop point round to the far side.
uint16_t clampToMap(int32_t pixel, int32_t cells) {
    // The lower bound of 0 keeps std::clamp valid for a map side of 0 cells, where the upper limit
    // would otherwise be -1.
    const int32_t last = std::max(cells * MAP_CELL_PIXELS - 1, 0);
    return static_cast<uint16_t>(std::clamp(pixel, 0, last));
}

bool isOrderedToMove(const HugeUnit* head) {
    return head != nullptr && head->order == ORDER_MOVE;
}

// The comparison is strict, so level centres answer false and couple then lets b lead.
bool liesFurtherAlong(uint32_t direction, const HugeUnit& a, const HugeUnit& b) {
    switch (direction) {
    case TRAIN_TOWARD_INCREASING_X:
        return a.centreX() > b.centreX();
    case TRAIN_TOWARD_INCREASING_Y:
        return a.centreY() > b.centreY();
    case TRAIN_TOWARD_DECREASING_X:
        return a.centreX() < b.centreX();
    default:
        return a.centreY() < b.centreY();
    }
}

// Walks the links rather than the consists, so the first entry needs no special case. It frees
// nothing, and an unknown consist leaves the list as it is.
void unlinkFromList(TrainConsist*& list, const TrainConsist* consist) {
    for (TrainConsist** at = &list; *at != nullptr; at = &(*at)->next) {
        if (*at == consist) {
            *at = consist->next;
            return;
        }
    }
}

// The engine rules of one wagon description: the strongest engine and the smallest speed factor.
void takeEngine(const UnitDesc* desc, int32_t& engine, int32_t& pull, int32_t& factor) {
    // The flag must be tested before the cast below, which holds only for huge descriptions.
    if (desc == nullptr || !desc->hasFlag(UDF_HUGE))
        return;
    const auto& huge = static_cast<const HugeDesc&>(*desc);
    // The pull belongs to the strongest engine and is not a maximum of its own: engines 500 with
    // pull 20 and 400 with pull 90 give 500 and 20. Between equal engines the first one met
    // counts.
    if (huge.engineValues[0] > engine) {
        engine = huge.engineValues[0];
        pull = huge.engineValues[1];
    }
    factor = std::min(factor, huge.speedFactor);
}
} // namespace

TrainConsist* TrainConsist::create(TrainConsist*& list, uint32_t direction) {
    auto* consist = new (std::nothrow) TrainConsist();
    if (consist == nullptr)
        return nullptr;
    consist->direction = direction & TRAIN_AXIS_MASK;
    // The list argument may be any link, not only the start: the savegame loader passes the last
    // consist's next to append there.
    consist->next = list;
    list = consist;
    return consist;
}

void TrainConsist::addWagon(HugeUnit& wagon) {
    // Both links are overwritten, so the wagon must have left its former consist through
    // removeWagon first.
    wagon.ahead = tail;
    wagon.behind = nullptr;
    if (tail != nullptr)
        tail->behind = &wagon;
    tail = &wagon;
    wagon.consist = this;
    // Only a first wagon sets the stop point. At speed 0 the braking distance is 0 and the point
    // is the wagon's own centre.
    if (head == nullptr) {
        head = &wagon;
        int32_t x = wagon.centreX(), y = wagon.centreY();
        advance(x, y, brakingDistance());
        stopX = clampToMap(x, mapInfo.width);
        stopY = clampToMap(y, mapInfo.height);
    }
    recompute();
}

void TrainConsist::recompute() {
    // With no engine found, engine stays 0 and so does maxSpeed. A wagon that cannot move adds
    // neither its engine nor its speed factor.
    int32_t engine = 0, pull = 0, factor = HUGE_SPEED_FACTOR_ONE;
    for (HugeUnit* wagon = head; wagon != nullptr; wagon = wagon->behind)
        if (wagon->canMove())
            takeEngine(wagon->desc, engine, pull, factor);
    // While the train still enters, the wagons to come count too.
    if (arrival != nullptr) {
        const int32_t count = depotArrivalUnplacedCount(*arrival);
        for (int32_t i = 0; i < count; ++i)
            takeEngine(depotArrivalUnplacedDesc(*arrival, i), engine, pull, factor);
    }
    // The factor is a fraction of 65536: a factor of 32768 turns 600 into 300. The product needs
    // 64 bits before the shift.
    const auto scaled = [factor](int32_t value) {
        return static_cast<int32_t>(
            (uint64_t{static_cast<uint32_t>(factor)} * static_cast<uint32_t>(value)) >> SPEED_FACTOR_SHIFT);
    };
    maxSpeed = scaled(engine);
    acceleration = std::max(scaled(pull), TRAIN_MIN_ACCELERATION);
}

// The result is negative for a point behind the head, and the offset across the axis is ignored.
// Travelling toward decreasing x with the head at 300, a point at 260 gives 40 and one at 340
// gives -40.
int32_t TrainConsist::distanceAhead(uint32_t point) const {
    if (head == nullptr)
        return 0;
    const int32_t x = orderPointX(point), y = orderPointY(point);
    switch (direction) {
    case TRAIN_TOWARD_INCREASING_X:
        return x - head->centreX();
    case TRAIN_TOWARD_INCREASING_Y:
        return y - head->centreY();
    case TRAIN_TOWARD_DECREASING_X:
        return head->centreX() - x;
    case TRAIN_TOWARD_DECREASING_Y:
        return head->centreY() - y;
    default:
        return 0;
    }
}

// The result may lie outside the map, so callers clamp it before storing it in the 16-bit stop
// point.
void TrainConsist::advance(int32_t& x, int32_t& y, int32_t d) const {
    switch (direction) {
    case TRAIN_TOWARD_INCREASING_X:
        x += d;
        break;
    case TRAIN_TOWARD_INCREASING_Y:
        y += d;
        break;
    case TRAIN_TOWARD_DECREASING_X:
        x -= d;
        break;
    case TRAIN_TOWARD_DECREASING_Y:
        y -= d;
        break;
    default:
        break;
    }
}

void TrainConsist::setStopPoint(uint32_t point) {
    stopX = clampToMap(orderPointX(point), mapInfo.width);
    stopY = clampToMap(orderPointY(point), mapInfo.height);
}

int32_t TrainConsist::brakingDistance() const {
    // Speed 1024 at acceleration 8 gives 3145728 / 8 / 1024 = 384 pixels. The square is taken in
    // 64 bits because it soon outgrows 32, and the divisions round down, so a slow train may get
    // 0.
    const int64_t square = int64_t{speed} * speed * BRAKING_FACTOR;
    return static_cast<int32_t>(square / acceleration / BRAKING_SHIFT_DIVISOR);
}

void TrainConsist::brake() {
    if (head == nullptr)
        return;
    int32_t x = head->centreX(), y = head->centreY();
    // Only the stop point moves; the speed is left alone.
    advance(x, y, brakingDistance());
    stopX = clampToMap(x, mapInfo.width);
    stopY = clampToMap(y, mapInfo.height);
}

int32_t TrainConsist::reverseOrBrake() {
    if (arrival != nullptr)
        return TRAIN_ENTERING;
    // Speed has no sign and acts along the direction, so turning a moving train would throw its
    // motion round at once. A moving train must therefore be asked again once it stands.
    if (speed == 0) {
        reverse();
        return TRAIN_REVERSED;
    }
    brake();
    return TRAIN_BRAKING;
}

void TrainConsist::reverse() {
    // Adding 2 modulo 4 keeps the axis and flips the sense: 1 becomes 3, and 3 becomes 1.
    direction = (direction + 2) & TRAIN_AXIS_MASK;
    for (HugeUnit* wagon = head; wagon != nullptr;) {
        // Read before the swap, after which behind leads back to the wagon already passed.
        HugeUnit* const next = wagon->behind;
        std::swap(wagon->ahead, wagon->behind);
        wagon = next;
    }
    std::swap(head, tail);
}

TrainConsist* TrainConsist::findCouplingPartner(TrainConsist* list) const {
    if (head == nullptr)
        return nullptr;
    int32_t frontX = head->centreX(), frontY = head->centreY();
    head->hugeDesc().addExtent(static_cast<int32_t>(direction), frontX, frontY);
    for (TrainConsist* other = list; other != nullptr; other = other->next) {
        if (other->head == nullptr || !other->head->isAlive())
            continue;
        int32_t x = 0, y = 0;
        // A train going the same way can be touched at its tail, an oncoming one at its head. The
        // oncoming test wraps correctly: for direction 1, (1 - 2) & 3 is 3.
        if (other->direction == direction) {
            x = other->tail->centreX();
            y = other->tail->centreY();
            other->tail->hugeDesc().addExtentReversed(static_cast<int32_t>(other->direction), x, y);
        } else if (((other->direction - 2) & TRAIN_AXIS_MASK) == direction) {
            x = other->head->centreX();
            y = other->head->centreY();
            other->head->hugeDesc().addExtent(static_cast<int32_t>(other->direction), x, y);
        } else {
            continue;
        }
        // The limit is exclusive: a distance of 4 couples, 5 does not.
        if (octagonalDistance(x - frontX, y - frontY) < TRAIN_COUPLING_REACH)
            return other;
    }
    return nullptr;
}

void TrainConsist::couple(TrainConsist*& list, TrainConsist* a, TrainConsist* b) {
    // The test for a == b matters because findCouplingPartner may answer the asking consist.
    if (a == nullptr || b == nullptr || a == b || a->head == nullptr || b->head == nullptr ||
        !a->head->isAlive() || !b->head->isAlive())
        return;
    // The direction of a wins unless only b is ordered to move.
    const uint32_t common =
        isOrderedToMove(a->head) || !isOrderedToMove(b->head) ? a->direction : b->direction;
    // One reversal gives the common direction only if both trains share an axis, which
    // findCouplingPartner ensures for its answer.
    for (TrainConsist* consist : {a, b})
        if (consist->direction != common)
            consist->reverse();
    // Compared after the reversals, since these exchange head and tail.
    const bool aLeads = liesFurtherAlong(common, *a->head, *b->head);
    TrainConsist* const front = aLeads ? a : b;
    TrainConsist* const rear = aLeads ? b : a;

    // The rear train's order is noted now, because its consist is gone after the loop; the wagon
    // itself lives on.
    HugeUnit* const rearHead = rear->head;
    const bool rearWasMoving = isOrderedToMove(rearHead);
    const uint32_t rearPoint = rearHead->orderPoint;
    // Handed over before the wagons move, so that each recompute of the front train counts the
    // units still to come.
    front->arrival = rear->arrival;
    rear->arrival = nullptr;
    // The rear consist is freed with its last wagon.
    while (rear->head != nullptr) {
        HugeUnit* const wagon = rear->head;
        // Must be read before removeWagon, which frees rear along with its last wagon; testing
        // rear->head after that would touch freed memory.
        const bool last = wagon->behind == nullptr;
        removeWagon(list, *wagon);
        front->addWagon(*wagon);
        if (last)
            break;
    }
    // The front head's own move order has priority; the rear order is passed on only when there is
    // none.
    if (!isOrderedToMove(front->head) && rearWasMoving)
        front->head->pushOrder(ORDER_MOVE, rearPoint, 0);
    rearHead->clearOrders();
}

TrainConsist* TrainConsist::splitAt(TrainConsist*& list, HugeUnit& wagon) {
    TrainConsist* const old = wagon.consist;
    // Refusing the head leaves the old consist at least one wagon, so the loop below never frees
    // it.
    if (old == nullptr || old->head == &wagon)
        return nullptr;
    TrainConsist* const split = create(list, old->direction);
    if (split == nullptr)
        return nullptr;
    // Set before the loop, because the first addWagon derives the stop point from the speed.
    split->speed = old->speed;
    split->arrival = old->arrival;
    old->arrival = nullptr;
    for (HugeUnit* moving = &wagon; moving != nullptr;) {
        // removeWagon clears the link, so it is read first.
        HugeUnit* const next = moving->behind;
        removeWagon(list, *moving);
        split->addWagon(*moving);
        moving = next;
    }
    return split;
}

void TrainConsist::detachWagon(TrainConsist*& list, HugeUnit& wagon) {
    if (wagon.consist == nullptr)
        return;
    // For A-B-C, taking out B first splits off C, then B, and removeWagon frees B's short-lived
    // consist while A keeps the old one. If a split finds no memory, B still leaves and its
    // neighbours are linked together.
    if (wagon.behind != nullptr)
        (void)splitAt(list, *wagon.behind);
    if (wagon.consist->head != &wagon)
        (void)splitAt(list, wagon);
    removeWagon(list, wagon);
}

void TrainConsist::removeWagon(TrainConsist*& list, HugeUnit& wagon) {
    TrainConsist* const consist = wagon.consist;
    if (consist == nullptr)
        return;
    if (wagon.ahead != nullptr)
        wagon.ahead->behind = wagon.behind;
    else
        consist->head = wagon.behind;
    if (wagon.behind != nullptr)
        wagon.behind->ahead = wagon.ahead;
    else
        consist->tail = wagon.ahead;
    wagon.consist = nullptr;
    wagon.ahead = nullptr;
    wagon.behind = nullptr;
    // The caller's pointer to this consist is invalid from here on.
    if (consist->head == nullptr) {
        unlinkFromList(list, consist);
        delete consist;
        return;
    }
    consist->recompute();
}

void freeTrainConsists() {
    while (trainConsists != nullptr) {
        TrainConsist* const consist = trainConsists;
        // The list moves on before the delete, so next is never read from freed memory.
        trainConsists = consist->next;
        // Wagons that outlive their consist (freed after it) must not reach back into it.
        for (HugeUnit* wagon = consist->head; wagon != nullptr;) {
            HugeUnit* const next = wagon->behind;
            wagon->consist = nullptr;
            wagon->ahead = nullptr;
            wagon->behind = nullptr;
            wagon = next;
        }
        delete consist;
    }
}
