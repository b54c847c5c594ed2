// Buttons and static texts in real windows: the frames each state shows, clicks by mouse and hot
// key, the hit mask a button claims, the layout operations, and texts kept inside their boxes.
#include "draw/image_target.h"
#include "draw/sprite_frame.h"
#include "engine/heap/tagged_heap.h"
#include "game/view/controls/check_button.h"
#include "game/view/controls/push_button.h"
#include "game/view/controls/static_text.h"
#include "game/view/screen/window.h"
#include "game/view/screen/window_ids.h"
#include "platform/win32/win32.h"
#include "tests/engine/font/font_builder.h"
#include "tests/game/view/block_snapshot.h"
#include "tests/game/view/screen_test_support.h"
#include "tools/sprite/sprite_encoder.h"

#include <algorithm>
#include <string>
#include <vector>

// Puts real buttons and texts into a real window and replaces only the lowest drawing calls with
// ones that fill plain boxes and log their arguments. The fixture encodes solid frames, creates
// the window and gives it a table of rectangles by which controls are placed. Tests then send
// mouse and key events to the window and compare the frame shown, the focus, the queued control
// events and the count of click sounds. Draw tests read the log and the window's pixels. The
// window borrows the frames, the rectangles and the callbacks, so it has to be destroyed before
// they go.
extern const char MODULE_LOG_PREFIX[];
const char MODULE_LOG_PREFIX[] = "ControlsTest: ";

namespace {

constexpr uint16_t INK = 0xFFFF;
constexpr uint8_t BUTTON_ID = 5;
constexpr uint32_t HOT_KEY = 0x41;

// Counts calls of the click sound player. It is global because the player is set as a plain
// function.
int32_t g_clicks = 0;
void countClick() {
    ++g_clicks;
}

// The frame's header box at (x, y), cut to the image's clip.
PixelRect frameBoxIn(int32_t x, int32_t y, const SpriteFrame* frame, const ImageTarget& image) {
    const SpriteFrameHeader header = readSpriteFrameHeader(frame->header);
    // Edges are inclusive, hence the - 1: a frame 20 wide at x = 10 covers 10 to 29. The callers
    // loop with <=, so an empty intersection paints nothing.
    const PixelRect box{x + header.offsetX, y + header.offsetY, x + header.offsetX + header.width - 1,
                        y + header.offsetY + header.height - 1};
    return intersectRects(box, {image.clipLeft, image.clipTop, image.clipRight, image.clipBottom});
}

// Stand-ins of the image drawers for solid test frames: they cover the frame's box inside the
// clip, so that a test sees exactly the pixels a drawer may touch.
struct ImageDraw {
    int32_t x;
    int32_t y;
    const SpriteFrame* frame;
    // Copied at the time of the call, because the target's clip is changed again after the
    // drawing.
    PixelRect clip;
};
std::vector<ImageDraw> g_imageDraws;

// Logs the call before cutting the box, so a frame lying wholly outside the clip still shows up in
// g_imageDraws although it leaves no ink.
void paintFrame(int32_t x, int32_t y, const SpriteFrame* frame, const void*, ImageTarget* image) {
    g_imageDraws.push_back(
        {x, y, frame, {image->clipLeft, image->clipTop, image->clipRight, image->clipBottom}});
    const PixelRect area = frameBoxIn(x, y, frame, *image);
    for (int32_t row = area.top; row <= area.bottom; ++row)
        for (int32_t column = area.left; column <= area.right; ++column)
            image->pixels[row * image->pitch + column] = INK;
}

// The mask holds one byte per pixel and is addressed with the image's pitch. The value written is
// what later identifies the control under the pointer.
void stampSilhouette(int32_t x, int32_t y, const SpriteFrame* frame, int32_t value, ImageTarget* image,
                     uint8_t* mask) {
    const PixelRect area = frameBoxIn(x, y, frame, *image);
    for (int32_t row = area.top; row <= area.bottom; ++row)
        for (int32_t column = area.left; column <= area.right; ++column)
            mask[row * image->pitch + column] = static_cast<uint8_t>(value);
}

// A solid frame of direct colours, encoded as the sprite tools encode every frame.
std::vector<uint8_t> solidFrame(int32_t width, int32_t height, uint32_t rgb) {
    SpriteEncodeOptions options;
    options.encoding = SpriteEncoding::DIRECT;
    // Trimming is switched off so that the frame's box keeps exactly the width and height asked
    // for, which the pixel checks count on.
    options.trim = false;
    return encodeSpriteFrame(SpritePicture(width, height, rgb), options);
}

class ControlsTest : public ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        win32SetCursorHost(&instance_);
        // Both drawers must be in place before a control is added, since adding a button already
        // stamps its shape into the hit mask.
        screen_.table().drawSpriteToImage = paintFrame;
        screen_.table().drawSpriteSilhouette8 = stampSilhouette;
        g_imageDraws.clear();
        g_clicks = 0;
        setClickSoundPlayer(countClick);
        // Events left over from an earlier test would be counted as this test's clicks.
        InputEvents::clear();
        for (uint32_t colour : {0x200000u, 0x002000u, 0x000020u})
            frameBytes_.push_back(solidFrame(20, 10, colour));
        // These are pointers into frameBytes_, so the encoded frames must stay unchanged for as
        // long as frames_ or a button uses them.
        for (const auto& bytes : frameBytes_)
            frames_.push_back(reinterpret_cast<const SpriteFrame*>(bytes.data()));
        shapeBytes_ = solidFrame(20, 10, 0xFFFFFF);
        ASSERT_TRUE(window_.create(WINDOW_ID_PANEL, {100, 100, 250, 150}, LAYER_PANEL, 1, 0));
        // Controls name their rectangle by its index here, 0 to 3.
        window_.setRectTable(rects_, 4);
    }
    void TearDown() override {
        // The window goes first, while the frames, the drawing table and the sound player it may
        // use are still there.
        window_.destroy();
        setClickSoundPlayer(nullptr);
        InputEvents::clear();
        win32SetCursorHost(nullptr);
        ScreenFixture::TearDown();
    }

    const SpriteFrame* shape() const { return reinterpret_cast<const SpriteFrame*>(shapeBytes_.data()); }
    // A push button of `count` frames over window pixels (10..29, 10..19).
    PushButton* pushButton(int32_t count) {
        // Rectangle 0 starts at (10, 10), and the 20 x 10 shape gives the button its area from
        // there. The caller may pass fewer frames than frames_ holds.
        return window_.addPushButton(BUTTON_ID, 0, 1, count, frames_.data(), shape(), nullptr, HOT_KEY, 0);
    }
    void mouse(uint32_t kind, int32_t x, int32_t y) {
        // Keeps the global button state in step with the event. A move leaves the state as it was,
        // so a drag counts as held until the release is sent.
        mouseInput.leftButton = kind == REGION_LEFT_DOWN ? 1
                                : kind == REGION_LEFT_UP ? 0
                                                         : mouseInput.leftButton;
        window_.onMouse({window_.id(), kind, x, y});
    }
    // The edge, UTF_KEY_DOWN or UTF_KEY_UP, is added to the key's value, and both travel in one
    // number.
    int32_t key(uint32_t edge, uint32_t value) { return window_.onKey({SOURCE_UNICODE, edge + value, 0, 0}); }
    // Empties the queue, so each call returns only what was reported since the last one.
    std::vector<InputEvent> events() {
        std::vector<InputEvent> all;
        InputEvent event{};
        while (InputEvents::pop(&event, 1) != 0)
            all.push_back(event);
        return all;
    }
    // A control event names the window in code and the control in x. The ASSERT ends only this
    // helper, not the test that called it.
    void expectOneClickEvent(const std::vector<InputEvent>& seen) {
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].source, SOURCE_CONTROL);
        EXPECT_EQ(seen[0].code, WINDOW_ID_PANEL);
        EXPECT_EQ(seen[0].x, BUTTON_ID);
        EXPECT_EQ(seen[0].y, 0);
    }

    Win32Instance instance_{};
    Window window_;
    std::vector<std::vector<uint8_t>> frameBytes_;
    std::vector<const SpriteFrame*> frames_;
    std::vector<uint8_t> shapeBytes_;
    // Inclusive edges: the first rectangle is 60 - 10 + 1 = 51 wide and 21 high.
    PixelRect rects_[4] = {{10, 10, 60, 30}, {40, 20, 80, 40}, {0, 0, 49, 19}, {100, 30, 120, 40}};
};

struct FrameCase {
    int32_t count;
    uint8_t idle;
    uint8_t hovered;
    uint8_t pressed;
};

TEST_F(ControlsTest, PushButtonShowsTheFramesItHasForIdleHoveredAndPressed) {
    // With one frame, everything shows frame 0. With two, hovering looks idle and pressing shows
    // 1. Only with three does hovering get a frame of its own, number 2, while pressing still
    // shows 1.
    const std::vector<FrameCase> cases = {{1, 0, 0, 0}, {2, 0, 0, 1}, {3, 0, 2, 1}};
    for (const FrameCase& c : cases) {
        PushButton* button = pushButton(c.count);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->currentFrame, c.idle) << c.count;
        mouse(REGION_MOVE, 15, 15);
        EXPECT_EQ(button->currentFrame, c.hovered) << c.count;
        mouse(REGION_LEFT_DOWN, 15, 15);
        EXPECT_EQ(button->currentFrame, c.pressed) << c.count;
        // The release ends the window's capture, which resets its buttons: the pointer counts
        // as over the button again when it next enters.
        mouse(REGION_LEFT_UP, 15, 15);
        EXPECT_EQ(button->currentFrame, c.idle) << c.count;
        // (100, 45) lies in the window but off the button, so the hot key below is tried without
        // the pointer's influence.
        mouse(REGION_MOVE, 100, 45);
        EXPECT_EQ(button->currentFrame, c.idle) << c.count;
        key(UTF_KEY_DOWN, HOT_KEY);
        EXPECT_EQ(button->currentFrame, c.pressed) << c.count;
        key(UTF_KEY_UP, HOT_KEY);
        EXPECT_EQ(button->currentFrame, c.idle) << c.count;
        // What a redraw puts into the picture is the frame shown.
        mouse(REGION_MOVE, 15, 15);
        g_imageDraws.clear();
        // The clip is given in screen coordinates, while the positions logged below are relative
        // to the window.
        window_.setClip(window_.left, window_.top, window_.right, window_.bottom);
        window_.drawContents();
        ASSERT_EQ(g_imageDraws.size(), 1u) << c.count;
        EXPECT_EQ(g_imageDraws[0].frame, frames_[c.hovered]) << c.count;
        EXPECT_EQ(g_imageDraws[0].x, 10);
        EXPECT_EQ(g_imageDraws[0].y, 10);
        window_.deleteControl(*button);
        // Moves the pointer off the spot where the next button will appear, so that it starts
        // idle.
        mouse(REGION_MOVE, 100, 45);
    }
}

TEST_F(ControlsTest, ButtonClaimsTheHitMaskUnderItsShapeAndGivesItBackWhenDetached) {
    PushButton* button = pushButton(3);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(std::string(KZ_mem_tag(button->frames), 11), BUTTON_FRAMES_TAG);
    frames_[0] = nullptr; // the button keeps its own copy of the pointers
    EXPECT_NE(button->frames[0], nullptr);
    for (int32_t y = 0; y < window_.height(); ++y)
        for (int32_t x = 0; x < window_.width(); ++x) {
            const bool inside = x >= 10 && x < 30 && y >= 10 && y < 20;
            // The whole window is checked, so a stamp one pixel too wide would fail as well as a
            // missing one.
            ASSERT_EQ(window_.hitMask[y * window_.width() + x], inside ? BUTTON_ID : 0) << x << "," << y;
        }
    EXPECT_EQ(window_.controlAt(29, 19), button);
    CursorAnswer answer;
    EXPECT_EQ(window_.cursorAt(12, 12, &answer), 1);
    EXPECT_EQ(answer.subAnimation, 1);
    window_.detachControl(*button);
    EXPECT_EQ(button->currentFrame, BUTTON_NO_FRAME);
    EXPECT_EQ(std::count(window_.hitMask, window_.hitMask + window_.width() * window_.height(), 0),
              window_.width() * window_.height());
    // Detaching hands the button back to the caller, who has to delete it. deleteControl, used
    // elsewhere, does both.
    delete button;
}

TEST_F(ControlsTest, ChangingTheFrameRedrawsOnlyTheOldAndNewFrames) {
    const std::vector<uint8_t> big = solidFrame(40, 24, 0x404040);
    const SpriteFrame* twoSizes[2] = {frames_[0], reinterpret_cast<const SpriteFrame*>(big.data())};
    PushButton* button = window_.addPushButton(BUTTON_ID, 0, 1, 2, twoSizes, shape(), nullptr, HOT_KEY, 0);
    ASSERT_NE(button, nullptr);
    BlockGrid& grid = Screen::interfaceGrid();
    // Creating the window and adding the button have already marked blocks, so the grid is wiped
    // to leave only what setFrame marks.
    grid.clearRect(0xFF, 0, 0, 1023, 767);
    button->setFrame(1);
    // Window (96, 96) + button (10, 10): frame 0 covers (106..125, 106..115), frame 1 (106..145,
    // 106..129), so blocks 6..9 by 13..16 of 16 x 8.
    const BlockSnapshot after = BlockSnapshot::of(grid);
    EXPECT_EQ(after.countMarked(INTERFACE_REDRAW), 16u) << after.picture(INTERFACE_REDRAW);
    for (int32_t row = 13; row <= 16; ++row)
        for (int32_t column = 6; column <= 9; ++column)
            EXPECT_NE(after.at(column, row) & INTERFACE_REDRAW, 0) << column << "," << row;
    grid.clearRect(0xFF, 0, 0, 1023, 767);
    // Setting the frame already shown must not cause a redraw.
    button->setFrame(1);
    EXPECT_EQ(BlockSnapshot::of(grid).countMarked(INTERFACE_REDRAW), 0u);
    window_.deleteControl(*button); // the frames are borrowed: the button goes before them
}

TEST_F(ControlsTest, ButtonWithoutFramesShowsAndDrawsNothing) {
    PushButton* button = window_.addPushButton(BUTTON_ID, 0, 1, 3, nullptr, shape(), nullptr, HOT_KEY, 0);
    ASSERT_NE(button, nullptr);
    // Three frames were asked for but no list was given, so the count becomes 0 and there is no
    // index to read through a null list.
    EXPECT_EQ(button->frameCount, 0);
    mouse(REGION_MOVE, 15, 15);
    mouse(REGION_LEFT_DOWN, 15, 15);
    window_.setClip(window_.left, window_.top, window_.right, window_.bottom);
    window_.drawContents();
    EXPECT_TRUE(g_imageDraws.empty());
    mouse(REGION_LEFT_UP, 15, 15);
    expectOneClickEvent(events()); // it still works as a button over its shape
}

TEST_F(ControlsTest, PressDragOffDragBackAndReleaseClicks) {
    PushButton* button = pushButton(3);
    mouse(REGION_MOVE, 15, 15);
    mouse(REGION_LEFT_DOWN, 15, 15);
    EXPECT_EQ(window_.focus, button);
    // Leaving the button clears the pointer-over bit but not the hold, so the pressed frame stays
    // and coming back before the release still makes a click.
    mouse(REGION_MOVE, 100, 45);
    EXPECT_EQ(button->state & BUTTON_POINTER_OVER, 0);
    EXPECT_EQ(button->currentFrame, 1); // still held by the mouse
    mouse(REGION_MOVE, 20, 12);
    mouse(REGION_LEFT_UP, 20, 12);
    expectOneClickEvent(events());
    EXPECT_EQ(g_clicks, 1);
    EXPECT_EQ(window_.focus, nullptr);
    // After the release the pointer is still above the button, yet its state is wholly cleared,
    // because the end of the capture resets it.
    EXPECT_EQ(button->state, 0);
    EXPECT_EQ(button->currentFrame, 0);
}

TEST_F(ControlsTest, PressDragOffAndReleaseDoesNothingAndFreesTheFocus) {
    PushButton* button = pushButton(3);
    mouse(REGION_MOVE, 15, 15);
    mouse(REGION_LEFT_DOWN, 15, 15);
    mouse(REGION_MOVE, 100, 45);
    mouse(REGION_LEFT_UP, 100, 45);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(g_clicks, 0);
    // A release elsewhere must let go of the focus and the capture too, or later input would still
    // go to this button.
    EXPECT_EQ(window_.focus, nullptr);
    EXPECT_EQ(button->state, 0);
    EXPECT_EQ(button->currentFrame, 0);
    EXPECT_EQ(Screen::capture(), nullptr);
}

TEST_F(ControlsTest, HotKeyDownAndUpGivesOneEventAndNoClickSound) {
    PushButton* button = pushButton(3);
    EXPECT_EQ(key(UTF_KEY_DOWN, HOT_KEY + 1), 0); // another key is not the button's
    EXPECT_EQ(key(UTF_KEY_DOWN, HOT_KEY), 1);
    EXPECT_EQ(window_.focus, button);
    // The press alone reports nothing. The event belongs to the release, and the repeat in between
    // must not add a second one.
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(key(UTF_KEY_DOWN, HOT_KEY), 1); // the key's repeat
    EXPECT_EQ(key(UTF_KEY_UP, HOT_KEY), 1);
    expectOneClickEvent(events());
    EXPECT_EQ(g_clicks, 0);
    EXPECT_EQ(window_.focus, nullptr);
    // A release with no press before it reports nothing.
    EXPECT_EQ(key(UTF_KEY_UP, HOT_KEY), 1);
    EXPECT_TRUE(events().empty());
}

TEST_F(ControlsTest, HotKeyReleasedWhileTheMouseHoldsTheButtonLeavesTheClickToTheMouse) {
    pushButton(3);
    mouse(REGION_MOVE, 15, 15);
    mouse(REGION_LEFT_DOWN, 15, 15);
    key(UTF_KEY_DOWN, HOT_KEY);
    key(UTF_KEY_UP, HOT_KEY);
    // The mouse still holds the button when the key comes up, so the key gives no event. The mouse
    // release then gives the only one, with its sound.
    EXPECT_TRUE(events().empty());
    mouse(REGION_LEFT_UP, 15, 15);
    expectOneClickEvent(events());
    EXPECT_EQ(g_clicks, 1);
}

TEST_F(ControlsTest, CheckButtonReportsEachPressOnceAndClicks) {
    CheckButton* button =
        window_.addCheckButton(BUTTON_ID, 1, 1, 2, frames_.data(), shape(), nullptr, HOT_KEY, 0);
    ASSERT_NE(button, nullptr);
    // Centred by frame 0 in (40, 20)-(80, 40).
    EXPECT_EQ(button->x, (40 + 80 - 20) / 2 + 1);
    EXPECT_EQ(button->y, (20 + 40 - 10) / 2 + 1);
    EXPECT_EQ(key(UTF_KEY_DOWN, HOT_KEY), 1);
    // The repeat of a held key is taken but not reported. A new event needs the key to come up
    // first, as it does below.
    EXPECT_EQ(key(UTF_KEY_DOWN, HOT_KEY), 1);
    expectOneClickEvent(events());
    EXPECT_EQ(g_clicks, 1);
    key(UTF_KEY_UP, HOT_KEY);
    key(UTF_KEY_DOWN, HOT_KEY);
    expectOneClickEvent(events());
    // A mouse press reports at once; its release does not.
    mouse(REGION_LEFT_DOWN, button->x + 1, button->y + 1);
    expectOneClickEvent(events());
    mouse(REGION_LEFT_UP, button->x + 1, button->y + 1);
    EXPECT_TRUE(events().empty());
    // Two hot key presses and one mouse press. Unlike a push button, a check button also sounds
    // for its key.
    EXPECT_EQ(g_clicks, 3);
    // The owner decides what it shows.
    EXPECT_EQ(button->currentFrame, 0);
    button->setFrame(1);
    EXPECT_EQ(button->currentFrame, 1);
}

// The box has inclusive edges, and textX means the left end, the right end or the middle of the
// text for alignment 0, 1 and 2.
struct TextCase {
    const char* name;
    PixelRect box; // window coordinates
    int32_t textX;
    int32_t textY;
    int32_t alignment;
    const char* text;
};

TEST_F(ControlsTest, StaticTextNeverDrawsOutsideItsBox) {
    // Glyphs reach from 8 rows above textY to 1 row below it, so textY = 18 covers rows 10 to 19,
    // inside a box of rows 10 to 21.
    FontBuilder builder(8, 10);
    for (int32_t code = 'A'; code <= 'Z'; ++code)
        builder.addGlyph(code, 0, -8, 7, 10);
    const Font font = builder.font();
    const uint16_t colours[256] = {};
    const std::vector<TextCase> cases = {
        {"long text", {20, 10, 49, 21}, 20, 18, 0, "ABCDEFGHIJKLMNOP"},
        {"text starting left of and above the box", {20, 10, 49, 21}, 2, 14, 0, "ABCDEFGH"},
        {"text wholly above the box", {20, 10, 49, 21}, 20, 4, 0, "ABCDEFGH"},
        {"right aligned past the left side", {20, 10, 49, 21}, 40, 18, 1, "ABCDEFGHIJ"},
        {"centred", {20, 10, 49, 21}, 35, 18, 2, "ABCDEFGHIJKL"},
        {"box past the window's edge", {140, 40, 200, 80}, 140, 50, 0, "ABCDEFGH"},
        {"empty box", {20, 10, 19, 21}, 20, 18, 0, "ABCD"},
    };
    const PixelRect whole{0, 0, window_.width() - 1, window_.height() - 1};
    for (const TextCase& c : cases) {
        // Wiped for each case, so that the ink counted below comes from this label alone.
        std::fill(window_.pixels, window_.pixels + window_.width() * window_.height(), 0);
        g_imageDraws.clear();
        // Inclusive edges turn into sizes here. The empty box, 20 to 19, gets the width 19 - 20 +
        // 1 = 0.
        auto* label = new StaticText(9, c.box.left, c.box.top, c.box.right - c.box.left + 1,
                                     c.box.bottom - c.box.top + 1, c.textX, c.textY, 0, c.alignment);
        window_.addControl(*label, 0, 1, 0);
        label->setText(c.text, &font, colours);
        EXPECT_EQ(std::string(KZ_mem_tag(const_cast<char*>(label->text())), 9), STATIC_TEXT_TAG) << c.name;
        window_.setClip(window_.left, window_.top, window_.right, window_.bottom);
        window_.drawContents();
        // A box may reach past the window, so ink is allowed only where the box and the window
        // overlap.
        const PixelRect inside = intersectRects(c.box, whole);
        int32_t inked = 0;
        for (int32_t y = 0; y < window_.height(); ++y)
            for (int32_t x = 0; x < window_.width(); ++x) {
                const bool in =
                    x >= inside.left && x <= inside.right && y >= inside.top && y <= inside.bottom;
                if (window_.pixels[y * window_.width() + x] == INK) {
                    ASSERT_TRUE(in) << c.name << " drew at " << x << "," << y;
                    ++inked;
                }
            }
        // Checks the clip of each glyph as well as the ink, so a clip that is too wide fails even
        // where a glyph happens to stay inside.
        for (const ImageDraw& draw : g_imageDraws)
            EXPECT_TRUE(draw.clip.left >= inside.left && draw.clip.right <= inside.right &&
                        draw.clip.top >= inside.top && draw.clip.bottom <= inside.bottom)
                << c.name;
        // An empty area must not cause a single draw call. Otherwise ink is expected exactly when
        // the glyph rows meet the box: textY = 14 covers rows 6 to 15 and reaches row 10, while
        // textY = 4 ends at row 5 and must leave none.
        if (inside.empty())
            EXPECT_TRUE(g_imageDraws.empty()) << c.name;
        else if (c.textY - 8 < c.box.bottom && c.textY + 2 > c.box.top)
            EXPECT_GT(inked, 0) << c.name;
        else
            EXPECT_EQ(inked, 0) << c.name;
        // The window's clip is its own again afterwards.
        EXPECT_EQ((PixelRect{window_.target.clipLeft, window_.target.clipTop, window_.target.clipRight,
                             window_.target.clipBottom}),
                  whole)
            << c.name;
        // Frees the label as well, since the window has owned it from addControl on.
        window_.deleteControl(*label);
    }
}

TEST_F(ControlsTest, StaticTextsLaidOutInTheTableTakeAbsoluteAndRelativeOffsets) {
    const uint16_t colours[256] = {};
    FontBuilder builder;
    const Font font = builder.font();
    StaticText* absolute = window_.addStaticInRect(20, 0, 30, 25, 1, "A", &font, colours, 0);
    ASSERT_NE(absolute, nullptr);
    EXPECT_EQ((PixelRect{absolute->x, absolute->y, absolute->width, absolute->height}),
              (PixelRect{10, 10, 51, 21}));
    // Plain offsets are window coordinates and are not added to the rectangle's corner, or this
    // would be 40.
    EXPECT_EQ(absolute->textX, 30);
    EXPECT_EQ(absolute->textY, 25);
    EXPECT_EQ(absolute->alignment, 2);
    EXPECT_STREQ(absolute->text(), "A");
    StaticText* relative = window_.addStaticInRect(21, 0, RELATIVE_OFFSET_BASE + 500,
                                                   RELATIVE_OFFSET_BASE + 999, 1, "B", &font, colours, 0);
    ASSERT_NE(relative, nullptr);
    // Offsets above RELATIVE_OFFSET_BASE are thousandths of the rectangle's size, rounded down: 10
    // + 25 = 35 across, and 10 + 20 = 30 down for 999.
    EXPECT_EQ(relative->textX, 10 + 51 * 500 / 1000);
    EXPECT_EQ(relative->textY, 10 + 21 * 999 / 1000);
    StaticText* between = window_.addStaticBetween(22, 0, 1, 1, "C", &font, colours, 0);
    ASSERT_NE(between, nullptr);
    EXPECT_EQ(between->textX, 40);
    EXPECT_EQ(between->textY, 20);
    // Indices outside the table make nothing.
    EXPECT_EQ(window_.addStaticInRect(23, 4, 0, 0, 1, "D", &font, colours, 0), nullptr);
    EXPECT_EQ(window_.addStaticBetween(23, 0, -1, 1, "D", &font, colours, 0), nullptr);
    EXPECT_EQ(window_.addPushButton(23, 9, 1, 3, frames_.data(), shape(), nullptr, 0, 0), nullptr);
    EXPECT_EQ(window_.findControl(23), nullptr);
    // Replacing and clearing the text.
    relative->setTextKeep("XYZ");
    // setTextKeep changes only the text and keeps the font already set, whereas setText takes
    // both, and a null text clears the label.
    EXPECT_STREQ(relative->text(), "XYZ");
    EXPECT_EQ(relative->font, &font);
    relative->setText(nullptr, &font, colours);
    EXPECT_EQ(relative->text(), nullptr);
}

} // namespace
