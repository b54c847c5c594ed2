// Floors and arrangement: the three ways of spreading the occupants over the floors, picking an
// occupant in the interface's panel and moving him to another floor.
#include "game/kinds/houses/house_local.h"

#include "game/view/interface/interface_state.h"
#include "game/world/land/land_dom.h"

#include <algorithm>
#include <cstdlib>

namespace {
// Spreads a house's occupants over its floors and carries out the move of a picked man to another
// floor. arrange() repeats a step of the current mode until a step changes nothing, then has the
// panel rebuilt. An ordered move takes its own path: moveTicks gives its length, and
// runMoveOccupant counts it down by one per call and swaps the man into a free place at the end.
// Both paths work on the same occupants array, where a null desc marks a free place.
constexpr int32_t RATIO_NO_PLACES = 10000;
constexpr int32_t RATIO_SCALE = 10000;
constexpr uint32_t RECORD_ID_LOW = 0xFFFF;
// The floor buttons: the first action code by the top level 1..4.
constexpr int32_t LEVEL_ACTION_BASE[HOUSE_LEVELS] = {0, 63, 60, 56, 51};

// Mode 1 ranks the levels 1, 2, 3, 4, 0: low floors first, the ruin's positions last.
int32_t rankOf(int32_t level) {
    // Level 1 gets rank 0, level 4 rank 3 and level 0 rank 4, so a smaller rank is a better floor.
    return level == 0 ? HOUSE_LEVELS - 1 : level - 1;
}

// The lowest matching place index wins, so the choice depends on nothing but the current
// occupancy.
int32_t firstOnLevel(const HouseUnit& unit, int32_t level, bool occupied) {
    for (int32_t p = 0; p < house::placeCount(unit); ++p)
        if (house::placeLevel(unit, p) == level && (unit.occupants[p].desc != nullptr) == occupied)
            return p;
    return HOUSE_NO_PLACE;
}

// One move of mode 1; false when the arrangement is done.
bool lowFloorsStep(HouseUnit& unit) {
    int32_t from = -1;
    int32_t to = -1;
    // Finds the worst-ranked level that holds a man and the best-ranked level with a free place.
    for (int32_t level = 0; level < HOUSE_LEVELS; ++level) {
        if (firstOnLevel(unit, level, true) != HOUSE_NO_PLACE && (from < 0 || rankOf(level) > rankOf(from)))
            from = level;
        if (firstOnLevel(unit, level, false) != HOUSE_NO_PLACE && (to < 0 || rankOf(level) < rankOf(to)))
            to = level;
    }
    // A move must strictly lower the man's rank. With men on level 3 and a free place on level 1
    // the ranks are 2 and 0, so one moves; equal ranks would shuffle men within a floor without
    // end.
    if (from < 0 || to < 0 || rankOf(from) <= rankOf(to))
        return false;
    house::movePlace(unit, firstOnLevel(unit, from, true), firstOnLevel(unit, to, false));
    return true;
}

// One move of mode 2; false when the arrangement is done.
bool balanceStep(HouseUnit& unit) {
    int32_t taken[HOUSE_LEVELS] = {};
    int32_t total[HOUSE_LEVELS] = {};
    for (int32_t p = 0; p < house::placeCount(unit); ++p) {
        const int32_t level = house::placeLevel(unit, p);
        ++total[level];
        taken[level] += unit.occupants[p].desc != nullptr ? 1 : 0;
    }
    // Share of places taken, in ten-thousandths: 3 of 4 gives 7500. A level without places counts
    // as full, which also avoids dividing by zero.
    const auto ratio = [&](int32_t level, int32_t extra) {
        return total[level] == 0 ? RATIO_NO_PLACES : (taken[level] + extra) * RATIO_SCALE / total[level];
    };
    int32_t least = -1;
    int32_t fullest = -1;
    // Equal ratios go to the level with more places. A level can give a man away only while it
    // holds at least two, so balancing never empties a floor.
    for (int32_t level = 0; level < HOUSE_LEVELS; ++level) {
        if (least < 0 || ratio(level, 0) < ratio(least, 0) ||
            (ratio(level, 0) == ratio(least, 0) && total[level] > total[least]))
            least = level;
        if (taken[level] > 1 && (fullest < 0 || ratio(level, 0) > ratio(fullest, 0) ||
                                 (ratio(level, 0) == ratio(fullest, 0) && total[level] > total[fullest])))
            fullest = level;
    }
    if (least < 0 || fullest < 0 || least == fullest || taken[least] >= total[least])
        return false;
    // Tries the move on paper first. With 3 of 4 taken on one floor and 0 of 2 on another, the gap
    // falls from 7500 to 0 and the man moves; a gap that stays or grows ends the arrangement,
    // which stops men going back and forth.
    const int32_t before = std::abs(ratio(fullest, 0) - ratio(least, 0));
    const int32_t after = std::abs(ratio(fullest, -1) - ratio(least, 1));
    if (after >= before)
        return false;
    house::movePlace(unit, firstOnLevel(unit, fullest, true), firstOnLevel(unit, least, false));
    return true;
}

// A man with a target, or whose window still shows his shot, keeps his place in mode 3.
bool pinned(const HouseUnit& unit, int32_t place) {
    return unit.targets[place] != nullptr || unit.flash[place] != 0;
}

// One pass of mode 3 over every pair of occupied places; false when nothing was swapped.
bool byRangePass(HouseUnit& unit) {
    bool swapped = false;
    const int32_t count = house::placeCount(unit);
    for (int32_t low = 0; low < count; ++low) {
        for (int32_t high = 0; high < count; ++high) {
            if (house::placeLevel(unit, low) >= house::placeLevel(unit, high))
                continue;
            if (unit.occupants[low].desc == nullptr || unit.occupants[high].desc == nullptr)
                continue;
            if (pinned(unit, low) || pinned(unit, high))
                continue;
            // The longer range belongs on the higher floor. Equal ranges are left alone, otherwise
            // every pass would report a swap and the loop would run to its bound.
            if (house::weaponRange(unit, unit.occupants[low]) >
                house::weaponRange(unit, unit.occupants[high])) {
                house::swapPlaces(unit, low, high);
                swapped = true;
            }
        }
    }
    return swapped;
}
} // namespace

void HouseUnit::arrange() {
    if (ruined != 0 || house::placeCount(*this) <= 1)
        return;
    // Each step moves one occupant toward the mode's order; the bound only guards the loop.
    constexpr int32_t STEP_LIMIT = HOUSE_UNIT_PLACES * HOUSE_UNIT_PLACES;
    // A step is a single move in modes 1 and 2 but a whole pass over the pairs in mode 3. An
    // unknown mode moves nobody and leaves at once.
    for (int32_t step = 0; step < STEP_LIMIT; ++step) {
        bool moved = false;
        if (arrangeMode == HOUSE_ARRANGE_LOW_FIRST)
            moved = lowFloorsStep(*this);
        else if (arrangeMode == HOUSE_ARRANGE_BALANCED)
            moved = balanceStep(*this);
        else if (arrangeMode == HOUSE_ARRANGE_BY_RANGE)
            moved = byRangePass(*this);
        if (!moved)
            break;
    }
    house::rebuildPanel();
}

// Each top level has its own run of codes, with the floor added to the base: a house with top
// level 3 offers 58 for level 2. The runs stay apart as long as no place lies above the top level.
void HouseUnit::listLevelActions() {
    const int32_t top = std::clamp(topLevel, 0, HOUSE_LEVELS - 1);
    if (top == 0)
        return;
    bool present[HOUSE_LEVELS] = {};
    for (int32_t p = 0; p < house::placeCount(*this); ++p)
        present[house::placeLevel(*this, p)] = true;
    for (int32_t level = 0; level < HOUSE_LEVELS; ++level)
        if (present[level])
            InterfaceState::offerAction(LEVEL_ACTION_BASE[top] + level);
}

namespace house {

// The countdown of a move to the level of the order's x: |level difference| + 1 ticks; 0 when the
// move cannot be made.
uint8_t moveTicks(const HouseUnit& unit) {
    const int32_t level = orderPointX(unit.orderPoint);
    const int32_t place = unit.selectedPlace;
    if (place < 0 || place >= HOUSE_UNIT_PLACES || unit.occupants[place].desc == nullptr ||
        level >= HOUSE_LEVELS)
        return 0;
    // From level 1 to level 3 this gives 3 ticks; a move within the same level still takes 1,
    // since 0 means no move.
    return static_cast<uint8_t>(std::abs(level - placeLevel(unit, place)) + 1);
}

bool runMoveOccupant(HouseUnit& unit) {
    // True means the order is finished, also when no move was pending. A countdown of 3 returns
    // false twice and goes on to the swap on the third call.
    if (unit.moveCountdown == 0 || --unit.moveCountdown > 0)
        return unit.moveCountdown == 0;
    const int32_t level = orderPointX(unit.orderPoint);
    const int32_t from = unit.selectedPlace;
    // Checked again although moveTicks did so, because the man may have died or been deselected
    // during the countdown.
    if (from < 0 || from >= HOUSE_UNIT_PLACES || unit.occupants[from].desc == nullptr ||
        level >= HOUSE_LEVELS)
        return true;
    int32_t to = HOUSE_NO_PLACE;
    for (int32_t p = 0; p < placeCount(unit) && to == HOUSE_NO_PLACE; ++p)
        if (p != from && placeLevel(unit, p) == level && unit.occupants[p].desc == nullptr &&
            placeUsable(unit, p))
            to = p;
    if (to == HOUSE_NO_PLACE)
        return true;
    swapPlaces(unit, from, to);
    // Neither window may go on showing a shot from before the move.
    unit.flash[from] = 0;
    unit.flash[to] = 0;
    rebuildPanel();
    return true;
}

// The old selection is dropped first, so an id that is no longer in the house leaves nobody
// selected. Just the low 16 bits of the records' ids are compared, so recordIdLow must already be
// cut to 16 bits to match.
void selectOccupantById(HouseUnit& unit, uint32_t recordIdLow, bool keep) {
    unit.selectedPlace = HOUSE_NO_PLACE;
    if (!keep || recordIdLow == SOLDIER_RECORD_ID_NONE)
        return;
    for (int32_t p = 0; p < HOUSE_UNIT_PLACES; ++p)
        if (unit.occupants[p].desc != nullptr && (unit.occupants[p].id & RECORD_ID_LOW) == recordIdLow) {
            unit.selectedPlace = p;
            return;
        }
}

} // namespace house
