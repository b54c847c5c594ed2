// The module's message box: its text (cut on a character boundary), its lines' place, the buttons of
// each set with their answers, the non-blocking notice, and the screen it leaves as it found it.
#include "draw/screen_desc.h"
#include "engine/bytes/byte_writer.h"
#include "engine/file/resource_stream.h"
#include "engine/input/input.h"
#include "engine/text/text.h"
#include "menu/graphics/menu_graphics.h"
#include "menu/graphics/pixel_format.h"
#include "menu/menu_message_box.h"
#include "menu/widgets/menu_text_block.h"
#include "tests/menu/widgets/widget_fixture.h"
#include "tools/sprite/sprite_encoder.h"
#include "tools/sprite/sprite_picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// "msgbox_bt.pck": Yes (frames 0 and 1), No (2 and 3), OK and Cancel (4 and 5), each pair at one place.
constexpr MenuFrameRect YES_RECT = {250, 260, 100, 30};
constexpr MenuFrameRect NO_RECT = {450, 260, 100, 30};
constexpr MenuFrameRect OK_RECT = {350, 260, 100, 30};

// Builds the pack in memory as a table of one 32-bit offset per frame, followed by the frames'
// bytes in the same order. The offsets count from the start of the pack.
Bytes buttonPack() {
    std::vector<std::vector<uint8_t>> frames;
    for (const MenuFrameRect& rect : {YES_RECT, YES_RECT, NO_RECT, NO_RECT, OK_RECT, OK_RECT}) {
        SpriteEncodeOptions options;
        options.encoding = SpriteEncoding::DIRECT;
        // Untrimmed, each frame keeps the full size of its rectangle, which the button regions are
        // later compared with.
        options.trim = false;
        // The hot spot is the negated place, so a frame drawn at (0, 0) lands on its rectangle:
        // Yes has the hot spot (-250, -260) and appears at (250, 260).
        options.hotX = -rect.x;
        options.hotY = -rect.y;
        frames.push_back(encodeSpriteFrame(SpritePicture(rect.w, rect.h, 0x406080), options));
    }
    ByteWriter out;
    // The first frame starts right behind the table: six frames of 4 bytes each make it 24.
    uint32_t offset = static_cast<uint32_t>(4 * frames.size());
    for (const std::vector<uint8_t>& frame : frames) {
        out.writeU32(offset);
        offset += static_cast<uint32_t>(frame.size());
    }
    for (const std::vector<uint8_t>& frame : frames)
        out.writeBytes(frame.data(), frame.size());
    return out.take();
}

class MessageBoxTest : public WidgetTest {
  protected:
    MessageBoxTest() {
        std::string menufile;
        for (int line = 0; line < 170; ++line)
            menufile += "str filler\n";
        menufile += "str Yes\nstr No\nstr OK\nstr Cancel\n";
        data("menufile", menufile);
        data("msgbox_bt.pck", buttonPack());
        data("menu.lng", "MNTXT_SAVED Game saved\n");
        mount();
        ResourceStream prototype;
        EXPECT_EQ(textTable.load("menu.lng", prototype), 1u);
        nameMenuPacks();
    }
    // The box and the text table are globals that outlive the test, so both are emptied here. The
    // box goes before the graphics its buttons are drawn from.
    ~MessageBoxTest() override {
        menuMessageBox.hide();
        menuMessageBox.release();
        freeMenuGraphics();
        textTable.clear();
    }
    // One pass of the menu's input loop for the box; the widget events its buttons told are read.
    void update() {
        menuMessageBox.update();
        takeWidgetEvents();
    }
    // Press and release get a pass each, and the held state in mouseInput is changed before the
    // event that belongs to it is pushed.
    void clickButton(uint32_t command) {
        mouseInput.leftButton = 1;
        InputEvents::push(command, REGION_LEFT_DOWN, 5, 5);
        update();
        mouseInput.leftButton = 0;
        InputEvents::push(command, REGION_LEFT_UP, 5, 5);
        update();
    }
    // Each pass clears the answer, so an answer of 1 that a test reads after this call was given
    // in the second pass, the one with the key's release.
    void pressKey(uint32_t key) {
        InputEvents::push(SOURCE_UNICODE, key + UTF_KEY_DOWN, 0, 0);
        update();
        InputEvents::push(SOURCE_UNICODE, key + UTF_KEY_UP, 0, 0);
        update();
    }
};

// The offset above row 220 is the line height times a factor over 20, in whole pixels. The factor
// is 6 for one line and 26 for three, which fits 10 x lines - 4.
TEST_F(MessageBoxTest, LinesStartAboveTheMiddleByTheirNumberAndLineHeight) {
    const struct Case {
        const char* text;
        int32_t lineHeight;
        std::vector<int32_t> tops;
    } cases[] = {
        {"one\ntwo\nsix", 10, {207, 217, 227}},   // 220 - 10 x 26 / 20
        {"one\ntwo\nsix\n", 14, {202, 216, 230}}, // a final line feed adds no line; 14 x 26 / 20 = 18
        {"one", 10, {217}},                       // 220 - 10 x 6 / 20
    };
    openScreen(MASKS_565);
    const uint16_t yellow = colour(255, 255, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The font is blue while the pixels are expected yellow, so the test also shows that the
        // box draws its text in a colour of its own.
        MenuFont& font = useTestFont(FONT_PHERMES, 0, 0, 255);
        font.setLineHeight(c.lineHeight);
        clearScreen();
        menuMessageBox.show(c.text, MSGBOX_OK);
        menuMessageBox.draw();
        // Collects the rows that must hold ink. With line height 14 and glyphs 10 high, the first
        // line covers rows 202 to 211 and rows 212 to 215 stay free.
        std::set<int32_t> inked;
        for (int32_t top : c.tops)
            for (int32_t row = top; row < top + TEST_GLYPH_HEIGHT; ++row)
                inked.insert(row);
        // The comparison works both ways: a missing row of text fails, and so does ink between the
        // lines or within 4 rows above or below them.
        for (int32_t y = c.tops.front() - 4; y < c.tops.back() + TEST_GLYPH_HEIGHT + 4; ++y)
            EXPECT_EQ(pixel(400, y) == yellow, inked.count(y) == 1) << "row " << y;
        // Three glyphs of 8, centred on x 400.
        EXPECT_EQ(pixel(388, c.tops.front()), yellow);
        // The 24 pixels of text run from 400 - 12 = 388 to 411, so 387 and 412 are the nearest
        // columns outside.
        EXPECT_NE(pixel(387, c.tops.front()), yellow);
        EXPECT_EQ(pixel(411, c.tops.front()), yellow);
        EXPECT_NE(pixel(412, c.tops.front()), yellow);
    }
}

TEST_F(MessageBoxTest, TheScreenBehindIsDarkenedAndPutBackAfterPresenting) {
    openScreen(MASKS_565);
    const uint16_t white = colour(255, 255, 255);
    screen_->draw.fillRect(0, 0, 800, 600, white);
    menuMessageBox.show("Wait", MSGBOX_NON_BLOCKING);
    // The copy has to be taken before draw(); taken later it would hold the darkened picture, and
    // restoring it would not bring the white back.
    menuMessageBox.saveScreen();
    menuMessageBox.draw();
    // Both pixels lie far from the text, one of them in the last corner, so they show that the
    // darkening reaches across the screen and not just behind the message.
    EXPECT_LT(displayRed(*screen_, pixel(10, 10)), 200);
    EXPECT_LT(displayRed(*screen_, pixel(799, 599)), 200);
    menuMessageBox.restoreScreen();
    EXPECT_EQ(pixel(10, 10), white);
    EXPECT_EQ(pixel(400, 220), white);
    EXPECT_EQ(pixel(799, 599), white);
}

TEST_F(MessageBoxTest, ANonBlockingBoxWithoutButtonsStaysUntilHidden) {
    menuMessageBox.show("Saving", MSGBOX_NON_BLOCKING);
    EXPECT_TRUE(menuMessageBox.visible());
    EXPECT_TRUE(menuMessageBox.nonBlocking());
    EXPECT_FALSE(menuMessageBox.blocking());
    EXPECT_EQ(HotRegions::find(MSGBOX_COMMAND_YES), nullptr);
    EXPECT_EQ(HotRegions::find(MSGBOX_COMMAND_NO), nullptr);
    // Enter, Escape and a click on the Yes command would close a box that has the matching button.
    // Here they must change nothing, which leaves hide() as the way out.
    pressKey(MENU_KEY_ENTER);
    pressKey(MENU_KEY_ESCAPE);
    clickButton(MSGBOX_COMMAND_YES);
    EXPECT_TRUE(menuMessageBox.visible());
    EXPECT_EQ(menuMessageBox.answer(), 0);
    menuMessageBox.hide();
    EXPECT_FALSE(menuMessageBox.visible());
    // hide() clears the flags along with the visibility.
    EXPECT_EQ(menuMessageBox.flags(), 0u);
    // Without the bit the same box stops the screens.
    menuMessageBox.show("Saving", MSGBOX_NO_BUTTONS);
    EXPECT_TRUE(menuMessageBox.blocking());
}

TEST_F(MessageBoxTest, EachButtonAnswersAndHidesTheBox) {
    const struct Case {
        const char* name;
        uint32_t flags;
        bool click;    // else the key
        uint32_t what; // command or key
        int32_t answer;
    } cases[] = {
        {"Yes clicked", MSGBOX_YES_NO, true, MSGBOX_COMMAND_YES, 1},
        {"No clicked", MSGBOX_YES_NO, true, MSGBOX_COMMAND_NO, 0},
        {"No by Escape", MSGBOX_YES_NO, false, MENU_KEY_ESCAPE, 0},
        {"OK by Enter", MSGBOX_OK, false, MENU_KEY_ENTER, 1},
        {"OK clicked", MSGBOX_OK | MSGBOX_NON_BLOCKING, true, MSGBOX_COMMAND_YES, 1},
        {"Cancel clicked", MSGBOX_CANCEL, true, MSGBOX_COMMAND_NO, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same global box is opened again for each case, so a case also depends on the one
        // before having closed it.
        menuMessageBox.show("Really?", c.flags);
        EXPECT_TRUE(menuMessageBox.visible());
        if (c.click)
            clickButton(c.what);
        else
            pressKey(c.what);
        // No and Cancel answer 0, which is also the value for no answer, so for them it is the
        // hidden box that proves the button worked.
        EXPECT_FALSE(menuMessageBox.visible());
        EXPECT_EQ(menuMessageBox.answer(), c.answer);
        // An answer lasts for one pass, so a caller has to read it after the update that closed
        // the box and before the next.
        update();
        EXPECT_EQ(menuMessageBox.answer(), 0); // each pass starts without an answer
        // Events that the box did not take would otherwise still be in the ring for the next case.
        InputEvents::clear();
    }
}

// OK and Cancel share one place but not one command: the region at (350, 260) belongs to 179 for
// OK and to 180 for Cancel.
TEST_F(MessageBoxTest, TheButtonsOfTheSetTakeTheirPlacesFromTheButtonPack) {
    const struct Case {
        uint32_t flags;
        MenuFrameRect yes; // the region of command 179, w 0 for none
        MenuFrameRect no;  // of command 180
    } cases[] = {
        {MSGBOX_YES_NO, YES_RECT, NO_RECT},
        {MSGBOX_OK, OK_RECT, {}},
        {MSGBOX_CANCEL, {}, OK_RECT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // The box is not hidden between the cases, so show() itself must remove the regions of the
        // previous set: after Yes and No, the OK box may have no region left for command 180.
        menuMessageBox.show("?", c.flags);
        for (const auto& [command, rect] :
             {std::pair{MSGBOX_COMMAND_YES, c.yes}, std::pair{MSGBOX_COMMAND_NO, c.no}}) {
            const HotRegion* region = HotRegions::find(command);
            if (rect.w == 0) {
                EXPECT_EQ(region, nullptr);
                continue;
            }
            // Stops the test here, since the lines below read through the pointer.
            ASSERT_NE(region, nullptr);
            EXPECT_EQ(region->x, rect.x);
            EXPECT_EQ(region->y, rect.y);
            EXPECT_EQ(region->width, rect.w);
            EXPECT_EQ(region->height, rect.h);
        }
    }
    // Released, the box leaves no region behind; the next show makes its buttons again.
    menuMessageBox.release();
    EXPECT_EQ(HotRegions::find(MSGBOX_COMMAND_YES), nullptr);
    EXPECT_EQ(HotRegions::find(MSGBOX_COMMAND_NO), nullptr);
    menuMessageBox.show("?", MSGBOX_OK);
    EXPECT_NE(HotRegions::find(MSGBOX_COMMAND_YES), nullptr);
}

// The accented letter takes two bytes. After 254 letters it would end at byte 256, so it is
// dropped whole and 254 bytes remain; after 253 it ends exactly at 255 and stays, and only the "b"
// is lost.
TEST_F(MessageBoxTest, ATextLongerThan255BytesIsCutOnACharacterBoundary) {
    const std::string accent = "\xC3\xA9";
    const struct Case {
        std::string text;
        std::string shown;
    } cases[] = {
        {std::string(254, 'a') + accent, std::string(254, 'a')},
        {std::string(253, 'a') + accent + "b", std::string(253, 'a') + accent},
        {std::string(300, 'a'), std::string(255, 'a')},
        {"short", "short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        menuMessageBox.show(c.text.c_str(), MSGBOX_OK);
        EXPECT_EQ(std::string(menuMessageBox.text()), c.shown);
    }
}

TEST_F(MessageBoxTest, AMenuMessageShowsTheTextOfItsKey) {
    showMenuMessage("MNTXT_SAVED", MSGBOX_OK);
    EXPECT_STREQ(menuMessageBox.text(), "Game saved");
    EXPECT_EQ(menuMessageBox.flags(), MSGBOX_OK);
    // A key that the text table does not hold is shown as it stands, so the box still has
    // something to say.
    showMenuMessage("MNTXT_UNKNOWN", MSGBOX_NON_BLOCKING);
    EXPECT_STREQ(menuMessageBox.text(), "MNTXT_UNKNOWN");
}

} // namespace
