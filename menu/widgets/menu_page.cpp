/*
 * Looks up a page's block by its first command and builds the page from it: the background picture
 * goes into the group first, then one MenuChoice per button. The block decides where the labels
 * are read from and how many buttons get the normal style, while the briefing has its own button
 * count and frame numbers.
 */
#include "menu/widgets/menu_page.h"

#include "menu/graphics/sprite_pack.h"
#include "menu/widgets/jpeg_picture.h"
#include "menu/widgets/menu_choice.h"
#include "menu/widgets/menu_text_block.h"

#include <memory>

namespace {

constexpr MenuPageBlock PAGE_BLOCKS[] = {
    {10, 0, MENU_PAGE_ALL_NORMAL},
    {17, 8, 4},
    {25, 18, MENU_PAGE_ALL_NORMAL},
    {32, 26, MENU_PAGE_ALL_NORMAL},
    {34, 37, MENU_PAGE_ALL_NORMAL},
    {36, 44, 4},
    {49, 60, MENU_PAGE_ALL_NORMAL},
    {51, 66, MENU_PAGE_ALL_NORMAL},
    {75, 97, 2},
    {79, 109, 2},
    {83, 116, MENU_PAGE_ALL_NORMAL},
    {91, 132, MENU_PAGE_ALL_NORMAL},
    {93, 137, MENU_PAGE_ALL_NORMAL},
    {98, 145, MENU_PAGE_ALL_NORMAL},
    {100, 158, MENU_PAGE_ALL_NORMAL},
    {MENU_PAGE_BRIEFING, 32, MENU_PAGE_ALL_NORMAL},
    {111, 161, MENU_PAGE_ALL_NORMAL},
    {113, 164, MENU_PAGE_ALL_NORMAL},
    {160, 106, MENU_PAGE_ALL_NORMAL},
};

constexpr const char* PRESS_SOUND = "push";
constexpr const char* RELEASE_SOUND = "pull";

// The briefing's button i: frames 0, 2, 4, 6 for the text buttons, then 3i - 4.
int32_t briefingFrame(int32_t button) {
    // Buttons 4 to 7 land on frames 8, 11, 14 and 17.
    return button < MENU_PAGE_BRIEFING_TEXT_BUTTONS ? 2 * button : 3 * button - 4;
}

} // namespace

const MenuPageBlock* menuPageBlock(int32_t firstCommand) {
    for (const MenuPageBlock& block : PAGE_BLOCKS) {
        if (block.firstCommand == firstCommand)
            return &block;
    }
    return nullptr;
}

void loadPageTexts(MenuTextBlock& texts, int32_t firstCommand) {
    const MenuPageBlock* block = menuPageBlock(firstCommand);
    texts.load(block != nullptr ? block->firstLine : 0);
}

MenuPage::MenuPage(const char* picturePrefix, SpritePack* buttons, int32_t firstCommand) {
    add(std::make_unique<JpegPicture>(picturePrefix));
    if (buttons == nullptr)
        return;
    const MenuPageBlock* block = menuPageBlock(firstCommand);
    MenuTextBlock texts;
    if (block != nullptr)
        texts.load(block->firstLine);
    const bool briefing = firstCommand == MENU_PAGE_BRIEFING;
    int32_t count = buttons->count();
    // A page without a block gets one button for two frames, so 12 frames make 6 buttons. The
    // briefing's halved count is replaced just below.
    if (block == nullptr || briefing)
        count /= 2;
    if (briefing)
        count = MENU_PAGE_BRIEFING_BUTTONS;
    const int32_t normal =
        block == nullptr || block->normalButtons == MENU_PAGE_ALL_NORMAL ? count : block->normalButtons;
    for (int32_t i = 0; i < count; ++i) {
        // Picture buttons are small although the briefing's block asks for normal ones throughout.
        const bool picture = briefing && i >= MENU_PAGE_BRIEFING_TEXT_BUTTONS;
        const MenuChoiceStyle style =
            i < normal && !picture ? MenuChoiceStyle::NORMAL : MenuChoiceStyle::SMALL;
        auto choice = std::make_unique<MenuChoice>(buttons, briefing ? briefingFrame(i) : i,
                                                   static_cast<uint32_t>(firstCommand + i), style);
        choice->setLabel(texts.label(i), texts.underlineMask(i), texts.hotkey(i));
        choice->setSounds(PRESS_SOUND, RELEASE_SOUND);
        choice->setPictureOnly(picture);
        add(std::move(choice));
    }
}
