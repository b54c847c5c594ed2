// The formation placement: a close group keeps its shape around the target, a wide or spread group
// takes every other cell, a dense group packs four soldiers to a cell, and a group with nowhere to
// stand goes to the target cell itself. One marker per cell that members were sent to.
#include "tests/game/units/group_fixture.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

constexpr uint8_t STANDALONE = 0x80;

class FormationTest : public GroupTest {
  protected:
    FormationTest() : GroupTest(openRows(60, 40)) {}
    explicit FormationTest(const std::vector<std::string>& rows) : GroupTest(rows) {}

    // Gathers every command-selected unit of owner 0 and moves them to the pixel point.
    static void moveGroupTo(int32_t x, int32_t y, uint32_t flags = 0) {
        g_unitGroup.flags = flags;
        g_unitGroup.gather(0, ACTION_MOVE, x, y, nullptr);
        g_unitGroup.moveTo(x, y, false);
    }
    // The cell of the unit's only queued order, which must be a move.
    static MapCell movedTo(const Unit& unit) {
        const std::vector<QueuedOrder> orders = queuedOrders(unit);
        EXPECT_EQ(orders.size(), 1u);
        if (orders.empty())
            return {-1, -1};
        EXPECT_EQ(orders[0].order, ORDER_MOVE);
        // Members are sent to the corner pixel of their cell.
        EXPECT_EQ(orderPointX(orders[0].argument1) % CELL_PIXELS, 0);
        EXPECT_EQ(orderPointY(orders[0].argument1) % CELL_PIXELS, 0);
        return orderCell(orders[0]);
    }
};

TEST_F(FormationTest, ModeByTheGroupsExtentAndTheRequestedFormation) {
    const struct {
        const char* name;
        int32_t w, h;
        uint32_t flags;
        int32_t mode;
    } cases[] = {
        {"a 6 x 6 group keeps its shape", 5, 5, 0, 0},
        {"20 cells wide keeps its shape", 20, 0, 0, 0},
        {"21 cells wide spreads", 21, 0, 0, 1},
        {"14 by 13 cells: 14 + 13 / 2 = 20 keeps its shape", 14, 13, 0, 0},
        {"14 by 14 cells: 14 + 14 / 2 = 21 spreads", 14, 14, 0, 1},
        {"the extent counts the other way round too", 3, 24, 0, 1},
        {"dense without a formation request goes by the extent", 2, 2, GROUP_DENSE, 0},
        {"a formation request spreads a close group", 2, 2, GROUP_FORMATION_SPREAD, 1},
        {"a dense formation packs a wide group", 30, 5, GROUP_FORMATION_SPREAD | GROUP_DENSE, 2},
    };
    for (const auto& c : cases) {
        clearUnits();
        Formation formation;
        formation.init(40, 20);
        formation.addUnit(place(soldier_, 10, 10));
        formation.addUnit(place(soldier_, 10 + c.w, 10 + c.h));
        formation.addUnit(place(soldier_, 11, 11));
        ASSERT_TRUE(formation.finish(c.flags)) << c.name;
        EXPECT_EQ(formation.mode, c.mode) << c.name;
    }
}

TEST_F(FormationTest, TheCentreIsTheMembersAverageCellTruncated) {
    Formation formation;
    formation.init(40, 20);
    EXPECT_FALSE(formation.finish(0)) << "no member, no centre";
    formation.addUnit(place(soldier_, 10, 20));
    formation.addUnit(place(soldier_, 13, 21));
    ASSERT_TRUE(formation.finish(0));
    EXPECT_EQ(formation.sumX, 11); // 23 / 2
    EXPECT_EQ(formation.sumY, 20); // 41 / 2
    EXPECT_EQ(formation.count, 2);
}

TEST_F(FormationTest, FiveSoldiersWithinSixBySixCellsKeepTheirOffsetsAroundTheTarget) {
    const MapCell cells[] = {{10, 10}, {12, 10}, {10, 13}, {15, 15}, {11, 14}};
    std::vector<GroupUnit*> soldiers;
    for (const MapCell& c : cells) {
        soldiers.push_back(&place(soldier_, c.x, c.y));
        // An earlier order is replaced: the command is not queued.
        (void)soldiers.back()->queueOrderAt(ORDER_ROTATE, 1, 1, nullptr);
    }
    // Centre (58 / 5, 62 / 5) = (11, 12); target cell (40, 25).
    moveGroupTo(40 * CELL_PIXELS + 5, 25 * CELL_PIXELS + 30);
    std::vector<Marker> expectedMarkers;
    for (size_t i = 0; i < soldiers.size(); ++i) {
        const MapCell expected{cells[i].x + 29, cells[i].y + 13};
        EXPECT_EQ(movedTo(*soldiers[i]), expected) << i;
        expectedMarkers.push_back({expected.x, expected.y, MARKER_POINT, (1 << POINT_LAYER) | STANDALONE});
    }
    std::vector<Marker> placed = markers();
    std::sort(expectedMarkers.begin(), expectedMarkers.end(),
              [](const Marker& a, const Marker& b) { return std::pair(a.y, a.x) < std::pair(b.y, b.x); });
    EXPECT_EQ(placed, expectedMarkers);
    // A move highlights nobody.
    for (const GroupUnit* soldier : soldiers)
        EXPECT_FALSE(highlighted(*soldier));
}

TEST_F(FormationTest, AKeptOffsetOnABlockedOrMarginCellTakesTheFirstFreeSlotInstead) {
    const struct {
        const char* name;
        MapCell target; // the group's centre is (11, 12)
        MapCell wall;   // a wall on a map cell, or {0, 0} for none
    } cases[] = {
        {"the moved cell is a wall", {40, 25}, {44, 28}},
        // The last soldier's offset (+4, +3) would put it at x 64, in the 4-cell margin.
        {"the moved cell is in the map's margin", {60, 25}, {0, 0}},
    };
    for (const auto& c : cases) {
        clearUnits();
        if (c.wall.x != 0)
            mapGrid.cellFlags[cellIndex(c.wall.x, c.wall.y)] |= CELL_BLOCKED_QUARTERS;
        // The last soldier's kept offset meets the wall or the margin.
        const MapCell cells[] = {{10, 10}, {12, 10}, {10, 13}, {11, 14}, {15, 15}};
        std::vector<GroupUnit*> soldiers;
        for (const MapCell& cell : cells)
            soldiers.push_back(&place(soldier_, cell.x, cell.y));
        moveGroupTo(c.target.x * CELL_PIXELS, c.target.y * CELL_PIXELS);
        for (size_t i = 0; i + 1 < soldiers.size(); ++i)
            EXPECT_EQ(movedTo(*soldiers[i]),
                      (MapCell{cells[i].x + c.target.x - 11, cells[i].y + c.target.y - 12}))
                << c.name << " " << i;
        // The nearest slot is the target cell itself, which no one stands on.
        EXPECT_EQ(movedTo(*soldiers.back()), c.target) << c.name;
        if (c.wall.x != 0)
            mapGrid.cellFlags[cellIndex(c.wall.x, c.wall.y)] &= ~CELL_BLOCKED_QUARTERS;
    }
}

TEST_F(FormationTest, AWideGroupTakesEveryOtherCellAroundTheTargetOneVehicleToACell) {
    std::vector<GroupUnit*> soldiers;
    for (const int32_t x : {5, 12, 20, 28, 35, 7, 9})
        soldiers.push_back(&place(soldier_, x, 20));
    GroupUnit& lorry = place(vehicle_, 8, 22);
    GroupUnit& truck = place(truck_, 30, 21);
    const MapCell target{40, 25};
    moveGroupTo(target.x * CELL_PIXELS, target.y * CELL_PIXELS);
    std::map<std::pair<int32_t, int32_t>, int> soldiersOnCell;
    for (const GroupUnit* soldier : soldiers) {
        const MapCell c = movedTo(*soldier);
        EXPECT_NE((c.x - target.x) % 2, 0) << c.x << "," << c.y;
        EXPECT_NE((c.y - target.y) % 2, 0) << c.x << "," << c.y;
        EXPECT_LE(std::max(std::abs(c.x - target.x), std::abs(c.y - target.y)), 3);
        ++soldiersOnCell[{c.x, c.y}];
    }
    for (const auto& [cell, count] : soldiersOnCell)
        EXPECT_LE(count, 4) << cell.first << "," << cell.second;
    const MapCell a = movedTo(lorry);
    const MapCell b = movedTo(truck);
    for (const MapCell& v : {a, b}) {
        EXPECT_NE((v.x - target.x) % 2, 0);
        EXPECT_NE((v.y - target.y) % 2, 0);
        EXPECT_EQ(soldiersOnCell.count({v.x, v.y}), 0u) << "a vehicle fills its cell";
    }
    EXPECT_NE(a, b);
    // One marker on every cell that members were sent to.
    std::vector<Marker> placed = markers();
    EXPECT_EQ(placed.size(), soldiersOnCell.size() + 2);
    for (const Marker& m : placed)
        EXPECT_EQ(std::count(placed.begin(), placed.end(), m), 1) << m.x << "," << m.y;
}

TEST_F(FormationTest, ADenseFormationPutsFourSoldiersOnACellAndMarksEachCellOnce) {
    std::vector<GroupUnit*> soldiers;
    for (int32_t i = 0; i < 5; ++i)
        soldiers.push_back(&place(soldier_, 10 + i, 10));
    GroupUnit& lorry = place(vehicle_, 12, 12);
    const MapCell target{40, 25};
    moveGroupTo(target.x * CELL_PIXELS, target.y * CELL_PIXELS, GROUP_FORMATION_SPREAD | GROUP_DENSE);
    // The first four share the target cell; the fifth takes the next cell of the first ring run.
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(movedTo(*soldiers[static_cast<size_t>(i)]), target) << i;
    EXPECT_EQ(movedTo(*soldiers[4]), (MapCell{target.x + 1, target.y}));
    const MapCell v = movedTo(lorry);
    EXPECT_NE(v, target);
    EXPECT_NE(v, (MapCell{target.x + 1, target.y}));
    const uint8_t layers = (1 << POINT_LAYER) | STANDALONE;
    std::vector<Marker> placed = markers();
    EXPECT_EQ(std::count(placed.begin(), placed.end(), Marker{target.x, target.y, MARKER_POINT, layers}), 1);
    EXPECT_EQ(std::count(placed.begin(), placed.end(), Marker{target.x + 1, target.y, MARKER_POINT, layers}),
              1);
    EXPECT_EQ(std::count(placed.begin(), placed.end(), Marker{v.x, v.y, MARKER_POINT, layers}), 1);
    EXPECT_EQ(placed.size(), 3u);
}

TEST_F(FormationTest, MembersNeverTakeACellThatAUnitStandsOnButMayTakeTheirOwn) {
    // A stranger stands on the target cell; the dense group goes round it.
    place(soldier_, 40, 25, 1).state &= ~UNIT_COMMAND_SELECTED;
    GroupUnit& near = place(soldier_, 41, 25);
    GroupUnit& other = place(soldier_, 10, 10);
    moveGroupTo(40 * CELL_PIXELS, 25 * CELL_PIXELS, GROUP_FORMATION_SPREAD | GROUP_DENSE);
    // The member on (41, 25) is taken off the grid while its place is chosen, so its own cell is free
    // to it; the ring's first run reaches that cell right after the target. Back on the grid, it keeps
    // the next member off that cell, which takes the next cell of the ring, left of the target.
    EXPECT_EQ(movedTo(near), (MapCell{41, 25}));
    EXPECT_EQ(movedTo(other), (MapCell{39, 25}));
    // Its footprint is back where it was.
    EXPECT_NE(mapGrid.cellOccupancy[cellIndex(41, 25)] & OCCUPANCY_QUARTER_COUNTERS, 0u);
    EXPECT_NE(mapGrid.cellOccupancy[cellIndex(10, 10)] & OCCUPANCY_QUARTER_COUNTERS, 0u);
}

TEST_F(FormationTest, WholeSlotsGiveEverySoldierACellOfItsOwn) {
    std::vector<GroupUnit*> soldiers;
    for (int32_t i = 0; i < 4; ++i)
        soldiers.push_back(&place(soldier_, 10 + i, 10));
    g_unitGroup.flags = GROUP_FORMATION_SPREAD | GROUP_DENSE;
    g_unitGroup.gather(0, ACTION_MOVE, 0, 0, nullptr);
    g_unitGroup.orderFormation(ORDER_LAY_MINE, 40 * CELL_PIXELS, 25 * CELL_PIXELS, MARKER_ATTACK, false, true,
                               nullptr);
    std::vector<MapCell> cells;
    for (const GroupUnit* soldier : soldiers) {
        const std::vector<QueuedOrder> orders = queuedOrders(*soldier);
        ASSERT_EQ(orders.size(), 1u);
        EXPECT_EQ(orders[0].order, ORDER_LAY_MINE);
        const MapCell c = orderCell(orders[0]);
        EXPECT_EQ(std::count(cells.begin(), cells.end(), c), 0) << c.x << "," << c.y;
        cells.push_back(c);
    }
    for (const Marker& m : markers())
        EXPECT_EQ(m.file, MARKER_ATTACK);
    EXPECT_EQ(markers().size(), 4u);
}

class BlockedFormationTest : public FormationTest {
  protected:
    // Walls everywhere but a 6 x 6 patch in the top left corner.
    static std::vector<std::string> rows() {
        std::vector<std::string> r(40, std::string(60, '#'));
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 6; ++x)
                r[static_cast<size_t>(y)][static_cast<size_t>(x)] = '.';
        return r;
    }
    BlockedFormationTest() : FormationTest(rows()) {}
};

TEST_F(BlockedFormationTest, WithNoUsableCellAroundTheTargetEveryoneGoesToTheTargetCell) {
    for (const uint32_t flags : {0u, GROUP_FORMATION_SPREAD, GROUP_FORMATION_SPREAD | GROUP_DENSE}) {
        clearUnits();
        clearMarkers();
        std::vector<GroupUnit*> members{&place(soldier_, 4, 4), &place(soldier_, 6, 5),
                                        &place(vehicle_, 8, 9)};
        const MapCell target{49, 24};
        moveGroupTo(target.x * CELL_PIXELS + 3, target.y * CELL_PIXELS + 3, flags);
        for (const GroupUnit* member : members)
            EXPECT_EQ(movedTo(*member), target) << flags;
        const std::vector<Marker> placed = markers();
        EXPECT_FALSE(placed.empty()) << flags;
        for (const Marker& m : placed)
            EXPECT_EQ((MapCell{m.x, m.y}), target) << flags;
    }
}

} // namespace
