// Pixels, lines, rectangles and frames: each clipped to the clip rectangle and written at ring
// addresses, with nothing else in the rings touched.
#include "tests/draw/ring_fixture.h"

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

// Runs the drawing primitives through the module's function table and compares the resulting
// screen, pixel by pixel, with a list of expected rectangles. The fixture fills the rings with
// GROUND and sets an origin inside a ring row, so addresses must wrap correctly. A table of cases
// gives a clip box, a drawing call and the spans it must paint in INK; expectPainted builds the
// wanted picture from the spans. Separate tests cover the background ring and blending.
constexpr uint16_t GROUND = 0x1234;
constexpr uint16_t INK = 0xF00F;

// An inclusive rectangle of pixels a primitive must paint.
struct Span {
    // Both ends belong to the span: {20, 400, 20, 400} is one pixel.
    int32_t x0, y0, x1, y1;
};

class Primitives : public RingTest {
  protected:
    // The origin set here holds for the whole test, as later refills of the rings change their
    // pixels and not the scroll position.
    void SetUp() override {
        RingTest::SetUp();
        fillRings(GROUND, GROUND, 0);
        setOrigin(2 * (300 * SCREEN_WIDTH + 40)); // wrapRow at screen row 300; rows use the spare row
    }

    // The work ring's screen shows INK exactly on the spans, and the other rings are untouched.
    void expectPainted(const std::vector<Span>& spans) {
        // Starts from untouched ground, so anything painted outside the spans counts as an error.
        // Spans may overlap, as the corners of an outline do.
        std::vector<uint16_t> expected(static_cast<size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT, GROUND);
        for (const Span& s : spans) {
            for (int32_t y = s.y0; y <= s.y1; ++y) {
                for (int32_t x = s.x0; x <= s.x1; ++x)
                    expected[static_cast<size_t>(y) * SCREEN_WIDTH + x] = INK;
            }
        }
        // screenView returns the ring in screen order, so index y * SCREEN_WIDTH + x is a screen
        // position whatever the origin is.
        const std::vector<uint16_t> actual = screenView(desc->workBuffer);
        int mismatches = 0;
        for (size_t i = 0; i < actual.size(); ++i) {
            if (actual[i] != expected[i] && ++mismatches <= 5)
                ADD_FAILURE() << "pixel (" << i % SCREEN_WIDTH << ", " << i / SCREEN_WIDTH << ") is "
                              << actual[i] << ", not " << expected[i];
        }
        EXPECT_EQ(mismatches, 0);
        EXPECT_EQ(screenView(desc->backgroundBuffer), std::vector<uint16_t>(actual.size(), GROUND));
    }
};

struct PrimitiveCase {
    std::string name;
    ClipBox clip;
    // Held as std::function because some cases capture W and H, which a plain function pointer
    // could not take. They capture by reference, so a case must not outlive the test that defines
    // it.
    std::function<void(const DrawTable&)> draw;
    std::vector<Span> painted;
};

// Clip bounds are inclusive, hence the - 1: right and bottom name the last column and row that may
// be painted.
constexpr ClipBox WHOLE{0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1};
constexpr ClipBox CLIP{20, 10, 300, 400};

// Frames and outlines treat edges differently from a filled shape: an edge outside the clip is
// dropped, not moved to the border. A negative frame extent counts back from the start and
// includes it, so x = 100 with width -10 covers columns 91 to 100. With INT32_MAX and INT32_MIN
// the far edge is INT32_MAX + INT32_MIN + 1 = 0, which is why row 0 and column 0 are painted.
TEST_F(Primitives, EachPaintsExactlyItsClippedPixels) {
    const int32_t W = SCREEN_WIDTH;
    const int32_t H = SCREEN_HEIGHT;
    const std::vector<PrimitiveCase> cases = {
        {"pixel inside", CLIP, [](const DrawTable& t) { t.putPixel(20, 400, INK); }, {{20, 400, 20, 400}}},
        {"pixels outside",
         CLIP,
         [](const DrawTable& t) {
             // The first four points lie one step beyond the left, right, top and bottom bounds,
             // where an off-by-one comparison would let them in.
             t.putPixel(19, 50, INK);
             t.putPixel(301, 50, INK);
             t.putPixel(50, 9, INK);
             t.putPixel(50, 401, INK);
             t.putPixel(INT32_MIN, INT32_MAX, INK);
         },
         {}},
        {"horizontal line of no length",
         WHOLE,
         [](const DrawTable& t) {
             t.drawHLine(10, 10, 0, INK);
             // A negative length paints nothing; it does not run to the left as a negative frame
             // width does.
             t.drawHLine(10, 10, -5, INK);
         },
         {}},
        {"horizontal line past both clip sides fills the clip columns",
         CLIP,
         [](const DrawTable& t) { t.drawHLine(-100, 50, 1000, INK); },
         {{20, 50, 300, 50}}},
        {"horizontal line outside the clip rows",
         CLIP,
         [](const DrawTable& t) { t.drawHLine(30, 401, 10, INK); },
         {}},
        {"horizontal line of the largest length",
         WHOLE,
         [&](const DrawTable& t) { t.drawHLine(W - 3, 7, INT32_MAX, INK); },
         {{W - 3, 7, W - 1, 7}}},
        {"vertical line across wrapRow",
         WHOLE,
         [](const DrawTable& t) { t.drawVLine(33, 290, 20, INK); },
         {{33, 290, 33, 309}}},
        {"vertical line cut to the clip rows",
         CLIP,
         [](const DrawTable& t) { t.drawVLine(40, 0, 1000, INK); },
         {{40, 10, 40, 400}}},
        {"vertical line outside the clip columns",
         CLIP,
         [](const DrawTable& t) { t.drawVLine(301, 20, 10, INK); },
         {}},
        {"rectangle cut on every side",
         CLIP,
         [](const DrawTable& t) { t.fillRect(0, 0, 1000, 1000, INK); },
         {{20, 10, 300, 400}}},
        {"rectangle of no width or height",
         WHOLE,
         [](const DrawTable& t) {
             t.fillRect(5, 5, 0, 9, INK);
             // As with the lines, a negative extent means an empty rectangle and not one that
             // grows upwards.
             t.fillRect(5, 5, 9, -1, INK);
         },
         {}},
        {"rectangle at the screen's corner",
         WHOLE,
         [&](const DrawTable& t) { t.fillRect(W - 2, H - 3, 50, 50, INK); },
         {{W - 2, H - 3, W - 1, H - 1}}},
        {"rectangle of extreme arguments",
         WHOLE,
         [](const DrawTable& t) { t.fillRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, INK); },
         {}},
        {"outline",
         WHOLE,
         [](const DrawTable& t) { t.drawRectOutline(50, 295, 10, 8, INK); },
         {{50, 295, 59, 295}, {50, 302, 59, 302}, {50, 295, 50, 302}, {59, 295, 59, 302}}},
        {"outline cut by the clip",
         CLIP,
         [](const DrawTable& t) { t.drawRectOutline(10, 5, 30, 20, INK); },
         {{20, 24, 39, 24}, {39, 10, 39, 24}}},
        {"frame of negative width covers the columns up to its start",
         WHOLE,
         [](const DrawTable& t) { t.drawRectFrame(100, 50, -10, 5, INK); },
         {{91, 50, 100, 50}, {91, 54, 100, 54}, {91, 51, 91, 53}, {100, 51, 100, 53}}},
        {"frame of negative height",
         WHOLE,
         [](const DrawTable& t) { t.drawRectFrame(50, 100, 20, -20, INK); },
         {{50, 81, 69, 81}, {50, 100, 69, 100}, {50, 82, 50, 99}, {69, 82, 69, 99}}},
        {"frame starting left of the clip has no left edge",
         CLIP,
         [](const DrawTable& t) { t.drawRectFrame(10, 50, 30, 20, INK); },
         {{20, 50, 39, 50}, {20, 69, 39, 69}, {39, 51, 39, 68}}},
        {"frame reaching past the clip's right has no right edge",
         CLIP,
         [](const DrawTable& t) { t.drawRectFrame(280, 50, 40, 20, INK); },
         {{280, 50, 300, 50}, {280, 69, 300, 69}, {280, 51, 280, 68}}},
        {"frame starting above the clip has its columns reach the clip",
         CLIP,
         [](const DrawTable& t) { t.drawRectFrame(50, 5, 20, 20, INK); },
         {{50, 24, 69, 24}, {50, 10, 50, 23}, {69, 10, 69, 23}}},
        {"frame of negative extents starting below and right of the clip",
         CLIP,
         [](const DrawTable& t) { t.drawRectFrame(310, 410, -30, -20, INK); },
         {{281, 391, 300, 391}, {281, 392, 281, 400}}},
        {"frame wholly beside the clip",
         CLIP,
         [](const DrawTable& t) { t.drawRectFrame(301, 50, 10, 10, INK); },
         {}},
        {"frame of no width", WHOLE, [](const DrawTable& t) { t.drawRectFrame(30, 30, 0, 10, INK); }, {}},
        {"frame of one row",
         WHOLE,
         [](const DrawTable& t) { t.drawRectFrame(30, 30, 5, 1, INK); },
         {{30, 30, 34, 30}}},
        {"frame of extreme extents",
         WHOLE,
         [](const DrawTable& t) { t.drawRectFrame(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, INK); },
         {{0, 0, W - 1, 0}, {0, 1, 0, H - 1}}}, // only the far row and column lie on the screen
        {"frame across wrapRow",
         WHOLE,
         [](const DrawTable& t) { t.drawRectFrame(5, 298, 4, 4, INK); },
         {{5, 298, 8, 298}, {5, 301, 8, 301}, {5, 299, 5, 300}, {8, 299, 8, 300}}},
    };
    for (const PrimitiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from fresh ground, because expectPainted would count the INK of the
        // previous case as stray pixels.
        fillRings(GROUND, GROUND, 0);
        setClip(c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
        c.draw(desc->draw);
        expectPainted(c.painted);
    }
}

TEST_F(Primitives, BackgroundPixelGoesToTheBackgroundRingOnlyInsideTheClip) {
    setClip(CLIP.left, CLIP.top, CLIP.right, CLIP.bottom);
    // Column 300 is the last one inside the inclusive clip and column 301 the first outside.
    desc->draw.putPixelBackground(300, 301, INK);
    desc->draw.putPixelBackground(301, 301, INK);
    EXPECT_EQ(background(300, 301), INK);
    EXPECT_EQ(background(301, 301), GROUND);
    // The work ring must stay as it was; the pixel shows up in the background ring alone.
    EXPECT_EQ(screenView(desc->workBuffer),
              std::vector<uint16_t>(size_t{SCREEN_WIDTH} * SCREEN_HEIGHT, GROUND));
}

TEST_F(Primitives, BlendRectHalvesEachChannelAndAddsHalfTheColour) {
    // White makes the halving visible: 31 becomes 15 and 63 becomes 31, so black blended over it
    // gives 0x7BEF.
    fillRings(0xFFFF, GROUND, 0);
    setClip(CLIP.left, CLIP.top, CLIP.right, CLIP.bottom);
    desc->draw.blendRect(10, 295, 20, 10, 0x0000);
    desc->draw.blendRect(100, 100, 2, 1, 0xF800);
    for (int32_t y = 290; y < 310; ++y) {
        for (int32_t x = 0; x < 40; ++x) {
            // The call asks for columns 10 to 29, but the clip begins at 20, so columns 10 to 19
            // stay white. The loops reach beyond the rectangle to catch stray rows and columns.
            const bool inside = x >= 20 && x < 30 && y >= 295 && y < 305;
            ASSERT_EQ(work(x, y), inside ? 0x7BEF : 0xFFFF) << x << "," << y;
        }
    }
    // white and pure red: red 15 + 15, green and blue half of white's
    EXPECT_EQ(work(100, 100), (30 << 11) | (31 << 5) | 15);
    // The rectangle is two pixels wide, columns 100 and 101, so 102 must be unchanged.
    EXPECT_EQ(work(102, 100), 0xFFFF);
}

} // namespace
