/*
 * Lists campaign missions by title and keeps the set, campaign and mission of each row in
 * entries_, so one row number indexes both. Activation rebuilds the two together before the
 * widgets are activated. run() reports the start command only while a row is selected, and
 * startMission() then turns that row into the prepared campaign state.
 */
#include "menu/screens/campaign_mission_screen.h"

#include "engine/input/input.h"
#include "menu/extras/peek_input.h"
#include "menu/graphics/menu_graphics.h"
#include "menu/net/campaign_flow.h"
#include "menu/net/campaign_info.h"
#include "menu/screens/framed_list.h"
#include "menu/single_start.h"
#include "menu/widgets/menu_frame.h"
#include "menu/widgets/menu_list_box.h"
#include "menu/widgets/menu_page.h"
#include "menu/widgets/menu_scroll_bar.h"
#include "menu/widgets/menu_string_list.h"
#include "menu/widgets/widget_events.h"

#include <memory>

namespace {
constexpr const char* BACKGROUND = "mainbk";
constexpr int32_t FIRST_COMMAND = 100;
constexpr int32_t COMMAND_START = 100;
constexpr int32_t COMMAND_BACK = 101;
constexpr int32_t LIST_FRAME[4] = {70, 100, 300, 460};
constexpr int32_t SCROLL_BAR_X = 302;
constexpr int32_t SCROLL_BAR_Y = 100;
constexpr int32_t SCROLL_BAR_HEIGHT = 360;
constexpr int32_t TITLE[2] = {185, 55};
constexpr uint32_t FIRST_SET = 1;
} // namespace

CampaignMissionScreen::CampaignMissionScreen() {
    add(std::make_unique<MenuPage>(BACKGROUND, &menuPack(PACK_SP3_BT), FIRST_COMMAND));
    loadPageTexts(texts_, FIRST_COMMAND);
    listBox_ = addFramedList(*this, {{LIST_FRAME[0], LIST_FRAME[1], LIST_FRAME[2], LIST_FRAME[3]},
                                     SCROLL_BAR_X,
                                     SCROLL_BAR_Y,
                                     SCROLL_BAR_HEIGHT});
}

CampaignMissionScreen::~CampaignMissionScreen() = default;

void CampaignMissionScreen::fillList() {
    listBox_->list().clear();
    entries_.clear();
    // Sets are numbered from 1 without gaps; the first set without a first title ends the search. The
    // list's room ends it too, so a damaged information file cannot make it run on.
    for (uint32_t set = FIRST_SET;; ++set) {
        int32_t line = 0;
        for (;; ++line) {
            const CampaignInfoEntry entry = readCampaignInfo(line, set);
            if (entry.title.empty())
                break;
            // A refused title returns before its entry is stored, so entries_ never gets a row
            // that the list lacks.
            if (!listBox_->list().add(entry.title.c_str()))
                return;
            entries_.push_back(
                {set, static_cast<uint32_t>(entry.campaign), static_cast<uint32_t>(entry.mission)});
        }
        // line counts the titles found in this set: three titles leave it at 3 and the search goes
        // on with the next set, while 0 means the set's first title was empty.
        if (line == 0)
            return;
    }
}

void CampaignMissionScreen::activate() {
    fillList();
    ScreenGroup::activate();
}

void CampaignMissionScreen::draw() {
    ScreenGroup::draw();
    menuFont(FONT_PLASTILIN_S).drawCentred(TITLE[0], TITLE[1], texts_.text(0));
}

int32_t CampaignMissionScreen::run() {
    int32_t command = ScreenGroup::run();
    // The list's events are taken even when the page has already given a command; an activated row
    // then overrides that command, back included.
    if (takeListEvents())
        command = COMMAND_START;
    if (command == COMMAND_START)
        return listBox_->selected() >= 0 ? COMMAND_START : 0;
    return command == COMMAND_BACK ? COMMAND_BACK : 0;
}

bool CampaignMissionScreen::startMission() {
    const int32_t row = listBox_->selected();
    // Turns away -1 (no selection) before the cast to size_t below, which would make it a huge
    // index.
    if (row < 0 || row >= static_cast<int32_t>(entries_.size()))
        return false;
    const Entry& entry = entries_[static_cast<size_t>(row)];
    if (prepareCampaign(entry.campaign, entry.mission, entry.set) == 0)
        return false;
    // Comes after the preparation, so a failed start returns without emptying the name here.
    singleMenuBlock().missionFile.clear();
    return true;
}
