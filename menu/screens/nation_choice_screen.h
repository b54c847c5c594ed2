#pragma once
// NationChoiceScreen: the choice of a campaign by nation. A nation's button remembers its nation; the
// controller then starts the campaign of that nation's line of campaign set 0.
#include "menu/widgets/menu_text_block.h"
#include "menu/widgets/screen_group.h"

#include <cstdint>

// The nations of the front end.
enum MenuNation : int32_t {
    MENU_NATION_GERMAN = 0,
    MENU_NATION_JAPANESE = 1,
    MENU_NATION_BRITISH = 2,
    MENU_NATION_AMERICAN = 3,
    MENU_NATION_RUSSIAN = 4,
};

class NationChoiceScreen : public ScreenGroup {
  public:
    NationChoiceScreen();
    ~NationChoiceScreen() override;
    void activate() override;
    void draw() override;
    // The command of the button clicked (a nation's button sets `nation` first), else 0.
    int32_t run() override;
    // Prepares the campaign of line `nation` of campaign set 0 and empties the menu block's mission
    // name: false when the line gives no campaign or the campaign cannot be prepared.
    [[nodiscard]] bool startCampaign();

    int32_t nation() const { return nation_; }

  private:
    MenuTextBlock texts_;
    int32_t nation_ = MENU_NATION_GERMAN;
};
