// Placeholders of the battlefield view, interface and sound, until they are built.
#include "game/view/view.h"

#include "engine/frame/module_frame.h"

void InterfaceState::start() {}
// The selection offers nothing until the interface state is built.
void InterfaceState::update(bool) {}
void InterfaceState::stop() {}

// No alert is shown until the interface is built.
void alertUnderAttack(int32_t, int32_t, int32_t) {}

// No interface state holds a unit yet.
void InterfaceState::forgetUnit(const Unit*) {}
// The interface keeps no occupant list yet: none is listed, and none waits to get out.
OccupantInfo* InterfaceState::reserveOccupants(int32_t) {
    return nullptr;
}
void InterfaceState::setOccupantCount(int32_t) {}
bool InterfaceState::isOccupantPending(uint32_t) {
    return false;
}

// The overview map is not built yet: nothing is there to put a dot on.
void OverviewMap::plotDot(int32_t, int32_t, uint16_t) {}
// No description control or menu window exists until the interface is built: a phrase's window
// shows nothing.
void setMissionDescriptionText(const char*) {}
MenuWindow* newMenuWindow() {
    return nullptr;
}
void loadMenuPage(MenuWindow*, int32_t) {}

// The battle's windows and message lines are not built: opening shows nothing, and no hint is shown.
void TooltipWindow::open() {}
void TooltipWindow::close() {}
void TooltipWindow::update(const HintAnswer&) {}
void OverviewMap::load() {}
void OverviewMap::unload() {}
void openMessageLog() {}
void closeMessageLog() {}
void updateMessageLog(uint32_t) {}
// No input mode exists: none is made current.
InputMode* groundOrderMode() {
    return nullptr;
}
bool setInputMode(InputMode*) {
    return false;
}
// Without input modes the map's clicks and cursor are the map window's own, and no selection is made.
int32_t inputModeMapLeftDown(int32_t, int32_t) {
    return 0;
}
int32_t inputModeMapRightDown(int32_t, int32_t) {
    return 0;
}
int32_t inputModeCursorAt(int32_t, int32_t, uint16_t, CursorAnswer*) {
    return 0;
}
void InterfaceState::selectInRect(int32_t, int32_t, int32_t, int32_t, uint32_t) {}
void inputModeTick() {}
void inputModeOnControl(uint32_t, int32_t, int32_t, int32_t) {}
// Without input modes, chat line, plane dots and game-mode marks the minimap gives no order, puts no
// point into a chat line (none is open) and draws only the map, the view frame and the units.
void inputModeMapPoint(int32_t, int32_t) {}
void inputModeDrawOnMinimap() {}
bool chatInputMapPoint(int32_t, int32_t) {
    return false;
}
void AviaList::plotOnPanelMap(int32_t, int32_t, int32_t) {}
void gameModeDrawOnPanelMap(int32_t) {}
// No game key is bound until the battle's named keys are built.
void handleGameKey(uint32_t) {}
void panelHintCallback(int32_t, uint32_t, int32_t, int32_t, char* buffer) {
    buffer[0] = '\0';
}

// Flying planes do not know their description yet: none is heard.
#include "game/view/sound/sound_system.h"

const SoundRef* planeLoopSound(const Avia&) {
    return nullptr;
}
