// Placeholders of the mission flow, until game modes, turns and savegames are built.
#include "game/flow/flow.h"

bool CGameSingle::load() {
    return true;
}
bool CGameSingle::readMissionDesc() {
    return true;
}
bool CGameSingle::afterWorldLoaded() {
    return true;
}
bool CGameSingle::resetStats() {
    return true;
}
bool CGameSingle::initState() {
    return true;
}
bool CGameSingle::afterStart() {
    return true;
}
void CGameSingle::frame() {}
void CGameSingle::shutdown() {}

bool CGameFlags::load() {
    return true;
}
bool CGameFlags::readMissionDesc() {
    return true;
}
bool CGameFlags::afterWorldLoaded() {
    return true;
}
bool CGameFlags::resetStats() {
    return true;
}
bool CGameFlags::initState() {
    return true;
}
bool CGameFlags::afterStart() {
    return true;
}
void CGameFlags::frame() {}
void CGameFlags::shutdown() {}

bool MissionScripts::init() {
    return true;
}
void MissionScripts::start() {}
void MissionScripts::tick() {}
void MissionScripts::free() {}

void updateMissionGroupOwners() {}

uint32_t Net::localPlayer = 0;
bool Net::start() {
    return true;
}
bool Net::turn() {
    return true;
}
void Net::stop() {}

bool readCampaignForces() {
    return true;
}
void freeCampaignForces() {}
void writeCampaignForces() {}
void writeGameResults() {}

void SaveGame::readScrambleSettings() {}
bool SaveGame::read() {
    return true;
}
bool SaveGame::readMultiplayer() {
    return true;
}
