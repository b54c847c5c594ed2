// Placeholders of the mission flow, until game modes, turns and savegames are built.
#include "game/flow/flow.h"

#include "engine/log/debug_log.h"
#include "engine/log/error_box.h"
#include "game/flow/command_queue.h"
#include "game/flow/depot_arrival.h"
#include "game/flow/save_sections.h"
#include "game/units/avia_list.h"
#include "game/world/map/map_zones.h"

// The scripts name places by zone: the zone bounds come first, even before scripts exist.
bool MissionScripts::init() {
    computeZoneBounds();
    return true;
}
void MissionScripts::start() {}
void MissionScripts::tick() {}
void MissionScripts::free() {}
// No script runs a mission countdown yet.
int32_t MissionScripts::countdown() {
    return -1;
}
// No script chooses a follow-up mission yet: every game goes on to the next mission.
int32_t MissionScripts::nextMission() {
    return MISSION_FOLLOW_UP_NEXT;
}
int32_t MissionScripts::nextMissionArg() {
    return 0;
}

void updateMissionGroupOwners() {}

bool readCampaignForces() {
    return true;
}
void freeCampaignForces() {}
void writeCampaignForces() {}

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

// No arrival object exists yet, so none holds a unit.
void tickArrivals() {}
void arrivalsForgetUnit(const Unit*) {}
// No depot arrival is made yet, so none has units left to place.
int32_t depotArrivalUnplacedCount(const DepotArrival&) {
    return 0;
}
const UnitDesc* depotArrivalUnplacedDesc(const DepotArrival&, int32_t) {
    return nullptr;
}
// No arrival is saved yet: none has a key, and no key names one.
uint32_t depotArrivalSaveKey(const DepotArrival*) {
    return 0;
}
DepotArrival* relocatedDepotArrival(uint32_t) {
    return nullptr;
}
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

// Savegames cannot be written yet: nothing is written, and nobody is told that it was.
bool SaveGame::write(const char*) {
    return false;
}
bool SaveGame::writeMultiplayer(const char*, const uint8_t*) {
    return false;
}
// No census is taken and no support is called yet: a player has nothing counted and nothing arriving.
MissionStats::PlayerCensus MissionStats::census(uint32_t) {
    return {};
}
int32_t smallestArrivalCountdown(uint32_t) {
    return 0;
}
uint32_t supportNumberOf(const Unit&) {
    return 0;
}
void supportUnitLost(const UnitDesc&, uint32_t, uint8_t, uint32_t) {}

// The savegame's sections that are not written yet refuse: a savegame without them could not be
// resumed.
// Clock, map number, generators, game mode, descriptions, mission description, players, woofers and view.
bool saveClockSection(SaveOut&) {
    return false;
}
bool loadClockSection(SaveIn& in) {
    return in.refuse("the clock section cannot be read yet");
}
bool loadClockSectionV0(SaveIn& in, uint32_t) {
    return in.refuse("the clock section cannot be read yet");
}
void shiftStartTimeAfterLoad() {}
uint32_t savedNetTick() {
    return 0;
}
bool saveMapNumber(SaveOut&) {
    return false;
}
bool loadMapNumber(SaveIn& in, uint32_t&) {
    return in.refuse("the map number cannot be read yet");
}
bool saveRandomStates(SaveOut&) {
    return false;
}
bool loadRandomStates(SaveIn& in) {
    return in.refuse("the generator states cannot be read yet");
}
void setLoadedRandomStates() {}
bool CGame::saveState(SaveOut&) {
    return false;
}
bool CGame::loadState(SaveIn& in) {
    return in.refuse("the game mode cannot be read yet");
}
bool CGame::relocate() {
    return false;
}
bool saveDescriptionRefs(SaveOut&) {
    return false;
}
bool loadDescriptionRefs(SaveIn& in) {
    return in.refuse("the description references cannot be read yet");
}
bool saveMissionDescFile(SaveOut&) {
    return false;
}
bool loadMissionDescFile(SaveIn& in) {
    return in.refuse("the mission description cannot be read yet");
}
bool savePlayersSection(SaveOut&, bool) {
    return false;
}
bool savePlayersSectionNetwork(SaveOut&) {
    return false;
}
bool loadPlayersSection(SaveIn& in, bool) {
    return in.refuse("the players cannot be read yet");
}
bool loadPlayersSectionNetwork(SaveIn& in) {
    return in.refuse("the players cannot be read yet");
}
void applyMplayInfoNames() {}
bool saveWooferBlock(SaveOut&) {
    return false;
}
bool loadWooferBlock(SaveIn& in) {
    return in.refuse("the woofers cannot be read yet");
}
bool saveViewState(SaveOut&) {
    return false;
}
bool loadViewState(SaveIn& in) {
    return in.refuse("the view cannot be read yet");
}
bool saveMenuSavBlock(SaveOut&) {
    return false;
}

// Map state and buildings.
bool saveMapState(SaveOut&) {
    return false;
}
bool loadMapState(SaveIn& in) {
    return in.refuse("the map state cannot be read yet");
}
bool relocateMapState() {
    return false;
}
bool saveBuildings(SaveOut&) {
    return false;
}
bool loadBuildings(SaveIn& in) {
    return in.refuse("the buildings cannot be read yet");
}
bool relocateBuildings() {
    return false;
}

// Units and pools.

// Mission scripts, statistics and groups: none of them is kept yet, so the section holds nothing; its
// reader computes the zones' bounds, which the scripts name places by.
bool saveScriptsSection(SaveOut& out) {
    return out.ok();
}
bool loadScriptsSection(SaveIn& in) {
    computeZoneBounds();
    return in.ok();
}
// Arrivals: no arrival object exists yet, so the section holds nothing.
bool saveArrivals(SaveOut& out) {
    return out.ok();
}
bool loadArrivals(SaveIn& in) {
    return in.ok();
}
bool relocateArrivals() {
    return true;
}
// Planes in the air cannot be saved yet: a battle with a plane flying is not saved. Without one the
// section is the empty plane list, a count of 0.
bool savePlanes(SaveOut& out) {
    if (AviaList::first() != nullptr) {
        logf("%s: a plane in the air cannot be saved yet\n", SaveGame::SAVER_TAG);
        return false;
    }
    out.u32(0);
    return out.ok();
}
bool loadPlanes(SaveIn& in) {
    const uint32_t count = in.u32();
    return in.ok() && (count == 0 || in.refuse("planes in the air cannot be read yet"));
}
bool relocatePlanes() {
    return true;
}
