// The rocket lorry's drawing on the recording draw table: the frames of the folded, deployed and
// destroyed states, its one item and its layers, and the launch flash at the rail of the next rocket.
#include "game/kinds/transport/katya_unit.h"
#include "game/kinds/transport/transport_draw.h"

#include "game/units/unit_registry.h"
#include "game/view/screen/screen.h"
#include "game/view/view.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/transport_desc.h"
#include "game/world/mission/players.h"
#include "tests/game/kinds/kinds_draw.h"
#include "tests/game/view/block_snapshot.h"
#include "tests/game/view/recording_draw_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

constexpr uint32_t LOCAL = 0;
constexpr MapCell CELL = {6, 6};
constexpr size_t SORTED_X_ARG = 0; // slots 33 and 34: (x, y, depth, palette, frame)
constexpr size_t SORTED_Y_ARG = 1;
constexpr const char* KATYA = "katyusha"; // the basic set's rocket lorry

class KatyaDrawTest : public KindsDrawWorld {
  protected:
    void SetUp() override {
        KindsDrawWorld::SetUp();
        std::fill(std::begin(playerColourSlot), std::end(playerColourSlot), 0u);
    }
    void TearDown() override {
        KindsDrawWorld::TearDown();
        std::fill(std::begin(playerColourSlot), std::end(playerColourSlot), 0u);
    }

    static KatyaDesc& katyaDesc() {
        Desc* found = nullptr;
        if (!unitsKind().find(KATYA, &found, DescNone::REFUSED) || dynamic_cast<KatyaDesc*>(found) == nullptr)
            throw std::runtime_error("no rocket lorry in the basic set");
        return *dynamic_cast<KatyaDesc*>(found);
    }

    // A rocket lorry of the local player, seen, in the view, facing `direction`.
    KatyaUnit& lorry(int32_t direction) {
        const KatyaDesc& desc = katyaDesc();
        auto* unit = dynamic_cast<KatyaUnit*>(&makeUnit(desc, LOCAL, CELL, direction, desc.health));
        if (unit == nullptr)
            throw std::runtime_error("no rocket lorry made");
        unit->body = static_cast<uint8_t>(direction);
        unit->drawnOwner = LOCAL;
        see(*unit);
        return *unit;
    }

    std::vector<int32_t> shadowFrames(const UnitGraphics& graphics) const {
        return framesOf(graphics, SLOT_DRAW_SPRITE_SHADOW, SHADOW_FRAME_ARG);
    }

    static std::vector<uint16_t> itemLayers(const Unit& unit) {
        std::vector<uint16_t> found;
        for (int32_t bucket = 0; bucket < FLIST_BUCKET_COUNT; ++bucket)
            for (const FListItem* item = FList::bucketHead(bucket); item != nullptr; item = item->next)
                if (item->id == unit.id && (item->flags & FLIST_UNIT_ITEM) != 0)
                    found.push_back(static_cast<uint16_t>(item->flags & FLIST_LAYER_BITS));
        return found;
    }

    // The unit goes, and the queue and the frame's records start afresh for the next case.
    static void forget(KatyaUnit& unit) {
        unit.state &= static_cast<uint16_t>(~(UNIT_DEAD | UNIT_SELECTED));
        deleteUnit(unit, true);
        FList::free();
        ASSERT_TRUE(FList::init(FLIST_VIEW_ITEMS));
        UnitFrame::reset();
    }
};

TEST_F(KatyaDrawTest, EachStateDrawsItsShadowAndItsFrameSetsAndAWreckHasNoUpperSet) {
    struct Case {
        const char* name;
        uint8_t deployed;
        uint8_t disabled;
        bool dead;
        int32_t state;
        std::vector<int32_t> bodies; // layer 99, then layer 100
        int32_t shadow;
    };
    const int32_t d = 9;
    const Case cases[] = {
        {"folded", 0, 0, false, 0, {32 + d, d}, 160 + d},
        {"deployed", 1, 0, false, 1, {96 + d, 64 + d}, 192 + d},
        // Damage that stops the lorry does not raise its launcher in the picture.
        {"folded and stopped by damage", 0, 1, false, 0, {32 + d, d}, 160 + d},
        {"destroyed", 1, 1, true, 2, {128 + d}, 224 + d},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KatyaUnit& unit = lorry(d);
        unit.deployed = c.deployed;
        unit.disabled = c.disabled;
        if (c.dead)
            unit.state |= UNIT_DEAD;
        drawFrame();
        const UnitGraphics& graphics = unit.katyaDesc().graphics;
        EXPECT_EQ(transportState(unit.screenRecord.flags), c.state);
        EXPECT_EQ(transportDirection(unit.screenRecord.flags), d);
        EXPECT_EQ(shadowFrames(graphics), (std::vector<int32_t>{c.shadow}));
        EXPECT_EQ(bodyFrames(graphics), c.bodies);
        forget(unit);
    }
}

TEST_F(KatyaDrawTest, TheLorryQueuesOneItemWithoutTheUpperLayerWhenDestroyed) {
    for (bool dead : {false, true}) {
        SCOPED_TRACE(dead);
        KatyaUnit& unit = lorry(3);
        if (dead)
            unit.state |= UNIT_DEAD;
        unit.queueDraw();
        EXPECT_EQ(itemLayers(unit),
                  (std::vector<uint16_t>{dead ? KATYA_WRECK_ITEM_LAYERS : KATYA_ITEM_LAYERS}));
        forget(unit);
    }
}

TEST_F(KatyaDrawTest, TheRecordStartsHiddenAndHidesAgainWhenTheLorryLeavesTheMap) {
    KatyaUnit& unit = lorry(4);
    EXPECT_EQ(unit.screenRecord.y, UNIT_RECORD_HIDDEN);
    drawFrame();
    EXPECT_NE(unit.screenRecord.y, UNIT_RECORD_HIDDEN);
    EXPECT_EQ(transportDirection(unit.screenRecord.flags), 4);
    Screen::screenGrid().clear();
    unit.takeOffMap(true);
    EXPECT_EQ(unit.screenRecord.y, UNIT_RECORD_HIDDEN);
    EXPECT_GT(BlockSnapshot::of(Screen::screenGrid()).countMarked(SCREEN_RESTORE), 0);
}

TEST_F(KatyaDrawTest, AStillLorryMarksNothingAndATurnMarksItsFrames) {
    KatyaUnit& unit = lorry(4);
    drawFrame();
    EXPECT_EQ(invalidateMarks(unit).countMarked(SCREEN_RESTORE), 0);
    unit.body = 5;
    EXPECT_GT(invalidateMarks(unit).countMarked(SCREEN_RESTORE), 0);
}

// The launch flash: an animation of 3 frames per direction given to the rocket lorry's weapon for the
// test, its frames any checked frames of the lorry's own table.
class KatyaFlashTest : public KatyaDrawTest {
  protected:
    void SetUp() override {
        KatyaDrawTest::SetUp();
        weapon_ = &katyaDesc().weapon;
        saved_ = weapon_->animation;
        file_.frameCount = 3 * 32;
        file_.framesPerVariant = 3;
        file_.speed = ANI_SPEED_ONE;
        file_.drawSlot = SLOT_DRAW_SPRITE_RLE6_SORTED;
        file_.palette = reinterpret_cast<uint8_t*>(flashPalette_);
        file_.markMode = SCREEN_DRAWN;
        animation_.fileCount = 1;
        animation_.files[0] = &file_;
        weapon_->animation = &animation_;
    }
    void TearDown() override {
        weapon_->animation = saved_;
        KatyaDrawTest::TearDown();
    }

    std::vector<DrawCall> flashCalls() const {
        std::vector<DrawCall> found;
        for (const DrawCall& call : screen_.callsOf(SLOT_DRAW_SPRITE_RLE6_SORTED))
            if (call.pointer<uint16_t>(3) == flashPalette_)
                found.push_back(call);
        return found;
    }

    UnitDescShot* weapon_ = nullptr;
    Desc* saved_ = nullptr;
    uint16_t flashPalette_[256] = {};
    AniFile file_;
    AnimatDesc animation_{"katyaflash"};
};

TEST_F(KatyaFlashTest, TheFlashShowsAtTheRailOfTheNextRocketForAsManyTicksAsItHasFrames) {
    KatyaUnit& unit = lorry(6);
    file_.frames = unit.katyaDesc().graphics.sprites;
    ASSERT_GE(unit.katyaDesc().graphics.spriteCount, file_.frameCount);
    for (const int32_t ammo : {5, 12}) {
        unit.ammo1 = static_cast<uint16_t>(ammo);
        const UnitHotPoint& rail = unit.katyaDesc().launchPoints[6 * KATYA_RAILS + ammo % KATYA_RAILS];
        for (int32_t elapsed = 0; elapsed <= 4; ++elapsed) {
            SCOPED_TRACE(testing::Message() << "ammo " << ammo << " elapsed " << elapsed);
            unit.flashCountdown = static_cast<uint8_t>(KATYA_FLASH_TICKS - elapsed);
            drawFrame();
            const std::vector<DrawCall> flashes = flashCalls();
            const bool shown = elapsed < 3;
            ASSERT_EQ(flashes.size(), shown ? 1u : 0u);
            if (!shown)
                continue;
            EXPECT_EQ(flashes[0].arg(SORTED_X_ARG), unit.screenRecord.x - MapView::originX() + rail.x);
            EXPECT_EQ(flashes[0].arg(SORTED_Y_ARG), unit.screenRecord.y - MapView::originY() + rail.y);
            EXPECT_EQ(flashes[0].pointer<SpriteFrame>(SORTED_FRAME_ARG), file_.frames[6 * 3 + elapsed]);
        }
    }
}

TEST_F(KatyaFlashTest, AWreckShowsNoFlash) {
    KatyaUnit& unit = lorry(6);
    file_.frames = unit.katyaDesc().graphics.sprites;
    unit.state |= UNIT_DEAD;
    unit.flashCountdown = KATYA_FLASH_TICKS;
    drawFrame();
    EXPECT_TRUE(flashCalls().empty());
    EXPECT_EQ(bodyFrames(unit.katyaDesc().graphics), (std::vector<int32_t>{128 + 6}));
}

} // namespace
