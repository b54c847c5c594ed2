#pragma once
// OptionsScreen: the options of play: the difficulty and the detail level, each a three-way selector,
// and four switches (player colours on units, rain and snow, replay recording, skipping the intro
// film). The settings are read once, when the screen is made, and written all together by its OK.
#include "menu/widgets/menu_text_block.h"
#include "menu/widgets/screen_group.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class MenuCheckBox;
class MenuChoice;
class MenuPage;
class MenuSpinBox;

// The option settings by host string id, in the order the screen keeps them.
enum OptionSetting : int32_t {
    OPTION_DETAIL,     // 48: 1 to 3
    OPTION_DIFFICULTY, // 61: 0 to 2
    OPTION_COLOURS,    // 165
    OPTION_WEATHER,    // 168
    OPTION_REPLAYS,    // 170
    OPTION_NO_INTRO,   // 171
    OPTION_COUNT
};

class OptionsScreen : public ScreenGroup {
  public:
    OptionsScreen();
    ~OptionsScreen() override;
    void activate() override;
    void draw() override;
    // 84 (back) after OK stored the settings, the panel's other commands, or 0.
    int32_t run() override;

    // Writes all six settings, as integers, from the selectors and switches (OK does this).
    void storeSettings();
    int32_t value(OptionSetting setting) const { return values_[setting]; }

  private:
    MenuChoice* arrowOf(MenuPage& page, int32_t button, uint32_t command);
    // The events of the selectors' arrows move them; the check boxes' events are taken.
    void readWidgetEvents();

    MenuTextBlock texts_;
    std::array<int32_t, OPTION_COUNT> values_{};
    MenuChoice* difficultyArrow_ = nullptr;
    MenuChoice* detailArrow_ = nullptr;
    MenuSpinBox* difficulty_ = nullptr;
    MenuSpinBox* detail_ = nullptr;
    std::array<MenuCheckBox*, 4> switches_{};
    std::vector<std::unique_ptr<MenuChoice>> ownArrows_;
};
