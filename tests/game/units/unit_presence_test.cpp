// The unit chains of the map cells: entering, leaving and moving between cells, and the root steps of
// putting a unit on the map and taking it off.
#include "game/units/unit_registry.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "tests/game/units/test_units.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A unit that keeps the root presence steps.
class PlacedUnit : public Unit {};

class PlacedDesc : public UnitDesc {
  public:
    PlacedDesc() : UnitDesc("crate") {}
    Unit* createUnit() const override { return new PlacedUnit(); }
};

class UnitPresenceTest : public UnitCoreTest {
  protected:
    UnitPresenceTest() {
        mapInfo =
            MapInfo{.mapNumber = 0, .originX = 0, .originY = 0, .width = 32, .height = 32, .weather = 0};
        clearMapLayers();
    }
    ~UnitPresenceTest() override { mapInfo = MapInfo{}; }

    Unit& placed(int32_t x, int32_t y) {
        Unit* unit = createUnit(&placedDesc_, 0);
        EXPECT_NE(unit, nullptr);
        unit->cellX = static_cast<int16_t>(x);
        unit->cellY = static_cast<int16_t>(y);
        return *unit;
    }
    // The ids of the chain of a cell, first to last.
    static std::vector<uint16_t> chain(int32_t x, int32_t y) {
        std::vector<uint16_t> ids;
        for (Unit* u = unitById(mapGrid.cellUnits[cellIndex(x, y)]); u != nullptr && ids.size() < 8;
             u = u->nextInCell)
            ids.push_back(u->id);
        return ids;
    }

    PlacedDesc placedDesc_;
};

TEST_F(UnitPresenceTest, LeavingKeepsTheRestOfTheChain) {
    const struct {
        const char* name;
        int leaver; // index of the unit that leaves, in the order they entered
        std::vector<int> left;
    } cases[] = {
        {"the only unit empties the cell", 0, {}},
        {"the middle of three", 1, {2, 0}},
        {"the first of three", 2, {1, 0}},
        {"the last of three", 0, {2, 1}},
    };
    for (const auto& c : cases) {
        resetUnitRegistry();
        clearMapLayers();
        const int count = c.left.empty() ? 1 : 3;
        std::vector<Unit*> units;
        for (int i = 0; i < count; ++i) {
            units.push_back(&placed(5, 6));
            units.back()->enterCell(5, 6);
        }
        units[c.leaver]->leaveCell(5, 6);
        std::vector<uint16_t> expected;
        for (int i : c.left)
            expected.push_back(units[i]->id);
        EXPECT_EQ(chain(5, 6), expected) << c.name;
        EXPECT_EQ(units[c.leaver]->nextInCell, nullptr) << c.name;
    }
}

TEST_F(UnitPresenceTest, AUnitNotInTheChainLeavesItUnchanged) {
    Unit& a = placed(5, 6);
    Unit& b = placed(5, 6);
    Unit& stranger = placed(5, 6);
    a.enterCell(5, 6);
    b.enterCell(5, 6);
    stranger.leaveCell(5, 6);
    EXPECT_EQ(chain(5, 6), (std::vector<uint16_t>{b.id, a.id}));
}

TEST_F(UnitPresenceTest, SetCellMovesTheRegistration) {
    Unit& a = placed(5, 6);
    Unit& b = placed(5, 6);
    a.enterCell(5, 6);
    b.enterCell(5, 6);
    a.setCell(6, 6);
    EXPECT_EQ(chain(5, 6), std::vector<uint16_t>{b.id});
    EXPECT_EQ(chain(6, 6), std::vector<uint16_t>{a.id});
    EXPECT_EQ(a.cellX, 6);
    a.setCell(6, 6); // unchanged: nothing happens
    EXPECT_EQ(chain(6, 6), std::vector<uint16_t>{a.id});
}

TEST_F(UnitPresenceTest, PuttingOnTheMapRegistersAndTakingOffClearsTheQueue) {
    Unit& unit = placed(7, 8);
    unit.putOnMap();
    EXPECT_EQ(chain(7, 8), std::vector<uint16_t>{unit.id});
    EXPECT_GE(unit.fogPhase, 31);
    EXPECT_LE(unit.fogPhase, 62);
    unit.queueOrder(ORDER_MOVE, packOrderPoint(40, 40), 0);
    ASSERT_NE(unit.orderQueue, ORDER_NODE_NONE);
    unit.takeOffMap(true);
    EXPECT_TRUE(chain(7, 8).empty());
    EXPECT_EQ(unit.orderQueue, ORDER_NODE_NONE);
}

TEST_F(UnitPresenceTest, EffectiveSkill) {
    const struct {
        int16_t morale;
        uint16_t experience;
        bool influenced;
        int32_t skill;
    } cases[] = {
        {0, 16000, false, 16000},   {-20000, 16000, false, 0}, {30000, 20000, false, 32768},
        {-20000, 1000, true, 3777}, {0, 10000, true, 15000},   {32000, 30000, true, 32768},
    };
    Unit& unit = placed(5, 5);
    for (const auto& c : cases) {
        unit.morale = c.morale;
        unit.experience = c.experience;
        unit.state = c.influenced ? static_cast<uint16_t>(1u << UNIT_OFFICER_SHIFT) : 0;
        EXPECT_EQ(unit.effectiveSkill(), c.skill) << c.morale << " " << c.experience;
    }
    unit.morale = 0;
    unit.experience = 16384;
    unit.state = 0;
    EXPECT_EQ(unit.skillValue(100, 50), 125);
    EXPECT_EQ(unit.skillValue(100, -50), 75);
}

} // namespace
