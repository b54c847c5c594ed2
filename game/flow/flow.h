#pragma once
// Mission flow: the game mode, mission scripts, turns, carried forces, results and savegames.
#include <cstdint>

// The game-mode base class.
class CGame {
  public:
    virtual ~CGame() = default;
    virtual int load() = 0; // the game mode's section of the descriptions
    virtual int readMissionDesc() = 0;
    virtual int afterWorldLoaded() = 0;
    virtual int resetStats() = 0;
    virtual int initState() = 0;
    virtual int afterStart() = 0;
    virtual void frame() = 0; // once per due, unpaused tick
    virtual void shutdown() = 0;
};

// Single play.
class CGameSingle : public CGame {
  public:
    int load() override;
    int readMissionDesc() override;
    int afterWorldLoaded() override;
    int resetStats() override;
    int initState() override;
    int afterStart() override;
    void frame() override;
    void shutdown() override;
};

// Capture the flags, the mode of network games.
class CGameFlags : public CGame {
  public:
    int load() override;
    int readMissionDesc() override;
    int afterWorldLoaded() override;
    int resetStats() override;
    int initState() override;
    int afterStart() override;
    void frame() override;
    void shutdown() override;
};

namespace MissionScripts {
int init(); // 0 on failure
void start();
void tick();
void free();
} // namespace MissionScripts

// Sets each mission group's owner from its units.
void updateMissionGroupOwners();

// The network turn driver.
namespace Net {
extern uint32_t localPlayer; // index of the local player in the player table
int start();                 // 0 on failure
int turn();                  // 1 when a world tick is due
void stop();
} // namespace Net

int readCampaignForces(); // "XCHNG\TOGAME\mis_forces"; 1
void freeCampaignForces();
void writeCampaignForces();
// Writes outcome, follow-up mission, player results and play time into the SharedRecord.
void writeGameResults();

namespace SaveGame {
void readScrambleSettings();
int read();            // single play from XCHNG\game.sav; 0 on failure
int readMultiplayer(); // network game from XCHNG\game.sav; 0 on failure
} // namespace SaveGame
