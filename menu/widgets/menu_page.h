#pragma once
// MenuPage: the standard menu page: a background picture and a column of text buttons from a button
// pack, button i on frame i with command first + i, labelled from the block of the menu text file that
// belongs to the first command. Screens derive from it or hold one.
#include "menu/widgets/screen_group.h"

#include <cstdint>

class SpritePack;

// Where a page's texts start in "menufile" and how many of its buttons use the normal fonts (the rest
// use the small ones).
struct MenuPageBlock {
    int32_t firstCommand;
    int32_t firstLine;
    int32_t normalButtons; // MENU_PAGE_ALL_NORMAL: every button
};

constexpr int32_t MENU_PAGE_ALL_NORMAL = -1;
// The briefing's page: four text buttons on every second frame, then four picture buttons.
constexpr int32_t MENU_PAGE_BRIEFING = 102;
constexpr int32_t MENU_PAGE_BRIEFING_BUTTONS = 8;
constexpr int32_t MENU_PAGE_BRIEFING_TEXT_BUTTONS = 4;

class MenuTextBlock;

// The block of a page, or null for a first command without texts.
const MenuPageBlock* menuPageBlock(int32_t firstCommand);
// Loads the texts of the page's block into `texts` (from line 0 for a page without a block).
void loadPageTexts(MenuTextBlock& texts, int32_t firstCommand);

class MenuPage : public ScreenGroup {
  public:
    // A null pack makes a page with its background alone.
    MenuPage(const char* picturePrefix, SpritePack* buttons, int32_t firstCommand);
};
