#include "menu/widgets/menu_frame.h"
#include "tests/menu/widgets/choice_widget_fixture.h"
#include "tools/sprite/sprite_picture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The eight pieces of "ramka.pck" as single pixels of their own colours, each at an offset of its own
// within a 5 by 5 cell, so every piece drawn leaves one mark that no other piece covers.
enum Piece { TOP_LEFT, TOP, TOP_RIGHT, LEFT, RIGHT, BOTTOM_LEFT, BOTTOM, BOTTOM_RIGHT, PIECES };
constexpr uint32_t PIECE_RGB[PIECES] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00,
                                        0x00FFFF, 0xF000C0, 0xFFFFFF, 0x808000};
constexpr int32_t PIECE_AT[PIECES][2] = {{0, 0}, {2, 0}, {4, 0}, {0, 2}, {4, 2}, {0, 4}, {2, 4}, {4, 4}};

class MenuFrameTest : public ChoiceWidgetTest {
  protected:
    MenuFrameTest() {
        std::vector<PackPiece> pieces;
        for (int piece = 0; piece < PIECES; ++piece)
            pieces.push_back({PIECE_AT[piece][0], PIECE_AT[piece][1], 1, 1, PIECE_RGB[piece]});
        usePack(PACK_RAMKA, pieces);
        openScreen(MASKS_565);
    }
    Places marks(Piece piece) const { return placesOf(rgbTo565(PIECE_RGB[piece])); }
    void fill(uint16_t colour) { screen_->draw.fillRect(0, 0, 800, 600, colour); }
};

struct Corners {
    int32_t x1, y1, x2, y2;
};

TEST_F(MenuFrameTest, CornersGivenInReverseDrawNothing) {
    const Corners reversed[] = {{150, 130, 100, 100}, {150, 100, 100, 130}, {100, 130, 150, 100}};
    const uint16_t ground = colour(90, 90, 90);
    for (const Corners& c : reversed) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2);
        MenuFrame frame(c.x1, c.y1, c.x2, c.y2);
        frame.setColour(255, 0, 0);
        EXPECT_TRUE(frame.tooSmall());
        fill(ground);
        frame.draw();
        EXPECT_EQ(placesOf(ground).size(), 800u * 600u);
    }
}

// Marks every 5 pixels from `from` while below `below`, in a row or a column.
Places row(int32_t from, int32_t below, int32_t y) {
    Places places;
    for (int32_t x = from; x < below; x += 5)
        places.emplace_back(x, y);
    return places;
}
Places column(int32_t x, int32_t from, int32_t below) {
    Places places;
    for (int32_t y = from; y < below; y += 5)
        places.emplace_back(x, y);
    return places;
}

TEST_F(MenuFrameTest, EdgePiecesRunEveryFivePixelsOfTheSizeRoundedDown) {
    // Both frames are 50 by 30 once rounded to whole pieces: the edge limits are 140 and 120, and the
    // right and bottom pieces are drawn 5 pixels before them (the marks 4 pixels into their cells).
    const Corners frames[] = {{100, 100, 150, 130}, {100, 100, 154, 134}};
    for (const Corners& c : frames) {
        SCOPED_TRACE(testing::Message() << c.x2 << "," << c.y2);
        MenuFrame frame(c.x1, c.y1, c.x2, c.y2);
        EXPECT_FALSE(frame.tooSmall());
        EXPECT_EQ(frame.innerX(), 105);
        EXPECT_EQ(frame.innerY(), 105);
        EXPECT_EQ(frame.innerWidth(), 40);
        EXPECT_EQ(frame.innerHeight(), 20);
        clearScreen();
        frame.draw();
        EXPECT_EQ(marks(TOP_LEFT), (Places{{100, 100}}));
        EXPECT_EQ(marks(TOP), row(102, 140, 100)); // 102, 107, ... 137: pieces at 100 .. 135
        EXPECT_EQ(marks(TOP_RIGHT), (Places{{139, 100}}));
        EXPECT_EQ(marks(LEFT), column(100, 102, 120));
        EXPECT_EQ(marks(RIGHT), column(139, 102, 120));
        EXPECT_EQ(marks(BOTTOM_LEFT), (Places{{100, 119}}));
        EXPECT_EQ(marks(BOTTOM), row(102, 140, 119));
        EXPECT_EQ(marks(BOTTOM_RIGHT), (Places{{139, 119}}));
    }
}

// Each channel of a 5-6-5 colour, as 8 bits.
int channel(uint16_t colour, int which) {
    const uint32_t rgb = rgbFrom565(colour);
    return static_cast<int>((rgb >> (16 - 8 * which)) & 0xFF);
}

TEST_F(MenuFrameTest, TheWholeFrameIsBlendedHalfWayWithItsTint) {
    const uint16_t ground = colour(200, 40, 40);
    fill(ground);
    MenuFrame frame(100, 100, 150, 130);
    frame.setColour(0, 0, 200);
    frame.draw();
    const uint16_t tint = colour(0, 0, 200);
    for (auto [x, y] : Places{{101, 101}, {120, 110}, {149, 129}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        const uint16_t blended = pixel(x, y);
        for (int c = 0; c < 3; ++c)
            EXPECT_LE(std::abs(channel(blended, c) - (channel(ground, c) + channel(tint, c)) / 2), 8);
    }
    for (auto [x, y] : Places{{99, 110}, {150, 110}, {120, 99}, {120, 130}})
        EXPECT_EQ(pixel(x, y), ground) << x << "," << y;
}

} // namespace
