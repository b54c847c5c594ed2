// The spy plane's fuel bar on the map view: shown over a point while the plane has health and a share
// to measure it by, filled from its right end by the share's fuel left, and the blocks it covers.
#include "game/kinds/planes/plane_kinds.h"
#include "game/units/unit_registry.h"
#include "game/view/map_view/map_view.h"
#include "game/view/screen/screen.h"
#include "game/world/desc/avia_desc.h"
#include "tests/game/kinds/kinds_draw.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test makes its planes through spy() and writes the expected rectangles as offsets from
// groundX() and groundY(), the screen position of the ground under the plane. Those two leave the
// height out, so the tests subtract 60 themselves.
class PlaneSpyDrawTest : public KindsDrawWorld {
  protected:
    // The basic set's spy plane at map pixel (600, 400) and height 60, not selected and not hit lately.
    std::unique_ptr<AviaSpy> spy() {
        Desc* found = nullptr;
        if (!aviaKind().find("scout", &found, DescNone::REFUSED))
            throw std::runtime_error("no spy plane");
        // Owned as a plain Avia until the cast below has succeeded, so a throw still frees the
        // plane.
        std::unique_ptr<Avia> made(static_cast<AviaDesc*>(found)->createPlane());
        auto* plane = dynamic_cast<AviaSpy*>(made.get());
        if (plane == nullptr)
            throw std::runtime_error("no spy plane made");
        // Ownership moves to the pointer returned below. Without the release, two owners would
        // delete the same plane.
        made.release();
        // The fractions must be dropped, not rounded: the expected positions use 600 and 400, and
        // an x of 601 would move the bar.
        plane->x = 600.7f;
        plane->y = 400.2f;
        plane->height = 60.0f;
        plane->health = plane->desc->health;
        plane->lastHitTick = g_unitTick - 10000;
        return std::unique_ptr<AviaSpy>(plane);
    }
    // Screen x is map x minus y and screen y is half their sum: (600, 400) gives 200 and 500
    // before the view's origin is taken off.
    static int32_t groundX() { return 600 - 400 - MapView::originX(); }
    static int32_t groundY() { return (600 + 400) / 2 - MapView::originY(); }
};

TEST_F(PlaneSpyDrawTest, TheFuelBarShowsTheShareLeftOverThePoint) {
    const struct {
        const char* name;
        uint32_t leg;
        int32_t health;
        int32_t legFuel;
        int32_t fuelPerPoint;
        int32_t filled; // -1: no bar
    } cases[] = {
        {"over the point, 30 of 100 left", SPY_LEG_OVER, 50, 30, 100, 30 * 48 / 100},
        {"just chose a new aim", SPY_LEG_NEW_AIM, 50, 30, 100, 30 * 48 / 100},
        {"a full share", SPY_LEG_OVER, 50, 100, 100, 48},
        {"nothing left: a pixel at least", SPY_LEG_OVER, 50, 0, 100, 1},
        {"on the way to the point", SPY_LEG_APPROACH, 50, 100, 100, -1},
        {"shot down", SPY_LEG_OVER, 0, 30, 100, -1},
        {"a point without a share", SPY_LEG_OVER, 50, 0, 0, -1},
    };
    loadDistinctUserColours();
    for (const auto& c : cases) {
        std::unique_ptr<AviaSpy> plane = spy();
        // With no health bar drawn, the two fills counted below can only be the fuel bar's.
        ASSERT_FALSE(plane->showsBars()) << "the health bar stays out of the way";
        plane->stateBits = c.leg;
        plane->health = c.health;
        plane->legFuel = c.legFuel;
        plane->fuelPerPoint = c.fuelPerPoint;
        screen_.clear();
        plane->draw();
        EXPECT_EQ(screen_.count(SLOT_DRAW_SPRITE_RLE6D), 1u) << c.name << ": the plane itself";
        const std::vector<DrawCall> fills = screen_.callsOf(SLOT_FILL_RECT);
        if (c.filled < 0) {
            EXPECT_TRUE(fills.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(fills.size(), 2u) << c.name;
        // The background is 48 pixels wide and 2 high, centred on the plane and 11 pixels below
        // its raised position.
        EXPECT_EQ(fills[0].args, (std::vector<int64_t>{groundX() - 24, groundY() - 60 + 11, 48, 2, 0x103}))
            << c.name;
        // The filled part ends where the background ends and grows leftwards. With 30 of 100 left
        // it is 1440 / 100 = 14 pixels wide and starts at +10.
        EXPECT_EQ(fills[1].args,
                  (std::vector<int64_t>{groundX() + 24 - c.filled, groundY() - 60 + 11, c.filled, 2, 0x101}))
            << c.name;
    }
}

TEST_F(PlaneSpyDrawTest, TheFuelBarComesAfterTheHealthBarOfASelectedPlane) {
    loadDistinctUserColours();
    std::unique_ptr<AviaSpy> plane = spy();
    plane->flags = AVIA_SELECTED;
    plane->stateBits = SPY_LEG_OVER;
    plane->legFuel = 50;
    plane->fuelPerPoint = 100;
    screen_.clear();
    plane->draw();
    const std::vector<DrawCall> fills = screen_.callsOf(SLOT_FILL_RECT);
    // Two fills for each bar, the health bar's pair first. It lies at +15, four pixels below the
    // fuel bar, so the two don't overlap.
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_EQ(fills[0].args[1], groundY() - 60 + 15) << "the health bar";
    EXPECT_EQ(fills[2].args, (std::vector<int64_t>{groundX() - 24, groundY() - 60 + 11, 48, 2, 0x103}));
    // Half the share fills 24 of the 48 pixels, so the filled part starts exactly at the plane's
    // middle.
    EXPECT_EQ(fills[3].args, (std::vector<int64_t>{groundX(), groundY() - 60 + 11, 24, 2, 0x101}));
}

TEST_F(PlaneSpyDrawTest, DrawingAndInvalidateMarkTheFuelBarsBlocksOnlyWhileItShows) {
    for (const bool shows : {true, false}) {
        std::unique_ptr<AviaSpy> plane = spy();
        plane->stateBits = shows ? SPY_LEG_OVER : SPY_LEG_APPROACH;
        plane->legFuel = 10;
        plane->fuelPerPoint = 100;
        BlockGrid& grid = Screen::screenGrid();
        const int32_t d64 = 0;
        grid.clear();
        plane->invalidate();
        const BlockSnapshot marked = BlockSnapshot::of(grid);
        BlockGrid expected = blankLike(marked);
        // invalidate() also marks a second sprite, 64 places further in the list, moved from the
        // ground point by the height: 60 across and 30 down.
        expected.markSpriteRect(0x58, groundX() + 60, groundY() + 30, plane->desc->sprites[64 + d64]);
        expected.markSpriteRect(0x58, groundX(), groundY() - 60, plane->desc->sprites[d64]);
        // The corners are inclusive: -24 to +23 covers the 48 pixels, +11 to +12 the two rows.
        if (shows)
            expected.markRect(0x58, groundX() - 24, groundY() - 60 + 11, groundX() + 23, groundY() - 60 + 12);
        EXPECT_TRUE(sameBlocks(BlockSnapshot::of(expected), marked)) << shows;

        // Cleared again so that only the marks of draw() are compared, without those invalidate()
        // left.
        grid.clear();
        screen_.clear();
        plane->draw();
        BlockGrid drawn = blankLike(marked);
        drawn.markSpriteRect(0x02, groundX(), groundY() - 60, plane->desc->sprites[d64]);
        if (shows)
            drawn.markRect(0x02, groundX() - 24, groundY() - 60 + 11, groundX() + 23, groundY() - 60 + 12);
        EXPECT_TRUE(sameBlocks(BlockSnapshot::of(drawn), BlockSnapshot::of(grid))) << shows;
    }
}

} // namespace
