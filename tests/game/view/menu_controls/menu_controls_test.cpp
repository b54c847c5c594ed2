// The menu controls in a real window: text buttons (caption without the marker, the underlined hot-key
// letter, only the letters clickable, hot key and disabled state), check buttons' four frames, the
// multi-line text, the edit box's limits, characters and caret, and the hit mask's clipped fill.
#include "draw/image_target.h"
#include "draw/screen_desc.h"
#include "draw/sprite_frame.h"
#include "engine/input/input.h"
#include "game/view/menu_controls/menu_controls.h"
#include "game/view/screen/window.h"
#include "game/view/screen/window_ids.h"
#include "platform/win32/win32.h"
#include "tests/engine/font/font_builder.h"
#include "tests/game/view/screen_test_support.h"
#include "tools/sprite/sprite_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// A const at namespace scope is visible in its own source alone. Declaring it extern first gives
// the definition external linkage, so the code linked with it can find it.
extern const char MODULE_LOG_PREFIX[];
const char MODULE_LOG_PREFIX[] = "MenuControlsTest: ";

namespace {

// Also the code of the events that the window's controls post, with the control's id in x.
constexpr uint32_t WINDOW_ID = fourCharId("MNUT");
constexpr int32_t GLYPH_W = 5;    // every letter's advance
// Measured from the pen's row: a letter fills the rows from -8 to -1 above it, and the underscore
// at 2 lies below it.
constexpr int32_t GLYPH_TOP = -8; // letters stand on the pen's line
constexpr int32_t GLYPH_H = 8;
constexpr int32_t BAR_W = 7; // the underscore
constexpr int32_t BAR_TOP = 2;
// Just the first entry is set, the rest are zero. The checks compare the addresses of the two
// palettes, not their colours.
constexpr uint16_t NORMAL[256] = {1};
constexpr uint16_t ACTIVE[256] = {2};

// What the picture drawers were asked to draw.
struct Draw {
    int32_t x;
    int32_t y;
    // Compared by address with the font's glyphs to tell which character was drawn.
    const SpriteFrame* frame;
    const void* palette;
    PixelRect clip;
};
// Global because the drawers are plain functions in the screen's table and carry no object along.
std::vector<Draw> g_draws;
// Stands in for the real sprite drawer. It draws nothing and notes each call with the clip that
// was in force at that moment.
void recordDraw(int32_t x, int32_t y, const SpriteFrame* frame, const void* palette, ImageTarget* image) {
    g_draws.push_back(
        {x, y, frame, palette, {image->clipLeft, image->clipTop, image->clipRight, image->clipBottom}});
}
// Leaves silhouettes unrecorded, so they do not disturb the counts of drawn glyphs.
void noSilhouette(int32_t, int32_t, const SpriteFrame*, int32_t, ImageTarget*, uint8_t*) {}

int32_t g_clicks = 0;
void countClick() {
    ++g_clicks;
}
// Time stands still unless a case sets it, which makes the caret's blinking exact.
DWORD g_now = 1000;
DWORD fakeClock() {
    return g_now;
}

std::vector<uint8_t> solidFrame(int32_t width, int32_t height) {
    SpriteEncodeOptions options;
    options.encoding = SpriteEncoding::DIRECT;
    // Without trimming the frame keeps its full width and height, on which the centring checks
    // rely.
    options.trim = false;
    return encodeSpriteFrame(SpritePicture(width, height, 0x406080), options);
}

class MenuControlsTest : public ScreenFixture {
  protected:
    void SetUp() override {
        // The base comes first, because it prepares the screen whose table is changed next.
        ScreenFixture::SetUp();
        screen_.table().drawSpriteToImage = recordDraw;
        screen_.table().drawSpriteSilhouette8 = noSilhouette;
        g_draws.clear();
        g_clicks = 0;
        g_now = 1000;
        setClickSoundPlayer(countClick);
        win32SetClock(fakeClock);
        InputEvents::clear();
        // This range also contains the underscore, so its narrow bar is added after the loop and
        // takes the place of the letter shape.
        for (int32_t c = 'A'; c <= 'z'; ++c)
            fontBytes_.addGlyph(c, 0, GLYPH_TOP, GLYPH_W, GLYPH_H);
        fontBytes_.addGlyph(0xE9, 0, GLYPH_TOP, GLYPH_W, GLYPH_H); // e acute, two bytes in UTF-8
        fontBytes_.addGlyph('_', 0, BAR_TOP, BAR_W, 1);
        fontBytes_.addGlyph('|', 0, GLYPH_TOP, 1, GLYPH_H);
        font_ = fontBytes_.font();
        ASSERT_NE(font_.block, nullptr);
        // The corners are inclusive: 415 - 96 + 1 = 320 wide and 255 - 96 + 1 = 160 high.
        ASSERT_TRUE(window_.create(WINDOW_ID, {96, 96, 415, 255}, 100, 0, 0));
        window_.setRectTable(rects_, static_cast<int32_t>(std::size(rects_)));
    }
    void TearDown() override {
        // The window goes while the screen still exists. The sound and clock hooks are taken out
        // as well, since they are global and would stay in force after this case.
        window_.destroy();
        setClickSoundPlayer(nullptr);
        win32SetClock(nullptr);
        InputEvents::clear();
        ScreenFixture::TearDown();
    }

    // The mask has one byte per window pixel, row after row. It holds the id of the control there,
    // or 0 for none.
    uint8_t maskAt(int32_t x, int32_t y) const { return window_.hitMask[y * window_.width() + x]; }
    void mouse(uint32_t kind, int32_t x, int32_t y) {
        // The button's state is kept apart from the event, so both are set together, as a real
        // press would do. Other kinds of event leave the state alone.
        mouseInput.leftButton = kind == REGION_LEFT_DOWN ? 1
                                : kind == REGION_LEFT_UP ? 0
                                                         : mouseInput.leftButton;
        window_.onMouse({window_.id(), kind, x, y});
    }
    // Passes on the window's answer: 1 if a control took the key, 0 if none did.
    int32_t key(uint32_t code) { return window_.onKey({SOURCE_UNICODE, code, 0, 0}); }
    // Takes the events out of the queue, so a second call reports just what has come since the
    // first.
    std::vector<InputEvent> events() {
        std::vector<InputEvent> all;
        InputEvent event{};
        while (InputEvents::pop(&event, 1) != 0)
            all.push_back(event);
        return all;
    }
    // The glyphs drawn (letters and bars told apart by their frames), in order.
    std::vector<Draw> drawContents() {
        // Starts from an empty record and opens the clip to the whole window, so that each call
        // gives one full drawing.
        g_draws.clear();
        window_.setClip(window_.left, window_.top, window_.right, window_.bottom);
        window_.drawContents();
        return g_draws;
    }
    const SpriteFrame* glyph(int32_t code) const { return fontGlyph(font_, code); }

    FontBuilder fontBytes_{9, 12};
    Font font_{};
    Window window_;
    // Inclusive window coordinates, looked up by number. Number 0 covers the whole window, and
    // number 4 sticks out over the upper left corner.
    PixelRect rects_[8] = {{0, 0, 319, 159}, {10, 10, 109, 29},  {10, 40, 109, 59}, {200, 100, 299, 139},
                           {-20, -10, 9, 9}, {150, 40, 189, 59}, {10, 70, 209, 99}, {250, 10, 269, 29}};
};

TEST_F(MenuControlsTest, HitMaskFillIsClippedToTheWindow) {
    struct Case {
        const char* name;
        int32_t x, y, w, h;
        // Inclusive edges, so a right edge of -1 lies before the left edge 0 and no pixel passes
        // the check below.
        PixelRect expected; // empty for nothing filled
    };
    const int32_t W = 320, H = 160;
    // In the second case columns -4 to 1 and rows -2 to 2 are asked for, which leaves 0 to 1 and 0
    // to 2. In the huge case 10 + INT32_MAX does not fit into 32 bits, so the far edge must not be
    // found by a plain sum.
    const std::vector<Case> cases = {
        {"inside", 5, 6, 3, 2, {5, 6, 7, 7}},
        {"left of and above", -4, -2, 6, 5, {0, 0, 1, 2}},
        {"past the far corner", W - 2, H - 1, 10, 10, {W - 2, H - 1, W - 1, H - 1}},
        {"wholly outside", -10, 5, 10, 3, {0, 0, -1, -1}},
        {"no width", 5, 5, 0, 3, {0, 0, -1, -1}},
        {"huge", 10, 10, INT32_MAX, INT32_MAX, {10, 10, W - 1, H - 1}},
    };
    for (const Case& c : cases) {
        // Clears the mask first, so a pixel filled by an earlier case cannot pass for one of this
        // case.
        std::fill(window_.hitMask, window_.hitMask + W * H, 0);
        window_.fillHitMask(c.x, c.y, c.w, c.h, 9);
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x) {
                const bool inside = x >= c.expected.left && x <= c.expected.right && y >= c.expected.top &&
                                    y <= c.expected.bottom;
                ASSERT_EQ(maskAt(x, y), inside ? 9 : 0) << c.name << " at " << x << "," << y;
            }
    }
}

// The marker is taken out of the caption, and the letter behind it gets the underscore. In "Sa&ve"
// that is the v, number 2 of the shown text counted from 0.
TEST_F(MenuControlsTest, CaptionIsDrawnWithoutTheMarkerAndTheMarkedLetterUnderlined) {
    struct Case {
        const char* caption;
        const char* shown;
        int32_t markIndex; // -1 none
    };
    const std::vector<Case> cases = {{"&Quit", "Quit", 0}, {"Sa&ve", "Save", 2}, {"Load", "Load", -1}};
    for (const Case& c : cases) {
        auto* button =
            new MN_PBUTTON(7, 10, 10, 100, 20, c.caption, MN_ALIGN_LEFT, &font_, NORMAL, ACTIVE, 0, 0);
        window_.addControl(*button, 0, 1, 0);
        EXPECT_STREQ(button->text(), c.shown) << c.caption;
        // The advance is 5 pixels of letter and 2 of gap, so letter i starts 7 * i pixels to the
        // right.
        const int32_t advance = GLYPH_W + MN_TEXT_SPACING;
        const std::vector<Draw> drawn = drawContents();
        const auto letters = static_cast<int32_t>(std::strlen(c.shown));
        if (c.markIndex < 0) {
            EXPECT_EQ(button->underline, 0) << c.caption;
            EXPECT_EQ(static_cast<int32_t>(drawn.size()), letters) << c.caption;
        } else {
            ASSERT_EQ(button->underline, 1) << c.caption;
            // The marked letter's centre, less half the underscore.
            const int32_t centre = (c.markIndex + 1) * advance - MN_TEXT_SPACING - GLYPH_W / 2;
            // For "Save" with mark 2 the centre is 3 * 7 - 2 - 2 = 17. Less half the bar, 7 / 2 =
            // 3, that puts the underscore at 14.
            EXPECT_EQ(button->underlineX, centre - BAR_W / 2) << c.caption;
            ASSERT_EQ(static_cast<int32_t>(drawn.size()), letters + 1) << c.caption;
            // The underscore is drawn after all the letters, so it is the last entry.
            EXPECT_EQ(drawn.back().frame, glyph('_')) << c.caption;
            EXPECT_EQ(drawn.back().x, button->x + button->underlineX) << c.caption;
            EXPECT_EQ(drawn.back().y, button->y) << c.caption;
            // The text rectangle reaches down to the underscore.
            EXPECT_EQ(button->textRect.bottom - button->textRect.top, BAR_TOP - GLYPH_TOP) << c.caption;
        }
        for (int32_t i = 0; i < letters; ++i)
            EXPECT_EQ(drawn[static_cast<size_t>(i)].x, button->x + i * advance)
                << c.caption << " letter " << i;
        // Removes the button, so the next round can add another one under the same id.
        window_.deleteControl(*button);
    }
}

TEST_F(MenuControlsTest, CaptionIsPlacedByItsAlignmentAndOnlyItsLettersAreClickable) {
    // "Quit": 4 letters of 5 pixels with gaps of 2 = 26 pixels wide, 8 high (no underline).
    struct Case {
        int32_t alignment;
        int32_t left;
    };
    for (const Case& c : std::vector<Case>{
             {MN_ALIGN_LEFT, 10}, {MN_ALIGN_CENTRE, 10 + (100 - 26) / 2}, {MN_ALIGN_RIGHT, 10 + 100 - 26}}) {
        auto* button = new MN_PBUTTON(7, 10, 10, 100, 20, "Quit", c.alignment, &font_, NORMAL, ACTIVE, 0, 0);
        window_.addControl(*button, 0, 1, 0);
        // The 8 rows of letters are centred in the 20 of the button: 10 + (20 - 8) / 2 = 16, down
        // to row 23. The pen stands 8 rows lower at 24, since the letters lie above it.
        EXPECT_EQ(button->textRect, (PixelRect{c.left, 16, c.left + 25, 23})) << c.alignment;
        EXPECT_EQ(button->x, c.left);
        EXPECT_EQ(button->y, 16 - GLYPH_TOP);
        for (int32_t y = 10; y < 30; ++y)
            for (int32_t x = 10; x < 110; ++x) {
                const bool letters = x >= c.left && x <= c.left + 25 && y >= 16 && y <= 23;
                ASSERT_EQ(maskAt(x, y), letters ? 7 : 0) << c.alignment << " " << x << "," << y;
            }
        // A press beside the letters reaches no button; one on them clicks it.
        mouse(REGION_LEFT_DOWN, c.left + 3, 12);
        mouse(REGION_LEFT_UP, c.left + 3, 12);
        EXPECT_TRUE(events().empty()) << c.alignment;
        mouse(REGION_LEFT_DOWN, c.left + 3, 20);
        mouse(REGION_LEFT_UP, c.left + 3, 20);
        const std::vector<InputEvent> seen = events();
        ASSERT_EQ(seen.size(), 1u) << c.alignment;
        // A click arrives as one event with the window's id as its code and the control's id in x.
        EXPECT_EQ(seen[0].code, WINDOW_ID);
        EXPECT_EQ(seen[0].x, 7);
        EXPECT_EQ(g_clicks, 1);
        g_clicks = 0;
        window_.deleteControl(*button);
    }
}

// The same steps run on an enabled and a disabled button. The disabled one does not take the key,
// which is why 0 comes back, and it keeps its normal look.
TEST_F(MenuControlsTest, HotKeyOperatesAnEnabledTextButtonOnly) {
    constexpr uint32_t HOT = 0x10; // a DirectInput key number
    for (uint32_t enabled : {1u, 0u}) {
        auto* button =
            new MN_PBUTTON(7, 10, 10, 100, 20, "&Quit", MN_ALIGN_LEFT, &font_, NORMAL, ACTIVE, HOT, 0);
        window_.addControl(*button, 0, 1, 0);
        button->enabled = enabled;
        EXPECT_EQ(key(UTF_KEY_DOWN + HOT), static_cast<int32_t>(enabled));
        EXPECT_EQ(button->currentFrame, enabled != 0 ? 1 : 0);
        // Pressed shows the active colours one pixel right and down.
        const std::vector<Draw> drawn = drawContents();
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn[0].palette, enabled != 0 ? ACTIVE : NORMAL);
        EXPECT_EQ(drawn[0].x, button->x + (enabled != 0 ? 1 : 0));
        EXPECT_EQ(key(UTF_KEY_UP + HOT), static_cast<int32_t>(enabled));
        EXPECT_EQ(events().size(), enabled != 0 ? 1u : 0u) << enabled;
        // The mouse is ignored too while disabled.
        mouse(REGION_LEFT_DOWN, button->textRect.left, button->textRect.top);
        mouse(REGION_LEFT_UP, button->textRect.left, button->textRect.top);
        EXPECT_EQ(events().size(), enabled != 0 ? 1u : 0u) << enabled;
        window_.deleteControl(*button);
    }
}

// The four frames are numbered 2 * enabled + checked. A click on an enabled button swaps 2 and 3;
// a disabled button stays at 0 or 1 and reports nothing.
TEST_F(MenuControlsTest, CheckButtonShowsEnabledAndCheckedAndToggles) {
    std::vector<std::vector<uint8_t>> bytes;
    std::vector<const SpriteFrame*> frames;
    for (int32_t i = 0; i < 4; ++i)
        bytes.push_back(solidFrame(12, 10));
    // The frame pointers lead into the byte vectors, which therefore have to outlive the buttons.
    for (const auto& b : bytes)
        frames.push_back(reinterpret_cast<const SpriteFrame*>(b.data()));
    constexpr uint32_t HOT = 0x20;
    struct Case {
        bool enabled;
        bool checked;
        uint8_t frame;
        uint8_t afterClick;
    };
    for (const Case& c : std::vector<Case>{
             {false, false, 0, 0}, {false, true, 1, 1}, {true, false, 2, 3}, {true, true, 3, 2}}) {
        // Id 7 has rectangle 7 (250..269, 10..29): the 12 x 10 frame is centred in it.
        auto* check = new MN_CBUTTON(7, 0, 0, c.enabled, c.checked, frames.data(), nullptr, HOT, 0);
        window_.addControl(*check, 0, 1, 0);
        EXPECT_EQ(check->currentFrame, c.frame);
        // Centring gives 254 and 15, so the 12 x 10 frame covers columns 254 to 265 and rows 15 to
        // 24. The mask covers the frame and not the rectangle, so column 266 is outside.
        EXPECT_EQ(check->x, 250 + 10 - 6);
        EXPECT_EQ(check->y, 10 + 10 - 5);
        EXPECT_EQ(maskAt(254, 15), 7);
        EXPECT_EQ(maskAt(265, 24), 7);
        EXPECT_EQ(maskAt(266, 24), 0);
        mouse(REGION_LEFT_DOWN, 258, 20);
        mouse(REGION_LEFT_UP, 258, 20);
        EXPECT_EQ(check->currentFrame, c.afterClick);
        EXPECT_EQ(events().size(), c.enabled ? 1u : 0u);
        EXPECT_EQ(g_clicks, c.enabled ? 1 : 0);
        // A held hot key toggles once; its release toggles nothing.
        EXPECT_EQ(key(UTF_KEY_DOWN + HOT), c.enabled ? 1 : 0);
        // The repeated key-down is taken like the first one but must not toggle back.
        EXPECT_EQ(key(UTF_KEY_DOWN + HOT), c.enabled ? 1 : 0);
        EXPECT_EQ(key(UTF_KEY_UP + HOT), c.enabled ? 1 : 0);
        // The hot key undoes what the click did, so the button is back at its first frame: 2, then
        // 3, then 2.
        EXPECT_EQ(check->currentFrame, c.frame);
        EXPECT_EQ(events().size(), c.enabled ? 1u : 0u);
        g_clicks = 0;
        window_.deleteControl(*check);
    }
}

TEST_F(MenuControlsTest, TextLinesAreCentredOnTheRectangle) {
    // Rectangle 6 is (10, 70)..(209, 99): centre (109, 84). Line step = baseline 9 + 3.
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const int32_t step = 12;
    // The same lift applies to every line. It moves the pen from the middle of a line to where its
    // letters look centred.
    const int32_t lift = (font_.descent() + font_.height()) / 2;
    for (const Case& c :
         std::vector<Case>{{"Abc", {"Abc"}}, {"Ab\nCdef\n", {"Ab", "Cdef"}}, {"A\nB\nC", {"A", "B", "C"}}}) {
        auto* text = new MN_TEXT(40, 6, &font_, NORMAL);
        window_.addControl(*text, 0, 1, 0);
        // A break at the end of the text adds no line, so "Ab\nCdef\n" is placed as two lines.
        text->setText(c.text);
        // Unlike a text button, the text fills the mask over its whole rectangle.
        EXPECT_EQ(maskAt(10, 70), 40);
        EXPECT_EQ(maskAt(209, 99), 40);
        const std::vector<Draw> drawn = drawContents();
        const auto lines = static_cast<int32_t>(c.lines.size());
        size_t at = 0;
        for (int32_t i = 0; i < lines; ++i) {
            const auto& line = c.lines[static_cast<size_t>(i)];
            const auto n = static_cast<int32_t>(line.size());
            const int32_t width = n * GLYPH_W + (n - 1) * MN_TEXT_SPACING;
            ASSERT_LT(at, drawn.size()) << c.text;
            // Each line is centred by its own width: "Cdef" is 4 * 5 + 3 * 2 = 26 wide and starts
            // at 109 - 13 = 96.
            EXPECT_EQ(drawn[at].x, 109 - width / 2) << c.text << " line " << i;
            // The block as a whole is centred on row 84. Two lines stand 6 rows above and 6 below
            // it, each less the lift.
            EXPECT_EQ(drawn[at].y, 84 - (lines - 1) * step / 2 - lift + i * step) << c.text << " line " << i;
            // Each letter gives one drawn glyph and a break gives none, so this leads to the first
            // glyph of the next line.
            at += line.size();
        }
        EXPECT_EQ(at, drawn.size()) << c.text;
        window_.deleteControl(*text);
    }
}

class EditBoxTest : public MenuControlsTest {
  protected:
    // Id 2: rectangle 2 (10, 40)..(109, 59).
    MN_EDITBOX* editBox(int32_t maxBytes) {
        auto* box = new MN_EDITBOX(2, maxBytes, &font_, NORMAL);
        window_.addControl(*box, 0, 1, 0);
        return box;
    }
    // A full click at a point inside rectangle 2, which is how a player starts typing.
    void focus() {
        mouse(REGION_LEFT_DOWN, 20, 45);
        mouse(REGION_LEFT_UP, 20, 45);
    }
    // Decodes the text and sends each character as a single key. Just one-byte and two-byte
    // sequences are handled, so longer ones have no place in these cases. For C3 A9 the result is
    // (3 << 6) | 0x29 = 0xE9.
    void type(const std::string& utf8) {
        // One key event per code point.
        for (size_t i = 0; i < utf8.size();) {
            const auto lead = static_cast<uint8_t>(utf8[i]);
            uint32_t c = lead;
            size_t n = 1;
            if (lead >= 0xC0) {
                n = 2;
                c = ((lead & 0x1Fu) << 6) | (static_cast<uint8_t>(utf8[i + 1]) & 0x3Fu);
            }
            key(c);
            i += n;
        }
    }
};

// A key that the unfocused box does not want is returned as not taken. The first click gives the
// focus and one sound.
TEST_F(EditBoxTest, UnfocusedBoxIgnoresTypingAndAClickFocusesItWithAClick) {
    MN_EDITBOX* box = editBox(10);
    EXPECT_EQ(key('A'), 0);
    EXPECT_STREQ(box->text(), "");
    EXPECT_EQ(maskAt(10, 40), 2);
    focus();
    EXPECT_EQ(box->focused, 1);
    EXPECT_EQ(g_clicks, 1);
    focus(); // a second click on a focused box plays nothing
    EXPECT_EQ(g_clicks, 1);
    EXPECT_EQ(key('A'), 1);
    EXPECT_STREQ(box->text(), "A");
}

TEST_F(EditBoxTest, APressOffTheFocusedBoxEndsTheTypingAndClicksWhatLiesUnderThePointer) {
    MN_EDITBOX* box = editBox(10);
    // "Quit" left aligned in rectangle 1: its letters cover (10, 16)..(35, 23).
    auto* button = new MN_PBUTTON(7, 10, 10, 100, 20, "Quit", MN_ALIGN_LEFT, &font_, NORMAL, ACTIVE, 0, 0);
    window_.addControl(*button, 0, 1, 0);
    box->takeFocus();
    EXPECT_EQ(window_.focus, box);
    EXPECT_EQ(g_clicks, 0); // taken by the page, not by a click: no sound
    type("Ab");
    EXPECT_STREQ(box->text(), "Ab");
    // A press on the box itself keeps the typing there.
    mouse(REGION_LEFT_DOWN, 20, 45);
    EXPECT_EQ(box->focused, 1);
    mouse(REGION_LEFT_UP, 20, 45);
    type("c");
    EXPECT_STREQ(box->text(), "Abc");
    // A press on nothing ends the typing and clicks nothing.
    box->takeFocus();
    // No control lies at this point. The press alone takes the focus away, before the button is
    // let go.
    mouse(REGION_LEFT_DOWN, 150, 150);
    EXPECT_EQ(box->focused, 0);
    EXPECT_EQ(window_.focus, nullptr);
    mouse(REGION_LEFT_UP, 150, 150);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(key('d'), 0);
    // The first press on the button while the box types reaches the button.
    box->takeFocus();
    // This one press does two things: it ends the typing, and it starts a click on the button,
    // which gets the focus. No second click is needed.
    mouse(REGION_LEFT_DOWN, 13, 20);
    EXPECT_EQ(box->focused, 0);
    EXPECT_EQ(window_.focus, button);
    mouse(REGION_LEFT_UP, 13, 20);
    const std::vector<InputEvent> seen = events();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].x, 7);
    // One click for the whole case: giving the focus by takeFocus(), pressing the focused box and
    // pressing on nothing all stay silent.
    EXPECT_EQ(g_clicks, 1);
    EXPECT_STREQ(box->text(), "Abc");
}

// The limit counts bytes, not characters. With 9 bytes in a box of 10 a two-byte letter is refused
// as a whole, while with 8 it just fits. Refused characters are skipped and the typing goes on, so
// "/:*?c" adds the c.
TEST_F(EditBoxTest, LimitsTheTextToItsMaximumInBytesAndRefusesForbiddenCharacters) {
    struct Case {
        const char* name;
        std::string start;
        std::string typed;
        std::string expected;
    };
    const std::string e = "\xC3\xA9"; // e acute
    const std::vector<Case> cases = {
        {"the eleventh byte", "abcdefghij", "k", "abcdefghij"},
        {"a two-byte character that would make 11", "abcdefghi", e, "abcdefghi"},
        {"a two-byte character that makes 10", "abcdefgh", e, "abcdefgh" + e},
        {"forbidden characters", "ab", "/:*?c", "abc"},
        {"controls below 32", "ab", "\x01\x1F", "ab"},
    };
    for (const Case& c : cases) {
        MN_EDITBOX* box = editBox(10);
        ASSERT_TRUE(box->setText(c.start.c_str())) << c.name;
        focus();
        type(c.typed);
        EXPECT_EQ(std::string(box->text()), c.expected) << c.name;
        window_.deleteControl(*box);
    }
    MN_EDITBOX* box = editBox(10);
    // Text that is too long is refused as a whole and not cut down to size.
    EXPECT_FALSE(box->setText("abcdefghijk"));
    EXPECT_STREQ(box->text(), "");
}

TEST_F(EditBoxTest, BackspaceRemovesAWholeCharacterAndEnterReports) {
    MN_EDITBOX* box = editBox(20);
    focus();
    type("ab\xC3\xA9");
    // Two letters of one byte and one of two bytes make 4.
    EXPECT_EQ(box->length(), 4);
    // 8 is the backspace character. It has to remove both bytes of the last letter, as one byte
    // left over would be no valid UTF-8.
    key(8);
    EXPECT_STREQ(box->text(), "ab");
    key(8);
    key(8);
    key(8); // nothing left to remove
    EXPECT_STREQ(box->text(), "");
    type("Ok");
    // Key edges are taken without effect.
    EXPECT_EQ(key(UTF_KEY_DOWN + 0x1C), 1);
    EXPECT_TRUE(events().empty());
    // The character 13 ends the typing and reports the box's id, the way a click on a button does.
    // The key edge before it did neither.
    EXPECT_EQ(key(13), 1);
    EXPECT_EQ(box->focused, 0);
    const std::vector<InputEvent> seen = events();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].x, 2);
    EXPECT_EQ(key('x'), 0);
    EXPECT_STREQ(box->text(), "Ok");
}

// The caret shows while the time divided by 300 is odd: 300 and 599 give 1, 600 gives 2 and 900
// gives 3.
TEST_F(EditBoxTest, CaretBlinksEvery300MillisecondsWithoutMovingTheText) {
    MN_EDITBOX* box = editBox(20);
    box->setText("Ab");
    focus();
    // "Ab|" is 5 + 2 + 5 + 2 + 1 = 15 wide, 8 high: centred in (10, 40)..(109, 59).
    const int32_t left = 10 + (100 - 15) / 2;
    // 40 + 6 + 8 = 54 for the pen's row, and 10 + 85 / 2 = 52 for the first letter's column.
    const int32_t pen = 40 + (20 - 8) / 2 - GLYPH_TOP;
    struct Step {
        DWORD now;
        bool caret;
    };
    for (const Step& s : std::vector<Step>{{300, true}, {599, true}, {600, false}, {900, true}}) {
        g_now = s.now;
        window_.tick(0, 0);
        EXPECT_EQ(box->caretPhase, s.caret ? 1u : 0u) << s.now;
        const std::vector<Draw> drawn = drawContents();
        ASSERT_EQ(drawn.size(), s.caret ? 3u : 2u) << s.now;
        // The width includes the caret even while it is hidden. Without that the text would jump
        // sideways at each blink.
        EXPECT_EQ(drawn[0].x, left) << s.now;
        EXPECT_EQ(drawn[0].y, pen) << s.now;
        if (s.caret) {
            EXPECT_EQ(drawn[2].frame, glyph('|'));
        }
    }
    key(13);
    // 1500 / 300 = 5 is odd, so a focused box would show its caret at this time. Its absence
    // therefore comes from the lost focus.
    g_now = 1200 + 300; // unfocused: no caret whatever the clock
    window_.tick(0, 0);
    EXPECT_EQ(drawContents().size(), 2u);
}

} // namespace
