/*
 * Lets the user pick the player whose replays are wanted and passes that choice on through the
 * shared current player name. Activation loads the name list, makes its first name current and
 * copies the names into the list box; list events in run then change the current name, which draw
 * reads back for the name field. Deactivation empties the box and saves the name list.
 */
#include "menu/screens/replay_player_screen.h"

#include "engine/input/input.h"
#include "menu/current_player.h"
#include "menu/extras/peek_input.h"
#include "menu/graphics/menu_graphics.h"
#include "menu/profiles/name_list.h"
#include "menu/screens/framed_list.h"
#include "menu/widgets/menu_frame.h"
#include "menu/widgets/menu_list_box.h"
#include "menu/widgets/menu_page.h"
#include "menu/widgets/menu_scroll_bar.h"
#include "menu/widgets/menu_string_list.h"
#include "menu/widgets/widget_events.h"

#include <memory>

namespace {
constexpr const char* BACKGROUND = "mainbk";
// Doubles as the number by which the page finds its panel and loadPageTexts its texts, so it has
// to stay equal to the first button's command.
constexpr int32_t FIRST_COMMAND = 113;
constexpr int32_t COMMAND_SINGLE = 113;
constexpr int32_t COMMAND_MULTI = 114;
constexpr int32_t NAME_FRAME[4] = {70, 95, 330, 125};
constexpr int32_t LIST_FRAME[4] = {460, 95, 710, 460};
constexpr int32_t SCROLL_BAR_X = 712;
constexpr int32_t SCROLL_BAR_Y = 95;
constexpr int32_t SCROLL_BAR_HEIGHT = 365;
constexpr int32_t NAME_AT[2] = {74, 100};
constexpr int32_t TITLE[2] = {200, 65};
constexpr int32_t LIST_CAPTION[2] = {585, 65};
} // namespace

ReplayPlayerScreen::ReplayPlayerScreen() {
    add(std::make_unique<MenuPage>(BACKGROUND, &menuPack(PACK_SP1_BT), FIRST_COMMAND));
    loadPageTexts(texts_, FIRST_COMMAND);
    add(std::make_unique<MenuFrame>(NAME_FRAME[0], NAME_FRAME[1], NAME_FRAME[2], NAME_FRAME[3]));
    listBox_ = addFramedList(*this, {{LIST_FRAME[0], LIST_FRAME[1], LIST_FRAME[2], LIST_FRAME[3]},
                                     SCROLL_BAR_X,
                                     SCROLL_BAR_Y,
                                     SCROLL_BAR_HEIGHT});
}

ReplayPlayerScreen::~ReplayPlayerScreen() = default;

void ReplayPlayerScreen::activate() {
    ScreenGroup::activate();
    menuNameList.load(NAME_LIST_PLAYERS);
    // The first name becomes current although no row is marked below, so the two replay buttons
    // can work before anything is clicked.
    setCurrentPlayerName(menuNameList.nameAt(0));
    menuNameList.fillList(listBox_->list());
    listBox_->refresh();
    // Comes after the group's activation and the refill, so that neither can leave a row marked.
    listBox_->setSelected(-1);
}

void ReplayPlayerScreen::deactivate() {
    listBox_->list().clear();
    menuNameList.save();
    ScreenGroup::deactivate();
}

void ReplayPlayerScreen::draw() {
    ScreenGroup::draw();
    MenuFont& name = menuFont(FONT_PHERMES);
    name.setColour(255, 255, 255);
    name.drawText(NAME_AT[0], NAME_AT[1], currentPlayerName().c_str(), MENU_ALIGN_LEFT);
    MenuFont& titles = menuFont(FONT_PLASTILIN_S);
    titles.drawCentred(TITLE[0], TITLE[1], texts_.text(0));
    titles.drawCentred(LIST_CAPTION[0], LIST_CAPTION[1], texts_.text(1));
}

int32_t ReplayPlayerScreen::run() {
    const int32_t command = ScreenGroup::run();
    // The return value, which the other list screens take as a start, is dropped here: a row alone
    // does not say which of the two kinds of replay is wanted.
    takeListEvents([this] {
        // The row number serves directly as an index into menuNameList, so the box must keep the
        // order fillList gave it; sorting or filtering only one of the two would pick the wrong
        // player. Without a selection (-1) the current name stays.
        if (listBox_->selected() >= 0)
            setCurrentPlayerName(menuNameList.nameAt(listBox_->selected()));
    });
    // With an empty current name both replay commands turn into 0 and the screen stays; other
    // commands, such as going back, pass unchanged.
    if (command == COMMAND_SINGLE || command == COMMAND_MULTI)
        return currentPlayerName().empty() ? 0 : command;
    return command;
}
