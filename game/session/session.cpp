#include "game/session/session.h"

#include "draw/screen_desc.h"
#include "engine/data/data.h"
#include "engine/frame/module_chain.h"
#include "engine/frame/module_frame.h"
#include "engine/heap/tagged_heap.h"
#include "engine/input/input.h"
#include "engine/log/debug_log.h"
#include "engine/log/error_box.h"
#include "engine/log/start_notes.h"
#include "engine/palette/palette.h"
#include "engine/random/random.h"
#include "engine/settings/settings.h"
#include "engine/sound/sound.h"
#include "engine/text/text.h"
#include "game/flow/command_pack.h"
#include "game/flow/command_queue.h"
#include "game/flow/flow.h"
#include "game/kinds/kinds.h"
#include "game/session/palette_sources.h"
#include "game/units/session_values.h"
#include "game/units/units.h"
#include "game/view/view.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/desc.h"
#include "game/world/land/land.h"
#include "game/world/map/map.h"
#include "game/world/mission/mission.h"
#include "platform/win32/files.h"

#include <new>

namespace {

// The kinds in load order; teardown walks them backwards.
DescKind* const* kindsInOrder() {
    static DescKind* const kinds[] = {&animatKind(), &explosionsKind(), &shotsKind(), &unitsKind(),
                                      &aviaKind()};
    return kinds;
}
constexpr int KIND_COUNT = 5;

// A game mode lives on the tagged heap under its own tag.
template <class Mode> CGame* newGameMode(const char* tag) {
    void* memory = KZ_mem_alloc(sizeof(Mode), "%s", tag);
    return memory != nullptr ? new (memory) Mode : nullptr;
}

// The network game's capture-the-flags mode or the single-play mode; false when it cannot be made.
bool createGameMode() {
    session.gameMode = session.networkGame ? newGameMode<CGameFlags>("cgame_flags")
                                           : newGameMode<CGameSingle>("cgame_single");
    return session.gameMode != nullptr;
}

void freeGameMode() {
    if (session.gameMode == nullptr)
        return;
    session.gameMode->~CGame();
    KZ_mem_free(session.gameMode);
    session.gameMode = nullptr;
}

void seedStartGenerators() {
    seedRandom(START_SEED);
}

// Start steps shared by a new game and a savegame: paths, texts, sound, screen and the network.
bool startServices() {
    if (!setDataSearchPaths() || !loadLanguageTexts())
        return false;
    if (!SoundSystem::init() || !Screen::init())
        return false;
    // Nothing queued or received in an earlier session may reach this one's first pack.
    CommandQueue::reset();
    resetReceivedSelections();
    return Net::start();
}

// A new game's services in the order that lets the loading screen show before the sounds are read,
// which with a sound device is the longest step before the descriptions: the screen and the network
// that the loading screen draws on and announces through come first.
bool startServicesBehindLoadScreen() {
    if (!setDataSearchPaths() || !loadLanguageTexts() || !Screen::init())
        return false;
    CommandQueue::reset();
    resetReceivedSelections();
    if (!Net::start())
        return false;
    LoadScreen::start();
    return SoundSystem::init();
}

// What the start went on without, in the message log where the player reads it as the battle begins.
void tellStartNotes() {
    const std::vector<std::string>& notes = StartNotes::notes();
    for (const std::string& note : notes)
        messageLog.addf(-1, -1, "Missing at the start: %s", note.c_str());
    if (StartNotes::notesDropped() > 0)
        messageLog.addf(-1, -1, "Missing at the start: %zu more in the debug log",
                        StartNotes::notesDropped());
    if (!notes.empty())
        logf("the start went on without %zu things it needed; the player is told\n",
             notes.size() + StartNotes::notesDropped());
}

void stage(int32_t number) {
    LoadScreen::setStage(number);
}

void resetClock() {
    session.tickCount = 0;
    session.pauseFlags = 0;
    session.fastForward = 0;
    session.clockHolds = 0;
    session.frameTime = session.sessionStartTime = timeGetTime();
    session.nextTickTime = session.frameTime + session.tickMs;
    freeMarchGroups();
}

// The calls every frame makes after the world update; worldAdvanced tells whether one ran.
void interfaceFrame(uint32_t worldAdvanced) {
    countAnimatFrame();
    InterfaceState::frame();
    GameInterface::update(worldAdvanced);
    Screen::redraw(worldAdvanced);
    SoundSystem::update(worldAdvanced);
}

void updateWorld() {
    decayVisibility(session.tickCount);
    tickTimedMines();
    updateShots();
    session.gameMode->frame();
    MissionScripts::tick();
    updateUnits(session.tickCount);
    AviaList::update();
}

bool localPlayerStillIn() {
    if (Net::localPlayer >= PLAYER_COUNT)
        return false;
    uint8_t kind = players[Net::localPlayer].kind;
    return kind == PLAYER_HUMAN || kind == PLAYER_LEFT;
}

} // namespace

namespace Session {

uint32_t onInit() {
    session.sharedRecord = hostContext->shared;
    if (session.sharedRecord == nullptr || session.sharedRecord->screen == nullptr)
        return 0;
    session.screenDesc = session.sharedRecord->screen;
    session.hostStrings = session.sharedRecord->resources;
    session.soundDevice = session.sharedRecord->sound;
    session.startCompleted = false;

    readUseIniFile();
    session.sharedRecord->setup.reserved = 0;
    setSoundDevice(session.soundDevice);

    DrawTable& draw = session.screenDesc->draw;
    draw.resetScreenDescriptor();
    if (!draw.setVideoMode(session.screenDesc->width, session.screenDesc->height))
        return 0;
    InputEvents::setMouseMode(MOUSE_MODE_INPUT);
    installPaletteSources();
    StartNotes::begin();
    if (!start()) {
        StartNotes::end();
        return 0;
    }
    tellStartNotes();
    StartNotes::end();
    session.startCompleted = true;
    addPlayCallback(SESSION_PRIORITY, onLoadingFrame);
    logf("session started\n");
    return 1;
}

uint32_t onLoadingFrame() {
    if (!loadingDone())
        return 1;
    // The frame callback takes this one's place; it first runs on the next host frame.
    removePlayCallback(onLoadingFrame);
    addPlayCallback(SESSION_PRIORITY, onFrame);
    return 1;
}

uint32_t onFrame() {
    if (!frame())
        hostContext->state = HOST_GAME_OVER;
    return 1;
}

uint32_t onDone() {
    done();
    InputEvents::setMouseMode(0);
    // A module that stays loaded must not find the frame callbacks of this session next time.
    removePlayCallback(onLoadingFrame);
    removePlayCallback(onFrame);
    if (session.screenDesc != nullptr)
        session.screenDesc->draw.releasePrimarySurface();
    logf("session ended\n");
    return 1;
}

bool start() {
    SaveGame::readScrambleSettings();
    if (session.sharedRecord->setup.loadSave == 0)
        return startNewGame();
    return session.sharedRecord->setup.network != 0 ? SaveGame::readMultiplayer() : SaveGame::read();
}

bool startNewGame() {
    readTurnSettings();
    session.frameTime = timeGetTime();
    g_experienceCap = UNIT_EXPERIENCE_CAP;
    seedStartGenerators();
    if (!createGameMode() || !startServicesBehindLoadScreen())
        return false;
    if (!loadMapSearchPath())
        return false;
    LoadScreen::pump();
    if (!loadDescriptions() || !loadMission() || !finishLoading())
        return false;

    applyBuildingFootprints();
    putUnitsOnMap();
    updateMissionGroupOwners();
    resetClock();

    LoadScreen::pump();
    loadColourScaleSettings();
    if (!reapplyPalettes(0xFF))
        return false;
    stage(19);
    InterfaceState::start();
    GameInterface::open();
    LoadScreen::pump();
    if (!session.gameMode->resetStats())
        return false;
    MissionScripts::start();
    if (!session.gameMode->initState())
        return false;
    LoadScreen::pump();
    if (!session.gameMode->afterStart())
        return false;
    stage(20);
    return true;
}

bool initForLoad() {
    seedStartGenerators();
    if (!createGameMode())
        return false;
    return startServices();
}

bool loadDescriptions() {
    if (!loadMiscDesc())
        return false;
    LoadScreen::pump();
    if (!animatKind().loadList())
        return false;
    stage(1);
    if (!explosionsKind().loadList())
        return false;
    LoadScreen::pump();
    if (!shotsKind().loadList())
        return false;
    stage(2);
    if (!unitsKind().loadList())
        return false;
    LoadScreen::pump();
    if (!aviaKind().loadList())
        return false;
    stage(3);
    if (!loadMinesDesc())
        return false;
    LoadScreen::pump();
    if (!loadMouseCursors())
        return false;
    LoadScreen::pump();
    if (!session.gameMode->load())
        return false;
    LoadScreen::pump();
    for (int i = 0; i < KIND_COUNT; ++i)
        if (!kindsInOrder()[i]->linkAll())
            return false;
    LoadScreen::pump();
    return true;
}

// A pump after every step that does not announce a stage, so that no two steps run without the
// loading screen and the network turn driver getting a turn.
bool loadMission() {
    if (!readMissionDesc())
        return false;
    LoadScreen::pump();
    if (!session.gameMode->readMissionDesc())
        return false;
    LoadScreen::pump();
    if (!loadPlayers(session.networkGame ? PlayMode::NETWORK : PlayMode::SINGLE))
        return false;
    LoadScreen::pump();
    if (!loadMap())
        return false;
    stage(4);
    if (!initMinesFromMap())
        return false;
    LoadScreen::pump();
    if (!MissionScripts::init())
        return false;
    LoadScreen::pump();
    if (!unitsStart())
        return false;
    LoadScreen::pump();
    if (!AviaList::init())
        return false;
    LoadScreen::pump();
    if (!initShotPools())
        return false;
    LoadScreen::pump();
    if (!MapView::init())
        return false;
    LoadScreen::pump();
    if (!loadWoofers())
        return false;
    stage(5);
    if (!readCampaignForces())
        return false;
    LoadScreen::pump();
    return loadWeather();
}

bool finishLoading() {
    if (!loadInterfaceResources())
        return false;
    stage(6);
    if (!loadCurves())
        return false;
    stage(7);
    if (!loadVisCircles())
        return false;
    stage(8);
    if (!loadLand())
        return false;
    stage(9);
    if (!loadAnimations())
        return false;
    stage(10);
    for (int i = 0; i < KIND_COUNT; ++i) {
        if (!kindsInOrder()[i]->loadGraphicsAll())
            return false;
        stage(11 + i);
    }
    if (!loadUserPalette())
        return false;
    stage(16);
    if (!session.gameMode->afterWorldLoaded())
        return false;
    stage(17);
    if (!preloadUnitGraphics())
        return false;
    stage(18);
    return true;
}

void readTurnSettings() {
    readLocalSettings();
    const SessionSetup& setup = session.sharedRecord->setup;
    if (session.networkGame) {
        session.tickMs = setup.tickMs;
        session.turnTicks = turnTicksOf(setup.turnTicks);
    } else {
        session.tickMs = static_cast<uint32_t>(readSettingInt(Str::fromResource(STR_SETTING_TICK_MS),
                                                              static_cast<int32_t>(SINGLE_PLAY_TICK_MS)));
        session.turnTicks = SINGLE_PLAY_TURN_TICKS;
    }
}

bool loadingDone() {
    return LoadScreen::waitForPeers();
}

bool frame() {
    session.frameTime = timeGetTime();
    // A held clock keeps the next tick due, so that no ticks are owed when the hold ends.
    if (session.fastForward || session.clockHolds != 0)
        session.nextTickTime = session.frameTime;
    if (session.clockHolds != 0 || !Net::turn()) {
        interfaceFrame(0);
    } else if (session.pauseFlags != 0) {
        interfaceFrame(0);
        tickUnitHighlights();
    } else {
        updateWorld();
        SaveGame::writeRequested();
        interfaceFrame(1);
        tickUnitHighlights();
    }
    return localPlayerStillIn();
}

int done() {
    // Results and exchange files come only from a session that started completely: a start that
    // stopped part-way has nothing trustworthy to write.
    if (session.startCompleted) {
        writeGameResults();
        writeCampaignForces();
        if (session.sharedRecord->setup.network == 0)
            saveMapFromGame();
    }
    teardown();
    DeleteFileA(CLIPPED_LAND_FILE);
    session.startCompleted = false;
    return 1;
}

void teardown() {
    freeCampaignForces();
    freePalettes();
    if (session.gameMode != nullptr)
        session.gameMode->shutdown();
    freeLand();
    freeVisCircles();
    for (int i = KIND_COUNT - 1; i >= 0; --i)
        kindsInOrder()[i]->freeGraphicsAll();
    freeWoofers();
    InterfaceState::stop();
    MapView::done();
    freeShotPools();
    AviaList::clear();
    unitsDone();
    MissionScripts::free();
    freeMap();
    freePlayers();
    for (int i = KIND_COUNT - 1; i >= 0; --i)
        kindsInOrder()[i]->freeAll();
    Net::stop();
    GameInterface::close();
    SoundSystem::shutdown();
    freeLanguageTexts();
    freeAnimations();
    freeInterfaceResources();
    unmountDataFiles();
    freeGameMode();
}

} // namespace Session

void loadColourScaleSettings() {
    int32_t picture = readSettingInt(Str::fromResource(STR_SETTING_COLOUR_SCALE, 0), 100);
    int32_t palette = readSettingInt(
        Str::fromResource(STR_SETTING_COLOUR_SCALE, static_cast<int>(mapInfo.mapNumber + 1)), 100);
    setPictureColourScale(static_cast<float>(picture) * 0.01f);
    setPaletteColourScale(static_cast<float>(palette) * 0.01f);
}
