// The unit drawing frame: the status bar rows of own and foreign units, the pointer's highlight reach,
// the change mask of a still unit, a unit that becomes hidden, bar widths at their limits and the
// passenger codes; on a recording draw table and the screen's block grid.
#include "game/view/units/unit_frame.h"

#include "engine/frame/module_frame.h"
#include "game/flow/net.h"
#include "game/units/order_pool.h"
#include "game/units/soldier_record.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/view/map_view/map_view.h"
#include "game/view/screen/screen.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"
#include "tests/game/view/block_snapshot.h"
#include "tests/game/view/recording_draw_table.h"

#include <gtest/gtest.h>

#include <set>

// The tests put a unit near the middle of the map, or call a helper directly, and look at one
// stage of drawing: the screen record with its bar widths and flags, the blocks that invalidate
// marks, the items that queueDraw queues, or the calls made by the layer passes. Units, map,
// players and the draw list are global, so the fixture sets them up and clears them around each
// test, and loops that create a unit per case empty the registry as well. queueDraw comes before
// drawLayers and before invalidate, because both work from what was last queued.
const char MODULE_LOG_PREFIX[] = "UnitFrameTest: ";

namespace {

constexpr int32_t LOCAL = 0;
constexpr int32_t OTHER = 1;

// A maximum health of 100 lets the tests read health values as percentages, and selector 12 gives
// full bars of 2 * 12 = 24 pixels.
class FrameDesc : public UnitDesc {
  public:
    FrameDesc() : UnitDesc("frameunit") {
        selector = 12;
        health = 100;
    }
};

// Units are created from the address of desc_, so TearDown empties the unit registry while desc_
// still exists.
class UnitFrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        screen_.attachToHost();
        ASSERT_TRUE(Screen::init());
        mapInfo.width = 128;
        mapInfo.height = 64;
        clearMapLayers();
        resetUnitRegistry();
        ASSERT_TRUE(g_orderPool.init());
        Net::localPlayer = LOCAL;
        // Gives the local side visibility bit 0, the same bit that setSeen writes. The two have to
        // agree for a unit to count as seen.
        playerSideBit[LOCAL] = 1;
        ASSERT_TRUE(MapView::init());
        ASSERT_TRUE(FList::init(FLIST_VIEW_ITEMS));
        UnitFrame::reset();
        screen_.clear();
    }
    void TearDown() override {
        FList::free();
        MapView::done();
        resetUnitRegistry();
        g_orderPool.free();
        UnitFrame::reset();
        playerSideBit[LOCAL] = 0;
        mapInfo.width = 0;
        mapInfo.height = 0;
    }

    // A unit in the middle of the start view, seen by the local side.
    Unit& unitInView(uint32_t owner) {
        Unit* unit = createUnit(&desc_, owner);
        EXPECT_NE(unit, nullptr);
        const int32_t gx = 64 * MAP_CELL_PIXELS + 10, gy = 32 * MAP_CELL_PIXELS + 10;
        // A position is a cell plus an offset inside it, and the offset keeps 8 fractional bits:
        // the 10 pixels past the cell's edge become 10 << 8 = 2560. Cell (64, 32) is the centre of
        // the 128 by 64 map.
        unit->cellX = static_cast<int16_t>(gx / MAP_CELL_PIXELS);
        unit->cellY = static_cast<int16_t>(gy / MAP_CELL_PIXELS);
        unit->subX = static_cast<int16_t>((gx % MAP_CELL_PIXELS) << 8);
        unit->subY = static_cast<int16_t>((gy % MAP_CELL_PIXELS) << 8);
        unit->owner = static_cast<uint8_t>(owner);
        unit->drawnOwner = unit->owner;
        unit->health = 60;
        unit->morale = 1000;
        unit->experience = 16384;
        setSeen(*unit, true);
        return *unit;
    }
    // Writes to the cell the unit stands on now, so the position has to be set first.
    static void setSeen(const Unit& unit, bool seen) {
        mapGrid.cellVisibility[cellIndex(unit.cellX, unit.cellY)] = seen ? 0x01 : 0x00;
    }

    // The distinct rows of the horizontal lines drawn.
    std::set<int64_t> barRows() const {
        // One bar can take more than one line on its row, so a set counts rows where a plain count
        // would count lines. It is also sorted, which makes the first entry the topmost bar.
        std::set<int64_t> rows;
        for (const DrawCall& call : screen_.callsOf(43))
            rows.insert(call.arg(1));
        return rows;
    }

    // Queues the unit and runs the layer passes, recording only what they draw.
    void drawFrame(Unit& unit) {
        unit.queueDraw();
        // Has to stand between the two steps: it drops whatever queueing recorded but leaves the
        // queued items for drawLayers.
        screen_.clear();
        FList::drawLayers();
    }

    RecordingScreen screen_{1024, 768};
    FrameDesc desc_;
};

TEST_F(UnitFrameTest, OwnSelectedUnitDrawsFourRowsWithoutAmmunitionAndSixWithBoth) {
    struct Case {
        int32_t ammo1, ammo2;
        size_t rows;
    };
    // The rows follow the descriptor and not the unit. Each unit carries 10 of both kinds of
    // ammunition, yet with maxima of 0 only morale, skill and the two health rows appear. A
    // maximum of 20 for the first kind adds the fifth row, and 30 for the second adds the sixth.
    for (const Case& c : {Case{0, 0, 4}, Case{20, 0, 5}, Case{20, 30, 6}}) {
        SCOPED_TRACE(c.rows);
        desc_.ammo1 = c.ammo1;
        desc_.ammo2 = c.ammo2;
        Unit& unit = unitInView(LOCAL);
        unit.ammo1 = 10;
        unit.ammo2 = 10;
        unit.state |= UNIT_SELECTED;
        drawFrame(unit);
        const std::set<int64_t> rows = barRows();
        ASSERT_EQ(rows.size(), c.rows);
        // One pixel row per bar, without gaps.
        EXPECT_EQ(*rows.rbegin() - *rows.begin() + 1, static_cast<int64_t>(c.rows));
        // The next case needs a new unit, and the frame state kept for the old one must not carry
        // over to it.
        resetUnitRegistry();
        UnitFrame::reset();
    }
}

TEST_F(UnitFrameTest, ForeignSelectedUnitShowsEmptyMoraleAndNoAmmunitionDigitOrBoxes) {
    // The descriptor allows both kinds of ammunition and the unit gets a group number, so their
    // absence below comes from the foreign owner alone.
    desc_.ammo1 = 20;
    desc_.ammo2 = 30;
    Unit& unit = unitInView(OTHER);
    unit.state |= UNIT_SELECTED;
    unit.selectionGroup = 3;
    const UnitScreenRecord& record = UnitFrame::state(unit).record;
    drawFrame(unit);
    EXPECT_EQ(record.ammo1Bar, UNIT_BAR_NONE);
    EXPECT_EQ(record.ammo2Bar, UNIT_BAR_NONE);
    EXPECT_EQ(record.group, 0);
    // A width of 0 still draws its row, in the empty colour, while UNIT_BAR_NONE leaves the row
    // out. That is why four rows remain.
    EXPECT_EQ(record.moraleBar, 0);
    EXPECT_EQ(barRows().size(), 4u);  // morale, skill, two of health
    EXPECT_EQ(screen_.count(42), 0u); // no passenger boxes
    EXPECT_EQ(screen_.count(29), 0u); // no digit
    // The morale row is empty: one line in the empty colour over the whole width.
    const int64_t moraleRow = *barRows().begin();
    size_t moraleLines = 0;
    for (const DrawCall& call : screen_.callsOf(43)) {
        if (call.arg(1) == moraleRow) {
            ++moraleLines;
            // The length of the line, 2 * 12 = 24 pixels, is the whole bar. A partly filled bar
            // would need a second line on this row.
            EXPECT_EQ(call.arg(2), 2 * desc_.selector);
        }
    }
    EXPECT_EQ(moraleLines, 1u);
}

TEST_F(UnitFrameTest, TheRecordKeepsTheKindsDirectionsAndADeadUnitIsDestroyed) {
    Unit& unit = unitInView(LOCAL);
    // Packs turret direction 7, body direction 21 and state 1 into one word. The three readers
    // below have to give the same numbers back.
    const uint16_t kind = unitKindFlags(7, 21, 1) | UNIT_FLAGS_KIND_BIT;
    UnitScreenRecord record;
    buildScreenRecord(unit, record, kind);
    EXPECT_EQ(unitFlagsTurret(record.flags), 7);
    EXPECT_EQ(unitFlagsBody(record.flags), 21);
    EXPECT_EQ(unitFlagsState(record.flags), 1);
    EXPECT_NE(record.flags & UNIT_FLAGS_KIND_BIT, 0);
    // Death wins over the state passed in: the same kind still asks for state 1, but the record
    // must say destroyed. Only that field is replaced, so body direction 21 survives.
    unit.state |= UNIT_DEAD;
    buildScreenRecord(unit, record, kind);
    EXPECT_EQ(unitFlagsState(record.flags), UNIT_FLAGS_STATE_DESTROYED);
    EXPECT_EQ(unitFlagsBody(record.flags), 21);
    // Bits above the state are the frame's alone.
    buildScreenRecord(unit, record, 0xFFFF);
    // With every bit of the kind set, bits 14 and 15 would show up here if the kind were copied
    // without a mask.
    EXPECT_EQ(record.flags & 0xC000, 0);
}

TEST_F(UnitFrameTest, PointerHighlightsWithinAFlatOctagon) {
    struct Case {
        int32_t dx, dy;
        bool highlighted;
    };
    // The reach is below 256 pixels sideways and below 128 up or down. Offset (200, 60) keeps both
    // limits and still fails, while (100, 60) passes, which shows that the corners are cut off.
    for (const Case& c : {Case{-255, 0, true}, Case{-256, 0, false}, Case{0, -128, false},
                          Case{0, -127, true}, Case{100, 60, true}, Case{200, 60, false}}) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        UnitFrame::setPointer(300 + c.dx, 200 + c.dy);
        EXPECT_EQ(isHighlightedAt(300, 200, false), c.highlighted);
        // A true third argument gives the highlight at any of these distances, including the three
        // offsets that fail without it.
        EXPECT_TRUE(isHighlightedAt(300, 200, true));
    }
}

TEST_F(UnitFrameTest, StillUnitMarksNothingAndAChangedBarMarksTheBars) {
    Unit& unit = unitInView(LOCAL);
    unit.state |= UNIT_SELECTED;
    unit.queueDraw();
    BlockGrid& grid = Screen::screenGrid();
    // Removes the marks made so far, so that the count below holds only those of invalidate.
    grid.clear();
    unit.invalidate();
    EXPECT_EQ(BlockSnapshot::of(grid).countMarked(0xFF), 0u);
    unit.queueDraw();
    // The change has to come after queueDraw. Health falls from 60 to 20 of 100, so invalidate
    // finds a shorter bar than the one last queued; set earlier, the new value would itself be the
    // state to compare with.
    unit.health = 20;
    unit.invalidate();
    const BlockSnapshot marked = BlockSnapshot::of(grid);
    EXPECT_GT(marked.countMarked(SCREEN_RESTORE | SCREEN_PRESENT), 0u);
    EXPECT_EQ(marked.countMarked(SCREEN_ONE_FRAME), 0u);
}

TEST_F(UnitFrameTest, HiddenUnitIsNotQueuedButItsLastRectanglesAreRestored) {
    Unit& unit = unitInView(LOCAL);
    unit.state |= UNIT_SELECTED;
    unit.queueDraw();
    // Taken while the unit's items are in the list. The same count at the end proves that queueing
    // the hidden unit took no further item.
    const int32_t freeAfterQueue = FList::freeCount();
    BlockGrid& grid = Screen::screenGrid();
    grid.clear();
    setSeen(unit, false);
    unit.invalidate();
    // invalidate itself drops the flag once the unit is out of sight, and still marks the blocks
    // the unit covered before, so that its old picture does not stay on the screen.
    EXPECT_EQ(unit.state & UNIT_HAS_DRAWN_ITEMS, 0);
    EXPECT_GT(BlockSnapshot::of(grid).countMarked(SCREEN_RESTORE | SCREEN_PRESENT), 0u);
    unit.queueDraw();
    EXPECT_TRUE(UnitFrame::state(unit).record.hidden());
    EXPECT_EQ(unit.state & UNIT_HAS_DRAWN_ITEMS, 0);
    EXPECT_EQ(FList::freeCount(), freeAfterQueue);
}

TEST_F(UnitFrameTest, UnselectedUnitHasNoBarsAndNoOverlayLayer) {
    Unit& unit = unitInView(LOCAL);
    drawFrame(unit);
    EXPECT_EQ(UnitFrame::state(unit).record.healthBar, UNIT_BAR_NONE);
    EXPECT_EQ(screen_.count(43), 0u);
}

TEST_F(UnitFrameTest, BarWidthsAtTheirLimits) {
    struct Case {
        const char* name;
        int32_t selector, maxHealth, health;
        uint8_t healthBar;
    };
    // The width is 2 * selector * health / maximum: 2 * 12 * 50 / 100 = 12. A maximum of 0 must
    // not reach the division, and selector 40 counts as 31, which gives 62.
    for (const Case& c :
         {Case{"full", 12, 100, 100, 24}, Case{"half", 12, 100, 50, 12},
          Case{"zero maximum draws empty", 12, 0, 50, 0}, Case{"selector clamped to 31", 40, 100, 100, 62}}) {
        SCOPED_TRACE(c.name);
        desc_.selector = c.selector;
        desc_.health = c.maxHealth;
        desc_.ammo1 = 0;
        Unit& unit = unitInView(LOCAL);
        unit.health = static_cast<uint16_t>(c.health);
        unit.state |= UNIT_SELECTED;
        UnitScreenRecord record;
        computeStatusBars(unit, record);
        EXPECT_EQ(record.healthBar, c.healthBar);
        EXPECT_LT(record.healthBar, UNIT_BAR_SKIP);
        resetUnitRegistry();
    }
}

TEST_F(UnitFrameTest, ColoursOfHealthAndMorale) {
    desc_.health = 100;
    // Only the local player's units are coloured by their health. With a maximum of 100, 20 is
    // low, 40 is hurt and 50 is already good.
    EXPECT_EQ(healthBarColour(desc_, 20, LOCAL), USER_HEALTH_LOW);
    EXPECT_EQ(healthBarColour(desc_, 40, LOCAL), USER_HEALTH_HURT);
    EXPECT_EQ(healthBarColour(desc_, 50, LOCAL), USER_HEALTH_GOOD);
    // For another owner the colour depends on that owner's bit in the local player's mask, here 1
    // << 1 = 2, and the same health of 50 gives a different colour.
    playerFriendMask[LOCAL] = 1u << OTHER;
    EXPECT_EQ(healthBarColour(desc_, 50, OTHER), USER_HEALTH_ALLIED);
    // Also puts the global mask back, which TearDown does not do.
    playerFriendMask[LOCAL] = 0;
    EXPECT_EQ(healthBarColour(desc_, 50, OTHER), USER_HEALTH_HOSTILE);
    // A morale equal to one of the descriptor's thresholds already takes that threshold's colour,
    // while 0 and -1 fall on different sides of the neutral point.
    EXPECT_EQ(moraleBarColour(desc_, 0), USER_MORALE_FIRST + 3);
    EXPECT_EQ(moraleBarColour(desc_, desc_.moraleRage), USER_MORALE_FIRST + 4);
    EXPECT_EQ(moraleBarColour(desc_, -1), USER_MORALE_FIRST + 2);
    EXPECT_EQ(moraleBarColour(desc_, desc_.moraleNoAttack), USER_MORALE_FIRST + 1);
    EXPECT_EQ(moraleBarColour(desc_, desc_.moraleRndMove), USER_MORALE_FIRST + 0);
}

TEST_F(UnitFrameTest, PassengerBoxesCarryTheCodeOfEachRecord) {
    FrameDesc soldier;
    // The one is widened to 64 bits before the shift, since a plain int could not hold a flag
    // number above 31.
    soldier.classFlags |= uint64_t{1} << UDF_SOLDIER;
    FrameDesc crate;
    crate.classFlags |= uint64_t{1} << UDF_CRATE;
    FrameDesc other;
    SoldierRecord records[4];
    records[0].desc = &soldier;
    records[1].desc = &crate;
    records[2].desc = &other;
    records[3].desc = nullptr;
    Unit& unit = unitInView(LOCAL);
    unit.state |= UNIT_SELECTED;
    unit.container.passengers = records;
    unit.container.passengerCount = 4;
    // One place more than there are passengers, so the fifth box is drawn as an outline without a
    // filling.
    unit.container.passengerCapacity = 5;
    FlagSet96 marks;
    fillPassengerMarks(unit, marks);
    // Each place uses two bits: bit 2 * i counts 1 and bit 2 * i + 1 counts 2. A soldier gives 1,
    // a crate 3 and anything else 2; a record without a descriptor gives 0, as an empty place
    // does.
    const int32_t codes[5] = {1, 3, 2, 0, 0};
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ((marks.has(2 * i) ? 1 : 0) + (marks.has(2 * i + 1) ? 2 : 0), codes[i]) << i;
    drawFrame(unit);
    EXPECT_EQ(screen_.count(42), 5u);    // one outline per place
    EXPECT_EQ(screen_.count(41), 3u);    // filled where a record has a code
    unit.container.passengers = nullptr; // the records are the test's
    unit.container.passengerCount = 0;
}

} // namespace
