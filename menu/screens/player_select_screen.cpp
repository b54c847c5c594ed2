/*
 * Manages the list of player names and lets the player go on to a campaign, a single mission or a
 * saved game under one of them. Activation loads the names and takes entry 0 as the current
 * player; deactivation saves them. In between, each run passes the widget events at the head of
 * the queue one by one to a handler, which keeps the edit field, the list and the current name
 * together and decides the command to answer. Deleting takes two steps: one event asks the
 * question, and a later run acts on the answer.
 */
#include "menu/screens/player_select_screen.h"

#include "engine/frame/module_frame.h"
#include "engine/input/input.h"
#include "engine/log/debug_log.h"
#include "engine/settings/settings.h"
#include "menu/current_player.h"
#include "menu/extras/peek_input.h"
#include "menu/graphics/menu_graphics.h"
#include "menu/menu_message_box.h"
#include "menu/profiles/name_list.h"
#include "menu/screens/framed_list.h"
#include "menu/widgets/menu_edit_field.h"
#include "menu/widgets/menu_frame.h"
#include "menu/widgets/menu_list_box.h"
#include "menu/widgets/menu_page.h"
#include "menu/widgets/menu_scroll_bar.h"
#include "menu/widgets/menu_string_list.h"
#include "menu/widgets/widget_events.h"

#include <memory>
#include <string>

namespace {
constexpr const char* BACKGROUND = "mainbk";
constexpr int32_t FIRST_COMMAND = 17;
// The panel's buttons.
constexpr int32_t COMMAND_CAMPAIGN = 17;
constexpr int32_t COMMAND_SINGLE = 18;
constexpr int32_t COMMAND_LOAD = 19;
constexpr int32_t COMMAND_NEW = 21;
constexpr int32_t COMMAND_DELETE = 22;
constexpr int32_t COMMAND_RENAME = 23;
// The widgets.
constexpr int32_t NAME_FIELD_ID = 24;
constexpr int32_t SCROLL_BAR_ID = 139;
// Also the id under which selectFirst pushes its own change event, so handleEvent treats it like a
// change made in the list.
constexpr int32_t LIST_ID = 149;
// At most 30 characters and the terminator.
constexpr int32_t NAME_MAX_LENGTH = 31;
// Host string 91: the characters a player name may not hold.
constexpr uint32_t STR_NAME_REFUSED_CHARS = 91;
// Where things stand.
constexpr int32_t NAME_FRAME[4] = {65, 95, 300, 125};
// Left, top, right and bottom edges.
constexpr int32_t LIST_FRAME[4] = {470, 95, 710, 460};
constexpr int32_t FIELD_INSET = 5;
constexpr int32_t SCROLL_BAR_X = 710;
constexpr int32_t SCROLL_BAR_Y = 95;
// The bar stands on the list frame's right edge, x 710, and spans its height: 460 - 95 = 365.
// These numbers must move together with LIST_FRAME.
constexpr int32_t SCROLL_BAR_HEIGHT = 365;
constexpr int32_t TITLE[2] = {400, 45};
constexpr int32_t NAME_CAPTION[2] = {200, 70};
constexpr int32_t LIST_CAPTION[2] = {600, 70};

constexpr const char* TEXT_ENTER_YOUR_NAME = "MNTXT_ENTER_YOUR_NAME";
constexpr const char* TEXT_DELETE_PLAYER = "MNTXT_DELETE_PLAYER";

// Copied into a std::string because the Str is a temporary, and its characters would be gone once
// the function returned.
std::string refusedNameCharacters() {
    return Str::fromResource(STR_NAME_REFUSED_CHARS).c_str();
}
} // namespace

PlayerSelectScreen::PlayerSelectScreen() {
    add(std::make_unique<MenuPage>(BACKGROUND, &menuPack(PACK_SP1_BT), FIRST_COMMAND));
    loadPageTexts(texts_, FIRST_COMMAND);
    add(std::make_unique<MenuFrame>(NAME_FRAME[0], NAME_FRAME[1], NAME_FRAME[2], NAME_FRAME[3]));
    // Kept only to ask for the inner area, so that the list box fits inside the frame's border.
    auto* listFrame = static_cast<MenuFrame*>(
        add(std::make_unique<MenuFrame>(LIST_FRAME[0], LIST_FRAME[1], LIST_FRAME[2], LIST_FRAME[3])));
    // The field is inset by 5 on the left and right: it starts at x 70 and is 300 - 65 - 10 = 225
    // wide and 30 high.
    nameField_ = static_cast<MenuEditField*>(add(std::make_unique<MenuEditField>(
        NAME_FIELD_ID, NAME_FRAME[0] + FIELD_INSET, NAME_FRAME[1],
        NAME_FRAME[2] - NAME_FRAME[0] - 2 * FIELD_INSET, NAME_FRAME[3] - NAME_FRAME[1],
        menuFont(FONT_PHERMES), NAME_MAX_LENGTH)));
    // The scroll bar and the string list are handed over to the list box; from here on the rows
    // are reached through listBox_->list().
    listBox_ = static_cast<MenuListBox*>(add(std::make_unique<MenuListBox>(
        LIST_ID, listFrame->innerX(), listFrame->innerY(), listFrame->innerWidth(), listFrame->innerHeight(),
        std::make_unique<MenuScrollBar>(SCROLL_BAR_ID, SCROLL_BAR_X, SCROLL_BAR_Y, SCROLL_BAR_HEIGHT),
        menuFont(FONT_PHERMES), std::make_unique<MenuStringList>())));
}

PlayerSelectScreen::~PlayerSelectScreen() = default;

void PlayerSelectScreen::activate() {
    ScreenGroup::activate();
    nameField_->setCharFilter(refusedNameCharacters().c_str());
    menuNameList.load(NAME_LIST_PLAYERS);
    // Entry 0 counts as the current player, which is why selectFirst follows a successful
    // chooseName.
    setCurrentPlayerName(menuNameList.nameAt(0));
    nameField_->setText(currentPlayerName().c_str());
    refillList();
    // With no row chosen, delete and rename do nothing until the player picks one.
    listBox_->setSelected(-1);
    // Drops a delete question left open by an earlier visit, so that its answer cannot remove a
    // name now.
    confirmDelete_ = false;
}

void PlayerSelectScreen::deactivate() {
    // Empties only the rows on display; the names themselves are in menuNameList, which is saved
    // next.
    listBox_->list().clear();
    menuNameList.save();
    ScreenGroup::deactivate();
}

void PlayerSelectScreen::draw() {
    ScreenGroup::draw();
    MenuFont& font = menuFont(FONT_PLASTILIN_S);
    font.drawCentred(TITLE[0], TITLE[1], texts_.text(0));
    font.drawCentred(NAME_CAPTION[0], NAME_CAPTION[1], texts_.text(1));
    font.drawCentred(LIST_CAPTION[0], LIST_CAPTION[1], texts_.text(2));
}

// The list box shows a copy of the names, so this has to follow each change to menuNameList that
// should be seen.
void PlayerSelectScreen::refillList() {
    menuNameList.fillList(listBox_->list());
    listBox_->refresh();
}

// The pushed event makes the event loop in run put the first name into the edit field, by the same
// path as a pick from the list.
void PlayerSelectScreen::selectFirst() {
    listBox_->setSelected(0);
    refillList();
    pushWidgetEvent(LIST_ID, WIDGET_CHANGED);
}

// An empty name is refused before the name list is asked. In either case of refusal the message is
// already shown here, so the caller only has to stay on the screen.
bool PlayerSelectScreen::chooseName(const std::string& name) {
    if (name.empty() || !menuNameList.makeCurrent(name.c_str())) {
        showMenuMessage(TEXT_ENTER_YOUR_NAME, MSGBOX_OK);
        return false;
    }
    return true;
}

// Only answer 1 removes the selected name. The flag is cleared for any answer, so one question is
// acted on once.
void PlayerSelectScreen::finishDelete() {
    if (menuMessageBox.answer() == 1) {
        menuNameList.remove(listBox_->selected(), true);
        // The old index may lie past the end of the shortened list: with two names and row 1
        // removed, only row 0 is left. It is cleared before the list is filled again.
        listBox_->setSelected(-1);
        refillList();
        if (menuNameList.count() > 0) {
            selectFirst();
        } else {
            listBox_->setSelected(-1);
        }
    }
    confirmDelete_ = false;
}

// The last argument is the answer so far, and most branches hand it back unchanged; only the three
// start commands replace it.
int32_t PlayerSelectScreen::handleEvent(uint32_t id, int32_t action, int32_t result) {
    const std::string name = nameField_->text();
    // Done for each event before its meaning is looked at, so the current player's name is already
    // the typed one when a start command is answered.
    setCurrentPlayerName(name);
    const int32_t command = static_cast<int32_t>(id);
    // A refused name answers 0 in place of the command, which keeps the player here.
    if ((command == COMMAND_CAMPAIGN || command == COMMAND_SINGLE || command == COMMAND_LOAD) &&
        action == WIDGET_CLICKED)
        return chooseName(name) ? command : 0;
    if (command == COMMAND_DELETE && action == WIDGET_CLICKED) {
        // At least two names are required, so the last player cannot be deleted. The removal
        // itself waits for finishDelete.
        if (listBox_->selected() >= 0 && menuNameList.count() >= 2) {
            confirmDelete_ = true;
            showMenuMessage(TEXT_DELETE_PLAYER, MSGBOX_YES_NO);
        }
        return result;
    }
    // Enter in the field and the New button do the same. An empty name is passed over without a
    // message, unlike with the start commands.
    if ((command == NAME_FIELD_ID && action == EDIT_ENTER) ||
        (command == COMMAND_NEW && action == WIDGET_CLICKED)) {
        if (!name.empty() && chooseName(name))
            selectFirst();
        return result;
    }
    if (command == COMMAND_RENAME && action == WIDGET_CLICKED) {
        if (!name.empty() && listBox_->selected() >= 0) {
            // When the name list refuses the new name, the rows are left as they are and the
            // message asks for another.
            if (menuNameList.rename(listBox_->selected(), name.c_str()))
                refillList();
            else
                showMenuMessage(TEXT_ENTER_YOUR_NAME, MSGBOX_OK);
        }
        return result;
    }
    // The selection is tested because a change event can arrive with no row chosen, and -1 names
    // no entry.
    if (command == LIST_ID && action == WIDGET_CHANGED && listBox_->selected() >= 0) {
        nameField_->unfocus();
        nameField_->setText(menuNameList.nameAt(listBox_->selected()));
    }
    return result;
}

int32_t PlayerSelectScreen::run() {
    int32_t result = ScreenGroup::run();
    // An open delete question is settled before new events are read, so they meet the list as it
    // is after the removal.
    if (confirmDelete_)
        finishDelete();
    // A click pushes its press change before the click itself, so every widget event at the head is
    // read, not only the first: otherwise the click behind it would start with an empty name.
    for (;;) {
        const InputEvent* event = peekInput(false);
        if (event == nullptr || event->source != MENU_WIDGET_EVENT)
            break;
        // Copied out first, because the next call takes the event off the queue.
        const uint32_t id = event->code;
        const int32_t action = event->x;
        peekInput(true);
        // The answer is carried from event to event, so a later one can overrule an earlier: a
        // start click with a refused name turns it into 0.
        result = handleEvent(id, action, result);
    }
    return result;
}
