// Lobby pieces that are not built yet: there is no lobby session, so there is nothing to leave, release,
// pump or free, and every step that would open, create or join a session fails.
#include "menu/net/direct_play_wrapper.h"
#include "menu/net/net_client.h"
#include "menu/net/net_host.h"
#include "menu/net/net_session.h"

bool NetSession::init() {
    return false;
}

void NetSession::leave() {}

void NetSession::releaseLobby() {}

void netPump() {}

bool NetHost::start() {
    return false;
}

bool NetHost::running() {
    return false;
}

int32_t NetHost::countdown() {
    return 0;
}

bool NetClient::join() {
    return false;
}

bool NetClient::hasRoomState() {
    return false;
}

uint32_t NetClient::startTime() {
    return 0;
}

bool NetClient::room(RoomSnapshot&) {
    return false;
}

bool DirectPlayWrapper::isOpen() {
    return false;
}

void DirectPlayWrapper::close() {}

bool DirectPlayWrapper::connectTcpIp(const char*) {
    return false;
}

bool DirectPlayWrapper::connectIpx() {
    return false;
}

bool DirectPlayWrapper::connectModem(const char*) {
    return false;
}

bool DirectPlayWrapper::getLobbySettings(LobbySettings&) {
    return false;
}

bool DirectPlayWrapper::lobbyWantsHost() {
    return false;
}

uint32_t DirectPlayWrapper::sessionFlags() {
    return 0;
}

bool DirectPlayWrapper::setSessionFlags(uint32_t) {
    return false;
}

void freeDirectPlayLists() {}
