#pragma once
// MenuController: the front end's state machine. Each state shows one screen or is a step without one;
// each run of a screen yields a command, which the controller maps to the next state. It keeps a
// history of states for going back, and performs the game starts: single mission, campaign mission,
// savegame, replay and network game, ending the menu phase by writing 2 into the HostState word.
#include "menu/widgets/menu_widget.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>

// The states with a role of their own (the screens' states are their first commands).
enum MenuState : int32_t {
    STATE_BOTTOM = 0,
    STATE_MAIN_MENU = 10,
    STATE_PLAYER_SELECT = 17,
    STATE_NATION_CHOICE = 25,
    STATE_SINGLE_MISSIONS = 32,
    STATE_LOAD_GAME = 34,
    STATE_MULTIPLAYER = 36,
    STATE_MAP_CHOOSER = 49,
    STATE_GAME_ROOM = 51,
    STATE_JOIN_ADDRESS = 75,
    STATE_MODEM = 79,
    STATE_OPTIONS = 83,
    STATE_MISSION_END = 93,
    STATE_NET_STATS = 98,
    STATE_CAMPAIGN_MISSIONS = 100,
    STATE_BRIEFING_SINGLE = 102,
    STATE_REPLAYS = 111,
    STATE_REPLAY_PLAYER = 113,
    STATE_CREDITS = 117,
    STATE_UNUSED_128 = 128,
    STATE_UNUSED_129 = 129,
    STATE_UNUSED_135 = 135,
    STATE_UNUSED_137 = 137,
    STATE_CREATE_OR_JOIN = 155,
    STATE_SESSION_LIST = 160,
    STATE_RATINGS = 164,
    STATE_MISSION_READY = 167,
    STATE_BRIEFING = 168,
    STATE_NET_CONNECT = 171,
    STATE_NET_RECEIVING = 172,
    STATE_NET_COUNTDOWN = 173,
    STATE_NET_START = 174,
    STATE_START_GAME = 176,
    STATE_EXPORT_ERROR = 177,
    STATE_VIDEO = 195,
    STATE_EXIT = 199,
};

// The history's room.
constexpr int32_t MENU_HISTORY_SIZE = 101;
// The selected name's buffer.
constexpr int32_t MENU_SELECTED_NAME_SIZE = 256;
// Films of the video screen's sequence: the intro, and the victory film of each nation.
constexpr int32_t FILM_INTRO = 1;
int32_t victoryFilm(int32_t nation);

// The module's globals the screens share with the controller.
extern int32_t connectionKind;
extern int32_t hostingGame;
extern char menuSelectedName[MENU_SELECTED_NAME_SIZE];

class MainMenuScreen;
class PlayerSelectScreen;
class OptionsScreen;
class LoadGameScreen;
class RatingsScreen;
class NationChoiceScreen;
class SingleMissionScreen;
class MultiplayerScreen;
class JoinAddressScreen;
class SessionListScreen;
class MissionEndScreen;
class ModemScreen;
class MapChooserScreen;
class GameRoomScreen;
class NetStatsScreen;
class VideoScreen;
class CampaignMissionScreen;
class ReplayScreen;
class ReplayPlayerScreen;
class BriefingScreen;
class CreditsScreen;

class MenuController : public MenuWidget {
  public:
    MenuController();
    ~MenuController() override;
    int32_t kind() const override { return MENU_KIND_CONTROLLER; }
    // The controller's start: the first state, or a game start from the command line.
    void activate() override;
    // Draws the current screen.
    void draw() override;
    // One step: runs the current screen (or step) and moves to the next state; 1 when the module
    // should quit.
    int32_t run() override;

    // Moves on by a command as if the current screen or step had answered it.
    void apply(int32_t command);
    // Sets the history to state 0 and the states given above it, and makes the state current without
    // a screen (tests start from any state with it).
    void resetHistory(int32_t state, std::initializer_list<int32_t> above = {});

    int32_t state() const { return state_; }
    // The history, bottom first.
    int32_t historyCount() const { return historyCount_; }
    int32_t historyAt(int32_t index) const;
    MenuWidget* currentScreen() const { return current_; }
    MenuWidget* screenOf(int32_t state) const;

    // The screens, for the steps that ask them and for tests.
    MainMenuScreen& mainMenu() const { return *mainMenu_; }
    PlayerSelectScreen& playerSelect() const { return *playerSelect_; }
    LoadGameScreen& loadGame() const { return *loadGame_; }
    NationChoiceScreen& nationChoice() const { return *nationChoice_; }
    SingleMissionScreen& singleMissions() const { return *singleMissions_; }
    MultiplayerScreen& multiplayer() const { return *multiplayer_; }
    JoinAddressScreen& joinAddress() const { return *joinAddress_; }
    MissionEndScreen& missionEnd() const { return *missionEnd_; }
    ModemScreen& modem() const { return *modem_; }
    VideoScreen& video() const { return *video_; }
    CampaignMissionScreen& campaignMissions() const { return *campaignMissions_; }
    ReplayScreen& replays() const { return *replays_; }

  private:
    enum class Move { STAY, GO, BACK };
    struct Transition {
        Move move = Move::STAY;
        int32_t state = 0;
        bool push = true;
    };

    // The command of a step state, or of the current screen's run.
    int32_t commandOfState();
    Transition transitionFor(int32_t command);
    void changeState(const Transition& next);
    void push(int32_t state);
    void pop();
    // The steps and commands with work of their own.
    Transition singleStart(bool prepared, int32_t success);
    int32_t createOrJoinStep();
    Transition exitAnswer();
    Transition joinSetUp();
    Transition joinAfterChoice();
    Transition connect();
    Transition receiving();
    Transition countdown();
    Transition networkStart();
    Transition missionEndContinue();
    Transition replayStart();
    Transition videoEnded();
    Transition joinChosenSession();
    // Leaves the session and goes back; with hideNotice, a notice that is up goes too.
    Transition leaveSession(bool hideNotice);
    // Opens the connection of a kind for the session to create or join: false when it cannot.
    bool openConnection(int32_t kind);
    void startFirstState();

    MenuWidget* current_ = nullptr;
    int32_t state_ = STATE_BOTTOM;
    std::unique_ptr<MainMenuScreen> mainMenu_;
    std::unique_ptr<PlayerSelectScreen> playerSelect_;
    std::unique_ptr<OptionsScreen> options_;
    std::unique_ptr<LoadGameScreen> loadGame_;
    std::unique_ptr<RatingsScreen> ratings_;
    std::unique_ptr<NationChoiceScreen> nationChoice_;
    std::unique_ptr<SingleMissionScreen> singleMissions_;
    std::unique_ptr<MultiplayerScreen> multiplayer_;
    std::unique_ptr<JoinAddressScreen> joinAddress_;
    std::unique_ptr<SessionListScreen> sessionList_;
    std::unique_ptr<MissionEndScreen> missionEnd_;
    std::unique_ptr<ModemScreen> modem_;
    std::unique_ptr<MapChooserScreen> mapChooser_;
    std::unique_ptr<GameRoomScreen> gameRoom_;
    std::unique_ptr<NetStatsScreen> netStats_;
    std::unique_ptr<VideoScreen> video_;
    std::unique_ptr<CampaignMissionScreen> campaignMissions_;
    std::unique_ptr<ReplayScreen> replays_;
    std::unique_ptr<ReplayPlayerScreen> replayPlayer_;
    std::unique_ptr<BriefingScreen> briefing_;
    std::unique_ptr<CreditsScreen> credits_;
    std::array<int32_t, MENU_HISTORY_SIZE> history_{};
    int32_t historyCount_ = 0;
    // The create-or-join question of state 155 is up.
    bool questionAsked_ = false;
    // The last move was back, to tell a return to the question from its first entry.
    bool cameBack_ = false;
};
