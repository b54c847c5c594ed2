// The dealing of start positions to the sides, and the heading sector of a start position.
#include "game/flow/start_positions.h"

#include "engine/random/random.h"
#include "game/world/map/entry_points.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <limits>

namespace {

constexpr uint32_t DRAW_SHIFT = 16;
constexpr uint32_t SIDE_DRAW_MASK = 3;
constexpr uint32_t ENTRY_DRAW_MASK = ENTRY_POINT_COUNT - 1;
static_assert(ENTRY_POINT_COUNT == 16 && SIDE_COUNT == 4, "the draws pick entry points and sides by masks");

// tan(22.5 degrees) as a 32-bit binary fraction, rounded: the boundary between an axis sector and a
// diagonal one. No pair of 32-bit integers lies on the exact boundary, which is irrational, so the
// rounding decides nothing for directions between two map cells.
constexpr uint64_t TAN_SIXTEENTH_TURN = 0x6A09E668u;
constexpr int FRACTION_BITS = 32;

bool isFree(const EntryPoint& entry) {
    return entry.width != 0 && entry.side == ENTRY_POINT_SIDE_NONE;
}

int64_t octagonalDistance(const EntryPoint& a, const EntryPoint& b) {
    const int64_t dx = std::llabs(int64_t{a.x1} - b.x1);
    const int64_t dy = std::llabs(int64_t{a.y1} - b.y1);
    return std::max(dx, dy) + std::min(dx, dy) / 2;
}

int32_t clampToI32(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

uint32_t nextDraw() {
    return nextRandom(syncRandom) >> DRAW_SHIFT;
}

// The four sides in a drawn order. Bits 16 and 17 of the generator run through all four values
// within its cycle, so the drawing ends.
void drawSideOrder(uint8_t (&order)[SIDE_COUNT]) {
    bool drawn[SIDE_COUNT] = {};
    int count = 0;
    while (count < SIDE_COUNT) {
        const uint32_t side = nextDraw() & SIDE_DRAW_MASK;
        if (!drawn[side]) {
            drawn[side] = true;
            order[count++] = static_cast<uint8_t>(side);
        }
    }
}

void freeEntriesOfSide(uint8_t side) {
    for (EntryPoint& entry : g_entryPoints)
        if (entry.side == side)
            entry.side = ENTRY_POINT_SIDE_NONE;
}

// The value of a side's positions when it starts at entry point k and takes its other players'
// positions one by one; the taken positions stay the side's.
int32_t valueOfStart(int32_t k, uint8_t side, int32_t players) {
    g_entryPoints[k].side = side;
    int64_t value = StartPosition::scoreStartPosition(k);
    for (int32_t i = 1; i < players; ++i) {
        int32_t next = 0;
        const int32_t taken = StartPosition::bestFreeStartPosition(side, next);
        if (taken < 0)
            return START_POSITION_WORST;
        g_entryPoints[taken].side = side;
        value += next;
    }
    return clampToI32(value);
}

// Deals the side its positions; false when none was free for it, which ends the dealing.
bool dealSide(uint8_t side, int32_t players) {
    int32_t best = START_POSITION_WORST;
    int32_t kept = -1;
    for (int32_t k = 0; k < ENTRY_POINT_COUNT; ++k) {
        if (!isFree(g_entryPoints[k]))
            continue;
        const int32_t value = valueOfStart(k, side, players);
        if (value > best) {
            best = value;
            kept = k;
        }
        freeEntriesOfSide(side);
    }
    if (kept < 0)
        return false;
    g_entryPoints[kept].side = side;
    for (int32_t i = 1; i < players; ++i) {
        int32_t value = 0;
        const int32_t taken = StartPosition::bestFreeStartPosition(side, value);
        if (taken < 0)
            break;
        g_entryPoints[taken].side = side;
    }
    return true;
}

} // namespace

namespace StartPosition {

int32_t scoreStartPosition(int32_t k) {
    const EntryPoint& position = g_entryPoints[k];
    int64_t value = 0;
    for (int32_t j = 0; j < ENTRY_POINT_COUNT; ++j) {
        const EntryPoint& other = g_entryPoints[j];
        if (j == k || other.width == 0 || other.side == ENTRY_POINT_SIDE_NONE)
            continue;
        const int64_t distance = octagonalDistance(position, other);
        value += other.side != position.side ? distance : -distance;
    }
    return clampToI32(value);
}

int32_t bestFreeStartPosition(uint8_t side, int32_t& value) {
    const uint32_t first = nextDraw() & ENTRY_DRAW_MASK;
    int32_t best = START_POSITION_WORST;
    int32_t found = -1;
    for (uint32_t i = 0; i < static_cast<uint32_t>(ENTRY_POINT_COUNT); ++i) {
        const auto k = static_cast<int32_t>((first + i) & ENTRY_DRAW_MASK);
        EntryPoint& entry = g_entryPoints[k];
        if (!isFree(entry))
            continue;
        entry.side = side;
        const int32_t score = scoreStartPosition(k);
        entry.side = ENTRY_POINT_SIDE_NONE;
        if (score > best) {
            best = score;
            found = k;
        }
    }
    if (found >= 0)
        value = best;
    return found;
}

void assignStartSides(const uint8_t (&playersOfSide)[SIDE_COUNT]) {
    uint8_t order[SIDE_COUNT] = {};
    drawSideOrder(order);
    // The sides with most players choose first; equal counts keep their drawn order.
    std::stable_sort(std::begin(order), std::end(order),
                     [&playersOfSide](uint8_t a, uint8_t b) { return playersOfSide[a] > playersOfSide[b]; });
    for (const uint8_t side : order) {
        const int32_t players = playersOfSide[side];
        if (players == 0 || !dealSide(side, players))
            return;
    }
}

uint8_t headingSector(int32_t dx, int32_t dy) {
    const uint64_t ax = static_cast<uint64_t>(std::llabs(int64_t{dx}));
    const uint64_t ay = static_cast<uint64_t>(std::llabs(int64_t{dy}));
    if (ax == 0 && ay == 0)
        return 0;
    // Within 22.5 degrees of an axis: |minor| < |major| * tan(22.5); else a diagonal.
    if ((ay << FRACTION_BITS) < ax * TAN_SIXTEENTH_TURN)
        return dx > 0 ? 0 : 4;
    if ((ax << FRACTION_BITS) < ay * TAN_SIXTEENTH_TURN)
        return dy > 0 ? 2 : 6;
    if (dx > 0)
        return dy > 0 ? 1 : 7;
    return dy > 0 ? 3 : 5;
}

} // namespace StartPosition
