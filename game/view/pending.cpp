// Placeholders of the battlefield view, interface and sound, until they are built.
#include "game/view/view.h"

#include "engine/frame/module_frame.h"
#include "game/view/input_modes/input_mode.h"
#include "game/view/message_box/message_box.h"

// No alert is shown until the interface is built.
void alertUnderAttack(int32_t, int32_t, int32_t) {}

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
void OverviewMap::show() {}
void OverviewMap::hide() {}
// No chat line can be typed yet: none opens.
void ChatInput::open(int32_t) {}
bool ChatInput::isOpen() {
    return false;
}
// The in-game menu is not built: no page is ever open.
bool isMenuOpen() {
    return false;
}
// No message box can be shown yet: none opens, and there is none to close.
bool openMessageBox(const char*, uint32_t, const char*, uint32_t, uint32_t, bool) {
    return false;
}
void closeMessageBoxes(uint32_t) {}
void openMessageLog() {}
void closeMessageLog() {}
void updateMessageLog(uint32_t) {}
// The in-game menu is not built: its pages do not open. No spy plane flies yet, so none has an order.
void openMenuPage(int32_t) {}
void openSaveMenuPage() {}
void openLoadMenuPage() {}
bool AviaList::localSpyHasOrder() {
    return false;
}
// No flying plane can be made yet: no sortie can take off, so the plane-group buttons are not offered.
bool AviaList::canLaunchSorties() {
    return false;
}
// Flying planes do not show their order queue yet: the minimap marks none.
int32_t AviaList::queuedOrders(const Avia&, PlaneOrderMark*, int32_t) {
    return 0;
}
// Without chat line, plane dots and game-mode marks the minimap puts no point into a chat line (none
// is open) and draws only the map, the view frame, the units and the input mode's marks.
bool chatInputMapPoint(int32_t, int32_t) {
    return false;
}
void AviaList::plotOnPanelMap(int32_t, int32_t, int32_t) {}
void gameModeDrawOnPanelMap(int32_t) {}
// No game key is bound until the battle's named keys are built: every key goes to the input mode.
void handleGameKey(uint32_t key) {
    (void)inputModeOnKey(InputEvent{SOURCE_UNICODE, key, 0, 0});
}

// Flying planes do not know their description yet: none is heard.
#include "game/view/sound/sound_system.h"

const SoundRef* planeLoopSound(const Avia&) {
    return nullptr;
}
