// A route's savegame record: 56 bytes, the fields in order without the plan link.
#include "game/flow/savegame.h"
#include "game/units/route.h"

#include <algorithm>

namespace {

// The highest direction stored anywhere in the ring.
uint32_t highestStep(const Route& route) {
    uint32_t highest = 0;
    for (int32_t i = 0; i < ROUTE_RING_SIZE; ++i)
        highest = std::max<uint32_t>(highest, route.stepAt(i));
    return highest;
}

} // namespace

void Route::save(SaveOut& out) const {
    out.u8(state);
    out.u16(blocked);
    out.i32(remaining);
    out.f64(progress);
    out.u8(readIndex);
    out.u8(writeIndex);
    out.i8(lastDirection);
    out.bytes(steps, sizeof steps);
    out.u8(failScore);
    out.u8(waitTicks);
    out.u32(replanCount);
}

void Route::load(SaveIn& in) {
    state = in.u8();
    planLink = ROUTE_NO_LINK;
    blocked = in.u16();
    remaining = in.i32();
    progress = in.f64();
    readIndex = in.u8();
    writeIndex = in.u8();
    lastDirection = in.i8();
    if (!in.bytes(steps, sizeof steps))
        *this = Route{};
    failScore = in.u8();
    waitTicks = in.u8();
    replanCount = in.u32();
    // The indexes and the steps' directions index the ring and the direction tables.
    if (!in.within(readIndex, ROUTE_RING_SIZE - 1, "a route's ring index") ||
        !in.within(writeIndex, ROUTE_RING_SIZE - 1, "a route's ring index") ||
        !in.within(static_cast<uint32_t>(lastDirection + 1), DIRECTION_COUNT, "a route's last direction") ||
        !in.within(highestStep(*this), DIRECTION_COUNT - 1, "a route's step direction"))
        *this = Route{};
}
