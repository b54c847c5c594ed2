#include "menu/screens/ratings_screen.h"

#include "engine/file/plain_file_name.h"
#include "engine/input/input.h"
#include "menu/extras/peek_input.h"
#include "menu/graphics/menu_graphics.h"
#include "menu/screens/framed_list.h"
#include "menu/screens/rated_missions.h"
#include "menu/widgets/menu_choice.h"
#include "menu/widgets/menu_frame.h"
#include "menu/widgets/menu_list_box.h"
#include "menu/widgets/menu_page.h"
#include "menu/widgets/menu_scroll_bar.h"
#include "menu/widgets/menu_spin_box.h"
#include "menu/widgets/menu_string_list.h"
#include "menu/widgets/rating_table.h"
#include "menu/widgets/results_list.h"
#include "menu/widgets/widget_events.h"

#include <memory>
#include <string>

namespace {
constexpr const char* BACKGROUND = "mainbk";
constexpr int32_t FIRST_COMMAND = 91;
constexpr int32_t ARROW_BUTTON = 1;
constexpr uint32_t COMMAND_ARROW = 92;
constexpr int32_t ROWS_FRAME[4] = {70, 135, 305, 490};
constexpr int32_t LIST_FRAME[4] = {380, 100, 715, 490};
// The lists' scroll bars stand beside the frame they fill.
constexpr int32_t SCROLL_BAR_X = 717;
constexpr int32_t SCROLL_BAR_Y = 100;
constexpr int32_t SCROLL_BAR_HEIGHT = 390;
constexpr int32_t SELECTOR_X = 70;
constexpr int32_t SELECTOR_Y = 99;
constexpr int32_t SELECTOR_FIRST_TEXT = 2;
constexpr int32_t SELECTOR_TEXTS = 2;
constexpr int32_t OPTION_CAMPAIGNS = 0;
constexpr int32_t TITLES[2][2] = {{180, 70}, {542, 70}};
// The arrow's picture while its button is held.
constexpr uint8_t ARROW_PRESSED_FRAME = 1;
// A single mission's entry shows its name up to this mark.
constexpr char TITLE_MARK = ':';

// A list box filling the frame's inside, with its own scroll bar, alone in its group.
MenuListBox* addListBox(ScreenGroup& group, const MenuFrame& frame) {
    return static_cast<MenuListBox*>(group.add(std::make_unique<MenuListBox>(
        MENU_LIST_ID, frame.innerX(), frame.innerY(), frame.innerWidth(), frame.innerHeight(),
        std::make_unique<MenuScrollBar>(MENU_LIST_SCROLL_BAR_ID, SCROLL_BAR_X, SCROLL_BAR_Y,
                                        SCROLL_BAR_HEIGHT),
        menuFont(FONT_PHERMES), std::make_unique<MenuStringList>())));
}

// The table of a rating file's name part at the difficulty now set; an empty name for a part that is
// not a plain file name, so that no table is read or written outside the ratings folder.
std::string tableOf(const std::string& namePart, char kind) {
    const std::string name = namePart + "." + ratingFileName(kind, -1);
    return isPlainFileName(name) ? name : std::string();
}
} // namespace

RatingsScreen::RatingsScreen() {
    auto* page = static_cast<MenuPage*>(
        add(std::make_unique<MenuPage>(BACKGROUND, &menuPack(PACK_RG_BT), FIRST_COMMAND)));
    loadPageTexts(texts_, FIRST_COMMAND);
    arrow_ = arrowOf(*page);
    add(std::make_unique<MenuFrame>(ROWS_FRAME[0], ROWS_FRAME[1], ROWS_FRAME[2], ROWS_FRAME[3]));
    const auto* listFrame = static_cast<MenuFrame*>(
        add(std::make_unique<MenuFrame>(LIST_FRAME[0], LIST_FRAME[1], LIST_FRAME[2], LIST_FRAME[3])));
    selector_ = static_cast<MenuSpinBox*>(add(std::make_unique<MenuSpinBox>(
        SELECTOR_X, SELECTOR_Y, texts_, SELECTOR_FIRST_TEXT, SELECTOR_TEXTS, *arrow_)));
    results_ = static_cast<ResultsList*>(add(std::make_unique<ResultsList>(0)));
    campaignList_ = addListBox(campaignGroup_, *listFrame);
    singleList_ = addListBox(singleGroup_, *listFrame);
}

RatingsScreen::~RatingsScreen() = default;

MenuChoice* RatingsScreen::arrowOf(ScreenGroup& page) {
    if (auto* choice = dynamic_cast<MenuChoice*>(page.child(ARROW_BUTTON)))
        return choice;
    // A panel whose pack is missing has no buttons: the selector gets an arrow of its own, without a
    // picture, so that it still works by its command.
    ownArrow_ = std::make_unique<MenuChoice>(nullptr, 0, COMMAND_ARROW, MenuChoiceStyle::NORMAL);
    return ownArrow_.get();
}

void RatingsScreen::activate() {
    MenuStringList& singles = singleList_->list();
    singles.clear();
    listRatedMissions(std::string("*.") + ratingFileName(RATING_KIND_SINGLE, -1), singles);
    campaignSeq_ = readCampaignSeq();
    MenuStringList& campaigns = campaignList_->list();
    campaigns.clear();
    for (const CampaignSeqEntry& entry : campaignSeq_) {
        if (!campaigns.add(entry.text.c_str()))
            break;
    }
    ScreenGroup::activate();
    campaignGroup_.activate();
    singleGroup_.activate();
    // Nothing is chosen until the player chooses: a first row shown chosen would have no table beside it.
    campaignList_->setSelected(-1);
    singleList_->setSelected(-1);
    showCampaigns_ = true;
    if (selector_->count() > 0)
        selector_->setCurrent(OPTION_CAMPAIGNS);
    singleList_->setEnabled(false);
}

void RatingsScreen::deactivate() {
    ScreenGroup::deactivate();
    campaignGroup_.deactivate();
    singleGroup_.deactivate();
    campaignSeq_.clear();
}

void RatingsScreen::draw() {
    ScreenGroup::draw();
    MenuFont& font = menuFont(FONT_PLASTILIN_S);
    for (int32_t i = 0; i < 2; ++i)
        font.drawCentred(TITLES[i][0], TITLES[i][1], texts_.text(i));
    // A row's details take the list's place until another entry is chosen.
    if (results_->highlight() == -1)
        (showCampaigns_ ? campaignGroup_ : singleGroup_).draw();
}

void RatingsScreen::showList(bool campaigns) {
    if (campaigns != showCampaigns_) {
        results_->setFile("");
        (campaigns ? campaignList_ : singleList_)->setSelected(-1);
    }
    campaignList_->setEnabled(campaigns);
    singleList_->setEnabled(!campaigns);
    showCampaigns_ = campaigns;
    results_->setHighlight(-1);
}

void RatingsScreen::showTable(int32_t entry) {
    if (!showCampaigns_) {
        const std::string text = singleList_->list().at(entry);
        results_->setFile(tableOf(text.substr(0, text.find(TITLE_MARK)), RATING_KIND_SINGLE).c_str());
        return;
    }
    if (entry >= static_cast<int32_t>(campaignSeq_.size()))
        return;
    const CampaignSeqEntry& line = campaignSeq_[static_cast<size_t>(entry)];
    results_->setFile(line.heading ? "" : tableOf(line.ratingName, RATING_KIND_CAMPAIGN).c_str());
}

void RatingsScreen::readWidgetEvents() {
    for (;;) {
        const InputEvent* event = peekInput(false);
        if (event == nullptr || event->source != MENU_WIDGET_EVENT)
            return;
        const uint32_t id = event->code;
        const int32_t action = event->x;
        if (id == COMMAND_ARROW && (action == WIDGET_RIGHT_CLICKED || action == WIDGET_PRESSED)) {
            peekInput(true);
            // A left press steps once: the arrow tells a change of pressed when it goes down and again
            // when it comes up, and only the first is a step.
            if (action == WIDGET_PRESSED && !arrow_->pressed())
                continue;
            selector_->next();
            showList(selector_->current() == OPTION_CAMPAIGNS);
        } else if (id == static_cast<uint32_t>(MENU_LIST_ID) && action == WIDGET_CHANGED) {
            peekInput(true);
            MenuListBox& shown = showCampaigns_ ? *campaignList_ : *singleList_;
            const int32_t entry = shown.selected();
            if (entry >= 0 && entry < shown.list().count())
                showTable(entry);
        } else {
            return;
        }
    }
}

int32_t RatingsScreen::run() {
    const int32_t command = ScreenGroup::run();
    campaignGroup_.run();
    singleGroup_.run();
    selector_->setArrowFrameOffset(arrow_->pressed() ? ARROW_PRESSED_FRAME : 0);
    readWidgetEvents();
    return command;
}
