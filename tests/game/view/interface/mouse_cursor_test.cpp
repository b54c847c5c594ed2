// The mouse cursors: "misc\mouse" fills the named cursors, each draw picks the frame of the cursor
// answer at the pointer, and the software cursor on the display always shows the picture under it
// plus the cursor at its last place, whatever the moves, window blits and presents in between.
#include "draw/image_target.h"
#include "draw/sprite_frame.h"
#include "engine/text/tokenizer.h"
#include "game/session/session.h"
#include "game/view/interface/mouse_cursor.h"
#include "game/view/screen/screen.h"
#include "game/view/view.h"
#include "game/world/desc/animat_desc.h"
#include "platform/win32/win32.h"
#include "tests/game/view/recording_draw_table.h"
#include "tests/game/world/desc/desc_fixture.h"
#include "tools/sprite/ani_writer.h"
#include "tools/sprite/sprite_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int32_t SCREEN_W = 640;
constexpr int32_t SCREEN_H = 480;
// The palette's only colour. The fake sprite drawer reads just the header's rectangle, so no pixel
// check depends on this value.
constexpr uint32_t SPRITE_RGB = 0x336699;

// What the clock installed by the fixture answers. A test sets it before a draw to choose which
// frame of an animation is due.
uint32_t g_clock = 0;
DWORD fakeClock() {
    return g_clock;
}

// A frame of a size whose hot point lies at (hotX, hotY) of its picture.
Bytes frameOf(int32_t width, int32_t height, int32_t hotX = 0, int32_t hotY = 0) {
    // Static because the options keep a pointer to it, so it has to outlive the encoding and is
    // shared by all calls.
    static const SpritePalette palette({rgbTo565(SPRITE_RGB)});
    SpriteEncodeOptions options;
    // Untrimmed, so the header's rectangle is the whole width x height that the tests count on.
    options.trim = false;
    options.palette = &palette;
    // The hot point ends up as a negative offset in the header: with (10, 20), a draw at (200,
    // 150) puts the picture's corner at (190, 130).
    options.hotX = hotX;
    options.hotY = hotY;
    return encodeSpriteFrame(SpritePicture(width, height, SPRITE_RGB), options);
}

// The colour the fake image drawer paints a sprite with: its own for every frame.
uint16_t colourOf(const SpriteFrame* sprite) {
    // The colour is folded from the frame's address, so the draw and the check must use the same
    // loaded frame; reloading the animations can change it. The low bit set at the end keeps the
    // colour from being 0.
    const auto bits = reinterpret_cast<uintptr_t>(sprite);
    return static_cast<uint16_t>((bits >> 4) ^ (bits >> 20) ^ 0x8421u) | 1u;
}

// Fake pixel slots over the recording screen: a sprite is its header's rectangle in its own colour,
// cut to the picture's clip and pitch; copies move the pixels they name.
ScreenDesc* g_desc = nullptr;
void fakeDrawSpriteToImage(int32_t x, int32_t y, const SpriteFrame* frame, const void*, ImageTarget* image) {
    // All four edges are inclusive: a frame 4 wide with offset 0 at x = 10 fills columns 10 to 13.
    const int32_t left = std::max({x + spriteOffsetX(frame), image->clipLeft, 0});
    const int32_t top = std::max(y + spriteOffsetY(frame), image->clipTop);
    const int32_t right =
        std::min({x + spriteOffsetX(frame) + spriteWidth(frame) - 1, image->clipRight, image->pitch - 1});
    const int32_t bottom = std::min(y + spriteOffsetY(frame) + spriteHeight(frame) - 1, image->clipBottom);
    // A sprite wholly outside the clip gives right < left or bottom < top, and the loops then
    // paint nothing.
    for (int32_t row = top; row <= bottom; ++row)
        for (int32_t col = left; col <= right; ++col)
            image->pixels[row * image->pitch + col] = colourOf(frame);
}
// Work picture to image. The source pitch is the screen width, the target's is passed in. Nothing
// is clipped here, so the caller must name a rectangle that lies inside both pictures.
void fakeCopyRectToImage(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy, int32_t pitch,
                         uint16_t* dst) {
    for (int32_t row = 0; row < h; ++row)
        std::memcpy(dst + (dy + row) * pitch + dx, g_desc->workBuffer + (y + row) * SCREEN_W + x, w * 2u);
}
// Image to image, each side with its own pitch, counted in pixels; the factor 2 turns a width into
// bytes of 16-bit pixels.
void fakeCopyImageRect(int32_t sx, int32_t sy, int32_t sp, const uint16_t* src, int32_t dx, int32_t dy,
                       int32_t dp, uint16_t* dst, int32_t w, int32_t h) {
    for (int32_t row = 0; row < h; ++row)
        std::memcpy(dst + (dy + row) * dp + dx, src + (sy + row) * sp + sx, w * 2u);
}
// Image to display, the step that makes a change visible to the tests. Like the other copies it
// takes the rectangle unclipped, so a wrong one from the cursor code shows up as wrong pixels or a
// stray write.
void fakeCopyImageToScreen(int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy, int32_t sp,
                           const uint16_t* src) {
    for (int32_t row = 0; row < h; ++row)
        std::memcpy(g_desc->surfacePixels + (dy + row) * SCREEN_W + dx, src + (sy + row) * sp + sx, w * 2u);
}

// Sets up a screen in memory whose pixel slots really move pixels, and a clock the tests control.
// A test loads its cursors with load() or loadPointer(), locks the surface, then draws with
// drawAt() and compares display() with what it expects.
class MouseCursorTest : public DescTest {
  protected:
    MouseCursorTest() {
        loadMisc();
        screen_.attachToHost();
        session = SessionState{};
        mouseInput = MouseInput{};
        // With no hot regions left over from another test, the answer at the pointer is cursor 0,
        // which the drawing tests rely on.
        HotRegions::clear();
        EXPECT_TRUE(Screen::init());
        // Points into screen_, so the fakes may run only while the fixture lives; the destructor
        // clears it.
        g_desc = &screen_.desc();
        DrawTable& table = screen_.table();
        table.drawSpriteToImage = fakeDrawSpriteToImage;
        table.copyRectToImage = fakeCopyRectToImage;
        table.copyImageRect = fakeCopyImageRect;
        table.copyImageToScreen = fakeCopyImageToScreen;
        g_clock = 0;
        win32SetClock(fakeClock);
    }
    // The body runs before screen_ is destroyed, so the screen can still be initialised again
    // here. The global state the tests filled (clock, cursor, animations, regions) is put back for
    // the next test.
    ~MouseCursorTest() override {
        win32SetClock(nullptr);
        MouseCursor::reset();
        animatKind().freeAll();
        freeAnimations();
        EXPECT_TRUE(Screen::init());
        HotRegions::clear();
        g_desc = nullptr;
    }

    // Animation descriptions with their statements, an ".ani" of the frames for each file they name,
    // and "misc\mouse"; the answer of loadMouseCursors, with the frames loaded after it.
    bool load(const std::vector<std::pair<std::string, std::vector<std::string>>>& descs,
              const std::map<std::string, std::vector<Bytes>>& files, const std::string& mouse) {
        // A vector of pairs keeps the descriptions in the order given, and the list file names
        // them in that same order.
        std::vector<DescListEntry> list;
        for (const auto& [name, lines] : descs) {
            list.push_back({"animat", name});
            writer_.writeDesc("animat", name, lines);
        }
        writer_.writeList("animat", list);
        for (const auto& [name, frames] : files) {
            writeFile("game/" + name + ".ani", writeAni(0, frames));
            writeFile("game/" + name + ".col", Bytes(512, 0x22));
        }
        writeFile("game/misc/mouse", mouse);
        // All files are written before the remount, and the loads come after it.
        remount();
        // The descriptions must be there first, because the statements of "misc\mouse" refer to
        // them by name.
        EXPECT_TRUE(animatKind().loadList());
        // The answer is kept while the frames are loaded, so that a test can expect a failed
        // cursor load and still have a complete set of animations to free.
        const bool loaded = loadMouseCursors();
        EXPECT_TRUE(loadAnimations());
        return loaded;
    }
    // Cursor 0 ("pointer"): one sub-animation of frames of the sizes given, one direction.
    void loadPointer(const std::vector<Bytes>& frames) {
        // ASSERT_TRUE leaves only this helper when it fails; the calling test goes on.
        ASSERT_TRUE(load({{"pointer", {"arrow 1 1"}}}, {{"arrow", frames}}, "mouse interface pointer\n"));
    }
    // Dereferenced without a check, so it may be called only after a load that named the file
    // "arrow".
    const AniFile& arrow() const { return *findAniFile("arrow"); }

    uint16_t* display() { return screen_.desc().surfacePixels; }
    // Called before the first use of display() in each test that looks at pixels.
    void lock() { ASSERT_NE(screen_.table().lockPrimarySurface(), 0); }
    // The draw takes its position from mouseInput and its frame from g_clock, so a test that wants
    // another frame sets the clock before calling this.
    void drawAt(int32_t x, int32_t y) {
        mouseInput.x = x;
        mouseInput.y = y;
        MouseCursor::draw();
    }
    // Edges are inclusive, and the rectangle is empty when no part of the cursor is shown.
    PixelRect cursorRect() {
        PixelRect r{};
        MouseCursor::rect(&r.left, &r.top, &r.right, &r.bottom);
        return r;
    }

    RecordingScreen screen_{SCREEN_W, SCREEN_H};
};

TEST_F(MouseCursorTest, StatementFillsTheNamedCursor) {
    // The leading "- cursors" line must not disturb the load. The name "attackunit" stands for
    // index 11, and the entry is the very description that find() answers.
    ASSERT_TRUE(
        load({{"aim", {"arrow 1 1"}}}, {{"arrow", {frameOf(4, 4)}}}, "- cursors\nmouse attackunit aim\n"));
    Desc* aim = nullptr;
    ASSERT_TRUE(animatKind().find("aim", &aim, DescNone::REFUSED));
    EXPECT_EQ(mouseCursorAnimation(11), aim);
    for (int32_t i = 0; i < MOUSE_CURSOR_COUNT; ++i) {
        if (i != 11) {
            EXPECT_EQ(mouseCursorAnimation(i), nullptr) << i;
        }
    }
    EXPECT_EQ(mouseCursorIndex("interface"), 0);
    EXPECT_EQ(mouseCursorIndex("planechangeaf"), 30);
    EXPECT_EQ(mouseCursorIndex("foo"), -1);
}

// Covers an unknown cursor name, a wrong keyword, a missing animation name and an unknown
// animation. The last is reported under the tag of the descriptions, not that of the mouse file.
TEST_F(MouseCursorTest, BadStatementsFailWithTheirMessage) {
    struct Case {
        const char* file;
        const char* tag;
        const char* text;
    };
    // The texts are searched for in the logged lines, so their spelling has to match the loader's
    // messages letter for letter.
    const Case cases[] = {
        {"mouse foo aim\n", "I_MOUSE", "invalid mousecur foo"},
        {"cursor interface aim\n", "I_MOUSE", "Invalid mosue desc line"},
        {"mouse interface\n", "I_MOUSE", "Invalid mosue desc line"},
        {"mouse interface nosuchanim\n", "KZ_DESC", "nosuchanim"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_FALSE(load({{"aim", {"arrow 1 1"}}}, {{"arrow", {frameOf(4, 4)}}}, c.file));
        const std::vector<std::string> shown = errors(c.tag);
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const std::string& line) {
            return line.find(c.text) != std::string::npos;
        })) << c.tag;
        // Without freeing and clearing, the next case would load on top of this one's descriptions
        // and could find this one's message in the log.
        animatKind().freeAll();
        freeAnimations();
        log_.clear();
    }
}

// Builds its files by hand, since load() always writes "misc\mouse".
TEST_F(MouseCursorTest, MissingCursorFileFailsTheLoadWithItsName) {
    writer_.writeDesc("animat", "aim", {"arrow 1 1"});
    writer_.writeList("animat", {{"animat", "aim"}});
    writeFile("game/arrow.ani", writeAni(0, {frameOf(4, 4)}));
    writeFile("game/arrow.col", Bytes(512, 0x22));
    remount();
    ASSERT_TRUE(animatKind().loadList());
    EXPECT_FALSE(loadMouseCursors());
    const std::vector<std::string> shown = errors("I_MOUSE");
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const std::string& line) {
        return line.find("File not found misc\\mouse") != std::string::npos;
    })) << ::testing::PrintToString(shown);
    for (int32_t i = 0; i < MOUSE_CURSOR_COUNT; ++i)
        EXPECT_EQ(mouseCursorAnimation(i), nullptr) << i;
}

TEST_F(MouseCursorTest, FrameFollowsTheClockWithinTheDirection) {
    // Four frames per direction at one frame per 1024 speed units, three directions.
    std::vector<Bytes> frames;
    // Each frame is one pixel wider than the one before, but all have their hot point at the top
    // left corner, so the pixel at the pointer belongs to even the narrowest.
    for (int32_t i = 0; i < 12; ++i)
        frames.push_back(frameOf(i + 1, 2));
    ASSERT_TRUE(load({{"scrolls", {"arrows 3 1"}}}, {{"arrows", frames}}, "mouse interface scrolls\n"));
    const AniFile& file = *findAniFile("arrows");
    ASSERT_NE(file.frames, nullptr);
    lock();
    for (const uint32_t t : {0u, 39u, 40u, 85u, 160u, 1000u, 123456u}) {
        for (int32_t direction = 0; direction < 3; ++direction) {
            SCOPED_TRACE(testing::Message() << "t " << t << " direction " << direction);
            const MouseCursorFrame chosen = mouseCursorFrame({0, 0, direction}, t);
            // A frame lasts 40 clock units and each direction owns four consecutive frames: t = 85
            // in direction 1 gives 85 / 40 = 2, then 2 + 4 = 6. At t = 160 the count wraps to the
            // direction's first frame.
            EXPECT_EQ(chosen.index, static_cast<int32_t>((t / 40) % 4) + 4 * direction);
        }
        // The draw reads the clock and the answer at the pointer (cursor 0 in direction 0 here).
        g_clock = t;
        const int32_t x = 100 + static_cast<int32_t>(t % 7);
        drawAt(x, 100);
        EXPECT_EQ(display()[100 * SCREEN_W + x], colourOf(file.frames[(t / 40) % 4]));
    }
}

// Cursor 0 has two sub-animations of two directions over four frames, so at time 0 direction 1
// starts at frame 2.
TEST_F(MouseCursorTest, AnswersOutsideTheTablesFallBack) {
    std::vector<Bytes> frames;
    for (int32_t i = 0; i < 4; ++i)
        frames.push_back(frameOf(i + 1, 2));
    ASSERT_TRUE(load({{"pointer", {"arrow 2 1", "arrow 2 1"}}, {"aim", {"cross 1 1"}}},
                     {{"arrow", frames}, {"cross", {frameOf(5, 5)}}},
                     "mouse interface pointer\nmouse attackunit aim\n"));
    const AniFile& arrowFile = *findAniFile("arrow");
    const AniFile& crossFile = *findAniFile("cross");
    struct Case {
        CursorAnswer answer;
        const AniFile* file;
        int32_t index;
    };
    // Two kinds of fallback. A cursor that is unfilled or out of range is replaced by cursor 0
    // with the sub-animation and direction kept: {5, 1, 1} gives frame 2. A sub-animation or
    // direction the cursor lacks gives frame 0 of cursor 0 instead, so {11, 0, 1} answers 0 and
    // not 2.
    const Case cases[] = {
        {{11, 0, 0}, &crossFile, 0}, {{0, 1, 1}, &arrowFile, 2},  {{5, 1, 1}, &arrowFile, 2},
        {{40, 0, 1}, &arrowFile, 2}, {{-1, 0, 0}, &arrowFile, 0}, {{11, 1, 0}, &arrowFile, 0},
        {{11, 0, 1}, &arrowFile, 0}, {{0, 2, 0}, &arrowFile, 0},  {{0, 0, 2}, &arrowFile, 0},
        {{0, -1, 0}, &arrowFile, 0}, {{0, 0, -1}, &arrowFile, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.answer.index << " " << c.answer.subAnimation << " " << c.answer.direction);
        const MouseCursorFrame chosen = mouseCursorFrame(c.answer, 0);
        EXPECT_EQ(chosen.file, c.file);
        EXPECT_EQ(chosen.index, c.index);
        ASSERT_NE(chosen.sprite, nullptr);
        EXPECT_EQ(chosen.sprite, c.file->frames[c.index]);
    }
}

// Cursor 0 is what the others fall back to; when it is unfilled the answer has a null sprite, and
// the draw must leave the display and the rectangle empty-handed.
TEST_F(MouseCursorTest, WithoutCursorZeroNothingIsDrawn) {
    ASSERT_TRUE(load({{"aim", {"cross 1 1"}}}, {{"cross", {frameOf(5, 5)}}}, "mouse attackunit aim\n"));
    EXPECT_EQ(mouseCursorFrame({3, 0, 0}, 0).sprite, nullptr);
    EXPECT_EQ(mouseCursorFrame({11, 2, 0}, 0).sprite, nullptr);
    lock();
    std::vector<uint16_t> before(display(), display() + SCREEN_W * SCREEN_H);
    drawAt(50, 50);
    EXPECT_TRUE(cursorRect().empty());
    EXPECT_TRUE(std::equal(before.begin(), before.end(), display()));
}

TEST_F(MouseCursorTest, AtTheBottomRightCornerOnlyTheVisiblePartIsSavedAndRestored) {
    loadPointer({frameOf(20, 12)});
    lock();
    // Neighbouring pixels and neighbouring rows differ, so a restore that is shifted by a pixel or
    // a row is noticed.
    for (int32_t i = 0; i < SCREEN_W * SCREEN_H; ++i)
        display()[i] = static_cast<uint16_t>(i * 7 + 3);
    const std::vector<uint16_t> picture(display(), display() + SCREEN_W * SCREEN_H);
    drawAt(SCREEN_W - 5, SCREEN_H - 3);
    // Of the 20 x 12 sprite at (635, 477), 5 columns and 3 rows are on the screen.
    EXPECT_EQ(cursorRect(), (PixelRect{SCREEN_W - 5, SCREEN_H - 3, SCREEN_W - 1, SCREEN_H - 1}));
    const uint16_t colour = colourOf(arrow().frames[0]);
    for (int32_t y = 0; y < SCREEN_H; ++y)
        for (int32_t x = 0; x < SCREEN_W; ++x) {
            const bool under = x >= SCREEN_W - 5 && y >= SCREEN_H - 3;
            ASSERT_EQ(display()[y * SCREEN_W + x], under ? colour : picture[y * SCREEN_W + x])
                << x << "," << y;
        }
    drawAt(SCREEN_W, SCREEN_H); // off the screen: nothing is shown, everything comes back
    EXPECT_TRUE(cursorRect().empty());
    EXPECT_TRUE(std::equal(picture.begin(), picture.end(), display()));
}

TEST_F(MouseCursorTest, OversizeSpriteIsClippedToTheSaveUnder) {
    loadPointer({frameOf(100, 90, 10, 20)});
    lock();
    std::fill(display(), display() + SCREEN_W * SCREEN_H, uint16_t{0x1234});
    drawAt(200, 150);
    // The corner is (200 - 10, 150 - 20), and of the 100 x 90 pixels only 64 x 64 are shown:
    // columns 190 to 253, rows 130 to 193.
    const PixelRect covered{190, 130, 190 + 63, 130 + 63};
    EXPECT_EQ(cursorRect(), covered);
    const uint16_t colour = colourOf(arrow().frames[0]);
    for (int32_t y = 0; y < SCREEN_H; ++y)
        for (int32_t x = 0; x < SCREEN_W; ++x) {
            const bool under =
                x >= covered.left && x <= covered.right && y >= covered.top && y <= covered.bottom;
            ASSERT_EQ(display()[y * SCREEN_W + x], under ? colour : 0x1234) << x << "," << y;
        }
    // The new place does not touch the old one, so every pixel of the old rectangle must be
    // background again.
    drawAt(10, 10);
    for (int32_t y = covered.top; y <= covered.bottom; ++y)
        for (int32_t x = covered.left; x <= covered.right; ++x)
            ASSERT_EQ(display()[y * SCREEN_W + x], 0x1234);
}

// Any sequence of moves, window blits and presents against a model: the display is the picture
// without the cursor, with the cursor's frame at the last drawn place over it.
TEST_F(MouseCursorTest, DisplayIsThePictureWithTheCursorAtItsLastPlace) {
    // Frames of several sizes and hot points, one wider and taller than the save-under.
    loadPointer({frameOf(12, 9, 0, 0), frameOf(30, 20, 15, 10), frameOf(80, 70, 5, 60), frameOf(1, 1),
                 frameOf(64, 64, 63, 63)});
    const AniFile& file = arrow();
    lock();
    // The fixed seed makes each run the same, so the step number in a failure message can be
    // reached again.
    std::mt19937 random(20261215);
    auto below = [&](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); };
    std::vector<uint16_t> picture(SCREEN_W * SCREEN_H);
    for (uint16_t& p : picture)
        p = static_cast<uint16_t>(random());
    std::copy(picture.begin(), picture.end(), display());
    // Not filled with the picture: the present branch writes a rectangle here before it copies
    // that same rectangle out.
    uint16_t* work = screen_.desc().workBuffer;
    bool drawn = false;
    int32_t mx = 0;
    int32_t my = 0;
    uint32_t drawnAt = 0;

    for (int step = 0; step < 600; ++step) {
        // The first step is a draw, so each blit and present that follows meets a cursor that has
        // been drawn. After that 0 is a move, 1 a window blit and 2 a present.
        const int32_t kind = step == 0 ? 0 : below(3);
        if (kind == 0) {
            // Near the edges often, so that clipping is met.
            mx = below(4) == 0 ? SCREEN_W - 1 - below(8) : below(SCREEN_W + 40) - 20;
            // One time in four within the last 8 rows, otherwise from -20 to 499, so the pointer
            // also lies off the screen at times.
            my = below(4) == 0 ? SCREEN_H - 1 - below(8) : below(SCREEN_H + 40) - 20;
            // Time moves only with a draw. Blits and presents must therefore keep showing the
            // frame that was drawn last.
            g_clock += static_cast<uint32_t>(below(100));
            drawAt(mx, my);
            drawn = true;
            drawnAt = g_clock;
        } else {
            const int32_t w = 1 + below(200);
            const int32_t h = 1 + below(150);
            const int32_t x = below(SCREEN_W + 100) - 50;
            const int32_t y = below(SCREEN_H + 100) - 50;
            // The part of the rectangle on the screen, with inclusive edges; it is empty when,
            // say, x is 650.
            const PixelRect rect =
                intersectRects({x, y, x + w - 1, y + h - 1}, {0, 0, SCREEN_W - 1, SCREEN_H - 1});
            if (kind == 1) {
                // A window picture at (x, y) copied whole.
                std::vector<uint16_t> pixels(static_cast<size_t>(w) * h);
                for (uint16_t& p : pixels)
                    p = static_cast<uint16_t>(random());
                // Copied before the blit, both to check that the caller's picture comes back
                // unchanged and to feed the model.
                const std::vector<uint16_t> untouched = pixels;
                ImageTarget target{pixels.data(), w, 0, 0, w - 1, h - 1};
                Screen::blitWindowRect(0, 0, w, h, x, y, target);
                EXPECT_EQ(pixels, untouched) << "the window picture is given back as it was";
                EXPECT_EQ((PixelRect{target.clipLeft, target.clipTop, target.clipRight, target.clipBottom}),
                          (PixelRect{0, 0, w - 1, h - 1}));
                // Window pixels map back by subtracting the window's corner: with x = -10, screen
                // column 0 shows window column 10.
                for (int32_t row = rect.top; !rect.empty() && row <= rect.bottom; ++row)
                    for (int32_t col = rect.left; col <= rect.right; ++col)
                        picture[row * SCREEN_W + col] = untouched[(row - y) * w + (col - x)];
            } else if (!rect.empty()) {
                // The map drew new pixels into the work picture, and the present copies them.
                for (int32_t row = rect.top; row <= rect.bottom; ++row)
                    for (int32_t col = rect.left; col <= rect.right; ++col)
                        picture[row * SCREEN_W + col] = work[row * SCREEN_W + col] =
                            static_cast<uint16_t>(random());
                // The cursor has to be in the work picture before the rows are copied, otherwise
                // the present would wipe it from the display until the next draw.
                MouseCursor::composeIntoRun(rect.left, rect.top, rect.right, rect.bottom);
                for (int32_t row = rect.top; row <= rect.bottom; ++row)
                    std::memcpy(display() + row * SCREEN_W + rect.left, work + row * SCREEN_W + rect.left,
                                (rect.right - rect.left + 1) * 2u);
            }
        }
        // The model's cursor: the frame of the last draw's time at the last place, 64 x 64 at most.
        PixelRect cursor{0, 0, -1, -1};
        uint16_t colour = 0;
        if (drawn) {
            // Five frames in a single direction, chosen by the time of the last draw.
            const SpriteFrame* sprite = file.frames[(drawnAt / 40) % 5];
            const int32_t left = mx + spriteOffsetX(sprite);
            const int32_t top = my + spriteOffsetY(sprite);
            // The size is held to 64 before the cut at the screen's edges, so columns off the
            // screen count too: the 80-wide frame with its corner at x = -5 reaches only to column
            // 58.
            cursor = intersectRects({left, top, left + std::min<int32_t>(spriteWidth(sprite), 64) - 1,
                                     top + std::min<int32_t>(spriteHeight(sprite), 64) - 1},
                                    {0, 0, SCREEN_W - 1, SCREEN_H - 1});
            colour = colourOf(sprite);
        }
        // The whole screen is compared after each step, so a leftover of an old cursor is caught
        // at the step that caused it, wherever it lies.
        for (int32_t row = 0; row < SCREEN_H; ++row)
            for (int32_t col = 0; col < SCREEN_W; ++col) {
                const bool under =
                    col >= cursor.left && col <= cursor.right && row >= cursor.top && row <= cursor.bottom;
                const uint16_t expected = under ? colour : picture[row * SCREEN_W + col];
                ASSERT_EQ(display()[row * SCREEN_W + col], expected)
                    << "step " << step << " kind " << kind << " at " << col << "," << row;
            }
    }
}

} // namespace
