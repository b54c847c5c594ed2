#pragma once
// Mission flow: the game mode, mission scripts, turns, carried forces, results and savegames.
#include "game/flow/command_queue.h"
#include "game/flow/flags_mode.h"
#include "game/flow/mission_stats.h"
#include "game/flow/net.h"
#include "game/flow/savegame.h"

#include <cstdint>
#include <deque>
#include <string>

class AnimatDesc;
class Avia;
class AviaDesc;
class DigestSink;
class Unit;
class UnitDesc;
struct SoldierRecord;
struct Tokenizer;

// The game modes' statistics: players 0..11 are counted (owner 12, nobody, never is), per unit
// statistics class 0..7.
constexpr int GAME_STAT_PLAYERS = 12;
constexpr int GAME_STAT_CLASSES = 8;
constexpr int32_t GAME_STAT_CLASS_NONE = 100; // a description whose kills and losses are not counted
constexpr int32_t GAME_STAT_CLASS_AVIA = 3;   // the class of "avia": planes
// The plane groups whose usable planes count for a victory's score.
constexpr int GAME_SCORED_PLANE_GROUPS = 4;

// End codes of endGameFor; `result` holds one once the game is decided for the local player.
constexpr int32_t GAME_END_NONE = 0;
constexpr int32_t GAME_END_VICTORY = 1;
constexpr int32_t GAME_END_DEFEAT = 2;
constexpr int32_t GAME_END_LEAVE = 3;   // the player leaves: its leave command follows
constexpr int32_t GAME_END_DROPPED = 4; // the player was dropped from the session
constexpr int32_t GAME_RESULT_UNDECIDED = 5;
// How the local player asked to leave (`exitRequest`); requestEndGame's GAME_EXIT_NOT_ASKED ends the
// game without asking to leave.
constexpr int32_t GAME_EXIT_NONE = 0;
constexpr int32_t GAME_EXIT_QUIT = 1;
constexpr int32_t GAME_EXIT_LOAD = 2;
constexpr int32_t GAME_EXIT_RESTART = 3;
constexpr int32_t GAME_EXIT_NOT_ASKED = -1;
// Why a player left the session (onPlayerLeft).
constexpr uint32_t LEFT_OUT_OF_STEP = 0;
constexpr uint32_t LEFT_SILENT = 1; // silent and voted out
constexpr uint32_t LEFT_BY_COMMAND = 2;
constexpr uint32_t LEFT_ABSENT = 3; // not in the session that a network savegame was loaded into

// The game modes' log tag, description sections and messages.
constexpr const char* CGAME_TAG = "CGAME";
constexpr const char* CGAME_SECTION = "cgame\\cgame";
constexpr const char* CGAME_FLAGS_SECTION = "cgame\\cgame_flags";
constexpr const char* CGAME_KEY_ERROR = "Error in \"%s\" key: %s\n";
// Language texts of the game modes. Each is posted as it stands, with the player as message value 1;
// the figures a text shows are further message values for its markup, never appended to it.
constexpr uint32_t TEXT_GAME_ENDED = 46;  // + end code, with the player
constexpr uint32_t TEXT_PLAYER_LEFT = 53; // + reason, with the player; an absent player has left (55)
// Values 2..7: score, manned, unmanned, support available, arriving, and the smallest arrival
// countdown in ticks (0 with nothing arriving).
constexpr uint32_t TEXT_MENU_INFO = 61;
constexpr uint32_t TEXT_EXIT_VICTORY = 65; // the end-of-game boxes
constexpr uint32_t TEXT_EXIT_DEFEAT = 66;
constexpr uint32_t TEXT_EXIT_OTHER = 67;
constexpr uint32_t TEXT_SAVED_SINGLE = 68; // value 2: the save name as a text value (MessageLog::textValue)
constexpr uint32_t TEXT_SAVED_NETWORK = 69;
constexpr uint32_t TEXT_MISSION_COUNTDOWN = 167;
// The pause word's bit of a finished single game; the world stands still behind it.
constexpr uint32_t PAUSE_GAME_OVER = 4;

// Tells that the player's game was saved under the name: text 68, or 69 in a network game.
void announceSavedGame(uint32_t player, const char* name);

struct FListItem;
class CGame;
// The battle's game mode while one lives (it registers itself), for the units that report deaths.
inline CGame* g_gameMode = nullptr;

// The game mode of a battle: its statistics (kills, losses and score per player), the end of the game
// for a player, the in-game save and the hooks of the mission scripts and the interface that differ
// between modes. Every machine makes the same calls in the same order (executed commands, unit deaths
// and the tick), so the statistics agree everywhere; only what the local player sees differs.
class CGame {
  public:
    CGame() { g_gameMode = this; }
    virtual ~CGame() {
        if (g_gameMode == this)
            g_gameMode = nullptr;
    }
    CGame(const CGame&) = delete;
    CGame& operator=(const CGame&) = delete;

    // The units' entry points: a stored soldier of the owner's crew or passengers was killed, or one
    // carried by a plane that was shot down by the killer player. Nothing without a game mode.
    static void creditOccupantKill(const Unit& owner, const SoldierRecord& record);
    static void creditRecordKill(const Avia* plane, uint32_t killerPlayer, const SoldierRecord& record);

    // The description section of the mode and one of its statements (false: refused).
    // The savegame's game-mode section: its statistics and its own state; relocate maps the keys it
    // kept once every section is read. False when a write failed or the load is refused.
    [[nodiscard]] virtual bool saveState(SaveOut& out);
    [[nodiscard]] virtual bool loadState(SaveIn& in);
    [[nodiscard]] virtual bool relocate();
    // The mode's own shared state for the world digest (the statistics are digested by the caller);
    // the base has none.
    virtual void digestState(DigestSink& /*sink*/) const {}
    virtual const char* sectionName() const = 0;
    [[nodiscard]] virtual bool parseLine(const Tokenizer&) { return false; }
    // Reads the section, each statement through parseLine; a refused one is reported and reading goes
    // on. False when the section's file is missing.
    [[nodiscard]] bool loadSettings();

    // Start steps of the mode; false fails the session start.
    [[nodiscard]] virtual bool load() = 0;            // loadSettings of the mode's section
    [[nodiscard]] virtual bool readMissionDesc() = 0; // reads the mission description through
    [[nodiscard]] virtual bool afterWorldLoaded() = 0;
    [[nodiscard]] virtual bool resetStats() = 0; // a new game: kills, losses and score to 0
    [[nodiscard]] virtual bool initState() = 0;  // result undecided, no exit asked
    [[nodiscard]] virtual bool afterStart() = 0;
    virtual void frame() = 0; // once per due, unpaused tick
    virtual void shutdown() = 0;

    // Credits of a death: the victim's owner loses one of its class, the killer gains one and the
    // description's score; nothing for a victim of its own owner or of an uncounted class.
    virtual void creditUnitKill(const Unit& unit) = 0;
    // A crew member or passenger of the vehicle: owner and killer are the vehicle's.
    virtual void creditOccupantKill(const SoldierRecord& record, const Unit& vehicle) = 0;
    // A plane of the owner was shot down: class "avia" and the plane description's score.
    void creditPlaneKill(uint32_t owner, const AviaDesc& desc, uint32_t killer);
    // A stored record of the holder's owner.
    void creditRecordKill(const SoldierRecord& record, uint32_t killer, uint32_t holderOwner);

    // Interface and mission script hooks; the base does nothing in them.
    virtual void invalidateView() {}
    virtual void drawOnMap(FListItem& /*item*/) {} // draws a game-mode item of the draw queue
    virtual int32_t flagAt(int32_t /*x*/, int32_t /*y*/) { return -1; } // the flag at a cell; -1 none
    virtual void panelFlagCommand(int32_t /*kind*/, int32_t /*x*/, int32_t /*y*/) {}
    virtual void startArrivals(const int32_t (&/*support*/)[5], int32_t /*delay*/) {}
    virtual void scriptFlagSupport(uint32_t /*mask*/, const int32_t (&/*support*/)[5], int32_t /*delay*/,
                                   int32_t /*entry*/) {}
    virtual void scriptFlagPairA(uint32_t /*mask*/, int32_t /*count*/, int32_t /*planeGroup*/) {}
    virtual void scriptFlagPairB(uint32_t /*mask*/, int32_t /*count*/, int32_t /*planeGroup*/) {}
    virtual void scriptFlagValue(uint32_t /*mask*/, int32_t /*phrase*/) {}
    // A script turns on the capture rule of the flags mode's options.
    virtual void setCaptureRule() {}
    // Network games: posts the local player's score and census.
    void menuInfo() const;

    // The save command of a player of kind 1 or 3: the savegame is written once the world update of
    // this tick is over (writeRequestedSaves), so that it holds the whole tick and a load starts the
    // next turn; said once it is written.
    void requestSave(uint32_t player, const char* name, const uint8_t* identity);
    // The save commands of this tick's turn, in the order given, taken for writing
    // (SaveGame::writeRequested).
    struct SaveRequest {
        uint32_t player;
        std::string name;
        bool hasIdentity;
        uint8_t identity[SAVE_IDENTITY_BYTES];
    };
    std::deque<SaveRequest> takeSaveRequests() { return std::move(saveRequests_); }
    // The game ends for a human player with an end code (GAME_END_*).
    virtual void endGameFor(uint32_t player, int32_t code) = 0;
    // A player's own end-of-game entry: the game ends for it when the mode lets a player send that code
    // for itself (maySendEndCode); any other code is ignored.
    void endGameSentBy(uint32_t player, int32_t code);
    // Whether a player may end its own game with the code. Every mode lets a player give up, leave or
    // end undecided (codes 0, 2, 3); what else a mode accepts is its own rule. Dropped (4) comes only
    // from the network turn through onPlayerLeft, never from a player.
    [[nodiscard]] virtual bool maySendEndCode(uint32_t /*player*/, int32_t code) const {
        return code == GAME_END_NONE || code == GAME_END_DEFEAT || code == GAME_END_LEAVE;
    }
    // A player left the session for a reason (LEFT_*): the game ends for it and it is removed.
    void onPlayerLeft(uint32_t player, uint32_t reason);
    // The local player asks to end the game with a code, and to leave in an exit way (GAME_EXIT_*).
    void requestEndGame(int32_t code, int32_t exit);

    int32_t result = GAME_RESULT_UNDECIDED; // the local player's end code; undecided until then
    int32_t exitRequest = GAME_EXIT_NONE;
    uint32_t kills[GAME_STAT_PLAYERS][GAME_STAT_CLASSES] = {};  // enemy units destroyed
    uint32_t losses[GAME_STAT_PLAYERS][GAME_STAT_CLASSES] = {}; // own units lost
    // Signed: a defeat's "loosescore" may take a score below 0, and a side's value must not wrap.
    int32_t score[GAME_STAT_PLAYERS] = {};

  protected:
    // Adds to a player's score (player < GAME_STAT_PLAYERS); the sum keeps the saved 32 bits and wraps
    // as they do, alike on every peer.
    void addScore(uint32_t player, int64_t value) {
        score[player] =
            static_cast<int32_t>(static_cast<uint32_t>(score[player]) + static_cast<uint32_t>(value));
    }
    std::deque<SaveRequest> saveRequests_;

    void credit(uint32_t owner, uint32_t killer, int32_t statClass, int32_t scoreValue);
    void creditDesc(uint32_t owner, uint32_t killer, const UnitDesc& desc); // its class and score
    // What every mode's endGameFor does.
    void endGameForPlayer(uint32_t player, int32_t code);
    void clearStats();
    void clearState();
};

// Single play and campaigns: the mission countdown, the support returns of lost units, and a game
// that ends stands still.
class CGameSingle : public CGame {
  public:
    [[nodiscard]] bool load() override;
    [[nodiscard]] bool readMissionDesc() override;
    [[nodiscard]] bool afterWorldLoaded() override;
    [[nodiscard]] bool resetStats() override;
    [[nodiscard]] bool initState() override;
    [[nodiscard]] bool afterStart() override;
    void frame() override;
    void shutdown() override;
    void creditUnitKill(const Unit& unit) override;
    void creditOccupantKill(const SoldierRecord& record, const Unit& vehicle) override;
    void endGameFor(uint32_t player, int32_t code) override;
    // Also victory: the mission scripts and the chat code decide it on the only player's machine.
    [[nodiscard]] bool maySendEndCode(uint32_t player, int32_t code) const override;
    const char* sectionName() const override { return CGAME_SECTION; }
};

// Capture the flags, the mode of network games.
class CGameFlags : public CGame {
  public:
    [[nodiscard]] bool load() override;
    [[nodiscard]] bool readMissionDesc() override;
    [[nodiscard]] bool afterWorldLoaded() override;
    [[nodiscard]] bool resetStats() override;
    [[nodiscard]] bool initState() override;
    [[nodiscard]] bool afterStart() override;
    void frame() override;
    void shutdown() override;
    void creditUnitKill(const Unit& unit) override;
    void creditOccupantKill(const SoldierRecord& record, const Unit& vehicle) override;
    void endGameFor(uint32_t player, int32_t code) override;
    // Also victory, but only while the mode's victory rule holds for the sender: every player still
    // in the game (human or computer) is on the sender's side.
    [[nodiscard]] bool maySendEndCode(uint32_t player, int32_t code) const override;
    const char* sectionName() const override { return CGAME_FLAGS_SECTION; }
    [[nodiscard]] bool parseLine(const Tokenizer& line) override;
    [[nodiscard]] bool saveState(SaveOut& out) override;
    [[nodiscard]] bool loadState(SaveIn& in) override;
    [[nodiscard]] bool relocate() override;
    void digestState(DigestSink& sink) const override;

    // The interface's side: the flags in the sprite list and their drawing, the group under the
    // pointer, the panel's flag commands.
    void invalidateView() override;
    void drawOnMap(FListItem& item) override;
    int32_t flagAt(int32_t x, int32_t y) override;
    void panelFlagCommand(int32_t kind, int32_t x, int32_t y) override;
    // The mission scripts' side: arrivals for every player at its start entry point, and the groups'
    // rewards.
    void startArrivals(const int32_t (&support)[5], int32_t delay) override;
    void scriptFlagSupport(uint32_t mask, const int32_t (&support)[5], int32_t delay, int32_t entry) override;
    void scriptFlagPairA(uint32_t mask, int32_t count, int32_t planeGroup) override;
    void scriptFlagPairB(uint32_t mask, int32_t count, int32_t planeGroup) override;
    void scriptFlagValue(uint32_t mask, int32_t phrase) override;
    void setCaptureRule() override;

    int32_t once = 0;                              // every group capturable only once in all
    uint32_t sideFlags[FLAG_SIDE_COUNT] = {};      // per side, the flags its units hold
    int32_t entryOfPlayer[GAME_STAT_PLAYERS] = {}; // each player's start entry point
    int32_t groupOfFlag[FLAG_COUNT];               // -1: in no group
    int32_t sideOfFlag[FLAG_COUNT];                // -1: nobody's or contested
    int32_t groupCount = 0;
    FlagGroup groups[FLAG_GROUP_COUNT] = {};
    FlagsModeOptions options{};
    int32_t endCountdown = -1;           // ticks before the local player loses; -1 none runs
    int32_t hoveredGroup = -1;           // the group under the pointer; local
    int32_t captureRange = 1;            // settings: "capturerange"
    AnimatDesc* flagAnimation = nullptr; // settings: "animat"

    CGameFlags();
};

namespace MissionScripts {
[[nodiscard]] bool init(); // false on failure
void start();
void tick();
void free();
// The mission countdown in ticks; below 0 while none runs.
int32_t countdown();
// The follow-up mission the scripts chose for a won, lost or undecided game, and its argument; a
// mission whose scripts choose nothing goes on to the next mission (MISSION_FOLLOW_UP_NEXT, 0).
int32_t nextMission();
int32_t nextMissionArg();
} // namespace MissionScripts
constexpr int32_t MISSION_FOLLOW_UP_NEXT = 256;

// Sets each mission group's owner from its units.
void updateMissionGroupOwners();

// The network turn clock: see net.h.

// A unit died: the game mode counts the loss of its owner and the kill of its last attacker.
void creditUnitKill(const Unit& unit);
// Reads the mission's support entries ("XCHNG\TOGAME\mis_support") after the mission's units; false
// when the file is missing (the mission load then fails).
[[nodiscard]] bool loadSupport();
// Frees the support entries of the mission.
void freeSupport();
// Calls visit with the unit description of every line of the mission's support entries and of each
// of the line's passengers, skipping null ones; stops and answers false as soon as visit does.
[[nodiscard]] bool visitSupportUnitDescs(bool (*visit)(UnitDesc& desc));
// The carried forces: read from "XCHNG\TOGAME\mis_forces" at the start of single play (a network game
// carries none: true); false, reported under "FORCES", when the file is missing or damaged or names an
// unknown unit. Written to "XCHNG\FROMGAME\mis_forces" at the end (empty in a network game); a file
// that cannot be written is reported under "FORCES".
[[nodiscard]] bool readCampaignForces();
void freeCampaignForces();
void writeCampaignForces();
// Writes outcome, follow-up mission, player results and play time into the SharedRecord.
void writeGameResults();
// The rank 0..10 of a score: the highest n whose "starscore" threshold the score reaches.
uint32_t rankOfScore(int32_t score);

namespace SaveGame {
// The savegame reader's log tag and the error box of a savegame it cannot read.
constexpr const char* SAVER_TAG = "SAVER";
constexpr const char* CANT_OPEN_SAVEGAME = "Can't open savegame.";

void readScrambleSettings();
[[nodiscard]] bool read();            // single play from XCHNG\game.sav; false on failure
[[nodiscard]] bool readMultiplayer(); // network game from XCHNG\game.sav; false on failure
// Writes the savegame of single play, or of a network game with the save identity; true once written.
[[nodiscard]] bool write(const char* name);
[[nodiscard]] bool writeMultiplayer(const char* name, const uint8_t* identity);
// After the world update of a tick: writes the savegames that the tick's turn asked the game mode for,
// and says so for each one written.
void writeRequested();
// Before an in-game load ends the battle: whether the savegame of the name (without extension) can be
// read at all (it inflates whole and its head, magic and version are right); false shows the
// "Can't open savegame." box, and the battle goes on.
[[nodiscard]] bool check(const char* name);
} // namespace SaveGame

// The forces each player (0..7) carries to the next mission.
constexpr int32_t FORCE_LIST_COUNT = 8;
// The counts of a stored soldier's force record (ForceList::addRecord): an occupant of the vehicle
// record that joins after it (and so comes before it in the list), or a unit of its own.
constexpr int32_t FORCE_OCCUPANT = -1;
constexpr int32_t FORCE_SINGLE_UNIT = 0;
namespace ForceList {
// Empties the player's list.
void clear(uint32_t player);
// Every living unit in the zone (any zone for -1) is offered to the player's forces for the group
// (-1 any): it joins when it or an occupant belongs to the group.
void collectGroup(uint32_t player, int32_t group, int32_t zone);
// Every unit whose owner is on the side joins the player's forces.
void collectSide(uint32_t player, int32_t side);
// Places the player's forces in a random cell of the zone pair each, in the group (-1: each record's).
void placeOnMap(uint32_t player, uint8_t zoneA, uint8_t zoneB, int32_t group);
// Support entry `support` becomes a support list made of the player's forces, in the group (-1: each
// record's).
void toSupportEntry(uint32_t player, int32_t support, int32_t group);
// Vehicle and single-unit records plus their passengers.
int32_t unitCount(uint32_t player);
// A living unit joins the player's forces.
void addUnit(uint32_t player, const Unit& unit);
// A stored soldier of a unit in a map zone joins the player's forces: FORCE_OCCUPANT for an occupant of
// the vehicle that joins next, FORCE_SINGLE_UNIT (any other value alike) for a unit of its own.
void addRecord(uint32_t player, const SoldierRecord& record, int32_t zone, int32_t count);
} // namespace ForceList

// The support lists' call of a player for a mission group (-1 any): at least minCount and at most
// maxCount of its ready lost-support records (factor x the return time since the loss) arrive together
// through the entry point into the zone after delay ticks, with the percents given.
void callSupport(uint32_t player, int32_t group, int32_t factor, int32_t entry, int32_t zone, int32_t health,
                 int32_t ammo, int32_t skill, int32_t morale, int32_t delay, int32_t minCount,
                 int32_t maxCount);
// Support entry `support` (0..63) arrives for the player through the entry point into the zones after
// delay ticks.
void createArrival(uint32_t player, int32_t support, int32_t entry, int32_t zoneCount, const uint8_t* zones,
                   int32_t delay);
// The census of the arrivals on their way and of the support lists (MissionStats::countArriving and
// countSupportAvailable).
void countArrivals();
// Arrivals of support units.
void tickArrivals();                       // the tick of every arrival object, after the movement pass
void arrivalsForgetUnit(const Unit* unit); // every arrival object forgets a unit that is going away
// The smallest countdown among the player's arrivals; 0 without any.
int32_t smallestArrivalCountdown(uint32_t player);
// The called support a unit came with: its support number, 0 for none.
uint32_t supportNumberOf(const Unit& unit);
// A unit that came with called support was lost: the support line (number - 1) of its owner and
// mission group gets it back when the support returns.
void supportUnitLost(const UnitDesc& desc, uint32_t owner, uint8_t squad, uint32_t supportIndex);
// The score value of a flying plane's description.
int32_t planeScoreValue(const Avia& plane);

// What the end of a game shows the local player: the end-of-game box with a language text, and the
// countdown overlay (index 0..2) with the remaining ticks in an entry of the user colours (the
// highest index shown wins), which hideCountdown takes away again.
void showConfirmExit(uint32_t textId);
void showCountdown(int32_t index, int32_t ticks, uint32_t colourIndex);
void hideCountdown(int32_t index);

// The game's message log: lines of text shown to the player, each placed at a map cell or nowhere.
// Posting queues a message; the interface shows the queue one line at a time (game/view/messages/).
constexpr int MESSAGE_VALUE_COUNT = 10;
constexpr uint32_t MESSAGE_FORMAT_BYTES = 4096;  // a formatted message is cut to 4095 bytes
constexpr char MESSAGE_TEXT_VALUE_MARK = '\x01'; // "\x01 vD": the text of value D, put in at posting
// Host strings naming the log's settings, and their defaults.
constexpr uint32_t STR_SETTING_MESSAGE_TIME = 82;      // ms a line stays fully visible
constexpr uint32_t STR_SETTING_MESSAGE_INTERVAL = 163; // frames between two new lines
constexpr int32_t MESSAGE_TIME_DEFAULT = 10000;
constexpr int32_t MESSAGE_INTERVAL_DEFAULT = 10;
constexpr int32_t MESSAGE_CAPACITY = 20;

// A message waiting to be shown: its text, its map cell (-1, -1: none) and the values it was posted
// with. A player's chat line keeps its text as the player sent it, never read as markup, and its sender.
struct MessageRecord {
    std::string text;
    int32_t x = -1;
    int32_t y = -1;
    uint32_t values[MESSAGE_VALUE_COUNT] = {};
    bool chat = false;
    uint32_t sender = 0; // a chat line's player
};

struct MessageLog {
    // Adds a formatted message placed at map cell (x, y); (-1, -1) places it nowhere.
    void addf(int32_t x, int32_t y, const char* format, ...) __attribute__((format(printf, 4, 5)));
    // Queues a text as it stands (after the text-value substitution) with the current values.
    void add(int32_t x, int32_t y, const char* text);
    // Queues a player's chat line: shown as the sender's name in its colour and the text exactly as
    // sent, with no markup and no text values taken from it.
    void addChat(int32_t x, int32_t y, uint32_t sender, const char* text);

    // The interface's side: opened with the battle interface (capacity, display time and interval
    // from the settings), one step a frame (shows at most one new line), and closed with it (every
    // message line leaves the screen). The queue outlives the interface.
    void open();
    void update();
    void close();

    // A value that stands for a copy of the text, for "\x01 vD" and the byte-1 markup command; texts
    // are kept for the last MESSAGE_TEXT_VALUES calls. Its top bit is set: no small number is a text.
    static uint32_t textValue(const char* text);
    // The text a value stands for; null for any other value and for a text that is no longer kept.
    static const char* textOfValue(uint32_t value);
    static constexpr uint32_t MESSAGE_TEXT_VALUES = 64;

    // The values of the message being posted, "v0".."v9" in its markup; posting copies them into the
    // message. Value 1 and value 2 name players: the giving and the receiving player of units handed
    // over, the player who paused.
    uint32_t values[MESSAGE_VALUE_COUNT] = {};
    int32_t capacity = 0;
    int32_t displayTime = MESSAGE_TIME_DEFAULT;  // ms
    int32_t interval = MESSAGE_INTERVAL_DEFAULT; // frames
    int32_t countdown = 0;                       // frames until the next line may be shown
    std::deque<MessageRecord> queue;
};
extern MessageLog messageLog;

// The replay recorder and player: every executed command pack, with the recording player's camera,
// is appended to "XCHNG\STATE\replayer" while recording, and read back from it while playing back.
namespace Replay {
constexpr uint32_t MODE_NONE = 0;
constexpr uint32_t MODE_RECORD = 1;
constexpr uint32_t MODE_PLAYBACK = 2; // a recorded game is being played back
constexpr const char* FILE_NAME = "XCHNG\\STATE\\replayer";
// The mission start record the menu writes ahead of the records; the game skips it.
constexpr int32_t HEAD_BYTES = 805;
// The replay's mode word.
uint32_t mode();
// The game end was asked for: no further record is read.
void setStopped();
// Session start, for the setup's replay mode (0 none), and end.
void open(uint32_t replayMode);
void close();
// Each tick: reads the camera records that come next in play-back and makes the due one pending.
void pollCamera();
// The view's camera moved to (x, y); while recording a camera record is appended.
void noteCamera(int32_t x, int32_t y);
// A recorded camera position for the view to move to (play-back, unless the viewer took the camera);
// false when none is due. Taking it consumes it.
bool takeCameraMove(int32_t& x, int32_t& y);
// While playing back: the viewer took the camera, so the interface's scrolling moves it.
bool viewerHasCamera();
// Play-back: the viewer takes the camera from the recording, or gives it back.
void toggleFreeCamera();
// While playing back: the recorded pause state holds the replay clock still.
bool clockStandsStill();
// The pack of a peer for the turn being executed: recorded, read from the file in play-back, or
// passed through; false when nothing is to be executed for the peer.
[[nodiscard]] bool turnPack(uint32_t peer, const uint8_t*& bytes, uint32_t& length);
// Recording: the network driver dropped a peer for a reason of its own (not a leave command).
void recordDrop(uint32_t peer, uint32_t reason);
// Play-back, before a turn's packs: the next peer that the recording machine dropped ahead of them,
// and why; false when the next record is not a drop.
[[nodiscard]] bool nextRecordedDrop(uint32_t& peer, uint32_t& reason);
// Saves the replay recorded so far under a savegame's name; false when nothing was saved.
bool saveCopy(const char* name);
} // namespace Replay

// The pause command of a player: a human player still in the game pauses (state non-zero) or resumes
// the world; the pause bit of the session and the message log follow.
void setPause(uint32_t player, uint32_t state);

// A hidden chat code (CHAT_CODE_*) of an executed pack acts for the player who typed it.
void runChatCode(uint32_t player, uint8_t code);

// A menu window opens or closes: in single play the turn clock is held while one is open (the turn
// step performs no tick; the pause word is left alone). Network games never hold the clock.
void pauseForMenuWindow();
void resumeAfterMenuWindow();

namespace CommandQueue {
// Removes a unit id from the queued commands (targets and selection bits).
void forgetUnit(uint16_t unitId);
} // namespace CommandQueue
