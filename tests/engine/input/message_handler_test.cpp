/*
 * Sends window messages through the module's handle chain and compares the events they leave in
 * the ring. Setting a mouse mode links the input handler into the chain, and the mode's bits
 * decide which messages become events. Mouse messages are matched against the hot regions and
 * reported relative to the region, while key, character and timer messages carry the cursor
 * position. The tests drain the ring after their setup moves, so the comparisons see just the
 * events under test.
 */
#include "engine/font/code_page.h"
#include "tests/engine/input/input_fixture.h"
#include "tests/support/double_byte_code_page.h"

namespace {

using Events = std::vector<InputEvent>;

// Counts nodes by priority, so a handler linked twice shows up as 2.
int handlerNodes() {
    int count = 0;
    for (const ChainNode* node = moduleChains.handleChain; node != nullptr; node = node->next)
        count += node->priority == INPUT_HANDLER_PRIORITY ? 1 : 0;
    return count;
}

using MouseModeTest = InputTest;

TEST_F(MouseModeTest, HandlerSitsInTheHandleChainWhileAnyInputIsWanted) {
    EXPECT_EQ(handlerNodes(), 0);
    InputEvents::setMouseMode(3);
    EXPECT_EQ(handlerNodes(), 1);
    // Changing between two modes that want input must not link a second node, or each message
    // would be handled twice.
    InputEvents::setMouseMode(4);
    EXPECT_EQ(handlerNodes(), 1);
    InputEvents::setMouseMode(0);
    EXPECT_EQ(handlerNodes(), 0);
    EXPECT_EQ(mouseInput.mouseMode, 0u);
    InputEvents::setMouseMode(8); // no input bit: no handler
    EXPECT_EQ(handlerNodes(), 0);
}

TEST_F(MouseModeTest, HandlerNeverConsumesAMessage) {
    InputEvents::setMouseMode(7);
    // An answer of 1 means the message was not consumed and may go on to other handlers.
    EXPECT_EQ(send(WM_KEYDOWN, 'A'), 1);
    EXPECT_EQ(send(WM_MOUSEMOVE, 0, MAKELPARAM(3, 4)), 1);
}

TEST_F(MouseModeTest, CursorStartsWhereTheHostSaysItIs) {
    Win32Instance instance;
    instance.cursorX = 321;
    instance.cursorY = 123;
    AppWindow window{};
    window.instance = &instance;
    AppWindow* saved = currentWindow;
    currentWindow = &window;
    InputEvents::setMouseMode(3);
    // The window is put back before the key is sent, so the position in the event comes from the
    // copy taken when the mode was set.
    currentWindow = saved;
    EXPECT_EQ(mouseInput.x, 321);
    EXPECT_EQ(mouseInput.y, 123);
    send(WM_KEYDOWN, VK_SPACE);
    EXPECT_EQ(drain().front(), (InputEvent{SOURCE_KEYBOARD, VK_SPACE + KBD_KEY_DOWN, 321, 123}));
}

// Two overlapping regions: A (priority 5) at (0, 0) 100 by 100, B (priority 10) at (50, 50).
class RegionEventsTest : public InputTest {
  protected:
    void SetUp() override {
        InputTest::SetUp();
        InputEvents::setMouseMode(MOUSE_MODE_MOUSE);
    }
    static constexpr uint32_t A = 100;
    static constexpr uint32_t B = 200;
    // B's origin is (50, 50), so the point (60, 70) is (10, 20) in B and (60, 70) in A. B has the
    // higher priority and is asked first.
    static void addBoth(uint32_t flagsA, uint32_t flagsB) {
        HotRegions::add(0, 0, 100, 100, flagsA, A, 5);
        HotRegions::add(50, 50, 100, 100, flagsB, B, 10);
    }
};

TEST_F(RegionEventsTest, ClickOnOpaqueOverlapGoesToTheUpperRegionOnly) {
    addBoth(REGION_LEFT_DOWN, REGION_LEFT_DOWN | REGION_OPAQUE);
    moveTo(60, 70);
    drain();
    send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 70));
    EXPECT_EQ(drain(), (Events{{B, REGION_LEFT_DOWN, 10, 20}}));
}

TEST_F(RegionEventsTest, OpaqueRegionStopsOnlyTheButtonsItWants) {
    // The upper region is opaque and wants only the left button: a right click reaches the region
    // below, a left click stops at the upper one.
    addBoth(REGION_LEFT_DOWN | REGION_RIGHT_DOWN, REGION_LEFT_DOWN | REGION_OPAQUE);
    moveTo(60, 70);
    drain();
    send(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(60, 70));
    EXPECT_EQ(drain(), (Events{{A, REGION_RIGHT_DOWN, 60, 70}}));
    send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 70));
    EXPECT_EQ(drain(), (Events{{B, REGION_LEFT_DOWN, 10, 20}}));
}

TEST_F(RegionEventsTest, ClickOnPlainOverlapGoesToBothByPriority) {
    addBoth(REGION_LEFT_DOWN, REGION_LEFT_DOWN);
    moveTo(60, 70);
    drain();
    send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 70));
    EXPECT_EQ(drain(), (Events{{B, REGION_LEFT_DOWN, 10, 20}, {A, REGION_LEFT_DOWN, 60, 70}}));
}

TEST_F(RegionEventsTest, EachButtonMessageHasItsEventBit) {
    HotRegions::add(0, 0, 10, 10, 0x1FF, A, 0);
    moveTo(1, 2);
    drain();
    const struct {
        UINT message;
        uint32_t bit;
    } buttons[] = {{WM_LBUTTONDOWN, REGION_LEFT_DOWN},     {WM_LBUTTONUP, REGION_LEFT_UP},
                   {WM_LBUTTONDBLCLK, REGION_LEFT_DOUBLE}, {WM_RBUTTONDOWN, REGION_RIGHT_DOWN},
                   {WM_RBUTTONUP, REGION_RIGHT_UP},        {WM_RBUTTONDBLCLK, REGION_RIGHT_DOUBLE}};
    for (const auto& button : buttons) {
        send(button.message, 0, MAKELPARAM(1, 2));
        EXPECT_EQ(drain(), (Events{{A, button.bit, 1, 2}})) << button.message;
    }
    // The middle button has no event bit, so even a region under the cursor gets nothing.
    send(WM_MBUTTONDOWN, 0, MAKELPARAM(1, 2));
    EXPECT_TRUE(drain().empty());
}

// The last move to (120, 55) lies beyond A's right edge at 100 but inside B. Leave events come
// before the others, so A's precedes B's move despite its lower priority, and its x of 120 lies
// outside the region. Within one region, entering is reported before moving.
TEST_F(RegionEventsTest, MovingIntoAnOverlappingRegionEntersItWithoutLeavingTheFirst) {
    addBoth(REGION_MOVE | REGION_ENTER | REGION_LEAVE, REGION_MOVE | REGION_ENTER | REGION_LEAVE);
    moveTo(300, 300);
    drain();
    moveTo(20, 20);
    EXPECT_EQ(drain(), (Events{{A, REGION_ENTER, 20, 20}, {A, REGION_MOVE, 20, 20}}));
    moveTo(60, 55);
    EXPECT_EQ(drain(), (Events{{B, REGION_ENTER, 10, 5}, {B, REGION_MOVE, 10, 5}, {A, REGION_MOVE, 60, 55}}));
    moveTo(120, 55);
    EXPECT_EQ(drain(), (Events{{A, REGION_LEAVE, 120, 55}, {B, REGION_MOVE, 70, 5}}));
}

// A still gets its enter event after B has been handled, but no move event, because B is opaque
// and wants moves itself.
TEST_F(RegionEventsTest, OpaqueRegionEndsMoveEventsBelowButNotEnterEvents) {
    addBoth(REGION_MOVE | REGION_ENTER, REGION_MOVE | REGION_ENTER | REGION_OPAQUE);
    moveTo(200, 200);
    drain();
    moveTo(60, 60);
    EXPECT_EQ(drain(),
              (Events{{B, REGION_ENTER, 10, 10}, {B, REGION_MOVE, 10, 10}, {A, REGION_ENTER, 60, 60}}));
}

// The disabled region is opaque and on top, yet it neither gets events nor shields B. A region 10
// wide from 0 covers 0 to 9, so x = 10 misses it.
TEST_F(RegionEventsTest, DisabledRegionsAreIgnoredAndEdgesAreExclusive) {
    HotRegions::add(0, 0, 10, 10, 0x1FF | REGION_DISABLED | REGION_OPAQUE, A, 9);
    HotRegions::add(0, 0, 10, 10, REGION_LEFT_DOWN, B, 1);
    moveTo(9, 9);
    send(WM_LBUTTONDOWN, 0, MAKELPARAM(9, 9));
    EXPECT_EQ(drain(), (Events{{B, REGION_LEFT_DOWN, 9, 9}}));
    moveTo(10, 9);
    send(WM_LBUTTONDOWN, 0, MAKELPARAM(10, 9));
    EXPECT_TRUE(drain().empty());
}

// Read as a signed 16-bit value, 60005 would become -5531 and miss the region. Unsigned, it lies 5
// to the right of the region's edge at 60000.
TEST_F(RegionEventsTest, PositionsAreUnsigned16BitHalvesOfLParam) {
    HotRegions::add(60000, 0, 10, 10, REGION_ENTER, A, 0);
    moveTo(60005, 1);
    EXPECT_EQ(drain(), (Events{{A, REGION_ENTER, 5, 1}}));
    EXPECT_EQ(mouseInput.x, 60005);
}

TEST_F(RegionEventsTest, ButtonStatesFollowTheLastMouseMessage) {
    moveTo(1, 1, MK_LBUTTON | MK_RBUTTON);
    EXPECT_EQ(mouseInput.leftButton, 1u);
    EXPECT_EQ(mouseInput.rightButton, 1u);
    // The states come from the button flags in wParam, not from the kind of message: the flags
    // name just the right button, so the left one reads as up.
    send(WM_LBUTTONUP, MK_RBUTTON, MAKELPARAM(1, 1));
    EXPECT_EQ(mouseInput.leftButton, 0u);
    EXPECT_EQ(mouseInput.rightButton, 1u);
}

TEST_F(RegionEventsTest, MouseMessagesAreIgnoredWithoutTheMouseBit) {
    HotRegions::add(0, 0, 10, 10, 0x1FF, A, 0);
    InputEvents::setMouseMode(MOUSE_MODE_KEYBOARD);
    moveTo(5, 5);
    EXPECT_TRUE(drain().empty());
    // The position stays at 0 too, so an unwanted mouse message leaves no trace in the shared
    // state.
    EXPECT_EQ(mouseInput.x, 0);
}

// Keyboard and timer messages, with the cursor at (7, 8).
class KeyEventsTest : public InputTest {
  protected:
    void SetUp() override {
        InputTest::SetUp();
        InputEvents::setMouseMode(MOUSE_MODE_MOUSE | MOUSE_MODE_KEYBOARD);
        moveTo(7, 8);
        drain();
    }
    static InputEvent kbd(uint32_t code) { return {SOURCE_KEYBOARD, code, 7, 8}; }
    static InputEvent utf(uint32_t code) { return {SOURCE_UNICODE, code, 7, 8}; }
};

// Each message gives a pair of events. For the A key, 0x41, pressing adds 0x100 for the keyboard
// event and 0x1000000 for the Unicode one, and releasing adds 0x200 and 0x2000000. The system
// variants of the messages give the same codes.
TEST_F(KeyEventsTest, KeyDownAndUpGiveKbdThenUtfEvents) {
    send(WM_KEYDOWN, VK_KEY_A);
    send(WM_SYSKEYDOWN, VK_F10);
    send(WM_KEYUP, VK_KEY_A);
    send(WM_SYSKEYUP, VK_MENU);
    EXPECT_EQ(drain(), (Events{kbd(0x141), utf(0x1000041), kbd(0x100 + VK_F10), utf(0x1000000 + VK_F10),
                               kbd(0x241), utf(0x2000041), kbd(0x200 + VK_MENU), utf(0x2000000 + VK_MENU)}));
}

TEST_F(KeyEventsTest, TypedCharactersGiveTheByteAndItsCodePoint) {
    send(WM_CHAR, 'a');
    send(WM_SYSCHAR, 0xE4);
    // The byte and its code point differ here: the code page maps 0x80 to 0x20AC, while 0xE4 keeps
    // its value.
    send(WM_CHAR, 0x80);
    EXPECT_EQ(drain(), (Events{kbd('a'), utf('a'), kbd(0xE4), utf(0xE4), kbd(0x80), utf(0x20AC)}));
}

// The reverse of typed bytes: the code point is looked up in the code page, so 0x20AC arrives with
// the byte 0x80.
TEST_F(KeyEventsTest, CodePointsTheCodePageHasArriveAsTheirByte) {
    send(WM_UNICHAR, 0xE4);
    send(WM_UNICHAR, 0x20AC);
    EXPECT_EQ(drain(), (Events{kbd(0xE4), utf(0xE4), kbd(0x80), utf(0x20AC)}));
}

TEST_F(KeyEventsTest, OtherCodePointsArriveAsUtfEventsAlone) {
    send(WM_UNICHAR, 0x65E5);
    send(WM_UNICHAR, 0x1F600);
    send(WM_UNICHAR, 0x0141); // a /KBD code of 0x141 would read as the A key going down
    EXPECT_EQ(drain(), (Events{utf(0x65E5), utf(0x1F600), utf(0x0141)}));
    // None of these is a character: the first is the system's probe for support of the message,
    // 0xD800 is half of a surrogate pair, and 0x1000041 lies above 0x10FFFF. Passed on, the last
    // would read as the Unicode event for the A key going down.
    send(WM_UNICHAR, UNICODE_NOCHAR);
    send(WM_UNICHAR, 0xD800);
    send(WM_UNICHAR, 0x1000041);
    EXPECT_TRUE(drain().empty());
}

TEST_F(KeyEventsTest, KeyMessagesAreIgnoredWithoutTheKeyboardBit) {
    InputEvents::setMouseMode(MOUSE_MODE_MOUSE);
    send(WM_KEYDOWN, VK_KEY_A);
    send(WM_CHAR, 'a');
    EXPECT_TRUE(drain().empty());
}

TEST_F(KeyEventsTest, TimerMessagesNeedTheTimerBit) {
    send(WM_TIMER, 5);
    EXPECT_TRUE(drain().empty());
    // The new mode has no mouse bit, but the last known position is kept and still goes into the
    // timer event.
    InputEvents::setMouseMode(MOUSE_MODE_TIMER);
    send(WM_TIMER, 5);
    EXPECT_EQ(drain(), (Events{{SOURCE_TIMER, 5, 7, 8}}));
}

class DoubleByteKeyEventsTest : public KeyEventsTest {
  protected:
    // As a member it exists before SetUp runs and until after TearDown, so the double-byte code
    // page covers the whole test.
    DoubleByteCodePage page_;
};

// 0x81 is a lead byte, so it gives its keyboard event alone until 0x41 completes the character
// 0x4E41. The z afterwards shows that the lead byte is forgotten once it has been used.
TEST_F(DoubleByteKeyEventsTest, TwoByteCharacterGivesOneUtfEventAfterItsSecondByte) {
    send(WM_CHAR, 0x81);
    EXPECT_EQ(drain(), (Events{kbd(0x81)}));
    send(WM_CHAR, 0x41);
    EXPECT_EQ(drain(), (Events{kbd(0x41), utf(0x4E41)}));
    send(WM_CHAR, 'z');
    EXPECT_EQ(drain(), (Events{kbd('z'), utf('z')}));
}

// Both bytes come first and the Unicode event last, the same order as when the bytes are typed one
// by one.
TEST_F(DoubleByteKeyEventsTest, CodePointOfATwoByteCharacterArrivesAsBothBytes) {
    send(WM_UNICHAR, 0x4E41);
    EXPECT_EQ(drain(), (Events{kbd(0x81), kbd(0x41), utf(0x4E41)}));
}

} // namespace
