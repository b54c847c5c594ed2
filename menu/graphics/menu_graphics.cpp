#include "menu/graphics/menu_graphics.h"

#include <cstddef>

const char* const MENU_PACK_NAMES[MENU_PACK_COUNT] = {
    "main_bk.pck",      "main_bt.pck",   "sp1_bt.pck",      "ramka.pck",     "sp2_bt.pck",
    "sp3_bt.pck",       "sp3_rb.pck",    "load_bt.pck",     "mp1_bt.pck",    "scrollbar_bt.pck",
    "scrollbar_sp.pck", "mp2_bt.pck",    "mp3_bt.pck",      "mp4_bt.pck",    "op_bt.pck",
    "rg_bt.pck",        "rs_bt.pck",     "stat_pic.pck",    "win_jap.pck",   "win_rus.pck",
    "msgbox_bt.pck",    "colors_bt.pck", "bunclose_bt.pck", "speedbar.pck",  "speed_bt.pck",
    "nbramka_bk.pck",   "nbrif_bt.pck",  "nbrif_bk.pck",    "msg1_bt0.pck",  "msg1_bt1.pck",
    "msg1c_bt0.pck",    "msg1c_bt1.pck", "msg2_bt10.pck",   "msg2_bt11.pck", "msg2_bt20.pck",
    "msg2_bt21.pck",    "rombik.pck",    "msgbox.pck",      "zvezdy.pck",    "zv_m.pck",
    "zv_gold.pck",
};

const char* const MENU_FONT_NAMES[MENU_FONT_COUNT] = {
    "font_comic30",      "font_plastilin1",   "font_plastilin3",  "font_plastilin2", "font_plastilin1_m",
    "font_plastilin3_m", "font_plastilin2_m", "font_plastilin_s", "font_phermes",
};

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
