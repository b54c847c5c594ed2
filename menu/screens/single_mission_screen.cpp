/*
 * Shows the single missions beside a preview and hands the chosen one on in two steps. Each list
 * event and each refill goes through showSelected, which turns the row's text into a container
 * path for the preview. On a start, run copies the row's text into the global menuSelectedName;
 * prepareMission works from that copy and not from the list, so it has to follow a run that
 * returned the start command, but still works once deactivate has emptied the list.
 */
#include "menu/screens/single_mission_screen.h"

#include "engine/file/resource_stream.h"
#include "engine/settings/settings.h"
#include "menu/graphics/menu_graphics.h"
#include "menu/graphics/sprite_pack.h"
#include "menu/menu_controller.h"
#include "menu/net/mission_loaders.h"
#include "menu/network_start.h"
#include "menu/screens/framed_list.h"
#include "menu/screens/single_mission_list.h"
#include "menu/single_start.h"
#include "menu/widgets/map_list_widget.h"
#include "menu/widgets/menu_list_box.h"
#include "menu/widgets/menu_page.h"
#include "menu/widgets/menu_string_list.h"
#include "menu/widgets/menu_text_label.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {
constexpr const char* BACKGROUND = "mainbk";
// Equal to the start command because the start button is the panel's first; the page and its texts
// are looked up by the same number.
constexpr int32_t FIRST_COMMAND = 32;
constexpr int32_t COMMAND_START = 32;
constexpr int32_t LIST_FRAME[4] = {70, 130, 385, 460};
constexpr int32_t SCROLL_BAR_X = 387;
constexpr int32_t SCROLL_BAR_Y = 130;
constexpr int32_t SCROLL_BAR_HEIGHT = 330;
constexpr int32_t SIZE_LABEL[4] = {585, 465, 98, 20};
constexpr int32_t PICTURE[2] = {600, 392};
constexpr int32_t DESCRIPTION_BOX[4] = {445, 140, 330, 245};
// The texts of the block and where they stand: the title and the list's caption centred, the
// preview's captions from their left ends.
constexpr int32_t TITLE[2] = {400, 50};
constexpr int32_t LIST_CAPTION[2] = {227, 105};
constexpr int32_t DESCRIPTION_CAPTION[2] = {540, 105};
constexpr int32_t SIZE_CAPTION[2] = {530, 465};
// Indices into texts_, so they depend on the order of the texts in the block loaded for this
// panel.
constexpr int32_t TEXT_TITLE = 0;
constexpr int32_t TEXT_LIST = 1;
constexpr int32_t TEXT_DESCRIPTION = 2;
constexpr int32_t TEXT_SIZE = 3;
// The preview's border is the pack's only frame.
constexpr int32_t PREVIEW_BORDER_FRAME = 0;

// The setting is read again at each call, so the list, the preview and the start use the folder
// set at that moment. File names are joined straight onto the result, which therefore has to end
// with its separator.
std::string missionsFolder() {
    return readSettingStr(Str::fromResource(STR_SETTING_MISSIONS_FOLDER), Str()).c_str();
}
} // namespace

SingleMissionScreen::SingleMissionScreen() {
    add(std::make_unique<MenuPage>(BACKGROUND, &menuPack(PACK_SP3_BT), FIRST_COMMAND));
    loadPageTexts(texts_, FIRST_COMMAND);
    listBox_ = addFramedList(*this, {{LIST_FRAME[0], LIST_FRAME[1], LIST_FRAME[2], LIST_FRAME[3]},
                                     SCROLL_BAR_X,
                                     SCROLL_BAR_Y,
                                     SCROLL_BAR_HEIGHT});
    // The label is made before the preview because the preview's constructor takes its pointer.
    // The group owns both widgets; the members only refer to them.
    sizeLabel_ = static_cast<MenuTextLabel*>(add(std::make_unique<MenuTextLabel>(
        SIZE_LABEL[0], SIZE_LABEL[1], SIZE_LABEL[2], SIZE_LABEL[3], nullptr)));
    sizeLabel_->setFont(menuFont(FONT_PLASTILIN_S));
    preview_ = static_cast<MapListWidget*>(
        add(std::make_unique<MapListWidget>(PICTURE[0], PICTURE[1], DESCRIPTION_BOX[0], DESCRIPTION_BOX[1],
                                            DESCRIPTION_BOX[2], DESCRIPTION_BOX[3], sizeLabel_, nullptr)));
}

SingleMissionScreen::~SingleMissionScreen() = default;

// Brings the preview in line with the list's selection. A row outside the list, including -1 for
// none, gives the preview a null entry instead of a path.
void SingleMissionScreen::showSelected() {
    const int32_t row = listBox_->selected();
    if (row < 0 || row >= listBox_->list().count()) {
        preview_->setEntry(nullptr);
        return;
    }
    // The row's text is cut at its first ":" to get the file: "DUEL: The Bridge" leads to
    // "DUEL.ksm" in the missions folder.
    const std::string path = singleMissionPath(missionsFolder(), listBox_->list().at(row));
    preview_->setEntry(path.c_str());
}

void SingleMissionScreen::fillList() {
    MenuStringList& list = listBox_->list();
    list.clear();
    for (const std::string& text : listSingleMissions(missionsFolder()))
        list.add(text.c_str());
    listBox_->refresh();
    // Done last, so that the preview follows the new rows and does not keep an entry of the old
    // list.
    showSelected();
}

// The list box's own selection is the screen's only one: the group's activation resets it.
void SingleMissionScreen::activate() {
    ScreenGroup::activate();
    // Filling after the activation matters: showSelected, called at its end, then reads the
    // selection that the reset has left.
    fillList();
}

void SingleMissionScreen::deactivate() {
    listBox_->list().clear();
    ScreenGroup::deactivate();
}

void SingleMissionScreen::draw() {
    ScreenGroup::draw();
    menuPack(PACK_SP3_RB).draw(PREVIEW_BORDER_FRAME);
    // The border covers the edge of the picture: the preview goes on top again.
    preview_->draw();
    MenuFont& font = menuFont(FONT_PLASTILIN_S);
    font.drawCentred(TITLE[0], TITLE[1], texts_.text(TEXT_TITLE));
    font.drawCentred(LIST_CAPTION[0], LIST_CAPTION[1], texts_.text(TEXT_LIST));
    font.drawText(DESCRIPTION_CAPTION[0], DESCRIPTION_CAPTION[1], texts_.text(TEXT_DESCRIPTION),
                  MENU_ALIGN_LEFT);
    font.drawText(SIZE_CAPTION[0], SIZE_CAPTION[1], texts_.text(TEXT_SIZE), MENU_ALIGN_LEFT);
}

int32_t SingleMissionScreen::run() {
    int32_t command = ScreenGroup::run();
    // The callback keeps the preview up to date, while a true result means that the list itself
    // asked for the start, which then takes the same path as the button.
    if (takeListEvents([this] { showSelected(); }))
        command = COMMAND_START;
    if (command != COMMAND_START)
        return command;
    const int32_t row = listBox_->selected();
    // A start without a valid row is swallowed as 0, and the selected name keeps its former text.
    if (row < 0 || row >= listBox_->list().count())
        return 0;
    // A mission chosen here always starts afresh, never a network savegame.
    g_multiplayerLoadSave = 0;
    // The text is passed as an argument and not as the format, so a "%" in a title is copied as it
    // is. A text longer than the buffer is cut at its end, which costs part of the title before it
    // touches the name in front.
    std::snprintf(menuSelectedName, sizeof menuSelectedName, "%s", listBox_->list().at(row));
    return COMMAND_START;
}

bool SingleMissionScreen::prepareMission() {
    const std::string name = singleMissionName(menuSelectedName);
    // No mission chosen: not the folder's nameless ".ksm".
    if (name.empty())
        return false;
    // The name is stored before the unpacking and stays there if that fails, so only the return
    // value tells whether the mission is ready.
    singleMenuBlock().missionFile = name;
    // The name no longer holds a ":", so the cut inside singleMissionPath leaves it unchanged.
    const std::string container = singleMissionPath(missionsFolder(), name);
    // The loader reports success as a non-zero number, turned into a bool here.
    return loadSingleMission(container.c_str(), ResourceStream()) != 0;
}
