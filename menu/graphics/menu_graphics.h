#pragma once
// The menu's graphic resources for one menu phase: the 41 picture packs (named at start, loaded on first
// use), the nine fonts and the cursor.
#include "menu/graphics/menu_cursor.h"
#include "menu/graphics/menu_font.h"
#include "menu/graphics/sprite_pack.h"

// The packs in the order menuInit names them.
enum MenuPackId : int {
    PACK_MAIN_BK,
    PACK_MAIN_BT,
    PACK_SP1_BT,
    PACK_RAMKA,
    PACK_SP2_BT,
    PACK_SP3_BT,
    PACK_SP3_RB,
    PACK_LOAD_BT,
    PACK_MP1_BT,
    PACK_SCROLLBAR_BT,
    PACK_SCROLLBAR_SP,
    PACK_MP2_BT,
    PACK_MP3_BT,
    PACK_MP4_BT,
    PACK_OP_BT,
    PACK_RG_BT,
    PACK_RS_BT,
    PACK_STAT_PIC,
    PACK_WIN_JAP,
    PACK_WIN_RUS,
    PACK_MSGBOX_BT,
    PACK_COLORS_BT,
    PACK_BUNCLOSE_BT,
    PACK_SPEEDBAR,
    PACK_SPEED_BT,
    PACK_NBRAMKA_BK,
    PACK_NBRIF_BT,
    PACK_NBRIF_BK,
    PACK_MSG1_BT0,
    PACK_MSG1_BT1,
    PACK_MSG1C_BT0,
    PACK_MSG1C_BT1,
    PACK_MSG2_BT10,
    PACK_MSG2_BT11,
    PACK_MSG2_BT20,
    PACK_MSG2_BT21,
    PACK_ROMBIK,
    PACK_MSGBOX,
    PACK_ZVEZDY,
    PACK_ZV_M,
    PACK_ZV_GOLD,
    MENU_PACK_COUNT
};

enum MenuFontId : int {
    FONT_COMIC30, // a sprite-pack font
    FONT_PLASTILIN1,
    FONT_PLASTILIN3,
    FONT_PLASTILIN2,
    FONT_PLASTILIN1_M,
    FONT_PLASTILIN3_M,
    FONT_PLASTILIN2_M,
    FONT_PLASTILIN_S,
    FONT_PHERMES,
    MENU_FONT_COUNT
};

// The file names, without the folder; the data writers of the tools name their files by them too.
inline constexpr const char* MENU_PACK_NAMES[MENU_PACK_COUNT] = {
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

inline constexpr const char* MENU_FONT_NAMES[MENU_FONT_COUNT] = {
    "font_comic30",      "font_plastilin1",   "font_plastilin3",  "font_plastilin2", "font_plastilin1_m",
    "font_plastilin3_m", "font_plastilin2_m", "font_plastilin_s", "font_phermes",
};

SpritePack& menuPack(MenuPackId id);
MenuFont& menuFont(MenuFontId id);
MenuCursor& menuCursor();

// Names the 41 packs (nothing loaded) and loads the nine fonts.
void nameMenuPacks();
void loadMenuFonts();
// Once the display mode is set: every pack learns the display format, every font is prepared, then
// "font_phermes" gets a baseline offset of 3 and two more pixels of line height, "font_plastilin_s" a
// letter spacing of -3.
void prepareMenuGraphics();
// Frees packs, fonts and cursor (the phase ends).
void freeMenuGraphics();
