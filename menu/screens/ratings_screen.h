#pragma once
// RatingsScreen: the rating tables of the single missions and of the campaigns' missions. A selector
// switches between the two lists; choosing an entry shows its table (at the difficulty now set), and
// a click on a table's row shows that result's details in place of the list.
#include "menu/screens/campaign_seq.h"
#include "menu/widgets/menu_text_block.h"
#include "menu/widgets/screen_group.h"

#include <cstdint>
#include <memory>
#include <vector>

class MenuChoice;
class MenuListBox;
class MenuSpinBox;
class ResultsList;

class RatingsScreen : public ScreenGroup {
  public:
    RatingsScreen();
    ~RatingsScreen() override;
    // Lists the rated single missions and the entries of "Campaign.seq"; the campaigns are shown.
    void activate() override;
    // Writes the shown table back and forgets the campaign entries.
    void deactivate() override;
    void draw() override;
    // The panel's command (91 back); the selector's and the lists' events are taken here.
    int32_t run() override;

    bool showCampaigns() const { return showCampaigns_; }
    MenuListBox& singleList() const { return *singleList_; }
    MenuListBox& campaignList() const { return *campaignList_; }
    MenuSpinBox& selector() const { return *selector_; }
    ResultsList& results() const { return *results_; }

  private:
    MenuChoice* arrowOf(ScreenGroup& page);
    void readWidgetEvents();
    // After the selector moved: the list of its option is shown.
    void showList(bool campaigns);
    // Loads the table of the shown list's selected entry.
    void showTable(int32_t entry);

    MenuTextBlock texts_;
    std::unique_ptr<MenuChoice> ownArrow_;
    MenuChoice* arrow_ = nullptr;
    ScreenGroup campaignGroup_;
    ScreenGroup singleGroup_;
    MenuListBox* campaignList_ = nullptr;
    MenuListBox* singleList_ = nullptr;
    ResultsList* results_ = nullptr;
    MenuSpinBox* selector_ = nullptr;
    std::vector<CampaignSeqEntry> campaignSeq_;
    bool showCampaigns_ = true;
};
