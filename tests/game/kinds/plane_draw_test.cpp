// The flying plane on the map view: its shadow below it by its height, its body raised by it, the
// health bar with its rules, the selection frame, and the blocks its drawing covers.
#include "game/kinds/planes/plane_kinds.h"
#include "game/units/unit_registry.h"
#include "game/view/map_view/map_view.h"
#include "game/view/screen/screen.h"
#include "game/world/desc/avia_desc.h"
#include "tests/game/kinds/kinds_draw.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Places a registry-made bomber at a fixed map point, calls its drawing methods and compares the
// recorded draw calls or marked blocks with coordinates worked out by hand. The helper sets
// position, height and heading; groundX and groundY give the projected ground point, from which
// the tests count their offsets. The recorded calls and the block grid outlive a single draw, so
// they are cleared before each measured one, or the counts would include earlier output.
class PlaneDrawTest : public KindsDrawWorld {
  protected:
    // A bomber of the basic set at map pixel (600, 400) and the height, heading `d64` in 64 steps.
    std::unique_ptr<Avia> plane(float height, int32_t d64 = 0) {
        Desc* found = nullptr;
        // Throws because gtest's ASSERT macros return void and cannot be used in a helper that
        // returns a value.
        if (!aviaKind().find("bomber", &found, DescNone::REFUSED))
            throw std::runtime_error("no bomber");
        std::unique_ptr<Avia> made(static_cast<AviaDesc*>(found)->createPlane());
        if (made == nullptr)
            throw std::runtime_error("no plane made");
        // The fractions check that drawing cuts the coordinates to whole pixels: rounding would
        // turn 600.7 into 601 and move the plane one pixel off groundX.
        made->x = 600.7f;
        made->y = 400.2f;
        made->height = height;
        // A step is pi/32. The extra 0.001 keeps the angle just above the step's boundary, so
        // float error cannot drop it into the step before.
        made->heading = static_cast<float>(d64) * 3.1415925f / 32.0f + 0.001f;
        return made;
    }
    // Where the plane's ground point lies in the view.
    static int32_t groundX() { return 600 - 400 - MapView::originX(); }
    static int32_t groundY() { return (600 + 400) / 2 - MapView::originY(); }
};

TEST_F(PlaneDrawTest, TheShadowLiesBelowTheBodyByTheHeight) {
    // The odd height shows the halving rounds down: at 81 the shadow moves 81 right and 40 down,
    // while the body rises by the full 81.
    for (const int32_t height : {0, 40, 81}) {
        std::unique_ptr<Avia> p = plane(static_cast<float>(height), 5);
        screen_.clear();
        p->drawShadow();
        p->draw();
        // The counts are asserted first, so a missing call ends the test before its record is
        // dereferenced.
        ASSERT_EQ(screen_.count(SLOT_DRAW_SPRITE_SHADOW), 1u) << height;
        ASSERT_EQ(screen_.count(SLOT_DRAW_SPRITE_RLE6D), 1u) << height;
        const DrawCall& shadow = *screen_.last(SLOT_DRAW_SPRITE_SHADOW);
        const DrawCall& body = *screen_.last(SLOT_DRAW_SPRITE_RLE6D);
        EXPECT_EQ(shadow.arg(0), groundX() + height) << height;
        EXPECT_EQ(shadow.arg(1), groundY() + height / 2) << height;
        EXPECT_EQ(shadow.arg(2), 4) << "shade";
        // Shadow frames follow the 64 body frames, so heading 5 uses frame 69 for the shadow and 5
        // for the body.
        EXPECT_EQ(shadow.pointer<SpriteFrame>(3), p->desc->sprites[64 + 5]);
        EXPECT_EQ(body.arg(0), groundX()) << height;
        EXPECT_EQ(body.arg(1), groundY() - height) << height;
        EXPECT_EQ(body.pointer<uint16_t>(2), p->desc->palette);
        EXPECT_EQ(body.pointer<SpriteFrame>(3), p->desc->sprites[5]);
        if (height == 0) {
            EXPECT_EQ(shadow.arg(0), body.arg(0));
            EXPECT_EQ(shadow.arg(1), body.arg(1));
        }
    }
}

TEST_F(PlaneDrawTest, TheHealthBarShowsForWeakRecentlyHitOrSelectedPlanes) {
    // The bar's filled part: the hit points' share of the bomber's described health, of 48 pixels.
    const int32_t described = static_cast<const AviaDesc*>(plane(0.0f)->desc)->health;
    const auto share = [&](int32_t health) { return health * 48 / described; };
    // Above 100, one hit point gives a share of 48 / described = 0, so the last bar case really
    // tests the minimum of one pixel.
    ASSERT_GT(described, 100) << "the cases need a plane stronger than 100 hit points";
    // The pairs 49/50 and 149/150 pin both limits as exclusive. Selection overrides them and adds
    // the frame, but zero health hides both, even when selected and just hit.
    const struct {
        const char* name;
        int32_t health;
        bool selected;
        uint32_t ticksSinceHit;
        int32_t filled; // -1: no bar
        bool frame;
    } cases[] = {
        {"49 hit points", 49, false, 10000, share(49), false},
        {"50 hit points", 50, false, 10000, -1, false},
        {"50, selected", 50, true, 10000, share(50), true},
        {"50, hit 149 ticks ago", 50, false, 149, share(50), false},
        {"50, hit 150 ticks ago", 50, false, 150, -1, false},
        {"1 hit point: a pixel at least", 1, false, 10000, 1, false},
        {"shot down", 0, true, 0, -1, false},
    };
    loadDistinctUserColours();
    for (const auto& c : cases) {
        std::unique_ptr<Avia> p = plane(60.0f);
        p->health = c.health;
        p->flags = c.selected ? AVIA_SELECTED : 0u;
        // Larger than the longest ticksSinceHit, 10000, so the unsigned subtraction below cannot
        // wrap.
        g_unitTick = 20000;
        p->lastHitTick = g_unitTick - c.ticksSinceHit;
        screen_.clear();
        p->draw();
        const std::vector<DrawCall> fills = screen_.callsOf(SLOT_FILL_RECT);
        if (c.filled < 0) {
            EXPECT_TRUE(fills.empty()) << c.name;
        } else {
            ASSERT_EQ(fills.size(), 2u) << c.name;
            // The full 48-pixel background comes first and the filled part is painted over it, so
            // the order of the two calls matters.
            EXPECT_EQ(fills[0].args,
                      (std::vector<int64_t>{groundX() - 24, groundY() - 60 + 15, 48, 2, 0x101}))
                << c.name;
            EXPECT_EQ(fills[1].args,
                      (std::vector<int64_t>{groundX() - 24, groundY() - 60 + 15, c.filled, 2, 0x102}))
                << c.name;
        }
        EXPECT_EQ(screen_.count(SLOT_DRAW_RECT_OUTLINE), c.frame ? 1u : 0u) << c.name;
        // The frame surrounds the 48 by 2 bar with one pixel on each side, hence 50 by 4 starting
        // one pixel further left and up.
        if (c.frame)
            EXPECT_EQ(screen_.last(SLOT_DRAW_RECT_OUTLINE)->args,
                      (std::vector<int64_t>{groundX() - 25, groundY() - 60 + 14, 50, 4, 0x100 + 52}));
    }
    // The tick is global and would carry over into later tests.
    g_unitTick = 0;
}

TEST_F(PlaneDrawTest, InvalidateMarksTheBodyTheShadowAndTheBarForTwoFrames) {
    std::unique_ptr<Avia> p = plane(60.0f, 9);
    // Below 50 hit points, so the bar shows without selection or a recent hit.
    p->health = 10;
    BlockGrid& grid = Screen::screenGrid();
    grid.clear();
    p->invalidate();
    const BlockSnapshot marked = BlockSnapshot::of(grid);
    BlockGrid expected = blankLike(marked);
    expected.markSpriteRect(0x58, groundX() + 60, groundY() + 30, p->desc->sprites[64 + 9]);
    expected.markSpriteRect(0x58, groundX(), groundY() - 60, p->desc->sprites[9]);
    // The corners are inclusive: -25 to 24 is 50 pixels and 14 to 17 is 4, the selection frame's
    // size, although this plane is not selected.
    expected.markRect(0x58, groundX() - 25, groundY() - 60 + 14, groundX() + 24, groundY() - 60 + 17);
    EXPECT_TRUE(sameBlocks(BlockSnapshot::of(expected), marked));
    // Without a bar the bar's blocks stay clear.
    p->health = 100;
    grid.clear();
    p->invalidate();
    BlockGrid body = blankLike(marked);
    body.markSpriteRect(0x58, groundX() + 60, groundY() + 30, p->desc->sprites[64 + 9]);
    body.markSpriteRect(0x58, groundX(), groundY() - 60, p->desc->sprites[9]);
    EXPECT_TRUE(sameBlocks(BlockSnapshot::of(body), BlockSnapshot::of(grid)));
}

} // namespace
