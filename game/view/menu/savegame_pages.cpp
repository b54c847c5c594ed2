// The save and load pages of the in-game menu: the savegame list, the name box of the save page,
// and their overwrite and delete questions.
#include "engine/input/input.h"
#include "game/flow/flow.h"
#include "game/session/session.h"
#include "game/view/menu/menu_window.h"
#include "game/view/menu/savegame_files.h"
#include "game/view/menu_controls/menu_controls.h"
#include "game/view/menu_controls/menu_lists.h"
#include "game/view/message_box/message_box.h"

#include <new>

namespace {

constexpr int32_t CONTROL_LAYER = 3;
constexpr int32_t PICTURE_LAYER = 2;
constexpr int32_t HINT = 1;
constexpr uint8_t LIST_PICTURE = 99;
constexpr uint8_t EDIT_PICTURE = 98;
constexpr uint8_t LIST_SCROLLER = 6;
constexpr int32_t LIST_ROWS = 7;
constexpr int32_t EDIT_RECT = 10;
constexpr int32_t LIST_RECT = 11;
constexpr int32_t EDIT_PICTURE_RECT = 9;
constexpr uint32_t TEXT_SAVE = 80;
constexpr uint32_t TEXT_LOAD = 81;
constexpr uint32_t TEXT_CANCEL = 106;
constexpr uint32_t TEXT_DELETE = 107;
constexpr uint32_t TEXT_QUESTION_DELETE = 112;
constexpr uint32_t TEXT_QUESTION_OVERWRITE = 113;
constexpr uint32_t TEXT_YES = 108;
constexpr uint32_t TEXT_NO = 109;
constexpr int32_t ANSWER_YES = 1;
constexpr const char* MENU_BOX_TAG = "i_msgb";

bool networkGame() {
    return session.networkGame != 0;
}

} // namespace

void MenuWindow::buildSavegamePage(int32_t page) {
    const bool savePage = page == MENU_PAGE_SAVEGAMES;
    const ResourceBlock& block = menuBlock();
    // Saving needs a human local player, loading single play; a button that cannot work is disabled.
    addButton(MENU_BUTTON_OK, 3, savePage ? TEXT_SAVE : TEXT_LOAD, "mn_ok", MN_ALIGN_RIGHT,
              savePage ? localPlayerMaySave() : !networkGame());
    addButton(MENU_BUTTON_CANCEL, 5, TEXT_CANCEL, "mn_cancel", MN_ALIGN_RIGHT, true);
    addPicture(LIST_PICTURE, LIST_RECT, MENU_ENTRY_LIST_PICTURE);
    if (auto* scroller = new (std::nothrow) MN_SCROLLER(LIST_SCROLLER, LIST_SCROLLER, HINT)) {
        scroller->setRange(0, 10, 15);
        addControl(*scroller, 0, CONTROL_LAYER, 0);
    }
    auto* list = new (std::nothrow) MN_LISTBOX(MENU_SAVE_LIST, LIST_ROWS, LIST_SCROLLER, HINT);
    if (list != nullptr) {
        buildSaveList(list->strings);
        addControl(*list, 0, CONTROL_LAYER, 0);
    }
    addButton(MENU_BUTTON_2, 4, TEXT_DELETE, "mn_delete", MN_ALIGN_RIGHT, true);
    if (savePage) {
        addPicture(EDIT_PICTURE, EDIT_PICTURE_RECT, MENU_ENTRY_EDIT_PICTURE);
        auto* edit = new (std::nothrow)
            MN_EDITBOX(MENU_EDIT_BOX, SAVEGAME_NAME_BYTES, block.font(MENU_ENTRY_LIST_FONT),
                       block.colours(MENU_ENTRY_LIST_SELECTED));
        if (edit != nullptr) {
            edit->rectIndex = EDIT_RECT;
            addControl(*edit, 0, CONTROL_LAYER, 0);
        }
    }
    if (list != nullptr && list->strings.count() != 0)
        list->select(0);
    // The name is typed at once; a selected entry's name, when it arrives, keeps the typing here.
    if (auto* edit = dynamic_cast<MN_EDITBOX*>(findControl(MENU_EDIT_BOX)))
        edit->takeFocus();
}

const char* MenuWindow::selectedSavegame() const {
    const auto* list = dynamic_cast<const MN_LISTBOX*>(findControl(MENU_SAVE_LIST));
    if (list == nullptr)
        return nullptr;
    const char* name = list->strings.at(list->selection);
    return name != nullptr && name[0] != '\0' ? name : nullptr;
}

void MenuWindow::refillSaveList() {
    auto* list = dynamic_cast<MN_LISTBOX*>(findControl(MENU_SAVE_LIST));
    if (list == nullptr)
        return;
    buildSaveList(list->strings);
    list->selection = LIST_NO_SELECTION;
    // The bar must not stay past the shorter list's end.
    if (auto* scroller = dynamic_cast<MN_SCROLLER*>(findControl(LIST_SCROLLER)))
        scroller->setRange(scroller->position, list->rowCount, list->strings.count());
    list->refresh();
}

void MenuWindow::saveUnderEditedName() {
    const auto* edit = dynamic_cast<const MN_EDITBOX*>(findControl(MENU_EDIT_BOX));
    if (edit == nullptr)
        return;
    // Only a save that was queued closes the menu; a refused one leaves the page as it is. The replay
    // is copied beside the savegame when the savegame is written, so that both end at the same turn.
    if (!saveGame(edit->text()))
        return;
    requestedPage = MENU_PAGE_CLOSED;
}

int32_t MenuWindow::savegamePageEvent(int32_t code) {
    const bool savePage = currentPage == MENU_PAGE_SAVEGAMES;
    switch (code) {
    case MENU_SAVE_LIST:
        if (savePage)
            if (auto* edit = dynamic_cast<MN_EDITBOX*>(findControl(MENU_EDIT_BOX))) {
                const char* name = selectedSavegame();
                (void)edit->setText(name != nullptr ? name : "");
                edit->takeFocus();
            }
        return 1;
    case MENU_BUTTON_OK: {
        if (!savePage) {
            const char* name = selectedSavegame();
            if (name != nullptr && loadGame(name))
                requestedPage = MENU_PAGE_CLOSED;
            return 1;
        }
        const auto* edit = dynamic_cast<const MN_EDITBOX*>(findControl(MENU_EDIT_BOX));
        if (edit == nullptr || edit->length() == 0 || !isSafeSavegameName(edit->text()))
            return 1;
        if (!savegameExists(edit->text()))
            InputEvents::push(SOURCE_CONTROL, WINDOW_ID_OVERWRITE_BOX, ANSWER_YES, 0);
        else
            (void)openMessageBox(MENU_BOX_TAG, WINDOW_ID_OVERWRITE_BOX, menuGameText(TEXT_QUESTION_OVERWRITE),
                                 TEXT_YES, TEXT_NO, true);
        return 1;
    }
    case MENU_BUTTON_CANCEL:
        requestedPage = MENU_PAGE_FIRST;
        return 1;
    case MENU_BUTTON_2:
        if (selectedSavegame() != nullptr)
            (void)openMessageBox(MENU_BOX_TAG, WINDOW_ID_DELETE_BOX, menuGameText(TEXT_QUESTION_DELETE),
                                 TEXT_YES, TEXT_NO, true);
        return 1;
    default:
        return 0;
    }
}
