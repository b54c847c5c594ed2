#pragma once
// Mission flow: the game mode, mission scripts, turns, carried forces, results and savegames.
#include <cstdint>

class Avia;
class Unit;
class UnitDesc;
struct SoldierRecord;

// The game-mode base class.
class CGame {
  public:
    virtual ~CGame() = default;
    // A stored soldier of the owner's crew or passengers was killed: the game mode counts it.
    static void creditOccupantKill(const Unit& owner, const SoldierRecord& record);
    // A stored soldier carried by a plane that was shot down, credited to the killer player.
    static void creditRecordKill(const Avia* plane, uint32_t killerPlayer, const SoldierRecord& record);
    // Start steps of the mode; false fails the session start.
    [[nodiscard]] virtual bool load() = 0; // the game mode's section of the descriptions
    [[nodiscard]] virtual bool readMissionDesc() = 0;
    [[nodiscard]] virtual bool afterWorldLoaded() = 0;
    [[nodiscard]] virtual bool resetStats() = 0;
    [[nodiscard]] virtual bool initState() = 0;
    [[nodiscard]] virtual bool afterStart() = 0;
    virtual void frame() = 0; // once per due, unpaused tick
    virtual void shutdown() = 0;
};

// Single play.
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
};

namespace MissionScripts {
[[nodiscard]] bool init(); // false on failure
void start();
void tick();
void free();
} // namespace MissionScripts

// Sets each mission group's owner from its units.
void updateMissionGroupOwners();

// The network turn driver.
namespace Net {
extern uint32_t localPlayer; // index of the local player in the player table
[[nodiscard]] bool start();  // false on failure
[[nodiscard]] bool turn();   // true when a world tick is due
void stop();
} // namespace Net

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
[[nodiscard]] bool readCampaignForces(); // "XCHNG\TOGAME\mis_forces"; true
void freeCampaignForces();
void writeCampaignForces();
// Writes outcome, follow-up mission, player results and play time into the SharedRecord.
void writeGameResults();

namespace SaveGame {
// The savegame reader's log tag and the error box of a savegame it cannot read.
constexpr const char* SAVER_TAG = "SAVER";
constexpr const char* CANT_OPEN_SAVEGAME = "Can't open savegame.";

void readScrambleSettings();
[[nodiscard]] bool read();            // single play from XCHNG\game.sav; false on failure
[[nodiscard]] bool readMultiplayer(); // network game from XCHNG\game.sav; false on failure
} // namespace SaveGame

// The census of the mission statistics, refilled every 64 ticks.
namespace MissionStats {
// One manned unit or occupant of an owner, mission group and map zone.
void countManned(uint32_t owner, uint8_t squad, int32_t zone);
// One unit without crew and passengers of an owner and mission group.
void countUnmanned(uint32_t owner, uint8_t squad);
// The census count of a player's units in a map zone.
int32_t unitsInZone(uint32_t player, int32_t zone);
} // namespace MissionStats

// The forces each player carries to the next mission.
namespace ForceList {
// A living unit joins the player's forces.
void addUnit(uint32_t player, const Unit& unit);
// A stored soldier of a unit in a map zone joins the player's forces with a value.
void addRecord(uint32_t player, const SoldierRecord& record, int32_t zone, int32_t value);
} // namespace ForceList

// Arrivals of support units.
void tickArrivals();                       // the tick of every arrival object, after the movement pass
void arrivalsForgetUnit(const Unit* unit); // every arrival object forgets a unit that is going away

// The game's message log: lines of text shown to the player, each placed at a map cell or nowhere.
struct MessageLog {
    // Adds a formatted message placed at map cell (x, y); (-1, -1) places it nowhere.
    void addf(int32_t x, int32_t y, const char* format, ...) __attribute__((format(printf, 4, 5)));

    // The players that the messages' player placeholders show: the giving and the receiving player of
    // units handed over.
    uint32_t givingPlayer = 0;
    uint32_t receivingPlayer = 0;
};
extern MessageLog messageLog;

// The replay recorder and player.
namespace Replay {
constexpr uint32_t MODE_PLAYBACK = 2; // a recorded game is being played back
// The replay's mode word.
uint32_t mode();
} // namespace Replay

// Pauses the world while a menu window is open (the session's "menu open" pause reason).
void pauseForMenuWindow();

namespace CommandQueue {
// Removes a unit id from the queued commands (targets and selection bits).
void forgetUnit(uint16_t unitId);
} // namespace CommandQueue
