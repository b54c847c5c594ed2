// Front-end pieces that are not built yet. The controller shows no screen and never asks to quit; no
// film plays.
#include "menu/menu_controller.h"
#include "menu/video_player.h"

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

bool videoPlaying() {
    return false;
}
