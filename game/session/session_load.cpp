// The session's start from a savegame: "XCHNG\game.sav" is read whole, then the sections are read in
// their order between the start steps a new game takes, the references are relocated, and the
// session finishes loading as a new game does. A section that refuses ends the start with the
// savegame box; a start step that fails reports itself.
#include "engine/data/data.h"
#include "engine/file/memory_stream.h"
#include "engine/log/debug_log.h"
#include "engine/log/error_box.h"
#include "engine/palette/palette.h"
#include "game/flow/flow.h"
#include "game/flow/save_sections.h"
#include "game/flow/savegame_file.h"
#include "game/kinds/kinds.h"
#include "game/session/clock_section.h"
#include "game/session/session.h"
#include "game/units/units.h"
#include "game/view/view.h"
#include "game/world/map/map.h"
#include "game/world/mission/mission.h"

#include <vector>

namespace {

// The outcome of one step: go on, stopped by a refused section, or stopped by a failed start step
// (which reported itself).
enum class Step { GO_ON, REFUSED, FAILED };

Step section(SaveIn& in, const char* name, bool read) {
    in.section(name);
    if (read && in.ok())
        return Step::GO_ON;
    if (in.ok())
        (void)in.refuse("the section could not be taken");
    return Step::REFUSED;
}

Step startStep(bool done) {
    return done ? Step::GO_ON : Step::FAILED;
}

// Sections 1 to 9: the clock, the session's start, the map number, the generators, the game mode, the
// descriptions, the mission description, the players, the map and the buildings.
Step readWorldHead(SaveIn& in, uint32_t firstWord, bool network) {
    Step step =
        section(in, "clock", in.version() != 0 ? loadClockSection(in) : loadClockSectionV0(in, firstWord));
    if (step == Step::GO_ON)
        step = startStep(Session::initForLoad());
    if (step != Step::GO_ON)
        return step;
    LoadScreen::start();
    uint32_t mapNumber = 0;
    if ((step = section(in, "map number", loadMapNumber(in, mapNumber))) != Step::GO_ON)
        return step;
    dataMapNumber = mapNumber;
    if ((step = startStep(setMapSearchPath())) != Step::GO_ON ||
        (step = section(in, "generators", loadRandomStates(in))) != Step::GO_ON ||
        (step = section(in, "game mode", session.gameMode->loadState(in))) != Step::GO_ON ||
        (step = startStep(Session::loadDescriptions())) != Step::GO_ON ||
        (step = section(in, "descriptions", loadDescriptionRefs(in))) != Step::GO_ON ||
        (step = section(in, "mission description", loadMissionDescFile(in))) != Step::GO_ON ||
        (step = startStep(readMissionDesc() && session.gameMode->readMissionDesc())) != Step::GO_ON)
        return step;
    LoadScreen::setStage(4);
    const bool players = network ? loadPlayersSectionNetwork(in) : loadPlayersSection(in, false);
    if ((step = section(in, "players", players)) != Step::GO_ON ||
        (step = section(in, "map state", loadMapState(in))) != Step::GO_ON)
        return step;
    return section(in, "buildings", loadBuildings(in));
}

// Sections 10 to 15 and the map view between them.
Step readWorldBody(SaveIn& in) {
    Step step = Step::GO_ON;
    if ((step = section(in, "scripts", loadScriptsSection(in))) != Step::GO_ON ||
        (step = section(in, "units", loadUnits(in))) != Step::GO_ON ||
        (step = section(in, "arrivals", loadArrivals(in))) != Step::GO_ON ||
        (step = startStep(AviaList::init())) != Step::GO_ON ||
        (step = section(in, "planes", loadPlanes(in))) != Step::GO_ON ||
        (step = section(in, "pools", loadPools(in))) != Step::GO_ON)
        return step;
    LoadScreen::setStage(5);
    if ((step = startStep(MapView::init())) != Step::GO_ON)
        return step;
    return section(in, "woofers", loadWooferBlock(in));
}

// The relocation pass: every kept key becomes its object, or none.
Step relocateAll(SaveIn& in) {
    in.section("relocation");
    const bool relocated = session.gameMode->relocate() && relocateUnits() && relocatePlanes() &&
                           relocateMapState() && relocateBuildings() && relocateArrivals();
    return relocated ? Step::GO_ON : Step::REFUSED;
}

Step finishLoad(SaveIn& in, bool network) {
    Step step = startStep(Session::finishLoading());
    if (step != Step::GO_ON)
        return step;
    loadColourScaleSettings();
    if (!reapplyPalettes(0xFF))
        return Step::FAILED;
    LoadScreen::setStage(19);
    InterfaceState::start();
    GameInterface::open();
    if ((step = startStep(session.gameMode->afterStart())) != Step::GO_ON ||
        (step = section(in, "view", loadViewState(in))) != Step::GO_ON)
        return step;
    if (network) {
        // The players are those of the session the savegame was loaded into: names from its player
        // map, absent players gone; the sides that still take part follow from that.
        applyMplayInfoNames();
        computeSideMasks();
    }
    setLoadedRandomStates();
    LoadScreen::setStage(20);
    return Step::GO_ON;
}

Step readSavegame(std::vector<uint8_t> bytes, bool network) {
    MemoryStream stream(std::move(bytes));
    uint32_t version = 0;
    uint32_t firstWord = 0;
    {
        SaveIn head(stream, 0);
        if (!parseSavegameVersion(head, version, firstWord))
            return Step::REFUSED;
    }
    SaveIn in(stream, version);
    Step step = readWorldHead(in, firstWord, network);
    if (step == Step::GO_ON)
        step = readWorldBody(in);
    if (step != Step::GO_ON)
        return step;
    // The play time leaves out the pause between saving and loading; a network game also leaves out
    // the loading itself, which on a slow peer may take long.
    if (network)
        restartLoadClock();
    shiftStartTimeAfterLoad();
    if ((step = relocateAll(in)) != Step::GO_ON)
        return step;
    // The units live in the tick of the last world update, as they did when the game was saved: the
    // savegame was written right after it.
    g_unitTick = session.tickCount;
    return finishLoad(in, network);
}

} // namespace

namespace Session {

bool loadSavegame(bool network) {
    std::vector<uint8_t> bytes;
    Step step = Step::REFUSED;
    saveRelocators().freeAll();
    if (readSavegameBytes(GAME_SAV_FILE, bytes))
        step = readSavegame(std::move(bytes), network);
    else
        logf("%s: \"%s\" cannot be opened or is damaged\n", SaveGame::SAVER_TAG, GAME_SAV_FILE);
    saveRelocators().freeAll();
    if (step == Step::REFUSED)
        showError(SaveGame::SAVER_TAG, "%s", SaveGame::CANT_OPEN_SAVEGAME);
    if (step != Step::GO_ON)
        return false;
    // The tick names the savegame's moment, as its writing did.
    logf("savegame loaded at tick %u\n", session.tickCount);
    logLoadedUnits();
    logBattleInMotion();
    return true;
}

} // namespace Session

bool SaveGame::read() {
    return Session::loadSavegame(false);
}

bool SaveGame::readMultiplayer() {
    return Session::loadSavegame(true);
}
