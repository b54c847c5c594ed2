// Placeholders of the battlefield view, interface and sound, until they are built.
#include "game/view/view.h"

#include "engine/frame/module_frame.h"
#include "game/world/map/waves.h"
#include "game/world/map/weather.h"

bool Screen::init() {
    return true;
}
void Screen::redraw(uint32_t) {}

bool SoundSystem::init() {
    return true;
}
void SoundSystem::update(uint32_t) {}
void SoundSystem::shutdown() {}
// No scheme table is read yet, so the sound system answers as it does without a sound device.
int SoundSystem::findScheme(const char*, SoundScheme**, int, int) {
    return 1;
}

// Nothing plays until the sound system is built.
int SoundSystem::playAt(SoundScheme*, int32_t, int32_t, float, uint32_t) {
    return -1;
}
int SoundSystem::play(SoundScheme*, float, uint32_t) {
    return -1;
}

namespace {
bool g_weatherDrops = true;
} // namespace

// Of the interface's opening only the waves are built: a bad waves file was reported, and the battle
// goes on without waves rather than with the lines read before the bad one.
void GameInterface::open() {
    if (!loadWaves())
        waves = Waves{};
}
// Waves and drops come with the world: a frame without a tick adds none.
void GameInterface::update(uint32_t worldAdvanced) {
    if (worldAdvanced == 0)
        return;
    waves.spawn(MapView::originX(), MapView::originY(), MapView::width(), MapView::height());
    if (g_weatherDrops)
        weather.spawnDrops();
}
void GameInterface::close() {}
void GameInterface::setWeatherDrops(bool on) {
    g_weatherDrops = on;
}

void InterfaceState::start() {}
void InterfaceState::frame() {}
void InterfaceState::stop() {}

bool MapView::init() {
    return true;
}
void MapView::done() {}
// The view has no camera or screen blocks yet: its origin is the map's corner and nothing is marked
// or drawn.
int32_t MapView::originX() {
    return 0;
}
int32_t MapView::originY() {
    return 0;
}
// Nor a size: no point of it is on the map.
int32_t MapView::width() {
    return 0;
}
int32_t MapView::height() {
    return 0;
}
void MapView::markEffectFrame(const AniFile&, int32_t, int32_t, int32_t, uint32_t) {}
void MapView::drawEffectFrame(const AniFile&, int32_t, int32_t, int32_t, int32_t) {}

void LoadScreen::start() {}
void LoadScreen::pump() {}
void LoadScreen::setStage(int32_t) {}
bool LoadScreen::waitForPeers() {
    return true;
}

bool loadInterfaceResources() {
    return true;
}
void freeInterfaceResources() {}
bool loadMouseCursors() {
    return true;
}
bool loadUserPalette() {
    return true;
}
bool loadWoofers() {
    return true;
}
void freeWoofers() {}

// No alert is shown until the interface is built.
void alertUnderAttack(int32_t, int32_t, int32_t) {}

// No channel, interface state or drawn item holds a unit yet.
void SoundSystem::detachUnit(uint16_t) {}
void InterfaceState::forgetUnit(const Unit*) {}
// The interface keeps no occupant list yet: none is listed, and none waits to get out.
OccupantInfo* InterfaceState::reserveOccupants(int32_t) {
    return nullptr;
}
void InterfaceState::setOccupantCount(int32_t) {}
bool InterfaceState::isOccupantPending(uint32_t) {
    return false;
}
void FList::removeOwner(uint16_t) {}
void FList::replaceOwnerId(uint16_t, uint16_t) {}

// The sprite lists are not built yet: nothing is queued, so there is nothing to remove.
int32_t SpriteLists::add(int32_t, const SpriteListEntry&) {
    return -1;
}
void SpriteLists::removeOwner(uint32_t, uint32_t) {}

// No voice plays and no minimap, description control or menu window exists until the interface and
// the sound system are built: a phrase's voice and window show nothing.
void SoundSystem::playVoice(SoundScheme*, float, uint32_t) {}
// No scheme table is read yet, so no scheme is ever found and none has a name.
const char* SoundSystem::schemeName(const SoundScheme*) {
    return "none";
}
void Minimap::blinkAtCell(int32_t, int32_t, int32_t) {}
void setMissionDescriptionText(const char*) {}
MenuWindow* newMenuWindow() {
    return nullptr;
}
void loadMenuPage(MenuWindow*, int32_t) {}
