/*
 * Checks how a line of text is measured, aligned and drawn, without drawing any pixels. Each glyph
 * is placed at the pen, which then moves on by the glyph's width plus the spacing. drawText
 * reaches its drawer through the global hostContext, drawTextWith calls the function it is given,
 * and measureTextRect calls none. Both recorders append to the global g_calls, so the fixture
 * clears that list and installs its own host context before a test, and restores the old context
 * afterwards.
 */
#include "draw/screen_desc.h"
#include "engine/font/font.h"
#include "engine/frame/module_frame.h"
#include "tests/engine/font/font_builder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

const char MODULE_LOG_PREFIX[] = "TestModule: ";

namespace {

struct DrawCall {
    int32_t x;
    int32_t y;
    const void* palette; // or the first user value
    const SpriteFrame* glyph;
    const void* user2;
    // Palettes, glyphs and user values are compared by address, not by content.
    bool operator==(const DrawCall&) const = default;
};

std::vector<DrawCall> g_calls;

// Has the signature of the draw table's slot. It leaves user2 null so that whole records can be
// compared.
void recordSprite(int32_t x, int32_t y, const uint16_t* palette, const SpriteFrame* frame) {
    g_calls.push_back({x, y, palette, frame, nullptr});
}

void recordGlyph(int32_t x, int32_t y, const SpriteFrame* glyph, void* user1, void* user2) {
    g_calls.push_back({x, y, user1, glyph, user2});
}

// A font whose 'a' is 5 pixels wide and 'b' 7, and a host whose draw table records slot 29.
class TextDrawingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        a_ = builder_.addGlyph('a', 1, -8, 5, 8);
        b_ = builder_.addGlyph('b', -1, -10, 7, 12);
        euro_ = builder_.addGlyph(0x20AC, 0, -9, 9, 9);
        // The font is opened after the last addGlyph, because adding a glyph grows the block and
        // may move it.
        font_ = builder_.font();
        screen_ = std::make_unique<ScreenDesc>();
        screen_->draw.drawSpriteRle7 = recordSprite;
        shared_.screen = screen_.get();
        context_.shared = &shared_;
        // The context is a global pointer to a member of this fixture, so TearDown must put the
        // old one back before the fixture is destroyed.
        saved_ = hostContext;
        hostContext = &context_;
        g_calls.clear();
    }
    void TearDown() override { hostContext = saved_; }

    const SpriteFrame* glyph(uint32_t offset) const {
        return reinterpret_cast<const SpriteFrame*>(font_.block + offset);
    }

    FontBuilder builder_;
    Font font_;
    // Offsets from the start of the block; glyph() turns them into the pointers a drawer receives.
    uint32_t a_ = 0, b_ = 0, euro_ = 0;
    std::unique_ptr<ScreenDesc> screen_;
    SharedRecord shared_{};
    HostContext context_{};
    HostContext* saved_ = nullptr;
};

TEST_F(TextDrawingTest, WidthSumsGlyphsAndSpacingLessOneSpacing) {
    // -1 + (5 + 1) + (7 + 1) = 13.
    EXPECT_EQ(textWidth("ab", font_, 1), 13);
    EXPECT_EQ(textWidth("ab", font_, 0), 12);
    EXPECT_EQ(textWidth("a\xE2\x82\xAC", font_, 2), 16);
    // With no glyphs only the spacing taken off at the start remains, so the width is negative.
    EXPECT_EQ(textWidth("", font_, 3), -3);
    EXPECT_EQ(textWidth("a?b", font_, 1), 13); // no glyph for '?': it takes no room
}

TEST_F(TextDrawingTest, WidthIsExactWhereOnlyTheSumsOnTheWayLeaveTheRange) {
    // -spacing + (5 + spacing) + (7 + spacing): the parts overflow, the whole does not.
    EXPECT_EQ(textWidth("ab", font_, INT32_MIN), INT32_MIN + 12);
    EXPECT_EQ(textWidth("ab", font_, INT32_MAX / 2), INT32_MAX / 2 + 12);
}

TEST_F(TextDrawingTest, WidthSaturatesInsteadOfOverflowing) {
    // Taking off INT32_MIN gives 2147483648, one more than the range holds.
    EXPECT_EQ(textWidth("", font_, INT32_MIN), INT32_MAX);
    // Four glyphs leave three spacings and 24 pixels, far past the range on either side.
    EXPECT_EQ(textWidth("abab", font_, INT32_MAX), INT32_MAX);
    EXPECT_EQ(textWidth("abab", font_, -INT32_MAX), INT32_MIN);

    FontBuilder wide;
    wide.addGlyph('w', 0, 0, 0xFFFF, 1);
    // That makes 2621400000, above INT32_MAX.
    const std::string text(40000, 'w'); // 40000 * 65535 pixels
    EXPECT_EQ(textWidth(text.c_str(), wide.font(), 0), INT32_MAX);
}

TEST_F(TextDrawingTest, PenSaturatesInsteadOfOverflowing) {
    int first = 0;
    EXPECT_EQ(drawTextWith(INT32_MAX - 3, 0, "ab", font_, &first, recordGlyph, nullptr, ALIGN_LEFT, 0),
              INT32_MAX);
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[0].x, INT32_MAX - 3);
    // The pen would be at INT32_MAX + 2 after 'a'; it stops at the limit and 'b' is still drawn
    // there.
    EXPECT_EQ(g_calls[1].x, INT32_MAX);

    TextRect rect;
    // 'a' covers INT32_MAX - 2 and on, 'b' lies wholly past the range.
    EXPECT_EQ(measureTextRect(INT32_MAX - 3, 0, "ab", font_, &rect, ALIGN_LEFT, 0), INT32_MAX);
    EXPECT_EQ(rect.left, INT32_MAX - 2);
    EXPECT_EQ(rect.right, INT32_MAX);
    // Right alignment starts the pen 12 before the range, and still ends exactly at x.
    EXPECT_EQ(measureTextRect(INT32_MIN + 2, 0, "ab", font_, &rect, ALIGN_RIGHT, 0), INT32_MIN + 2);
    // The pen starts at INT32_MIN - 10 and 'a' one pixel further right, so the left edge is cut to
    // the limit.
    EXPECT_EQ(rect.left, INT32_MIN);
}

TEST_F(TextDrawingTest, AlignPlacesThePen) {
    const struct {
        int32_t align;
        int32_t start;
    } cases[] = {{ALIGN_LEFT, 100}, {ALIGN_RIGHT, 87}, {ALIGN_CENTRE, 94}, {7, 94}};
    // The width is 13: right alignment starts at 100 - 13 = 87, centring at 100 - 6 = 94. The
    // unknown value 7 is treated as centring.
    for (const auto& c : cases) {
        g_calls.clear();
        // The pen ends 14 after the start, one more than the width, because it keeps the spacing
        // after the last glyph.
        EXPECT_EQ(drawText(100, 50, "ab", font_, nullptr, c.align, 1), c.start + 14) << c.align;
        ASSERT_EQ(g_calls.size(), 2u);
        EXPECT_EQ(g_calls[0].x, c.start) << c.align;
        EXPECT_EQ(g_calls[1].x, c.start + 6) << c.align;
    }
}

TEST_F(TextDrawingTest, CentringHalvesTowardMinusInfinity) {
    // An empty text is -3 wide: half of it is -2, not -1.
    TextRect rect;
    // The pen starts at 100 + 2 and no glyph moves it.
    EXPECT_EQ(measureTextRect(100, 0, "", font_, &rect, ALIGN_CENTRE, 3), 102);
    EXPECT_EQ(measureTextRect(100, 0, "a", font_, &rect, ALIGN_CENTRE, 0), 100 - 2 + 5);
}

TEST_F(TextDrawingTest, MeasureCoversEveryGlyphAndDrawsNothing) {
    TextRect rect;
    EXPECT_EQ(measureTextRect(10, 40, "ab", font_, &rect, ALIGN_LEFT, 1), 10 + 6 + 8);
    // 'a' at pen 10: x 11..15, y 32..39; 'b' at pen 16: x 15..21, y 30..41.
    EXPECT_EQ(rect.left, 11);
    // The edges are the outermost pixels covered, so right and bottom are inclusive: 'b' spans 40
    // - 10 = 30 to 30 + 12 - 1 = 41.
    EXPECT_EQ(rect.top, 30);
    EXPECT_EQ(rect.right, 21);
    EXPECT_EQ(rect.bottom, 41);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(TextDrawingTest, MeasureOfAnEmptyTextLeavesTheRectangleInverted) {
    // Arbitrary values show that the call resets the rectangle even when there is nothing to
    // measure.
    TextRect rect{1, 2, 3, 4};
    EXPECT_EQ(measureTextRect(10, 40, "", font_, &rect, ALIGN_LEFT, 1), 10);
    EXPECT_EQ(rect.left, 0x7FFFFFFF);
    EXPECT_EQ(rect.top, 0x7FFFFFFF);
    EXPECT_EQ(rect.right, -0x7FFFFFFF);
    EXPECT_EQ(rect.bottom, -0x7FFFFFFF);
}

TEST_F(TextDrawingTest, DrawTextGoesThroughSlot29WithThePalette) {
    const uint16_t palette[256] = {};
    EXPECT_EQ(drawText(20, 30,
                       "b\xE2\x82\xAC"
                       "a",
                       font_, palette, ALIGN_LEFT, 2),
              20 + 9 + 11 + 7);
    // The recorded places are bare pen positions: 'b' has an x offset of -1 and is still passed
    // 20, not 19.
    const std::vector<DrawCall> expected = {{20, 30, palette, glyph(b_), nullptr},
                                            {29, 30, palette, glyph(euro_), nullptr},
                                            {40, 30, palette, glyph(a_), nullptr}};
    EXPECT_EQ(g_calls, expected);
}

TEST_F(TextDrawingTest, DrawTextWithoutAScreenOnlyMovesThePen) {
    // The pen must move the same way without a host: 6 + 8 = 14.
    hostContext = nullptr;
    EXPECT_EQ(drawText(0, 0, "ab", font_, nullptr, ALIGN_LEFT, 1), 14);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(TextDrawingTest, DrawTextWithCallsTheCallersDrawer) {
    int first = 0;
    int second = 0;
    // The pen starts at 5 - 13 = -8. Two different addresses show that the user values arrive in
    // the right order.
    EXPECT_EQ(drawTextWith(5, 6, "ab", font_, &first, recordGlyph, &second, ALIGN_RIGHT, 1), 5 - 13 + 14);
    const std::vector<DrawCall> expected = {{-8, 6, &first, glyph(a_), &second},
                                            {-2, 6, &first, glyph(b_), &second}};
    EXPECT_EQ(g_calls, expected);
}

TEST_F(TextDrawingTest, TextEndingInACutSequenceStopsAtTheTerminator) {
    // The lead byte announces three bytes but the terminator comes after two. Reading past it
    // would draw the 'b' as well.
    const char text[] = {'a', '\xE2', '\x82', 0, 'b', 0};
    EXPECT_EQ(drawText(0, 0, text, font_, nullptr, ALIGN_LEFT, 0), 5);
    EXPECT_EQ(g_calls.size(), 1u);
}

} // namespace
