// The battle interface above the screen manager: what opens and closes with the battle, and the work
// of every frame.
#include "engine/input/input.h"
#include "game/session/session.h"
#include "game/view/chat/chat_input.h"
#include "game/view/drop_dialog/drop_dialog.h"
#include "game/view/menu/menu_window.h"
#include "game/view/message_box/message_box.h"
#include "game/view/screen/screen.h"
#include "game/view/screen/screen_local.h"
#include "game/world/map/waves.h"
#include "game/world/map/weather.h"
#include "game/view/zipline/zipline_strips.h"

namespace {
bool g_weatherDrops = true;
} // namespace

void GameInterface::open() {
    openMessageLog();
    Panel::open();
    OverviewMap::load();
    TooltipWindow::open();
    (void)setInputMode(groundOrderMode());
    // A bad waves file was reported; the battle goes on without waves rather than with part of them.
    if (!loadWaves())
        waves = Waves{};
    const int32_t viewLeft = MapView::originX();
    const int32_t viewTop = MapView::originY();
    SpriteLists::setVisibleRect(viewLeft, viewTop, viewLeft + MapView::width() - 1,
                                viewTop + MapView::height() - 1);
    SpriteLists::fillVisibleRect();
    const PixelRect whole{0, 0, Screen::width() - 1, Screen::height() - 1};
    Screen::screenGrid().markRect(SCREEN_BACKGROUND, whole.left, whole.top, whole.right, whole.bottom);
    Screen::interfaceGrid().markRect(INTERFACE_REDRAW, whole.left, whole.top, whole.right, whole.bottom);
}

void GameInterface::close() {
    DropDialog::hide();
    closeAllMessageBoxes();
    closeMenuWindow();
    createZiplines(false);
    TooltipWindow::close();
    closeChatInput();
    closeMessageLog();
    (void)setInputMode(nullptr);
    OverviewMap::unload();
    Panel::close();
}

void GameInterface::update(uint32_t worldAdvanced) {
    uint32_t modalAbove = 0;
    for (Area* w = g_screen.windowTop; w != nullptr;) {
        // A window may close and free itself in its tick (the in-game menu does).
        Area* next = w->lower;
        const uint32_t modal = w->modal;
        w->tick(worldAdvanced, modalAbove);
        modalAbove |= modal;
        w = next;
    }
    for (ScreenElement* e = g_screen.elementTop; e != nullptr;) {
        ScreenElement* next = e->lower; // an element may leave the screen in its tick
        e->tick(worldAdvanced);
        e = next;
    }
    if (worldAdvanced != 0 || worldStandsStill()) {
        HintAnswer answer;
        Screen::hintAt(mouseInput.x, mouseInput.y, &answer);
        TooltipWindow::update(answer);
        // Waves and drops come with the world: a frame without a tick adds none.
        if (worldAdvanced != 0) {
            waves.spawn(MapView::originX(), MapView::originY(), MapView::width(), MapView::height());
            if (g_weatherDrops)
                weather.spawnDrops();
        }
    }
    updateMessageLog(worldAdvanced);
}

void GameInterface::setWeatherDrops(bool on) {
    g_weatherDrops = on;
}
