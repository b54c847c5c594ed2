// The tooltip window on the demo's interface files: where it opens, the 200 ms a text stays after the
// last answer, key references replaced by the keys' names, the value bars with their fills and
// numbers, and no redraw for an answer that changes nothing.
#include "game/view/tooltip/tooltip_window.h"

#include "engine/file/file.h"
#include "engine/font/font.h"
#include "engine/palette/palette.h"
#include "engine/text/text.h"
#include "game/session/session.h"
#include "game/units/unit_status.h"
#include "game/view/controls/static_text.h"
#include "game/view/interface/interface_resources.h"
#include "game/view/screen/screen.h"
#include "game/view/screen/window_ids.h"
#include "game/view/user_palette.h"
#include "game/view/view.h"
#include "game/world/desc/desc.h"
#include "platform/win32/win32.h"
#include "tests/game/view/recording_draw_table.h"
#include "tests/game/world/desc/desc_fixture.h"
#include "tools/desc/interface_descriptions.h"
#include "tools/sprite/user_palette_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The demo's tooltip picture: 272 x 32, its right edge moved to column 287.
constexpr PixelRect DEMO_TOOLTIP_RECT{16, 768 - 32, 287, 767};

// The factor 263 is odd, so the values stay distinct even where they wrap at 16 bits. A pixel's
// colour therefore identifies its palette entry: with seed 17 the first three are 17, 280 and 543.
UserColours numberedColours(uint16_t seed) {
    UserColours colours{};
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i] = static_cast<uint16_t>(seed + i * 263);
    return colours;
}

// The comparison is exact, including case, and an unknown name gives -1. bindKey uses the result
// as an index straight away, so its callers must pass names from the table.
int32_t keyIndex(const char* name) {
    for (int32_t i = 0; i < KEY_BINDING_COUNT; ++i)
        if (std::strcmp(KEY_FUNCTION_NAMES[i], name) == 0)
            return i;
    return -1;
}

// The label is zeroed first and at most its size less one is copied, so it keeps a terminator even
// when the text is too long. The table is global: a caller has to save and restore it.
void bindKey(const char* name, const char* label) {
    KeyBinding& binding = keyBindings[keyIndex(name)];
    std::memset(binding.label, 0, sizeof binding.label);
    std::strncpy(binding.label, label, sizeof binding.label - 1);
}

// The kind is HINT_TEXT even for a null or empty text, which lets a test send an answer that
// claims to be a text but carries none.
HintAnswer textAnswer(const char* text) {
    HintAnswer answer;
    answer.kind = HINT_TEXT;
    answer.text = text;
    return answer;
}

// Builds the demo's interface files in the test folder and opens the real window on them. Time
// comes from g_now, drawing goes to a recording screen, and the tests feed the window through
// update or showStatus and then look at its text, bars, pixels and redraw marks.
class TooltipTest : public DescTest {
  protected:
    void SetUp() override {
        screen_.attachToHost();
        session = SessionState{};
        HotRegions::clear();
        ASSERT_TRUE(Screen::init());
        setPictureColourScale(1.0f);
        setPaletteSources({});
        std::string error;
        // The order matters from here on: files are written first, then remounted, then loaded.
        // The window can open after that, because it needs its panel entries.
        ASSERT_TRUE(writeInterfaceFiles(root_ + "/game", error)) << error;
        ASSERT_TRUE(writer_.writeList("animat", interfaceAnimationEntries()));
        writeFile("game/user.pl", writeUserPalette(numberedColours(17)));
        remount();
        ASSERT_TRUE(animatKind().loadList());
        ASSERT_TRUE(loadInterfaceResources());
        ASSERT_TRUE(loadUserPalette());
        ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_ALL));
        // The bindings are global, so they are saved before the two changes below and copied back
        // in TearDown.
        savedBindings_.assign(std::begin(keyBindings), std::end(keyBindings));
        bindKey("pause", "Pause");
        bindKey("menu", "Esc");
        // The static time survives from one test to the next, so it is put back to 1000 before the
        // window opens.
        g_now = 1000;
        win32SetClock(clock);
        TooltipWindow::open();
        ASSERT_TRUE(tip().onScreen());
    }
    // Undoes SetUp from the window outwards: the window closes before the resources and palettes
    // it draws with are freed.
    void TearDown() override {
        TooltipWindow::close();
        win32SetClock(nullptr);
        std::copy(savedBindings_.begin(), savedBindings_.end(), std::begin(keyBindings));
        freeInterfaceResources();
        resetUserPalette();
        freePalettes();
        ASSERT_TRUE(Screen::init());
        HotRegions::clear();
    }

    // Static, because the platform layer takes a plain function as its clock.
    static DWORD clock() { return g_now; }
    static Tooltip& tip() { return TooltipWindow::window(); }
    // Sets the time and runs one update at it, like a frame in which the pointer gave this answer.
    static void at(DWORD now, const HintAnswer& answer) {
        g_now = now;
        TooltipWindow::update(answer);
    }
    // The text the window holds is compared apart from the text its control displays, so a missed
    // hand-over between the two shows up.
    static std::string shown() { return tip().shownText(); }
    static std::string controlText() {
        return tip().text != nullptr && tip().text->text() != nullptr ? tip().text->text() : "";
    }
    // Whether any block of the rectangle (window coordinates) waits for its window redraw.
    static bool redrawPending(const PixelRect& rect) {
        // Adding the window's corner turns window into screen coordinates, and the shifts turn
        // these into blocks of 16 x 8 pixels. The window's own corner (16, 736) is column 1, row
        // 92. The last row and column are included, as the rectangle's edges are.
        BlockGrid& grid = Screen::interfaceGrid();
        for (int32_t row = (tip().top + rect.top) >> 3; row <= (tip().top + rect.bottom) >> 3; ++row)
            for (int32_t column = (tip().left + rect.left) >> 4; column <= (tip().left + rect.right) >> 4;
                 ++column)
                if ((grid.cell(column, row) & INTERFACE_REDRAW) != 0)
                    return true;
        return false;
    }
    // Clears this one plane, so redraws requested afterwards can be told from those of the opening
    // or of an earlier answer.
    static void clearRedraws() { Screen::interfaceGrid().clearPlane(INTERFACE_REDRAW); }
    // Draws the whole window as a redraw run would.
    void drawWindow() {
        // The recorded calls are dropped first so that drawnDigits sees this drawing alone. The
        // clip is set to the whole window, and drawContents is called directly, whether or not a
        // redraw is pending.
        screen_.clear();
        tip().setClip(tip().left, tip().top, tip().right, tip().bottom);
        tip().drawContents();
    }
    // The glyphs of the digit font that were drawn, as the number text they spell.
    std::string drawnDigits() const {
        // Each sprite call is matched by its frame pointer against the glyphs of the digit font,
        // and other sprites match nothing. Numbers follow one another without a gap: 80 and then
        // 12 would read 8012.
        std::string text;
        for (const DrawCall& call : screen_.callsOf(SLOT_DRAW_SPRITE_TO_IMAGE))
            for (const char code : std::string("0123456789/-"))
                if (fontGlyph(*digitFont(), code) == call.pointer<SpriteFrame>(2)) {
                    text.push_back(code);
                    break;
                }
        return text;
    }
    // Takes window coordinates. The pitch counts pixels, not bytes, as it is used directly in the
    // index.
    static uint16_t pixelAt(int32_t x, int32_t y) { return tip().pixels[y * tip().target.pitch + x]; }

    static inline DWORD g_now = 0;
    RecordingScreen screen_{1024, 768};
    std::vector<KeyBinding> savedBindings_;
};

// Position, identity and the empty state are checked before any answer arrives.
TEST_F(TooltipTest, OpensOnTheBottomRowsRightEdgeAtColumn639PlusThePicturesOffsetEmpty) {
    EXPECT_EQ(tip().id(), WINDOW_ID_TOOLTIP);
    EXPECT_EQ(tip().layer, LAYER_TOOLTIP);
    EXPECT_EQ(tip().rect(), DEMO_TOOLTIP_RECT);
    EXPECT_EQ(Screen::findWindowById(WINDOW_ID_TOOLTIP), &tip());
    ASSERT_NE(tip().text, nullptr);
    EXPECT_EQ(tip().text->hintId, TOOLTIP_TEXT_HINT);
    EXPECT_EQ(controlText(), "");
    // The bound is inclusive so that the slot of the double bar's second value is checked too.
    for (int32_t slot = 0; slot <= TOOLTIP_SECOND_SLOT; ++slot) {
        EXPECT_EQ(tip().barValue(slot), TOOLTIP_NO_VALUE) << slot;
        EXPECT_EQ(tip().barLength(slot), TOOLTIP_NO_BAR) << slot;
    }
    TooltipWindow::close();
    // The window object itself remains after closing and can still be asked.
    EXPECT_FALSE(tip().onScreen());
    EXPECT_EQ(Screen::findWindowById(WINDOW_ID_TOOLTIP), nullptr);
}

// SetUp has already opened the window, so it is closed first and its resources are freed before
// the second attempt. An update then has to be harmless and leave the text empty.
TEST_F(TooltipTest, WithoutItsPanelEntriesTheWindowStaysClosed) {
    TooltipWindow::close();
    freeInterfaceResources();
    TooltipWindow::open();
    EXPECT_FALSE(tip().onScreen());
    TooltipWindow::update(textAnswer("ignored"));
    EXPECT_EQ(shown(), "");
}

// A text is dropped once 200 ms have passed since the last answer with a real text. That moment
// moves on with each such answer, even if the text is the same.
TEST_F(TooltipTest, TextStaysFor200MsAfterTheLastAnswerThatCarriedOne) {
    struct Step {
        DWORD now;
        HintAnswer answer;
        const char* expected;
    };
    // The answer at 1150 sets the end to 1350. Without it the text from 1000 would be gone at
    // 1200. The empty text at 1300 does not extend the time, or the text would last until 1500.
    const Step steps[] = {
        {1000, textAnswer("Hold fire"), "Hold fire"},
        {1100, HintAnswer{}, "Hold fire"},
        {1150, textAnswer("Hold fire"), "Hold fire"}, // a new answer: 200 ms from here
        {1200, HintAnswer{}, "Hold fire"},
        {1300, textAnswer(""), "Hold fire"}, // an empty text is no answer
        {1349, HintAnswer{}, "Hold fire"},
        {1350, HintAnswer{}, ""},
        {1400, textAnswer(nullptr), ""},
    };
    for (const Step& step : steps) {
        at(step.now, step.answer);
        EXPECT_EQ(shown(), step.expected) << step.now;
        EXPECT_EQ(controlText(), step.expected) << step.now;
    }
}

// A unit's status obeys the same limit as a text: shown at 1000, it is still there at 1199 and
// gone at 1200. Bar 0 is the health and bar 4 the morale. Values and percents are independent
// inputs, so 90 with 50 percent is valid.
TEST_F(TooltipTest, UnitTextAndBarsStayFor200MsThenTheWindowEmpties) {
    UnitStatusInfo info;
    info.name = "Scout car";
    info.health = 90;
    info.healthPercent = 50;
    info.morale = 700;
    info.moralePercent = 70;
    g_now = 1000;
    tip().showStatus(info, g_now);
    at(1199, HintAnswer{}); // the pointer moved to empty ground
    EXPECT_EQ(shown(), "Scout car");
    EXPECT_EQ(tip().barValue(0), 90);
    EXPECT_EQ(tip().barValue(4), 700);
    at(1200, HintAnswer{});
    EXPECT_EQ(shown(), "");
    for (int32_t bar = 0; bar < TOOLTIP_BARS; ++bar) {
        EXPECT_EQ(tip().barValue(bar), TOOLTIP_NO_VALUE) << bar;
        EXPECT_EQ(tip().barLength(bar), TOOLTIP_NO_BAR) << bar;
    }
}

TEST_F(TooltipTest, AUnitAnswerWithItsOwnStatusRecordShowsThatRecord) {
    // An occupant in a zipline window is on no map cell: its window answers with the record itself.
    UnitStatusInfo occupant;
    occupant.name = "Medic";
    occupant.health = 6;
    occupant.healthPercent = 60;
    HintAnswer answer;
    answer.kind = HINT_UNIT;
    answer.status = &occupant;
    at(1000, answer);
    EXPECT_EQ(shown(), "Medic");
    EXPECT_EQ(tip().barValue(0), 6);
}

// The text arrives 10 ms after the unit, well inside its 200 ms, so the bars must go because of
// the new answer and not because time ran out.
TEST_F(TooltipTest, TextAnswersClearTheBarsOfAUnitShownBefore) {
    UnitStatusInfo info;
    info.name = "Tank";
    info.health = 10;
    info.healthPercent = 100;
    tip().showStatus(info, g_now);
    at(1010, textAnswer("Menu"));
    EXPECT_EQ(shown(), "Menu");
    EXPECT_EQ(tip().barValue(0), TOOLTIP_NO_VALUE);
    EXPECT_EQ(tip().barLength(0), TOOLTIP_NO_BAR);
}

// Prints its arguments, so the shown text proves that they arrive in the right order, and ends
// with a key reference that the window has to replace afterwards.
void writeGroupHint(int32_t hintId, uint32_t windowId, int32_t controlId, int32_t value, char* buffer) {
    std::snprintf(buffer, HINT_TEXT_BYTES, "hint %i of %08x/%i (%i) ~key_pause~", hintId, windowId, controlId,
                  value);
}

// The callback's output goes through the same replacement and the same 200 ms as a plain text. The
// unusual hint id of -1 must reach the callback unchanged.
TEST_F(TooltipTest, CallbackWritesTheTextWithItsArgumentsAndKeysAreNamed) {
    HintAnswer answer;
    answer.kind = HINT_CALLBACK;
    answer.callback = writeGroupHint;
    answer.hintId = -1;
    answer.windowId = WINDOW_ID_PANEL;
    answer.controlId = 4;
    answer.value = 7;
    at(1000, answer);
    EXPECT_EQ(shown(), "hint -1 of 50414e4c/4 (7) Pause");
    at(1199, HintAnswer{});
    EXPECT_EQ(shown(), "hint -1 of 50414e4c/4 (7) Pause");
    at(1200, HintAnswer{});
    EXPECT_EQ(shown(), "");
}

// This test runs without the fixture, so it saves the global bindings itself and restores them at
// the end.
TEST(TooltipKeyNames, ReferencesBecomeTheKeysDisplayNames) {
    std::vector<KeyBinding> saved(std::begin(keyBindings), std::end(keyBindings));
    bindKey("pause", "Pause");
    bindKey("menu", "Esc");
    bindKey("tmap", "");
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"Press ~key_pause~ to halt", "Press Pause to halt"},
        {"~KEY_Pause~", "Pause"},             // case does not count
        {"[~key_nothing~]", "[]"},            // not a key name: nothing
        {"~key_pause key_menu~", "PauseEsc"}, // every key word of the reference
        {"~press key_menu now~!", "Esc!"},    // other words are dropped
        {"open ~key_pause", "open Pause"},    // the reference runs to the end
        {"~~a", "a"},                         // an empty reference
        {"~key_tmap~x", "x"},                 // a key without a display name
        {"no references here", "no references here"},
    };
    for (const Case& c : cases) {
        char out[TOOLTIP_TEXT_BYTES];
        substituteKeyNames(c.text, out);
        EXPECT_STREQ(out, c.expected) << c.text;
    }
    char out[TOOLTIP_TEXT_BYTES];
    substituteKeyNames(nullptr, out);
    EXPECT_STREQ(out, "");
    // The input is 261 characters long and the result 255. The limit has to apply after the
    // replacement: cutting the input at 255 would leave just "~key_" of the reference.
    const std::string longText = std::string(250, 'a') + "~key_pause~";
    substituteKeyNames(longText.c_str(), out);
    EXPECT_EQ(std::string(out), std::string(250, 'a') + "Pause"); // 255 characters, cut
    std::copy(saved.begin(), saved.end(), std::begin(keyBindings));
}

// The length is width * percent / 100 in whole pixels. The width is read from the layout, so the
// expectations follow the demo's file. The value is stored in every case, even where the bar is
// absent.
TEST_F(TooltipTest, BarLengthsFollowThePercentOfTheBarsWidth) {
    const PixelRect* bar = tip().layoutRect(TOOLTIP_RECT_BAR);
    ASSERT_NE(bar, nullptr);
    const int32_t width = bar->right - bar->left + 1;
    struct Case {
        int32_t percent;
        uint8_t length;
    };
    // Zero percent and no bar are different states: 0 is a bar with an empty fill, while 255 and
    // -1 both mean that there is none.
    const Case cases[] = {
        {100, static_cast<uint8_t>(width)},
        {50, static_cast<uint8_t>(width / 2)},
        {1, static_cast<uint8_t>(width / 100)}, // truncated toward zero
        {0, 0},
        {255, TOOLTIP_NO_BAR}, // -1 as a signed byte
        {-1, TOOLTIP_NO_BAR},
    };
    for (const Case& c : cases) {
        tip().setBar(0, 42, c.percent);
        EXPECT_EQ(tip().barLength(0), c.length) << c.percent;
        EXPECT_EQ(tip().barValue(0), 42) << c.percent;
    }
}

// The full bar would be 300 pixels long and is limited to 127. At 30 percent it needs 90, which is
// below the limit and stays exact.
TEST_F(TooltipTest, FillOfAWideBarStopsAt127Pixels) {
    // The table is copied so that one rectangle can be widened while the others keep the demo's
    // layout.
    std::vector<PixelRect> rects(tip().rectTable, tip().rectTable + tip().rectCount);
    rects[TOOLTIP_RECT_BAR] = {0, 0, 299, 3}; // 300 pixels wide
    tip().setRectTable(rects.data(), static_cast<int32_t>(rects.size()));
    tip().setBar(0, 1, 100);
    EXPECT_EQ(tip().barLength(0), TOOLTIP_BAR_MAX_LENGTH);
    tip().setBar(0, 1, 30);
    EXPECT_EQ(tip().barLength(0), 90);
}

// The five bars cover the different cases: a plain fill, two fills over each other, a number with
// an empty fill, a hidden bar and a full one.
TEST_F(TooltipTest, BarsAreFilledInTheirColoursWithTheirNumbersBelow) {
    UnitStatusInfo info;
    info.name = "Gun";
    info.health = 80;
    info.healthPercent = 50;
    info.skill = 520;
    info.skillPercent = 52;
    info.experience = 400;
    info.experiencePercent = 25;
    info.ammo1 = 12;
    info.ammo1Percent = 0; // a number and no fill
    info.ammo2 = 9;
    info.ammo2Percent = STATUS_PERCENT_NONE; // no bar: no fill, no number
    info.morale = 300;
    info.moralePercent = 100;
    tip().showStatus(info, g_now);
    drawWindow();
    const PixelRect& health = *tip().layoutRect(TOOLTIP_RECT_BAR);
    const int32_t width = health.right - health.left + 1;
    // The fill is checked at its first and last pixel and one column beyond. Testing both the top
    // and the bottom row shows that it spans the bar's height.
    EXPECT_EQ(pixelAt(health.left, health.top), *userPalette(2));
    EXPECT_EQ(pixelAt(health.left + width / 2 - 1, health.bottom), *userPalette(2));
    EXPECT_NE(pixelAt(health.left + width / 2, health.top), *userPalette(2));
    // Bar 1: the skill's fill, the experience's drawn over it in colour 8.
    const PixelRect& skill = *tip().layoutRect(TOOLTIP_RECT_BAR + 2);
    // The experience ends at 25 percent of the width and the skill at 52, so the column just
    // behind the experience must still show the skill's colour. Bar rectangles lie two entries
    // apart in the table, so bar 1 is at offset 2.
    const int32_t experienceEnd = skill.left + width * 25 / 100;
    EXPECT_EQ(pixelAt(skill.left, skill.top), *userPalette(TOOLTIP_SECOND_COLOUR));
    EXPECT_EQ(pixelAt(experienceEnd - 1, skill.top), *userPalette(TOOLTIP_SECOND_COLOUR));
    EXPECT_EQ(pixelAt(experienceEnd, skill.top), *userPalette(7));
    const PixelRect& ammo = *tip().layoutRect(TOOLTIP_RECT_BAR + 4);
    // With 0 percent not even the first pixel is filled, although the number 12 is drawn below.
    EXPECT_NE(pixelAt(ammo.left, ammo.top), *userPalette(3));
    const PixelRect& morale = *tip().layoutRect(TOOLTIP_RECT_BAR + 8);
    EXPECT_EQ(pixelAt(morale.right, morale.bottom), *userPalette(13));
    // The numbers in bar order; the skill shown as experience over skill, the hidden bar's not at all.
    EXPECT_EQ(drawnDigits(), "80400/52012300");
}

// The base is written in front of the skill when the two differ. A base of -1 means there is none,
// and a skill of -1 suppresses the number even though a base was given.
TEST_F(TooltipTest, SkillEqualToItsBaseShowsOneNumber) {
    struct Case {
        int32_t skill;
        int32_t base;
        const char* drawn;
    };
    const Case cases[] = {{520, 520, "520"}, {520, 400, "400/520"}, {520, -1, "520"}, {-1, 400, ""}};
    for (const Case& c : cases) {
        // The bars are cleared so that a case cannot show a number left over from the one before.
        tip().clearBars();
        tip().setDoubleBar(1, c.skill, 10, c.base, 5);
        drawWindow();
        EXPECT_EQ(drawnDigits(), c.drawn) << c.skill << " " << c.base;
    }
}

// The value is 77 both times, so the percent alone decides: 255 hides the number along with the
// bar, and 0 keeps the number over an empty fill.
TEST_F(TooltipTest, NumberWithoutBarIsDrawnWhenItsValueIsSet) {
    tip().setBar(3, 77, 255);
    drawWindow();
    EXPECT_EQ(drawnDigits(), "");
    tip().setBar(3, 77, 0);
    drawWindow();
    EXPECT_EQ(drawnDigits(), "77");
}

// The window compares a new status with what it already shows and marks only what differs, so a
// pointer resting on a unit costs no drawing.
TEST_F(TooltipTest, SameAnswerOnConsecutiveFramesRedrawsNothing) {
    UnitStatusInfo info;
    info.name = "Tank";
    info.health = 30;
    info.healthPercent = 60;
    info.skill = 500;
    info.skillPercent = 50;
    info.experience = 500;
    info.experiencePercent = 50;
    tip().showStatus(info, 1000);
    // The first showing marks blocks of its own, which have to go before the repeat is judged.
    clearRedraws();
    tip().showStatus(info, 1040);
    const PixelRect whole{0, 0, tip().width() - 1, tip().height() - 1};
    EXPECT_FALSE(redrawPending(whole));
    // A changed value redraws its bar's cell and nothing else.
    info.health = 29;
    tip().showStatus(info, 1080);
    EXPECT_TRUE(redrawPending(*tip().layoutRect(TOOLTIP_RECT_CELL)));
    EXPECT_FALSE(redrawPending(*tip().layoutRect(TOOLTIP_RECT_TEXT_BOX)));
    clearRedraws();
    // Bar 1 showed a single 500 because both values were equal. Now it has to show 480/500, so a
    // change of the second value must mark the bar's cell as well.
    info.experience = 480;
    tip().showStatus(info, 1120);
    EXPECT_TRUE(redrawPending(*tip().layoutRect(TOOLTIP_RECT_CELL + 2)));
}

} // namespace
