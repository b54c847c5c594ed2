// The emplacement's and the supply crate's drawing on the recording draw table: the emplacement's
// items, frames, ammunition row and its gunner's figure and health column, the walking gunner, the
// crate's stock and health rows for whoever selects it, hidden dead units, the pointer's highlight and
// the blocks a change marks.
#include "game/kinds/emplacements/crate_unit.h"
#include "game/kinds/emplacements/machine_unit.h"

#include "game/flow/net.h"
#include "game/kinds/soldiers/soldier_draw.h"
#include "game/units/unit_registry.h"
#include "game/view/screen/screen.h"
#include "game/view/units/unit_frame.h"
#include "game/view/user_palette.h"
#include "game/view/view.h"
#include "game/world/desc/soldier_desc.h"
#include "game/world/desc/static_kind_desc.h"
#include "tests/game/kinds/kinds_draw.h"
#include "tests/game/view/block_snapshot.h"
#include "tests/game/view/recording_draw_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr uint32_t LOCAL = 0;
constexpr uint32_t ENEMY = 1;
// The owner number an ownerless unit carries; the tests expect it on an emplacement without a
// gunner and on a crate, whichever player they were made for.
constexpr uint32_t NOBODY = 12;
constexpr MapCell CELL = {6, 6};
// Argument positions in the recorded calls. A horizontal line has no height, so its colour sits at
// 3, where a filled rectangle has its height; the rectangle's colour follows at 4. Mixing the two
// up would compare a height with a colour.
constexpr size_t X_ARG = 0, Y_ARG = 1, W_ARG = 2, H_ARG = 3, LINE_COLOUR_ARG = 3, FILL_COLOUR_ARG = 4;
// One gun direction for all emplacements made here. Directions are finer than figure facings by a
// factor of four, so direction 4 gives facing 4 >> 2 = 1.
constexpr int32_t GUN_DIRECTION = 4;

// The basic set's emplacement and crate.
constexpr const char* NEST = "mgnest";
constexpr const char* CRATE = "supply";

// Reads the palette at the moment of the call, so the answer fits the frame just drawn as long as
// the palette has not been reloaded in between.
uint16_t colourOf(int32_t entry) {
    return *userPalette(entry);
}

// Fixture that makes units in a known drawing state, runs frames on the recording table and looks
// up what was drawn by colour or by picture. The unit descriptions are shared and writable, so a
// test that changes one has to put the old value back.
class MachineDrawTest : public KindsDrawWorld {
  protected:
    void SetUp() override {
        KindsDrawWorld::SetUp();
        // Bar colours that differ from entry to entry.
        loadDistinctUserColours();
        // rowsIn tells bars apart by colour alone, so equal entries would make its answers
        // meaningless. A failed ASSERT here keeps the test body from running.
        ASSERT_NE(colourOf(USER_HEALTH_GOOD), colourOf(USER_HEALTH_LOW));
        savedTick_ = g_unitTick;
        savedLocal_ = Net::localPlayer;
        // Far outside the picture, so no unit is highlighted until a test moves the pointer onto
        // one.
        UnitFrame::setPointer(-5000, -5000);
    }
    // The tick and the local player are globals that tests overwrite; they go back here even when
    // a test stopped at a failed ASSERT, so the next test does not inherit them.
    void TearDown() override {
        g_unitTick = savedTick_;
        Net::localPlayer = savedLocal_;
        resetUserPalette();
        KindsDrawWorld::TearDown();
    }

    static MachineDesc& nestDesc() { return descOf<MachineDesc>(NEST); }
    static CrateDesc& crateDesc() { return descOf<CrateDesc>(CRATE); }

    // An emplacement in the view with full ammunition, its gun on GUN_DIRECTION; manned by a gunner of
    // the description's "art" at full health (then the local player's), else ownerless.
    MachineUnit& nest(bool manned, MapCell cell = CELL) {
        MachineDesc& desc = nestDesc();
        // The unit is made with LOCAL as its owner, yet without a gunner it comes out ownerless,
        // as the first test checks; manning below therefore has to change the owner explicitly.
        auto* unit = dynamic_cast<MachineUnit*>(&makeUnit(desc, LOCAL, cell, 0, desc.health));
        if (unit == nullptr)
            throw std::runtime_error("no emplacement made");
        unit->direction = GUN_DIRECTION;
        unit->flashCountdown = 0;
        unit->resupplyWalk = MACHINE_WALK_HIDDEN;
        unit->ammo1 = static_cast<uint16_t>(desc.ammo1);
        if (manned) {
            // The gunner is a record inside the emplacement, not a unit of its own. His health is
            // copied from the description at this moment, so later changes to the description's
            // health leave him as he is.
            unit->gunner.desc = desc.gunner;
            unit->gunner.health = static_cast<uint16_t>(desc.gunner->health);
            unit->gunner.marker = static_cast<uint8_t>(desc.aniNum);
            unit->gunner.secondByte = 0;
            if (!changeUnitOwner(*unit, LOCAL))
                throw std::runtime_error("the emplacement cannot change sides");
        }
        // Has to follow the change of owner above; copied earlier it would still hold the owner
        // from before the manning.
        unit->drawnOwner = static_cast<uint8_t>(unit->owner);
        see(*unit);
        return *unit;
    }

    CrateUnit& crate(uint32_t owner, MapCell cell = CELL) {
        CrateDesc& desc = crateDesc();
        auto* unit = dynamic_cast<CrateUnit*>(&makeUnit(desc, owner, cell, 0, desc.health));
        if (unit == nullptr)
            throw std::runtime_error("no crate made");
        // Copies the owner the crate really ended up with, which is NOBODY whatever owner was
        // passed in.
        unit->drawnOwner = static_cast<uint8_t>(unit->owner);
        see(*unit);
        return *unit;
    }

    // The items the unit queues now, on an empty queue (a frame's passes use its items up).
    static std::vector<QueuedItem> queueNow(Unit& unit) {
        emptyQueue();
        unit.queueDraw();
        return queuedItems(unit);
    }
    static std::vector<uint16_t> layersNow(Unit& unit) {
        std::vector<uint16_t> layers;
        for (const QueuedItem& item : queueNow(unit))
            layers.push_back(item.layers);
        return layers;
    }

    // Screen records hold positions before scrolling, while draw calls and queued items hold
    // screen positions; taking off the view's origin makes the two comparable.
    static int32_t screenX(int16_t recordX) { return recordX - MapView::originX(); }
    static int32_t screenY(int16_t recordY) { return recordY - MapView::originY(); }

    // The rows of the bar lines drawn in a colour.
    std::set<int32_t> rowsIn(int32_t entry) const {
        std::set<int32_t> rows;
        for (const DrawCall& call : screen_.callsOf(SLOT_DRAW_HLINE))
            if (call.arg(LINE_COLOUR_ARG) == colourOf(entry))
                rows.insert(static_cast<int32_t>(call.arg(Y_ARG)));
        return rows;
    }

    // The sorted body calls (plain and see-through) that drew a frame.
    std::vector<DrawCall> callsDrawing(const SpriteFrame* frame) const {
        std::vector<DrawCall> found;
        for (int32_t slot : {SLOT_DRAW_SPRITE_RLE6_SORTED, SLOT_DRAW_SPRITE_RLE6_SORTED_SEE_THROUGH})
            for (const DrawCall& call : screen_.callsOf(slot))
                if (call.pointer<SpriteFrame>(SORTED_FRAME_ARG) == frame)
                    found.push_back(call);
        return found;
    }

    // Returns a reference, so missing art has to end in an exception instead of a null pointer.
    static const SoldierDesc& gunnerArt() {
        const SoldierDesc* art = SoldierDraw::soldierDescOf(nestDesc().gunner);
        if (art == nullptr)
            throw std::runtime_error("the emplacement has no gunner pictures");
        return *art;
    }

    uint32_t savedTick_ = 0;
    uint32_t savedLocal_ = 0;
};

TEST_F(MachineDrawTest, AnUnmannedEmplacementQueuesOneItemAndShowsOneAmmunitionRow) {
    MachineUnit& unit = nest(false);
    EXPECT_EQ(unit.owner, NOBODY);
    drawFrame();
    EXPECT_EQ(unit.screenRecord.gunnerDy, -127);
    EXPECT_EQ(unit.screenRecord.gunnerBar, UNIT_BAR_NONE);
    const UnitGraphics& graphics = nestDesc().graphics;
    // Body and shadow each have one fixed frame and one that turns with the gun: frames 0 and 1 +
    // 4 = 5 for the body, 33 and 34 + 4 = 38 for the shadow. The last direction, 31, gives body
    // frame 32, just below the first shadow frame.
    EXPECT_EQ(bodyFrames(graphics), (std::vector<int32_t>{0, 1 + GUN_DIRECTION}));
    EXPECT_EQ(shadowFrames(graphics), (std::vector<int32_t>{33, 34 + GUN_DIRECTION}));
    EXPECT_TRUE(screen_.callsOf(SLOT_DRAW_HLINE).empty()) << "no bars while not selected";
    EXPECT_EQ(layersNow(unit), (std::vector<uint16_t>{0x06}));

    // Selected, the ownerless emplacement shows its health but, as any unit not the local player's,
    // no ammunition.
    unit.state |= UNIT_SELECTED;
    // layersNow left the unit's item in the queue; it has to go before the next frame queues the
    // unit again.
    emptyQueue();
    drawFrame();
    // Either colour is proof of a health bar: the empty part or the hostile fill. The check does
    // not depend on how much health is left.
    EXPECT_EQ(rowsIn(USER_BAR_EMPTY).size() + rowsIn(USER_HEALTH_HOSTILE).size() > 0, true);
    EXPECT_TRUE(rowsIn(USER_AMMO).empty());
    // Selecting adds the bit 0x20 for the overlay to the layers 0x06 seen before.
    EXPECT_EQ(layersNow(unit), (std::vector<uint16_t>{0x26}));

    // The local player's, it shows one ammunition row.
    ASSERT_TRUE(changeUnitOwner(unit, LOCAL));
    // Changing the owner does not put a gunner in, so this is an emplacement that belongs to the
    // local player and still stands unmanned.
    ASSERT_FALSE(unit.hasGunner());
    unit.drawnOwner = LOCAL;
    // Set again so that the emplacement is selected whatever the change of owner did to its state.
    unit.state |= UNIT_SELECTED;
    emptyQueue();
    drawFrame();
    EXPECT_EQ(rowsIn(USER_AMMO).size(), 1u);
    EXPECT_TRUE(screen_.callsOf(SLOT_FILL_RECT).empty()) << "no gunner, no gunner column";
    EXPECT_EQ(layersNow(unit), (std::vector<uint16_t>{0x26}));
    forget(unit);
}

TEST_F(MachineDrawTest, TheGunnerIsAFigureOfHisOwnWithAColumnWhileSelected) {
    for (bool selected : {true, false}) {
        SCOPED_TRACE(selected ? "selected" : "not selected");
        MachineUnit& unit = nest(true);
        if (selected)
            unit.state |= UNIT_SELECTED;
        drawFrame();
        const MachineScreenRecord& record = unit.screenRecord;
        const int32_t x = screenX(record.x);
        const int32_t y = screenY(record.y);
        const UnitHotPoint& place = nestDesc().weaponMapPoints[GUN_DIRECTION];
        // The gunner point is given on the map's axes and is projected to the screen: x - y across
        // and half of x + y down. A point (6, 2) would land 4 to the right and 4 down.
        EXPECT_EQ(record.gunnerDx, place.x - place.y);
        EXPECT_EQ(record.gunnerDy, (place.x + place.y) >> 1);
        std::vector<QueuedItem> items = queueNow(unit);
        ASSERT_EQ(items.size(), 2u);
        // The queue keeps its items by row; the emplacement's own comes first here.
        std::sort(items.begin(), items.end(),
                  [](const QueuedItem& a, const QueuedItem& b) { return a.extra < b.extra; });
        EXPECT_EQ(items[0].layers, selected ? 0x26 : 0x06);
        EXPECT_EQ(items[1].layers, 0x04) << "the gunner's item never carries the overlay";
        EXPECT_EQ(items[1].x, x + record.gunnerDx);
        EXPECT_EQ(items[1].y, y + record.gunnerDy);
        EXPECT_EQ(items[1].extra, 8);
        // He faces along the gun, in his animation set.
        const SpriteFrame* figure = SoldierDraw::frame(gunnerArt(), nestDesc().aniNum, GUN_DIRECTION >> 2, 0);
        ASSERT_NE(figure, nullptr);
        const std::vector<DrawCall> figures = callsDrawing(figure);
        ASSERT_EQ(figures.size(), 1u);
        EXPECT_EQ(figures[0].arg(SORTED_X_ARG), x + record.gunnerDx);
        EXPECT_EQ(figures[0].pointer<uint16_t>(SORTED_PALETTE_ARG),
                  SoldierDraw::palette(unit.gunner.desc->camouflage, 0));

        const std::vector<DrawCall> fills = screen_.callsOf(SLOT_FILL_RECT);
        if (!selected) {
            EXPECT_EQ(record.gunnerBar, UNIT_BAR_NONE);
            EXPECT_TRUE(fills.empty());
        } else {
            // Full health fills the whole column of 15 rows, so a single rectangle is drawn and
            // there is no second one for the empty part.
            EXPECT_EQ(record.gunnerBar, 15);
            ASSERT_EQ(fills.size(), 1u) << "a full column has no empty part";
            // The column is 2 pixels wide, starts 8 to the left of the figure's position and
            // covers the 15 rows that end just above it.
            EXPECT_EQ(fills[0].arg(X_ARG), x + record.gunnerDx - 8);
            EXPECT_EQ(fills[0].arg(Y_ARG), y + record.gunnerDy - 15);
            EXPECT_EQ(fills[0].arg(W_ARG), 2);
            EXPECT_EQ(fills[0].arg(H_ARG), 15);
            // The colour mixes two sources: the gunner's own description and health, but the
            // emplacement's owner, since the gunner record has no owner here.
            EXPECT_EQ(fills[0].arg(FILL_COLOUR_ARG),
                      colourOf(healthBarColour(*unit.gunner.desc, unit.gunner.health, unit.owner)));
        }
        forget(unit);
    }
}

TEST_F(MachineDrawTest, TheGunnerColumnFollowsHisHealthAndNeedsAMaximum) {
    UnitDesc& gunner = *nestDesc().gunner;
    const int32_t maximum = gunner.health;
    ASSERT_GT(maximum, 0);
    struct Case {
        int32_t health;
        int32_t descHealth;
        uint8_t bar;
    };
    const Case cases[] = {{maximum, maximum, 15},
                          {maximum / 2, maximum, static_cast<uint8_t>(maximum / 2 * 15 / maximum)},
                          {0, maximum, 0},
                          {maximum * 3, maximum, 15}, // more than the maximum fills the column only
                          {maximum, 0, UNIT_BAR_NONE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.health << " of " << c.descHealth);
        MachineUnit& unit = nest(true);
        unit.gunner.health = static_cast<uint16_t>(c.health);
        unit.state |= UNIT_SELECTED;
        // The maximum is changed after the emplacement is made, because nest copies the gunner's
        // health from this same description. It is put back straight after the frame, so the next
        // case starts from the real value.
        gunner.health = c.descHealth;
        drawFrame();
        gunner.health = maximum;
        EXPECT_EQ(unit.screenRecord.gunnerBar, c.bar);
        int32_t rows = 0;
        for (const DrawCall& fill : screen_.callsOf(SLOT_FILL_RECT))
            rows += static_cast<int32_t>(fill.arg(H_ARG));
        // Filled and empty parts together always cover the column: 7 filled rows leave 8 empty
        // ones, and 0 health gives 15 empty rows.
        EXPECT_EQ(rows, c.bar == UNIT_BAR_NONE ? 0 : 15);
        forget(unit);
    }
}

TEST_F(MachineDrawTest, AWalkingGunnerIsHalfWayToTheCrateAndTurnsEverySixteenTicks) {
    MachineUnit& unit = nest(true);
    CrateUnit& box = crate(LOCAL, {CELL.x + 2, CELL.y});
    unit.ammo1 = 0;
    int16_t reload = 0;
    // Sends the gunner off: resupplyWalk, which nest set to MACHINE_WALK_HIDDEN, is passed in and
    // comes back above that value, as the next check requires.
    fetchFromCrate(unit, box, unit.resupplyWalk, unit.walkX, unit.walkY, reload);
    ASSERT_GT(unit.resupplyWalk, MACHINE_WALK_HIDDEN);
    // Fills the crate's screenRecord, from which the loop below takes the far end of the walk.
    box.queueDraw();
    struct Case {
        uint32_t tick;
        int32_t facing;
    };
    // The crate lies east (facing 0); home is west (facing 4).
    for (const Case& c : {Case{15, 4}, Case{16, 0}, Case{31, 0}, Case{32, 4}, Case{48, 0}}) {
        SCOPED_TRACE(c.tick);
        g_unitTick = c.tick;
        emptyQueue();
        unit.queueDraw();
        const MachineScreenRecord& record = unit.screenRecord;
        // The low three bits of the stored frame are the facing; the mask removes whatever the
        // higher bits hold.
        EXPECT_EQ(record.gunnerFrame & 7, c.facing);
        // Doubling the offset instead of halving the distance tests for the exact middle without a
        // rounding error hiding in the division.
        EXPECT_EQ(2 * record.gunnerDx, box.screenRecord.x - record.x);
        EXPECT_EQ(2 * record.gunnerDy, box.screenRecord.y - record.y);
        const std::vector<QueuedItem> items = queueNow(unit);
        ASSERT_EQ(items.size(), 2u);
        const auto gunnerItem =
            std::find_if(items.begin(), items.end(), [](const QueuedItem& item) { return item.extra >= 8; });
        ASSERT_NE(gunnerItem, items.end());
        EXPECT_EQ(gunnerItem->x, screenX(record.x) + record.gunnerDx);
    }
    // Home again, he stands at the gun's gunner point.
    unit.resupplyWalk = MACHINE_WALK_HIDDEN;
    unit.queueDraw();
    const UnitHotPoint& place = nestDesc().weaponMapPoints[GUN_DIRECTION];
    EXPECT_EQ(unit.screenRecord.gunnerDx, place.x - place.y);
    EXPECT_EQ(unit.screenRecord.gunnerFrame & 7, GUN_DIRECTION >> 2);
}

TEST_F(MachineDrawTest, ADeadEmplacementOrCrateDrawsNothing) {
    for (bool isNest : {true, false}) {
        SCOPED_TRACE(isNest ? "emplacement" : "crate");
        // Both branches are cast to Unit& so that the conditional yields a reference to the unit
        // itself.
        Unit& unit = isNest ? static_cast<Unit&>(nest(true)) : static_cast<Unit&>(crate(LOCAL));
        unit.state |= UNIT_SELECTED;
        drawFrame();
        // Shows that the living unit does queue something, so the empty queue after its death
        // means something.
        ASSERT_FALSE(queueNow(unit).empty());
        // The selection stays set, so the checks below also prove that death suppresses the bars
        // and not just the pictures.
        unit.state |= UNIT_DEAD;
        EXPECT_GT(invalidateMarks(unit).countMarked(0xFF), 0u) << "where it stood is restored";
        emptyQueue();
        drawFrame();
        EXPECT_TRUE(queueNow(unit).empty());
        EXPECT_TRUE(screen_.callsOf(SLOT_DRAW_SPRITE_RLE6_SORTED).empty());
        EXPECT_TRUE(screen_.callsOf(SLOT_DRAW_SPRITE_RLE6_SORTED_SEE_THROUGH).empty());
        EXPECT_TRUE(screen_.callsOf(SLOT_DRAW_SPRITE_SHADOW).empty());
        EXPECT_TRUE(screen_.callsOf(SLOT_DRAW_HLINE).empty());
        EXPECT_TRUE(screen_.callsOf(SLOT_FILL_RECT).empty());
        forget(unit);
    }
}

TEST_F(MachineDrawTest, ACrateShowsBothStocksToWhoeverSelectsIt) {
    struct Case {
        const char* name;
        uint32_t owner;
        uint32_t local;
    };
    const Case cases[] = {{"made for the local player", LOCAL, LOCAL},
                          {"made for another", ENEMY, LOCAL},
                          {"selected by the other player", LOCAL, ENEMY}};
    CrateDesc& desc = crateDesc();
    ASSERT_GT(desc.ammo1, 0);
    ASSERT_GT(desc.ammo2, 0);
    const int32_t selector = unitSelector(desc);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Net::localPlayer = c.local;
        // Owner and local player vary separately, but the crate is ownerless in all three cases,
        // so its stock rows cannot depend on who owns it.
        CrateUnit& unit = crate(c.owner);
        EXPECT_EQ(unit.owner, NOBODY);
        unit.ammo1 = static_cast<uint16_t>(desc.ammo1 / 2);
        unit.ammo2 = static_cast<uint16_t>(desc.ammo2);
        drawFrame();
        EXPECT_TRUE(rowsIn(USER_AMMO).empty()) << "not selected";
        EXPECT_EQ(layersNow(unit), (std::vector<uint16_t>{0x04}));
        unit.state |= UNIT_SELECTED;
        emptyQueue();
        drawFrame();
        EXPECT_EQ(layersNow(unit), (std::vector<uint16_t>{0x24}));
        // Half a stock gives about half a bar, whose full length is twice the selector. With a
        // maximum of 10 and a selector of 6 that is 2 * 5 * 6 / 10 = 6 of 12 pixels.
        EXPECT_EQ(unit.screenRecord.ammo1Bar, 2 * (desc.ammo1 / 2) * selector / desc.ammo1);
        EXPECT_EQ(unit.screenRecord.ammo2Bar, 2 * selector);
        EXPECT_EQ(rowsIn(USER_AMMO).size(), 2u);
        EXPECT_TRUE(rowsIn(USER_SKILL).empty()) << "no skill row";
        forget(unit);
    }
    // A stock whose maximum is 0 has no row.
    Net::localPlayer = LOCAL;
    const int32_t savedAmmo2 = desc.ammo2;
    // Lowered just for this one frame and restored before the checks, because later tests share
    // the description.
    desc.ammo2 = 0;
    CrateUnit& unit = crate(LOCAL);
    unit.state |= UNIT_SELECTED;
    drawFrame();
    desc.ammo2 = savedAmmo2;
    EXPECT_EQ(unit.screenRecord.ammo2Bar, UNIT_BAR_NONE);
    EXPECT_EQ(rowsIn(USER_AMMO).size(), 1u);
    forget(unit);
}

TEST_F(MachineDrawTest, ACratesHealthRowsAreColouredAsAnOwnUnits) {
    CrateDesc& desc = crateDesc();
    // The cases below are health values out of 10; with another maximum the same numbers would
    // fall into other colour bands.
    ASSERT_EQ(desc.health, 10);
    // Bars 40 pixels long, so that a tenth of the health fills some of them.
    const int32_t savedSelector = desc.selector;
    desc.selector = 20;
    struct Case {
        int32_t health;
        int32_t entry;
    };
    // The values sit around the changes of colour: 1 of 10 is low, 3 and 4 are hurt, and 5,
    // exactly half, is already good.
    const Case cases[] = {{1, USER_HEALTH_LOW},
                          {3, USER_HEALTH_HURT},
                          {4, USER_HEALTH_HURT},
                          {5, USER_HEALTH_GOOD},
                          {10, USER_HEALTH_GOOD}};
    // The crate must look the same to both players, so the hostile colour is among those that may
    // not appear, even with ENEMY as the local player.
    for (uint32_t local : {LOCAL, ENEMY}) {
        Net::localPlayer = local;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "health " << c.health << ", local player " << local);
            CrateUnit& unit = crate(LOCAL);
            unit.health = static_cast<uint16_t>(c.health);
            unit.state |= UNIT_SELECTED;
            drawFrame();
            // With the longer bars, health 1 fills 2 * 1 * 20 / 10 = 4 pixels, enough for its
            // colour to show up in the recorded lines.
            EXPECT_EQ(unit.screenRecord.healthBar, 2 * c.health * unitSelector(desc) / desc.health);
            EXPECT_EQ(rowsIn(c.entry).size(), 2u) << "two health rows";
            for (int32_t other : {USER_HEALTH_LOW, USER_HEALTH_HURT, USER_HEALTH_GOOD, USER_HEALTH_HOSTILE}) {
                if (other != c.entry) {
                    EXPECT_TRUE(rowsIn(other).empty()) << other;
                }
            }
            forget(unit);
        }
    }
    desc.selector = savedSelector;
}

TEST_F(MachineDrawTest, ThePointerOnAStandingUnitRedrawsItHighlightedInTheSameFrame) {
    for (bool isNest : {false, true}) {
        SCOPED_TRACE(isNest ? "emplacement" : "crate");
        Unit& unit = isNest ? static_cast<Unit&>(nest(true)) : static_cast<Unit&>(crate(LOCAL));
        drawFrame();
        EXPECT_TRUE(screen_.callsOf(SLOT_DRAW_SPRITE_RLE6_SORTED_SEE_THROUGH).empty());
        ASSERT_FALSE(screen_.callsOf(SLOT_DRAW_SPRITE_RLE6_SORTED).empty());
        const std::vector<QueuedItem> items = queueNow(unit);
        ASSERT_FALSE(items.empty());
        // The queued position is a screen position, so it serves directly as a pointer position on
        // the unit.
        UnitFrame::setPointer(items[0].x, items[0].y);
        EXPECT_GT(invalidateMarks(unit).countMarked(0xFF), 0u) << "its picture is marked for redrawing";
        emptyQueue();
        UnitFrame::setPointer(items[0].x, items[0].y);
        drawFrame();
        const std::vector<DrawCall> lit = screen_.callsOf(SLOT_DRAW_SPRITE_RLE6_SORTED_SEE_THROUGH);
        ASSERT_FALSE(lit.empty());
        EXPECT_EQ(lit[0].arg(SORTED_X_ARG), items[0].x);
        EXPECT_TRUE(screen_.callsOf(SLOT_DRAW_SPRITE_RLE6_SORTED).empty()) << "all of it highlighted";
        // Without this the next unit, made on the same cell, could already be highlighted in its
        // first frame, which has to be plain.
        UnitFrame::setPointer(-5000, -5000);
        forget(unit);
    }
}

TEST_F(MachineDrawTest, AStillEmplacementMarksNothingAndANewGunnerSetMarksHisFigure) {
    MachineUnit& unit = nest(true);
    drawFrame();
    // Nothing changed since the frame was drawn, so the new record equals the stored one and no
    // block needs redrawing.
    EXPECT_EQ(invalidateMarks(unit).countMarked(0xFF), 0u);
    // Another animation set with the same facing and frame is still another figure.
    unit.gunner.marker = static_cast<uint8_t>(unit.gunner.marker + 1);
    // A copy, not a reference: it keeps the values from before the call so that a change to the
    // stored record would show.
    const MachineScreenRecord before = unit.screenRecord;
    EXPECT_GT(invalidateMarks(unit).countMarked(0xFF), 0u);
    EXPECT_EQ(unit.screenRecord.gunnerFrame, before.gunnerFrame) << "invalidate keeps the stored record";
    forget(unit);
}

TEST_F(MachineDrawTest, TheMuzzleOffsetFollowsTheGunDirection) {
    MachineUnit& unit = nest(false);
    // The first and last directions and one between them, which covers both ends of the table of
    // points.
    for (int32_t direction : {0, 7, 31}) {
        SCOPED_TRACE(direction);
        unit.direction = static_cast<uint8_t>(direction);
        int32_t dx = 0;
        int32_t dy = 0;
        unit.riderOffset(0, dx, dy);
        // The muzzle points are used as they stand, already in screen offsets, unlike the gunner
        // points in weaponMapPoints, which are projected first.
        EXPECT_EQ(dx, nestDesc().weaponPoints[direction].x);
        EXPECT_EQ(dy, nestDesc().weaponPoints[direction].y);
    }
    forget(unit);
}

} // namespace
