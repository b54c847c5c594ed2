/*
 * Writes the demo menu art into a data folder, mounts it and loads two string files from it, so
 * tests look up texts through the engine's own table. The menu script is read straight from disk,
 * and one block of it is parsed into texts and buttons.
 */
#include "tests/tools/menu_art/menu_data_fixture.h"

#include "engine/file/file.h"
#include "engine/file/resource_stream.h"
#include "engine/text/text.h"
#include "engine/text/tokenizer.h"
#include "tools/menu_art/demo_menu_art.h"

#include <fstream>

MenuDataTest::MenuDataTest() {
    textTable.clear();
    std::string error;
    EXPECT_TRUE(writeDemoMenuArt(path("data"), error)) << error;
    // The loads below name their files without a folder, so they depend on this mount.
    EXPECT_NE(mountDirectory((root_ + "/data/").c_str(), ""), 0u);
    ResourceStream prototype;
    EXPECT_EQ(textTable.load("menu.lng", prototype), 1u);
    EXPECT_EQ(textTable.load("menures.lng", prototype), 1u);
}

MenuDataTest::~MenuDataTest() {
    unmountAll();
    textTable.clear();
}

std::string MenuDataTest::text(const std::string& key) const {
    const char* found = textTable.find(key.c_str());
    return found != nullptr ? found : "<none>";
}

std::vector<std::string> MenuDataTest::menuFileLines() const {
    std::vector<std::string> lines;
    std::ifstream file(path("data/menufile"));
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

MenuTestBlock MenuDataTest::blockAt(size_t first) const {
    MenuTestBlock block;
    const std::vector<std::string> lines = menuFileLines();
    Tokenizer words;
    for (size_t i = first; i < lines.size(); ++i) {
        words.split(lines[i].c_str());
        const std::string keyword = words.lowerText[0];
        if (keyword != "str" && keyword != "btn")
            continue;
        // A text after a button opens the next block: str, str, btn, btn, str yields two texts and
        // two buttons.
        if (keyword == "str" && !block.buttons.empty())
            break;
        std::string value = words.text[1];
        if (!value.empty() && value[0] == '$')
            value = text(value.substr(1));
        if (keyword == "str") {
            block.texts.push_back(value);
            continue;
        }
        const std::string hotkey = words.lowerText[2];
        MenuTestButton button{value, value, hotkey == "esc" ? 27 : hotkey == "enter" ? 13 : words.text[2][0]};
        // The mark is dropped from the label, and the mask stops at it: "E&xit" gives "Exit" and
        // "E_". Without a mark both stay the full value.
        const size_t mark = value.find('&');
        if (mark != std::string::npos) {
            button.label = value.substr(0, mark) + value.substr(mark + 1);
            button.mask = value.substr(0, mark) + "_";
        }
        block.buttons.push_back(button);
    }
    return block;
}
