/*
 * Lists the savegames of the kind chosen by setMultiplayer() and unpacks the selected one. The
 * kind must be set before activation, because the list is filled there. run() leads a button or an
 * activated row to loadSelected(), which takes the single-player or the multiplayer path and shows
 * a message box when that fails. The multiplayer path hands its result on through g_menuSav and
 * g_multiplayerSave, which it sets only after each step has succeeded.
 */
#include "menu/screens/load_game_screen.h"

#include "engine/file/file_stream.h"
#include "engine/frame/module_frame.h"
#include "engine/input/input.h"
#include "engine/log/debug_log.h"
#include "engine/settings/settings.h"
#include "exchange/menu_sav.h"
#include "exchange/savegame_split.h"
#include "menu/extras/peek_input.h"
#include "menu/graphics/menu_graphics.h"
#include "menu/menu_controller.h"
#include "menu/menu_message_box.h"
#include "menu/network_start.h"
#include "menu/screens/framed_list.h"
#include "menu/screens/saved_file_list.h"
#include "menu/single_start.h"
#include "menu/widgets/menu_frame.h"
#include "menu/widgets/menu_list_box.h"
#include "menu/widgets/menu_page.h"
#include "menu/widgets/menu_scroll_bar.h"
#include "menu/widgets/menu_string_list.h"
#include "menu/widgets/widget_events.h"

#include <cstdio>
#include <memory>

MultiplayerSaveChoice g_multiplayerSave;

namespace {
constexpr const char* BACKGROUND = "mainbk";
constexpr int32_t FIRST_COMMAND = 34;
constexpr int32_t COMMAND_LOAD = 34;
constexpr int32_t COMMAND_BACK = 35;
constexpr uint32_t STR_SETTING_SAVE_FOLDER = 53;
constexpr int32_t LIST_FRAME[4] = {70, 130, 385, 460};
constexpr int32_t SCROLL_BAR_X = 387;
constexpr int32_t SCROLL_BAR_Y = 130;
constexpr int32_t SCROLL_BAR_HEIGHT = 330;
constexpr int32_t TITLE[2] = {400, 50};
constexpr int32_t LIST_CAPTION[2] = {227, 105};
constexpr int32_t TEXT_SINGLE_TITLE = 0;
constexpr int32_t TEXT_LIST = 1;
constexpr int32_t TEXT_MULTIPLAYER_TITLE = 4;
constexpr const char* TEXT_CANNOT_LOAD = "MNTXT_CANNOT_LOAD_SAVE";

std::string saveFolder() {
    return readSettingStr(Str::fromResource(STR_SETTING_SAVE_FOLDER), Str()).c_str();
}

void logLine(const std::string& text) {
    // Without a debug log the message is dropped.
    if (debugLog != nullptr)
        debugLog->printf("MENU: %s\n", text.c_str());
}
} // namespace

LoadGameScreen::LoadGameScreen() {
    add(std::make_unique<MenuPage>(BACKGROUND, &menuPack(PACK_LOAD_BT), FIRST_COMMAND));
    loadPageTexts(texts_, FIRST_COMMAND);
    listBox_ = addFramedList(*this, {{LIST_FRAME[0], LIST_FRAME[1], LIST_FRAME[2], LIST_FRAME[3]},
                                     SCROLL_BAR_X,
                                     SCROLL_BAR_Y,
                                     SCROLL_BAR_HEIGHT});
}

LoadGameScreen::~LoadGameScreen() = default;

void LoadGameScreen::activate() {
    MenuStringList& list = listBox_->list();
    list.clear();
    // The names are listed without their extension; loadMultiplayer() puts ".kms" back on.
    for (const std::string& name : listSavedFiles(saveFolder(), multiplayer_ ? "*.kms" : "*.kss"))
        list.add(name.c_str());
    ScreenGroup::activate();
    // Done after the group's activation, so the screen opens with no row selected and loading
    // needs a choice first.
    listBox_->setSelected(-1);
}

void LoadGameScreen::draw() {
    ScreenGroup::draw();
    MenuFont& font = menuFont(FONT_PLASTILIN_S);
    font.drawCentred(TITLE[0], TITLE[1],
                     texts_.text(multiplayer_ ? TEXT_MULTIPLAYER_TITLE : TEXT_SINGLE_TITLE));
    font.drawCentred(LIST_CAPTION[0], LIST_CAPTION[1], texts_.text(TEXT_LIST));
}

// Each step of resuming a multiplayer save is checked: the room must not offer a save it could not
// read whole.
bool LoadGameScreen::loadMultiplayer(const std::string& name) {
    // Raised before the steps run and put back to 0 when one of them fails.
    g_multiplayerLoadSave = 1;
    const std::string fileName = name + ".kms";
    std::snprintf(menuSelectedName, sizeof menuSelectedName, "%s", fileName.c_str());
    // No separator is added between the two, so the folder setting has to end with one.
    const std::string path = saveFolder() + fileName;
    MultiplayerSaveChoice choice;
    choice.fileName = fileName;
    FileStream file;
    // From here ok remembers the first failure: the later checks sit behind "ok &&", so none of
    // them runs after it, and the failure is handled in one place below.
    bool ok = file.open(path.c_str(), OPEN_READ) != 0 && file.size() >= 0;
    if (ok)
        choice.size = static_cast<uint32_t>(file.size());
    // Closed before the digest and the identity are read from the same path.
    file.close();
    Md5 digest;
    ok = ok && digest.digestStream(FileStream(), path.c_str());
    if (ok)
        choice.digest = digest.bytes();
    // Stays zero when an earlier step failed, and choice is then discarded. The copy below writes
    // the whole buffer into the 20 bytes of choice.identity, so SAVEGAME_NETWORK_HEAD_BYTES must
    // not exceed 20.
    uint8_t identity[SAVEGAME_NETWORK_HEAD_BYTES] = {};
    ok = ok && readSaveIdentity(path.c_str(), identity);
    std::copy(std::begin(identity), std::end(identity), choice.identity.begin());
    ok = ok && extractMultiplayerSave(path.c_str());
    // A local record, so a failed read leaves g_menuSav as it was.
    MenuSav record;
    ok = ok && readMenuSavFile(record);
    if (!ok) {
        g_multiplayerLoadSave = 0;
        logLine("the multiplayer save " + fileName + " cannot be resumed");
        return false;
    }
    g_menuSav = record;
    g_multiplayerSave = choice;
    return true;
}

bool LoadGameScreen::loadSelected() {
    const int32_t row = listBox_->selected();
    // Relies on run() having checked that the row lies inside the list.
    const std::string name = listBox_->list().at(row);
    const bool loaded = multiplayer_ ? loadMultiplayer(name) : loadSingleSave(name.c_str()) != 0;
    if (!loaded)
        showMenuMessage(TEXT_CANNOT_LOAD, MSGBOX_OK);
    return loaded;
}

int32_t LoadGameScreen::run() {
    int32_t command = ScreenGroup::run();
    if (command == COMMAND_BACK)
        return COMMAND_BACK;
    // Back has already returned, so an activated row can replace any other command but not that
    // one.
    if (takeListEvents())
        command = COMMAND_LOAD;
    if (command != COMMAND_LOAD)
        return command;
    const int32_t row = listBox_->selected();
    if (row < 0 || row >= listBox_->list().count())
        return 0;
    // A failed load answers 0, as if nothing had been chosen, once the message box has been shown.
    return loadSelected() ? COMMAND_LOAD : 0;
}
