// The plane unit's computer-player think (group mode 11) on the fixture airfield: a plane standing
// outside its group's zone (zone 5, text columns 26..35) starts a sortie at a cell of it, unless it is a
// transport without its load, or the group's side test keeps it at home: a bomber goes where the test
// fails, every other plane where it passes. The fixture form is a transport; a bomber is the same form
// with the bomber's type.
#include "tests/game/kinds/plane_unit_world.h"
#include "tests/game/kinds/vehicle_ai_support.h"

#include "game/ai/ai_blocks.h"
#include "game/flow/mission_stats.h"
#include "game/world/desc/avia_desc.h"
#include "game/world/mission/players.h"
#include "tests/game/ai/generator_model.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace gw = gun_world;
namespace pw = plane_unit_world;
using vehicle_ai::orderCell;
using vehicle_ai::queuedOrders;

constexpr uint8_t GROUP = 11;
constexpr uint8_t AIR = 11;
constexpr uint8_t ZONE = 5;
constexpr int32_t FIRST_ZONE_COLUMN = 26, LAST_ZONE_COLUMN = 35;
constexpr uint32_t FLAG_FRIENDS = 1u << 1;
constexpr uint32_t FLAG_ENEMIES = 1u << 2;
constexpr int32_t WAIT_ZONE = 4;

bool inZone(MapCell c) {
    return c.x >= TextMap::at(FIRST_ZONE_COLUMN, 0).x && c.x <= TextMap::at(LAST_ZONE_COLUMN, 0).x;
}

class PlaneAiTest : public PlaneUnitWorld {
  protected:
    PlaneAiTest() : saved_(miscTables.settings) {
        miscTables.settings.aiWaitPairs[AI_PLANE_WAIT_TO_ZONE_MOVE] = {WAIT_ZONE, 0};
        for (int32_t row = 0; row < 24; ++row) {
            for (int32_t col = FIRST_ZONE_COLUMN; col <= LAST_ZONE_COLUMN; ++col) {
                const MapCell c = TextMap::at(col, row);
                uint32_t& flags = mapGrid.cellFlags[cellIndex(c.x, c.y)];
                flags = (flags & ~CELL_ZONE_MASK) | (uint32_t{ZONE} << CELL_ZONE_SHIFT);
            }
        }
        computeZoneBounds();
        // Each side is its own ally, as the players' set-up makes every side.
        playerFriendMask[gw::US] = 1u << gw::US;
        playerFriendMask[gw::THEM] = 1u << gw::THEM;
    }
    ~PlaneAiTest() override {
        playerFriendMask[gw::US] = playerFriendMask[gw::THEM] = 0;
        miscTables.settings = saved_;
        resetMissionGroups();
        MissionStats::clear();
        restoreForm();
    }

    // A fresh airfield with the plane of the description on its parking place, stopped and ready to
    // fly, in the air group, with `passengers` aboard.
    PlaneUnit& begin(const char* name, int32_t passengers, uint32_t flags = 0) {
        takeEveryUnitOffTheMap();
        restartUnits();
        resetMissionGroups();
        MissionStats::clear();
        PlaneUnit& plane = makePlane(gw::US, pw::PARKING, 0, 1, pw::HEALTH, name);
        EXPECT_TRUE(addPassengers(plane, passengers));
        plane.squad = GROUP;
        plane.order = ORDER_STOP;
        plane.turnaround = 0;
        plane.aiZoneMoveWait = 0;
        MissionGroup& group = g_missionGroups[GROUP];
        group.mode = AIR;
        group.flags = flags;
        group.zones[0] = ZONE;
        group.zones[1] = ZONE;
        return plane;
    }
    // The plane's flying form flies as a bomber until the test ends.
    void makeBomber(PlaneUnit& plane) {
        form_ = const_cast<AviaDesc*>(plane.aviaForm());
        ASSERT_NE(form_, nullptr);
        formType_ = form_->typeCode;
        form_->typeCode = aviaTypeIndex("bomber");
    }
    // The form flies as what it was made again.
    void restoreForm() {
        if (form_ != nullptr)
            form_->typeCode = formType_;
        form_ = nullptr;
    }
    // Whether the think sent the plane off at a cell of the zone.
    static bool startedSortie(const PlaneUnit& plane) {
        const std::vector<OrderQueueNode> orders = queuedOrders(plane);
        if (orders.empty())
            return false;
        EXPECT_EQ(orders.size(), 1u);
        EXPECT_EQ(orders[0].order, ORDER_ATTACK_GROUND);
        EXPECT_TRUE(inZone(orderCell(orders[0])));
        return true;
    }

  private:
    MiscSettings saved_;
    AviaDesc* form_ = nullptr;
    int32_t formType_ = 0;
};

TEST_F(PlaneAiTest, TheFixtureFormIsATransportAndTheParkingPlaceLiesOutsideTheZone) {
    PlaneUnit& plane = begin(pw::PLANE, 0);
    ASSERT_NE(plane.aviaForm(), nullptr);
    EXPECT_EQ(plane.aviaForm()->typeCode, aviaTypeIndex("transport"));
    EXPECT_NE(plane.zone(), ZONE);
}

struct LoadCase {
    int32_t passengers;
    bool starts;
};

TEST_F(PlaneAiTest, ATransportStartsOnlyWithSeventyPercentOfItsRoomTaken) {
    // Room for ten: seven passengers are needed.
    const LoadCase cases[] = {{0, false}, {5, false}, {6, false}, {7, true}, {10, true}};
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.passengers << " passengers");
        PlaneUnit& plane = begin(pw::BIG_PLANE, c.passengers);
        const uint32_t before = syncRandom;
        plane.aiTick(AI_PHASE_ATTACK);
        EXPECT_EQ(plane.aiZoneMoveWait, WAIT_ZONE) << "the countdown runs whatever the load";
        EXPECT_EQ(startedSortie(plane), c.starts);
        if (!c.starts) {
            // The countdown's draw, and no other.
            GeneratorModel model{before};
            (void)model.r15();
            EXPECT_EQ(syncRandom, model.state);
        }
    }
}

TEST_F(PlaneAiTest, AHalfLoadedTransportStaysOnTheGround) {
    PlaneUnit& plane = begin(pw::BIG_PLANE, 5);
    for (int32_t think = 0; think < 3 * (WAIT_ZONE + 1); ++think)
        plane.aiTick(AI_PHASE_ATTACK);
    EXPECT_TRUE(queuedOrders(plane).empty());
    EXPECT_EQ(plane.order, ORDER_STOP);
}

struct SideCase {
    const char* name;
    uint32_t flags;
    bool friendsThere;
    bool enemiesThere;
    bool transportStarts;
};

TEST_F(PlaneAiTest, ABomberGoesWhereTheSideTestFailsAndOtherPlanesWhereItPasses) {
    const SideCase cases[] = {
        {"no side flag", 0, false, true, true},
        {"enemies wanted away, none there", FLAG_ENEMIES, false, false, true},
        {"enemies wanted away, some there", FLAG_ENEMIES, false, true, false},
        {"friends wanted there, some there", FLAG_FRIENDS, true, false, true},
        {"friends wanted there, none there", FLAG_FRIENDS, false, true, false},
    };
    for (const SideCase& c : cases) {
        for (const bool bomber : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (bomber ? ", bomber" : ", transport"));
            PlaneUnit& plane = begin(pw::PLANE, 4, c.flags);
            if (bomber)
                makeBomber(plane);
            if (c.friendsThere)
                MissionStats::countManned(gw::US, 0, ZONE);
            if (c.enemiesThere)
                MissionStats::countManned(gw::THEM, 0, ZONE);
            plane.aiTick(AI_PHASE_ATTACK);
            // Without a side flag the test is not asked, and every plane goes.
            const bool expected = c.flags == 0 ? true : bomber ? !c.transportStarts : c.transportStarts;
            EXPECT_EQ(startedSortie(plane), expected);
            restoreForm();
        }
    }
}

struct QuietCase {
    const char* name;
    int32_t phase;
    UnitOrder running;
    uint8_t mode;
    bool inZone;
};

TEST_F(PlaneAiTest, NothingOffPhaseThreeWhileBusyOutsideModeElevenOrInsideTheZone) {
    const QuietCase cases[] = {
        {"phase 6", AI_PHASE_RETURN, ORDER_STOP, AIR, false},
        {"phase 7", AI_PHASE_RANDOM_MOVE, ORDER_STOP, AIR, false},
        {"moving", AI_PHASE_ATTACK, ORDER_MOVE, AIR, false},
        {"mode 7", AI_PHASE_ATTACK, ORDER_STOP, 7, false},
        {"standing in the zone", AI_PHASE_ATTACK, ORDER_STOP, AIR, true},
    };
    for (const QuietCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlaneUnit& plane = begin(pw::PLANE, 4);
        plane.order = c.running;
        g_missionGroups[GROUP].mode = c.mode;
        if (c.inZone) {
            // The parking place becomes part of the zone.
            const uint8_t z = static_cast<uint8_t>(plane.zone());
            g_missionGroups[GROUP].zones[1] = z;
        }
        const uint32_t before = syncRandom;
        plane.aiTick(c.phase);
        EXPECT_EQ(syncRandom, before);
        EXPECT_EQ(plane.aiZoneMoveWait, 0);
        EXPECT_TRUE(queuedOrders(plane).empty());
    }
}

TEST_F(PlaneAiTest, TheSortieWaitsOutItsCountdownWithoutDrawing) {
    PlaneUnit& plane = begin(pw::PLANE, 4);
    plane.aiZoneMoveWait = 2;
    const uint32_t before = syncRandom;
    plane.aiTick(AI_PHASE_ATTACK);
    plane.aiTick(AI_PHASE_ATTACK);
    EXPECT_EQ(syncRandom, before);
    EXPECT_EQ(plane.aiZoneMoveWait, 0);
    EXPECT_TRUE(queuedOrders(plane).empty());
    plane.aiTick(AI_PHASE_ATTACK);
    EXPECT_TRUE(startedSortie(plane));
}

} // namespace
