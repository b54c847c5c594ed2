// The menu's set of pictures for one phase: 41 packs named at start and loaded on first use, converted
// once the display's format is known.
#include "menu/graphics/menu_graphics.h"
#include "tests/menu/graphics/menu_graphics_fixture.h"

#include <cstring>
#include <set>
#include <string>

namespace {

class MenuGraphicsSet : public MenuGraphicsTest {
  protected:
    // The menu's packs and fonts outlive a single test, so they are freed here, while the screen
    // still exists and even when a test stops early.
    void TearDown() override {
        freeMenuGraphics();
        MenuGraphicsTest::TearDown();
    }
};

TEST_F(MenuGraphicsSet, EveryPackHasItsOwnNameInTheOrderTheMenuUses) {
    std::set<std::string> names;
    for (const char* name : MENU_PACK_NAMES) {
        ASSERT_NE(name, nullptr);
        EXPECT_TRUE(std::strstr(name, ".pck") != nullptr) << name;
        names.insert(name);
    }
    // The set drops duplicates, so its size reaches the pack count only if no two names are equal.
    EXPECT_EQ(names.size(), static_cast<size_t>(MENU_PACK_COUNT));
    EXPECT_STREQ(MENU_PACK_NAMES[PACK_MAIN_BK], "main_bk.pck");
    EXPECT_STREQ(MENU_PACK_NAMES[PACK_SCROLLBAR_SP], "scrollbar_sp.pck");
    EXPECT_STREQ(MENU_PACK_NAMES[PACK_MSG2_BT21], "msg2_bt21.pck");
    EXPECT_STREQ(MENU_PACK_NAMES[PACK_ZV_GOLD], "zv_gold.pck");
    for (const char* name : MENU_FONT_NAMES)
        ASSERT_NE(name, nullptr);
    EXPECT_STREQ(MENU_FONT_NAMES[FONT_COMIC30], "font_comic30");
    EXPECT_STREQ(MENU_FONT_NAMES[FONT_PLASTILIN2_M], "font_plastilin2_m");
    EXPECT_STREQ(MENU_FONT_NAMES[FONT_PHERMES], "font_phermes");
}

TEST_F(MenuGraphicsSet, NamedPacksLoadAtFirstUseInTheDisplaysFormat) {
    writeFile("zvezdy.pck", menuPackBytes({directFrame(1, 1, {0xFFFF}, 3, 4)}));
    writeFile("main_bk.pck", menuPackBytes({directFrame(1, 1, {0xF800}, 5, 6)}));
    mount();
    setMasks(0x7C00, 0x03E0, 0x001F);
    nameMenuPacks();
    EXPECT_EQ(menuPack(PACK_ZVEZDY).count(), 1);
    // Asking for a frame loads this pack, while the count above leaves zvezdy.pck unloaded. The
    // two packs thus cover both orders of loading and conversion.
    EXPECT_NE(menuPack(PACK_MAIN_BK).frame(0), nullptr); // loaded before the format is told
    loadMenuFonts();
    prepareMenuGraphics();
    // Preparing the graphics does not load a pack that is only named; its pixels are converted
    // when the draw below loads it.
    EXPECT_FALSE(menuPack(PACK_ZVEZDY).isLoaded());
    menuPack(PACK_ZVEZDY).draw(0);
    menuPack(PACK_MAIN_BK).draw(0);
    EXPECT_EQ(work(3, 4), 0x7FFF);
    EXPECT_EQ(work(5, 6), 0x7C00);
    // No ramka.pck was written, and a named pack without a file counts as empty.
    EXPECT_EQ(menuPack(PACK_RAMKA).count(), 0);
    freeMenuGraphics();
    EXPECT_FALSE(menuPack(PACK_ZVEZDY).isLoaded());
    // The file is still mounted, so a count of 0 shows that freeing also forgot the name.
    EXPECT_EQ(menuPack(PACK_ZVEZDY).count(), 0);
}

} // namespace
