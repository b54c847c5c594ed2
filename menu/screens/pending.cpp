// Screens that are not built yet. Each answers at once with the command that leaves it (back, the main
// menu after a mission, the end of the films), so the controller goes on as if the player had left it;
// what a screen would have prepared for a start answers failure, and the controller shows its export
// error.
#include "menu/screens/game_room_screen.h"
#include "menu/screens/join_address_screen.h"
#include "menu/screens/map_chooser_screen.h"
#include "menu/screens/modem_screen.h"
#include "menu/screens/multiplayer_screen.h"
#include "menu/screens/net_stats_screen.h"
#include "menu/screens/session_list_screen.h"
#include "menu/screens/video_screen.h"

#include "engine/frame/module_frame.h"
#include "engine/log/debug_log.h"

namespace {
void logNotBuilt(const char* screen) {
    if (debugLog != nullptr)
        debugLog->printf("MENU: the %s screen is not built yet: it is left at once\n", screen);
}
} // namespace

MultiplayerScreen::MultiplayerScreen() = default;
MultiplayerScreen::~MultiplayerScreen() = default;

void MultiplayerScreen::activate() {
    ScreenGroup::activate();
    logNotBuilt("multiplayer");
}

int32_t MultiplayerScreen::run() {
    return 39;
}

JoinAddressScreen::JoinAddressScreen() = default;
JoinAddressScreen::~JoinAddressScreen() = default;

void JoinAddressScreen::activate() {
    ScreenGroup::activate();
    logNotBuilt("join address");
}

int32_t JoinAddressScreen::run() {
    return 76;
}

SessionListScreen::SessionListScreen() = default;
SessionListScreen::~SessionListScreen() = default;

void SessionListScreen::activate() {
    ScreenGroup::activate();
    logNotBuilt("session list");
}

int32_t SessionListScreen::run() {
    return 161;
}

ModemScreen::ModemScreen() = default;
ModemScreen::~ModemScreen() = default;

void ModemScreen::activate() {
    ScreenGroup::activate();
    logNotBuilt("modem");
}

int32_t ModemScreen::run() {
    return 80;
}

MapChooserScreen::MapChooserScreen() = default;
MapChooserScreen::~MapChooserScreen() = default;

void MapChooserScreen::activate() {
    ScreenGroup::activate();
    logNotBuilt("map chooser");
}

int32_t MapChooserScreen::run() {
    return 50;
}

GameRoomScreen::GameRoomScreen() = default;
GameRoomScreen::~GameRoomScreen() = default;

void GameRoomScreen::activate() {
    ScreenGroup::activate();
    logNotBuilt("game room");
}

int32_t GameRoomScreen::run() {
    return 52;
}

NetStatsScreen::NetStatsScreen() = default;
NetStatsScreen::~NetStatsScreen() = default;

void NetStatsScreen::activate() {
    ScreenGroup::activate();
    logNotBuilt("network statistics");
}

int32_t NetStatsScreen::run() {
    return 98;
}

VideoScreen::VideoScreen() = default;
VideoScreen::~VideoScreen() = default;

void VideoScreen::activate() {
    ScreenGroup::activate();
    logNotBuilt("video");
    // No film plays: the sequence ends here.
    mode_ = 0;
}

int32_t VideoScreen::run() {
    return 195;
}

// No connection kind is chosen: the connection set-up fails.
int32_t MultiplayerScreen::connectionKind() const {
    return 3;
}

void JoinAddressScreen::setAddress(const char* address) {
    address_ = address != nullptr ? address : "";
}

const char* ModemScreen::phoneNumber() const {
    return "";
}
