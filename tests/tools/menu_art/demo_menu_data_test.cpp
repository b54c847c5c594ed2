// The demo folder carries the menu's data in the folder its ini file names as the game's search path.
#include "tests/support/temp_folder.h"
#include "tools/demo/demo_folder.h"
#include "tools/menu_art/menu_backgrounds.h"
#include "tools/menu_art/menu_packs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

TEST(DemoMenuData, DemoDataFolderHoldsTheMenusFiles) {
    TempFolder folder;
    std::string error;
    ASSERT_TRUE(writeDemoDataFolder(folder.path(), error)) << error;
    std::ifstream ini(folder.path() + "/zqhost.ini");
    std::stringstream text;
    text << ini.rdbuf();
    // An ini that failed to open leaves the text empty and fails here too. The doubled backslash
    // is one character in the file, and the checks below look in the folder this setting names.
    ASSERT_NE(text.str().find("GamePaths=data\\"), std::string::npos);
    const std::filesystem::path data = std::filesystem::path(folder.path()) / "data";
    // The size on disk must equal the generated bytes. For a missing file file_size throws, which
    // ends the test at that pack instead of going on to the next.
    for (const MenuPackFile& pack : menuPacks())
        EXPECT_EQ(std::filesystem::file_size(data / pack.name), pack.bytes.size()) << pack.name;
    for (const MenuBackground& background : menuBackgrounds())
        EXPECT_EQ(std::filesystem::file_size(data / background.file), background.jpeg.size())
            << background.file;
    // These files are checked for presence alone, whatever they hold.
    for (const char* file :
         {"menufile", "menu.lng", "menures.lng", "menu_cur.ani", "menu_cur.col", "font_comic30.pck",
          "font_phermes.fnt", "font_phermes.pl", "font_plastilin_s.fnt"})
        EXPECT_TRUE(std::filesystem::exists(data / file)) << file;
}

} // namespace
