/*
 * Fills a data folder with the menu's files by taking the bytes or text of each from the other
 * menu_art modules and writing them one after another. Every write ends in one helper, and the
 * first that fails stops the run with its path in the error text, so the files written before it
 * stay in the folder. A second run overwrites what the first one made.
 */
#include "tools/menu_art/demo_menu_art.h"

#include "menu/screens/campaign_seq.h"
#include "menu/screens/credits_secret.h"
#include "tools/menu_art/menu_backgrounds.h"
#include "tools/menu_art/menu_campaign_seq.h"
#include "tools/menu_art/menu_credits.h"
#include "tools/menu_art/menu_cursor_art.h"
#include "tools/menu_art/menu_fonts.h"
#include "tools/menu_art/menu_packs.h"
#include "tools/menu_art/menu_text_files.h"

#include <filesystem>
#include <fstream>

namespace {

bool writeFile(const std::filesystem::path& path, const void* data, size_t size, std::string& error) {
    // Binary mode keeps the text files' line ends as they were made on Windows too. A failed open
    // leaves the stream failed, so the write does nothing and the check after it covers both.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (file.good())
        return true;
    error = "cannot write " + path.string();
    return false;
}

bool writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string& error) {
    return writeFile(path, bytes.data(), bytes.size(), error);
}

bool writeText(const std::filesystem::path& path, const std::string& text, std::string& error) {
    return writeFile(path, text.data(), text.size(), error);
}

} // namespace

bool writeDemoMenuArt(const std::string& dataFolder, std::string& error) {
    const std::filesystem::path folder(dataFolder);
    std::error_code made;
    // The error code keeps this from throwing. Its value is not needed, as a folder that could not
    // be made shows up as the first failed write.
    std::filesystem::create_directories(folder, made);
    for (const MenuPackFile& pack : menuPacks())
        if (!writeBytes(folder / pack.name, pack.bytes, error))
            return false;
    if (!writeBytes(folder / (std::string(MENU_SPRITE_FONT) + ".pck"), menuSpriteFont(), error))
        return false;
    for (const MenuBitmapFont& font : menuBitmapFonts())
        if (!writeBytes(folder / (font.name + ".fnt"), font.fnt, error) ||
            !writeBytes(folder / (font.name + ".pl"), font.pl, error))
            return false;
    const MenuCursorFiles& cursor = menuCursorFiles();
    if (!writeBytes(folder / (std::string(MENU_CURSOR_NAME) + ".ani"), cursor.ani, error) ||
        !writeBytes(folder / (std::string(MENU_CURSOR_NAME) + ".col"), cursor.col, error))
        return false;
    if (!writeText(folder / "menufile", menuTextFile(), error) ||
        !writeText(folder / "menu.lng", menuLanguageFile(), error) ||
        !writeText(folder / "menures.lng", menuResourceFile(), error) ||
        !writeText(folder / CREDITS_FILE, menuCreditsFile(), error) ||
        !writeText(folder / CAMPAIGN_SEQ_FILE, menuCampaignSeqFile(), error) ||
        !writeBytes(folder / HIDDEN_CREDITS_FILE, menuHiddenCreditsFile(), error))
        return false;
    for (const MenuBackground& background : menuBackgrounds())
        if (!writeBytes(folder / background.file, background.jpeg, error))
            return false;
    return true;
}
