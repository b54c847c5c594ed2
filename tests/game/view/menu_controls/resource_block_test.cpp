// The rectangle tables of a resource block: whole records only, each coordinate held to the range of
// interface files, so that the boxes and pages built from them compute no sum that overflows.
#include "game/view/menu_controls/resource_block.h"

#include "engine/file/file.h"
#include "game/view/screen/file_rect.h"
#include "tests/engine/file/file_fixture.h"
#include "tools/pack/record_pack_writer.h"
#include "tools/sprite/interface_art.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

class ResourceBlockTest : public FileTest {
  protected:
    ~ResourceBlockTest() override {
        block_.free();
        unmountAll();
    }
    // Loads a block whose entry 0 is the rectangle table, with `tail` bytes of a record cut short.
    void loadRects(const std::vector<PanelRect>& rects, size_t tail = 0) {
        std::vector<uint8_t> table = rectTableRecord(rects);
        table.resize(table.size() + tail, 0x7F);
        writeFile("blk.dat", writeRecordPack({table}));
        ASSERT_NE(mountDirectory((root_ + "/").c_str(), ""), 0u);
        ASSERT_TRUE(block_.load("blk.dat"));
    }

    ResourceBlock block_;
};

TEST_F(ResourceBlockTest, RectangleCoordinatesAreHeldToTheRangeOfInterfaceFiles) {
    loadRects({{INT32_MIN, -32769, INT32_MAX, 32768},
               {FILE_COORD_MIN, FILE_COORD_MAX, FILE_COORD_MAX, FILE_COORD_MIN},
               {16, 28, 527, 40}},
              8);
    const std::vector<PixelRect> expected = {
        {FILE_COORD_MIN, FILE_COORD_MIN, FILE_COORD_MAX, FILE_COORD_MAX},
        {FILE_COORD_MIN, FILE_COORD_MAX, FILE_COORD_MAX, FILE_COORD_MIN},
        {16, 28, 527, 40}, // a valid rectangle reads as written
    };
    EXPECT_EQ(block_.rects(0), expected);
    EXPECT_TRUE(block_.rects(1).empty());
}

} // namespace
