#pragma once
// The search that every movement class shares. It does not look for a shortest way: walkers head
// straight for the goal along the line from the start, split into two wall followers where the line
// is blocked, and a follower walks straight again once it meets the line beyond where it left it.
// Every reached cell is ranked by its squared distance to the goal plus a quarter of its steps, and a
// back-trace over the reached cells turns the best one into steps appended to the context's route.
//
// The scratch grids are module-wide and only the cells a search touched are cleared by the next one,
// so a search costs in proportion to what it visited and never allocates. The touched lists and the
// back-trace list are bounded: a full touched list ends the search with the best cell found so far; a
// back-trace that cannot reach the start (full list, or no ray leads on) stores no step and reports the
// start as its end cell, since steps that do not begin at the unit would lead it astray.
#include "game/units/route.h"

#include <cstdint>

constexpr int32_t PATH_WALKER_RING = 128;
constexpr int32_t PATH_TRACE_STEPS = 2048;
constexpr int32_t PATH_TOUCHED_CELLS = 16384;
constexpr int32_t PATH_STEP_LIMIT = 4095; // walkers with this many steps are dropped
constexpr int32_t PATH_SCORE_TERM = 16;   // the score's last term, for every class but soldiers

enum class WalkerMode : uint8_t { DIRECT = 0, FOLLOW_UP = 1, FOLLOW_DOWN = 2 };

struct PathWalker {
    int16_t x, y;
    uint8_t heading; // 0..7
    WalkerMode mode;
    int32_t steps;
    uint16_t lineIndex; // line index of the cell where a follower left the line
};

struct TraceStep {
    int8_t dx, dy;
};

// The score's last term for a cell (16 for every class but soldiers).
using ScoreTerm = int32_t (*)(int32_t x, int32_t y, int32_t goalX, int32_t goalY);

// One movement class's search: its step rule (the reservation test, in the common frame that turns a
// step into the start cell around), its score term (null: PATH_SCORE_TERM), and its own walker queue
// and back-trace list.
struct PathSearchClass {
    StepTest step;
    ScoreTerm scoreTerm;
    PathWalker walkers[PATH_WALKER_RING];
    TraceStep trace[PATH_TRACE_STEPS];
};

// Runs the search from (x0, y0) to (goalX, goalY) with a class's rules; appends at most
// ROUTE_SEARCH_STEPS steps to g_searchContext.route (when set) and answers what it found.
SearchResult runPathSearch(PathSearchClass& searchClass, int32_t x0, int32_t y0, int32_t goalX,
                           int32_t goalY);

// Called by every class entry: the first call clears the whole scratch, later calls do nothing.
void releasePathScratch();
// Sets back to 0 the scratch cells that the previous search touched and empties the touched lists.
void clearPathScratch();

// What the last search left: the cost of a cell (0 unreached) and whether its touched lists ran full.
uint16_t pathCellCost(int32_t x, int32_t y);
bool pathScratchOverflowed();
