// The made trees decoded back with the drawers' reference: they stand at the scale of the houses and
// vehicles, and their shadows are soft shapes rather than boxes.
#include "tests/draw/sprite_reference.h"
#include "tools/sprite/knockable_pack_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {
struct Box {
    int32_t left, top, right, bottom;
    int32_t area() const { return (right - left + 1) * (bottom - top + 1); }
};

Box boxOf(const std::vector<FramePixel>& pixels) {
    Box box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const FramePixel& p : pixels)
        box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x),
               std::max(box.bottom, p.y)};
    return box;
}
} // namespace

TEST(TreeArt, EachLookStandsTallerThanAVehicleWithACrownAsWideAsOne) {
    for (const TreeLook look : {TreeLook::BROADLEAF, TreeLook::FIR}) {
        SCOPED_TRACE(static_cast<int>(look));
        const TreeFileType tree = makeTreeType(0, 0, 10, look);
        const std::vector<FramePixel> trunk = decodeFrame(tree.sprites[0], Runs::RLE6);
        const std::vector<FramePixel> crown = decodeFrame(tree.sprites[4], Runs::RLE6);
        ASSERT_FALSE(trunk.empty());
        ASSERT_FALSE(crown.empty());
        // Both stand on the ground point: the trunk reaches down to it, the crown rises far above it.
        EXPECT_EQ(boxOf(trunk).bottom, -1);
        const Box top = boxOf(crown);
        EXPECT_LE(top.top, -64);
        EXPECT_GE(top.right - top.left + 1, 30);
        EXPECT_GT(top.bottom, boxOf(trunk).top) << "the crown sits on the trunk";
    }
}

TEST(TreeArt, TheShadowsAreSoftShapesNotBoxes) {
    const TreeFileType tree = makeTreeType(0, 0, 10);
    for (const size_t sprite : {size_t{2}, size_t{3}}) {
        const std::vector<FramePixel> shadow = decodeFrame(tree.sprites[sprite], Runs::SHADOW);
        ASSERT_FALSE(shadow.empty()) << sprite;
        EXPECT_LT(static_cast<double>(shadow.size()), 0.8 * boxOf(shadow).area()) << sprite;
    }
}
