// Where the countdown is drawn: centred on the place it is shown at, and moved right just enough to
// lie whole on the screen when that place is too near the left edge.
#include "engine/font/font.h"
#include "game/view/screen/countdown_timer.h"
#include "tools/sprite/interface_art.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class CountdownPlaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(fontOpen(&font_, bytes_.data(), static_cast<uint32_t>(bytes_.size())), 0u);
    }

    // The rectangle a text covers drawn centred at (x, y).
    PixelRect centred(const char* text, int32_t x, int32_t y) const {
        TextRect rect{};
        measureTextRect(x, y, text, font_, &rect, ALIGN_CENTRE, 0);
        return {rect.left, rect.top, rect.right, rect.bottom};
    }

    std::vector<uint8_t> bytes_ = writeInterfaceFont(interfaceGlyphs(), 7, 9);
    Font font_{};
};

struct PlaceCase {
    const char* name;
    int32_t x;
    int32_t y;
};

TEST_F(CountdownPlaceTest, NearTheLeftEdgeTheTextMovesRightUntilItLiesWholeOnTheScreen) {
    const std::vector<PlaceCase> cases = {{"the battle's countdown", COUNTDOWN_X, COUNTDOWN_Y},
                                          {"on the edge", 0, 50},
                                          {"left of it", -20, 100}};
    for (const PlaceCase& c : cases) {
        const PixelRect wanted = centred("00:00", c.x, c.y);
        ASSERT_LT(wanted.left, 0) << c.name << ": the centred text would be cut";
        const CountdownPlace place = CountdownTimer::placeText(c.x, c.y, &font_);
        EXPECT_EQ(place.covered.left, 0) << c.name;
        EXPECT_EQ(place.covered.right - place.covered.left, wanted.right - wanted.left) << c.name;
        EXPECT_EQ(place.covered.top, wanted.top) << c.name;
        EXPECT_EQ(place.covered.bottom, wanted.bottom) << c.name;
        EXPECT_EQ(place.x, c.x - wanted.left) << c.name;
        // Every text the countdown shows lies inside the rectangle at the place it is drawn.
        for (const char* text : {"10:00", " 9:57", " 0:00", "59:59"}) {
            const PixelRect drawn = centred(text, place.x, c.y);
            EXPECT_GE(drawn.left, place.covered.left) << c.name << " " << text;
            EXPECT_LE(drawn.right, place.covered.right) << c.name << " " << text;
        }
    }
}

TEST_F(CountdownPlaceTest, AwayFromTheLeftEdgeTheTextStaysCentredOnItsPlace) {
    const std::vector<PlaceCase> cases = {
        {"mid-screen", 512, 384}, {"the drop dialog's corner", 900, 200}, {"just far enough", 15, 50}};
    for (const PlaceCase& c : cases) {
        const PixelRect wanted = centred("00:00", c.x, c.y);
        ASSERT_GE(wanted.left, 0) << c.name;
        const CountdownPlace place = CountdownTimer::placeText(c.x, c.y, &font_);
        EXPECT_EQ(place.x, c.x) << c.name;
        EXPECT_EQ(place.covered, wanted) << c.name;
    }
}

TEST(CountdownPlace, WithoutAFontTheRectangleIsThePlaceItself) {
    for (const int32_t x : {0, 10, 300}) {
        const CountdownPlace place = CountdownTimer::placeText(x, 50, nullptr);
        EXPECT_EQ(place.x, x);
        EXPECT_EQ(place.covered, (PixelRect{x, 50, x, 50}));
    }
}

} // namespace
