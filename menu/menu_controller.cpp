#include "menu/menu_controller.h"

#include "engine/file/file_stream.h"
#include "engine/frame/module_frame.h"
#include "engine/input/input.h"
#include "engine/log/debug_log.h"
#include "engine/settings/settings.h"
#include "engine/text/text.h"
#include "menu/current_player.h"
#include "menu/extras/checked_format.h"
#include "menu/extras/command_line.h"
#include "menu/graphics/menu_graphics.h"
#include "menu/menu_message_box.h"
#include "menu/net/campaign_flow.h"
#include "menu/net/campaign_results.h"
#include "menu/net/direct_play_wrapper.h"
#include "menu/net/exchange_folder.h"
#include "menu/net/mapmis.h"
#include "menu/net/mission_loaders.h"
#include "menu/net/net_client.h"
#include "menu/net/net_host.h"
#include "menu/net/net_session.h"
#include "menu/net/replay_start.h"
#include "menu/network_start.h"
#include "menu/profiles/name_list.h"
#include "menu/screens/briefing_screen.h"
#include "menu/screens/campaign_mission_screen.h"
#include "menu/screens/credits_screen.h"
#include "menu/screens/game_room_screen.h"
#include "menu/screens/join_address_screen.h"
#include "menu/screens/load_game_screen.h"
#include "menu/screens/main_menu_screen.h"
#include "menu/screens/map_chooser_screen.h"
#include "menu/screens/mission_end_screen.h"
#include "menu/screens/modem_screen.h"
#include "menu/screens/multiplayer_screen.h"
#include "menu/screens/nation_choice_screen.h"
#include "menu/screens/net_stats_screen.h"
#include "menu/screens/options_screen.h"
#include "menu/screens/player_select_screen.h"
#include "menu/screens/ratings_screen.h"
#include "menu/screens/replay_player_screen.h"
#include "menu/screens/replay_screen.h"
#include "menu/screens/session_list_screen.h"
#include "menu/screens/single_mission_screen.h"
#include "menu/screens/video_screen.h"
#include "menu/single_start.h"
#include "menu/sound/menu_sound.h"
#include "platform/win32/win32.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

int32_t connectionKind = CONNECTION_NONE;
int32_t hostingGame = 0;
char menuSelectedName[MENU_SELECTED_NAME_SIZE] = {};

namespace {

constexpr const char* LOG_TAG = "MENU";
constexpr const char* ACCEPT_SOUND = "accept";
constexpr const char* HOSTED_NAME = "demo";
constexpr const char* JOINING_NAME = "???";
constexpr const char* LOAD_SINGLE_KEY = "loadsingle";
constexpr const char* IP_KEY = "ip";
constexpr int32_t COMMAND_VALUE_SIZE = 257; // 256 characters and the terminator

// Message texts.
constexpr const char* TEXT_GONNA_EXIT = "MNTXT_GONNA_EXIT";
constexpr const char* TEXT_EXPORT_ERROR = "MNTXT_EXPORT_ERROR";
constexpr const char* TEXT_NETWORK_ERROR = "MNTXT_NETWORK_ERROR";
constexpr const char* TEXT_CANNOT_JOIN = "MNTXT_CANNOT_JOIN";
constexpr const char* TEXT_STARTING_GAME = "MNTXT_STARTING_GAME";
constexpr const char* TEXT_RECEIVING = "MNTXT_RECEIVING_GAME_INFO";
constexpr const char* TEXT_WAITING_OTHERS = "MNTXT_WAITING_OTHERS";
constexpr const char* TEXT_STARTING_IN = "MNTXT_STARTING_IN";
constexpr const char* TEXT_STARTED = "MNTXT_STARTED";
// The question of the step between choosing a connection and creating or joining a session.
constexpr const char* TEXT_CREATE_OR_JOIN = "MNTXT_CREATE_OR_JOIN";

// A command of the controller's own, outside the screens' numbers: go back.
constexpr int32_t COMMAND_BACK = -2;
// The host's countdown is over at this count.
constexpr int32_t COUNTDOWN_DONE = 12;
// A client starts this long after the start time the host sent.
constexpr uint32_t CLIENT_START_DELAY_MS = 2000;
// Victory films by nation code.
constexpr int32_t VICTORY_FILMS[] = {6, 10, 7, 8, 9};

// Commands that only change the state, pushing the current one unless they say not to.
struct PlainMove {
    int32_t command;
    int32_t state;
    bool push;
};
constexpr PlainMove PLAIN_MOVES[] = {
    {10, STATE_PLAYER_SELECT, true}, {11, STATE_MULTIPLAYER, true},     {12, STATE_OPTIONS, true},
    {13, STATE_RATINGS, true},       {14, STATE_REPLAY_PLAYER, true},   {15, STATE_CREDITS, true},
    {17, STATE_NATION_CHOICE, true}, {18, STATE_SINGLE_MISSIONS, true}, {30, STATE_CAMPAIGN_MISSIONS, true},
    {49, STATE_NET_CONNECT, false},  {75, STATE_NET_CONNECT, true},     {79, STATE_NET_CONNECT, false},
    {95, STATE_MAIN_MENU, false},    {102, STATE_START_GAME, false},    {168, STATE_START_GAME, false},
    {119, STATE_UNUSED_128, true},   {120, STATE_UNUSED_137, true},     {121, STATE_UNUSED_135, true},
    {126, STATE_UNUSED_129, true},
};
constexpr int32_t BACK_COMMANDS[] = {20,  31,  33,  39,  50,  76,  80,  84,  91,  98,  101,
                                     103, 112, 116, 118, 123, 134, 136, 138, 154, 157, 169};

void logLine(const std::string& text) {
    if (debugLog != nullptr)
        debugLog->printf("%s: %s\n", LOG_TAG, text.c_str());
}

void setHostState(int32_t state) {
    if (hostContext != nullptr)
        hostContext->state = state;
}

int32_t hostState() {
    return hostContext != nullptr ? hostContext->state : HOST_RUNNING;
}

SharedRecord* shared() {
    return hostContext != nullptr ? hostContext->shared : nullptr;
}

const char* menuText(const char* key) {
    const char* text = textTable.find(key);
    return text != nullptr ? text : key;
}

void setSelectedName(const char* name) {
    std::snprintf(menuSelectedName, sizeof menuSelectedName, "%s", name);
}

bool isBackCommand(int32_t command) {
    return std::find(std::begin(BACK_COMMANDS), std::end(BACK_COMMANDS), command) != std::end(BACK_COMMANDS);
}

bool isStepState(int32_t state) {
    switch (state) {
    case STATE_BOTTOM:
    case STATE_MISSION_READY:
    case STATE_NET_CONNECT:
    case STATE_NET_RECEIVING:
    case STATE_NET_COUNTDOWN:
    case STATE_NET_START:
    case STATE_START_GAME:
    case STATE_EXPORT_ERROR:
    case STATE_EXIT:
        return true;
    default:
        return false;
    }
}

bool isUnusedState(int32_t state) {
    return state == STATE_UNUSED_128 || state == STATE_UNUSED_129 || state == STATE_UNUSED_135 ||
           state == STATE_UNUSED_137;
}

// The seven plastilin fonts draw in their own colours.
void useOwnFontColours() {
    constexpr MenuFontId PLASTILIN[] = {FONT_PLASTILIN1,   FONT_PLASTILIN3,   FONT_PLASTILIN2,
                                        FONT_PLASTILIN1_M, FONT_PLASTILIN3_M, FONT_PLASTILIN2_M,
                                        FONT_PLASTILIN_S};
    for (MenuFontId id : PLASTILIN)
        menuFont(id).setOwnColours(true);
}

// A lobby that launched the program names the player: that name becomes the current profile.
void takeLobbyPlayer(const LobbySettings& lobby) {
    NameList players;
    players.load(NAME_LIST_PLAYERS);
    players.removeByName(lobby.playerName.c_str(), false);
    players.insertFront(lobby.playerName.c_str());
    if (!players.makeCurrent(lobby.playerName.c_str()))
        logLine("the lobby's player name cannot be a profile: \"" + lobby.playerName + "\"");
    players.save();
    setCurrentPlayerName(lobby.playerName);
}

std::string settingText(uint32_t id) {
    return readSettingStr(Str::fromResource(id), Str()).c_str();
}

} // namespace

int32_t victoryFilm(int32_t nation) {
    if (nation < 0 || nation >= static_cast<int32_t>(std::size(VICTORY_FILMS)))
        return 0;
    return VICTORY_FILMS[nation];
}

MenuController::MenuController()
    : mainMenu_(std::make_unique<MainMenuScreen>()), playerSelect_(std::make_unique<PlayerSelectScreen>()),
      options_(std::make_unique<OptionsScreen>()), loadGame_(std::make_unique<LoadGameScreen>()),
      ratings_(std::make_unique<RatingsScreen>()), nationChoice_(std::make_unique<NationChoiceScreen>()),
      singleMissions_(std::make_unique<SingleMissionScreen>()),
      multiplayer_(std::make_unique<MultiplayerScreen>()),
      joinAddress_(std::make_unique<JoinAddressScreen>()),
      sessionList_(std::make_unique<SessionListScreen>()), missionEnd_(std::make_unique<MissionEndScreen>()),
      modem_(std::make_unique<ModemScreen>()), mapChooser_(std::make_unique<MapChooserScreen>()),
      gameRoom_(std::make_unique<GameRoomScreen>()), netStats_(std::make_unique<NetStatsScreen>()),
      video_(std::make_unique<VideoScreen>()), campaignMissions_(std::make_unique<CampaignMissionScreen>()),
      replays_(std::make_unique<ReplayScreen>()), replayPlayer_(std::make_unique<ReplayPlayerScreen>()),
      briefing_(std::make_unique<BriefingScreen>()), credits_(std::make_unique<CreditsScreen>()) {}

MenuController::~MenuController() {
    if (current_ != nullptr && current_->isActive())
        current_->deactivate();
}

int32_t MenuController::historyAt(int32_t index) const {
    return index >= 0 && index < historyCount_ ? history_[static_cast<size_t>(index)] : STATE_BOTTOM;
}

MenuWidget* MenuController::screenOf(int32_t state) const {
    switch (state) {
    case STATE_MAIN_MENU:
        return mainMenu_.get();
    case STATE_PLAYER_SELECT:
        return playerSelect_.get();
    case STATE_NATION_CHOICE:
        return nationChoice_.get();
    case STATE_SINGLE_MISSIONS:
        return singleMissions_.get();
    case STATE_LOAD_GAME:
        return loadGame_.get();
    case STATE_MULTIPLAYER:
        return multiplayer_.get();
    case STATE_MAP_CHOOSER:
        return mapChooser_.get();
    case STATE_GAME_ROOM:
        return gameRoom_.get();
    case STATE_JOIN_ADDRESS:
        return joinAddress_.get();
    case STATE_MODEM:
        return modem_.get();
    case STATE_OPTIONS:
        return options_.get();
    case STATE_MISSION_END:
        return missionEnd_.get();
    case STATE_NET_STATS:
        return netStats_.get();
    case STATE_CAMPAIGN_MISSIONS:
        return campaignMissions_.get();
    case STATE_BRIEFING_SINGLE:
    case STATE_BRIEFING:
        return briefing_.get();
    case STATE_REPLAYS:
        return replays_.get();
    case STATE_REPLAY_PLAYER:
        return replayPlayer_.get();
    case STATE_CREDITS:
        return credits_.get();
    case STATE_SESSION_LIST:
        return sessionList_.get();
    case STATE_RATINGS:
        return ratings_.get();
    case STATE_VIDEO:
        return video_.get();
    default:
        return nullptr;
    }
}

void MenuController::push(int32_t state) {
    // A full history drops its oldest entry above the bottom, so going back still ends at state 0.
    if (historyCount_ == MENU_HISTORY_SIZE) {
        std::move(history_.begin() + 2, history_.end(), history_.begin() + 1);
        --historyCount_;
    }
    history_[static_cast<size_t>(historyCount_++)] = state;
}

void MenuController::pop() {
    if (historyCount_ <= 1) {
        state_ = STATE_BOTTOM;
        historyCount_ = 1;
        return;
    }
    state_ = history_[static_cast<size_t>(--historyCount_)];
}

void MenuController::activate() {
    MenuWidget::activate();
    history_[0] = STATE_BOTTOM;
    historyCount_ = 1;
    current_ = nullptr;
    questionAsked_ = false;
    cameBack_ = false;
    useOwnFontColours();
    startFirstState();
    video_->setMode(FILM_INTRO);
}

void MenuController::startFirstState() {
    SharedRecord* record = shared();
    const int32_t mode = startMode();
    if (mode != 0) {
        if (record != nullptr && record->setup.replayMode == REPLAY_PLAYBACK) {
            state_ = STATE_MAIN_MENU;
        } else if (record != nullptr && record->setup.network != 0) {
            push(STATE_MAIN_MENU);
            state_ = STATE_NET_STATS;
        } else if (mode != 4) {
            state_ = STATE_MISSION_END;
        }
        return;
    }
    clearExchangeFiles();
    LobbySettings lobby;
    char value[COMMAND_VALUE_SIZE];
    if (DirectPlayWrapper::getLobbySettings(lobby)) {
        takeLobbyPlayer(lobby);
        connectionKind = CONNECTION_LOBBY;
        hostingGame = DirectPlayWrapper::lobbyWantsHost() ? 1 : 0;
        state_ = hostingGame != 0 ? STATE_MAP_CHOOSER : STATE_NET_CONNECT;
    } else if (commandLineValue(LOAD_SINGLE_KEY, value, sizeof value)) {
        const bool started = loadSingleMissionFile(value) != 0 && startSingleGame() != 0;
        if (!started)
            logLine(std::string("the mission ") + value + " cannot be started");
        state_ = started ? STATE_START_GAME : STATE_EXPORT_ERROR;
    } else if (commandLineValue(IP_KEY, value, sizeof value)) {
        joinAddress_->setAddress(value);
        push(STATE_MAIN_MENU);
        state_ = STATE_CREATE_OR_JOIN;
        connectionKind = CONNECTION_INTERNET;
    } else {
        state_ = STATE_VIDEO;
    }
}

void MenuController::draw() {
    if (current_ != nullptr)
        current_->draw();
}

int32_t MenuController::commandOfState() {
    if (isStepState(state_)) {
        current_ = nullptr;
        return state_;
    }
    if (isUnusedState(state_)) {
        current_ = nullptr;
        logLine("state " + std::to_string(state_) + " has no screen: back");
        return COMMAND_BACK;
    }
    if (state_ == STATE_CREATE_OR_JOIN) {
        current_ = nullptr;
        return cameBack_ ? COMMAND_BACK : createOrJoinStep();
    }
    current_ = screenOf(state_);
    if (current_ == nullptr) {
        logLine("state " + std::to_string(state_) + " is unknown: back");
        return COMMAND_BACK;
    }
    if (!current_->isActive()) {
        menuSound.pause(false);
        current_->activate();
        menuSound.resume(false);
    }
    return current_->run();
}

int32_t MenuController::createOrJoinStep() {
    if (!questionAsked_) {
        showMenuMessage(TEXT_CREATE_OR_JOIN, MSGBOX_YES_NO);
        questionAsked_ = true;
        return 0;
    }
    if (menuMessageBox.visible())
        return 0;
    questionAsked_ = false;
    return menuMessageBox.answer() == 1 ? 155 : 156;
}

void MenuController::apply(int32_t command) {
    if (command == 0)
        return;
    const Transition next = transitionFor(command);
    const bool change = next.move == Move::BACK ||
                        (next.move == Move::GO && (next.state != state_ || next.state == STATE_VIDEO));
    if (change)
        changeState(next);
}

void MenuController::resetHistory(int32_t state, std::initializer_list<int32_t> above) {
    if (current_ != nullptr && current_->isActive())
        current_->deactivate();
    current_ = nullptr;
    history_[0] = STATE_BOTTOM;
    historyCount_ = 1;
    for (int32_t entry : above)
        push(entry);
    state_ = state;
    questionAsked_ = false;
    cameBack_ = false;
}

int32_t MenuController::run() {
    apply(commandOfState());
    if (hostState() != HOST_RUNNING && current_ != nullptr) {
        current_->deactivate();
        current_ = nullptr;
    }
    return state_ == STATE_BOTTOM && !menuMessageBox.visible() ? 1 : 0;
}

void MenuController::changeState(const Transition& next) {
    if (!menuMessageBox.blocking())
        menuMessageBox.hide();
    if (current_ != nullptr)
        current_->deactivate();
    current_ = nullptr;
    InputEvents::clear();
    questionAsked_ = false;
    cameBack_ = next.move == Move::BACK;
    const int32_t before = state_;
    if (next.move == Move::BACK) {
        pop();
    } else {
        if (next.push)
            push(state_);
        state_ = next.state;
    }
    logLine("state " + std::to_string(before) + " -> " + std::to_string(state_));
}

MenuController::Transition MenuController::transitionFor(int32_t command) {
    const auto go = [](int32_t state, bool pushCurrent = true) {
        return Transition{Move::GO, state, pushCurrent};
    };
    const Transition back{Move::BACK, 0, false};
    const Transition stay{};
    switch (command) {
    case COMMAND_BACK:
        return back;
    case 16:
        showMenuMessage(TEXT_GONNA_EXIT, MSGBOX_YES_NO);
        return go(STATE_EXIT);
    case 19:
        loadGame_->setMultiplayer(false);
        return go(STATE_LOAD_GAME);
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
        return singleStart(nationChoice_->startCampaign(), STATE_MISSION_READY);
    case 32:
        return singleStart(singleMissions_->prepareMission(), STATE_BRIEFING_SINGLE);
    case 34:
        if (!loadGame_->multiplayer()) {
            setHostState(HOST_START_GAME);
            return stay;
        }
        hostingGame = 1;
        return go(STATE_NET_CONNECT);
    case 35:
        loadGame_->setMultiplayer(false);
        g_multiplayerLoadSave = 0;
        return back;
    case 36:
        hostingGame = 1;
        return go(STATE_MAP_CHOOSER);
    case 37:
        return joinSetUp();
    case 38:
        loadGame_->setMultiplayer(true);
        return go(STATE_LOAD_GAME);
    case 51:
        showMenuMessage(TEXT_STARTING_GAME, MSGBOX_NON_BLOCKING);
        return go(STATE_NET_COUNTDOWN, false);
    case 52:
        return leaveSession(true);
    case 93:
        return missionEndContinue();
    case 94:
        return singleStart(reloadLastMission() != 0, STATE_MISSION_READY);
    case 100:
        return singleStart(campaignMissions_->startMission(), STATE_MISSION_READY);
    case 111:
        return replayStart();
    case 113:
        replays_->setKind('S');
        return go(STATE_REPLAYS);
    case 114:
        replays_->setKind('M');
        return go(STATE_REPLAYS);
    case 151:
    case 152:
    case 153:
        connectionKind = command - 151;
        return go(STATE_CREATE_OR_JOIN);
    case 155:
        setSelectedName(HOSTED_NAME);
        hostingGame = 1;
        menuSound.playSound(ACCEPT_SOUND);
        return go(STATE_MAP_CHOOSER);
    case 156:
        return joinAfterChoice();
    case 160:
        return joinChosenSession();
    case 161:
        return leaveSession(false);
    case 163:
        menuSound.resume(true);
        return back;
    case 167:
        return go(STATE_BRIEFING, false);
    case STATE_NET_CONNECT:
        return connect();
    case STATE_NET_RECEIVING:
        return receiving();
    case STATE_NET_COUNTDOWN:
        return countdown();
    case STATE_NET_START:
        return networkStart();
    case 176:
        setHostState(HOST_START_GAME);
        return stay;
    case 177:
        showMenuMessage(TEXT_EXPORT_ERROR, MSGBOX_OK);
        return back;
    case 195:
        return videoEnded();
    case 196:
        menuSound.resume(true);
        return go(STATE_MAIN_MENU);
    case 199:
        return exitAnswer();
    default:
        break;
    }
    for (const PlainMove& move : PLAIN_MOVES) {
        if (move.command == command)
            return go(move.state, move.push);
    }
    if (isBackCommand(command))
        return back;
    return stay;
}

MenuController::Transition MenuController::singleStart(bool prepared, int32_t success) {
    const bool started = prepared && startSingleGame() != 0;
    return Transition{Move::GO, started ? success : STATE_EXPORT_ERROR, true};
}

MenuController::Transition MenuController::exitAnswer() {
    if (menuMessageBox.visible())
        return {};
    if (menuMessageBox.answer() == 1) {
        setHostState(HOST_QUIT);
        return {};
    }
    return Transition{Move::BACK, 0, false};
}

MenuController::Transition MenuController::videoEnded() {
    if (video_->mode() != 0)
        return Transition{Move::GO, STATE_VIDEO, true};
    menuSound.resume(true);
    return Transition{Move::GO, STATE_MAIN_MENU, true};
}

MenuController::Transition MenuController::missionEndContinue() {
    SharedRecord* record = shared();
    if (missionEnd_->campaignState() == 2) {
        const int32_t nation = record != nullptr ? static_cast<int32_t>(record->results[0].tableByte3) : -1;
        video_->setMode(victoryFilm(nation));
        return Transition{Move::GO, STATE_VIDEO, true};
    }
    if (missionEnd_->isSingle()) {
        push(STATE_MAIN_MENU);
        push(STATE_PLAYER_SELECT);
        return Transition{Move::GO, STATE_SINGLE_MISSIONS, false};
    }
    bool prepared = record != nullptr;
    if (prepared) {
        if (record->nextMission == mapmisCampaign())
            prepared = copyGameResultsToState();
        else
            prepared = storeCampaignResult(static_cast<uint32_t>(record->nextMission)) != 0;
        prepared = prepared && setMapmisMission(record->nextMissionArg);
    }
    return singleStart(prepared, STATE_MISSION_READY);
}

MenuController::Transition MenuController::replayStart() {
    const MissionStartRecord& record = missionStartRecord();
    const Transition failed{Move::GO, STATE_EXPORT_ERROR, true};
    switch (record.kind) {
    case MISSION_KIND_SINGLE: {
        std::string mission;
        if (!replayedSingleMission(record, mission))
            return failed;
        return singleStart(loadSingleMissionFile(mission.c_str()) != 0, STATE_START_GAME);
    }
    case MISSION_KIND_NETWORK: {
        NetworkStartSetup setup;
        SessionSetup session{};
        if (!::networkStart(record, setup, session) || loadMultiplayerPack(setup) == 0)
            return failed;
        setHostState(HOST_START_GAME);
        return {};
    }
    case MISSION_KIND_CAMPAIGN: {
        uint8_t campaign = 0;
        uint8_t mission = 0;
        uint8_t set = 0;
        const bool read = campaignStart(record, campaign, mission, set);
        return singleStart(read && prepareCampaign(campaign, mission, set) != 0, STATE_START_GAME);
    }
    default:
        return {};
    }
}

bool MenuController::openConnection(int32_t kind) {
    switch (kind) {
    case CONNECTION_INTERNET:
        return DirectPlayWrapper::connectTcpIp(hostingGame != 0 ? "" : joinAddress_->address());
    case CONNECTION_LOCAL:
        return DirectPlayWrapper::connectIpx();
    case CONNECTION_MODEM:
        return DirectPlayWrapper::connectModem(hostingGame != 0 ? "" : modem_->phoneNumber());
    case CONNECTION_LOBBY:
        return true;
    default:
        return false;
    }
}

MenuController::Transition MenuController::joinSetUp() {
    hostingGame = 0;
    if (DirectPlayWrapper::isOpen())
        DirectPlayWrapper::close();
    bool connected = false;
    if (NetSession::init()) {
        connectionKind = multiplayer_->connectionKind();
        connected = openConnection(connectionKind);
    }
    menuSound.playSound(ACCEPT_SOUND);
    setSelectedName(JOINING_NAME);
    if (!connected) {
        logLine("no connection of kind " + std::to_string(connectionKind) + " for joining");
        return {};
    }
    switch (connectionKind) {
    case CONNECTION_INTERNET:
        return Transition{Move::GO, STATE_JOIN_ADDRESS, true};
    case CONNECTION_LOCAL:
        return Transition{Move::GO, STATE_SESSION_LIST, true};
    case CONNECTION_MODEM:
        return Transition{Move::GO, STATE_MODEM, true};
    default:
        return Transition{Move::GO, STATE_SESSION_LIST, false};
    }
}

MenuController::Transition MenuController::joinAfterChoice() {
    menuSound.playSound(ACCEPT_SOUND);
    hostingGame = 0;
    setSelectedName(JOINING_NAME);
    switch (connectionKind) {
    case CONNECTION_INTERNET:
        return Transition{Move::GO, STATE_JOIN_ADDRESS, true};
    case CONNECTION_LOCAL:
        return Transition{Move::GO, STATE_NET_CONNECT, true};
    case CONNECTION_MODEM:
        return Transition{Move::GO, STATE_MODEM, true};
    default:
        return {};
    }
}

MenuController::Transition MenuController::connect() {
    if (DirectPlayWrapper::isOpen())
        DirectPlayWrapper::close();
    bool ok = NetSession::init();
    if (ok) {
        connectionKind = readSettingInt(Str::fromResource(STR_SETTING_CONNECTION_KIND), CONNECTION_LOCAL);
        ok = openConnection(connectionKind);
    }
    if (ok && hostingGame == 0)
        return Transition{Move::GO, STATE_SESSION_LIST, false};
    if (ok) {
        ok = NetHost::start();
        if (ok) {
            g_menuSav.latencyMs = connectionLatency(connectionKind);
            g_menuSav.seed = GetTickCount();
            ok = NetClient::join();
        }
    }
    if (ok)
        return Transition{Move::GO, STATE_NET_RECEIVING, false};
    logLine("the network session cannot be opened (connection kind " + std::to_string(connectionKind) + ")");
    showMenuMessage(TEXT_NETWORK_ERROR, MSGBOX_OK);
    return Transition{Move::BACK, 0, false};
}

MenuController::Transition MenuController::receiving() {
    showMenuMessage(TEXT_RECEIVING, MSGBOX_NON_BLOCKING);
    if (!NetClient::hasRoomState())
        return {};
    menuMessageBox.hide();
    return Transition{Move::GO, STATE_GAME_ROOM, false};
}

MenuController::Transition MenuController::countdown() {
    if (NetHost::running()) {
        const uint32_t flags = DirectPlayWrapper::sessionFlags();
        if ((flags & SESSION_JOIN_DISABLED) == 0 &&
            !DirectPlayWrapper::setSessionFlags(flags | SESSION_JOIN_DISABLED | SESSION_NO_NEW_PLAYERS))
            logLine("the session cannot be closed to new players");
        const int32_t count = NetHost::countdown();
        menuMessageBox.show(formatMenuText(menuText(TEXT_WAITING_OTHERS), {COUNTDOWN_DONE - count}).c_str(),
                            MSGBOX_NON_BLOCKING);
        if (count >= COUNTDOWN_DONE)
            return Transition{Move::GO, STATE_NET_START, false};
        return {};
    }
    const uint32_t now = GetTickCount();
    const uint32_t startAt = NetClient::startTime() + CLIENT_START_DELAY_MS;
    const int32_t left = static_cast<int32_t>(startAt - now) > 0 ? static_cast<int32_t>(startAt - now) : 0;
    menuMessageBox.show(formatMenuText(menuText(TEXT_STARTING_IN), {left}).c_str(), MSGBOX_NON_BLOCKING);
    if (left == 0)
        return Transition{Move::GO, STATE_NET_START, false};
    return {};
}

MenuController::Transition MenuController::networkStart() {
    showMenuMessage(TEXT_STARTED, MSGBOX_NON_BLOCKING);
    SharedRecord* record = shared();
    RoomSnapshot room;
    bool ok = record != nullptr && NetClient::room(room);
    if (ok) {
        const NetworkStartSetup setup = buildNetworkStart(room, settingText(STR_SETTING_MAPS_FOLDER));
        fillNetworkSessionSetup(record->setup, g_menuSav, room.loadSave);
        completeMenuSav(g_menuSav, room);
        // A game whose start files are not written whole would start with another game's players.
        ok = writeMenuSavFile(g_menuSav);
        if (ok)
            ok = room.loadSave ? writeMplayInfo(setup) != 0 : loadMultiplayerPack(setup) != 0;
    }
    if (ok) {
        setHostState(HOST_START_GAME);
        return {};
    }
    logLine("the network game cannot be started");
    NetSession::leave();
    return Transition{Move::GO, STATE_EXPORT_ERROR, false};
}

MenuController::Transition MenuController::joinChosenSession() {
    if (NetClient::join())
        return Transition{Move::GO, STATE_GAME_ROOM, false};
    showMenuMessage(TEXT_CANNOT_JOIN, MSGBOX_OK);
    return {};
}

MenuController::Transition MenuController::leaveSession(bool hideNotice) {
    NetSession::leave();
    if (hideNotice && !menuMessageBox.blocking())
        menuMessageBox.hide();
    return Transition{Move::BACK, 0, false};
}
