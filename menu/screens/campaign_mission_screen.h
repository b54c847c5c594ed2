#pragma once
// CampaignMissionScreen: the missions of the campaign sets to play again, by their titles in the sets'
// campaign information; the chosen one's campaign state is prepared for its start.
#include "menu/widgets/menu_text_block.h"
#include "menu/widgets/screen_group.h"

#include <cstdint>
#include <vector>

class MenuListBox;

class CampaignMissionScreen : public ScreenGroup {
  public:
    // One list entry: where its mission lies.
    struct Entry {
        uint32_t set;
        uint32_t campaign;
        uint32_t mission;
    };

    CampaignMissionScreen();
    ~CampaignMissionScreen() override;
    void activate() override;
    void draw() override;
    // 100 to start the selected mission (a double click too), 101 back, else 0.
    int32_t run() override;

    // Prepares the campaign state of the selected mission and empties the menu block's mission name:
    // false when nothing is selected or the state cannot be prepared.
    [[nodiscard]] bool startMission();
    const std::vector<Entry>& entries() const { return entries_; }

  private:
    void fillList();

    MenuTextBlock texts_;
    MenuListBox* listBox_ = nullptr;
    std::vector<Entry> entries_;
};
