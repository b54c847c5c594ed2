// The four movement classes, planned through their class entries on text maps: one table of cases.
#include "game/units/movement_classes.h"

#include "game/units/unit_registry.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"
#include "tests/game/units/text_map.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// What the route does with the case's feature cell.
enum class Feature { NONE, CROSSES, AVOIDS, KEEPS_3_AWAY };
// Where the route ends.
enum class Ending { GOAL, NEXT_TO_GOAL };

// One row of the table: a map drawn as text, a goal, and what the route must do with one marked
// cell. Goal and feature are given as column and row of the text, and TextMap::at turns them into
// map cells.
struct ClassCase {
    const char* name;
    MovementClass kind;
    std::vector<std::string> rows; // 'S' marks the start
    int32_t goalCol, goalRow;
    int32_t featureCol, featureRow;
    Feature feature;
    Ending ending;
    // What the unit and the cells around it bring along.
    struct Setup {
        uint16_t walkMask = WALK_MASK_DEFAULT;
        bool ignoreMines = false;
        int32_t quarter = 0;          // of the unit in its cell
        // Bit n stands for quarter n and the unit's own bit is included: 0x9 on a unit in quarter
        // 0 is its own quarter plus quarter 3.
        uint8_t startReservation = 0; // reserved quarters of the start cell
        uint8_t goalReservation = 0;  // reserved quarters of the goal cell
        int32_t firstStep = -1;       // the route's first direction; -1 any
        int32_t notFirstStep = -1;    // a direction the route does not begin with; -1 none
        bool singleStep = false;      // the route is its first step alone
    } setup = {};
};

const std::vector<std::string> LANE = {".......", "S......", "......."};
// Planes need the wider map: 24 columns by 13 rows with S in row 6, so a route can pass the middle
// cell three or more rows away on either side.
const std::vector<std::string> AIRFIELD = {
    "........................", "........................", "........................",
    "........................", "........................", "........................",
    "..S.....................", "........................", "........................",
    "........................", "........................", "........................",
    "........................",
};

// The lane with one cell in the middle of row 1 replaced.
std::vector<std::string> lane(char c) {
    std::vector<std::string> rows = LANE;
    rows[1][3] = c;
    return rows;
}
std::vector<std::string> airfield(char c) {
    std::vector<std::string> rows = AIRFIELD;
    rows[6][11] = c;
    return rows;
}
// S goes diagonally to column 2, row 2, past the cells to its east and south. Read as hex masks of
// held quarters, b leaves only quarter 2 open and d only quarter 1, and those are the two quarters
// that touch the corner the step cuts across.
const std::vector<std::string> CORNER_FREE = {".....", ".Sb..", ".d...", "....."};
// The reverse: 4 holds just quarter 2 of the east cell and 2 holds just quarter 1 of the south
// cell, so most of both cells is open but the diagonal is not.
const std::vector<std::string> CORNER_HELD = {".....", ".S4..", ".2...", "....."};
const std::vector<std::string> SOLDIER_LANE = {".......", "...S...", "......."};

// Distance in steps when a diagonal counts as one: 0 is the same cell, 1 is one of the eight
// neighbours. Cells 3,1 and 5,2 are 2 apart.
int32_t chebyshev(MapCell a, MapCell b) {
    const int32_t dx = std::abs(a.x - b.x);
    const int32_t dy = std::abs(a.y - b.y);
    return dx > dy ? dx : dy;
}

int32_t runEntry(MovementClass kind, Unit& unit, MapCell s, MapCell g) {
    switch (kind) {
    case MovementClass::FURG:
        return findPathFurg(unit, s.x, s.y, g.x, g.y);
    case MovementClass::TANK:
        return findPathTank(unit, s.x, s.y, g.x, g.y);
    case MovementClass::SOLD:
        return findPathSold(unit, s.x, s.y, g.x, g.y);
    case MovementClass::PLANE:
        return findPathPlane(unit, s.x, s.y, g.x, g.y);
    }
    return -1;
}

// Units live in a global registry, so it is emptied before and after each test, also when an
// assertion ends the test early.
class MovementClassTest : public ::testing::Test {
  protected:
    MovementClassTest() { resetUnitRegistry(); }
    ~MovementClassTest() override { resetUnitRegistry(); }
};

} // namespace

TEST(MovementClass, NamesAreTheClassNames) {
    EXPECT_STREQ(movementClass(MovementClass::FURG).name, "Furg");
    EXPECT_STREQ(movementClass(MovementClass::TANK).name, "Tank");
    EXPECT_STREQ(movementClass(MovementClass::SOLD).name, "Sold");
    EXPECT_STREQ(movementClass(MovementClass::PLANE).name, "Plane");
}

// Each case plans through the class entry and then walks the planned directions from S to get the
// cells visited. The route is judged by those cells and its first step, so a different path that
// keeps the rules also passes.
TEST_F(MovementClassTest, EachClassPassesWhatItsRulesAllow) {
    using MC = MovementClass;
    // Several maps appear under more than one class, so that a difference in outcome comes from
    // the class's rules. Designated initializers must follow the order in which Setup declares its
    // fields.
    const ClassCase cases[] = {
        {"barrier wheeled", MC::FURG, lane('|'), 6, 1, 3, 1, Feature::AVOIDS, Ending::GOAL},
        {"barrier tracked", MC::TANK, lane('|'), 6, 1, 3, 1, Feature::CROSSES, Ending::GOAL},
        {"mine kind 2 tracked", MC::TANK, lane('M'), 6, 1, 3, 1, Feature::CROSSES, Ending::GOAL},
        {"mine kind 1 tracked", MC::TANK, lane('m'), 6, 1, 3, 1, Feature::AVOIDS, Ending::GOAL},
        {"mine kind 2 wheeled", MC::FURG, lane('M'), 6, 1, 3, 1, Feature::AVOIDS, Ending::GOAL},
        {"mine ignored wheeled",
         MC::FURG,
         lane('M'),
         6,
         1,
         3,
         1,
         Feature::CROSSES,
         Ending::GOAL,
         {.ignoreMines = true}},
        {"mine soldier", MC::SOLD, lane('m'), 6, 1, 3, 1, Feature::CROSSES, Ending::GOAL},
        {"mine kind 2 plane", MC::PLANE, airfield('M'), 21, 6, 11, 6, Feature::KEEPS_3_AWAY, Ending::GOAL},
        {"water wheeled", MC::FURG, lane('~'), 6, 1, 3, 1, Feature::AVOIDS, Ending::GOAL},
        {"water tracked", MC::TANK, lane('~'), 6, 1, 3, 1, Feature::AVOIDS, Ending::GOAL},
        {"water soldier", MC::SOLD, lane('~'), 6, 1, 3, 1, Feature::AVOIDS, Ending::GOAL},
        {"water allowed wheeled",
         MC::FURG,
         lane('~'),
         6,
         1,
         3,
         1,
         Feature::CROSSES,
         Ending::GOAL,
         {.walkMask = 0}},
        {"north water quarters wheeled", MC::FURG, lane('3'), 6, 1, 3, 1, Feature::AVOIDS, Ending::GOAL},
        {"north water quarters tracked", MC::TANK, lane('3'), 6, 1, 3, 1, Feature::AVOIDS, Ending::GOAL},
        {"north water quarters soldier", MC::SOLD, lane('3'), 6, 1, 3, 1, Feature::CROSSES, Ending::GOAL},
        {"water plane", MC::PLANE, airfield('~'), 21, 6, 11, 6, Feature::CROSSES, Ending::GOAL},
        {"crater plane", MC::PLANE, airfield('o'), 21, 6, 11, 6, Feature::KEEPS_3_AWAY, Ending::GOAL},
        {"no landing ground plane", MC::PLANE, airfield('x'), 21, 6, 11, 6, Feature::KEEPS_3_AWAY,
         Ending::GOAL},
        {"free corners wheeled",
         MC::FURG,
         CORNER_FREE,
         2,
         2,
         -1,
         -1,
         Feature::NONE,
         Ending::GOAL,
         {.firstStep = 1, .singleStep = true}},
        {"free corners tracked",
         MC::TANK,
         CORNER_FREE,
         2,
         2,
         -1,
         -1,
         Feature::NONE,
         Ending::GOAL,
         {.firstStep = 1, .singleStep = true}},
        {"held corners wheeled",
         MC::FURG,
         CORNER_HELD,
         2,
         2,
         -1,
         -1,
         Feature::NONE,
         Ending::GOAL,
         {.notFirstStep = 1}},
        {"own quarter free, other quarter 3",
         MC::SOLD,
         SOLDIER_LANE,
         6,
         1,
         -1,
         -1,
         Feature::NONE,
         Ending::GOAL,
         {.quarter = 0, .startReservation = 0x9, .firstStep = 0}},
        {"own quarter the only way out",
         MC::SOLD,
         SOLDIER_LANE,
         6,
         1,
         -1,
         -1,
         Feature::NONE,
         Ending::GOAL,
         {.quarter = 1, .startReservation = 0xA, .firstStep = 0}},
        {"quarters facing east held",
         MC::SOLD,
         SOLDIER_LANE,
         6,
         1,
         -1,
         -1,
         Feature::NONE,
         Ending::GOAL,
         {.quarter = 0, .startReservation = 0xB, .notFirstStep = 0}},
        {"goal held by terrain", MC::SOLD, lane('~'), 3, 1, -1, -1, Feature::NONE, Ending::NEXT_TO_GOAL},
        {"goal reserved by soldiers",
         MC::SOLD,
         LANE,
         3,
         1,
         -1,
         -1,
         Feature::NONE,
         Ending::GOAL,
         {.goalReservation = 0xF}},
    };
    for (const ClassCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TextMap map(c.rows);
        const MapCell s = map.find('S');
        const MapCell g = TextMap::at(c.goalCol, c.goalRow);
        mapGrid.cellReservations[cellIndex(s.x, s.y)] = c.setup.startReservation;
        mapGrid.cellReservations[cellIndex(g.x, g.y)] = c.setup.goalReservation;
        RouteTestDesc desc("unit");
        desc.walkMask = c.setup.walkMask;
        desc.ignoreMines = c.setup.ignoreMines ? 1 : 0;
        RouteTestUnit& unit = placeRouteUnit(desc, 0, s, c.setup.quarter);

        ASSERT_EQ(runEntry(c.kind, unit, s, g), 1);
        EXPECT_EQ(unit.path.state, ROUTE_PLANNED);
        const std::vector<int32_t> steps = routeSteps(unit.path);
        ASSERT_FALSE(steps.empty());
        std::vector<MapCell> cells = {s};
        for (const int32_t d : steps)
            cells.push_back({cells.back().x + DIRECTION_DX[d], cells.back().y + DIRECTION_DY[d]});
        if (c.ending == Ending::GOAL) {
            EXPECT_EQ(cells.back(), g);
        } else {
            // Exactly 1, so a route that enters the held goal fails as well as one that stops
            // short.
            EXPECT_EQ(chebyshev(cells.back(), g), 1);
        }
        if (c.setup.firstStep >= 0) {
            EXPECT_EQ(steps.front(), c.setup.firstStep);
        }
        // For the soldier in quarter 0 with 0xB, taking out the own bit leaves 0xA, quarters 1 and
        // 3 on the east side, so direction 0 is shut. With 0xA in quarter 1 only 0x8 remains, and
        // direction 0 must still be taken.
        if (c.setup.notFirstStep >= 0) {
            EXPECT_NE(steps.front(), c.setup.notFirstStep);
        }
        if (c.setup.singleStep) {
            EXPECT_EQ(steps.size(), 1u);
        }
        if (c.feature != Feature::NONE) {
            const MapCell f = TextMap::at(c.featureCol, c.featureRow);
            int32_t nearest = MAP_SIZE;
            for (const MapCell& cell : cells)
                nearest = chebyshev(cell, f) < nearest ? chebyshev(cell, f) : nearest;
            // CROSSES is compared for equality below because a distance of at least 0 would hold
            // for any route. AVOIDS accepts a pass through a diagonal neighbour, distance 1;
            // KEEPS_3_AWAY fails a plane that comes within two cells.
            const int32_t least = c.feature == Feature::CROSSES ? 0 : c.feature == Feature::AVOIDS ? 1 : 3;
            if (c.feature == Feature::CROSSES) {
                EXPECT_EQ(nearest, 0);
            } else {
                EXPECT_GE(nearest, least);
            }
        }
        // Removes the unit while this case's description and map still exist, and lets the next
        // case start with an empty registry.
        resetUnitRegistry();
    }
}

// The unit logs its own calls, and comparing the whole string checks their order and that each
// happens once: off the grids first, then back on in reverse order after planning.
TEST_F(MovementClassTest, PlaneLeavesTheGridsWhilePlanningAndReturns) {
    const TextMap map(AIRFIELD);
    const MapCell s = map.find('S');
    RouteTestDesc desc("plane");
    RouteTestUnit& unit = placeRouteUnit(desc, 0, s);
    ASSERT_EQ(findPathPlane(unit, s.x, s.y, TextMap::at(21, 6).x, TextMap::at(21, 6).y), 1);
    EXPECT_EQ(unit.events, "remove;release;reserve;place;");
}

TEST_F(MovementClassTest, PlaneCannotStandWithinTwoCellsOfACrater) {
    const TextMap map(airfield('o'));
    const MapCell crater = TextMap::at(11, 6);
    const StepTest strict = movementClass(MovementClass::PLANE).strictTest;
    g_searchContext.startX = 0;
    g_searchContext.startY = 0;
    for (int32_t dx = -4; dx <= 4; ++dx) {
        // The cell southwest of the target, so the step runs northeast, direction 7. With dx 2 the
        // target is 2 columns and 2 rows from the crater and is refused; with dx 3 it is allowed.
        const MapCell from{crater.x + dx - 1, crater.y + 3};
        const MapCell to{crater.x + dx, crater.y + 2};
        // Two rows away the crater is inside the 5 by 5 square; three rows away it is not.
        EXPECT_EQ(strict(from.x, from.y, to.x, to.y, 7), std::abs(dx) > 2) << dx;
        // The way back ends three rows from the crater and passes for every dx: the target
        // decides, not the cell being left.
        EXPECT_TRUE(strict(to.x, to.y, from.x, from.y, 3)) << dx;
    }
}

// The cell's occupancy is masked with the owner's mask: 0x00100001 & 0x00F00000 leaves 0x00100000
// and blocks, while 0x000F0000 leaves 0 and lets the tank through. The wheeled class must refuse
// that same cell, since the occupancy as a whole is not 0.
TEST_F(MovementClassTest, TrackedVehiclesCountOnlyUnitsOfTheirOwnersMasks) {
    struct Case {
        uint32_t occupancy;
        uint32_t ownerMask;
        bool passes;
    };
    // A unit of side 1 (counter at bit 20) in the way: it blocks only where the owner's mask counts it.
    const Case cases[] = {
        {0x00100001, 0x00F00000, false}, {0x00100001, 0x000F0000, true}, {0, 0xFFFF0000, true}};
    for (const Case& c : cases) {
        const TextMap map({"S.G"});
        const MapCell s = map.find('S');
        players[0].occupancyMask = c.ownerMask;
        mapGrid.cellOccupancy[cellIndex(s.x + 1, s.y)] = c.occupancy;
        g_searchContext = {};
        g_searchContext.startX = s.x;
        g_searchContext.startY = s.y;
        g_searchContext.useUnits = true;
        g_searchContext.walkMask = WALK_MASK_DEFAULT;
        EXPECT_EQ(movementClass(MovementClass::TANK).strictTest(s.x, s.y, s.x + 1, s.y, 0), c.passes)
            << std::hex << c.ownerMask;
        // Wheeled vehicles count every unit.
        EXPECT_EQ(movementClass(MovementClass::FURG).strictTest(s.x, s.y, s.x + 1, s.y, 0), c.occupancy == 0);
    }
}

TEST_F(MovementClassTest, SoldierSearchesSeeReservationsMadeBetweenThem) {
    // The only way to the goal is the gap in the wall: whether it is reserved decides each search anew.
    const TextMap map({"....#....", "S...g...G", "....#...."});
    const MapCell s = map.find('S');
    const MapCell g = map.find('G');
    const MapCell gap = map.find('g');
    // The reservation flips between searches, so an answer remembered from the search before would
    // be wrong from the second one on.
    const uint8_t reservations[] = {0, QUARTERS_ALL, 0, QUARTERS_ALL};
    for (const uint8_t reserved : reservations) {
        mapGrid.cellReservations[cellIndex(gap.x, gap.y)] = reserved;
        g_searchContext = {};
        g_searchContext.startX = s.x;
        g_searchContext.startY = s.y;
        g_searchContext.useUnits = true;
        g_searchContext.walkMask = WALK_MASK_DEFAULT;
        releasePathScratch();
        const SearchResult result = movementClass(MovementClass::SOLD).search(s.x, s.y, g.x, g.y);
        // A squared end distance of 0 means the search reached the goal. With the gap reserved it
        // has to end elsewhere, at a distance above 0. The braces turn the byte into an int, as a
        // uint8_t would print as a character.
        EXPECT_EQ(result.endDistanceSq == 0, reserved == 0) << "reserved " << int{reserved};
    }
    // The last search leaves the gap reserved, and the grid is global, so it is cleared here for
    // the tests that follow.
    mapGrid.cellReservations[cellIndex(gap.x, gap.y)] = 0;
}
