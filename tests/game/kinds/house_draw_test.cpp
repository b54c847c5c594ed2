// The house's drawing on the recording draw table: what it queues for whom, the building bar and its
// colours, where the columns and the key-group digit go by the side of the bar, the rows of the
// occupant columns, the window fire while a window's flash runs, and the blocks it restores.
#include "game/kinds/houses/house_unit.h"

#include "engine/file/file.h"
#include "engine/palette/palette.h"
#include "game/flow/net.h"
#include "game/units/unit_registry.h"
#include "game/view/screen/screen.h"
#include "game/view/units/unit_frame.h"
#include "game/view/user_palette.h"
#include "game/view/view.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/desc.h"
#include "game/world/land/land_dom.h"
#include "game/world/map/visibility.h"
#include "tests/engine/font/font_builder.h"
#include "tests/game/kinds/kinds_draw.h"
#include "tests/game/view/block_snapshot.h"
#include "tests/game/view/recording_draw_table.h"
#include "tools/sprite/house_garrison.h"
#include "tools/sprite/house_pack_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr uint32_t LOCAL = 0;
constexpr uint32_t ENEMY = 1;
constexpr int32_t TYPE = 0;
constexpr int32_t HOUSE_X = 6 * 32; // the building's cell (6, 6)
constexpr int32_t HOUSE_Y = 6 * 32;
// The type's stages: 100 hit points each for stages 0 and 1, 50 each for 2 and 3; evacuation at
// stage 2 with a margin of 10, so that the bar spans the 200 hit points above 100.
constexpr int32_t STAGE_HP[HOUSE_STAGES] = {100, 100, 50, 50};
constexpr int32_t FULL_HEALTH = 300;
constexpr uint8_t EVACUATION_STAGE = 2;
constexpr int32_t UNLOAD_HP = 10;
constexpr int32_t BAR_X = -20, BAR_Y = -40, BAR_W = 40;
constexpr uint8_t GROUP = 3;
constexpr uint8_t AGAIN = SCREEN_ONE_FRAME | SCREEN_RESTORE | SCREEN_PRESENT;
// The recorded arguments: fillRect (x, y, w, h, colour), drawHLine (x, y, length, colour),
// drawSpriteRle7 (x, y, palette, frame), the sorted effect routine (x, y, depth, palette, frame).
constexpr size_t X_ARG = 0, Y_ARG = 1, W_ARG = 2, FILL_COLOUR_ARG = 4, LINE_COLOUR_ARG = 3;
constexpr size_t GLYPH_ARG = 3, DEPTH_ARG = 2;

// The places: two windows on level 1 and one on level 2, each with its own direction and offsets.
constexpr HousePlace PLACES[] = {{1, 16, 0, 3, -20, 1}, {0, 0, 16, -4, -18, 1}, {2, -16, 0, 0, -30, 2}};
constexpr int32_t PLACE_COUNT = 3;

uint16_t colourOf(int32_t entry) {
    return *userPalette(entry);
}

class HouseDrawTest : public KindsDrawWorld {
  protected:
    void SetUp() override {
        KindsDrawWorld::SetUp();
        House::clearAll();
        LandDom& dom = LandDom::instance();
        savedType_ = dom.houseType(TYPE);
        std::copy_n(dom.stages(TYPE), HOUSE_STAGES, savedStages_);
        HouseType& type = dom.houseType(TYPE);
        type.placeCount = PLACE_COUNT;
        std::copy(std::begin(PLACES), std::end(PLACES), type.places);
        type.evacuationStage = EVACUATION_STAGE;
        type.unloadHp = UNLOAD_HP;
        setBar(BAR_X, BAR_W);
        for (int32_t s = 0; s < HOUSE_STAGES; ++s)
            dom.stages(TYPE)[s].hp = STAGE_HP[s];
        ASSERT_EQ(House::allocate(HOUSE_X, HOUSE_Y, TYPE, 0), 0);
        // Bar colours that differ from entry to entry.
        loadDistinctUserColours();
        ASSERT_NE(colourOf(USER_HEALTH_GOOD), colourOf(USER_HEALTH_LOW));
        // The key-group digits: glyph 47 + g, g x 2 pixels wide.
        for (int32_t g = 1; g <= 10; ++g)
            fontBuilder_.addGlyph(47 + g, 0, 0, static_cast<uint16_t>(2 * g), 5);
        font_ = fontBuilder_.font();
        UnitFrame::setDigitFont(&font_);
        rifle_ = const_cast<UnitDescShot*>(rifleman().soldierWeapon1);
        ASSERT_NE(rifle_, nullptr);
        savedAnimation_ = rifle_->animation;
    }
    void TearDown() override {
        if (rifle_ != nullptr)
            rifle_->animation = savedAnimation_;
        LandDom& dom = LandDom::instance();
        dom.houseType(TYPE) = savedType_;
        std::copy_n(savedStages_, HOUSE_STAGES, dom.stages(TYPE));
        House::clearAll();
        resetUserPalette();
        KindsDrawWorld::TearDown();
    }

    static void setBar(int16_t x, int16_t width) {
        HouseType& type = LandDom::instance().houseType(TYPE);
        type.barX = x;
        type.barY = BAR_Y;
        type.barLength = width;
    }

    // The house unit of the building, of an owner (nobody: empty), seen by the local side. It stands at
    // the building's point, where the land code puts it.
    HouseUnit& house(uint32_t owner) {
        Desc* found = nullptr;
        if (!unitsKind().find(HOUSE_UNIT_DESC, &found, DescNone::REFUSED))
            throw std::runtime_error("no house description");
        Unit& unit = makeUnitAt(*dynamic_cast<UnitDesc*>(found), owner, HOUSE_X, HOUSE_Y, 0, FULL_HEALTH);
        auto* made = dynamic_cast<HouseUnit*>(&unit);
        if (made == nullptr)
            throw std::runtime_error("the house description made no house");
        made->houseIndex = 0;
        made->owner = owner;
        made->health = FULL_HEALTH;
        made->state &= static_cast<uint16_t>(~UNIT_DEAD);
        made->houseSeenBy = localSideMask();
        see(*made);
        return *made;
    }

    // A rifleman at a place: 8 of his 10 hit points, half his first ammunition, neutral morale.
    SoldierRecord& occupy(HouseUnit& unit, int32_t place, uint16_t ammo1) {
        SoldierRecord& record = unit.occupants[place];
        record.desc = &rifleman();
        record.health = 8;
        record.ammo1 = ammo1;
        record.skill = 16384;
        record.morale = 0;
        record.id = static_cast<uint32_t>(100 + place);
        return record;
    }

    // The building point on the screen.
    static int32_t bx() { return HOUSE_X - HOUSE_Y - MapView::originX(); }
    static int32_t by() { return ((HOUSE_X + HOUSE_Y) >> 1) - MapView::originY(); }

    static std::vector<uint16_t> itemLayers(const Unit& unit) {
        std::vector<uint16_t> found;
        for (int32_t bucket = 0; bucket < FLIST_BUCKET_COUNT; ++bucket)
            for (const FListItem* item = FList::bucketHead(bucket); item != nullptr; item = item->next)
                if (item->id == unit.id && (item->flags & FLIST_UNIT_ITEM) != 0)
                    found.push_back(static_cast<uint16_t>(item->flags & FLIST_LAYER_BITS));
        return found;
    }

    // The calls of a slot at a screen x.
    std::vector<DrawCall> callsAt(int32_t slot, int32_t x) const {
        std::vector<DrawCall> found;
        for (const DrawCall& call : screen_.callsOf(slot))
            if (call.arg(X_ARG) == x)
                found.push_back(call);
        return found;
    }

    // The rows the occupant columns at x draw, in call order: each fill's two rows, each line's row.
    std::vector<int32_t> columnRows(int32_t x) const {
        std::vector<int32_t> rows;
        for (const DrawCall& call : screen_.calls()) {
            if (call.arg(X_ARG) != x)
                continue;
            if (call.slot == SLOT_FILL_RECT) {
                rows.push_back(static_cast<int32_t>(call.arg(Y_ARG)));
                rows.push_back(static_cast<int32_t>(call.arg(Y_ARG)) + 1);
            } else if (call.slot == SLOT_DRAW_HLINE) {
                rows.push_back(static_cast<int32_t>(call.arg(Y_ARG)));
            }
        }
        return rows;
    }

    // The building bar's fills: those as wide as the bar start at its left end, the health after.
    std::vector<DrawCall> barFills() const { return callsAt(SLOT_FILL_RECT, bx() + BAR_X); }

    // A window-fire animation of 3 frames a direction, lasting `duration` ticks, as the rifleman's
    // first weapon's.
    void giveFireAnimation(int32_t duration) {
        // Any checked frames serve as the fire's: the fixture tank's, loaded once a tank is made.
        if (frames_.empty()) {
            GunVehicleUnit& tank = makeArmour(ArmourType::TANK, ENEMY, {2, 2});
            deleteUnit(tank, true);
            const UnitGraphics& graphics = desc(ArmourType::TANK).graphics();
            ASSERT_GE(graphics.spriteCount, 3 * 32);
            frames_.assign(graphics.sprites, graphics.sprites + 3 * 32);
        }
        file_.frameCount = 3 * 32;
        file_.framesPerVariant = 3;
        file_.duration = duration;
        file_.speed = ANI_SPEED_ONE;
        file_.drawSlot = SLOT_DRAW_SPRITE_RLE6_SORTED;
        file_.palette = reinterpret_cast<uint8_t*>(firePalette_);
        file_.markMode = SCREEN_DRAWN;
        file_.frames = frames_.data();
        animation_.fileCount = 1;
        animation_.files[0] = &file_;
        rifle_->animation = &animation_;
    }
    std::vector<DrawCall> fireCalls() const {
        std::vector<DrawCall> found;
        for (const DrawCall& call : screen_.callsOf(SLOT_DRAW_SPRITE_RLE6_SORTED))
            if (call.pointer<uint16_t>(3) == firePalette_)
                found.push_back(call);
        return found;
    }
    HouseType savedType_{};
    LandStage savedStages_[HOUSE_STAGES];
    FontBuilder fontBuilder_;
    Font font_;
    UnitDescShot* rifle_ = nullptr;
    Desc* savedAnimation_ = nullptr;
    uint16_t firePalette_[256] = {};
    AniFile file_;
    AnimatDesc animation_{"windowfire"};
    std::vector<const SpriteFrame*> frames_;
};

TEST_F(HouseDrawTest, TheBarsSideDecidesWhereTheColumnsAndTheDigitGo) {
    struct Case {
        int16_t barX;
        int32_t columnX; // from the building point
        int32_t digitX;
    };
    // 2 x barX + barW = 0 still counts as the right side.
    const Case cases[] = {{-20, -20 + 40 - 10, -20}, {-21, -21, -21 + 40 - 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.barX);
        setBar(c.barX, BAR_W);
        HouseUnit& unit = house(LOCAL);
        occupy(unit, 0, 30);
        unit.knownBy = localSideMask();
        unit.selectionGroup = GROUP;
        unit.state |= UNIT_SELECTED;
        drawFrame();
        std::vector<DrawCall> health;
        for (const DrawCall& fill : callsAt(SLOT_FILL_RECT, bx() + c.columnX))
            if (fill.arg(Y_ARG) == by() + BAR_Y - 4)
                health.push_back(fill);
        ASSERT_EQ(health.size(), 2u) << "the empty and the filled health rows";
        EXPECT_EQ(health[0].arg(W_ARG), 12);
        const std::vector<DrawCall> digits = screen_.callsOf(SLOT_DRAW_SPRITE_RLE7);
        ASSERT_EQ(digits.size(), 1u);
        EXPECT_EQ(digits[0].arg(X_ARG), bx() + c.digitX);
        EXPECT_EQ(digits[0].arg(Y_ARG), by() + BAR_Y - 7);
        EXPECT_EQ(digits[0].pointer<SpriteFrame>(GLYPH_ARG), fontGlyph(font_, 47 + GROUP));
        unit.state &= static_cast<uint16_t>(~UNIT_SELECTED);
        deleteUnit(unit, true);
        emptyQueue();
        UnitFrame::setDigitFont(&font_);
    }
}

TEST_F(HouseDrawTest, EachOccupantTakesSevenRowsWithAmmunitionAndSixWithout) {
    struct Case {
        const char* name;
        uint32_t owner;
        uint16_t ammo1;
        int32_t rowsPerBlock;
    };
    const Case cases[] = {{"own with ammunition", LOCAL, 30, 7},
                          {"own without", LOCAL, 0, 6},
                          {"an enemy's with ammunition", ENEMY, 30, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HouseUnit& unit = house(c.owner);
        for (int32_t place = 0; place < PLACE_COUNT; ++place)
            occupy(unit, place, c.ammo1);
        unit.knownBy = localSideMask();
        unit.state |= UNIT_SELECTED;
        drawFrame();
        const int32_t x = bx() + BAR_X + BAR_W - 10;
        const int32_t y0 = by() + BAR_Y - 4;
        std::vector<int32_t> expected;
        for (int32_t block = 0; block < PLACE_COUNT; ++block) {
            const int32_t y = y0 - c.rowsPerBlock * block;
            // Health (empty, filled), skill (empty, influenced, own), morale (empty, filled).
            for (int32_t row : {y, y + 1, y, y + 1, y - 1, y - 1, y - 1, y - 2, y - 2})
                expected.push_back(row);
            if (c.rowsPerBlock == 7)
                for (int32_t row : {y - 3, y - 3})
                    expected.push_back(row);
        }
        EXPECT_EQ(columnRows(x), expected);
        // Its blocks restore the same area after the frame.
        const BlockSnapshot marked = invalidateMarks(unit);
        BlockGrid area;
        area.setSize(marked.width, marked.height);
        area.markRect(AGAIN, x, y0 - PLACE_COUNT * c.rowsPerBlock, x + 11, y0 + 1);
        const FrameRect barRect{bx() + BAR_X, by() + BAR_Y, bx() + BAR_X + BAR_W - 1, by() + BAR_Y + 1};
        area.markRect(AGAIN, barRect.left, barRect.top, barRect.right, barRect.bottom);
        EXPECT_TRUE(sameBlocks(BlockSnapshot::of(area), marked));
        unit.state &= static_cast<uint16_t>(~UNIT_SELECTED);
        deleteUnit(unit, true);
        emptyQueue();
    }
}

TEST_F(HouseDrawTest, TheColumnBarsFollowTheOccupantsValues) {
    HouseUnit& unit = house(LOCAL);
    SoldierRecord& record = occupy(unit, 1, 30);
    record.morale = 16384;
    unit.knownBy = localSideMask();
    drawFrame();
    const int32_t x = bx() + BAR_X + BAR_W - 10;
    const std::vector<DrawCall> fills = callsAt(SLOT_FILL_RECT, x);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[1].arg(W_ARG), 12 * 8 / 10);
    EXPECT_EQ(fills[1].arg(FILL_COLOUR_ARG), colourOf(healthBarColour(rifleman(), 8, LOCAL)));
    const std::vector<DrawCall> lines = callsAt(SLOT_DRAW_HLINE, x);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[1].arg(W_ARG), 12 * record.baseSkill(true) / 32768);
    EXPECT_EQ(lines[1].arg(LINE_COLOUR_ARG), colourOf(USER_SKILL));
    EXPECT_EQ(lines[2].arg(W_ARG), 12 * record.baseSkill(false) / 32768);
    EXPECT_EQ(lines[2].arg(LINE_COLOUR_ARG), colourOf(USER_EXPERIENCE));
    EXPECT_EQ(lines[4].arg(W_ARG), ((16384 + 32767) * 12) >> 16);
    EXPECT_EQ(lines[4].arg(LINE_COLOUR_ARG), colourOf(moraleBarColour(rifleman(), 16384)));
    EXPECT_EQ(lines[6].arg(W_ARG), 12 * 30 / rifleman().ammo1);
    EXPECT_EQ(lines[6].arg(LINE_COLOUR_ARG), colourOf(USER_AMMO));
}

TEST_F(HouseDrawTest, WhoSeesWhatOfTheHouse) {
    struct Case {
        const char* name;
        uint32_t owner;
        bool known;
        bool selected;
        uint16_t layers; // 0: nothing queued
        bool columns;
        bool bar;
    };
    const Case cases[] = {
        {"an enemy garrison the local side does not know", ENEMY, false, false, 0, false, false},
        {"an enemy garrison it knows, not selected", ENEMY, true, false, 0, false, false},
        {"an enemy garrison it knows, selected", ENEMY, true, true, 0x20, true, true},
        {"an own house, not selected", LOCAL, true, false, 0x20, true, false},
        {"an own house, selected", LOCAL, true, true, 0x20, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HouseUnit& unit = house(c.owner);
        occupy(unit, 0, 30);
        occupy(unit, 2, 30);
        unit.knownBy = c.known ? localSideMask() : 0;
        if (c.selected)
            unit.state |= UNIT_SELECTED;
        unit.queueDraw();
        EXPECT_EQ(itemLayers(unit),
                  c.layers == 0 ? std::vector<uint16_t>{} : std::vector<uint16_t>{c.layers});
        EXPECT_EQ((unit.state & UNIT_HAS_DRAWN_ITEMS) != 0, c.layers != 0);
        emptyQueue();
        UnitFrame::setDigitFont(&font_);
        drawFrame();
        EXPECT_EQ(!callsAt(SLOT_FILL_RECT, bx() + BAR_X + BAR_W - 10).empty(), c.columns);
        EXPECT_EQ(!barFills().empty(), c.bar);
        if (c.layers == 0) {
            EXPECT_EQ(screen_.count(), 0u) << "nothing at all is drawn";
        }
        unit.state &= static_cast<uint16_t>(~UNIT_SELECTED);
        deleteUnit(unit, true);
        emptyQueue();
        UnitFrame::setDigitFont(&font_);
    }
}

TEST_F(HouseDrawTest, TheBuildingBarSpansTheHealthBelowTheEvacuationStage) {
    struct Case {
        int32_t health;
        bool seen;
        int32_t width; // 0: no health fill
        int32_t colour;
    };
    const Case cases[] = {
        {300, true, 40, USER_HEALTH_GOOD},
        {250, true, 30, USER_HEALTH_GOOD},
        {150, true, 10, USER_HEALTH_GOOD}, // 140 after the margin: stage 1
        {110, true, 2, USER_HEALTH_LOW},   // 100 after the margin: stage 2, evacuating
        {80, true, 1, USER_HEALTH_LOW},    // within the stages that count as ruined: still 1 pixel
        {300, false, 0, 0},                // the background only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        HouseUnit& unit = house(LOCAL);
        unit.health = c.health;
        if (!c.seen)
            unit.houseSeenBy = 0;
        unit.state |= UNIT_SELECTED;
        drawFrame();
        const std::vector<DrawCall> fills = barFills();
        ASSERT_EQ(fills.size(), c.width > 0 ? 2u : 1u);
        EXPECT_EQ(fills[0].arg(W_ARG), BAR_W);
        EXPECT_EQ(fills[0].arg(Y_ARG), by() + BAR_Y);
        EXPECT_EQ(fills[0].arg(FILL_COLOUR_ARG), colourOf(USER_BAR_EMPTY));
        if (c.width > 0) {
            EXPECT_EQ(fills[1].arg(W_ARG), c.width);
            EXPECT_EQ(fills[1].arg(FILL_COLOUR_ARG), colourOf(c.colour));
        }
        unit.state &= static_cast<uint16_t>(~UNIT_SELECTED);
        deleteUnit(unit, true);
        emptyQueue();
    }
}

TEST_F(HouseDrawTest, ATypeWhoseEveryStageCountsAsRuinedShowsNoBuildingBar) {
    LandDom::instance().houseType(TYPE).evacuationStage = 0;
    HouseUnit& unit = house(LOCAL);
    unit.state |= UNIT_SELECTED;
    unit.selectionGroup = GROUP;
    drawFrame();
    EXPECT_TRUE(barFills().empty());
    EXPECT_EQ(screen_.callsOf(SLOT_DRAW_SPRITE_RLE7).size(), 1u) << "the digit stays";
    // Nor does it restore a bar it did not draw: only the digit's blocks.
    const BlockSnapshot marked = invalidateMarks(unit);
    BlockGrid digit;
    digit.setSize(marked.width, marked.height);
    digit.markSpriteRect(AGAIN, bx() + BAR_X, by() + BAR_Y - 7, fontGlyph(font_, 47 + GROUP));
    EXPECT_TRUE(sameBlocks(BlockSnapshot::of(digit), marked));
    unit.state &= static_cast<uint16_t>(~UNIT_SELECTED);
}

TEST_F(HouseDrawTest, WindowFireShowsFromTheShotUntilTheAnimationOrTheFlashEnds) {
    HouseUnit& unit = house(LOCAL);
    struct Case {
        int32_t duration;
        uint8_t flash;
        bool shown;
    };
    const Case cases[] = {{3, 32, true}, {3, 30, true}, {3, 29, false}, {40, 1, true}, {40, 0, false}};
    occupy(unit, 2, 30);
    const HousePlace& place = PLACES[2];
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << " " << int{c.flash});
        giveFireAnimation(c.duration);
        unit.flash[2] = c.flash;
        Screen::screenGrid().clear();
        unit.queueDraw();
        EXPECT_EQ(itemLayers(unit),
                  (std::vector<uint16_t>{static_cast<uint16_t>((c.shown ? 0x08 : 0) | 0x20)}));
        EXPECT_EQ(BlockSnapshot::of(Screen::screenGrid()).countMarked(SCREEN_ONE_FRAME) > 0, c.shown);
        emptyQueue();
        drawFrame();
        const std::vector<DrawCall> fire = fireCalls();
        ASSERT_EQ(fire.size(), c.shown ? 1u : 0u);
        if (!c.shown)
            continue;
        const int32_t elapsed = 32 - c.flash;
        EXPECT_EQ(fire[0].arg(X_ARG), bx() + place.x2 + (place.x - place.y));
        EXPECT_EQ(fire[0].arg(Y_ARG), by() + place.y2 + ((place.x + place.y) >> 1));
        EXPECT_EQ(fire[0].arg(DEPTH_ARG), by() + 1 + (place.x + place.y) / 2);
        EXPECT_EQ(fire[0].pointer<SpriteFrame>(4), frames_[static_cast<size_t>(elapsed + 2 * 8 * 3)]);
    }
}

// The walls are stamped into the depth plane at the building's row plus the type's depth offsets, and a
// sorted frame shows only where its depth lies beyond the stamp: the fire of every window in a wall
// that faces the view (east and south) must sort in front of the walls and the roof, that of the walls
// that face away behind them. The farmhouse type is the demo's, from its own writers.
TEST_F(HouseDrawTest, WindowFireShowsOverTheWallsThatFaceTheViewAndNotOverThoseBehind) {
    HousePackType farm = makeHouseType(TYPE, 0, 2, 2, "Farmhouse");
    addHouseGarrison(farm, 2, 2, HouseGarrison{});
    HouseType& type = LandDom::instance().houseType(TYPE);
    ASSERT_LE(farm.places.size(), size_t{HOUSE_UNIT_PLACES});
    type.placeCount = static_cast<int32_t>(farm.places.size());
    for (size_t p = 0; p < farm.places.size(); ++p) {
        const HousePackPlace& from = farm.places[p];
        type.places[p] = {from.facing, from.x, from.y, from.x2, from.y2, from.group};
    }
    type.depthFirst = farm.depthFirst;
    type.depthSecond = farm.depthSecond;
    const int32_t wallDepth = by() + std::max(type.depthFirst, type.depthSecond);
    HouseUnit& unit = house(LOCAL);
    giveFireAnimation(3);
    constexpr uint8_t FLASH = 31; // one tick after the shot: the animation's second frame
    for (int32_t p = 0; p < type.placeCount; ++p) {
        occupy(unit, p, 30);
        unit.flash[p] = FLASH;
    }
    drawFrame();
    const std::vector<DrawCall> fire = fireCalls();
    ASSERT_EQ(fire.size(), static_cast<size_t>(type.placeCount))
        << "a frame for every window, in place order";
    for (int32_t p = 0; p < type.placeCount; ++p) {
        const HousePlace& place = type.places[p];
        SCOPED_TRACE(testing::Message() << "place " << p << " facing " << int{place.facing});
        const bool facesTheView = place.facing == 0 || place.facing == 1;
        const auto& call = fire[static_cast<size_t>(p)];
        EXPECT_EQ(call.arg(DEPTH_ARG) > wallDepth, facesTheView)
            << "fire depth " << call.arg(DEPTH_ARG) << " against the walls' " << wallDepth;
        EXPECT_EQ(call.pointer<SpriteFrame>(4),
                  frames_[static_cast<size_t>(HOUSE_WINDOW_FLASH_TICKS - FLASH + place.facing * 8 * 3)]);
    }
}

TEST_F(HouseDrawTest, WindowFireNeedsTheBuildingSeenAndARiflemanAtTheWindow) {
    HouseUnit& unit = house(ENEMY);
    giveFireAnimation(3);
    occupy(unit, 0, 30);
    unit.flash[0] = 32;
    unit.houseSeenBy = 0;
    unit.queueDraw();
    EXPECT_TRUE(itemLayers(unit).empty()) << "an unseen building shows no fire";
    emptyQueue();
    unit.houseSeenBy = localSideMask();
    unit.queueDraw();
    EXPECT_EQ(itemLayers(unit), (std::vector<uint16_t>{0x08}));
    emptyQueue();
    // A window without its occupant shows nothing, whatever its flash says.
    unit.occupants[0].desc = nullptr;
    unit.queueDraw();
    EXPECT_TRUE(itemLayers(unit).empty());
    emptyQueue();
    // Nor does a dead house.
    occupy(unit, 0, 30);
    unit.state |= UNIT_DEAD;
    unit.queueDraw();
    EXPECT_TRUE(itemLayers(unit).empty());
    unit.state &= static_cast<uint16_t>(~UNIT_DEAD);
}

} // namespace
