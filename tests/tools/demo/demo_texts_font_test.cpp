// The demo's interface fonts draw every character of the texts the game shows with them: the language
// file's texts by number and by name, the mission's phrases and description, the players' names and
// the unit kinds' names. A character without a glyph would vanish from the screen, as the countdown's
// colon once did.
#include "engine/file/file.h"
#include "engine/font/font.h"
#include "engine/text/text.h"
#include "tests/draw/sprite_reference.h"
#include "tests/tools/demo/demo_data_fixture.h"
#include "tools/demo/demo_folder.h"
#include "tools/demo/demo_mission_logic.h"
#include "tools/mission/exchange_file.h"
#include "tools/mission/mission_description_file.h"
#include "tools/sprite/interface_art.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// Whether a character's glyph draws something: a blank may draw nothing, but must take room.
bool drawsCharacter(const std::vector<uint8_t>& fontBytes, unsigned char c) {
    Font font{};
    if (fontOpen(&font, fontBytes.data(), static_cast<uint32_t>(fontBytes.size())) == 0)
        return false;
    const SpriteFrame* glyph = fontGlyph(font, c);
    if (glyph == nullptr || glyphBox(glyph).width <= 0)
        return false;
    if (c == ' ')
        return true;
    const auto* at = reinterpret_cast<const uint8_t*>(glyph);
    const std::vector<uint8_t> frame(at, fontBytes.data() + fontBytes.size());
    return !decodeFrame(frame, Runs::RLE7).empty();
}

struct NamedFont {
    const char* name;
    const std::vector<uint8_t>* bytes;
};

class DemoTextsFont : public DemoDataTest {
  protected:
    // Every text the game draws with the interface fonts, after the language texts are loaded.
    std::vector<std::string> shownTexts() const {
        std::vector<std::string> texts;
        for (uint32_t number = 0; number < gameTextCount; ++number)
            if (gameTexts[number] != nullptr)
                texts.emplace_back(gameTexts[number]);
        // The named texts, by the names the language file gives.
        std::ifstream language(path("game") + "/data/game.lng");
        for (std::string line; std::getline(language, line);) {
            const std::string name = line.substr(0, line.find(' '));
            if (!name.empty() && name[0] != '-' && textTable.find(name.c_str()) != nullptr)
                texts.emplace_back(textTable.find(name.c_str()));
        }
        for (const std::string& phrase : demoPhraseTexts())
            texts.push_back(phrase);
        const std::vector<uint8_t> description =
            readExchangeFile(path("game"), TOGAME_FOLDER, MISSION_DESCRIPTION_NAME);
        texts.emplace_back(description.begin(), description.end());
        for (const SinglePlayerRecord& player : demoMissionPlayers().players)
            texts.push_back(player.name);
        // The unit kinds' names and short names as their description files write them.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path("game") + "/data")) {
            if (!entry.is_regular_file() || entry.path().has_extension())
                continue;
            std::ifstream file(entry.path());
            for (std::string line; std::getline(file, line);)
                if (line.rfind("name ", 0) == 0 || line.rfind("shortname ", 0) == 0)
                    texts.push_back(line.substr(line.find(' ') + 1));
        }
        return texts;
    }
};

TEST_F(DemoTextsFont, EveryCharacterOfTheShownTextsHasAGlyph) {
    ASSERT_TRUE(ok_) << error_;
    ASSERT_TRUE(loadLanguageTexts());
    const std::vector<std::string> texts = shownTexts();
    std::set<unsigned char> used;
    for (const std::string& text : texts)
        for (const char c : text)
            if (c != '\r' && c != '\n')
                used.insert(static_cast<unsigned char>(c));
    // The texts this test reads are there: the countdown's and the phrases' signs among them.
    for (const unsigned char sign : {':', '\'', ',', '.', '!'})
        EXPECT_TRUE(used.count(sign) != 0) << sign;
    const std::vector<NamedFont> fonts = {
        {"interface", &panelRecords()[PANEL_ENTRY_INTERFACE_FONT]},
        {"message", &panelRecords()[PANEL_ENTRY_MESSAGE_FONT]},
        {"tooltip", &panelRecords()[PANEL_ENTRY_TIP_FONT]},
        {"zipline", &ziplineFont()},
    };
    for (const NamedFont& font : fonts)
        for (const unsigned char c : used)
            EXPECT_TRUE(drawsCharacter(*font.bytes, c)) << font.name << " lacks '" << c << "'";
}

} // namespace
