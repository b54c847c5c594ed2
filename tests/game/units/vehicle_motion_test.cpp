// The vehicle base in motion: the body's turning, waypoints along the movement curves, stopping at the
// cell centre, immobilisation by damage and the snap back onto the grid after repair, running over
// soldiers, and a whole drive to an ordered cell through the unit walk and the movement pass.
#include "engine/file/file.h"
#include "engine/random/random.h"
#include "game/flow/flow.h"
#include "game/units/anim_pool.h"
#include "game/units/march_group.h"
#include "game/units/movement_curves.h"
#include "game/units/unit_registry.h"
#include "game/units/vehicle.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"
#include "tests/game/units/text_map.h"
#include "tools/desc/curve_file_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// Offsets inside a cell are counted in 1/256 pixel. This value compares directly with subX and
// subY, but must be shifted down before it is added to a map pixel.
constexpr int32_t CENTRE = CELL_CENTRE_SUB;
constexpr int32_t FAST = 512; // 2 pixels per tick

// A vehicle kind as the kinds build theirs: the family's tick, the drive, then the orders.
class MotionVehicle : public Vehicle {
  public:
    // The order matters: stepMovement sets g_pathStatus and processOrders then ends a move on that
    // status. With the orders first, they would act on a status left from the tick before.
    void tick() override {
        Vehicle::tick();
        stepMovement();
        processOrders();
    }
    // The amount is recorded and not passed on to the base, so the experience a test has set by
    // hand stays put while the rewards are compared.
    void addExperience(int32_t amount) override { gained.push_back(amount); }

    std::vector<int32_t> gained;
};

// With 100 health and a limit of 50, a vehicle left with 50 still drives and one with 49 is
// disabled. A test gets a vehicle that is disabled from the start by passing place() a health of
// 10.
class MotionDesc : public ArmourDesc {
  public:
    MotionDesc() : ArmourDesc("motiontank") {
        // At experience 0 the first number of such a pair counts alone, so a fresh vehicle covers
        // 512 per tick.
        moveSpeed = {FAST, 0};
        backMoveSpeed = moveSpeed;
        moveDamageHp = 50;
        health = 100;
    }
    // place() casts what the registry hands back to MotionVehicle without a check, which holds as
    // long as this returns that class.
    Unit* createUnit() const override { return new MotionVehicle(); }
};

// The arguments of one changeHealth call. The defaulted comparison lets a test check all three in
// a single expectation.
struct Hit {
    int32_t delta;
    uint32_t flags;
    uint32_t killer;
    bool operator==(const Hit&) const = default;
};

// A soldier that only records what hits it.
class Walker : public Unit {
  public:
    // Health is left untouched and 0 is returned, so a walker outlives each hit and the number of
    // calls can be counted afterwards.
    int32_t changeHealth(int32_t delta, uint32_t flags, uint32_t killerOwner) override {
        hits.push_back({delta, flags, killerOwner});
        return 0;
    }
    std::vector<Hit> hits;
};

class WalkerDesc : public UnitDesc {
  public:
    // The run-over test rewrites this flag for each case. It lies in the description, so it is set
    // before the walker of that case is made.
    WalkerDesc() : UnitDesc("walker") { canBeCrushed = 1; }
    Unit* createUnit() const override { return new Walker(); }
};

// The centre offset loses its 8 fraction bits before it joins the cell's first pixel. Cell 2
// starts at pixel 64, and the result is 64 plus the centre's whole pixels.
int32_t cellCentre(int32_t cell) {
    return cell * CELL_PIXELS + (CENTRE >> SUB_PIXEL_SHIFT);
}

// A folder of its own that holds the movement curves, mounted as the data.
class CurveFolder {
  public:
    // The steps depend on each other: the curve file has to exist before its folder is mounted,
    // and loadCurves comes after the mount that makes the file reachable. The checks are EXPECTs
    // because gtest's ASSERT macros return from the function and cannot be used in a constructor.
    CurveFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zqcurves.XXXXXX").string();
        // mkdtemp writes the name it chose over the X characters, so it needs the string's own
        // writable buffer, and root_ can take the finished name from pattern afterwards.
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("no temporary folder");
        root_ = pattern;
        // Mounts left by an earlier test are dropped first, so that the curve file is found in
        // this folder and not in an older one.
        unmountAll();
        EXPECT_TRUE(writeCurveFile(root_ + "/" + CURVE_FILE, straightCurves()));
        EXPECT_NE(mountDirectory((root_ + "/").c_str(), ""), 0u);
        EXPECT_TRUE(loadCurves());
    }
    ~CurveFolder() {
        // Teardown runs in the reverse order of the constructor: the curves, then the mount, then
        // the folder on disk.
        freeCurves();
        unmountAll();
        std::error_code ignored;
        // The overload with an error code reports a failed removal through its argument. The
        // throwing one could let an exception escape from a destructor, which ends the program.
        std::filesystem::remove_all(root_, ignored);
    }
    // A copy would hold the same path, and the first of the two to be destroyed would delete the
    // folder under the other.
    CurveFolder(const CurveFolder&) = delete;
    CurveFolder& operator=(const CurveFolder&) = delete;

  private:
    std::string root_;
};

// Members are built before the constructor's body and destroyed after the destructor's body. Units
// are therefore removed while the descriptions they point to and the movement curves still exist.
class VehicleMotionTest : public ::testing::Test {
  protected:
    VehicleMotionTest() {
        resetUnitRegistry();
        EXPECT_TRUE(g_orderPool.init());
        // The random sequence starts at the same seed in each test, so a drive takes the same
        // course on each run.
        syncRandom = START_SEED;
        Net::localPlayer = 0;
        // Owner 1 is the enemy of owner 0, owner 2 its ally.
        playerEnemyMask[0] = 1u << 1;
    }
    ~VehicleMotionTest() override {
        // Units go before the pool, since their order queues are made of nodes that live in it.
        resetUnitRegistry();
        g_orderPool.free();
        playerEnemyMask[0] = 0;
    }

    // A vehicle of the test description put on the map at the centre of a cell.
    MotionVehicle& place(MapCell c, uint8_t body = 0, uint16_t health = 100) {
        Unit* unit = createUnit(&desc_, 0);
        if (unit == nullptr)
            throw std::runtime_error("no vehicle");
        // The cast is unchecked and rests on desc_.createUnit returning a MotionVehicle.
        auto& vehicle = *static_cast<MotionVehicle*>(unit);
        vehicle.initFromRecord({.health = health,
                                .x = static_cast<uint32_t>(cellCentre(c.x)),
                                .y = static_cast<uint32_t>(cellCentre(c.y)),
                                .direction = body});
        // This enters the vehicle in the grid: afterwards its cell reads as fully occupied and
        // names the vehicle's id.
        vehicle.putOnMap();
        return vehicle;
    }
    // Moves a vehicle standing in its cell to another position inside that cell.
    static void standAt(Vehicle& vehicle, int32_t subX, int32_t subY) {
        // Only the offset changes; the cell and the grid entries stay as they were. Values beyond
        // the cell are accepted, and the halt test uses -256 to stand one pixel inside the left
        // neighbour.
        vehicle.subX = static_cast<int16_t>(subX);
        vehicle.subY = static_cast<int16_t>(subY);
        // The waypoint moves along, otherwise the next movement step would drive the vehicle back
        // toward the old one.
        vehicle.waypointX = vehicle.subX;
        vehicle.waypointY = vehicle.subY;
    }
    Walker& placeWalker(uint32_t owner, int32_t pixelX, int32_t pixelY) {
        auto& walker = *static_cast<Walker*>(createUnit(&walkerDesc_, owner));
        // A map pixel is split into a cell and the rest within it. Pixel 69 gives cell 2 with 5
        // left over, stored as 5 * 256 = 1280. The pixel must not be negative, because division
        // rounds toward zero.
        walker.cellX = static_cast<int16_t>(pixelX / CELL_PIXELS);
        walker.cellY = static_cast<int16_t>(pixelY / CELL_PIXELS);
        walker.subX = static_cast<int16_t>((pixelX % CELL_PIXELS) << SUB_PIXEL_SHIFT);
        walker.subY = static_cast<int16_t>((pixelY % CELL_PIXELS) << SUB_PIXEL_SHIFT);
        // runOver looks for its victims through the cells of the footprint, so the walker has to
        // be entered in its cell and not just given coordinates.
        walker.enterCell(walker.cellX, walker.cellY);
        return walker;
    }
    static uint32_t occupancy(MapCell c) { return mapGrid.cellOccupancy[cellIndex(c.x, c.y)]; }
    static void expectFootprint(const Vehicle& vehicle, MapCell c, int32_t direction, int32_t mode) {
        EXPECT_EQ(vehicle.footprint.x, c.x);
        EXPECT_EQ(vehicle.footprint.y, c.y);
        EXPECT_EQ(vehicle.footprint.direction, direction);
        EXPECT_EQ(vehicle.footprint.mode, mode);
    }

    // Declared first, so the curves are loaded before the other members exist and freed after
    // them.
    CurveFolder curves_;
    MotionDesc desc_;
    WalkerDesc walkerDesc_;
};

// ---- The body ----

TEST_F(VehicleMotionTest, TheBodyTurnsTheShorterWayOneStepAtATime) {
    struct Case {
        uint8_t body, wanted;
        int32_t step;
    };
    // There are 32 directions. From 0 to 16 both ways are equally long and the turn goes up; from
    // 0 to 17 it is 17 steps up or 15 down, so it goes down; from 30 to 2 it goes up through 31
    // and 0.
    const Case cases[] = {{0, 16, +1}, {0, 17, -1}, {0, 1, +1}, {0, 31, -1}, {30, 2, +1}, {5, 5, 0}};
    TextMap map({"...", "...", "..."});
    for (const Case& c : cases) {
        MotionVehicle& vehicle = place(TextMap::at(1, 1), c.body);
        vehicle.wanted = c.wanted;
        EXPECT_EQ(vehicle.turnBodyStep(), c.step) << int{c.body} << " -> " << int{c.wanted};
        // Masking with 31 wraps both ends: a step of -1 from body 0 gives 31.
        EXPECT_EQ(vehicle.body, (c.body + c.step) & 31);
        EXPECT_EQ((vehicle.state & UNIT_TURNING) != 0, c.step != 0);
        // The next case uses the same cell, so this vehicle has to leave it first.
        deleteUnit(vehicle, true);
    }
}

TEST_F(VehicleMotionTest, TheTurnDelayPausesBetweenStepsAndGrowsWithSkill) {
    TextMap map({"...", "...", "..."});
    struct Case {
        uint16_t experience;
        std::vector<int32_t> steps;
    };
    desc_.turnDelay = {2, 4};
    // With a delay of 2, a step is followed by two idle calls, and the steps fall on calls 1, 4
    // and 7. At experience 16384 the pause is four calls, so the second step comes on the sixth.
    const Case cases[] = {{0, {1, 0, 0, 1, 0, 0, 1}}, {16384, {1, 0, 0, 0, 0, 1, 0}}};
    for (const Case& c : cases) {
        MotionVehicle& vehicle = place(TextMap::at(1, 1));
        vehicle.experience = c.experience;
        vehicle.wanted = 8;
        std::vector<int32_t> steps;
        for (size_t i = 0; i < c.steps.size(); ++i)
            steps.push_back(vehicle.turnBodyStep());
        EXPECT_EQ(steps, c.steps) << c.experience;
        deleteUnit(vehicle, true);
    }
}

TEST_F(VehicleMotionTest, ADisabledVehicleNeitherTurnsNorMoves) {
    TextMap map({"...", "...", "..."});
    MotionVehicle& vehicle = place(TextMap::at(1, 1), 0, 10);
    ASSERT_EQ(vehicle.disabled, 1);
    vehicle.wanted = 8;
    // Both bits are set by hand to show that a disabled vehicle's movement step clears them as
    // well as refusing to move.
    vehicle.state |= UNIT_MOVING | UNIT_TURNING;
    standAt(vehicle, CENTRE, CENTRE);
    // The waypoint lies straight ahead and well out of reach, so a vehicle that could drive would
    // move here.
    vehicle.waypointX = CENTRE + 2000;
    vehicle.stepMovement();
    EXPECT_EQ(g_pathStatus, PATH_FAILED);
    EXPECT_EQ(vehicle.body, 0);
    EXPECT_EQ(vehicle.subX, CENTRE);
    EXPECT_EQ(vehicle.state & (UNIT_MOVING | UNIT_TURNING), 0);
}

// ---- Waypoints and curves ----

TEST_F(VehicleMotionTest, AWaypointIsReachedWithin250AndNotBeyond) {
    struct Case {
        int32_t dx, dy;
        bool reached;
    };
    // Octagonal distances: 250, 251, 200 + 100 / 2 = 250, 200 + 102 / 2 = 251.
    const Case cases[] = {
        {250, 0, true}, {251, 0, false}, {200, 100, true}, {200, 102, false}, {0, -250, true}};
    TextMap map({"...", "...", "..."});
    // At 100 per tick the speed is well below the reach of 250. Landing exactly on the point is
    // therefore due to the reach and not to one long step.
    desc_.moveSpeed = {100, 0};
    for (const Case& c : cases) {
        // The body already faces the point, so no tick is spent on turning.
        MotionVehicle& vehicle = place(TextMap::at(1, 1), static_cast<uint8_t>(direction32(c.dx, c.dy)));
        // The index stands past the last point of the curve. No further waypoint follows, and
        // reaching this one counts as arrival.
        vehicle.curvePoint = movementCurve(FOOTPRINT_STANDING, FOOTPRINT_STANDING).count;
        vehicle.waypointX = static_cast<int16_t>(CENTRE + c.dx);
        vehicle.waypointY = static_cast<int16_t>(CENTRE + c.dy);
        vehicle.stepMovement();
        if (c.reached) {
            EXPECT_EQ(g_pathStatus, PATH_ARRIVED) << c.dx << "," << c.dy;
            EXPECT_EQ(vehicle.subX, CENTRE + c.dx);
            EXPECT_EQ(vehicle.subY, CENTRE + c.dy);
        } else {
            EXPECT_EQ(g_pathStatus, PATH_MOVING) << c.dx << "," << c.dy;
            // One tick's way of 100 toward the point, not onto it.
            EXPECT_NEAR(vehicle.subX, CENTRE + c.dx * 100 / 251, 1);
            EXPECT_NEAR(vehicle.subY, CENTRE + c.dy * 100 / 251, 1);
        }
        deleteUnit(vehicle, true);
    }
}

TEST_F(VehicleMotionTest, ABodyFacingAwayTurnsBeforeItMoves) {
    TextMap map({"...", "...", "..."});
    MotionVehicle& vehicle = place(TextMap::at(1, 1), 16);
    vehicle.waypointX = CENTRE + 2000;
    int32_t turningTicks = 0;
    for (;;) {
        vehicle.stepMovement();
        if (g_pathStatus != PATH_TURNING)
            break;
        EXPECT_EQ(vehicle.subX, CENTRE);
        // The limit keeps a body that does not finish its turn from looping here without end.
        ASSERT_LT(++turningTicks, 40);
    }
    // Half a turn is 16 steps; the step that completes it is taken in the tick that moves.
    EXPECT_EQ(turningTicks, 15);
    EXPECT_EQ(g_pathStatus, PATH_MOVING);
    EXPECT_EQ(vehicle.body, 0);
    // The tick that completes the turn already drives the full 512; it is not shortened by the
    // turning.
    EXPECT_EQ(vehicle.subX, CENTRE + FAST);
}

TEST_F(VehicleMotionTest, WithAnEmptyRouteTheStopCurveEndsAtTheCellCentreBeforeArrival) {
    TextMap map({"...", "...", "..."});
    desc_.moveSpeed = {256, 0};
    const MapCell cell = TextMap::at(1, 1);
    MotionVehicle& vehicle = place(cell);
    // At the end of a step in direction 0 that left it half a cell short of the centre.
    vehicle.curvePrev = 0;
    vehicle.curveDir = 0;
    // The curve for driving straight on in direction 0 is used up, so the next movement step has
    // to choose a new one. With no route, that is the curve that stops at the centre.
    vehicle.curvePoint = movementCurve(0, 0).count;
    // With direction 0 the footprint covers this cell and the one to its left, as for a vehicle
    // that has just driven in from there. The left cell has to be empty again by the end.
    vehicle.relocate(cell.x, cell.y, 0, FOOTPRINT_WHOLE_CELLS);
    standAt(vehicle, CENTRE - 2048, CENTRE);
    std::vector<int32_t> statuses;
    // The loop stops at the first arrival; 40 ticks is a limit that the 8 or so expected stay far
    // below.
    for (int32_t tick = 0; tick < 40 && (statuses.empty() || statuses.back() != PATH_ARRIVED); ++tick) {
        vehicle.stepMovement();
        statuses.push_back(g_pathStatus);
        if (g_pathStatus != PATH_ARRIVED) {
            EXPECT_NE(vehicle.state & UNIT_MOVING, 0);
        }
    }
    ASSERT_EQ(statuses.back(), PATH_ARRIVED);
    // Each status before the last must be PATH_MOVING, so a pause for turning or for a route would
    // show here.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), PATH_MOVING),
              static_cast<long>(statuses.size()) - 1);
    // 2048 at 256 per tick, the last step landing within reach of the centre.
    EXPECT_GE(statuses.size(), 8u);
    EXPECT_EQ(vehicle.subX, CENTRE);
    EXPECT_EQ(vehicle.subY, CENTRE);
    EXPECT_EQ(vehicle.curveDir, FOOTPRINT_STANDING);
    EXPECT_EQ(vehicle.state & UNIT_MOVING, 0);
    // Standing: the footprint has left the cell behind.
    expectFootprint(vehicle, cell, FOOTPRINT_STANDING, FOOTPRINT_WHOLE_CELLS);
    EXPECT_EQ(occupancy({cell.x - 1, cell.y}), 0u);
    EXPECT_EQ(occupancy(cell), OCCUPANCY_WHOLE);
}

TEST_F(VehicleMotionTest, AStandingVehicleStaysAtItsCentreHoweverLongItStands) {
    TextMap map({"...", "...", "..."});
    const MapCell cell = TextMap::at(1, 1);
    MotionVehicle& vehicle = place(cell);
    vehicle.curvePrev = 0;
    vehicle.curveDir = 0;
    vehicle.curvePoint = movementCurve(0, 0).count;
    standAt(vehicle, CENTRE - 2048, CENTRE);
    for (int32_t tick = 0; tick < 600; ++tick) {
        vehicle.stepMovement();
        // The way of 2048 takes about 4 ticks at 512, so by tick 20 the vehicle has long stopped.
        // From then on the position must not drift and the stop curve must not start anew.
        if (tick > 20) {
            ASSERT_EQ(g_pathStatus, PATH_ARRIVED) << tick;
            ASSERT_EQ(vehicle.subX, CENTRE) << tick;
        }
    }
}

TEST_F(VehicleMotionTest, ANewGoalAsksForARouteAtTheCentre) {
    TextMap map({"....", "....", "...."});
    MotionVehicle& vehicle = place(TextMap::at(0, 1));
    vehicle.setGoalPoint(GOAL_KIND_POINT, TextMap::at(3, 1).x, TextMap::at(3, 1).y);
    EXPECT_EQ(vehicle.plannedRoute.state, ROUTE_RESET);
    // No route search runs in this test, since only the vehicle itself is stepped. The request
    // therefore stays open and the status is PATH_WAITING.
    vehicle.stepMovement();
    EXPECT_EQ(g_pathStatus, PATH_WAITING);
    EXPECT_EQ(vehicle.plannedRoute.state, ROUTE_WANTED);
    // While it waits for its route the vehicle reports an eighth of its speed, 512 / 8 = 64, and
    // not 0.
    EXPECT_EQ(vehicle.currentSpeed(), FAST / 8);
    // Setting the same goal again keeps the route's state.
    vehicle.setGoalPoint(GOAL_KIND_POINT, TextMap::at(3, 1).x, TextMap::at(3, 1).y);
    // If repeating a goal reset the route, a caller that sets it each tick would throw away the
    // pending request each time.
    EXPECT_EQ(vehicle.plannedRoute.state, ROUTE_WANTED);
    vehicle.clearGoal();
    EXPECT_EQ(vehicle.currentSpeed(), 0);
    vehicle.stepMovement();
    EXPECT_EQ(g_pathStatus, PATH_ARRIVED);
}

// ---- Damage, halt and repair ----

TEST_F(VehicleMotionTest, DamageBelowTheLimitHaltsAtOnceAndTheVehicleStaysPut) {
    TextMap map({"........", "........", "........"});
    const MapCell start = TextMap::at(0, 1);
    MotionVehicle& vehicle = place(start);
    vehicle.setGoalPoint(GOAL_KIND_POINT, TextMap::at(7, 1).x, TextMap::at(7, 1).y);
    uint32_t tick = 0;
    // The footprint stops being a standing one once the vehicle sets out for the next cell. One
    // more tick after that puts it between two cells, which is where the halt is of interest.
    while (vehicle.footprint.direction == FOOTPRINT_STANDING && tick < 50)
        updateUnits(tick++);
    ASSERT_NE(vehicle.footprint.direction, FOOTPRINT_STANDING);
    updateUnits(tick++);
    ASSERT_NE(vehicle.state & UNIT_MOVING, 0);

    // Damage that leaves 50 keeps it going; 49 stops it.
    EXPECT_EQ(damageUnit(vehicle, -50, 0, 1), 0);
    EXPECT_EQ(vehicle.disabled, 0);
    EXPECT_EQ(damageUnit(vehicle, -1, 0, 1), 0);
    EXPECT_EQ(vehicle.disabled, 1);
    // No tick has run since the damage: the halt, the dropped goal and the emptied route all
    // happen inside damageUnit.
    EXPECT_EQ(vehicle.state & UNIT_MOVING, 0);
    EXPECT_EQ(vehicle.goal.kind, GOAL_KIND_NONE);
    EXPECT_TRUE(vehicle.plannedRoute.isEmpty());
    EXPECT_EQ(vehicle.footprint.mode, FOOTPRINT_HALF_CELLS);

    // Pixels are compared because halting may register the vehicle on another cell, which changes
    // the cell and the offset together while the place on the map stays the same.
    const int32_t x = vehicle.pixelX();
    const int32_t y = vehicle.pixelY();
    for (int32_t i = 0; i < 10; ++i) {
        updateUnits(tick++);
        EXPECT_EQ(g_pathStatus, PATH_FAILED);
    }
    EXPECT_EQ(vehicle.pixelX(), x);
    EXPECT_EQ(vehicle.pixelY(), y);
}

TEST_F(VehicleMotionTest, HaltRegistersOnThePixelsCellAndCoversTheSideItStandsOutTo) {
    TextMap map({"...", "...", "..."});
    const MapCell cell = TextMap::at(1, 1);
    struct Case {
        const char* name;
        int32_t subX, subY;
        MapCell registered;
        int32_t direction;
    };
    // An offset of 2560, ten pixels, still counts as centred, while 2561 does not. The direction
    // is that of a drive into the cell, so 0 reaches back to the left, 1 back to the upper left
    // and 4 back to the right.
    const Case cases[] = {
        {"centre", CENTRE + 2560, CENTRE - 2560, cell, FOOTPRINT_STANDING},
        // Left of the centre: the footprint reaches back into the left neighbour.
        {"left", CENTRE - 2561, CENTRE, cell, 0},
        {"above left", CENTRE - 3000, CENTRE - 3000, cell, 1},
        // Still in the cell it came from: registered there, standing out toward the cell it entered.
        {"not yet in", -256, CENTRE, {cell.x - 1, cell.y}, 4},
    };
    for (const Case& c : cases) {
        MotionVehicle& vehicle = place(cell);
        standAt(vehicle, c.subX, c.subY);
        const int32_t x = vehicle.pixelX();
        const int32_t y = vehicle.pixelY();
        vehicle.halt();
        EXPECT_EQ(vehicle.cellX, c.registered.x) << c.name;
        EXPECT_EQ(vehicle.cellY, c.registered.y) << c.name;
        EXPECT_EQ(mapGrid.cellUnits[cellIndex(c.registered.x, c.registered.y)], vehicle.id) << c.name;
        // The cell may have changed, as in the last case, so the offset must have been rebased for
        // the pixel to stay the same.
        EXPECT_EQ(vehicle.pixelX(), x) << c.name;
        EXPECT_EQ(vehicle.pixelY(), y) << c.name;
        expectFootprint(vehicle, c.registered, c.direction, FOOTPRINT_HALF_CELLS);
        deleteUnit(vehicle, true);
    }
}

// Where a repaired vehicle goes: the cheapest allowed centre, ties in the order stay, 0, 2, 4, 6, 1, 3,
// 5, 7. The vehicle stands at pixel (31, 31) of its cell: its own centre and those of neighbours 0, 2
// and 1 all lie 24 pixels away.
TEST_F(VehicleMotionTest, ARepairSnapsToTheCheapestCentreFirstOnTies) {
    struct Case {
        const char* name;
        int32_t subX, subY;
        uint8_t body;
        int32_t turnDelay;
        std::vector<std::pair<MapCell, uint32_t>> blocked; // offsets from the cell, quarter bits
        int32_t winner;
    };
    // The mask 0xF closes all four quarters of a cell, while 0x2 and 0x4 close one each. One
    // closed quarter is enough to rule out that neighbour's centre.
    const Case cases[] = {
        {"all tie: stay first", 7936, 7936, 8, 0, {}, FOOTPRINT_STANDING},
        {"own cell blocked: 0 before 2 and 1", 7936, 7936, 8, 0, {{{0, 0}, 0xF}}, 0},
        {"0 blocked too: 2 before 1", 7936, 7936, 8, 0, {{{0, 0}, 0xF}, {{1, 0}, 0x2}}, 2},
        {"only the diagonal left", 7936, 7936, 8, 0, {{{0, 0}, 0xF}, {{1, 0}, 0x2}, {{0, 1}, 0x4}}, 1},
        // Facing the diagonal centre, the others cost 8 turning steps.
        {"turning decides", 7936, 7936, 4, 10, {{{0, 0}, 0xF}}, 1},
        {"near the own centre it costs nothing", 18 * 256, CENTRE, 16, 10, {}, FOOTPRINT_STANDING},
    };
    for (const Case& c : cases) {
        // A fresh map for each case clears the quarters the case before has closed.
        TextMap map({".....", ".....", ".....", "....."});
        desc_.turnDelay = {c.turnDelay, 0};
        const MapCell cell = TextMap::at(1, 1);
        MotionVehicle& vehicle = place(cell, c.body);
        standAt(vehicle, c.subX, c.subY);
        // A loss of 60 leaves 40, which is below the limit of 50. The 20 given back later make 60
        // and bring the vehicle across it again.
        ASSERT_EQ(damageUnit(vehicle, -60, 0, 1), 0);
        ASSERT_EQ(vehicle.disabled, 1);
        // The quarters are closed after the halt and before the repair, so they affect the choice
        // of the centre and not where the vehicle halted.
        for (const auto& [offset, quarters] : c.blocked)
            mapGrid.cellFlags[cellIndex(cell.x + offset.x, cell.y + offset.y)] |= quarters;
        const int32_t x = vehicle.pixelX();
        const int32_t y = vehicle.pixelY();

        EXPECT_EQ(damageUnit(vehicle, 20, 0, 1), 0);
        EXPECT_EQ(vehicle.disabled, 0) << c.name;
        // FOOTPRINT_STANDING stands for the vehicle's own cell and is no index into the direction
        // tables, so it is handled apart.
        const MapCell target = c.winner == FOOTPRINT_STANDING ? cell
                                                              : MapCell{cell.x + DIRECTION_DX[c.winner],
                                                                        cell.y + DIRECTION_DY[c.winner]};
        EXPECT_EQ(vehicle.cellX, target.x) << c.name;
        EXPECT_EQ(vehicle.cellY, target.y) << c.name;
        EXPECT_EQ(mapGrid.cellUnits[cellIndex(target.x, target.y)], vehicle.id) << c.name;
        // The repair only registers the vehicle on the chosen cell. The pixel stays, and the way
        // to the centre is left to the movement steps that follow.
        EXPECT_EQ(vehicle.pixelX(), x) << c.name;
        EXPECT_EQ(vehicle.pixelY(), y) << c.name;
        expectFootprint(vehicle, target, c.winner, FOOTPRINT_WHOLE_CELLS);
        EXPECT_EQ(vehicle.goal.kind, GOAL_KIND_NONE);
        // A vehicle this close to its centre keeps its present offset as waypoint and has nothing
        // left to drive. In the other cases the waypoint is the centre of the chosen cell.
        const bool nearCentre = c.winner == FOOTPRINT_STANDING && c.subX == 18 * 256;
        EXPECT_EQ(vehicle.waypointX, nearCentre ? vehicle.subX : CENTRE) << c.name;
        EXPECT_EQ(vehicle.waypointY, nearCentre ? vehicle.subY : CENTRE) << c.name;
        resetUnitRegistry();
    }
}

TEST_F(VehicleMotionTest, WithoutSpeedARepairedVehicleKeepsItsOwnCell) {
    TextMap map({"....", "....", "...."});
    desc_.moveSpeed = {0, 0};
    const MapCell cell = TextMap::at(1, 1);
    MotionVehicle& vehicle = place(cell);
    standAt(vehicle, 7936, 7936);
    vehicle.setGoalPoint(GOAL_KIND_POINT, TextMap::at(3, 2).x, TextMap::at(3, 2).y);
    ASSERT_EQ(damageUnit(vehicle, -60, 0, 1), 0);
    // Even with its own cell closed, no neighbour can be costed without speed.
    mapGrid.cellFlags[cellIndex(cell.x, cell.y)] |= CELL_BLOCKED_QUARTERS;
    // The damage has already dropped the first goal, so it is set again to show that the repair
    // drops one too.
    vehicle.setGoalPoint(GOAL_KIND_POINT, TextMap::at(3, 2).x, TextMap::at(3, 2).y);
    EXPECT_EQ(damageUnit(vehicle, 20, 0, 1), 0);
    EXPECT_EQ(vehicle.disabled, 0);
    EXPECT_EQ(vehicle.cellX, cell.x);
    EXPECT_EQ(vehicle.cellY, cell.y);
    expectFootprint(vehicle, cell, FOOTPRINT_STANDING, FOOTPRINT_WHOLE_CELLS);
    EXPECT_EQ(occupancy(cell), OCCUPANCY_WHOLE);
    EXPECT_EQ(vehicle.waypointX, 7936);
    EXPECT_EQ(vehicle.waypointY, 7936);
    EXPECT_EQ(vehicle.goal.kind, GOAL_KIND_NONE);
    // And it does not move afterwards either.
    vehicle.waypointX = CENTRE;
    vehicle.waypointY = CENTRE;
    // The body is turned toward the centre beforehand, so that standing still can only come from
    // the missing speed and not from a turn.
    vehicle.body = static_cast<uint8_t>(direction32(CENTRE - 7936, CENTRE - 7936));
    vehicle.stepMovement();
    EXPECT_EQ(g_pathStatus, PATH_MOVING);
    EXPECT_EQ(vehicle.subX, 7936);
}

// ---- Running over ----

TEST_F(VehicleMotionTest, TrackedVehiclesRunOverHostileCrushableUnitsCloserThan24Pixels) {
    struct Case {
        const char* name;
        uint32_t owner;
        int32_t dx, dy; // from the vehicle's pixel
        bool crushable;
        int32_t engine;
        bool hit;
    };
    // The footprint covers the vehicle's cell and its left neighbour. An offset of -23 lands in
    // that neighbour, and 17 downward lands in the uncovered cell below although it is nearer than
    // 24.
    const Case cases[] = {
        {"hostile at 23", 1, -23, 0, true, ENGINE_TRACK, true},
        {"hostile at 24", 1, -24, 0, true, ENGINE_TRACK, false},
        {"friendly at 10", 2, -10, 0, true, ENGINE_TRACK, false},
        {"own side at 10", 0, -10, 0, true, ENGINE_TRACK, false},
        {"not crushable", 1, -10, 0, false, ENGINE_TRACK, false},
        {"wheeled", 1, -10, 0, true, 1, false},
        {"front cell", 1, 5, 5, true, ENGINE_TRACK, true},
        // Near, but in a cell the footprint does not cover.
        {"beside", 1, 0, 17, true, ENGINE_TRACK, false},
    };
    desc_.expaCrush = {100, 200};
    for (const Case& c : cases) {
        TextMap map({"....", "....", "...."});
        walkerDesc_.canBeCrushed = c.crushable ? 1 : 0;
        desc_.engine = c.engine;
        const MapCell cell = TextMap::at(2, 1);
        MotionVehicle& vehicle = place(cell);
        // At this experience the pair {100, 200} yields a reward of 200, the amount expected
        // below.
        vehicle.experience = 16384;
        vehicle.gained.clear();
        // Half-way into the cell from its left neighbour.
        vehicle.relocate(cell.x, cell.y, 0, FOOTPRINT_WHOLE_CELLS);
        Walker& walker = placeWalker(c.owner, vehicle.pixelX() + c.dx, vehicle.pixelY() + c.dy);
        vehicle.runOver();
        EXPECT_EQ(walker.hits.size(), c.hit ? 1u : 0u) << c.name;
        if (c.hit) {
            // The last number is the owner credited with the hit: the vehicle's owner, 0.
            EXPECT_EQ(walker.hits[0], (Hit{RUN_OVER_DAMAGE, 2, 0})) << c.name;
            EXPECT_EQ(vehicle.gained, std::vector<int32_t>{200}) << c.name;
        } else {
            EXPECT_TRUE(vehicle.gained.empty()) << c.name;
        }
        // The units must be gone before the map of this case is destroyed and the descriptions are
        // changed for the next.
        resetUnitRegistry();
    }
}

TEST_F(VehicleMotionTest, TheRunOverCheckComesEvery33Ticks) {
    TextMap map({"....", "....", "...."});
    MotionVehicle& vehicle = place(TextMap::at(2, 1));
    // An enemy three pixels away in the vehicle's own cell qualifies from the first tick, so just
    // the counter holds the hit back.
    Walker& walker = placeWalker(1, vehicle.pixelX() + 3, vehicle.pixelY());
    for (int32_t i = 0; i < 32; ++i)
        vehicle.tick();
    EXPECT_TRUE(walker.hits.empty());
    vehicle.tick();
    EXPECT_EQ(walker.hits.size(), 1u);
    EXPECT_EQ(vehicle.runOverCounter, 0);
}

// ---- A whole drive ----

TEST_F(VehicleMotionTest, AVehicleSentToACellDrivesRoundTheWallAndStopsThere) {
    for (const int32_t engine : {ENGINE_TRACK, 1}) {
        // The wall fills three rows of one column and leaves the top and bottom rows open, so the
        // direct way is closed but a way round exists.
        TextMap map({
            "........",
            ".s..#...",
            "....#.g.",
            "....#...",
            "........",
        });
        const MapCell start = map.find('s');
        const MapCell goal = map.find('g');
        desc_.engine = engine;
        MotionVehicle& vehicle = place(start);
        vehicle.setGoalPoint(GOAL_KIND_POINT, goal.x, goal.y);
        uint32_t tick = 0;
        bool arrived = false;
        std::vector<MapCell> cells{start};
        for (; tick < 1000 && !arrived; ++tick) {
            updateUnits(tick);
            // A cell is noted once when the vehicle enters it, which gives the path to check
            // afterwards.
            if (vehicle.cellX != cells.back().x || vehicle.cellY != cells.back().y)
                cells.push_back({vehicle.cellX, vehicle.cellY});
            // g_pathStatus is one value shared by the vehicles. It can be read here because just
            // one unit is on the map.
            arrived = g_pathStatus == PATH_ARRIVED;
        }
        ASSERT_TRUE(arrived) << engine;
        EXPECT_EQ(vehicle.cellX, goal.x);
        EXPECT_EQ(vehicle.cellY, goal.y);
        EXPECT_EQ(vehicle.subX, CENTRE);
        EXPECT_EQ(vehicle.subY, CENTRE);
        EXPECT_EQ(vehicle.state & UNIT_MOVING, 0);
        expectFootprint(vehicle, goal, FOOTPRINT_STANDING, FOOTPRINT_WHOLE_CELLS);
        EXPECT_EQ(occupancy(goal), OCCUPANCY_WHOLE);
        EXPECT_EQ(occupancy(start), 0u);
        // Cell by cell, never through the wall.
        for (size_t i = 1; i < cells.size(); ++i) {
            // A difference of 1 on both axes at once is allowed, so diagonal steps pass while a
            // jump over a cell does not.
            EXPECT_LE(std::abs(cells[i].x - cells[i - 1].x), 1);
            EXPECT_LE(std::abs(cells[i].y - cells[i - 1].y), 1);
            EXPECT_EQ(mapGrid.cellFlags[cellIndex(cells[i].x, cells[i].y)] & CELL_BLOCKED_QUARTERS, 0u);
        }
        // It stays arrived.
        updateUnits(tick++);
        EXPECT_EQ(g_pathStatus, PATH_ARRIVED);
        resetUnitRegistry();
    }
}

// ---- Small answers ----

TEST_F(VehicleMotionTest, DirectionsCountFromPlusXTowardPlusY) {
    struct Case {
        int32_t dx, dy, direction;
    };
    // One direction spans 11.25 degrees, so the change from 0 to 1 lies at 5.625. An offset of
    // (100, 9) is at 5.1 degrees and stays 0, while (100, 10) is at 5.7 and becomes 1.
    const Case cases[] = {{1, 0, 0}, {0, 1, 8},   {-1, 0, 16},  {0, -1, 24},
                          {1, 1, 4}, {100, 9, 0}, {100, 10, 1}, {0, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(direction32(c.dx, c.dy), c.direction) << c.dx << "," << c.dy;
    // The difference is the shorter way round and so at most 16: from 0 to 17 it is 32 - 17 = 15.
    EXPECT_EQ(directionDifference(0, 16), 16);
    EXPECT_EQ(directionDifference(0, 17), 15);
    EXPECT_EQ(directionDifference(30, 2), 4);
}

// Far more offsets than a vehicle meets, asked twice in opposite orders: every answer is the nearest
// of the 32 directions (ties aside, where the game's own arc tangent decides) and the same both times.
TEST_F(VehicleMotionTest, ADirectionIsTheSameHoweverManyOtherOffsetsWereAskedBetween) {
    constexpr int32_t SPAN = 48;
    std::map<std::pair<int32_t, int32_t>, int32_t> first;
    for (int32_t dy = -SPAN; dy <= SPAN; ++dy)
        for (int32_t dx = -SPAN; dx <= SPAN; ++dx) {
            // The 97 by 97 offsets are spread by a factor of 37, up to 1776 on each axis.
            const int32_t direction = direction32(dx * 37, dy * 37);
            first[{dx, dy}] = direction;
            // The zero offset has no angle to compare with, but its answer is stored above and
            // still checked in the second pass.
            if (dx == 0 && dy == 0)
                continue;
            // The angle runs from -16 to 16 in units of one direction. Adding 32 makes it
            // positive, so that the remainder after rounding is a valid direction.
            const double turns = std::atan2(dy, dx) / (2 * std::numbers::pi) * 32 + 32;
            if (std::abs(turns - std::floor(turns) - 0.5) > 1e-6) {
                EXPECT_EQ(direction, static_cast<int32_t>(std::lround(turns)) % 32) << dx << "," << dy;
            }
        }
    for (int32_t dy = SPAN; dy >= -SPAN; --dy)
        for (int32_t dx = SPAN; dx >= -SPAN; --dx)
            EXPECT_EQ(direction32(dx * 37, dy * 37), (first[{dx, dy}])) << dx << "," << dy;
}

TEST_F(VehicleMotionTest, MarchGroupsSetTheCruiseSpeedFasterOnDiagonalBodies) {
    TextMap map({"...", "...", "..."});
    MotionVehicle& vehicle = place(TextMap::at(1, 1));
    EXPECT_EQ(vehicle.cruiseSpeed(), FAST);
    MarchGroup group;
    group.speed = 300;
    vehicle.marchGroup = &group;
    EXPECT_EQ(vehicle.cruiseSpeed(), 300);
    EXPECT_EQ(vehicle.marchSpeed(), FAST);
    vehicle.body = 4;
    // Body 4 is a diagonal, where 300 is raised by a factor of about 1.41. Body 16 lies along an
    // axis and gets the plain 300.
    EXPECT_EQ(vehicle.cruiseSpeed(), 423);
    vehicle.body = 16;
    EXPECT_EQ(vehicle.cruiseSpeed(), 300);
    // The group is a local object and the vehicle outlives it until the fixture is torn down, so
    // the pointer must not stay behind.
    vehicle.marchGroup = nullptr;
}

TEST_F(VehicleMotionTest, TakingTheVehicleOffTheMapEmptiesItsCells) {
    TextMap map({"...", "...", "..."});
    const MapCell cell = TextMap::at(1, 1);
    MotionVehicle& vehicle = place(cell);
    EXPECT_EQ(occupancy(cell), OCCUPANCY_WHOLE);
    vehicle.takeOffMap(true);
    EXPECT_EQ(occupancy(cell), 0u);
    EXPECT_EQ(occupancy({0, 0}), 0u);
    EXPECT_EQ(mapGrid.cellUnits[cellIndex(cell.x, cell.y)], UNIT_ID_NONE);
}

// The movement smoke rises at the vehicle plus its offsets, six above the reference's height, turned
// with the body; a description without one places nothing.
TEST_F(VehicleMotionTest, MoveSmokeRisesAtTheVehicleTurnedWithTheBody) {
    TextMap map({".....", ".....", ".....", ".....", "....."});
    ASSERT_TRUE(initAnimatPool());
    MotionVehicle& vehicle = place(TextMap::at(2, 2), 9);
    const uint16_t freeBefore = freeAnimatHead();
    spawnMoveSmoke(vehicle);
    // An unchanged head of the free list shows that no instance was taken from the pool.
    EXPECT_EQ(freeAnimatHead(), freeBefore);

    AniFile file{};
    file.duration = 10;
    AnimatDesc smoke("smoke");
    smoke.fileCount = 1;
    smoke.files[0] = &file;
    desc_.moveSmoke = {.animation = &smoke, .layer = 6, .standalone = 0, .dx = -10, .dy = 4, .dz = 2};
    spawnMoveSmoke(vehicle);
    const int32_t x = vehicle.pixelX() - 10;
    const int32_t y = vehicle.pixelY() + 4;
    const AnimatInstance* instance =
        animatAt(mapGrid.cellAnimats[cellIndex(x / CELL_PIXELS, y / CELL_PIXELS)]);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->desc, &smoke);
    EXPECT_EQ(instance->variant, 9);
    EXPECT_EQ(instance->layers, 1u << 6);
    // The height on screen is half the sum of x and y, less the height above ground: 2 from the
    // description plus the fixed 6.
    EXPECT_EQ(instance->screenY, (x + y) / 2 - (2 + 6));
    // The description would otherwise keep pointing at the local animation after this test has
    // returned.
    desc_.moveSmoke.clear();
    deleteUnit(vehicle, true);
    freeAnimatPool();
}

} // namespace
