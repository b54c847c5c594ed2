// Rectangles of the interface files: every coordinate held to a range no screen reaches, so that valid
// files read as written and the sums the windows make of a few coordinates stay inside 32 bits.
#include "game/view/screen/file_rect.h"

#include "engine/bytes/byte_writer.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

TEST(FileRect, CoordinatesOutsideTheRangeAreHeldAtItsEnds) {
    struct Case {
        int32_t read, held;
    };
    const Case cases[] = {{0, 0},           {-1, -1},           {1023, 1023},
                          {32767, 32767},   {32768, 32767},     {-32768, -32768},
                          {-32769, -32768}, {INT32_MAX, 32767}, {INT32_MIN, -32768}};
    for (const Case& c : cases)
        EXPECT_EQ(fileCoord(c.read), c.held) << c.read;
}

TEST(FileRect, ARecordIsLeftTopRightBottomLittleEndianEachHeld) {
    ByteWriter out;
    for (int32_t value : {-5, INT32_MIN, 1 << 20, 767})
        out.writeI32(value);
    const std::vector<uint8_t> bytes = out.take();
    ASSERT_EQ(bytes.size(), FILE_RECT_BYTES);
    EXPECT_EQ(readFileRect(bytes.data()), (PixelRect{-5, FILE_COORD_MIN, FILE_COORD_MAX, 767}));
}

} // namespace
