// The menu's animated cursor: an ".ani" of alpha-palette frames through a ".col" table, drawn over the
// work screen between a save and a restore that leave the screen as it was.
#include "draw/sprite_frame.h"
#include "engine/bytes/little_endian.h"
#include "engine/input/input.h"
#include "menu/graphics/menu_cursor.h"
#include "platform/win32/win32.h"
#include "tests/menu/graphics/menu_graphics_fixture.h"
#include "tools/sprite/ani_writer.h"
#include "tools/sprite/col_writer.h"
#include "tools/sprite/sprite_palette.h"

namespace {

constexpr uint32_t ALPHA_FORMAT = 2; // the ".ani" format of alpha-palette frames
// The clock below is a lambda without captures, so the tests set its time through this variable.
DWORD g_now = 0;

class MenuCursorTest : public MenuGraphicsTest {
  protected:
    void SetUp() override {
        MenuGraphicsTest::SetUp();
        win32SetClock([]() -> DWORD { return g_now; });
        g_now = 0;
        mouseInput.x = 400;
        mouseInput.y = 300;
    }
    void TearDown() override {
        // Takes the test's clock away again, so that later tests do not read g_now.
        win32SetClock(nullptr);
        MenuGraphicsTest::TearDown();
    }

    // Entry 1 opaque white, entry 2 opaque red; entry 0 stands for transparency.
    static const SpriteAlphaPalette& palette() {
        // Made once and used for both the frames and the colour table, so the indices in the
        // frames agree with the entries in the ".col" file.
        static const SpriteAlphaPalette made(
            {alphaEntry(0x0000, 30), alphaEntry(0xFFFF, 0), alphaEntry(0xF800, 0)});
        return made;
    }

    // A w x h frame of one colour whose hot point is (hotX, hotY).
    static std::vector<uint8_t> frame(int32_t w, int32_t h, uint32_t rgb, int32_t hotX, int32_t hotY) {
        // The colour should be one the palette holds as opaque: 0xFFFFFF becomes entry 1 and
        // 0xFF0000 entry 2.
        SpritePicture picture(w, h, rgb);
        return encodeSpriteFrame(picture, {.encoding = SpriteEncoding::ALPHA,
                                           .hotX = hotX,
                                           .hotY = hotY,
                                           .trim = false,
                                           .alphaPalette = &palette()});
    }

    void writeCursor(const std::vector<std::vector<uint8_t>>& frames) {
        writeFile("menu_cur.ani", writeAni(ALPHA_FORMAT, frames));
        writeFile("menu_cur.col", writeAlphaCol(palette()));
    }
};

TEST_F(MenuCursorTest, SaveDrawRestoreLeavesTheWorkScreenAsItWas) {
    // The second frame is larger and reaches further left and up than the first.
    writeCursor({frame(4, 4, 0xFFFFFF, 1, 1), frame(8, 6, 0xFF0000, 3, 2)});
    mount();
    MenuCursor cursor;
    cursor.load("menu_cur");
    ASSERT_EQ(cursor.frameCount(), 2);
    // Time 0 shows the first frame and 50 ms the second, so the second save has to cover the
    // larger area.
    for (DWORD now : {DWORD{0}, DWORD{50}}) {
        g_now = now;
        const std::vector<uint16_t> before = workRing();
        cursor.saveBackground();
        cursor.draw();
        // Without this check the restore would also seem right if nothing had been drawn at all.
        EXPECT_NE(workRing(), before) << now;
        cursor.restoreBackground();
        EXPECT_EQ(workRing(), before) << now;
    }
}

TEST_F(MenuCursorTest, TheFrameFollowsTheTickCountTwentyTimesASecond) {
    writeCursor({frame(2, 2, 0xFFFFFF, 0, 0), frame(2, 2, 0xFF0000, 0, 0)});
    mount();
    MenuCursor cursor;
    cursor.load("menu_cur");
    struct Tick {
        DWORD now;
        uint16_t colour;
    };
    // The frame is the tick count divided by 50, modulo the two frames: 49 gives 0, 50 gives 1,
    // 100 gives 2 and so frame 0 again, and 1050 gives 21 and so frame 1.
    for (const Tick& tick :
         {Tick{0, 0xFFFF}, Tick{49, 0xFFFF}, Tick{50, 0xF800}, Tick{100, 0xFFFF}, Tick{1050, 0xF800}}) {
        g_now = tick.now;
        // No background is restored in between; both frames cover the same pixels, so the last one
        // drawn is what shows.
        cursor.draw();
        EXPECT_EQ(work(400, 300), tick.colour) << tick.now;
    }
}

TEST_F(MenuCursorTest, TheColourTableIsConvertedToTheDisplaysFormat) {
    writeCursor({frame(2, 2, 0xFFFFFF, 0, 0)});
    mount();
    // Set before the cursor is loaded. White in this 5-5-5 format is 0x7C00 + 0x03E0 + 0x001F =
    // 0x7FFF, where the 5-6-5 format has 0xFFFF.
    setMasks(0x7C00, 0x03E0, 0x001F);
    MenuCursor cursor;
    cursor.load("menu_cur");
    cursor.draw();
    EXPECT_EQ(work(400, 300), 0x7FFF);
}

TEST_F(MenuCursorTest, ACursorAtTheScreensEdgeSavesOnlyWhatIsOnTheScreen) {
    writeCursor({frame(6, 6, 0xFFFFFF, 3, 3)});
    mount();
    MenuCursor cursor;
    cursor.load("menu_cur");
    // With the hot point at 3, 3 the 6 x 6 frame covers -3 to 2 at the first corner and 796 to 801
    // across at the second. At x = -50 it lies wholly off the screen, so this test does not ask
    // for a visible change.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{799, 599}, std::pair{-50, 10}}) {
        mouseInput.x = x;
        mouseInput.y = y;
        const std::vector<uint16_t> before = workRing();
        cursor.saveBackground();
        cursor.draw();
        cursor.restoreBackground();
        EXPECT_EQ(workRing(), before) << x << ", " << y;
    }
}

TEST_F(MenuCursorTest, AMissingOrDamagedCursorDrawsNothing) {
    std::vector<uint8_t> ani = writeAni(ALPHA_FORMAT, {frame(2, 2, 0xFFFFFF, 0, 0)});
    storeU32LE(ani.data() + 4, 1000); // more frames than the file has offsets for
    writeFile("bad_cur.ani", ani);
    writeFile("bad_cur.col", writeAlphaCol(palette()));
    mount();
    // "menu_cur" was never written in this test and stands for the missing cursor; "bad_cur" has a
    // good colour table but a damaged ".ani".
    for (const char* name : {"menu_cur", "bad_cur"}) {
        MenuCursor cursor;
        cursor.load(name);
        EXPECT_FALSE(cursor.isLoaded()) << name;
        const std::vector<uint16_t> before = workRing();
        // The three calls are made without a loaded cursor, as a caller would that does not check
        // isLoaded(), and must leave the screen alone.
        cursor.saveBackground();
        cursor.draw();
        cursor.restoreBackground();
        EXPECT_EQ(workRing(), before) << name;
    }
    size_t damaged = 0;
    for (const std::string& line : log_.lines())
        damaged += line.find("Damaged file") != std::string::npos ? 1 : 0;
    // Only the damaged cursor is logged as such; the missing one does not add a second line of
    // this kind.
    EXPECT_EQ(damaged, 1u);
}

} // namespace
