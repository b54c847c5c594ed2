// The turret's arc and its turning: it turns one step at a time toward its wanted direction, only
// inside the arc of its place, and never through the dead sector of a limited arc.
#include "game/kinds/trains/turret_unit.h"

#include "game/kinds/trains/huge_unit.h"
#include "game/world/desc/huge_desc.h"

#include <algorithm>

namespace {
constexpr int32_t DIRECTION_COUNT = 32;
constexpr int32_t DIRECTION_MASK = DIRECTION_COUNT - 1;
constexpr int32_t FULL_CIRCLE_DEFAULT = 16;
// On the full circle a way up of this many steps or more is the longer one.
constexpr int32_t LONGER_WAY_UP = 17;
} // namespace

void TurretUnit::arc(int32_t& start, int32_t& end) const {
    if (huge == nullptr || index < 0) {
        start = 0;
        end = HUGE_FULL_ARC_END;
        return;
    }
    huge->turretArc(index, start, end);
}

bool TurretUnit::isFullArc() const {
    int32_t start = 0, end = 0;
    arc(start, end);
    return start == 0 && end == HUGE_FULL_ARC_END;
}

bool TurretUnit::isInArc(int32_t dir) const {
    int32_t start = 0, end = 0;
    arc(start, end);
    if (start <= end)
        return start <= dir && dir <= end;
    // An arc that wraps past 31 is shifted to start at 0.
    return ((dir - start) & DIRECTION_MASK) <= end + DIRECTION_COUNT - start;
}

int32_t TurretUnit::directionTo(int32_t x, int32_t y) const {
    int32_t px = 0, py = 0;
    pixelPosition(px, py);
    return fireDirection(x - px, y - py);
}

int32_t TurretUnit::defaultDirection() const {
    if (huge == nullptr || index < 0)
        return FULL_CIRCLE_DEFAULT;
    return huge->turretDefaultDirection(index);
}

void TurretUnit::setDirection(int32_t newDirection) {
    direction = static_cast<uint8_t>(newDirection & DIRECTION_MASK);
    wantedDirection = direction;
}

int32_t TurretUnit::turnTowardWanted() {
    state &= ~UNIT_TURNING;
    if (wantedDirection == direction || !isInArc(wantedDirection))
        return 0;
    state |= UNIT_TURNING;
    if (turnDelay > 0) {
        --turnDelay;
        return 0;
    }
    int32_t step = 0;
    if (isFullArc()) {
        // The shorter way; an exact half turn goes up.
        step = ((wantedDirection - direction) & DIRECTION_MASK) >= LONGER_WAY_UP ? -1 : 1;
    } else {
        // The way that stays inside the arc: both directions measured from the arc's start.
        int32_t start = 0, end = 0;
        arc(start, end);
        const int32_t wanted = (wantedDirection - start) & DIRECTION_MASK;
        const int32_t now = (direction - start) & DIRECTION_MASK;
        step = wanted > now ? 1 : -1;
    }
    direction = static_cast<uint8_t>((direction + step) & DIRECTION_MASK);
    const ValuePair& delay = turretDesc().turnDelay;
    turnDelay = static_cast<uint8_t>(std::clamp<int32_t>(skillValue(delay.base, delay.spread), turnDelay, 255));
    return step;
}

void TurretUnit::turnTowardSolution() {
    const int32_t dir = g_fireSolution.direction & DIRECTION_MASK;
    if (isInArc(dir))
        wantedDirection = static_cast<uint8_t>(dir);
}
