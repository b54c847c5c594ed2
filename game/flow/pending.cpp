// Placeholders of the mission flow, until game modes, turns and savegames are built.
#include "game/flow/flow.h"

#include "engine/log/error_box.h"
#include "game/world/map/map_zones.h"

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

// The scripts name places by zone: the zone bounds come first, even before scripts exist.
bool MissionScripts::init() {
    computeZoneBounds();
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
// Savegames cannot be read yet: a start from one fails as for a savegame that cannot be opened,
// rather than going on without the game mode that the frame needs.
bool SaveGame::read() {
    showError(SAVER_TAG, "%s", CANT_OPEN_SAVEGAME);
    return false;
}
bool SaveGame::readMultiplayer() {
    showError(SAVER_TAG, "%s", CANT_OPEN_SAVEGAME);
    return false;
}

// No arrival object and no queued command exists yet, so none holds a unit.
void tickArrivals() {}
void arrivalsForgetUnit(const Unit*) {}
void CommandQueue::forgetUnit(uint16_t) {}
// No census and no carried forces are kept yet: units are counted and carried nowhere.
void MissionStats::countManned(uint32_t, uint8_t, int32_t) {}
void MissionStats::countUnmanned(uint32_t, uint8_t) {}
// No census is taken yet: no zone holds counted units.
int32_t MissionStats::unitsInZone(uint32_t, int32_t) {
    return 0;
}
void ForceList::addUnit(uint32_t, const Unit&) {}
// No forces are carried yet, so no stored soldier joins them.
void ForceList::addRecord(uint32_t, const SoldierRecord&, int32_t, int32_t) {}
// The game modes do not count losses yet: a killed occupant is not counted.
void CGame::creditOccupantKill(const Unit&, const SoldierRecord&) {}
void CGame::creditRecordKill(const Avia*, uint32_t, const SoldierRecord&) {}
// Support entries are not read yet: a mission has none, and nothing that relies on one can call it.
bool loadSupport() {
    return true;
}
// No support is read yet: nothing to free.
void freeSupport() {}
// No support entry is read yet: there is no description to visit.
bool visitSupportUnitDescs(bool (*)(UnitDesc&)) {
    return true;
}
// No game mode keeps statistics yet: a kill is not counted.
void creditUnitKill(const Unit&) {}

// The message log is not built yet: a message is shown nowhere.
MessageLog messageLog;
void MessageLog::addf(int32_t, int32_t, const char*, ...) {}
// No replay is recorded or played back yet.
uint32_t Replay::mode() {
    return 0;
}
// The session keeps its pause reasons to itself until the interface's menus open windows that pause
// it: the world goes on.
void pauseForMenuWindow() {}
