// Placeholders of the mission flow, until game modes, turns and savegames are built.
#include "game/flow/flow.h"

int CGameSingle::load() {
    return 1;
}
int CGameSingle::readMissionDesc() {
    return 1;
}
int CGameSingle::afterWorldLoaded() {
    return 1;
}
int CGameSingle::resetStats() {
    return 1;
}
int CGameSingle::initState() {
    return 1;
}
int CGameSingle::afterStart() {
    return 1;
}
void CGameSingle::frame() {}
void CGameSingle::shutdown() {}

int CGameFlags::load() {
    return 1;
}
int CGameFlags::readMissionDesc() {
    return 1;
}
int CGameFlags::afterWorldLoaded() {
    return 1;
}
int CGameFlags::resetStats() {
    return 1;
}
int CGameFlags::initState() {
    return 1;
}
int CGameFlags::afterStart() {
    return 1;
}
void CGameFlags::frame() {}
void CGameFlags::shutdown() {}

int MissionScripts::init() {
    return 1;
}
void MissionScripts::start() {}
void MissionScripts::tick() {}
void MissionScripts::free() {}

void updateMissionGroupOwners() {}

uint32_t Net::localPlayer = 0;
int Net::start() {
    return 1;
}
int Net::turn() {
    return 1;
}
void Net::stop() {}

int readCampaignForces() {
    return 1;
}
void freeCampaignForces() {}
void writeCampaignForces() {}
void writeGameResults() {}

void SaveGame::readScrambleSettings() {}
int SaveGame::read() {
    return 1;
}
int SaveGame::readMultiplayer() {
    return 1;
}
