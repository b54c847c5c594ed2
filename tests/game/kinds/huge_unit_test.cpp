// The huge unit: its cells and the chains where huge units cross, its turrets, the drive and follow
// steps, the crush check, the fog, its owner, its wreck and what it leaves on the map.
#include "tests/game/kinds/train_world.h"

#include "game/units/anim_pool.h"
#include "game/units/move_goal.h"
#include "game/units/occupancy.h"
#include "game/units/unit_registry.h"
#include "game/units/units.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {
namespace tw = train_world;

// Drives real wagons on a small text map and checks what they leave in the shared map layers, the
// unit registry and the list of trains. Positions are given in map pixels, 32 to a cell, while
// posX and posY count 256ths of a pixel. Wagons are placed through the fixture's makeTrain or
// makeLooseWagon, then either one step is called directly (moveTo, followStep, driveStep,
// crushCheck) or whole ticks are run. The layers name units by id, so many tests read them back
// through chainOf and coveredCells instead of asking the wagon. Tests that try several cases on
// one track restart the map between them.
constexpr int32_t ROW = 5;

// Open ground, 12 rows of 40 cells. Tests that need an obstacle change single characters of a copy
// before restarting the map with it.
std::vector<std::string> field() {
    return std::vector<std::string>(12, std::string(40, '.'));
}

// Every cell of the map whose huge cover layer or occupancy word is not clear.
int32_t coveredCells() {
    // Counts cells, not units: a cell under two wagons counts once. A result of 0 therefore means
    // that both layers are clear over the whole map, which the tests use to show that nothing was
    // left behind.
    int32_t count = 0;
    for (int32_t y = 0; y < mapInfo.height; ++y)
        for (int32_t x = 0; x < mapInfo.width; ++x)
            if (mapGrid.cellHugeCover[cellIndex(x, y)] != 0 || mapGrid.cellOccupancy[cellIndex(x, y)] != 0)
                ++count;
    return count;
}

// The ids of a cell's chain of huge units, top first.
std::vector<uint16_t> chainOf(int32_t x, int32_t y) {
    std::vector<uint16_t> ids;
    // The cover layer names only the top unit; each further id comes from the unit above it. The
    // limit of 8 ends the walk if the links ever form a loop, so a broken chain fails a comparison
    // instead of hanging the test.
    for (uint16_t id = mapGrid.cellHugeCover[cellIndex(x, y)]; id != 0 && ids.size() < 8;) {
        // The id is stored before the unit is looked up, so an id that no longer belongs to a unit
        // still shows up in the result and makes the comparison fail.
        ids.push_back(id);
        Unit* unit = unitById(id);
        if (unit == nullptr)
            break;
        id = hugeUnitNextOnCell(*unit, x, y);
    }
    return ids;
}

// Adds to the train fixture the one layout that puts two huge units on the same cell.
class HugeUnitTest : public TrainWorld {
  protected:
    // A wagon along x and one along y whose centres share one cell: the crossing.
    struct Crossing {
        HugeUnit* along;
        HugeUnit* across;
        int32_t x, y; // the shared cell
    };
    // The wagon along y is made second, and the tests rely on that order: the later arrival lies
    // on top of the chain. The crossing is centred on ROW + 1, which leaves the shared cell off
    // the row where the other trains run.
    Crossing makeCrossing(uint32_t firstOwner, uint32_t secondOwner) {
        const int32_t px = cellMiddle(12), py = cellMiddle(ROW + 1);
        HugeUnit* along = makeTrain({"fx_wagon"}, firstOwner, px, py, TRAIN_TOWARD_INCREASING_X).head;
        HugeUnit* across = makeTrain({"fx_ywagon"}, secondOwner, px, py, TRAIN_TOWARD_INCREASING_Y).head;
        return {along, across, px / 32, py / 32};
    }
};

TEST_F(HugeUnitTest, AWagonCoversItsBoxOnTheOccupancyAndCoverLayers) {
    HugeUnit& wagon =
        *makeTrain({"fx_wagon"}, tw::US, cellMiddle(12), cellMiddle(ROW), TRAIN_TOWARD_INCREASING_X).head;
    // Box -48..47 by -8..7 around the middle of a cell: three whole cells and two halves, one row.
    const HugeCellRect& r = wagon.cellRect;
    // The rectangle includes both ends, so the right edge is taken from the last pixel, +47, and
    // not from +48, which already belongs to the next cell.
    EXPECT_EQ(r.x0, (cellMiddle(12) - 48) / 32);
    EXPECT_EQ(r.x1, (cellMiddle(12) + 47) / 32);
    EXPECT_EQ(r.y0, r.y1);
    EXPECT_EQ(static_cast<int32_t>(wagon.cellList.size()), r.cellCount());
    for (int32_t x = r.x0; x <= r.x1; ++x) {
        EXPECT_EQ(mapGrid.cellOccupancy[cellIndex(x, r.y0)], OCCUPANCY_WHOLE);
        EXPECT_EQ(mapGrid.cellHugeCover[cellIndex(x, r.y0)], wagon.id);
    }
    // The loop above proves that the box is covered; this equality proves that no cell outside it
    // is.
    EXPECT_EQ(coveredCells(), r.cellCount());
    EXPECT_EQ(wagon.cellX, cellMiddle(12) / 32);
    EXPECT_EQ(wagon.cellY, cellMiddle(ROW) / 32);
}

// Follows one shared cell while first the upper and then the lower wagon leaves it. The two cases
// differ: removing the top changes the cover layer, while removing the lower one changes the link
// held by the wagon above.
TEST_F(HugeUnitTest, AtACrossingTheLaterWagonIsOnTopAndTheLowerReturnsWhenItMovesAway) {
    const Crossing c = makeCrossing(tw::US, tw::US);
    EXPECT_EQ(chainOf(c.x, c.y), (std::vector<uint16_t>{c.across->id, c.along->id}));
    // Occupancy counts both.
    EXPECT_EQ(mapGrid.cellOccupancy[cellIndex(c.x, c.y)], 2 * OCCUPANCY_WHOLE);

    // Six cells of 32 pixels at 256 units each, twice the wagon's length of 96 pixels, so the old
    // and new boxes share no cell.
    c.across->moveTo(c.across->posX, c.across->posY + 6 * 32 * 256);
    EXPECT_EQ(chainOf(c.x, c.y), std::vector<uint16_t>{c.along->id});
    // A value of 0 means that the wagon no longer keeps an entry for this cell. A stale entry
    // could bring an old link back into the chain later.
    EXPECT_EQ(c.across->findCellValue(c.x, c.y), 0);
    EXPECT_EQ(mapGrid.cellOccupancy[cellIndex(c.x, c.y)], OCCUPANCY_WHOLE);

    // Back over the crossing it is on top again.
    c.across->moveTo(c.across->posX, c.across->posY - 6 * 32 * 256);
    EXPECT_EQ(chainOf(c.x, c.y), (std::vector<uint16_t>{c.across->id, c.along->id}));
    // The lower wagon moving away unlinks itself from under the upper one.
    c.along->moveTo(c.along->posX + 8 * 32 * 256, c.along->posY);
    EXPECT_EQ(chainOf(c.x, c.y), std::vector<uint16_t>{c.across->id});
}

TEST_F(HugeUnitTest, AWagonDyingOnTopLeavesTheLowerOnTopAndStaysWhereItIsAlone) {
    const Crossing c = makeCrossing(tw::US, tw::US);
    killUnit(*c.across, 0, tw::THEM);
    EXPECT_FALSE(c.across->isAlive());
    EXPECT_EQ(chainOf(c.x, c.y), std::vector<uint16_t>{c.along->id});
    EXPECT_EQ(c.across->findCellValue(c.x, c.y), 0);
    // The wreck keeps its other cells and blocks them.
    for (int32_t y = c.across->cellRect.y0; y <= c.across->cellRect.y1; ++y) {
        // The shared row is skipped because the living wagon holds that cell alone now, as checked
        // above.
        if (y == c.y)
            continue;
        EXPECT_EQ(chainOf(c.x, y), std::vector<uint16_t>{c.across->id}) << "row " << y;
    }

    // The lower one dying under a living wagon leaves that one alone in the chain.
    const Crossing d = [&] {
        // The restart has to come before the new crossing is built. From here on only d is used,
        // as the pointers in c belong to the earlier map.
        restartMap(field());
        return makeCrossing(tw::US, tw::US);
    }();
    killUnit(*d.along, 0, tw::THEM);
    EXPECT_EQ(chainOf(d.x, d.y), std::vector<uint16_t>{d.across->id});
}

// A new owner means a new id, and the chains store ids, so each place that names the wagon has to
// be rewritten. The lower wagon is named by the link of the one above it, the upper one by the
// cover layer, and the test changes both in turn.
TEST_F(HugeUnitTest, AnOwnerChangeRewritesEveryChain) {
    const Crossing c = makeCrossing(tw::US, tw::US);
    // Taken before the change, since setOwner replaces the id in the same unit object.
    const uint16_t oldLower = c.along->id;
    ASSERT_TRUE(c.along->setOwner(tw::THEM));
    EXPECT_NE(c.along->id, oldLower);
    EXPECT_EQ(chainOf(c.x, c.y), (std::vector<uint16_t>{c.across->id, c.along->id}));
    // Where the lower wagon is alone, the cover layer names its new id.
    EXPECT_EQ(chainOf(c.along->cellRect.x0, c.y), std::vector<uint16_t>{c.along->id});

    ASSERT_TRUE(c.across->setOwner(tw::THEM));
    EXPECT_EQ(chainOf(c.x, c.y), (std::vector<uint16_t>{c.across->id, c.along->id}));
    EXPECT_EQ(chainOf(c.x, c.across->cellRect.y0), std::vector<uint16_t>{c.across->id});
}

TEST_F(HugeUnitTest, NothingIsLeftInTheGridAfterTheTrainLeaves) {
    TrainConsist& train = makeTrain({"fx_engine", "fx_wagon"}, tw::US, cellMiddle(20), cellMiddle(ROW),
                                    TRAIN_TOWARD_INCREASING_X);
    const std::vector<HugeUnit*> wagons = wagonsOf(train);
    ASSERT_NE(wagons[0]->turrets[0], nullptr);
    // The id is kept because the turret goes with its wagon; afterwards only a lookup by id can
    // tell that it is gone.
    const uint16_t turretId = wagons[0]->turrets[0]->id;
    const Crossing c = makeCrossing(tw::THEM, tw::THEM);
    // The upper wagon goes first, so the check below can see the lower one come back to the top
    // before it is deleted as well.
    deleteUnit(*c.across, true);
    for (HugeUnit* wagon : wagons)
        deleteUnit(*wagon, true);
    EXPECT_EQ(unitById(turretId), nullptr);
    EXPECT_EQ(chainOf(c.x, c.y), std::vector<uint16_t>{c.along->id});
    deleteUnit(*c.along, true);
    EXPECT_EQ(coveredCells(), 0);
    // The list of trains is empty once the last wagon is gone: a train does not outlive its
    // wagons.
    EXPECT_EQ(trainConsists, nullptr);
}

TEST_F(HugeUnitTest, ANeutralOwnerGetsItsTurretsAndAnOwnerAbove12None) {
    HugeUnit& neutral = makeLooseWagon("fx_engine", tw::NOBODY, cellMiddle(12), cellMiddle(ROW));
    ASSERT_EQ(neutral.turrets.size(), 1u);
    Unit* turret = neutral.turrets[0];
    ASSERT_NE(turret, nullptr);
    EXPECT_EQ(turret->owner, tw::NOBODY);
    EXPECT_EQ(turret->desc, &unitDesc("fx_turret"));
    EXPECT_EQ(turret->health, tw::TURRET_HEALTH);
    EXPECT_EQ(turret->ammo1, tw::TURRET_AMMO1);
    EXPECT_EQ(turret->ammo2, tw::TURRET_AMMO2);
    // Set up where the turret place lies: the middle of the wagon.
    EXPECT_EQ(turret->pixelX(), cellMiddle(12));
    EXPECT_EQ(turret->pixelY(), cellMiddle(ROW));

    const UnitDesc& d = unitDesc("fx_engine");
    Unit* made = createUnit(&d, tw::US);
    ASSERT_NE(made, nullptr);
    auto& beyond = dynamic_cast<HugeUnit&>(*made);
    // The owner is out of range only while initFromRecord runs, which is where the turrets are
    // made. It is put back right after, before the unit is used for anything else.
    beyond.owner = UNIT_OWNER_COUNT;
    beyond.initFromRecord({.health = static_cast<uint16_t>(d.health), .x = 400, .y = 300});
    beyond.owner = tw::US;
    // The list keeps one entry per turret place even when no turret was made, so its size does not
    // tell whether there is a turret. Code that walks it has to check each entry for null.
    ASSERT_EQ(beyond.turrets.size(), 1u);
    EXPECT_EQ(beyond.turrets[0], nullptr);
    // A wagon without a turret description has an empty entry too.
    EXPECT_EQ(makeLooseWagon("fx_wagon", tw::US, 500, 300).turrets, std::vector<Unit*>{nullptr});
}

TEST_F(HugeUnitTest, AFullCircleTurretDefaultsToTheMiddleOfItsArc) {
    HugeUnit& engine = makeLooseWagon("fx_engine", tw::US, cellMiddle(12), cellMiddle(ROW));
    // Both start at -1, a value outside the expected arc, so the checks also show that turretArc
    // wrote to each of them.
    int32_t start = -1, end = -1;
    engine.turretArc(0, start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, HUGE_FULL_ARC_END);
    EXPECT_EQ(engine.turretDefaultDirection(0), 16);
}

TEST_F(HugeUnitTest, TheWagonsBehindArePulledNoseToTail) {
    TrainConsist& train = makeTrain({"fx_engine", "fx_wagon", "fx_wagon"}, tw::US, cellMiddle(25),
                                    cellMiddle(ROW), TRAIN_TOWARD_INCREASING_X);
    const std::vector<HugeUnit*> wagons = wagonsOf(train);
    // Only the head is moved, by five pixels, which opens a gap that the followers have to close.
    wagons[0]->moveTo(wagons[0]->posX + 5 * 256, wagons[0]->posY);
    wagons[0]->state |= UNIT_MOVING;
    // The order matters: each wagon places itself by the one ahead of it, so the second follower
    // needs the first to have moved already.
    wagons[1]->followStep();
    wagons[2]->followStep();
    for (size_t i = 1; i < wagons.size(); ++i) {
        // WAGON_LENGTH is measured from the centre to one end, so two wagons standing nose to tail
        // have their centres twice that apart. The train points toward increasing x, which puts
        // the wagons behind at smaller x.
        EXPECT_EQ(wagons[i]->centreX(), wagons[i - 1]->centreX() - 2 * tw::WAGON_LENGTH) << i;
        EXPECT_EQ(wagons[i]->centreY(), wagons[i - 1]->centreY()) << i;
        EXPECT_NE(wagons[i]->state & UNIT_MOVING, 0) << i;
    }
}

// Covers a stop point exactly at the head's centre and one five pixels behind it. In both cases
// the head must not move at all, even though the train still has speed.
TEST_F(HugeUnitTest, AStopPointNotAheadStopsTheTrainAtOnce) {
    for (const int32_t ahead : {0, -5}) {
        SCOPED_TRACE(ahead);
        restartMap(field());
        TrainConsist& train = makeTrain({"fx_engine", "fx_wagon"}, tw::US, cellMiddle(20), cellMiddle(ROW),
                                        TRAIN_TOWARD_INCREASING_X);
        HugeUnit& head = *train.head;
        train.setStopPoint(packTrainPoint(static_cast<uint16_t>(head.centreX() + ahead),
                                          static_cast<uint16_t>(head.centreY())));
        // Speed and the moving bit are set by hand, so that the step has something to stop.
        train.speed = 100;
        head.state |= UNIT_MOVING;
        const int32_t x = head.posX;
        EXPECT_EQ(head.driveStep(), HUGE_DRIVE_ARRIVED);
        EXPECT_EQ(head.posX, x);
        // The speed is not cut to zero at once: one step takes off one ENGINE_ACCELERATION, and
        // the ticks below bring it down to 0 while the position stays fixed.
        EXPECT_EQ(train.speed, 100 - tw::ENGINE_ACCELERATION);
        EXPECT_EQ(head.state & UNIT_MOVING, 0);
        runTicks(3);
        EXPECT_EQ(train.speed, 0);
        EXPECT_EQ(head.posX, x);
        EXPECT_EQ(g_pathStatus, HUGE_DRIVE_ARRIVED);
    }
}

// The stop point lies ten cells ahead, so the missing engine is the only reason to stay. The
// result is HUGE_DRIVE_STOPPED, not HUGE_DRIVE_ARRIVED, which tells this case from a finished
// drive.
TEST_F(HugeUnitTest, ATrainWithoutAWorkingEngineDoesNotMove) {
    TrainConsist& train =
        makeTrain({"fx_wagon"}, tw::US, cellMiddle(20), cellMiddle(ROW), TRAIN_TOWARD_INCREASING_X);
    train.setStopPoint(
        packTrainPoint(static_cast<uint16_t>(cellMiddle(30)), static_cast<uint16_t>(cellMiddle(ROW))));
    const int32_t x = train.head->posX;
    EXPECT_EQ(train.head->driveStep(), HUGE_DRIVE_STOPPED);
    EXPECT_EQ(train.head->posX, x);
}

TEST_F(HugeUnitTest, ATrainSpeedsUpAndSlowsDownToArriveAtItsStopPoint) {
    TrainConsist& train = makeTrain({"fx_engine", "fx_wagon"}, tw::US, cellMiddle(8), cellMiddle(ROW),
                                    TRAIN_TOWARD_INCREASING_X);
    const int32_t goal = cellMiddle(24);
    train.setStopPoint(packTrainPoint(static_cast<uint16_t>(goal), static_cast<uint16_t>(cellMiddle(ROW))));
    int32_t topSpeed = 0, previous = 0, arrivalSpeed = -1;
    // Ends at arrival or after 2000 ticks. An arrivalSpeed of -1 means not yet arrived, and the
    // assertion after the loop turns a train that never gets there into a failure.
    for (int32_t t = 0; t < 2000 && arrivalSpeed < 0; ++t) {
        previous = train.speed;
        runTicks(1);
        // Holds for speeding up and slowing down alike: no single tick may change the speed by
        // more than one ENGINE_ACCELERATION.
        EXPECT_LE(std::abs(train.speed - previous), tw::ENGINE_ACCELERATION);
        topSpeed = std::max(topSpeed, train.speed);
        if (train.distanceAhead(train.stopPoint()) < 1)
            arrivalSpeed = previous;
    }
    // Equality checks both sides: the run of 16 cells is long enough to reach full speed, and the
    // train never goes beyond it.
    EXPECT_EQ(topSpeed, tw::ENGINE_SPEED);
    ASSERT_GE(arrivalSpeed, 0) << "never arrived";
    // A train that began to brake only at the stop point would come in near ENGINE_SPEED and fail
    // here.
    EXPECT_LE(arrivalSpeed, 2 * tw::ENGINE_ACCELERATION);
    runTicks(10);
    EXPECT_EQ(train.speed, 0);
    EXPECT_LE(std::abs(train.head->centreX() - goal), 1);
    EXPECT_EQ(train.tail->centreX(), train.head->centreX() - 2 * tw::WAGON_LENGTH);
}

// One kind of ground in the train's way, given by the map character that produces it.
struct WayCase {
    const char* name;
    char mark;
};

TEST_F(HugeUnitTest, TheTrainStopsBeforeGroundItCannotCross) {
    const WayCase cases[] = {{"crater", 'o'}, {"wall", '#'}, {"known mine", 'm'}, {"water", '~'}};
    for (const WayCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> rows = field();
        // The obstacle lies on the train's own row, between its start in column 10 and its stop
        // point in column 30.
        rows[ROW][20] = c.mark;
        restartMap(rows);
        TrainConsist& train =
            makeTrain({"fx_engine"}, tw::US, cellMiddle(10), cellMiddle(ROW), TRAIN_TOWARD_INCREASING_X);
        train.setStopPoint(
            packTrainPoint(static_cast<uint16_t>(cellMiddle(30)), static_cast<uint16_t>(cellMiddle(ROW))));
        runTicks(1500);
        EXPECT_EQ(train.speed, 0);
        EXPECT_EQ(g_pathStatus, HUGE_DRIVE_STOPPED);
        EXPECT_LT(train.head->cellRect.x1, TextMap::at(20, ROW).x);
        // Stricter than the line above: the front has to reach the cell right before the obstacle,
        // so a train that stops too early fails as well.
        EXPECT_EQ(train.head->cellRect.x1, TextMap::at(19, ROW).x);
    }
}

TEST_F(HugeUnitTest, ATrainRunningIntoAStandingWagonCouplesToIt) {
    TrainConsist* moving = &makeTrain({"fx_engine", "fx_wagon"}, tw::US, cellMiddle(8), cellMiddle(ROW),
                                      TRAIN_TOWARD_INCREASING_X);
    HugeUnit* standing =
        makeTrain({"fx_wagon"}, tw::US, cellMiddle(22), cellMiddle(ROW), TRAIN_TOWARD_INCREASING_X).head;
    moving->setStopPoint(
        packTrainPoint(static_cast<uint16_t>(cellMiddle(34)), static_cast<uint16_t>(cellMiddle(ROW))));
    // Coupling turns two trains into one, so the loop ends on the tick when that happens, or after
    // 1500 ticks if it never does.
    for (int32_t t = 0; t < 1500 && consists().size() > 1; ++t)
        runTicks(1);
    ASSERT_EQ(consists().size(), 1u);
    // The merged train is taken from the list, not through the pointer to the moving one, because
    // the coupling decides which of the two remains.
    TrainConsist& merged = *trainConsists;
    // The standing wagon was in front in the direction of travel, so it leads the merged train
    // although the engine came from behind.
    EXPECT_EQ(merged.head, standing);
    EXPECT_EQ(wagonsOf(merged).size(), 3u);
    runTicks(200);
    // Nose to tail, and the merged train keeps within a few pixels of where the wagon stood.
    const std::vector<HugeUnit*> wagons = wagonsOf(merged);
    for (size_t i = 1; i < wagons.size(); ++i)
        EXPECT_EQ(wagons[i]->centreX(), wagons[i - 1]->centreX() - 2 * tw::WAGON_LENGTH);
    EXPECT_LE(std::abs(standing->centreX() - cellMiddle(22)), 4);
}

// The other wagon lies along y, so its track crosses this one instead of continuing it. The train
// has to stop short, and the two stay separate trains.
TEST_F(HugeUnitTest, ATrainCrossingTheLineOfAnotherCollides) {
    TrainConsist& train =
        makeTrain({"fx_engine"}, tw::US, cellMiddle(8), cellMiddle(ROW), TRAIN_TOWARD_INCREASING_X);
    HugeUnit& across =
        *makeTrain({"fx_ywagon"}, tw::US, cellMiddle(16), cellMiddle(ROW), TRAIN_TOWARD_INCREASING_Y).head;
    train.setStopPoint(
        packTrainPoint(static_cast<uint16_t>(cellMiddle(30)), static_cast<uint16_t>(cellMiddle(ROW))));
    runTicks(1000);
    EXPECT_EQ(train.speed, 0);
    EXPECT_EQ(consists().size(), 2u);
    // Stopped before the other wagon's box.
    EXPECT_LT(train.head->centreX() + tw::WAGON_LENGTH - 1, across.centreX() - 8);
}

// One unit standing ahead of the engine. The field dies tells whether the check kills it, and
// blocks is the value crushCheck has to return.
struct CrushCase {
    const char* name;
    const char* soldier;
    int32_t gap; // pixels from the train's front end
    bool dies;
    bool blocks;
};

TEST_F(HugeUnitTest, TheCrushCheckKillsNearCrushableUnitsAndStopsForOthers) {
    // The cases come in pairs on either side of a limit: a crushable unit dies at 19 pixels but
    // not at 20, and one that cannot be crushed stops the train at 27 but not at 28.
    const CrushCase cases[] = {
        {"crushable at 19", "fx_walker", 19, true, false},
        {"crushable at 20", "fx_walker", 20, false, false},
        {"not crushable at 27", "fx_post", 27, false, true},
        {"not crushable at 28", "fx_post", 28, false, false},
    };
    for (const CrushCase& c : cases) {
        SCOPED_TRACE(c.name);
        restartMap(field());
        // The soldier is made first because the engine is placed from its actual pixel position.
        Unit& soldier = makeSoldier(c.soldier, tw::THEM, cellMiddle(20), cellMiddle(ROW));
        const int32_t sx = soldier.pixelX(), sy = soldier.pixelY();
        TrainConsist& train =
            makeTrain({"fx_engine"}, tw::US, sx - c.gap - tw::WAGON_LENGTH, sy, TRAIN_TOWARD_INCREASING_X);
        HugeUnit& engine = *train.head;
        const uint16_t before = engine.experience;
        EXPECT_EQ(engine.crushCheck(), c.blocks);
        EXPECT_EQ(!soldier.isAlive(), c.dies);
        if (c.dies)
            EXPECT_EQ(engine.experience, before + tw::EXPA_CRUSH_BASE);
        else
            EXPECT_EQ(engine.experience, before);
    }
}

// Along the track the soldier is only 10 pixels ahead, well inside the killing distance of 19.
// Only the two rows sideways keep it alive.
TEST_F(HugeUnitTest, TheCrushCheckSparesWhatStandsBesideTheTrain) {
    Unit& soldier = makeSoldier("fx_walker", tw::THEM, cellMiddle(20), cellMiddle(ROW + 2));
    TrainConsist& train = makeTrain({"fx_engine"}, tw::US, soldier.pixelX() - 10 - tw::WAGON_LENGTH,
                                    cellMiddle(ROW), TRAIN_TOWARD_INCREASING_X);
    EXPECT_FALSE(train.head->crushCheck());
    EXPECT_TRUE(soldier.isAlive());
}

TEST_F(HugeUnitTest, AMoveInsideTheSameCentreCellDoesNotRevealTheFogAgain) {
    HugeUnit& wagon =
        *makeTrain({"fx_engine"}, tw::US, cellMiddle(12), cellMiddle(ROW), TRAIN_TOWARD_INCREASING_X).head;
    const auto seenCells = [] {
        int32_t count = 0;
        for (int32_t y = 0; y < mapInfo.height; ++y)
            for (int32_t x = 0; x < mapInfo.width; ++x)
                count += mapGrid.cellVisibility[cellIndex(x, y)] != 0 ? 1 : 0;
        return count;
    };
    // Makes sure that placing the wagon revealed something; otherwise finding no seen cells later
    // would prove nothing.
    ASSERT_GT(seenCells(), 0);
    // With the layer wiped, any cell seen after this comes from a new reveal and not from the
    // first one.
    std::fill(std::begin(mapGrid.cellVisibility), std::end(mapGrid.cellVisibility), uint8_t{0});
    // From the middle of the cell to its last pixel: the same centre cell.
    wagon.moveTo(wagon.posX + 15 * 256, wagon.posY);
    EXPECT_EQ(seenCells(), 0);
    wagon.moveTo(wagon.posX + 1 * 256, wagon.posY);
    EXPECT_GT(seenCells(), 0);
    EXPECT_EQ(wagon.cellX, cellMiddle(13) / 32);
}

TEST_F(HugeUnitTest, TheWreckBurnsDownAndGoes) {
    HugeUnit& wagon =
        *makeTrain({"fx_wagon"}, tw::US, cellMiddle(12), cellMiddle(ROW), TRAIN_TOWARD_INCREASING_X).head;
    const uint16_t id = wagon.id;
    killUnit(wagon, 0, tw::THEM);
    // Dying sets the health back to the full value of the description; the wreck then uses it up
    // as its burning time.
    EXPECT_EQ(static_cast<int32_t>(wagon.health), unitDesc("fx_wagon").health);
    // One point in four ticks on average: 300 points go within a few thousand ticks, not at once.
    runTicks(100);
    ASSERT_EQ(unitById(id), &wagon);
    EXPECT_LT(static_cast<int32_t>(wagon.health), unitDesc("fx_wagon").health);
    // At one point in four ticks, 100 ticks take about 25 points. The bounds allow for chance but
    // rule out a loss in every tick.
    EXPECT_GT(static_cast<int32_t>(wagon.health), unitDesc("fx_wagon").health - 100);
    // 300 points take about 1200 ticks on average, so 4000 leaves ample room. The lookup goes by
    // id because the wagon reference must not be used once the wreck is gone.
    for (int32_t t = 0; t < 4000 && unitById(id) != nullptr; ++t)
        runTicks(1);
    EXPECT_EQ(unitById(id), nullptr);
    EXPECT_EQ(coveredCells(), 0);
    EXPECT_EQ(trainConsists, nullptr);
}

TEST_F(HugeUnitTest, AWagonDyingInATrainSplitsItAndKillsItsTurret) {
    TrainConsist& train = makeTrain({"fx_wagon", "fx_engine", "fx_wagon"}, tw::US, cellMiddle(25),
                                    cellMiddle(ROW), TRAIN_TOWARD_INCREASING_X);
    const std::vector<HugeUnit*> wagons = wagonsOf(train);
    Unit* turret = wagons[1]->turrets[0];
    ASSERT_NE(turret, nullptr);
    const uint16_t turretId = turret->id;
    killUnit(*wagons[1], 0, tw::THEM);
    EXPECT_FALSE(turret->isAlive());
    // The destroyed turret stays with its wagon until the wreck goes, and goes with it.
    EXPECT_EQ(wagons[1]->turrets, std::vector<Unit*>{turret});
    // The original train keeps the part in front of the dead wagon. The wreck and the wagon behind
    // it each get a train of their own, which makes three.
    EXPECT_EQ(wagonsOf(train), std::vector<HugeUnit*>{wagons[0]});
    ASSERT_NE(wagons[1]->consist, nullptr);
    EXPECT_EQ(wagonsOf(*wagons[1]->consist), std::vector<HugeUnit*>{wagons[1]});
    ASSERT_NE(wagons[2]->consist, nullptr);
    EXPECT_EQ(wagonsOf(*wagons[2]->consist), std::vector<HugeUnit*>{wagons[2]});
    EXPECT_EQ(consists().size(), 3u);
    deleteUnit(*wagons[1], true);
    EXPECT_EQ(unitById(turretId), nullptr);
    EXPECT_EQ(consists().size(), 2u);
}

// How many instances of the animation stand on a cell.
int32_t animationsOn(int32_t x, int32_t y, const char* name) {
    int32_t count = 0;
    // The cell holds the index of its first animation and each animation names the next one, with
    // ANIMAT_NONE at the end.
    for (uint16_t i = mapGrid.cellAnimats[cellIndex(x, y)]; i != ANIMAT_NONE; i = animatAt(i)->next)
        count += std::string(animatAt(i)->desc->name) == name ? 1 : 0;
    return count;
}

TEST_F(HugeUnitTest, AMovingWagonLeavesItsTraceByTheGroundAndSmokesOnItsPhase) {
    HugeUnit& engine =
        *makeTrain({"fx_engine"}, tw::US, cellMiddle(12), cellMiddle(ROW), TRAIN_TOWARD_INCREASING_X).head;
    // With the centre at pixel 16 of its cell, 40 back gives -24, the cell behind, and 10 forward
    // gives 26, the same cell. The two have to differ, or dust from the trace could not be told
    // from the smoke, which is dust too.
    const int32_t traceX = (engine.centreX() - 40) / 32, smokeX = (engine.centreX() + 10) / 32;
    const int32_t y = engine.centreY() / 32;
    ASSERT_NE(traceX, smokeX);
    // The traces and smoke the next call leaves: ripples and dust at the trace, dust at the smoke point.
    const auto effectsOfOneCall = [&] {
        // Effects of earlier calls may still stand on these cells, so the counts before the call
        // are taken off afterwards.
        const int32_t ripples = animationsOn(traceX, y, "ripple"), dust = animationsOn(traceX, y, "dust");
        const int32_t smoke = animationsOn(smokeX, y, "dust");
        engine.periodicEffects();
        return std::vector<int32_t>{animationsOn(traceX, y, "ripple") - ripples,
                                    animationsOn(traceX, y, "dust") - dust,
                                    animationsOn(smokeX, y, "dust") - smoke};
    };
    // A reference, so the writes below change the map itself. The cell is the one under the
    // wagon's centre, and it decides between ripple and dust even though the trace appears in the
    // cell behind.
    uint16_t& obstacles = mapGrid.cellObstacles[cellIndex(engine.cellX, engine.cellY)];

    // Smoke comes when the tick matches the unit's id. Setting it here shows that a standing wagon
    // leaves nothing even on its phase.
    g_unitTick = engine.id; // the smoke's phase
    EXPECT_EQ(effectsOfOneCall(), (std::vector<int32_t>{0, 0, 0})) << "standing";

    engine.state |= UNIT_MOVING;
    obstacles = 0;
    EXPECT_EQ(effectsOfOneCall(), (std::vector<int32_t>{1, 0, 1})) << "in water, on its phase";
    obstacles = 1;
    g_unitTick = engine.id + 1u;
    EXPECT_EQ(effectsOfOneCall(), (std::vector<int32_t>{0, 1, 0})) << "on ground, off its phase";
    obstacles = 0;
}

TEST_F(HugeUnitTest, AimAndApproachUseTheSamplePointsAndEntryPoints) {
    HugeUnit& wagon =
        *makeTrain({"fx_wagon"}, tw::US, cellMiddle(12), cellMiddle(ROW), TRAIN_TOWARD_INCREASING_X).head;
    int32_t px = -1, py = -1, distance = 0;
    // Far ahead on the axis: the sample point nearest the front end.
    wagon.aimPoint(wagon.centreX() + 500, wagon.centreY(), px, py, distance);
    EXPECT_GT(px, wagon.centreX());
    EXPECT_LE(px, wagon.centreX() + tw::WAGON_LENGTH);
    // The distance counts from the chosen sample point, not from the wagon's centre, so it is
    // shorter than 500 for a point toward the front.
    EXPECT_EQ(distance, wagon.centreX() + 500 - px);

    int32_t cx = 0, cy = 0;
    // Mode 3: the entry point nearest the cell asked about; others: its own cell.
    wagon.approachCell(0, wagon.cellY, HUGE_APPROACH_ENTRY, cx, cy);
    EXPECT_EQ(cx, (wagon.centreX() - tw::WAGON_LENGTH) / 32);
    wagon.approachCell(mapInfo.width, wagon.cellY, HUGE_APPROACH_ENTRY, cx, cy);
    // With the centre at pixel 16, the rear point at -48 falls in the first cell of the wagon's
    // box, while the front point at +48 is one pixel past the box and so falls in the cell beyond
    // it.
    EXPECT_EQ(cx, (wagon.centreX() + tw::WAGON_LENGTH) / 32);
    int32_t kind = 0;
    wagon.servicePoint(0, 0, cx, cy, kind);
    EXPECT_EQ(cx, wagon.cellX);
    EXPECT_EQ(cy, wagon.cellY);
    EXPECT_EQ(kind, SERVICE_POINT_VEHICLE);
}
} // namespace
