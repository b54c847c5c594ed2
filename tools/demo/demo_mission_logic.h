#pragma once
// The demo mission's logic: its mission groups ("mis_groups", a group per squad the demo numbers) and
// its scripts ("mis_scripts", assembled from the readable text in demo_mission_logic.cpp).
//
// The mission: the player (owner 0, side 0, the north bank) holds the bridge and has ten minutes to
// cross it and clear the enemy's river line (the zone on the south bank along the river west of the
// bridge, demo_folder.h) of the enemy (owner 1). The orders are said at the start and the countdown
// shown; the squad carried over from the last mission stands in the start view. A warning comes when
// half the time is gone and a last warning a minute before the end. The game is won once the player's
// forces stand in the river line and no manned unit of the enemy is left there: the survivors are then
// carried on to the next mission. It is lost when the countdown runs out or the player's own platoon
// has no one left.
//
// Support comes during the battle: while the player holds the bridgehead, reinforcements come down the
// north road, an anti-tank gun in tow; the armoured train rolls in from the east; and the enemy's armour
// group calls its lost vehicles back through the south road, which the player is warned of.
#include "tools/demo/demo_folder.h"
#include "tools/mission/exchange_file.h"
#include "tools/mission/mission_group_files.h"
#include "tools/mission/mission_script_files.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Whether the enemy's computer player steers its groups, or leaves them idle: units that only answer
// what comes into their reach, for tests whose subject is the player's own orders.
enum class DemoEnemy { COMPUTER, IDLE };

// The owners the scripts name.
constexpr uint8_t DEMO_PLAYER_OWNER = 0;
constexpr uint8_t DEMO_ENEMY_OWNER = 1;
// In the watcher variant the north bank's army is a computer player of its own, and the local player
// (owner 0) watches with it, without units.
constexpr uint8_t DEMO_NORTH_COMPUTER_OWNER = 2;

// Who leads the north bank's army: the local player, or a computer player while the local player
// watches.
enum class DemoNorth { PLAYER, COMPUTER };
// The owner of the north bank's army.
constexpr uint8_t demoNorthOwner(DemoNorth north) {
    return north == DemoNorth::COMPUTER ? DEMO_NORTH_COMPUTER_OWNER : DEMO_PLAYER_OWNER;
}

// The mission's phrases, in the order of the map's phrase table.
enum DemoPhrase : uint32_t {
    DEMO_PHRASE_ORDERS = 0,
    DEMO_PHRASE_WARNING = 1,
    DEMO_PHRASE_LAST_WARNING = 2,
    DEMO_PHRASE_REINFORCEMENTS = 3,
    DEMO_PHRASE_TRAIN = 4,
    DEMO_PHRASE_ENEMY_RETURNS = 5
};
// The phrases' texts, in that order.
std::vector<std::string> demoPhraseTexts();

// The script variable that holds the outcome once one script decided it: 0 none yet, then the end
// code the script asked for (1 won, 2 lost), so that the other can no longer end the game.
constexpr uint32_t DEMO_OUTCOME_VARIABLE = 0;
// The script timers of the two warnings.
constexpr uint32_t DEMO_WARNING_TIMER = 0;
constexpr uint32_t DEMO_LAST_WARNING_TIMER = 1;

// The times of the mission, in seconds from its start: the countdown, and when the warnings come; from
// when on a held bridge brings the reinforcements and how long they take to come; when the train is
// sent.
struct DemoMissionTimes {
    int32_t missionSeconds = 600;
    int32_t warningSeconds = 300;
    int32_t lastWarningSeconds = 540;
    int32_t reinforcementSeconds = 20;
    int32_t reinforcementDelaySeconds = 10;
    int32_t trainSeconds = 40;
};
// The enemy's armour group calls its lost vehicles back at most this often; they come this long after
// the call.
constexpr uint32_t DEMO_ARMOUR_CALL_SECONDS = 30;
constexpr uint32_t DEMO_ARMOUR_RETURN_SECONDS = 15;

// The scripts in slot order: the start (the view, the carried squad and the orders), the warning, the
// last warning, the victory and the defeat, the reinforcements, the train and the warning of the
// enemy's returning armour.
enum DemoScript : size_t {
    DEMO_SCRIPT_ORDERS,
    DEMO_SCRIPT_WARNING,
    DEMO_SCRIPT_LAST_WARNING,
    DEMO_SCRIPT_VICTORY,
    DEMO_SCRIPT_DEFEAT,
    DEMO_SCRIPT_REINFORCEMENTS,
    DEMO_SCRIPT_TRAIN,
    DEMO_SCRIPT_ENEMY_RETURNS,
    DEMO_SCRIPT_COUNT
};

// When the follow-up is named: by the victory script as it ends the game, or by the start script, so
// that a victory the scripts did not decide (the chat's end-game code) leads on as well.
enum class DemoFollowUpNamed { ON_VICTORY, AT_START };

// The campaign mission that a won campaign mission leads to. The scripts name it in one word, the
// campaign above the low byte and the mission in it; a mission that names none leaves the game's own
// follow-up, campaign 256 (the campaign's end).
struct DemoFollowUp {
    uint32_t campaign = 0;
    uint32_t mission = 0;
    DemoFollowUpNamed named = DemoFollowUpNamed::ON_VICTORY;
};
constexpr uint32_t demoFollowUpWord(DemoFollowUp next) {
    return next.campaign << 8 | (next.mission & 0xFFu);
}

// The text of each script with the times put in, in slot order.
// The scripts name the north bank's army by its owner.
std::vector<std::string> demoScriptTexts(const DemoMissionTimes& times, DemoNorth north = DemoNorth::PLAYER,
                                         std::optional<DemoFollowUp> followUp = std::nullopt);
// The assembled scripts; false, with the assembler's reason, when a text does not assemble.
[[nodiscard]] bool demoMissionScripts(const DemoMissionTimes& times, MissionScriptFile& file,
                                      std::string& error, DemoNorth north = DemoNorth::PLAYER,
                                      std::optional<DemoFollowUp> followUp = std::nullopt);
// The demo's mission groups, group 0 first. Under a computer player the north bank's groups take the
// enemy's modes, on their own bank and aiming at the other.
std::vector<MisGroupRecord> demoMissionGroups(DemoNorth north = DemoNorth::PLAYER,
                                              DemoEnemy enemy = DemoEnemy::COMPUTER);

// Writes "mis_groups" and "mis_scripts" into the game folder's exchange folder; false, with a reason,
// on failure.
[[nodiscard]] bool writeDemoMissionLogic(const std::string& gameFolder, const DemoMissionTimes& times,
                                         std::string& error, DemoNorth north = DemoNorth::PLAYER,
                                         DemoEnemy enemy = DemoEnemy::COMPUTER);
