// The game keys' port answered by the interface: the frame's modifier keys, the screen's windows, the
// session and the players' table, and the interface parts that the keys drive.
#include "engine/input/input.h"
#include "game/flow/command_queue.h"
#include "game/flow/flow.h"
#include "game/flow/net.h"
#include "game/session/session.h"
#include "game/view/game_keys/game_keys.h"
#include "game/view/input_modes/input_mode.h"
#include "game/view/interface/interface_state.h"
#include "game/view/screen/screen.h"
#include "game/world/mission/players.h"

namespace InterfaceState {
uint8_t modifierKeys();
} // namespace InterfaceState

namespace {

// Holds no state of its own: its methods forward to the interface or read globals at the time of
// the call, so one shared object serves all callers.
class InterfaceGameKeys final : public GameKeyActions {
  public:
    uint8_t modifiers() override { return InterfaceState::modifierKeys(); }
    bool menuOpen() override { return isMenuOpen(); }
    bool modalWindowAbove() override { return modalWindowAboveMap(); }
    bool replayPlayback() override { return Replay::mode() == Replay::MODE_PLAYBACK; }
    bool networkGame() override { return session.networkGame != 0; }
    uint8_t localPlayerKind() override {
        // The unsigned comparison keeps an out-of-range player number from indexing the table;
        // such a number yields kind 0.
        return Net::localPlayer < static_cast<uint32_t>(PLAYER_COUNT) ? players[Net::localPlayer].kind : 0;
    }
    bool passToInputMode(uint32_t key) override {
        return inputModeOnKey(InputEvent{SOURCE_UNICODE, key, 0, 0});
    }
    void showOverview() override { OverviewMap::show(); }
    void hideOverview() override { OverviewMap::hide(); }
    void openChat(int32_t toAll) override { ChatInput::open(toAll); }
    void menuInfo() override {
        if (g_gameMode != nullptr)
            g_gameMode->menuInfo();
    }
    void assignGroup(int32_t group, uint32_t modifiers) override {
        InterfaceState::assignGroup(group, modifiers);
    }
    void selectGroup(int32_t group, uint32_t modifiers) override {
        InterfaceState::selectGroup(group, modifiers);
    }
    void nextUnit() override { InterfaceState::nextUnit(); }
    void toggleFreeCamera() override { Replay::toggleFreeCamera(); }
    // The leading :: is needed here and in openMenuPage(): without it the name would find this
    // method and call itself without end.
    void jumpToLastAlert() override { ::jumpToLastAlert(); }
    void storePosition(int32_t index) override { storeViewCentre(index); }
    void jumpToPosition(int32_t index) override { jumpToStoredPosition(index); }
    void openMenuPage(int32_t page) override { ::openMenuPage(page); }
    void pushPauseToggle() override { (void)CommandQueue::pushPauseToggle(); }
};

InterfaceGameKeys g_interfaceKeys;
GameKeyActions* g_keys = nullptr;

} // namespace

GameKeyActions& interfaceGameKeyActions() {
    return g_interfaceKeys;
}

// The pointer is not owned, so the object must outlive its use here; null brings the interface's
// own actions back.
void setGameKeyActions(GameKeyActions* actions) {
    g_keys = actions;
}

GameKeyActions& gameKeyActions() {
    return g_keys != nullptr ? *g_keys : g_interfaceKeys;
}

bool modalWindowAboveMap() {
    // Walks down from the top window, and the first modal one decides alone. A modal window on
    // layer 10 under a non-modal one on layer 50 gives true; a modal one on layer 0 gives false,
    // even if another modal window lies further down.
    for (Area* window = Screen::topWindow(); window != nullptr; window = window->lower)
        if (window->modal != 0)
            return window->layer > 0;
    return false;
}
