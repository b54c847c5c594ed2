#pragma once
// Writes the demo game folder that scripts/run starts the game on and the end-to-end tests use: the
// host's ini file with the search paths, the game data made by the project's own writers, and a
// single mission in the exchange folder (or the same mission as a network game of two players). The
// folder grows with the game.
#include "tools/mission/force_files.h"
#include "tools/mission/map_files.h"
#include "tools/mission/player_files.h"
#include "tools/mission/unit_files.h"

#include <array>
#include <cstdint>
#include <string>

// The mission groups of the demo, in the squad byte of every unit and stored soldier. A side's group of
// a kind is the first side's number plus the owner (0 north, 1 south); the farmhouse squads and the
// machine-gun nests number one group each, in the order of their tables below.
constexpr uint8_t DEMO_GROUP_ABANDONED = 0; // the abandoned tank by the river
constexpr uint8_t DEMO_GROUP_PLATOON = 1;
constexpr uint8_t DEMO_GROUP_ARMOUR = 3;
constexpr uint8_t DEMO_GROUP_SQUAD = 5;
constexpr uint8_t DEMO_GROUP_GUNS = 7;
constexpr uint8_t DEMO_GROUP_TRANSPORT = 9;
constexpr uint8_t DEMO_GROUP_LORRIES = 11;
constexpr uint8_t DEMO_GROUP_HOUSES = 13;
constexpr uint8_t DEMO_GROUP_PLANES = 17;
constexpr uint8_t DEMO_GROUP_NESTS = 19;
// The player's units that come during the battle or from the last mission: the reinforcements of the
// north road, the train's crews and squad, and the squad carried over from the last mission.
constexpr uint8_t DEMO_GROUP_REINFORCEMENTS = 22;
constexpr uint8_t DEMO_GROUP_TRAIN = 23;
constexpr uint8_t DEMO_GROUP_CARRIED = 24;
// Each side's rocket lorry and its crew, a group of their own (the first side's number plus the owner).
constexpr uint8_t DEMO_GROUP_ROCKETS = 25;

// The map's zones: the north bank, the south bank, and within the south bank the enemy's river line:
// the rows along the river west of the bridge, where its infantry squad and machine-gun nest face the
// north bank. Within the north bank, the start view's few cells: the mission's first script moves the
// view to their middle, which lies between the player's platoon, its gun line and its squad by the
// river, so that the player first sees his own forces and the bridge they are to take.
constexpr uint8_t DEMO_NORTH_ZONE = 1;
constexpr uint8_t DEMO_SOUTH_ZONE = 2;
constexpr uint8_t DEMO_RIVER_LINE_ZONE = 3;
constexpr uint8_t DEMO_START_VIEW_ZONE = 4;
constexpr int32_t DEMO_RIVER_LINE_FIRST_ROW = 33;
constexpr int32_t DEMO_RIVER_LINE_LAST_ROW = 35;
constexpr int32_t DEMO_RIVER_LINE_END_X = 36; // the bridge's column, where the line ends
// The start view's cells: columns and rows first .. last, whose middle is the view's.
constexpr int32_t DEMO_START_VIEW_FIRST_X = 23;
constexpr int32_t DEMO_START_VIEW_LAST_X = 25;
constexpr int32_t DEMO_START_VIEW_FIRST_Y = 23;
constexpr int32_t DEMO_START_VIEW_LAST_Y = 25;
// Within the north bank, the bridgehead: the cells at the bridge's north end, where the gun line's
// anti-tank gun stands guard. The bridge is held while the player has a manned unit there and the enemy
// none; the reinforcements of the north road gather there.
constexpr uint8_t DEMO_BRIDGEHEAD_ZONE = 5;
constexpr int32_t DEMO_BRIDGEHEAD_FIRST_X = 32;
constexpr int32_t DEMO_BRIDGEHEAD_LAST_X = 38;
constexpr int32_t DEMO_BRIDGEHEAD_FIRST_Y = 26;
constexpr int32_t DEMO_BRIDGEHEAD_LAST_Y = 30;
// Within the north bank, the rail yard: the railway row's cells west of the line crossing, where the
// player's train stops.
constexpr uint8_t DEMO_RAIL_YARD_ZONE = 6;
constexpr int32_t DEMO_RAIL_YARD_FIRST_X = 34;
constexpr int32_t DEMO_RAIL_YARD_LAST_X = 44;
// Within the north bank, the assembly area west of the start view, where the squad carried over from
// the last mission is put down at the start: in the first picture, clear of the screen's middle, where
// the pointer rests.
constexpr uint8_t DEMO_ASSEMBLY_ZONE = 7;
constexpr int32_t DEMO_ASSEMBLY_FIRST_X = 19;
constexpr int32_t DEMO_ASSEMBLY_LAST_X = 21;
constexpr int32_t DEMO_ASSEMBLY_FIRST_Y = 24;
constexpr int32_t DEMO_ASSEMBLY_LAST_Y = 26;
// Within the south bank, the bridge's south end: the bridge's last cell and those east of and behind
// it, where the river line ends. The bridge's mission point lies here: once shells have hurt the
// bridge or cratered its end, the enemy's supply lorry goes out to mend them.
constexpr uint8_t DEMO_BRIDGE_END_ZONE = 8;
constexpr int32_t DEMO_BRIDGE_END_FIRST_X = DEMO_RIVER_LINE_END_X;
constexpr int32_t DEMO_BRIDGE_END_LAST_X = 37;
constexpr int32_t DEMO_BRIDGE_END_FIRST_Y = 33;
constexpr int32_t DEMO_BRIDGE_END_LAST_Y = 34;
// The mission point on the bridge's last cell.
constexpr int32_t DEMO_BRIDGE_POINT_X = 36;
constexpr int32_t DEMO_BRIDGE_POINT_Y = 33;
// The zone of a cell off the river.
uint8_t demoZoneAt(int32_t x, int32_t y);

// The entry points: the player's north road, the enemy's south road, the west road both may use, and
// the railway's end at the east border, where trains roll in.
constexpr uint8_t DEMO_NORTH_ENTRY = 0;
constexpr uint8_t DEMO_SOUTH_ENTRY = 1;
constexpr uint8_t DEMO_WEST_ENTRY = 2;
constexpr uint8_t DEMO_RAIL_ENTRY = 3;

// The player's support entries ("mis_support"), by support number: the north road's reinforcements (a
// van towing an anti-tank gun and a squad on foot) and the armoured train (an engine, a gun wagon and a
// carriage with a squad aboard).
constexpr uint8_t DEMO_SUPPORT_REINFORCEMENTS = 0;
constexpr uint8_t DEMO_SUPPORT_TRAIN = 1;
// How often each vehicle of the enemy's armoured platoon comes back once lost: its support number. The
// enemy's armour group calls its lost vehicles back (demo_mission_logic.cpp).
constexpr uint8_t DEMO_ENEMY_ARMOUR_RETURNS = 1;

// The infantry squads of the demo: each side's stands in a row on its bank of the river, facing the
// other across the water within sight, in this order from the first cell eastward; far enough west of
// the bridge that the vehicles crossing it are out of their reach.
constexpr const char* DEMO_SQUAD[] = {"officer", "rifleman", "rifleman", "rifleman", "medic", "sapper"};
constexpr int32_t DEMO_SQUAD_FIRST_X = 19;
constexpr int32_t DEMO_SQUAD_NORTH_ROW = 30;
constexpr int32_t DEMO_SQUAD_SOUTH_ROW = 33;

// A map cell.
struct DemoCell {
    int32_t x, y;
};
// The woods by the river, beside the squads.
constexpr DemoCell DEMO_RIVER_WOODS[] = {{15, 30}, {16, 29}, {16, 30}, {17, 29},
                                         {16, 33}, {17, 33}, {17, 34}, {18, 34}};

// A line of pontoon sites across the river west of the bridge, where supply lorries may lay a
// floating crossing: the river's cells of this column, of a site kind that runs along y.
constexpr int32_t DEMO_PONTOON_X = 28;
constexpr uint32_t DEMO_PONTOON_SITE_KIND = 4;

// The railway through the north-east, away from the battle: a line along map x on one row from a
// column to the east edge, and a line along map y on one column from the north edge down to a row
// short of the river; they cross where the row meets the column. Trains run only along one axis, so
// each line is straight; the track's cells are ground (their obstacle code says so) and nothing stands
// on them.
constexpr int32_t DEMO_RAILWAY_ROW = 8;
constexpr int32_t DEMO_RAILWAY_FIRST_X = 30;
constexpr int32_t DEMO_RAILWAY_COLUMN = 58;
constexpr int32_t DEMO_RAILWAY_LAST_Y = 26;
// The river stretch where a ship may sail: the river's two rows between the map's west border and
// the bridge; a ship's middle runs along the line between the two rows (in map pixels), its hull
// covering both.
constexpr int32_t DEMO_SHIP_CHANNEL_FIRST_X = 4;
constexpr int32_t DEMO_SHIP_CHANNEL_LAST_X = 35;
constexpr int32_t DEMO_SHIP_CHANNEL_Y = 32 * 32;

// Each side's supply lorry waits at its home point behind its squad, near enough to serve every member
// once they have fired their rounds, and its rocket lorry stands ready near the gun line, both in the
// view the demo starts on.
constexpr DemoCell DEMO_NORTH_LORRY = {22, 27};
constexpr DemoCell DEMO_SOUTH_LORRY = {22, 36};
constexpr DemoCell DEMO_NORTH_ROCKETS = {27, 21};
constexpr DemoCell DEMO_SOUTH_ROCKETS = {44, 47};

// The gun lines behind the bridge, one on each bank: an anti-tank gun, a howitzer and an
// anti-aircraft gun, each with a crew of two, facing the other bank. They stand clear of the bridge's
// approaches and of the other units, far enough from the crossing that its traffic stays out of their
// crews' sight until it comes on.
constexpr std::array<const char*, 3> DEMO_GUNS = {"pak", "howitzer", "flak"};
constexpr std::array<DemoCell, 3> DEMO_NORTH_GUNS = {{{32, 26}, {34, 23}, {30, 23}}};
constexpr std::array<DemoCell, 3> DEMO_SOUTH_GUNS = {{{33, 51}, {37, 52}, {41, 51}}};

// Each side's armoured carrier stands by its howitzer, crewed, to tow a gun when the computer player
// asks it to.
constexpr DemoCell DEMO_NORTH_CARRIER = {32, 21};
constexpr DemoCell DEMO_SOUTH_CARRIER = {39, 53};

// Each side's van stands ready to tow its anti-tank gun: on the gun's west side, facing west, so that
// the gun stands straight behind it one cell away. A mission record cannot hold a gun already hitched;
// the player gives the hitch order.
constexpr uint8_t DEMO_TOWING_VAN_DIRECTION = 16;

// The buildings of the map, by house type: farmhouses of 2 by 2 cells that soldiers garrison, two on
// the north bank and one on the south bank; and a network of two portal gates on each bank: bunker
// gates (group value 6, riflemen only) on the north bank, depot gates (group value 10, vehicles too)
// on the south bank. Portals stand as plain buildings until they carry units. The second farmhouse
// stands by the river, where a garrison's south windows reach the enemy squad on the far bank.
constexpr int32_t DEMO_HOUSE_FARM = 0;
constexpr int32_t DEMO_HOUSE_GATE = 1;
constexpr int32_t DEMO_HOUSE_DEPOT = 2;
constexpr int32_t DEMO_GATE_GROUP = 6;
constexpr int32_t DEMO_DEPOT_GROUP = 10;
struct DemoBuilding {
    DemoCell cell; // the building's own cell, its top corner
    int32_t type;
};
constexpr DemoBuilding DEMO_BUILDINGS[] = {{{12, 22}, DEMO_HOUSE_FARM}, {{25, 28}, DEMO_HOUSE_FARM},
                                           {{44, 20}, DEMO_HOUSE_GATE}, {{30, 40}, DEMO_HOUSE_FARM},
                                           {{56, 12}, DEMO_HOUSE_GATE}, {{10, 56}, DEMO_HOUSE_DEPOT},
                                           {{54, 58}, DEMO_HOUSE_DEPOT}};
// Beside each farmhouse a squad of its bank's side waits to garrison it: three riflemen in a column
// along the house's side, from this cell southward.
constexpr int32_t DEMO_HOUSE_SQUAD_SIZE = 3;
struct DemoHouseSquad {
    DemoCell first;
    uint8_t owner;
};
constexpr DemoHouseSquad DEMO_HOUSE_SQUADS[] = {{{11, 22}, 0}, {{27, 28}, 0}, {{32, 40}, 1}};

// The machine-gun nests: one of each side behind the end of its squad's line, a supply crate beside
// it, within reach of the squad and the nest across the river, so that they fire from the start and
// their gunners fetch rounds from the crates; and one on the north bank's shore east of the squads
// that belongs to nobody until a soldier of either side mans it.
struct DemoNest {
    DemoCell cell;
    DemoCell crate;    // the crate beside the nest; {-1, -1}: none
    uint8_t owner;     // 12: unmanned, nobody's
    uint8_t direction; // where the gun points, 0..31
};
constexpr uint8_t DEMO_NOBODY = 12;
constexpr DemoNest DEMO_NESTS[] = {
    {{23, 29}, {24, 28}, 0, 8}, {{23, 34}, {24, 35}, 1, 24}, {{29, 30}, {-1, -1}, DEMO_NOBODY, 8}};
constexpr size_t DEMO_FREE_NEST = 2;

// The airfields, one on each side's bank: the player's in the north-west, the enemy's in the
// south-east, far from each other's units. Each has a runway along x from its end cell, where
// take-offs start rolling east, to the touchdown cell, where landings come in heading west back towards
// the end. The first parking place lies on the runway's row west of its end, off the cells that
// take-offs and landings keep clear, facing the runway (direction value 0: toward +x): its plane taxis
// straight into the runway and rolls on without a turn, which a plane gathering speed could not make,
// and a landed plane rolls out along the runway into it. Each side's aeroplane stands there, crewed by
// two of its riflemen. The other places lie beside the runway, free for landings, facing away from it
// (direction value 3: toward -y).
struct DemoParking {
    DemoCell cell;
    int32_t direction; // 0..3
};
struct DemoAirfield {
    DemoCell runwayEnd;
    DemoCell touchdown;
    DemoParking parking[3];
};
constexpr DemoAirfield DEMO_AIRFIELDS[2] = {
    {{11, 8}, {23, 8}, {{{6, 8}, 0}, {{11, 14}, 3}, {{16, 14}, 3}}},
    {{43, 55}, {54, 55}, {{{38, 55}, 0}, {{48, 49}, 3}, {{53, 49}, 3}}}};
constexpr const char* DEMO_PLANE = "airplane";

// The folder with the single mission and its logic (demo_mission_logic.h): its mission groups and
// scripts. False, with a reason, when a file cannot be written.
bool writeDemoFolder(const std::string& folder, std::string& error);
// The same folder without the mission's logic: the game data, the players, the map and the units, for
// tests that put a mission of their own on the demo's data (the demo's scripts name its zones, groups
// and phrases, which another map does not have).
bool writeDemoDataFolder(const std::string& folder, std::string& error);
// The demo with the enemy's groups idle (DemoEnemy::IDLE), for tests of the player's own orders.
bool writeDemoIdleEnemyFolder(const std::string& folder, std::string& error);
// The demo with two computer players: the north bank's army is a computer player of its own (owner 2)
// against the enemy, and the local player (owner 0) watches on the north bank's side, without units.
bool writeDemoWatcherFolder(const std::string& folder, std::string& error);

// The seats of the demo mission played as a network game: the DirectPlay player id of each of its two
// players (owner 0 on side 0, owner 1 on side 1), and which of them this machine plays.
struct DemoNetworkSeats {
    int32_t localIndex = 0;
    std::array<uint32_t, 2> playerIds{};
};

// The same folder with the mission's players in network form ("mplay_info" and the nations'
// "mis_players"): the same map and units, each platoon under a human player of its own side, played
// as capture the flags (demo_flags_game.h): the map's first points hold the flags, the support holds
// the captures' rewards, and the scripts are the flags game's (the single mission's are written for a
// player against the computer, and a network game resets its groups). False, with a reason, when a
// file cannot be written or the local index names no seat.
bool writeDemoNetworkFolder(const std::string& folder, const DemoNetworkSeats& seats, std::string& error);

// The demo mission's map, units and players as the folder holds them, for tests that look for them on
// screen.
MapFiles demoMissionMap();
MissionUnits demoMissionUnits();
// The forces carried over from the last mission ("mis_forces"): the player's list holds a squad of
// veterans, which the mission's start puts down in the assembly area.
MisForces demoCarriedForces();
SinglePlayers demoMissionPlayers();
// The network game's map and units: the single mission's with the flags and their rewards.
MapFiles demoNetworkMissionMap();
MissionUnits demoNetworkMissionUnits();
