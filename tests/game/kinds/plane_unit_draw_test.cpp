// The plane unit's drawing on the recording draw table, with the basic descriptions' aeroplane (its
// sprites are its flying form's): the base, body and shadow frames of each frame set, no base under a
// wreck, one item on the shadow and body layers, the packed record, and bars only while selected.
#include "game/kinds/airfield/plane_draw.h"
#include "game/kinds/airfield/plane_unit.h"

#include "game/flow/net.h"
#include "game/view/view.h"
#include "game/world/desc/avia_desc.h"
#include "game/world/desc/transport_desc.h"
#include "tests/game/kinds/kinds_draw.h"
#include "tests/game/view/recording_draw_table.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// The basic descriptions' plane unit.
constexpr const char* PLANE = "airplane";

// The frame set a plane unit shows: moving, standing or wrecked.
struct PlaneLook {
    const char* name;
    bool moving;
    bool dead;
    int32_t frameSet;
};
constexpr PlaneLook LOOKS[] = {
    {"moving", true, false, 0}, {"standing", false, false, 1}, {"wrecked", false, true, 2}};

class PlaneUnitDrawTest : public KindsDrawWorld {
  protected:
    PlaneUnit& plane(int32_t direction) { return vehicle<PlaneUnit>(PLANE, direction); }

    // The form's sprite table indexes of the frames a slot drew, in call order.
    std::vector<int32_t> formFrames(const AviaDesc& form, int32_t slot, size_t arg) const {
        std::vector<int32_t> indexes;
        for (const DrawCall& call : screen_.callsOf(slot)) {
            const auto* frame = call.pointer<SpriteFrame>(arg);
            for (int32_t i = 0; i < AVIA_SPRITE_COUNT; ++i)
                if (form.sprites[i] == frame) {
                    indexes.push_back(i);
                    break;
                }
        }
        return indexes;
    }
    std::vector<int32_t> sortedFrames(const AviaDesc& form) const {
        std::vector<int32_t> frames = formFrames(form, SLOT_DRAW_SPRITE_RLE6_SORTED, SORTED_FRAME_ARG);
        for (int32_t f : formFrames(form, SLOT_DRAW_SPRITE_RLE6_SORTED_SEE_THROUGH, SORTED_FRAME_ARG))
            frames.push_back(f);
        return frames;
    }
};

TEST_F(PlaneUnitDrawTest, DrawsBaseBodyAndShadowOfItsFrameSetAndNoBaseUnderAWreck) {
    for (const PlaneLook& look : LOOKS) {
        SCOPED_TRACE(look.name);
        PlaneUnit& unit = plane(11);
        const AviaDesc* form = unit.aviaForm();
        ASSERT_NE(form, nullptr);
        if (look.dead)
            unit.state |= UNIT_DEAD;
        if (look.moving)
            unit.state |= UNIT_MOVING;
        unit.queueDraw();
        EXPECT_EQ(itemLayers(unit), (std::vector<uint16_t>{0x0A}));
        EXPECT_EQ(planeFrameSet(unit.screenRecord.packed), look.frameSet);
        EXPECT_EQ(planeBody(unit.screenRecord.packed), 11);
        FList::free();
        ASSERT_TRUE(FList::init(FLIST_VIEW_ITEMS));
        drawFrame();
        const int32_t body = 160 + 64 * look.frameSet + 11;
        const std::vector<int32_t> expected =
            look.dead ? std::vector<int32_t>{body} : std::vector<int32_t>{128 + 11, body};
        EXPECT_EQ(sortedFrames(*form), expected);
        EXPECT_EQ(formFrames(*form, SLOT_DRAW_SPRITE_SHADOW, SHADOW_FRAME_ARG),
                  (std::vector<int32_t>{192 + 64 * look.frameSet + 11}));
        forget(unit);
    }
}

TEST_F(PlaneUnitDrawTest, ShowsItsBarsOnlyWhileSelected) {
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected ? "selected" : "not selected");
        PlaneUnit& unit = plane(3);
        // Badly damaged: a flying plane would show its bar unselected, the plane unit does not.
        unit.health = 10;
        if (selected)
            unit.state |= UNIT_SELECTED;
        unit.queueDraw();
        drawFrame();
        EXPECT_EQ(planeHealthBar(unit.screenRecord.packed) != UNIT_BAR_NONE, selected);
        EXPECT_EQ(screen_.callsOf(SLOT_DRAW_HLINE).empty(), !selected);
        forget(unit);
    }
}

TEST_F(PlaneUnitDrawTest, TheRecordPacksBarsGroupHighlightFrameSetAndBody) {
    PlaneUnit& unit = plane(17);
    unit.state |= UNIT_SELECTED;
    unit.selectionGroup = 9;
    unit.queueDraw();
    const uint32_t packed = unit.screenRecord.packed;
    UnitScreenRecord bars;
    computeStatusBars(unit, bars);
    EXPECT_EQ(planeHealthBar(packed), bars.healthBar);
    EXPECT_EQ(planeGroup(packed), 9);
    // Selected means highlighted.
    EXPECT_NE(packed & PLANE_PACKED_HIGHLIGHT, 0u);
    EXPECT_EQ(planeFrameSet(packed), 1);
    EXPECT_EQ(planeBody(packed), 17);
    EXPECT_EQ(packed >> 20, 0u);
    EXPECT_EQ(unit.screenRecord.spare, 0);
}

} // namespace
