/*
 * Checks how a menu page builds its children from a pack's frames, its first command and the texts
 * in menufile. The background picture is child -1 and the buttons count from 0, so childCount() is
 * one more than the number of buttons. The command picks a block, which says where the page's
 * texts start and how many buttons have the normal style; the briefing page has a layout of its
 * own. Pages are made after mount(), with the data written before it.
 */
#include "menu/widgets/jpeg_picture.h"
#include "menu/widgets/menu_choice.h"
#include "menu/widgets/menu_page.h"
#include "tests/menu/widgets/widget_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<MenuFrameRect> frameRects(int32_t count) {
    std::vector<MenuFrameRect> rects;
    for (int32_t i = 0; i < count; ++i)
        rects.push_back({20, 10 + 30 * i, 100, 25});
    return rects;
}

class MenuPageTest : public WidgetTest {
  protected:
    // The kind is checked first because the cast to MenuChoice relies on it.
    const MenuChoice& button(const MenuPage& page, int32_t i) {
        const MenuWidget* widget = page.child(i);
        EXPECT_NE(widget, nullptr);
        EXPECT_EQ(widget->kind(), MENU_KIND_CHOICE);
        return static_cast<const MenuChoice&>(*widget);
    }
};

TEST_F(MenuPageTest, ButtonsTakeFramesCommandsAndTheirBlocksTexts) {
    // Section of command 17 starts at line 8: four normal buttons, the rest small.
    std::string file;
    for (int i = 0; i < 8; ++i)
        file += "str filler\n";
    // The title is no button. In a btn line the last word gives the hotkey, its first letter in
    // upper case or 27 for esc, and the & marks the underlined letter: T&wo has the mask T_. The
    // next str line ends the section, so the sixth button has no text.
    file += "str Title\nbtn &One o\nbtn T&wo w\nbtn Three esc\nbtn Four f\nbtn Five v\nstr next\n";
    data("menufile", file);
    mount();
    MemoryPack pack(frameRects(6));
    MenuPage page("sp1bk", &pack.pack(), 17);
    ASSERT_EQ(page.childCount(), 7);
    EXPECT_EQ(page.child(-1)->kind(), MENU_KIND_JPEG_PICTURE);
    const char* labels[] = {"One", "Two", "Three", "Four", "Five", ""};
    const char* masks[] = {"_", "T_", "Three", "Four", "Five", ""};
    const int32_t hotkeys[] = {'O', 'W', 27, 'F', 'V', 0};
    for (int32_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const MenuChoice& choice = button(page, i);
        EXPECT_EQ(choice.command(), static_cast<uint32_t>(17 + i));
        EXPECT_EQ(choice.baseFrame(), i);
        EXPECT_EQ(choice.style(), i < 4 ? MenuChoiceStyle::NORMAL : MenuChoiceStyle::SMALL);
        EXPECT_FALSE(choice.pictureOnly());
        EXPECT_STREQ(choice.label(), labels[i]);
        EXPECT_STREQ(choice.underlineMask(), masks[i]);
        EXPECT_EQ(choice.hotkey(), hotkeys[i]);
    }
}

TEST_F(MenuPageTest, BriefingPageHasFourTextButtonsThenFourPictureButtons) {
    mount();
    MemoryPack pack(frameRects(18));
    MenuPage page("brief", &pack.pack(), MENU_PAGE_BRIEFING);
    ASSERT_EQ(page.childCount(), 1 + 8);
    // Text buttons take two frames each, from 0, 2, 4 and 6. Picture buttons start three apart, at
    // 8, 11, 14 and 17, the last of the 18 frames.
    const int32_t frames[] = {0, 2, 4, 6, 8, 11, 14, 17};
    for (int32_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const MenuChoice& choice = button(page, i);
        EXPECT_EQ(choice.baseFrame(), frames[i]);
        EXPECT_EQ(choice.command(), static_cast<uint32_t>(MENU_PAGE_BRIEFING + i));
        EXPECT_EQ(choice.pictureOnly(), i >= 4);
        EXPECT_EQ(choice.style(), i >= 4 ? MenuChoiceStyle::SMALL : MenuChoiceStyle::NORMAL);
    }
}

TEST_F(MenuPageTest, APageWithoutTextsHasHalfAsManyButtonsAndNoPackOnlyItsPicture) {
    mount();
    MemoryPack pack(frameRects(6));
    // No block belongs to command 300, so the 6 frames are shared out two to a button: 3 buttons,
    // all with empty labels.
    MenuPage plain("other", &pack.pack(), 300);
    EXPECT_EQ(plain.childCount(), 1 + 3);
    EXPECT_STREQ(button(plain, 0).label(), "");
    EXPECT_EQ(button(plain, 2).style(), MenuChoiceStyle::NORMAL);
    MenuPage bare("other", nullptr, 10);
    EXPECT_EQ(bare.childCount(), 1);
}

TEST(MenuPageBlocks, FirstLinesAndNormalButtons) {
    struct Case {
        int32_t command, line, normal;
    } cases[] = {{10, 0, MENU_PAGE_ALL_NORMAL},
                 {17, 8, 4},
                 {36, 44, 4},
                 {75, 97, 2},
                 {79, 109, 2},
                 {102, 32, MENU_PAGE_ALL_NORMAL},
                 {160, 106, MENU_PAGE_ALL_NORMAL},
                 {113, 164, MENU_PAGE_ALL_NORMAL}};
    for (const Case& c : cases) {
        const MenuPageBlock* block = menuPageBlock(c.command);
        ASSERT_NE(block, nullptr) << c.command;
        EXPECT_EQ(block->firstLine, c.line);
        EXPECT_EQ(block->normalButtons, c.normal);
    }
    // Just a page's first command finds a block: 11 does not fall back to the block of 10.
    EXPECT_EQ(menuPageBlock(11), nullptr);
}

} // namespace
