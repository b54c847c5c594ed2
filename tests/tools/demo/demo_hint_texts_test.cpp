// The demo's language files give every panel button a hint: each hint number that the order tables
// and the panel's own buttons name reads as a text of its own once the game has loaded the texts.
#include "engine/file/file.h"
#include "engine/text/text.h"
#include "game/view/input_modes/panel_tables.h"
#include "game/view/panel/panel.h"
#include "tests/tools/demo/demo_data_fixture.h"
#include "tools/demo/demo_folder.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

namespace {

class DemoHintTexts : public DemoDataTest {
  protected:
    static std::string hint(int32_t number) {
        if (gameTexts == nullptr || number < 0 || static_cast<uint32_t>(number) >= gameTextCount ||
            gameTexts[number] == nullptr)
            return "";
        return gameTexts[number];
    }
};

TEST_F(DemoHintTexts, EveryButtonOfThePanelTablesHasAHintText) {
    ASSERT_TRUE(ok_) << error_;
    ASSERT_TRUE(loadLanguageTexts());
    std::set<int32_t> numbers;
    for (const PanelRecord* table : {GROUND_PANEL, PLANE_PANEL})
        for (int32_t i = 0; table[i].slot != PANEL_TABLE_END; ++i)
            numbers.insert(table[i].hint);
    for (const PanelButtonSpec& button : PANEL_BUTTONS)
        numbers.insert(button.hint);
    for (int32_t number : numbers)
        EXPECT_FALSE(hint(number).empty()) << number;
}

TEST_F(DemoHintTexts, ButtonsOfDifferentHintsReadDifferently) {
    ASSERT_TRUE(ok_) << error_;
    ASSERT_TRUE(loadLanguageTexts());
    // A slot's records that share a hint do the same thing; records of different hints must not read
    // alike, or the tooltip could not tell the player which order a button gives.
    std::set<int32_t> numbers;
    for (int32_t i = 0; GROUND_PANEL[i].slot != PANEL_TABLE_END; ++i)
        numbers.insert(GROUND_PANEL[i].hint);
    std::set<std::string> texts;
    for (int32_t number : numbers)
        EXPECT_TRUE(texts.insert(hint(number)).second) << number << " " << hint(number);
}

} // namespace
