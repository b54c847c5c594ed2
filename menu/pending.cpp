// Front-end pieces that are not built yet. The controller shows no screen and never asks to quit; the
// message box is never shown; no film plays.
#include "menu/menu_controller.h"
#include "menu/menu_message_box.h"
#include "menu/video_player.h"

MenuMessageBox menuMessageBox;

MenuController::MenuController() = default;
MenuController::~MenuController() = default;

void MenuController::activate() {
    MenuWidget::activate();
}

void MenuController::deactivate() {
    MenuWidget::deactivate();
}

void MenuController::draw() {}

int32_t MenuController::run() {
    return 0;
}

struct MenuMessageBox::Parts {};

MenuMessageBox::MenuMessageBox() = default;
MenuMessageBox::~MenuMessageBox() = default;

void MenuMessageBox::show(const char*, uint32_t) {}

void MenuMessageBox::hide() {}

void MenuMessageBox::update() {
    answer_ = 0;
}

void MenuMessageBox::release() {}

void showMenuMessage(const char*, uint32_t) {}

void MenuMessageBox::draw() {}

void MenuMessageBox::saveScreen() {}

void MenuMessageBox::restoreScreen() {}

bool videoPlaying() {
    return false;
}
