// Placeholders of the battlefield view, interface and sound, until they are built.
#include "game/view/view.h"

#include "engine/frame/module_frame.h"

void InterfaceState::start() {}
// The selection offers nothing until the interface state is built.
void InterfaceState::update(bool) {}
void InterfaceState::stop() {}

bool loadInterfaceResources() {
    return true;
}
void freeInterfaceResources() {}
bool loadMouseCursors() {
    return true;
}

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

// No minimap, description control or menu window exists until the interface is built: a phrase's
// window shows nothing.
void Minimap::blinkAtCell(int32_t, int32_t, int32_t) {}
// The panel and the overview map are not built yet: nothing is there to put a dot on.
void Minimap::putPixel(int32_t, int32_t, uint16_t) {}
void OverviewMap::plotDot(int32_t, int32_t, uint16_t) {}
void setMissionDescriptionText(const char*) {}
MenuWindow* newMenuWindow() {
    return nullptr;
}
void loadMenuPage(MenuWindow*, int32_t) {}

// No cursor is loaded: it has no sprite, so it covers nothing and nothing is drawn or saved.
bool MouseCursor::rect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
    *left = 0;
    *top = 0;
    *right = -1;
    *bottom = -1;
    return false;
}
void MouseCursor::composeIntoRun(int32_t, int32_t, int32_t, int32_t) {}
void MouseCursor::composeIntoBlit(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, ImageTarget*) {}
void MouseCursor::restoreAfterBlit(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, ImageTarget*) {}
void MouseCursor::draw() {}
// The battle's windows and message lines are not built: opening shows nothing, and no hint is shown.
void TooltipWindow::open() {}
void TooltipWindow::close() {}
void TooltipWindow::update(const HintAnswer&) {}
void Panel::open() {}
void Panel::close() {}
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
// No game key is bound until the battle's named keys are built.
void handleGameKey(uint32_t) {}
void panelHintCallback(int32_t, uint32_t, int32_t, int32_t, char* buffer) {
    buffer[0] = '\0';
}
// No interface resource is loaded: elements that need them have nothing to draw.
const Font* interfaceFont() {
    return nullptr;
}
const SpriteFrame* panelPicture(int32_t) {
    return nullptr;
}
const uint16_t* interfacePalette() {
    return nullptr;
}

// Flying planes do not know their description yet: none is heard.
#include "game/view/sound/sound_system.h"

const SoundRef* planeLoopSound(const Avia&) {
    return nullptr;
}
