#include "menu/screens/nation_choice_screen.h"

#include "engine/input/input.h"
#include "menu/extras/peek_input.h"
#include "menu/graphics/menu_graphics.h"
#include "menu/net/campaign_flow.h"
#include "menu/net/campaign_info.h"
#include "menu/single_start.h"
#include "menu/widgets/menu_page.h"
#include "menu/widgets/widget_events.h"

#include <memory>

namespace {
constexpr const char* BACKGROUND = "mainbk";
constexpr int32_t FIRST_COMMAND = 25;
constexpr int32_t TITLE[2] = {187, 57};
constexpr int32_t TEXT_TITLE = 0;
// The campaigns chosen by nation are the lines of the first campaign set.
constexpr uint32_t NATION_CAMPAIGN_SET = 0;

// The nation buttons, by their commands.
struct NationButton {
    int32_t command;
    int32_t nation;
};
constexpr NationButton NATION_BUTTONS[] = {
    {25, MENU_NATION_JAPANESE}, {26, MENU_NATION_RUSSIAN}, {27, MENU_NATION_BRITISH},
    {28, MENU_NATION_AMERICAN}, {29, MENU_NATION_GERMAN},
};

} // namespace

NationChoiceScreen::NationChoiceScreen() {
    add(std::make_unique<MenuPage>(BACKGROUND, &menuPack(PACK_SP2_BT), FIRST_COMMAND));
    loadPageTexts(texts_, FIRST_COMMAND);
}

NationChoiceScreen::~NationChoiceScreen() = default;

void NationChoiceScreen::activate() {
    ScreenGroup::activate();
    loadPageTexts(texts_, FIRST_COMMAND);
}

void NationChoiceScreen::draw() {
    ScreenGroup::draw();
    menuFont(FONT_PLASTILIN_S).drawCentred(TITLE[0], TITLE[1], texts_.text(TEXT_TITLE));
}

// The panel's own result is not used: the click is read at the head of the ring, where it stays.
int32_t NationChoiceScreen::run() {
    (void)ScreenGroup::run();
    const InputEvent* event = peekInput(false);
    if (event == nullptr || event->source != MENU_WIDGET_EVENT || event->x != WIDGET_CLICKED)
        return 0;
    const auto command = static_cast<int32_t>(event->code);
    for (const NationButton& button : NATION_BUTTONS) {
        if (button.command == command)
            nation_ = button.nation;
    }
    return command;
}

bool NationChoiceScreen::startCampaign() {
    const CampaignInfoEntry entry = readCampaignInfo(nation_, NATION_CAMPAIGN_SET);
    if (entry.campaign < 0 || entry.mission < 0)
        return false;
    if (prepareCampaign(static_cast<uint32_t>(entry.campaign), static_cast<uint32_t>(entry.mission),
                        NATION_CAMPAIGN_SET) == 0)
        return false;
    // An empty mission name marks a campaign game for the steps after the mission.
    singleMenuBlock().missionFile.clear();
    return true;
}
