#include "menu/graphics/menu_graphics.h"

#include <cstddef>

namespace {

SpritePack g_menuPacks[MENU_PACK_COUNT];
MenuFont g_menuFonts[MENU_FONT_COUNT];
MenuCursor g_menuCursor;

// "font_phermes" sits lower in its line and needs two more pixels; "font_plastilin_s" is set tight.
constexpr int32_t PHERMES_BASELINE_OFFSET = 3;
constexpr int32_t PHERMES_EXTRA_HEIGHT = 2;
constexpr int32_t PLASTILIN_S_SPACING = -3;

} // namespace

SpritePack& menuPack(MenuPackId id) {
    return g_menuPacks[id];
}

MenuFont& menuFont(MenuFontId id) {
    return g_menuFonts[id];
}

MenuCursor& menuCursor() {
    return g_menuCursor;
}

void nameMenuPacks() {
    for (int i = 0; i < MENU_PACK_COUNT; ++i)
        (void)g_menuPacks[i].load(MENU_PACK_NAMES[i], false);
}

void loadMenuFonts() {
    for (int i = 0; i < MENU_FONT_COUNT; ++i)
        g_menuFonts[i].load(MENU_FONT_NAMES[i],
                            i == FONT_COMIC30 ? MenuFontKind::SPRITE_PACK : MenuFontKind::BITMAP);
}

void prepareMenuGraphics() {
    for (SpritePack& pack : g_menuPacks)
        pack.setPixelFormat();
    for (MenuFont& font : g_menuFonts)
        font.prepare();
    MenuFont& phermes = g_menuFonts[FONT_PHERMES];
    phermes.setBaselineOffset(PHERMES_BASELINE_OFFSET);
    phermes.setLineHeight(phermes.lineHeight() + PHERMES_EXTRA_HEIGHT);
    g_menuFonts[FONT_PLASTILIN_S].setLetterSpacing(PLASTILIN_S_SPACING);
}

void freeMenuGraphics() {
    for (SpritePack& pack : g_menuPacks)
        pack.free();
    for (MenuFont& font : g_menuFonts)
        font.free();
    g_menuCursor.free();
}
