// Placeholders of the battlefield view, interface and sound, until they are built.
#include "game/view/view.h"

int Screen::init() {
    return 1;
}
void Screen::redraw(uint32_t) {}

int SoundSystem::init() {
    return 1;
}
void SoundSystem::update(uint32_t) {}
void SoundSystem::shutdown() {}
// No scheme table is read yet, so the sound system answers as it does without a sound device.
int SoundSystem::findScheme(const char*, SoundScheme**, int, int) {
    return 1;
}

void GameInterface::open() {}
void GameInterface::update(uint32_t) {}
void GameInterface::close() {}

void InterfaceState::start() {}
void InterfaceState::frame() {}
void InterfaceState::stop() {}

int MapView::init() {
    return 1;
}
void MapView::done() {}

void LoadScreen::start() {}
void LoadScreen::pump() {}
void LoadScreen::setStage(int32_t) {}
int LoadScreen::waitForPeers() {
    return 1;
}

int loadInterfaceResources() {
    return 1;
}
void freeInterfaceResources() {}
int loadMouseCursors() {
    return 1;
}
int loadUserPalette() {
    return 1;
}
int loadWoofers() {
    return 1;
}
void freeWoofers() {}
