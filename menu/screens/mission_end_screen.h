#pragma once
// MissionEndScreen: the outcome and rating of the single or campaign mission just played. The player's
// result enters the mission's rating table, which is shown with the new row chosen; a victory or defeat
// music plays, and "continue" is offered only where there is something to continue with.
#include "menu/widgets/menu_text_block.h"
#include "menu/widgets/screen_group.h"

#include <cstdint>
#include <string>

class MenuChoice;
class ResultsList;

class MissionEndScreen : public ScreenGroup {
  public:
    MissionEndScreen();
    ~MissionEndScreen() override;
    // Records the game's result and shows its table; without a readable "XCHNG\menu.sav" the table stays
    // empty and the music as it was.
    void activate() override;
    // Writes the table back and brings the menu's music back.
    void deactivate() override;
    void draw() override;
    // The panel's command: 93 continue, 94 the same mission again, 95 the main menu; else 0.
    int32_t run() override;
    // 0 single mission, 1 campaign mission, 2 campaign finished with a victory.
    int32_t campaignState() const { return campaignState_; }
    bool isSingle() const { return isSingle_; }
    const ResultsList& results() const { return *results_; }
    // The panel's button 0, or null when its pack has no buttons.
    const MenuChoice* continueButton() const { return continue_; }

  private:
    // The table name of the mission in the menu block; sets isSingle or campaignState.
    std::string tableName();
    void offerContinue(int32_t outcome, int32_t nextMission);
    static void playOutcomeMusic(int32_t outcome);

    MenuTextBlock texts_;
    ResultsList* results_ = nullptr;
    MenuChoice* continue_ = nullptr;
    int32_t campaignState_ = 0;
    bool isSingle_ = false;
};
