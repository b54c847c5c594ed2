// The idle lorry: it looks for craters near it when its switch allows, serves the units near its home
// point, drives back home after serving or a failed path, and at home mends itself and refills its
// stocks. The service-target choice is also the computer player's.
#include "game/kinds/transport/gruz_actions.h"
#include "game/kinds/transport/gruz_unit.h"
#include "game/units/fire_solution.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/transport_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_queries.h"
#include "game/world/mission/players.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int32_t NEED_BUSY = 2;
constexpr int32_t URGENT_PRIORITY = 10000; // below it only the current target is scored
constexpr int64_t SCORE_FLOOR = -10000000;
// Replaces the whole distance score of a crate that is already the target, so that a started crate
// is hardly ever left for a unit; the later quartering and halving still apply.
constexpr int64_t CRATE_SCORE = 10000000;
constexpr uint32_t HIT_RECENTLY = 200; // ticks: the score is quartered
constexpr uint32_t HIT_LATELY = 400;   // ticks: the score is halved
// The jitters are masks with all low bits set, handed to syncDrawMasked to spread the rescans over
// time.
constexpr int32_t NEAR_JITTER = 31;
constexpr int32_t FAR_JITTER = 63;
constexpr int32_t FOUND_JITTER = 15;
constexpr uint32_t MEND_PERIOD = 4;
constexpr uint32_t MEND_PHASE = 2;
constexpr uint8_t GOAL_KIND_SERVICE = 5;

// Raises a countdown but never shortens it, and keeps the result within 16 bits: a value of 70000
// becomes 65535.
uint16_t atLeast(uint16_t countdown, int64_t value) {
    return static_cast<uint16_t>(std::clamp<int64_t>(std::max<int64_t>(countdown, value), 0, UINT16_MAX));
}

} // namespace

// The home point: the order point of the idle order, or where the lorry stands while it runs another.
static void homeCell(const GruzUnit& lorry, int32_t& x, int32_t& y) {
    // Only the idle order keeps the home cell in orderPoint. Other orders store their own point
    // there, the obstacle and crater orders in pixels, so it cannot serve as home then.
    if (lorry.order == ORDER_STOP) {
        x = orderPointX(lorry.orderPoint);
        y = orderPointY(lorry.orderPoint);
    } else {
        x = lorry.cellX;
        y = lorry.cellY;
    }
}

// Scores the units that can be supplied and keeps the best as target. The optional squads and
// zones narrow the choice; runIdle passes neither. The result may be the old target or null.
Unit* GruzUnit::chooseServiceTarget(std::optional<std::pair<uint8_t, uint8_t>> groups,
                                    std::optional<std::pair<int32_t, int32_t>> zones) {
    // A target that can no longer be supplied is dropped, and the zeroed countdown lets the search
    // run in this same call.
    if (target != nullptr && canDoAction(GRUZ_ACTION_SUPPLY, 0, 0, target) != ACTION_POSSIBLE) {
        target = nullptr;
        rescanCountdown = 0;
    }
    // Between searches the held target is returned unchanged, even if it is null.
    if (rescanCountdown != 0)
        return target;
    const int32_t scan = gruzDesc().scanRange;
    int32_t homeX = 0;
    int32_t homeY = 0;
    homeCell(*this, homeX, homeY);
    Unit* best = nullptr;
    int64_t bestScore = SCORE_FLOOR;
    int32_t nearestToHome = INT32_MAX;
    for (Unit* u = unitList; u != nullptr; u = u->nextUnit) {
        if (!u->isAlive() || u->desc->hasFlag(UDF_GRUZ))
            continue;
        if (zones.has_value() && u->zone() != zones->first && u->zone() != zones->second)
            continue;
        // With squads given, a crate gets no exception: it must be in one of them and have a
        // fitting owner. Without them, crates of any owner pass.
        if (groups.has_value()) {
            const bool inGroup = u->squad == groups->first || u->squad == groups->second;
            if (!inGroup || (u->owner != owner && owner != UNIT_OWNER_NOBODY))
                continue;
        } else if (u->owner != owner && !u->desc->hasFlag(UDF_CRATE)) {
            continue;
        }
        if (canDoAction(GRUZ_ACTION_SUPPLY, 0, 0, u) != ACTION_POSSIBLE)
            continue;
        const int32_t fromLorry = octagonalDistance(u->cellX - cellX, u->cellY - cellY);
        const int32_t fromHome = octagonalDistance(u->cellX - homeX, u->cellY - homeY);
        // Counted before the range and need tests, so the delay chosen below knows whether any
        // unit that can be supplied is around at all.
        nearestToHome = std::min(nearestToHome, fromHome);
        int32_t priority = 0;
        const int32_t need = fromHome <= scan ? u->supplyNeed(this, priority) : 0;
        // A unit that is not yet the target needs an urgent priority to be picked, while the
        // current one is kept at a lower priority as long as its need is above 1.
        if (fromHome > scan || need <= 1 || (u != target && priority < URGENT_PRIORITY))
            continue;
        // Closeness to home weighs four times closeness to the lorry. With scan 10, 3 cells from
        // the lorry, 2 from home and priority 12800 the score is 7 + 32 + 50 = 89.
        int64_t score = int64_t{scan - fromLorry} + 4 * int64_t{scan - fromHome} + priority / 256;
        const bool marked = (u->state & UNIT_BEING_SUPPLIED) != 0;
        // Favours staying with the current target: 89 becomes 356, or 178 if it is already marked
        // as being supplied. Another unit with that mark drops to 22, which spreads several
        // lorries out.
        if (u == target)
            score = u->desc->hasFlag(UDF_CRATE) ? CRATE_SCORE : score * (marked ? 2 : 4);
        else if (marked)
            score /= 4;
        // Whole 32-bit ticks: the comparison must keep working however long the battle lasts.
        const uint32_t sinceHit = g_unitTick - u->lastHitTick;
        if (sinceHit < HIT_RECENTLY)
            score /= 4;
        else if (sinceHit < HIT_LATELY)
            score /= 2;
        if (need == NEED_BUSY)
            score /= 4;
        // On equal scores the unit earlier in unitList stays.
        if (score > bestScore) {
            bestScore = score;
            best = u;
        }
    }
    const int64_t scanDelay = std::max(desc->scanDelay, 0);
    if (best != nullptr) {
        target = best;
        best->state |= UNIT_BEING_SUPPLIED;
        state &= static_cast<uint16_t>(~UNIT_NO_ENEMY_NEAR);
        // With a scan delay of 50 the next search is at least 100 ticks away, plus the jitter.
        // Each of the three branches makes one syncDrawMasked call.
        rescanCountdown = atLeast(rescanCountdown, syncDrawMasked(NEAR_JITTER) + 2 * scanDelay);
    } else if (nearestToHome > 2 * scan) {
        // Nothing that can be supplied lies within two scan ranges of home, so the longest wait is
        // used. With no such unit at all, nearestToHome is still INT32_MAX and leads here too.
        state |= UNIT_NO_ENEMY_NEAR;
        rescanCountdown = atLeast(rescanCountdown, syncDrawMasked(FAR_JITTER) + 4 * scanDelay);
    } else {
        state &= static_cast<uint16_t>(~UNIT_NO_ENEMY_NEAR);
        rescanCountdown = atLeast(rescanCountdown, syncDrawMasked(FOUND_JITTER) + 2 * scanDelay);
    }
    // When no unit won, the old target is left in place; serveStep then tells runIdle whether it
    // still needs anything.
    return target;
}

// The first cell with a crater that the lorry can fill in the square of the crater radius around it,
// column by column; false when there is none.
static bool findCraterNear(GruzUnit& lorry, int32_t& foundX, int32_t& foundY) {
    // The upper edge is left out: radius 3 covers offsets -3 to +2 on both axes.
    const int32_t r = lorry.gruzDesc().fixRailRadius;
    for (int32_t x = lorry.cellX - r; x < lorry.cellX + r; ++x)
        for (int32_t y = lorry.cellY - r; y < lorry.cellY + r; ++y) {
            // The map test must come first, since the crater lookup needs a valid cell. The action
            // check takes pixels, hence the multiplication.
            if (!isInsideMap(x, y) || !hasCrater(x, y) ||
                lorry.canDoAction(GRUZ_ACTION_FIX_CRATER, x * CELL_PIXELS, y * CELL_PIXELS, nullptr) ==
                    ACTION_IMPOSSIBLE)
                continue;
            foundX = x;
            foundY = y;
            return true;
        }
    return false;
}

// One tick of idling, in order of preference: fill a crater, serve a unit, drive home, refill.
// Each step that takes the tick returns, so refilling happens only at home with nothing else to
// do.
void GruzUnit::runIdle() {
    if (isUnmanned())
        return;
    // A lorry that is disabled, told to hold or has orders waiting seeks no work, but it still
    // goes through the homeward and refill steps below.
    const bool free = disabled == 0 && (state & (UNIT_HOLD_POSITION | UNIT_HOLD_FIRE)) == 0 &&
                      orderQueue == ORDER_NODE_NONE && canAttack();
    if (free) {
        int32_t x = 0;
        int32_t y = 0;
        // The area search runs only when the countdown is 0, not on every tick.
        if (noAutoCrater == 0 && rescanCountdown == 0 && findCraterNear(*this, x, y)) {
            rescanCountdown = 0;
            target = nullptr;
            // The crater order reads its point in pixels, while the search returned a cell.
            craterPixel(x, y);
            queueOrderAt(ORDER_FIXCRATER, static_cast<uint16_t>(x), static_cast<uint16_t>(y), nullptr);
            return;
        }
        Unit* served = chooseServiceTarget();
        if (served != nullptr) {
            served->state |= UNIT_BEING_SUPPLIED;
            if (serveStep(*served))
                return;
            // Done with it: the lorry stops following it and goes home.
            target = nullptr;
            // Only a drive to the served unit is cancelled; a drive home uses GOAL_KIND_POINT and
            // goes on.
            if (goal.kind == GOAL_KIND_SERVICE)
                clearGoal();
        }
    }
    int32_t homeX = orderPointX(orderPoint);
    int32_t homeY = orderPointY(orderPoint);
    if (goal.kind == GOAL_KIND_POINT) {
        if (g_pathStatus == PATH_FAILED) {
            // Home moves to where the lorry stands. Otherwise it would set out for the unreachable
            // point again on the next tick.
            orderPoint = packOrderPoint(static_cast<uint16_t>(cellX), static_cast<uint16_t>(cellY));
            clearGoal();
        } else if (g_pathStatus == PATH_ARRIVED) {
            clearGoal();
        }
        return;
    }
    if (goal.kind == GOAL_KIND_NONE && (cellX != homeX || cellY != homeY)) {
        setGoalPoint(GOAL_KIND_POINT, homeX, homeY);
        return;
    }
    // Reached away from home only while some other kind of goal is active; refilling has to wait.
    if (cellX != homeX || cellY != homeY)
        return;
    refillAtHome();
}

void GruzUnit::refillAtHome() {
    // Acts on ticks 2, 6, 10 and so on, and only below full health.
    if (g_unitTick % MEND_PERIOD == MEND_PHASE && static_cast<int16_t>(health) < desc->health)
        damageUnit(*this, 1, 0, UNIT_OWNER_NOBODY);
    const GruzDesc& d = gruzDesc();
    // Each round adds one to every stock that is not full and charges the time for it. If that
    // time leaves the timer below 1, another round follows; full stocks end the loop.
    while (workTimer < 1) {
        int64_t delays[2] = {0, 0};
        bool gained = false;
        uint16_t* stocks[2] = {&ammo1, &ammo2};
        const int32_t maxima[2] = {desc->ammo1, desc->ammo2};
        for (int32_t i = 0; i < 2; ++i) {
            if (*stocks[i] >= maxima[i])
                continue;
            ++*stocks[i];
            delays[i] = skillValue(d.ammoRegenDelay[i].base, d.ammoRegenDelay[i].spread);
            gained = true;
        }
        if (!gained)
            break;
        // Filling both stocks together costs the longer delay plus half the shorter one: 40 and
        // 100 give 120. A single stock pays just its own delay, as the other is 0.
        const int64_t smaller = std::min(delays[0], delays[1]);
        const int64_t larger = std::max(delays[0], delays[1]);
        workTimer = static_cast<int32_t>(
            std::clamp<int64_t>(int64_t{workTimer} + smaller / 2 + larger, INT32_MIN, INT32_MAX));
    }
}
