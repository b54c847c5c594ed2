/*
 * Lists the replay files of one kind from the save folder and turns a chosen row back into a file
 * name to load. The kind letter is used twice, in the search mask when the screen is activated and
 * in the file name when a row is played, so setKind has to come before activate and the kind must
 * not change while the list is shown. The play command leaves run only after the replay has
 * loaded.
 */
#include "menu/screens/replay_screen.h"

#include "engine/frame/module_frame.h"
#include "engine/input/input.h"
#include "engine/log/debug_log.h"
#include "engine/settings/settings.h"
#include "menu/extras/peek_input.h"
#include "menu/graphics/menu_graphics.h"
#include "menu/net/replay_start.h"
#include "menu/screens/framed_list.h"
#include "menu/screens/saved_file_list.h"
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
constexpr int32_t FIRST_COMMAND = 111;
constexpr int32_t COMMAND_PLAY = 111;
constexpr int32_t COMMAND_BACK = 112;
constexpr uint32_t STR_SETTING_SAVE_FOLDER = 53;
constexpr int32_t LIST_FRAME[4] = {70, 100, 330, 460};
constexpr int32_t SCROLL_BAR_X = 332;
constexpr int32_t SCROLL_BAR_Y = 100;
constexpr int32_t SCROLL_BAR_HEIGHT = 360;
constexpr int32_t TITLE[2] = {200, 70};
} // namespace

ReplayScreen::ReplayScreen() {
    add(std::make_unique<MenuPage>(BACKGROUND, &menuPack(PACK_SP3_BT), FIRST_COMMAND));
    loadPageTexts(texts_, FIRST_COMMAND);
    listBox_ = addFramedList(*this, {{LIST_FRAME[0], LIST_FRAME[1], LIST_FRAME[2], LIST_FRAME[3]},
                                     SCROLL_BAR_X,
                                     SCROLL_BAR_Y,
                                     SCROLL_BAR_HEIGHT});
}

ReplayScreen::~ReplayScreen() = default;

void ReplayScreen::activate() {
    MenuStringList& list = listBox_->list();
    list.clear();
    const std::string folder = readSettingStr(Str::fromResource(STR_SETTING_SAVE_FOLDER), Str()).c_str();
    // The kind is the last letter of the extension: 'S' searches for "*.rrS", 'M' for "*.rrM".
    for (const std::string& name : listSavedFiles(folder, std::string("*.rr") + kind_))
        list.add(name.c_str());
    ScreenGroup::activate();
    // No row starts out chosen, so the play button gives 0 until the user picks one.
    listBox_->setSelected(-1);
}

void ReplayScreen::draw() {
    ScreenGroup::draw();
    menuFont(FONT_PLASTILIN_S).drawCentred(TITLE[0], TITLE[1], texts_.text(0));
}

// Returns true only if a row is selected and its replay loads; a failed load goes to the debug
// log, if there is one, and the list stays usable.
bool ReplayScreen::prepareSelected() {
    const int32_t row = listBox_->selected();
    if (row < 0 || row >= listBox_->list().count())
        return false;
    // Rows hold the name without its extension and in upper case, so the extension is put back:
    // row "DUEL" with kind 'M' becomes "DUEL.rrM".
    const std::string name = std::string(listBox_->list().at(row)) + ".rr" + kind_;
    ReplayMission mission;
    if (loadReplay(name.c_str(), mission))
        return true;
    if (debugLog != nullptr)
        debugLog->printf("MENU: the replay %s cannot be played\n", name.c_str());
    return false;
}

int32_t ReplayScreen::run() {
    int32_t command = ScreenGroup::run();
    // A start from the list replaces the panel's command of this pass and then goes through the
    // same check as the play button.
    if (takeListEvents())
        command = COMMAND_PLAY;
    if (command == COMMAND_PLAY)
        return prepareSelected() ? COMMAND_PLAY : 0;
    // Only the back command gets through; any other number becomes 0, so the caller has just three
    // results to handle.
    return command == COMMAND_BACK ? COMMAND_BACK : 0;
}
