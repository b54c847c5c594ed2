// zqhost plays the demo headless with a scripted player who sends a squad into its farmhouse: a minimap
// click brings the north bank's second farmhouse into view, a box drag selects the three riflemen
// beside it and a right click on the house orders them in. The house then shows a column of small bars
// per occupant above its walls, one block each; a run in which the squad is only selected shows none,
// and a second run gives the same picture. Once inside, the garrison fires across the river at the
// enemy squad on the far bank, and the flame of a rifle shows in the house's south window, over its
// wall.
#include "tests/e2e/demo_screenshot.h"
#include "tools/sprite/house_garrison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
constexpr int32_t CELL = 32;
// The farmhouse nearer the river on the north bank and its squad: the second of the demo's buildings
// and house squads.
constexpr size_t FARMHOUSE = 1;
constexpr size_t HOUSE_SQUAD = 1;
// The view with the farmhouse's point across the middle of the map view and about this far below its
// top, room enough for the columns above it: the view's middle lies on whole cells from the map's
// origin, so that the minimap click puts the view exactly there.
constexpr int32_t HOUSE_SCREEN_Y = 288;
DemoCamera houseView() {
    const DemoCell house = DEMO_BUILDINGS[FARMHOUSE].cell;
    const int32_t middleY = (house.x + house.y) * CELL / 2 - HOUSE_SCREEN_Y + DEMO_SHOT_HEIGHT / 2;
    return {(house.x - house.y) * CELL - DEMO_SHOT_WIDTH / 2, middleY / CELL * CELL - DEMO_SHOT_HEIGHT / 2};
}
const DemoCamera HOUSE_VIEW = houseView();
// The view moves, the drag around the squad selects it, and the right click sends it in; the squad
// is inside long before the last frame.
constexpr int32_t VIEW_FRAME = 5;
constexpr int32_t SELECT_FRAME = 10;
constexpr int32_t ORDER_FRAME = 20;
constexpr int32_t LAST_FRAME = 300;
// The drag's box reaches this far beyond the squad's column.
constexpr int32_t SELECT_MARGIN_X = 20;
constexpr int32_t SELECT_MARGIN_Y = 26;
// The house type's overlay around the building's point (its top corner on the screen): the building
// bar lies 32 pixels left and 32 above it and is 64 long, so the occupant columns stand at its right
// end less 10, 12 pixels wide, their first block 4 rows above the bar and each further block 7 rows
// (6 and the ammunition row of an own occupant) higher.
constexpr int32_t BAR_X = -32;
constexpr int32_t BAR_Y = -32;
constexpr int32_t BAR_LENGTH = 64;
constexpr int32_t COLUMN_SIDE_SPACE = 10;
constexpr int32_t COLUMN_WIDTH = 12;
constexpr int32_t FIRST_BLOCK_RISE = 4;
constexpr int32_t BLOCK_ROWS = 7;
// The occupants' health rows: the demo's interface colours for good, hurt and low health.
constexpr uint32_t HEALTH_COLOURS[] = {0x30C030, 0xE0D030, 0xD03020};
// The empty part of every bar row.
constexpr uint32_t BAR_EMPTY = 0x202020;

using Point = ScreenPoint;

// The farmhouse's window on the first floor that faces south, across the river: the garrison's place
// in the middle of the south wall, 8 pixels inside it, raised to the floor's height.
constexpr int32_t SOUTH_WINDOW_X = CELL;
constexpr int32_t SOUTH_WINDOW_Y = 2 * CELL - 8;
constexpr int32_t FIRST_FLOOR = 1;
// The window fire's flame is a few pixels long; its frames lie within this box around the window.
constexpr int32_t WINDOW_BOX = 8;
// The garrison fires at the enemy squad on the far bank now and then, a rifle every 60 to 70 ticks: the
// first frame of this span that shows a flame in the window is the picture. The first flame shows
// about a fire period after the squad is in; the span reaches a period and more past it, and a step
// shorter than the flame's five ticks misses none.
constexpr int32_t FIRE_FIRST_FRAME = 140;
constexpr int32_t FIRE_LAST_FRAME = 230;
constexpr int32_t FIRE_FRAME_STEP = 3;

// The window fire's flame: white-yellow to orange, strong red and green and little blue. Neither the
// farmhouse's walls and roof, the grass, the water nor the uniforms come near it.
bool isFlameColour(uint32_t rgb) {
    const Channels c = channels(rgb);
    return c.r >= 0xE0 && c.g >= 0x80 && c.b <= 0x60;
}

// Where the pointer rests after the last click, away from the house.
constexpr Point RESTING_POINTER{900, 100};

bool isHealthColour(uint32_t rgb) {
    return std::find(std::begin(HEALTH_COLOURS), std::end(HEALTH_COLOURS), rgb) != std::end(HEALTH_COLOURS);
}

bool inMapView(int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < DEMO_SHOT_WIDTH && y < DEMO_MAP_VIEW_BOTTOM;
}

class FarmhouseGarrison : public DemoScreenshotTest {
  protected:
    void SetUp() override {
        DemoScreenshotTest::SetUp();
        const DemoCell house = DEMO_BUILDINGS[FARMHOUSE].cell;
        housePoint_ = demoToScreen(house.x * CELL, house.y * CELL, HOUSE_VIEW);
        houseMiddle_ = demoToScreen((house.x + 1) * CELL, (house.y + 1) * CELL, HOUSE_VIEW);
        southWindow_ =
            demoToScreen(house.x * CELL + SOUTH_WINDOW_X, house.y * CELL + SOUTH_WINDOW_Y, HOUSE_VIEW);
        southWindow_.y -= HOUSE_WINDOW_RISE[FIRST_FLOOR];
        const DemoCell first = DEMO_HOUSE_SQUADS[HOUSE_SQUAD].first;
        squadTop_ = demoCellToScreen(first, HOUSE_VIEW);
        squadBottom_ = demoCellToScreen({first.x, first.y + DEMO_HOUSE_SQUAD_SIZE - 1}, HOUSE_VIEW);
    }

    // The columns' left edge and the rows of the first block's health bar.
    int32_t columnX() const { return housePoint_.x + BAR_X + BAR_LENGTH - COLUMN_SIDE_SPACE; }
    int32_t firstHealthRow() const { return housePoint_.y + BAR_Y - FIRST_BLOCK_RISE; }

    // The view to the house, the selecting drag around the squad, and the order into the house when
    // asked for.
    std::string script(bool order) const {
        const Point middle{(squadTop_.x + squadBottom_.x) / 2, (squadTop_.y + squadBottom_.y) / 2};
        const int32_t halfWidth = std::abs(squadBottom_.x - squadTop_.x) / 2 + SELECT_MARGIN_X;
        const int32_t halfHeight = std::abs(squadBottom_.y - squadTop_.y) / 2 + SELECT_MARGIN_Y;
        std::string moves = scriptClick(VIEW_FRAME, "left", demoMinimapPointFor(HOUSE_VIEW)) +
                            scriptSelectAround(SELECT_FRAME, middle, halfWidth, halfHeight);
        if (order)
            moves += scriptClick(ORDER_FRAME, "right", houseMiddle_);
        return moves + scriptEvent(ORDER_FRAME + 4, "motion", RESTING_POINTER);
    }

    // The south window's flame pixels.
    int32_t flamePixels(const RgbImage& image) const {
        int32_t count = 0;
        for (int32_t y = southWindow_.y - WINDOW_BOX; y <= southWindow_.y + WINDOW_BOX; ++y)
            for (int32_t x = southWindow_.x - WINDOW_BOX; x <= southWindow_.x + WINDOW_BOX; ++x)
                if (inMapView(x, y) &&
                    isFlameColour(image.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y))))
                    ++count;
        return count;
    }

    // How many occupant blocks the columns show: blocks whose health rows start with a health colour
    // at the column's left edge and end with the empty colour at its right edge or a health colour.
    int32_t occupantBlocks(const RgbImage& image) const {
        int32_t blocks = 0;
        for (int32_t block = 0; block < HOUSE_PLACES_SHOWN; ++block) {
            const int32_t row = firstHealthRow() - block * BLOCK_ROWS;
            if (!inMapView(columnX(), row) || !inMapView(columnX() + COLUMN_WIDTH - 1, row + 1))
                break;
            bool bar = true;
            for (int32_t y = row; y <= row + 1; ++y) {
                const uint32_t left = image.pixel(static_cast<uint32_t>(columnX()), static_cast<uint32_t>(y));
                const uint32_t right = image.pixel(static_cast<uint32_t>(columnX() + COLUMN_WIDTH - 1),
                                                   static_cast<uint32_t>(y));
                bar = bar && isHealthColour(left) && (isHealthColour(right) || right == BAR_EMPTY);
            }
            if (bar)
                ++blocks;
        }
        return blocks;
    }

    static constexpr int32_t HOUSE_PLACES_SHOWN = 8;

    Point housePoint_{};
    Point houseMiddle_{};
    Point southWindow_{};
    Point squadTop_{};
    Point squadBottom_{};
};
} // namespace

TEST_F(FarmhouseGarrison, TheSquadOrderedIntoItsHouseShowsAsTheHousesOccupantColumns) {
    ASSERT_TRUE(inMapView(columnX(), firstHealthRow() - (DEMO_HOUSE_SQUAD_SIZE - 1) * BLOCK_ROWS));
    // Only selected, the squad stays outside: the house shows no columns.
    const RgbImage outside = shoot("outside", script(false), LAST_FRAME);
    EXPECT_EQ(occupantBlocks(outside), 0);

    // Ordered in, all three are inside, a block each.
    const RgbImage inside = shoot("inside", script(true), LAST_FRAME);
    EXPECT_EQ(occupantBlocks(inside), DEMO_HOUSE_SQUAD_SIZE);

    // The same script plays the same battle.
    const RgbImage again = shoot("again", script(true), LAST_FRAME);
    EXPECT_TRUE(inside.rgb == again.rgb);
}

TEST_F(FarmhouseGarrison, TheGarrisonFiresAtTheFarBankFromItsSouthWindow) {
    ASSERT_TRUE(inMapView(southWindow_.x, southWindow_.y));
    RgbImage firing;
    const int32_t frame = firstFrameShowing(
        "firing", script(true), FIRE_FIRST_FRAME, FIRE_LAST_FRAME, FIRE_FRAME_STEP,
        [&](const RgbImage& image) { return flamePixels(image) > 0; }, firing);
    ASSERT_GE(frame, 0) << "no flame in the window from frame " << FIRE_FIRST_FRAME << " to "
                        << FIRE_LAST_FRAME;
    // Without the order nobody is inside, and the window stays dark in the same frame.
    const RgbImage quiet = shoot("quiet", script(false), frame);
    EXPECT_EQ(flamePixels(quiet), 0);
}
