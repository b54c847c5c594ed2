#pragma once
// The demo mission played as a network game of capture the flags: six flags stand on the mission's
// first six points in two groups, and the mission's script rewards a side that captures a group.
//
// The bridge: a flag at each end of the bridge and one further down the south bank's road; whoever
// holds all three has crossed the river. The west ford: two flags on the north bank and one across
// the river on the south bank. No unit stands within the capture range of a flag at the start, so
// that no side holds one before it moves. A capture of the bridge brings every player of the side a
// tank with its crew, a bomber and two more fighter sorties; the ford brings a squad, a scout plane and
// a paradrop sortie. Each player's units come in its own nation's paint, through its start position,
// and the local player hears the news of the capture.
#include "tools/demo/demo_folder.h"
#include "tools/mission/map_files.h"
#include "tools/mission/mission_script_files.h"
#include "tools/mission/support_files.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The flags: mission point i holds flag i. The bridge's flags first, then the ford's.
constexpr size_t DEMO_FLAG_COUNT = 6;
constexpr std::array<DemoCell, DEMO_FLAG_COUNT> DEMO_FLAGS = {
    {{36, 28}, {36, 35}, {36, 38}, {14, 27}, {8, 27}, {14, 37}}};
constexpr uint32_t DEMO_BRIDGE_FLAGS = 0x07;
constexpr uint32_t DEMO_FORD_FLAGS = 0x38;
// The range (octagonal cells, a unit holds a flag below it) that the basic set's settings give the
// mode; the flags are placed out of it of every unit at the start.
constexpr int32_t DEMO_CAPTURE_RANGE = 3;

// The mission group of the units a capture brings.
constexpr uint8_t DEMO_GROUP_FLAG_REWARDS = 25;

// The support entries the captures call, after the single mission's own: per group one in the first
// side's paint and one in the enemy's.
constexpr uint8_t DEMO_SUPPORT_BRIDGE_TANK = 2;
constexpr uint8_t DEMO_SUPPORT_BRIDGE_ENEMY_TANK = 3;
constexpr uint8_t DEMO_SUPPORT_FORD_SQUAD = 4;
constexpr uint8_t DEMO_SUPPORT_FORD_ENEMY_SQUAD = 5;

// The phrases of the captures, after the single mission's phrases in the map's phrase table.
constexpr uint32_t DEMO_PHRASE_BRIDGE_TAKEN = 6;
constexpr uint32_t DEMO_PHRASE_FORD_TAKEN = 7;

// The mode's nations; the script names one support entry per nation.
constexpr size_t DEMO_FLAG_NATIONS = 5;

// What a group's capture brings each player of the capturing side.
struct DemoFlagGroup {
    uint32_t mask;                                          // its flags
    std::array<uint8_t, DEMO_FLAG_NATIONS> supportOfNation; // support number by the player's nation
    uint32_t supportSeconds;                                // until the support arrives
    uint32_t planeGroup;                                    // planes added to this plane group
    uint32_t planes;
    uint32_t allowanceGroup; // sorties added to this plane group
    uint32_t allowance;
    uint32_t phrase;
};
// The bridge, then the ford.
std::vector<DemoFlagGroup> demoFlagGroups();
// The phrases' texts, in the phrase table's order.
std::vector<std::string> demoFlagPhraseTexts();

// Puts the flags on the map's mission points and the capture phrases after its phrases.
void addDemoFlags(MapFiles& map);
// Adds the support entries that the captures call.
void addDemoFlagSupport(MissionSupport& support);

// The script that builds the groups with their rewards, as text, and assembled; false, with the
// assembler's reason, when the text does not assemble.
std::string demoFlagsScriptText();
[[nodiscard]] bool demoFlagsScripts(MissionScriptFile& file, std::string& error);
// Writes "mis_scripts" of the flags game into the game folder's exchange folder; false, with a
// reason, on failure.
[[nodiscard]] bool writeDemoFlagsLogic(const std::string& gameFolder, std::string& error);
