// The message box on the screen with "msgb.dat" from our writer: where boxes open and how they stack,
// the buttons each pair of text numbers gives, the keys, the answer that closes the box before it
// travels on, the block's life from the first box to the last, and a damaged block.
#include "draw/sprite_frame.h"
#include "engine/text/text.h"
#include "game/flow/command_queue.h"
#include "game/view/interface/interface_state.h"
#include "game/view/menu_controls/menu_controls.h"
#include "game/view/message_box/message_box.h"
#include "game/view/message_box/message_box_window.h"
#include "game/view/screen/window.h"
#include "tests/game/view/menu_controls/screen_files_fixture.h"
#include "tests/game/view/screen_test_support.h"
#include "tools/pack/record_pack_writer.h"
#include "tools/sprite/interface_art.h"
#include "tools/sprite/message_box_art.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using Records = std::vector<std::vector<uint8_t>>;

// Opens message boxes on a recording screen and checks where they stand, which buttons they carry
// and what they answer. Each test starts with 120 numbered texts in place of the game's text
// table, a freshly written block file and one map window on layer 0. Boxes are opened through
// openMessageBox, looked up again by window id and driven by keys, mouse calls or whole interface
// frames, after which the answers are read back from the event ring or the command queue. The text
// table, the count of open boxes and the loaded block are shared state, so the boxes have to be
// closed before the texts they were opened with go away.
constexpr uint32_t CE = WINDOW_ID_CONFIRM_EXIT_BOX;
constexpr uint32_t OV = WINDOW_ID_OVERWRITE_BOX;

class MessageBoxTest : public ScreenFilesTest {
  protected:
    MessageBoxTest() {
        for (size_t i = 0; i < texts_.size(); ++i) {
            char text[32];
            // Text 115 becomes "T115", so a caption tells by itself which text number it came
            // from.
            std::snprintf(text, sizeof text, "T%zu", i);
            texts_[i] = text;
        }
        // A pointer from c_str() holds only until its string is changed, so the pointers are taken
        // once all the texts are written, and texts_ must stay untouched after that.
        for (size_t i = 0; i < texts_.size(); ++i)
            textPointers_[i] = texts_[i].c_str();
        savedTexts_ = gameTexts;
        savedCount_ = gameTextCount;
        gameTexts = textPointers_.data();
        gameTextCount = static_cast<uint32_t>(texts_.size());
        writeBlock(messageBoxRecords());
        map_ = std::make_unique<RecordingArea>(fourCharId("FILD"), PixelRect{0, 0, 1023, 767});
        Screen::addWindow(*map_, 0);
    }
    // This body runs before the base destructor unmounts the files and starts the screen anew. The
    // boxes go first, while gameTexts still points at texts_; the old table is put back before the
    // strings are destroyed.
    ~MessageBoxTest() override {
        closeAllMessageBoxes();
        map_.reset();
        gameTexts = savedTexts_;
        gameTextCount = savedCount_;
    }

    // The folder is mounted afresh after every write, so the next load finds the new file. Call it
    // only while no box is open, because an already loaded block is not read again.
    void writeBlock(const Records& records) {
        EXPECT_TRUE(writeRecordPackFile(path(MESSAGE_BOX_FILE), records));
        mount();
    }
    // Gives null both when no window has the id and when the window that has it is not a message
    // box.
    static MessageBoxWindow* box(uint32_t id) {
        return dynamic_cast<MessageBoxWindow*>(Screen::findWindowById(id));
    }
    static bool open(uint32_t id, uint32_t b1, uint32_t b2) {
        return openMessageBox("i_msgb", id, "Question\nsecond line", b1, b2, true);
    }
    // Offers the key straight to the screen without the event ring; the result is 1 when a window
    // takes it and 0 when none does.
    static int32_t key(uint32_t c) { return Screen::offerKey({SOURCE_UNICODE, c, 0, 0}); }
    // The buttons of a box: id and caption.
    static std::vector<std::pair<int32_t, std::string>> buttons(MessageBoxWindow& b) {
        // Walks the controls from the bottom up, so the pairs come in stacking order; controls
        // that are not push buttons, such as the text, fail the cast and are passed over.
        std::vector<std::pair<int32_t, std::string>> found;
        for (Control* c = b.controlsBottom; c != nullptr; c = c->higher)
            if (auto* button = dynamic_cast<MN_PBUTTON*>(c))
                found.push_back({button->id, button->text()});
        return found;
    }

    // 120 entries cover the highest text number used here, 116.
    std::array<std::string, 120> texts_;
    std::array<const char*, 120> textPointers_{};
    const char** savedTexts_ = nullptr;
    uint32_t savedCount_ = 0;
    std::unique_ptr<RecordingArea> map_;
};

TEST_F(MessageBoxTest, SecondBoxOpensSixteenPixelsRightAndLowerAndAboveTheFirst) {
    ASSERT_TRUE(open(CE, 115, 116));
    ASSERT_TRUE(open(OV, 108, 109));
    MessageBoxWindow* first = box(CE);
    MessageBoxWindow* second = box(OV);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // A 320 x 120 box on 1024 x 768: x = 352, y = 324, y rounded down to a multiple of 8.
    EXPECT_EQ(first->rect(), (PixelRect{352, 320, 352 + 319, 320 + 119}));
    EXPECT_EQ(second->left - first->left, 16);
    // The step of 16 is itself a multiple of 8, so rounding y down to 8 leaves the distance
    // between the two boxes at exactly 16.
    EXPECT_EQ(second->top - first->top, 16);
    EXPECT_EQ(first->layer, LAYER_MESSAGE_BOX);
    EXPECT_EQ(second->layer, first->layer + 1);
    EXPECT_EQ(Screen::topWindow(), second);
    EXPECT_EQ(MessageBoxWindow::openCount(), 2);
}

TEST_F(MessageBoxTest, PlacementKeepsClearOfTheScreensBottomAndCascades) {
    struct Case {
        const char* name;
        int32_t n, x0, y0, w, h, screenW, screenH;
        PixelRect expected;
    };
    // The expected rectangles include their last pixel: 352 + 320 - 1 = 671. The third box is two
    // steps of 16 further on, at 384 and 352. The frame origin is added after the rounding, giving
    // 352 - 5 = 347 and 320 + 3 = 323, which are no longer multiples of 8.
    const std::vector<Case> cases = {
        {"centred", 1, 0, 0, 320, 120, 1024, 768, {352, 320, 671, 439}},
        {"third box", 3, 0, 0, 320, 120, 1024, 768, {384, 352, 703, 471}},
        {"frame origin", 1, -5, 3, 320, 120, 1024, 768, {347, 323, 666, 442}},
        // 480 high on 640 x 480: y = 0, 480 + 0 > 300, so y = 480 - 480 - 160, then at least 0; x = 220
        // rounded down to a multiple of 16.
        {"too high for the bottom margin", 1, 0, 0, 200, 480, 640, 480, {208, 0, 407, 479}},
        // 200 high on 640 x 480: y = 140, 340 > 300, so y = 120.
        {"near the bottom", 1, 0, 0, 200, 200, 640, 480, {208, 120, 407, 319}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageBoxWindow::placement(c.n, c.x0, c.y0, c.w, c.h, c.screenW, c.screenH), c.expected)
            << c.name;
}

// Windows on layer 540 or higher are passed over. The box goes one above the highest window that
// remains, but no lower than LAYER_MESSAGE_BOX: with 450 and 545 open the answer is 451, and with
// 10 and 25 it is the fixed layer.
TEST_F(MessageBoxTest, LayerLiesBelowTheTopWindowsAndAboveTheRest) {
    struct Case {
        const char* name;
        std::vector<int32_t> layers; // beside the map's 0
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {"only the map", {}, LAYER_MESSAGE_BOX},
        {"a window at 450", {450}, 451},
        {"a window at 600 is passed", {600}, LAYER_MESSAGE_BOX},
        {"450 under 545", {450, 545}, 451},
        {"low windows", {10, 25}, LAYER_MESSAGE_BOX},
    };
    for (const Case& c : cases) {
        // The areas of a case are destroyed at the end of its round, and the next case relies on
        // their having left the screen: a 450 left behind would turn the result for 600 into 451.
        std::vector<std::unique_ptr<RecordingArea>> areas;
        for (int32_t layer : c.layers) {
            // Adding the layer to the id gives each area of a case an id of its own.
            areas.push_back(
                std::make_unique<RecordingArea>(fourCharId("AREA") + layer, PixelRect{0, 0, 15, 7}));
            Screen::addWindow(*areas.back(), layer);
        }
        EXPECT_EQ(MessageBoxWindow::layerAboveWindows(), c.expected) << c.name;
    }
    // The result is -1 when there is no window to build on, be it that the screen is empty or that
    // its only window lies at 700.
    Screen::removeWindow(*map_);
    EXPECT_EQ(MessageBoxWindow::layerAboveWindows(), -1) << "no window";
    RecordingArea high(fourCharId("HIGH"), PixelRect{0, 0, 15, 7});
    Screen::addWindow(high, 700);
    EXPECT_EQ(MessageBoxWindow::layerAboveWindows(), -1) << "every window 540 or more";
}

// A second button appears only if its number differs from the first and is neither 0 nor 1. Escape
// is allowed only with two buttons, since it stands for the second answer.
TEST_F(MessageBoxTest, ButtonNumbersGiveOneOrTwoButtons) {
    struct Case {
        uint32_t b1, b2;
        std::vector<std::pair<int32_t, std::string>> buttons;
        bool escape;
    };
    const std::vector<Case> cases = {
        {115, 116, {{1, "T115"}, {2, "T116"}}, true},
        {115, 115, {{1, "T115"}}, false},
        {108, 0, {{1, "T108"}}, false},
        {108, 1, {{1, "T108"}}, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(open(CE, c.b1, c.b2));
        MessageBoxWindow* b = box(CE);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(buttons(*b), c.buttons) << c.b1 << "," << c.b2;
        EXPECT_EQ(b->escapeAllowed, c.escape ? 1 : 0);
        auto* text = dynamic_cast<MN_TEXT*>(b->findControl(MESSAGE_BOX_TEXT_ID));
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text->text(), "Question\nsecond line");
        // The one button lies in rectangle 3, the two in 4 and 5: each caption centred in its own.
        for (Control* ctl = b->controlsTop; ctl != nullptr; ctl = ctl->lower)
            if (auto* button = dynamic_cast<MN_PBUTTON*>(ctl)) {
                // The ids count from 1, so button 2 of a pair belongs to rectangle 4 + 2 - 1 = 5.
                // A lone button also has id 1 but takes the rectangle kept for single buttons.
                const int32_t index =
                    c.buttons.size() == 1 ? MSGB_RECT_ONE_BUTTON : MSGB_RECT_FIRST_BUTTON + button->id - 1;
                const PixelRect* r = b->layoutRect(index);
                ASSERT_NE(r, nullptr);
                // With 7 spare pixels, 3 fall on the left and 4 on the right, so the difference
                // may be 0 or 1 and nothing else.
                const int32_t spareLeft = button->textRect.left - r->left;
                const int32_t spareRight = r->right - button->textRect.right;
                EXPECT_GE(spareLeft, 0);
                EXPECT_LE(spareRight - spareLeft, 1) << "centred, the odd pixel on the right";
                EXPECT_GE(spareRight - spareLeft, 0);
            }
        // The next case opens a box with the same id, and box() has to find that one rather than
        // this.
        closeMessageBoxes(CE);
        EXPECT_EQ(box(CE), nullptr);
    }
}

TEST_F(MessageBoxTest, OneButtonBoxIgnoresEscapeAndEnterAnswersOne) {
    ASSERT_TRUE(open(CE, 115, 115));
    EXPECT_EQ(key(27), 0);
    // Reading the events also empties the ring, so what the pump returns further down can only
    // stem from Enter.
    EXPECT_TRUE(events().empty());
    EXPECT_NE(box(CE), nullptr);
    EXPECT_EQ(key(13), 1);
    // The box takes its own answer, closes, and sends it on to whoever waits for it.
    const std::vector<InputEvent> answers = pump();
    // The box takes the answer when it is first offered. The one it sends on finds no box any
    // more, so it comes back as the single event nobody took.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].code, CE);
    EXPECT_EQ(answers[0].x, MESSAGE_BOX_ANSWER_FIRST);
    EXPECT_EQ(answers[0].y, 0);
    EXPECT_EQ(box(CE), nullptr);
    EXPECT_EQ(MessageBoxWindow::openCount(), 0);
}

TEST_F(MessageBoxTest, TwoButtonBoxAnswersTwoForEscapeAndForItsSecondButton) {
    ASSERT_TRUE(open(CE, 115, 116));
    EXPECT_EQ(key(27), 1);
    std::vector<InputEvent> answers = pump();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].x, MESSAGE_BOX_ANSWER_SECOND);
    EXPECT_EQ(box(CE), nullptr);

    ASSERT_TRUE(open(CE, 115, 116));
    MessageBoxWindow* b = box(CE);
    ASSERT_NE(b, nullptr);
    auto* second = dynamic_cast<MN_PBUTTON*>(b->findControl(2));
    ASSERT_NE(second, nullptr);
    const int32_t x = second->textRect.left + 1;
    const int32_t y = second->textRect.top + 1;
    // onMouse is called directly, past the input code, so the button state has to be set by hand
    // to agree with each event. The box must survive both calls; after the pump b points to a
    // closed box and may not be used.
    mouseInput.leftButton = 1;
    b->onMouse({b->id(), REGION_LEFT_DOWN, x, y});
    mouseInput.leftButton = 0;
    b->onMouse({b->id(), REGION_LEFT_UP, x, y});
    EXPECT_EQ(clicks(), 1);
    answers = pump();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].code, CE);
    EXPECT_EQ(answers[0].x, MESSAGE_BOX_ANSWER_SECOND);
    EXPECT_EQ(box(CE), nullptr);
}

TEST_F(MessageBoxTest, ClosingByIdLeavesOtherBoxesAndClosingAllLeavesNone) {
    ASSERT_TRUE(open(CE, 115, 116));
    ASSERT_TRUE(open(OV, 108, 109));
    ASSERT_TRUE(open(CE, 115, 116));
    // Two boxes share this id and both have to go: the count falls from 3 to 1, not to 2.
    closeMessageBoxes(CE);
    EXPECT_EQ(box(CE), nullptr);
    EXPECT_NE(box(OV), nullptr);
    EXPECT_EQ(MessageBoxWindow::openCount(), 1);
    ASSERT_TRUE(open(fourCharId("mbXX"), 108, 0));
    closeAllMessageBoxes();
    EXPECT_EQ(Screen::topWindow(), map_.get());
    EXPECT_EQ(MessageBoxWindow::openCount(), 0);
    EXPECT_FALSE(MessageBoxWindow::blockLoaded());
    EXPECT_TRUE(events().empty()) << "closing answers nothing";
}

TEST_F(MessageBoxTest, LastCloseFreesTheBlockAndTheNextOpenLoadsItAgain) {
    ASSERT_TRUE(open(CE, 115, 116));
    ASSERT_TRUE(open(OV, 108, 109));
    EXPECT_TRUE(MessageBoxWindow::blockLoaded());
    closeMessageBoxes(CE);
    EXPECT_TRUE(MessageBoxWindow::blockLoaded()) << "one box still open";
    closeMessageBoxes(OV);
    EXPECT_FALSE(MessageBoxWindow::blockLoaded());
    EXPECT_EQ(MessageBoxWindow::openCount(), 0);
    // A new block with a larger background: the next box has its size, so it was read again.
    Records records = messageBoxRecords();
    // Only the background differs from the standard block, whose boxes are 320 wide, so a width of
    // 400 can come only from the new file.
    records[MSGB_BACKGROUND] = encodeInterfacePicture(SpritePicture(400, 200, 0x20282C));
    writeBlock(records);
    ASSERT_TRUE(open(OV, 108, 109));
    EXPECT_EQ(box(OV)->width(), 400);
    EXPECT_EQ(MessageBoxWindow::openCount(), 1);
}

TEST_F(MessageBoxTest, DamagedBlockOpensNoBox) {
    struct Case {
        const char* name;
        int32_t entry;
        std::vector<uint8_t> bytes;
    };
    // Each case spoils one entry and leaves the others sound, so the refusal can be put down to
    // that entry. Rectangles take 16 bytes and the box needs six: five are too few, and six with
    // three bytes over are refused as well.
    const std::vector<Case> cases = {
        {"short rectangle table", MSGB_RECTS, std::vector<uint8_t>(16 * 5)},
        {"broken rectangle record", MSGB_RECTS, std::vector<uint8_t>(16 * 6 + 3)},
        {"background no frame", MSGB_BACKGROUND, std::vector<uint8_t>{1, 2, 3}},
        {"no text font", MSGB_TEXT_FONT, {}},
        {"button font too short", MSGB_BUTTON_FONT, std::vector<uint8_t>(100)},
        {"colours short", MSGB_BUTTON_NORMAL, std::vector<uint8_t>(510)},
        {"palette missing", MSGB_PALETTE, {}},
    };
    for (const Case& c : cases) {
        Records records = messageBoxRecords();
        records[static_cast<size_t>(c.entry)] = c.bytes;
        writeBlock(records);
        EXPECT_FALSE(open(CE, 115, 116)) << c.name;
        EXPECT_EQ(box(CE), nullptr) << c.name;
        EXPECT_EQ(MessageBoxWindow::openCount(), 0) << c.name;
        // A failed open must also let go of the block, or the next case would be tried against the
        // one still in memory.
        EXPECT_FALSE(MessageBoxWindow::blockLoaded()) << c.name;
    }
    Records shortPack = messageBoxRecords();
    // Seven records are entries 0 to 6, so the first one missing is entry 7.
    shortPack.resize(7);
    writeBlock(shortPack);
    EXPECT_FALSE(open(CE, 115, 116)) << "no entry 7";
    // The folder is unmounted before the file is removed and mounted again without it, so the file
    // index no longer knows the name.
    unmountAll();
    std::remove(path(MESSAGE_BOX_FILE).c_str());
    mount();
    EXPECT_FALSE(open(CE, 115, 116)) << "no file";
    EXPECT_EQ(Screen::topWindow(), map_.get());
}

TEST_F(MessageBoxTest, BackgroundIsDrawnWithTheBoxPaletteAtTheWindowsCorner) {
    ASSERT_TRUE(open(CE, 115, 116));
    MessageBoxWindow* b = box(CE);
    ASSERT_NE(b, nullptr);
    // Clearing the record first makes sure that the call found below was made by drawBackground.
    screen_.clear();
    b->setClip(b->left, b->top, b->right, b->bottom);
    b->drawBackground();
    const DrawCall* call = screen_.last(56);
    ASSERT_NE(call, nullptr);
    // Drawing coordinates count from the window's own corner, so they are 0 and 0 although the box
    // stands at 352, 320 on the screen.
    EXPECT_EQ(call->arg(0), 0);
    EXPECT_EQ(call->arg(1), 0);
}

TEST_F(MessageBoxTest, ConfirmExitBoxAnswersOneThroughTheInterfacePumpAndLeavesTheGame) {
    struct Case {
        uint32_t key;
        bool leaves;
    };
    for (const Case& c : std::vector<Case>{{13, true}, {27, false}}) {
        CommandQueue::reset();
        ASSERT_TRUE(open(CE, 115, 116));
        // The key goes through the event ring here, unlike key(), because the frame itself has to
        // fetch it and hand it to the box.
        InputEvents::push(SOURCE_UNICODE, c.key, 0, 0);
        // One frame: the key reaches the box, its answer closes it and travels on to the pump.
        InterfaceState::frame();
        EXPECT_EQ(box(CE), nullptr) << c.key;
        // Enter puts exactly one command in the queue and Escape none. The count is asserted
        // before commands[0] is read, as that entry means nothing in an empty queue.
        ASSERT_EQ(CommandQueue::count, c.leaves ? 1 : 0) << c.key;
        if (c.leaves) {
            EXPECT_EQ(CommandQueue::commands[0].code, COMMAND_GAME);
            EXPECT_EQ(CommandQueue::commands[0].x, GAME_LEAVE);
        }
    }
    // The queue is global, so the leave command must not remain for a later test.
    CommandQueue::reset();
}

} // namespace
