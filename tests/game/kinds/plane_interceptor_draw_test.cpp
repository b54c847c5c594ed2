// The interceptor on the map view: a muzzle flash at each gun that fired within its flash's play, in
// the gun point's place for the heading, and one ammunition line per armed weapon under the health
// bar's rule; and the blocks both cover for the next frame.
#include "game/kinds/planes/plane_kinds.h"
#include "game/units/unit_registry.h"
#include "game/view/screen/screen.h"
#include "game/view/view.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/avia_desc.h"
#include "tests/game/kinds/kinds_draw.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int32_t FLASH_FRAMES = 3; // per direction

// A shot animation for the basic set's fighter: 3 frames per direction drawn sorted with a palette of
// its own; its frames are sprites of the plane's table, so that each call tells which frame it drew.
class TestShotAnimation {
  public:
    TestShotAnimation(AviaInterceptorDesc& desc, int32_t directions)
        : desc_(desc), saved_(desc.shotAnimation) {
        for (int32_t i = 0; i < FLASH_FRAMES * directions; ++i)
            frames_.push_back(desc.sprites[i % AVIA_SPRITE_COUNT]);
        file_.frames = frames_.data();
        file_.frameCount = FLASH_FRAMES * directions;
        file_.framesPerVariant = FLASH_FRAMES;
        file_.variants = directions;
        file_.speed = ANI_SPEED_ONE;
        file_.drawSlot = SLOT_DRAW_SPRITE_RLE6_SORTED;
        file_.palette = reinterpret_cast<uint8_t*>(palette_);
        file_.markMode = SCREEN_DRAWN;
        animation_.fileCount = 1;
        animation_.files[0] = &file_;
        desc.shotAnimation = &animation_;
    }
    ~TestShotAnimation() {
        desc_.shotAnimation = saved_;
        file_.frames = nullptr;
        file_.palette = nullptr;
    }
    TestShotAnimation(const TestShotAnimation&) = delete;
    TestShotAnimation& operator=(const TestShotAnimation&) = delete;

    // The flash's draws: calls of the sorted slot with the flash's palette.
    std::vector<DrawCall> calls(const RecordingScreen& screen) const {
        std::vector<DrawCall> found;
        for (const DrawCall& call : screen.callsOf(SLOT_DRAW_SPRITE_RLE6_SORTED))
            if (call.pointer<uint16_t>(SORTED_PALETTE_ARG) == palette_)
                found.push_back(call);
        return found;
    }
    const SpriteFrame* frame(int32_t index) const { return frames_[static_cast<size_t>(index)]; }
    const AniFile& file() const { return file_; }

  private:
    AviaInterceptorDesc& desc_;
    Desc* saved_;
    std::vector<const SpriteFrame*> frames_;
    uint16_t palette_[256] = {};
    AniFile file_;
    AnimatDesc animation_{"fx_wingflash"};
};

class InterceptorDrawTest : public KindsDrawWorld {
  protected:
    // The description with its graphics loaded (as the first plane of it loads them).
    static AviaInterceptorDesc& fighterDesc() {
        Desc* found = nullptr;
        if (!aviaKind().find("fighter", &found, DescNone::REFUSED) ||
            dynamic_cast<AviaInterceptorDesc*>(found) == nullptr)
            throw std::runtime_error("no interceptor");
        auto& desc = *dynamic_cast<AviaInterceptorDesc*>(found);
        if (!desc.loadSprites())
            throw std::runtime_error("no interceptor graphics");
        return desc;
    }
    // The basic set's fighter at map pixel (600, 400) and the height, heading `d64` in 64 steps,
    // at full health and never hit.
    static std::unique_ptr<AviaInterceptor> fighter(float height, int32_t d64) {
        std::unique_ptr<Avia> made(fighterDesc().createPlane());
        auto* plane = dynamic_cast<AviaInterceptor*>(made.get());
        if (plane == nullptr)
            throw std::runtime_error("no interceptor made");
        made.release();
        plane->x = 600.7f;
        plane->y = 400.2f;
        plane->height = height;
        plane->heading = static_cast<float>(d64) * 3.1415925f / 32.0f + 0.001f;
        plane->lastHitTick = g_unitTick - 10000;
        return std::unique_ptr<AviaInterceptor>(plane);
    }
    static int32_t groundX() { return 600 - 400 - MapView::originX(); }
    static int32_t groundY() { return (600 + 400) / 2 - MapView::originY(); }
};

TEST_F(InterceptorDrawTest, AFlashShowsAtTheFiringGunForOnePlayOfItsAnimation) {
    AviaInterceptorDesc& desc = fighterDesc();
    ASSERT_EQ(desc.gunCount, 2);
    const struct {
        const char* name;
        int32_t directions;
        int32_t d64;
        uint8_t counter;
        int32_t frame; // -1: nothing drawn
    } cases[] = {
        {"just fired, 32 directions", 32, 9, 32, 0 + FLASH_FRAMES * 4},
        {"two ticks on", 32, 9, 30, 2 + FLASH_FRAMES * 4},
        {"played out", 32, 9, 29, -1},
        {"at rest", 32, 9, 0, -1},
        {"64 directions", 64, 9, 31, 1 + FLASH_FRAMES * 9},
    };
    for (const auto& c : cases) {
        TestShotAnimation animation(desc, c.directions);
        std::unique_ptr<AviaInterceptor> plane = fighter(50.0f, c.d64);
        ASSERT_NE(plane->flash, nullptr);
        plane->flash[1] = c.counter;
        screen_.clear();
        plane->draw();
        const std::vector<DrawCall> flashes = animation.calls(screen_);
        if (c.frame < 0) {
            EXPECT_TRUE(flashes.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(flashes.size(), 1u) << c.name;
        const UnitHotPoint& gun = desc.gunOffsets[1 * AVIA_SMOKE_POINTS + c.d64];
        EXPECT_EQ(flashes[0].arg(SORTED_X_ARG), groundX() + gun.x) << c.name;
        EXPECT_EQ(flashes[0].arg(SORTED_Y_ARG), groundY() - 50 + gun.y) << c.name;
        EXPECT_EQ(flashes[0].pointer<SpriteFrame>(SORTED_FRAME_ARG), animation.frame(c.frame)) << c.name;
    }
}

TEST_F(InterceptorDrawTest, AmmunitionLinesShowUnderTheBarRuleForEachArmedWeapon) {
    AviaInterceptorDesc& desc = fighterDesc();
    const int32_t groundCapacity = desc.ground.ammo;
    const int32_t airCapacity = desc.air.ammo;
    ASSERT_GT(groundCapacity, 0);
    ASSERT_GT(airCapacity, 0);
    const struct {
        const char* name;
        int32_t health;
        bool selected;
        int32_t ground, air;             // ammunition left
        bool groundArmed;                // the ground weapon keeps its capacity
        int32_t groundFilled, airFilled; // -1: no line
    } cases[] = {
        {"weak", 20, false, groundCapacity / 2, airCapacity, true, 24, 48},
        {"selected", 80, true, groundCapacity, airCapacity / 4, true, 48, 12},
        {"healthy and not selected", 80, false, groundCapacity, airCapacity, true, -1, -1},
        {"out of ammunition: a pixel", 20, false, 0, 0, true, 1, 1},
        {"no capacity draws no line", 20, false, 0, airCapacity, false, -1, 48},
    };
    loadDistinctUserColours();
    for (const auto& c : cases) {
        if (!c.groundArmed)
            desc.ground.ammo = 0;
        std::unique_ptr<AviaInterceptor> plane = fighter(60.0f, 3);
        plane->health = c.health;
        plane->flags = c.selected ? AVIA_SELECTED : 0u;
        plane->ammo[0] = c.ground;
        plane->ammo[1] = c.air;
        screen_.clear();
        Screen::screenGrid().clear();
        plane->draw();
        desc.ground.ammo = groundCapacity;
        std::vector<std::vector<int64_t>> expected;
        const int32_t top = groundY() - 60;
        for (const auto& [row, filled] : {std::pair{0, c.groundFilled}, std::pair{1, c.airFilled}}) {
            if (filled < 0)
                continue;
            expected.push_back({groundX() - 24, top + 11 + row, 48, 0x101});
            expected.push_back({groundX() - 24, top + 11 + row, filled, 0x103});
        }
        std::vector<std::vector<int64_t>> drawn;
        for (const DrawCall& call : screen_.callsOf(SLOT_DRAW_HLINE))
            drawn.push_back(call.args);
        EXPECT_EQ(drawn, expected) << c.name;
        // The body, the health bar under the same rule, and the lines' blocks when there are lines.
        const BlockSnapshot marked = BlockSnapshot::of(Screen::screenGrid());
        BlockGrid blocks = blankLike(marked);
        blocks.markSpriteRect(0x02, groundX(), top, desc.sprites[3]);
        if (plane->showsBars())
            blocks.markRect(0x02, groundX() - 25, top + 14, groundX() + 24, top + 17);
        if (!expected.empty())
            blocks.markRect(0x02, groundX() - 24, top + 11, groundX() + 23, top + 12);
        EXPECT_TRUE(sameBlocks(BlockSnapshot::of(blocks), marked)) << c.name;
    }
}

TEST_F(InterceptorDrawTest, InvalidateMarksTheFlashesAndTheLinesForTwoFrames) {
    AviaInterceptorDesc& desc = fighterDesc();
    TestShotAnimation animation(desc, 32);
    std::unique_ptr<AviaInterceptor> plane = fighter(60.0f, 9);
    BlockGrid& grid = Screen::screenGrid();
    // The plane alone: healthy, no flash.
    grid.clear();
    plane->invalidate();
    const BlockSnapshot bare = BlockSnapshot::of(grid);
    BlockGrid expected = blankLike(bare);
    expected.markSpriteRect(0x58, groundX() + 60, groundY() + 30, desc.sprites[64 + 9]);
    expected.markSpriteRect(0x58, groundX(), groundY() - 60, desc.sprites[9]);
    EXPECT_TRUE(sameBlocks(BlockSnapshot::of(expected), bare));
    // A weak plane with a flash at gun 0: the flash and the lines too.
    plane->health = 10;
    plane->flash[0] = 32;
    grid.clear();
    plane->invalidate();
    const UnitHotPoint& gun = desc.gunOffsets[9];
    expected.markSpriteRect(0x58, groundX() + gun.x, groundY() - 60 + gun.y,
                            animation.frame(FLASH_FRAMES * 4));
    expected.markRect(0x58, groundX() - 25, groundY() - 60 + 14, groundX() + 24, groundY() - 60 + 17);
    expected.markRect(0x58, groundX() - 24, groundY() - 60 + 11, groundX() + 23, groundY() - 60 + 12);
    EXPECT_TRUE(sameBlocks(BlockSnapshot::of(expected), BlockSnapshot::of(grid)));
}

} // namespace
