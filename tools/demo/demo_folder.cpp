#include "tools/demo/demo_folder.h"
#include "tools/demo/demo_menu_sav.h"
#include "tools/menu_sound/demo_menu_sounds.h"

#include "tools/demo/demo_flags_game.h"
#include "tools/demo/demo_mission_logic.h"

#include "game/world/land/land_types.h"
#include "game/world/map/map_grid.h"
#include "tools/audio/demo_sound_names.h"
#include "tools/audio/demo_sounds.h"
#include "tools/desc/avia_descriptions.h"
#include "tools/desc/basic_descriptions.h"
#include "tools/desc/circle_file_writer.h"
#include "tools/desc/curve_file_writer.h"
#include "tools/desc/desc_writer.h"
#include "tools/desc/enemy_kinds.h"
#include "tools/desc/infantry_descriptions.h"
#include "tools/desc/land_descriptions.h"
#include "tools/menu_art/demo_menu_art.h"
#include "tools/mission/entry_point_files.h"
#include "tools/mission/force_files.h"
#include "tools/mission/map_files.h"
#include "tools/mission/mission_description_file.h"
#include "tools/mission/overview_files.h"
#include "tools/mission/phrase_files.h"
#include "tools/mission/player_files.h"
#include "tools/mission/unit_files.h"
#include "tools/pack/record_pack_writer.h"
#include "tools/sprite/bridge_pack_writer.h"
#include "tools/sprite/drop_dialog_art.h"
#include "tools/sprite/ground_pack_writer.h"
#include "tools/sprite/house_garrison.h"
#include "tools/sprite/house_pack_writer.h"
#include "tools/sprite/knockable_pack_writer.h"
#include "tools/sprite/loadscr_writer.h"
#include "tools/sprite/rhombs_writer.h"
#include "tools/sprite/scenery_pack_writer.h"
#include "tools/sprite/user_palette_writer.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

constexpr int32_t DEMO_MAP_SIZE = 64;
// The river's rows, and the bridge that crosses it from the row above to the row below.
constexpr int32_t RIVER_FIRST_ROW = 31;
constexpr int32_t RIVER_LAST_ROW = 32;
constexpr int32_t BRIDGE_CELL_X = 36;
constexpr int32_t BRIDGE_CELL_Y = RIVER_FIRST_ROW - 1;
constexpr int32_t BRIDGE_LENGTH = 4;
// Terrain tiles: two kinds of grass that alternate, water, the railway's track along x, along y and
// where the lines cross, and the airfields' tarmac, plain and with the runway's centre line.
constexpr uint32_t TILE_WATER = 2;
constexpr uint32_t TILE_RAIL_X = 3;
constexpr uint32_t TILE_RAIL_Y = 4;
constexpr uint32_t TILE_RAIL_CROSSING = 5;
constexpr uint32_t TILE_TARMAC = 6;
constexpr uint32_t TILE_RUNWAY_LINE = 7;
constexpr uint32_t GROUND_WATER = 1; // the ground type "water" of the basic set
// The path search's obstacle code of deep water in all four quarters: only units that may walk on
// water enter it; the bridge's deck replaces it where the bridge stands.
constexpr uint16_t OBSTACLE_DEEP_WATER = 0x00F0;
// The obstacle code of ground in all four quarters: ships may not enter it, and trains running over it
// raise dust rather than spray.
constexpr uint16_t OBSTACLE_GROUND = 0x000F;
constexpr uint32_t WEATHER_RAIN = 2;
constexpr uint8_t COLOUR_GRASS = 1;
constexpr uint8_t COLOUR_DARK_GRASS = 2;
constexpr uint8_t COLOUR_WATER = 3;
constexpr uint8_t COLOUR_BALLAST = 4;
constexpr uint8_t COLOUR_SLEEPER = 5;
constexpr uint8_t COLOUR_RAIL = 6;
constexpr uint8_t COLOUR_TARMAC = 7;
constexpr uint8_t COLOUR_RUNWAY_LINE = 8;
// The minimap's 5-6-5 colours of the ground and the river.
constexpr uint16_t MINIMAP_GRASS = 0x3DE7;
constexpr uint16_t MINIMAP_WATER = 0x21B4;
constexpr uint16_t MINIMAP_RAIL = 0x6AE9;
constexpr uint16_t MINIMAP_TARMAC = 0x8C51;

// The host's ini file: settings come from it, and the data lies in the folder "data".
constexpr const char* HOST_INI = "[debug]\r\n"
                                 "useinifile=1\r\n"
                                 "[Game]\r\n"
                                 "MissionsPath=missions\\\r\n"
                                 "MapsPath=maps\\\r\n"
                                 "CampaignsPath=campaign\\\r\n"
                                 "TickLength=40\r\n"
                                 "ProfilesPath=players\\\r\n"
                                 "[Paths]\r\n"
                                 "GamePaths=data\\\r\n";

// Game text 1 stays without a text: it is the hint of every window and control that names no hint
// of its own (the in-game menu's buttons, labels and sliders), and an empty hint leaves the tooltip
// as it is.
constexpr const char* GAME_LNG = "- texts of the game module\n"
                                 "GAME_TITLE ZQ\n"
                                 "CHAT_ALL To all -\n"
                                 "CHAT_ALLIES To allies -\n"
                                 "CHAT_ENEMIES To enemies -\n"
                                 "MENU_SAVE SAVE GAME\n"
                                 "MENU_LOAD LOAD GAME\n"
                                 "MENU_SAVE_BUTTON SAVE\n"
                                 "MENU_LOAD_BUTTON LOAD\n"
                                 "MENU_SOUND SOUND\n"
                                 "MENU_GRAPHICS GRAPHICS\n"
                                 "MENU_SPEED SPEED\n"
                                 "MENU_OBJECTIVES OBJECTIVES\n"
                                 "MENU_QUIT QUIT\n"
                                 "MENU_RESUME BACK TO BATTLE\n"
                                 "MENU_OK OK\n"
                                 "MENU_GAME_SPEED GAME SPEED\n"
                                 "MENU_MOUSE_SCROLL MOUSE SCROLL SPEED\n"
                                 "MENU_KEY_SCROLL KEY SCROLL SPEED\n"
                                 "MENU_GAME_VOLUME BATTLE SOUNDS\n"
                                 "MENU_INTERFACE_VOLUME INTERFACE SOUNDS\n"
                                 "MENU_STEREO SWAP STEREO\n"
                                 "MENU_MAP_COLOURS BATTLEFIELD BRIGHTNESS\n"
                                 "MENU_PICTURE_COLOURS INTERFACE BRIGHTNESS\n"
                                 "MENU_MESSAGE_TIME MESSAGE TIME\n"
                                 "MENU_RESTART RESTART MISSION\n"
                                 "MENU_EXIT_PROGRAM EXIT TO SYSTEM\n"
                                 "MENU_EXIT_MENU EXIT TO MENU\n"
                                 "MENU_CANCEL CANCEL\n"
                                 "MENU_DELETE DELETE\n"
                                 "BOX_YES YES\n"
                                 "BOX_NO NO\n"
                                 "ASK_EXIT_MENU EXIT TO THE MENU?\n"
                                 "ASK_EXIT_PROGRAM EXIT THE GAME?\n"
                                 "ASK_DELETE DELETE THIS SAVEGAME?\n"
                                 "ASK_OVERWRITE OVERWRITE THIS SAVEGAME?\n"
                                 "ASK_RESTART RESTART THE MISSION?\n"
                                 "GAME_ENDED THE GAME IS OVER.\n"
                                 "GAME_WON THE MISSION IS WON.\n"
                                 "GAME_LOST THE MISSION IS LOST.\n"
                                 "EXIT_VICTORY VICTORY. THE ENEMY RIVER LINE IS TAKEN.\n"
                                 "EXIT_DEFEAT DEFEAT. THE MISSION IS LOST.\n"
                                 "EXIT_OTHER THE GAME IS OVER.\n"
                                 "EXIT_LEAVE LEAVE\n"
                                 "HINT_STOP Stop\n"
                                 "HINT_FIX_BRIDGE Repair a bridge\n"
                                 "HINT_LAY_MINES Lay mines\n"
                                 "HINT_GET_MINES Pick up mines\n"
                                 "HINT_HOLD_POSITION Hold position\n"
                                 "HINT_HOLD_FIRE Hold fire\n"
                                 "HINT_MOVE Move\n"
                                 "HINT_ATTACK Attack\n"
                                 "HINT_ATTACK_MOVE Attack on the move\n"
                                 "HINT_HOWITZER_FIRE Shell a point\n"
                                 "HINT_ROCKET_SALVO Rocket salvo at a point\n"
                                 "HINT_UNLOAD Unload\n"
                                 "HINT_SUPPLY Resupply ammunition\n"
                                 "HINT_ROTATE Turn to face a point\n"
                                 "HINT_TAKE_COVER Take cover\n"
                                 "HINT_SCATTER Scatter\n"
                                 "HINT_HITCH Hitch the guns\n"
                                 "HINT_BUILD_TRAPS Build tank traps\n"
                                 "HINT_BUILD_WIRE Build barbed wire\n"
                                 "HINT_BUILD_PONTOON Build a pontoon bridge\n"
                                 "HINT_MENU Menu\n"
                                 "HINT_SAVE Save the game\n"
                                 "HINT_LOAD Load a game\n"
                                 "HINT_PAUSE Pause\n"
                                 "HINT_OBSERVE Observe with binoculars\n"
                                 "HINT_COUPLE Couple the wagons\n"
                                 "HINT_UNCOUPLE_FRONT Uncouple at the front\n"
                                 "HINT_UNCOUPLE_REAR Uncouple at the rear\n"
                                 "HINT_AIR_GROUP_1 Air group 1: %d of %d planes ready, %d per sortie\n"
                                 "HINT_AIR_GROUP_2 Air group 2: %d of %d planes ready, %d per sortie\n"
                                 "HINT_AIR_GROUP_3 Air group 3: %d of %d planes ready, %d per sortie\n"
                                 "HINT_AIR_GROUP_4 Air group 4: %d of %d planes ready, %d per sortie\n"
                                 "HINT_AIR_GROUP_5 Air group 5: %d of %d planes ready, %d per sortie\n"
                                 "HINT_SEND_1 Send one plane\n"
                                 "HINT_SEND_2 Send two planes\n"
                                 "HINT_SEND_3 Send three planes\n"
                                 "HINT_SEND_4 Send four planes\n"
                                 "HINT_SEND_5 Send five planes\n"
                                 "HINT_UNDO_WAYPOINT Take back the last waypoint\n"
                                 "HINT_SPY_NEXT Spy plane: on to the next waypoint\n"
                                 "HINT_LAUNCH Launch the sortie\n"
                                 "HINT_CANCEL_SORTIE Cancel the sortie\n"
                                 "HINT_FLOOR_1 Move to the ground floor\n"
                                 "HINT_FLOOR_2 Move to the first floor\n"
                                 "HINT_FLOOR_3 Move to the second floor\n"
                                 "HINT_FLOOR_4 Move to the third floor\n"
                                 "HINT_FLOOR_5 Move to the fourth floor\n"
                                 "HINT_ARRANGE Arrange the occupants\n"
                                 "HINT_ARRANGE_LOW Occupants: low floors first\n"
                                 "HINT_ARRANGE_EVEN Occupants: spread evenly\n"
                                 "HINT_ARRANGE_RANGE Occupants: longest reach on top\n"
                                 "HINT_MINE_LINE Lay a line of mines\n"
                                 "HINT_MINE_FIELD Lay a minefield\n"
                                 "HINT_MARCH_SWITCH Hatches open or closed\n"
                                 "HINT_STANCE Stand or crouch\n"
                                 "HINT_FILL_CRATER Fill a crater\n"
                                 "HINT_MARCH March in column\n"
                                 "HINT_AUTO_REPAIR Repair craters by themselves\n"
                                 "HINT_HEAL Heal\n"
                                 "HINT_PLANE_MOVE Fly to a point\n"
                                 "HINT_PLANE_BOMB Bomb a point\n"
                                 "HINT_PLANE_DROP Drop paratroopers\n"
                                 "HINT_PLANE_SPY Reconnoitre a point\n"
                                 "HINT_PLANE_ATTACK Attack a unit\n"
                                 "HINT_PLANE_PATROL Patrol over a point\n"
                                 "HINT_PLANE_AIRFIELD Land at another airfield\n"
                                 "HINT_PLANE_CLEAR Clear the flight orders\n"
                                 "FLAGS_CAPTURED FLAGS CAPTURED.\n"
                                 "FLAGS_SUPPORT SUPPORT IS ON ITS WAY.\n"
                                 "FLAGS_COUNTDOWN HOLD A FLAG AND KEEP YOUR UNITS, OR THE GAME IS LOST.\n"
                                 "FLAGS_SUPPORT_FULL A FLAG GROUP TAKES AT MOST 8 SUPPORT CALLS.\n"
                                 "FLAGS_PLANES_FULL A FLAG GROUP TAKES AT MOST 5 PLANE REWARDS.\n"
                                 "FLAGS_ALLOWANCE_FULL A FLAG GROUP TAKES AT MOST 5 SORTIE REWARDS.\n"
                                 "FLAGS_PHRASES_FULL A FLAG GROUP TAKES AT MOST 8 PHRASES.\n"
                                 "FLAGS_GROUPS_FULL A MAP HOLDS AT MOST 12 FLAG GROUPS.\n"
                                 "FLAGS_NO_START NO FREE START POSITION IS LEFT FOR A PLAYER.\n"
                                 "FLAGS_FLAG_TWICE A FLAG BELONGS TO TWO GROUPS.\n"
                                 "FLAGS_FLAG_AT_EDGE A FLAG STANDS TOO NEAR THE EDGE OF THE MAP.\n"
                                 "FLAGS_ENTRY_TWICE A FLAG GROUP WAS GIVEN TWO ENTRY POINTS.\n"
                                 "FLAGS_NO_ENTRY A FLAG GROUP NAMES AN ENTRY POINT THE MAP DOES NOT HAVE.\n";

constexpr const char* GAME_TEXTS_H = "#define GAME_TITLE 0\n"
                                     "#define CHAT_ALL 58\n"
                                     "#define CHAT_ALLIES 59\n"
                                     "#define CHAT_ENEMIES 60\n"
                                     "#define MENU_SAVE 78\n"
                                     "#define MENU_LOAD 79\n"
                                     "#define MENU_SAVE_BUTTON 80\n"
                                     "#define MENU_LOAD_BUTTON 81\n"
                                     "#define MENU_SOUND 82\n"
                                     "#define MENU_GRAPHICS 83\n"
                                     "#define MENU_SPEED 84\n"
                                     "#define MENU_OBJECTIVES 85\n"
                                     "#define MENU_QUIT 86\n"
                                     "#define MENU_RESUME 87\n"
                                     "#define MENU_OK 88\n"
                                     "#define MENU_GAME_SPEED 89\n"
                                     "#define MENU_MOUSE_SCROLL 90\n"
                                     "#define MENU_KEY_SCROLL 91\n"
                                     "#define MENU_GAME_VOLUME 92\n"
                                     "#define MENU_INTERFACE_VOLUME 94\n"
                                     "#define MENU_STEREO 96\n"
                                     "#define MENU_MAP_COLOURS 97\n"
                                     "#define MENU_PICTURE_COLOURS 98\n"
                                     "#define MENU_MESSAGE_TIME 99\n"
                                     "#define MENU_RESTART 103\n"
                                     "#define MENU_EXIT_PROGRAM 104\n"
                                     "#define MENU_EXIT_MENU 105\n"
                                     "#define MENU_CANCEL 106\n"
                                     "#define MENU_DELETE 107\n"
                                     "#define BOX_YES 108\n"
                                     "#define BOX_NO 109\n"
                                     "#define ASK_EXIT_MENU 110\n"
                                     "#define ASK_EXIT_PROGRAM 111\n"
                                     "#define ASK_DELETE 112\n"
                                     "#define ASK_OVERWRITE 113\n"
                                     "#define ASK_RESTART 114\n"
                                     "#define GAME_ENDED 46\n"
                                     "#define GAME_WON 47\n"
                                     "#define GAME_LOST 48\n"
                                     "#define EXIT_VICTORY 65\n"
                                     "#define EXIT_DEFEAT 66\n"
                                     "#define EXIT_OTHER 67\n"
                                     "#define EXIT_LEAVE 115\n"
                                     "#define HINT_STOP 2\n"
                                     "#define HINT_FIX_BRIDGE 3\n"
                                     "#define HINT_LAY_MINES 4\n"
                                     "#define HINT_GET_MINES 5\n"
                                     "#define HINT_HOLD_POSITION 6\n"
                                     "#define HINT_HOLD_FIRE 7\n"
                                     "#define HINT_MOVE 8\n"
                                     "#define HINT_ATTACK 9\n"
                                     "#define HINT_ATTACK_MOVE 10\n"
                                     "#define HINT_HOWITZER_FIRE 11\n"
                                     "#define HINT_ROCKET_SALVO 12\n"
                                     "#define HINT_UNLOAD 13\n"
                                     "#define HINT_SUPPLY 14\n"
                                     "#define HINT_ROTATE 15\n"
                                     "#define HINT_TAKE_COVER 16\n"
                                     "#define HINT_SCATTER 17\n"
                                     "#define HINT_HITCH 18\n"
                                     "#define HINT_BUILD_TRAPS 19\n"
                                     "#define HINT_BUILD_WIRE 20\n"
                                     "#define HINT_BUILD_PONTOON 21\n"
                                     "#define HINT_MENU 22\n"
                                     "#define HINT_SAVE 23\n"
                                     "#define HINT_LOAD 24\n"
                                     "#define HINT_PAUSE 25\n"
                                     "#define HINT_OBSERVE 26\n"
                                     "#define HINT_COUPLE 27\n"
                                     "#define HINT_UNCOUPLE_FRONT 28\n"
                                     "#define HINT_UNCOUPLE_REAR 29\n"
                                     "#define HINT_AIR_GROUP_1 32\n"
                                     "#define HINT_AIR_GROUP_2 33\n"
                                     "#define HINT_AIR_GROUP_3 34\n"
                                     "#define HINT_AIR_GROUP_4 35\n"
                                     "#define HINT_AIR_GROUP_5 36\n"
                                     "#define HINT_SEND_1 37\n"
                                     "#define HINT_SEND_2 38\n"
                                     "#define HINT_SEND_3 39\n"
                                     "#define HINT_SEND_4 40\n"
                                     "#define HINT_SEND_5 41\n"
                                     "#define HINT_UNDO_WAYPOINT 42\n"
                                     "#define HINT_SPY_NEXT 43\n"
                                     "#define HINT_LAUNCH 44\n"
                                     "#define HINT_CANCEL_SORTIE 45\n"
                                     "#define HINT_FLOOR_1 125\n"
                                     "#define HINT_FLOOR_2 126\n"
                                     "#define HINT_FLOOR_3 127\n"
                                     "#define HINT_FLOOR_4 128\n"
                                     "#define HINT_FLOOR_5 129\n"
                                     "#define HINT_ARRANGE 130\n"
                                     "#define HINT_ARRANGE_LOW 131\n"
                                     "#define HINT_ARRANGE_EVEN 132\n"
                                     "#define HINT_ARRANGE_RANGE 133\n"
                                     "#define HINT_MINE_LINE 134\n"
                                     "#define HINT_MINE_FIELD 135\n"
                                     "#define HINT_MARCH_SWITCH 136\n"
                                     "#define HINT_STANCE 137\n"
                                     "#define HINT_FILL_CRATER 138\n"
                                     "#define HINT_MARCH 139\n"
                                     "#define HINT_AUTO_REPAIR 140\n"
                                     "#define HINT_HEAL 141\n"
                                     "#define HINT_PLANE_MOVE 142\n"
                                     "#define HINT_PLANE_BOMB 143\n"
                                     "#define HINT_PLANE_DROP 144\n"
                                     "#define HINT_PLANE_SPY 145\n"
                                     "#define HINT_PLANE_ATTACK 146\n"
                                     "#define HINT_PLANE_PATROL 147\n"
                                     "#define HINT_PLANE_AIRFIELD 148\n"
                                     "#define HINT_PLANE_CLEAR 149\n"
                                     "#define FLAGS_CAPTURED 75\n"
                                     "#define FLAGS_SUPPORT 76\n"
                                     "#define FLAGS_COUNTDOWN 77\n"
                                     "#define FLAGS_SUPPORT_FULL 151\n"
                                     "#define FLAGS_PLANES_FULL 152\n"
                                     "#define FLAGS_ALLOWANCE_FULL 153\n"
                                     "#define FLAGS_PHRASES_FULL 154\n"
                                     "#define FLAGS_GROUPS_FULL 155\n"
                                     "#define FLAGS_NO_START 156\n"
                                     "#define FLAGS_FLAG_TWICE 157\n"
                                     "#define FLAGS_FLAG_AT_EDGE 158\n"
                                     "#define FLAGS_ENTRY_TWICE 159\n"
                                     "#define FLAGS_NO_ENTRY 160\n";

// Key functions with their virtual-key codes and labels.
constexpr const char* KEY_MAP = "key_pause 13 Pause\n"
                                "key_menu 1b Esc\n"
                                "key_info 'I I\n"
                                "key_tmap 9 Tab\n"
                                "key_la 'A A\n"
                                "key_save 74 F5\n"
                                "key_load 78 F9\n"
                                "key_quit 'Q Q\n"
                                "key_mn_ok d Enter\n"
                                "key_mn_cancel 1b Esc\n"
                                "key_bchat d Enter\n"
                                "key_achat 'T T\n"
                                "key_cchat d Enter\n"
                                "key_schat 1b Esc\n"
                                "key_mn_save 'S S\n"
                                "key_mn_load 'L L\n"
                                "key_mn_sound 'O O\n"
                                "key_mn_graphics 'G G\n"
                                "key_mn_speed 'P P\n"
                                "key_mn_objectives 'B B\n"
                                "key_mn_quit 'Q Q\n"
                                "key_mn_restart 'R R\n"
                                "key_mn_exit_to_os 'X X\n"
                                "key_mn_exit_to_menu 'M M\n"
                                "key_mn_delete 'D D\n";

bool writeText(const fs::path& path, const char* text, std::string& error) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file.good()) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

// The tile of the railway's track on a cell, or none.
bool railTileAt(int32_t x, int32_t y, uint32_t& tile) {
    const bool alongX = y == DEMO_RAILWAY_ROW && x >= DEMO_RAILWAY_FIRST_X;
    const bool alongY = x == DEMO_RAILWAY_COLUMN && y <= DEMO_RAILWAY_LAST_Y;
    if (!alongX && !alongY)
        return false;
    tile = alongX && alongY ? TILE_RAIL_CROSSING : (alongX ? TILE_RAIL_X : TILE_RAIL_Y);
    return true;
}

// The tile of an airfield's tarmac on a cell, or none: a strip three cells wide along the runway's row
// from beside the first parking place to beyond the touchdown cell, with the centre line from the
// runway's end to its touchdown cell.
bool tarmacTileAt(int32_t x, int32_t y, uint32_t& tile) {
    for (const DemoAirfield& field : DEMO_AIRFIELDS) {
        const int32_t row = field.runwayEnd.y;
        if (y < row - 1 || y > row + 1 || x < field.parking[0].cell.x - 1 || x > field.touchdown.x + 1)
            continue;
        const bool line = y == row && x >= field.runwayEnd.x && x <= field.touchdown.x;
        tile = line ? TILE_RUNWAY_LINE : TILE_TARMAC;
        return true;
    }
    return false;
}

// The demo mission's map: 64 by 64 cells of two alternating tiles under full light, a river of
// waves across the middle that only the bridge crosses (and pontoons, once laid on its sites), a few
// trees, a small minefield on each bank, the north bank as zone 1 and the south bank as zone 2 with
// the enemy's river line as zone 3, an airfield on each bank and the railway in the north-east.
MapFiles demoMap() {
    MapFiles map = MapFiles::blank(DEMO_MAP_SIZE, DEMO_MAP_SIZE);
    map.mapNumber = 2;
    map.weather = WEATHER_RAIN;
    // The minimap's picture: a pixel a cell (the map is small enough for scale 1), in the terrain's
    // colours.
    map.miniMap.assign(static_cast<size_t>(map.width) * map.height, 0);
    for (int32_t y = 0; y < map.height; ++y) {
        for (int32_t x = 0; x < map.width; ++x) {
            const size_t cell = map.cell(x, y);
            const bool river = y >= RIVER_FIRST_ROW && y <= RIVER_LAST_ROW;
            map.miniMap[static_cast<size_t>(y) * map.width + x] = river ? MINIMAP_WATER : MINIMAP_GRASS;
            map.rhombs[cell] = (31u << 16) | (river ? TILE_WATER : static_cast<uint32_t>((x + y) % 2));
            map.flags2[cell] = 1; // landing ground everywhere
            if (river) {
                map.flags[cell] = GROUND_WATER << 8 | 1u << 15; // water ground under a water surface
                if (x == DEMO_PONTOON_X)
                    map.flags[cell] |= DEMO_PONTOON_SITE_KIND << CELL_PONTON_SITE_SHIFT;
                map.obstacles[cell] = OBSTACLE_DEEP_WATER;
            } else
                map.zones[cell] = demoZoneAt(x, y);
            uint32_t rail = 0;
            if (railTileAt(x, y, rail)) {
                map.rhombs[cell] = (31u << 16) | rail;
                map.obstacles[cell] = OBSTACLE_GROUND;
                map.miniMap[static_cast<size_t>(y) * map.width + x] = MINIMAP_RAIL;
            }
            uint32_t tarmac = 0;
            if (tarmacTileAt(x, y, tarmac)) {
                map.rhombs[cell] = (31u << 16) | tarmac;
                map.miniMap[static_cast<size_t>(y) * map.width + x] = MINIMAP_TARMAC;
            }
        }
    }
    // Mine cells: bit 0 mine, bits 1-4 known to sides 0-3, bits 5-6 the kind.
    map.mines[map.cell(20, 20)] = 0x01 | 0x02;            // a mine of kind 0, known to side 0
    map.mines[map.cell(21, 20)] = 0x01 | 0x02 | (2 << 5); // one that soldiers set off too
    map.mines[map.cell(40, 44)] = 0x01 | 0x04;            // the enemy's, known to side 1
    map.mines[map.cell(41, 44)] = 0x01 | 0x04 | (3 << 5); // a dud: it can only be cleared
    // Before each infantry squad, a mine its own side knows of: the sappers' work.
    map.mines[map.cell(DEMO_SQUAD_FIRST_X + 2, DEMO_SQUAD_NORTH_ROW - 2)] = 0x01 | 0x02;
    map.mines[map.cell(DEMO_SQUAD_FIRST_X + 3, DEMO_SQUAD_SOUTH_ROW + 2)] = 0x01 | 0x04 | (2 << 5);
    for (const char* name : LAND_TYPE_NAMES)
        map.landNames.emplace_back(name);
    const auto tree = static_cast<uint8_t>(LAND_TREE);
    for (uint16_t at : {10, 14, 18})
        map.objects.push_back({.x = static_cast<uint16_t>(at * 32 + 16), .y = 12 * 32 + 16, .type = tree});
    // A copse of the second kind of tree, one of them already fallen.
    for (uint16_t at : {24, 25, 26})
        map.objects.push_back({.x = static_cast<uint16_t>(at * 32 + 8),
                               .y = 14 * 32 + 8,
                               .type = tree,
                               .valueA = static_cast<uint8_t>(at == 26 ? 1 : 0),
                               .subType = 1});
    // Woods on both banks of the river beside the squads, where soldiers take cover.
    for (const DemoCell wood : DEMO_RIVER_WOODS)
        map.objects.push_back({.x = static_cast<uint16_t>(wood.x * 32 + 16),
                               .y = static_cast<uint16_t>(wood.y * 32 + 16),
                               .type = tree,
                               .subType = static_cast<uint16_t>((wood.x + wood.y) % 2)});
    // A fence of three posts along the north bank's road, a stack of crates and planks by the houses.
    for (const LandObjectRecord& piece : fenceLineRecords(20, 26, 3, FenceAxis::X, 0, 0))
        map.objects.push_back(piece);
    map.objects.push_back({.x = 14 * 32 + 8, .y = 20 * 32 + 8, .type = static_cast<uint8_t>(LAND_STAND)});
    map.objects.push_back({.x = 15 * 32 + 8, .y = 20 * 32 + 8, .type = static_cast<uint8_t>(LAND_LAY)});
    // Ground patches, a path beside the airfield, a rock face on the south bank and an old
    // crater by the bridge.
    for (uint16_t patch = 0; patch < 4; ++patch)
        map.objects.push_back({.x = static_cast<uint16_t>((6 + 9 * patch) * 32 + 5),
                               .y = 45 * 32 + 11,
                               .type = static_cast<uint8_t>(LAND_FRE),
                               .subType = patch});
    map.objects.push_back(
        {.x = 12 * 32, .y = 11 * 32, .type = static_cast<uint8_t>(LAND_TROP), .subType = 112});
    map.objects.push_back(
        {.x = 50 * 32, .y = 50 * 32, .type = static_cast<uint8_t>(LAND_CLIFF), .subType = 1});
    map.objects.push_back({.x = 38 * 32 + 10, .y = 28 * 32 + 12, .type = static_cast<uint8_t>(LAND_VOR)});
    // The farmhouses and the portal gates of both banks.
    const auto house = static_cast<uint8_t>(LAND_DOM);
    for (const DemoBuilding& building : DEMO_BUILDINGS)
        map.objects.push_back({.x = static_cast<uint16_t>(building.cell.x * 32),
                               .y = static_cast<uint16_t>(building.cell.y * 32),
                               .type = house,
                               .subType = static_cast<uint16_t>(building.type)});
    // The bridge's mission point lies on its last cell: once shells have hurt the bridge, the enemy's
    // supply lorry goes out to mend it and to fill the craters at its end.
    map.objects.push_back(
        {.x = BRIDGE_CELL_X * 32, .y = BRIDGE_CELL_Y * 32, .type = static_cast<uint8_t>(LAND_MOST)});
    map.misObjects.push_back(
        {static_cast<int16_t>(DEMO_BRIDGE_POINT_X), static_cast<int16_t>(DEMO_BRIDGE_POINT_Y)});
    // Take-offs roll along +x (direction 0), landings come in along -x (direction 2).
    std::vector<AirfieldRecord> airfields;
    for (const DemoAirfield& field : DEMO_AIRFIELDS) {
        AirfieldRecord airfield{.p0x = field.runwayEnd.x,
                                .p0y = field.runwayEnd.y,
                                .d0 = 0,
                                .p1x = field.touchdown.x,
                                .p1y = field.touchdown.y,
                                .d1 = 2};
        for (size_t place = 0; place < std::size(field.parking); ++place)
            airfield.parking[place] = {.x = field.parking[place].cell.x,
                                       .y = field.parking[place].cell.y,
                                       .value = field.parking[place].direction};
        airfields.push_back(airfield);
    }
    setMapAirfields(map, airfields);
    // The phrases the mission's scripts say: its orders and its warnings.
    for (const std::string& text : demoPhraseTexts()) {
        PhraseRecord phrase;
        phrase.scheme = "none";
        phrase.text = text;
        map.phrases.phrases.push_back(phrase);
    }
    // Ambient sound: the river murmurs by the bridge, the wind sighs in the trees of the north bank.
    map.woofers.woofers = {{.scheme = DEMO_SOUND_RIVER,
                            .x = BRIDGE_CELL_X * 32 + 16,
                            .y = RIVER_FIRST_ROW * 32 + 32,
                            .radius = 600,
                            .volume = 0.6f,
                            .minDelay = 3000,
                            .maxDelay = 8000},
                           {.scheme = DEMO_SOUND_WIND,
                            .x = 14 * 32 + 16,
                            .y = 12 * 32 + 16,
                            .radius = 400,
                            .volume = 0.4f,
                            .minDelay = 4000,
                            .maxDelay = 10000}};
    return map;
}

// Entry points: the player's along the north edge, the enemy's along the south edge, one on the west
// edge that both may use, and the railway's end on the east edge: trains roll in from the border cell
// of the railway's row, westward along it.
std::vector<EntryPointRecord> demoEntryPoints() {
    std::vector<EntryPointRecord> points(DEMO_RAIL_ENTRY + 1);
    points[DEMO_NORTH_ENTRY] = {.x0 = 24, .y0 = 3, .x1 = 28, .y1 = 10, .width = 8};
    points[DEMO_SOUTH_ENTRY] = {
        .x0 = 24, .y0 = DEMO_MAP_SIZE - 4, .x1 = 28, .y1 = DEMO_MAP_SIZE - 11, .width = 8};
    points[DEMO_WEST_ENTRY] = {.x0 = 3, .y0 = 36, .x1 = 10, .y1 = 40, .width = 6};
    points[DEMO_RAIL_ENTRY] = {.x0 = DEMO_MAP_SIZE - MAP_BORDER,
                               .y0 = DEMO_RAILWAY_ROW,
                               .x1 = DEMO_RAIL_YARD_LAST_X,
                               .y1 = DEMO_RAILWAY_ROW,
                               .width = 1};
    return points;
}

MissionSoldierEntry demoSoldier(const char* name, uint8_t squad) {
    return {.name = name, .squad = squad, .healthPercent = 100, .ammoPercent = 100, .skillPercent = 30};
}

// The kind that a side's vehicles, guns, emplacements and planes of a type are: the first side's own,
// the second side's twin in the enemy's paint.
std::string sideKindOf(uint8_t owner, const char* type) {
    return owner == 0 ? std::string(type) : enemyKindName(type);
}

// A side's platoon around a point: a tank with its crew, a carrier with a squad aboard, and riflemen
// and a medic on foot.
void addPlatoon(MissionUnits& mission, uint8_t owner, int32_t cellX, int32_t cellY, uint8_t direction) {
    const auto at = [](int32_t cell) { return static_cast<int16_t>(cell * 32 + 16); };
    const auto squad = static_cast<uint8_t>(DEMO_GROUP_PLATOON + owner);
    const MissionSoldierEntry crew = demoSoldier("rifleman", squad);
    mission.units.push_back({.name = sideKindOf(owner, "tank"),
                             .owner = owner,
                             .x = at(cellX),
                             .y = at(cellY),
                             .direction = direction,
                             .squad = squad,
                             .crew = {crew, crew, crew}});
    mission.units.push_back({.name = sideKindOf(owner, "apc"),
                             .owner = owner,
                             .x = at(cellX + 4),
                             .y = at(cellY),
                             .direction = direction,
                             .squad = squad,
                             .crew = {crew, crew},
                             .passengers = {crew, crew, crew, demoSoldier("medic", squad)}});
    for (int32_t i = 0; i < 3; ++i)
        mission.units.push_back({.name = "rifleman",
                                 .owner = owner,
                                 .x = at(cellX + 8 + i),
                                 .y = at(cellY),
                                 .squad = squad,
                                 .experiencePercent = 20});
}

// A side's infantry squad in a row eastward from a cell: an officer, three riflemen, a medic and a
// sapper, all of the side's camouflage (the second side's soldiers are the "ru_" descriptions), with
// a supply crate behind them.
void addSquad(MissionUnits& mission, uint8_t owner, int32_t cellY, uint8_t direction, int32_t crateRow) {
    const auto at = [](int32_t cell) { return static_cast<int16_t>(cell * 32 + 16); };
    const auto squad = static_cast<uint8_t>(DEMO_GROUP_SQUAD + owner);
    const std::string prefix = owner == 0 ? "" : INFANTRY_ENEMY_PREFIX;
    int32_t cellX = DEMO_SQUAD_FIRST_X;
    for (const char* member : DEMO_SQUAD)
        mission.units.push_back({.name = prefix + member,
                                 .owner = owner,
                                 .x = at(cellX++),
                                 .y = at(cellY),
                                 .direction = direction,
                                 .squad = squad,
                                 .experiencePercent = 30});
    mission.units.push_back({.name = "supply",
                             .owner = owner,
                             .x = at(DEMO_SQUAD_FIRST_X + 2),
                             .y = at(crateRow),
                             .squad = squad});
}

// The armoured kinds with the crew each needs to be manned.
struct ArmourCrew {
    const char* kind;
    int32_t crew;
};
constexpr ArmourCrew ARMOUR_PLATOON[] = {{"tank", 3}, {"tank2", 4}, {"apc", 2}, {"mzenit", 3}, {"samo", 4}};
// The armoured platoons stand east of the bridge, one on each bank, on rows so far apart that no gun of
// either reaches the other until they are ordered forward.
constexpr int32_t ARMOUR_FIRST_CELL_X = 48;
constexpr int32_t ARMOUR_SPACING = 2;
constexpr int32_t ARMOUR_NORTH_ROW = 21;
constexpr int32_t ARMOUR_SOUTH_ROW = 43;

// A side's armoured platoon in a row eastward from a cell: one vehicle of every armoured kind, each
// fully manned, in the side's paint. The enemy's vehicles carry a support number: each comes back
// once when lost, as its group calls it.
void addArmourPlatoon(MissionUnits& mission, uint8_t owner, int32_t cellY, uint8_t direction) {
    const auto at = [](int32_t cell) { return static_cast<int16_t>(cell * 32 + 16); };
    const auto squad = static_cast<uint8_t>(DEMO_GROUP_ARMOUR + owner);
    int32_t cellX = ARMOUR_FIRST_CELL_X;
    for (const ArmourCrew& vehicle : ARMOUR_PLATOON) {
        mission.units.push_back(
            {.name = sideKindOf(owner, vehicle.kind),
             .owner = owner,
             .x = at(cellX),
             .y = at(cellY),
             .direction = direction,
             .squad = squad,
             .missionTag = owner == DEMO_ENEMY_OWNER ? DEMO_ENEMY_ARMOUR_RETURNS : uint8_t{0},
             .crew = std::vector<MissionSoldierEntry>(static_cast<size_t>(vehicle.crew),
                                                      demoSoldier("rifleman", squad))});
        cellX += ARMOUR_SPACING;
    }
}

// A side's gun line: an anti-tank gun, a howitzer and an anti-aircraft gun, each served by two of the
// side's riflemen, whose camouflage the crew figures at the gun wear.
void addGunLine(MissionUnits& mission, uint8_t owner, const std::array<DemoCell, 3>& cells,
                uint8_t direction) {
    const auto at = [](int32_t cell) { return static_cast<int16_t>(cell * 32 + 16); };
    const auto squad = static_cast<uint8_t>(DEMO_GROUP_GUNS + owner);
    const std::string prefix = owner == 0 ? "" : INFANTRY_ENEMY_PREFIX;
    const MissionSoldierEntry gunner = demoSoldier((prefix + "rifleman").c_str(), squad);
    for (size_t i = 0; i < DEMO_GUNS.size(); ++i)
        mission.units.push_back({.name = sideKindOf(owner, DEMO_GUNS[i]),
                                 .owner = owner,
                                 .x = at(cells[i].x),
                                 .y = at(cells[i].y),
                                 .direction = direction,
                                 .squad = squad,
                                 .crew = {gunner, gunner}});
}

// A side's transport: a van standing ready to tow the gun line's anti-tank gun (on its west side,
// facing away from it, so that the gun stands straight behind it one cell away: a mission record
// cannot hold a gun already hitched), a jeep with three riflemen aboard and a scout van, the last two
// far out on the side's flank, out of the view the demo starts on.
void addTransport(MissionUnits& mission, uint8_t owner, const DemoCell& gun, const DemoCell& jeep,
                  const DemoCell& scout, uint8_t direction) {
    const auto at = [](int32_t cell) { return static_cast<int16_t>(cell * 32 + 16); };
    const auto squad = static_cast<uint8_t>(DEMO_GROUP_TRANSPORT + owner);
    const std::string prefix = owner == 0 ? "" : INFANTRY_ENEMY_PREFIX;
    const MissionSoldierEntry rifleman = demoSoldier((prefix + "rifleman").c_str(), squad);
    const auto driven = [&](const char* name, const DemoCell& cell, uint8_t facing) {
        return MissionUnitEntry{.name = sideKindOf(owner, name),
                                .owner = owner,
                                .x = at(cell.x),
                                .y = at(cell.y),
                                .direction = facing,
                                .squad = squad,
                                .crew = {rifleman}};
    };
    mission.units.push_back(driven("van", {gun.x - 1, gun.y}, DEMO_TOWING_VAN_DIRECTION));
    MissionUnitEntry riders = driven("jeep", jeep, direction);
    riders.passengers = {rifleman, rifleman, rifleman};
    mission.units.push_back(riders);
    mission.units.push_back(driven("scoutvan", scout, direction));
}

// A side's engineers: the supply lorry at its home point, and the rocket lorry with its crew of two, a
// group of their own.
void addLorries(MissionUnits& mission, uint8_t owner, const DemoCell& lorry, const DemoCell& rockets,
                uint8_t direction) {
    const auto at = [](int32_t cell) { return static_cast<int16_t>(cell * 32 + 16); };
    const auto squad = static_cast<uint8_t>(DEMO_GROUP_LORRIES + owner);
    const auto rocketSquad = static_cast<uint8_t>(DEMO_GROUP_ROCKETS + owner);
    const std::string prefix = owner == 0 ? "" : INFANTRY_ENEMY_PREFIX;
    const MissionSoldierEntry driver = demoSoldier((prefix + "rifleman").c_str(), squad);
    const MissionSoldierEntry rocketeer = demoSoldier((prefix + "rifleman").c_str(), rocketSquad);
    mission.units.push_back({.name = sideKindOf(owner, "lorry"),
                             .owner = owner,
                             .x = at(lorry.x),
                             .y = at(lorry.y),
                             .direction = direction,
                             .squad = squad,
                             .crew = {driver}});
    mission.units.push_back({.name = sideKindOf(owner, "katyusha"),
                             .owner = owner,
                             .x = at(rockets.x),
                             .y = at(rockets.y),
                             .direction = direction,
                             .squad = rocketSquad,
                             .crew = {rocketeer, rocketeer}});
}

// Beside each farmhouse, three riflemen of its bank's side, each house's squad of its own.
void addHouseSquads(MissionUnits& mission) {
    const auto at = [](int32_t cell) { return static_cast<int16_t>(cell * 32 + 16); };
    auto squad = DEMO_GROUP_HOUSES;
    for (const DemoHouseSquad& group : DEMO_HOUSE_SQUADS) {
        const std::string prefix = group.owner == 0 ? "" : INFANTRY_ENEMY_PREFIX;
        for (int32_t i = 0; i < DEMO_HOUSE_SQUAD_SIZE; ++i)
            mission.units.push_back({.name = prefix + "rifleman",
                                     .owner = group.owner,
                                     .x = at(group.first.x),
                                     .y = at(group.first.y + i),
                                     .direction = static_cast<uint8_t>(group.owner == 0 ? 8 : 24),
                                     .squad = squad,
                                     .experiencePercent = 30});
        ++squad;
    }
}

// The machine-gun nests with their crates: a side's nest manned by one of its riflemen; the unmanned
// one without a crew entry, so that it starts nobody's.
void addNests(MissionUnits& mission) {
    const auto at = [](int32_t cell) { return static_cast<int16_t>(cell * 32 + 16); };
    auto squad = DEMO_GROUP_NESTS;
    for (const DemoNest& nest : DEMO_NESTS) {
        const uint8_t owner = nest.owner == DEMO_NOBODY ? 0 : nest.owner;
        // The free nest keeps the first side's look: nobody's at the start, it is the player's to take.
        MissionUnitEntry entry{.name = sideKindOf(nest.owner == 1 ? 1 : 0, "mgnest"),
                               .owner = owner,
                               .x = at(nest.cell.x),
                               .y = at(nest.cell.y),
                               .direction = nest.direction,
                               .squad = squad};
        if (nest.owner != DEMO_NOBODY) {
            const std::string prefix = nest.owner == 0 ? "" : INFANTRY_ENEMY_PREFIX;
            entry.crew = {demoSoldier((prefix + "rifleman").c_str(), squad)};
        }
        mission.units.push_back(entry);
        if (nest.crate.x >= 0)
            mission.units.push_back({.name = "supply",
                                     .owner = owner,
                                     .x = at(nest.crate.x),
                                     .y = at(nest.crate.y),
                                     .squad = squad});
        ++squad;
    }
}

// A side's aeroplane on a parking place of its airfield, facing the runway, with a crew of two of the
// side's riflemen.
void addPlane(MissionUnits& mission, uint8_t owner, const DemoParking& place) {
    const auto at = [](int32_t cell) { return static_cast<int16_t>(cell * 32 + 16); };
    const auto squad = static_cast<uint8_t>(DEMO_GROUP_PLANES + owner);
    const std::string prefix = owner == 0 ? "" : INFANTRY_ENEMY_PREFIX;
    const MissionSoldierEntry pilot = demoSoldier((prefix + "rifleman").c_str(), squad);
    mission.units.push_back({.name = sideKindOf(owner, DEMO_PLANE),
                             .owner = owner,
                             .x = at(place.cell.x),
                             .y = at(place.cell.y),
                             .direction = static_cast<uint8_t>(place.direction * 8),
                             .squad = squad,
                             .crew = {pilot, pilot}});
}

// A side's armoured carrier by its howitzer, with a crew of two of the side's riflemen, in the side's
// transport group.
void addCarrier(MissionUnits& mission, uint8_t owner, const DemoCell& cell, uint8_t direction) {
    const auto squad = static_cast<uint8_t>(DEMO_GROUP_TRANSPORT + owner);
    const std::string prefix = owner == 0 ? "" : INFANTRY_ENEMY_PREFIX;
    const MissionSoldierEntry driver = demoSoldier((prefix + "rifleman").c_str(), squad);
    mission.units.push_back({.name = sideKindOf(owner, "apc"),
                             .owner = owner,
                             .x = static_cast<int16_t>(cell.x * 32 + 16),
                             .y = static_cast<int16_t>(cell.y * 32 + 16),
                             .direction = direction,
                             .squad = squad,
                             .crew = {driver, driver}});
}

// A support line's values: its group, full health and rounds, some experience, no return once lost,
// neutral morale.
SupportValueBytes supportValues(uint8_t group) {
    return {group, 100, 100, 30, 0, 50};
}

SupportMemberEntry supportMember(const char* name, uint8_t group) {
    return {.name = name, .values = supportValues(group)};
}

SupportLineEntry supportLine(const char* name, uint8_t group, std::vector<SupportMemberEntry> crew,
                             std::vector<SupportMemberEntry> passengers = {}) {
    return {.name = name,
            .values = supportValues(group),
            .crew = std::move(crew),
            .passengers = std::move(passengers)};
}

// The player's support: the north road's reinforcements, a van towing an anti-tank gun with its crew and
// a squad on foot, which enter together, the gun hitched; and the armoured train, an engine, a gun wagon
// and a carriage with a squad aboard, which rolls in from the east border.
MissionSupport demoSupport() {
    const uint8_t road = DEMO_GROUP_REINFORCEMENTS;
    const SupportMemberEntry roadRifleman = supportMember("rifleman", road);
    std::vector<SupportLineEntry> reinforcements = {
        supportLine("van", road, {roadRifleman}),
        supportLine(DEMO_GUNS[0], road, {roadRifleman, roadRifleman}),
        supportLine("officer", road, {}),
    };
    for (int32_t i = 0; i < 3; ++i)
        reinforcements.push_back(supportLine("rifleman", road, {}));
    const uint8_t train = DEMO_GROUP_TRAIN;
    const SupportMemberEntry railwayman = supportMember("rifleman", train);
    const std::vector<SupportMemberEntry> squad = {supportMember("officer", train), railwayman, railwayman,
                                                   railwayman, supportMember("medic", train)};
    MissionSupport support;
    support.entries.resize(DEMO_SUPPORT_TRAIN + 1);
    support.entries[DEMO_SUPPORT_REINFORCEMENTS].lines = std::move(reinforcements);
    support.entries[DEMO_SUPPORT_TRAIN].lines = {
        supportLine("loco", train, {railwayman, railwayman}),
        supportLine("gunwagon", train, std::vector<SupportMemberEntry>(4, railwayman)),
        supportLine("carriage", train, {railwayman}, squad),
    };
    return support;
}

// The squad carried over from the last mission: veterans of the player's group, one of them wounded,
// with the health and rounds their descriptions give a fresh soldier, in the assembly area.
MisForces demoForces() {
    struct Veteran {
        const char* name;
        uint16_t health, ammo1, ammo2;
    };
    constexpr Veteran SQUAD[] = {
        {"officer", 12, 40, 0}, {"rifleman", 10, 60, 3}, {"rifleman", 7, 45, 1}, {"sapper", 12, 0, 400}};
    constexpr uint16_t VETERAN_EXPERIENCE = 16384; // half of the Q15 scale
    MisForces forces;
    for (const Veteran& veteran : SQUAD)
        forces[DEMO_PLAYER_OWNER].records.push_back({.name = veteran.name,
                                                     .health = veteran.health,
                                                     .ammo1 = veteran.ammo1,
                                                     .ammo2 = veteran.ammo2,
                                                     .experience = VETERAN_EXPERIENCE,
                                                     .group = DEMO_GROUP_CARRIED,
                                                     .zone = DEMO_ASSEMBLY_ZONE});
    return forces;
}

// The mission's units: a platoon, an armoured platoon, a gun line, a transport and the engineers on
// each bank, an abandoned tank by the river that belongs to nobody until someone mans it, the
// machine-gun nests with their crates, a squad beside each farmhouse, and an aeroplane of each side on
// its airfield.
MissionUnits demoUnits() {
    MissionUnits mission;
    addPlatoon(mission, 0, 20, 16, 8);
    addPlatoon(mission, 1, 24, 48, 24);
    addArmourPlatoon(mission, 0, ARMOUR_NORTH_ROW, 8);
    addArmourPlatoon(mission, 1, ARMOUR_SOUTH_ROW, 24);
    addSquad(mission, 0, DEMO_SQUAD_NORTH_ROW, 8, DEMO_SQUAD_NORTH_ROW - 1);
    addSquad(mission, 1, DEMO_SQUAD_SOUTH_ROW, 24, DEMO_SQUAD_SOUTH_ROW + 1);
    addGunLine(mission, 0, DEMO_NORTH_GUNS, 8);
    addGunLine(mission, 1, DEMO_SOUTH_GUNS, 24);
    addTransport(mission, 0, DEMO_NORTH_GUNS[0], {9, 17}, {6, 20}, 8);
    addTransport(mission, 1, DEMO_SOUTH_GUNS[0], {9, 46}, {6, 44}, 24);
    mission.units.push_back({.name = "tank",
                             .owner = 0,
                             .x = 40 * 32 + 16,
                             .y = 28 * 32 + 16,
                             .squad = DEMO_GROUP_ABANDONED,
                             .healthPercent = 40});
    addLorries(mission, 0, DEMO_NORTH_LORRY, DEMO_NORTH_ROCKETS, 8);
    addLorries(mission, 1, DEMO_SOUTH_LORRY, DEMO_SOUTH_ROCKETS, 24);
    addNests(mission);
    addHouseSquads(mission);
    addPlane(mission, 0, DEMO_AIRFIELDS[0].parking[0]);
    addPlane(mission, 1, DEMO_AIRFIELDS[1].parking[0]);
    addCarrier(mission, 0, DEMO_NORTH_CARRIER, 8);
    addCarrier(mission, 1, DEMO_SOUTH_CARRIER, 24);
    mission.support = demoSupport();
    return mission;
}

// Bombers, reconnaissance, paratroopers, supplies and fighters, by type code.
const std::array<PlaneGroupRecord, PLAYER_FILE_PLANE_GROUPS> DEMO_PLANE_GROUPS = {{
    {.type = "bomber", .planes = 2, .allowance = 4, .seconds = 90},
    {.type = "scout", .planes = 1, .allowance = 3, .seconds = 45},
    {.type = "paradrop", .planes = 1, .allowance = 2, .seconds = 120},
    {.type = "supplydrop", .planes = 1, .allowance = 2, .seconds = 90},
    {.type = "fighter", .planes = 2, .allowance = 6, .seconds = 60},
}};

// Two players of a single mission: the local human on side 0 and the computer on side 1, each with a
// plane group of every class, a drop of riflemen and a drop of supply crates.
SinglePlayers demoPlayers() {
    SinglePlayers players;
    const struct {
        const char* name;
        uint8_t side;
        uint16_t colour;
        uint8_t nation;
        uint8_t entryDirection;
    } heads[] = {{"Player", 0, 0x001F, 0, 0}, {"Enemy", 1, 0xF800, 1, 4}};
    for (const auto& head : heads) {
        SinglePlayerRecord player;
        player.name = head.name;
        player.side = head.side;
        player.colour = head.colour;
        player.nation = head.nation;
        player.entryDirection = head.entryDirection;
        // A plane group of each class, at the index of its class's type code (a returning plane joins
        // the group of its type): planes ready at the start, sorties allowed in all, and the seconds a
        // returned plane needs before it flies again.
        player.planeGroups = DEMO_PLANE_GROUPS;
        // The enemy's planes fly in its own paint.
        if (head.side != 0)
            for (PlaneGroupRecord& group : player.planeGroups)
                group.type = enemyKindName(group.type);
        // The transport drops riflemen, the boxer supply crates; the plane's room takes three of each.
        player.dropCargo[0].experiencePercent = 50;
        player.dropCargo[0].unitTypes[0] = "rifleman";
        player.dropCargo[0].counts[0] = 4;
        player.dropCargo[1].unitTypes[0] = "supply";
        player.dropCargo[1].counts[0] = 3;
        players.players.push_back(player);
    }
    return players;
}

// The same two players in a network game's room: each in the slot of its owner number, on its own
// side, with its nation's planes and cargo; the other slots are empty.
NetworkPlayers demoNetworkPlayers(const DemoNetworkSeats& seats) {
    NetworkPlayers room;
    room.localIndex = seats.localIndex;
    const SinglePlayers single = demoPlayers();
    for (size_t owner = 0; owner < single.players.size(); ++owner) {
        const SinglePlayerRecord& player = single.players[owner];
        room.startPlayers[owner] = {.name = player.name,
                                    .playerId = seats.playerIds[owner],
                                    .nation = player.nation,
                                    .team = player.side,
                                    .colour = player.colour};
        NationBlockRecord& nation = room.nations[player.nation];
        nation.name = player.name;
        nation.entryDirection = player.entryDirection;
        nation.planeGroups = player.planeGroups;
        nation.dropCargo = player.dropCargo;
    }
    return room;
}

// The mission description of the menu's description page: a heading line the battle skips, the
// briefing, and notes after '#' that are never shown.
constexpr const char* DEMO_MISSION_DESCRIPTION =
    "$DEMO BRIEFING\r\n"
    "HOLD THE BRIDGE OVER THE RIVER, CROSS IT AND CLEAR THE ENEMY RIVER LINE WEST OF THE BRIDGE WITHIN "
    "TEN MINUTES.\r\n"
    "THE FARMHOUSE NORTH OF THE RIVER IS YOURS. KEEP YOUR TANKS AND YOUR SOLDIERS TOGETHER AND DO NOT "
    "LET THE ENEMY CROSS THE BRIDGE. YOUR PLATOON MUST NOT BE LOST.\r\n"
    "#NOTES FOR THE MISSION MAKER\r\n";

// The overview picture of the demo map, drawn from its terrain tiles: grass, the grass checker and
// the river.
OverviewPictureFile demoOverview(const MapFiles& map) {
    return drawOverviewPicture(map.width, map.height, [&](int32_t cx, int32_t cy) -> uint32_t {
        switch (map.rhombs[map.cell(cx, cy)] & 0xFFFFu) {
        case TILE_WATER:
            return 0x2134A5;
        case TILE_RAIL_X:
        case TILE_RAIL_Y:
        case TILE_RAIL_CROSSING:
            return 0x6E5E4E;
        case 1:
            return 0x31A62D; // between the checker's two greens
        default:
            return 0x39BE39;
        }
    });
}

// The mission around its players' files: the map, the entry points, the units and the forces carried
// over from the last mission.
bool writeMission(const fs::path& root, const MapFiles& map, const MissionUnits& units,
                  const std::function<bool(std::string&)>& writePlayers, std::string& error,
                  const MisForces& forces = demoForces()) {
    return writeMapFiles(root.string(), map, {}, error) &&
           writeMisMini1024(root.string(), demoOverview(demoMap()), ExchangeCut::whole(), error) &&
           writeMissionDescription(root.string(), DEMO_MISSION_DESCRIPTION, ExchangeCut::whole(), error) &&
           writePlayers(error) &&
           writeMisFlags(root.string(), demoEntryPoints(), ExchangeCut::whole(), error) &&
           writeMissionUnits(root.string(), units, ExchangeCut::whole(), ExchangeCut::whole(), error) &&
           writeMisForces(root.string(), forces, ExchangeCut::whole(), error);
}

// The watcher variant: the local player (owner 0) watches on the north bank's side, without units,
// planes or drops; the north bank's army is the computer player DEMO_NORTH_COMPUTER_OWNER, with the
// player's name, paint, planes and cargo.
SinglePlayers demoWatcherPlayers() {
    SinglePlayers players = demoPlayers();
    SinglePlayerRecord north = players.players[DEMO_PLAYER_OWNER];
    north.name = "North";
    SinglePlayerRecord& watcher = players.players[DEMO_PLAYER_OWNER];
    watcher.name = "Watcher";
    // The plane groups keep their types (every group names one), with nothing in them.
    for (PlaneGroupRecord& group : watcher.planeGroups) {
        group.planes = 0;
        group.allowance = 0;
    }
    for (DropCargoRecord& cargo : watcher.dropCargo)
        cargo.counts = {};
    players.players.resize(DEMO_NORTH_COMPUTER_OWNER);
    players.players.push_back(north);
    return players;
}

// The player's units go to the north bank's computer player.
MissionUnits demoWatcherUnits() {
    MissionUnits units = demoUnits();
    for (MissionUnitEntry& unit : units.units)
        if (unit.owner == DEMO_PLAYER_OWNER)
            unit.owner = DEMO_NORTH_COMPUTER_OWNER;
    return units;
}

bool writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file.good();
}

// The terrain tiles: grass, a grass checker, water, the railway's track on grass and the airfields'
// tarmac, under a palette of greens, blue, the track's grey ballast, brown sleepers and steel rails,
// and the tarmac's grey with the runway's white line.
bool writeTerrain(const fs::path& data) {
    RhombColours colours{};
    colours[COLOUR_GRASS] = 0x3DE7;       // 5-6-5 green
    colours[COLOUR_DARK_GRASS] = 0x2C64;  // darker green
    colours[COLOUR_WATER] = 0x21B4;       // blue
    colours[COLOUR_BALLAST] = 0x8BED;     // grey-brown stones
    colours[COLOUR_SLEEPER] = 0x49A4;     // dark wood
    colours[COLOUR_RAIL] = 0xBDF8;        // steel
    colours[COLOUR_TARMAC] = 0x8C51;      // grey tarmac
    colours[COLOUR_RUNWAY_LINE] = 0xF79E; // white paint
    const RailColours track{.ballast = COLOUR_BALLAST, .sleeper = COLOUR_SLEEPER, .rail = COLOUR_RAIL};
    const RhombTile grass = flatRhomb(COLOUR_GRASS);
    return writeRhombsFiles(data.string(),
                            {grass, checkerRhomb(COLOUR_GRASS, COLOUR_DARK_GRASS, 8), flatRhomb(COLOUR_WATER),
                             railRhomb(grass, track, RailAxis::X), railRhomb(grass, track, RailAxis::Y),
                             railRhomb(grass, track, RailAxis::CROSSING), runwayRhomb(COLOUR_TARMAC, 0),
                             runwayRhomb(COLOUR_TARMAC, COLOUR_RUNWAY_LINE)},
                            colours);
}

// The land types' pictures, with the values of houses, bridges, trees, stands and planks in the land
// descriptions.
bool writeBuildings(const fs::path& data) {
    HousePackType farm = makeHouseType(DEMO_HOUSE_FARM, 0, 2, 2, "Farmhouse");
    HouseGarrison farmGarrison;
    farmGarrison.ruinedName = "Farmhouse ruins";
    addHouseGarrison(farm, 2, 2, farmGarrison);
    HousePackType gate = makeHouseType(DEMO_HOUSE_GATE, DEMO_GATE_GROUP, 1, 1, "Bunker gate");
    HouseGarrison gateGarrison;
    gateGarrison.transferDelay = 2;
    addHouseGarrison(gate, 1, 1, gateGarrison);
    HousePackType depot = makeHouseType(DEMO_HOUSE_DEPOT, DEMO_DEPOT_GROUP, 2, 2, "Depot gate");
    HouseGarrison depotGarrison;
    depotGarrison.transferDelay = 3;
    addHouseGarrison(depot, 2, 2, depotGarrison);
    const BridgeStageDesc stage{.hp = 100, .explosionType = "small", .onHit = {}, .onDamage = {}};
    std::array<BridgeStageDesc, BRIDGE_FILE_STAGES> stages{stage, stage, stage, stage};
    for (size_t s = 0; s < stages.size(); ++s)
        stages[s].hp = 100 - 20 * static_cast<int32_t>(s);
    const KnockableFiles knockables = demoKnockables();
    LandDescriptionLines added;
    added[LAND_DOM] = houseDescriptionLines({farm, gate, depot});
    added[LAND_MOST] = bridgeDescriptionLines(5, {{0, stages}});
    added[LAND_MOST].erase(added[LAND_MOST].begin()); // the level line comes with the type's own lines
    added[LAND_TREE] = treeDescriptionLines(knockables.trees);
    added[LAND_STAND] = standDescriptionLines(knockables.stands);
    added[LAND_LAY] = layDescriptionLines(knockables.lays);
    return writeBytes(data / "dom.res", writeHousePack({farm, gate, depot})) &&
           writeBytes(data / "most.res",
                      writeBridgePack({straightBridgeType(BRIDGE_LENGTH, 2, 0x8A6A40, 0, BridgeAxis::Y)})) &&
           writeKnockableFiles(data.string(), knockables) && writeGroundFiles(data.string()) &&
           writeSceneryFiles(data.string(), "fre.res", "fre.pl", makeFlatScenery(4, 0x7A6A48)) &&
           writeSceneryFiles(data.string(), "trop.res", "trop.pl", makeFlatScenery(114, 0xB09868)) &&
           writeSceneryFiles(data.string(), "cliff.res", "cliff.pl", makeCliffScenery(2, 0x807868)) &&
           writeLandDescriptions(DescWriter(data.string()), added);
}

bool writeDescriptions(const fs::path& data, std::string& error) {
    if (writeBasicDescriptions(data.string()) &&
        writeCurveFile((data / CURVE_FILE).string(), straightCurves()) &&
        writeCircleFile((data / VIS_CIRCLE_FILE).string(), realCircles()) && writeTerrain(data) &&
        writeBuildings(data) && writeLoadScreenFile((data / "loadscr.dat").string()) &&
        writeRecordPackFile((data / "pdrop.dat").string(), dropDialogRecords()) &&
        writeBytes(data / "user.pl", writeUserPalette(demoUserColours())))
        return true;
    error = "cannot write the descriptions in " + data.string();
    return false;
}

// The sounds of the game and the menu's effects lie in the game folder itself (the ini sets no sound
// path), the menu's music in the data folder, the game's CD music in its "music" folder.
bool writeSounds(const fs::path& root, std::string& error) {
    return writeDemoMenuSounds(root.string(), (root / "data").string(), error) &&
           writeDemoMusic(root.string(), error);
}

// The host's ini file, the texts, the key map, the game data, the menu's data and the sounds.
bool writeGameData(const fs::path& root, std::string& error) {
    return writeText(root / "zqhost.ini", HOST_INI, error) &&
           writeDemoMenuArt((root / "data").string(), error) &&
           writeText(root / "data" / "game.lng", GAME_LNG, error) &&
           writeText(root / "data" / "game_texts.h", GAME_TEXTS_H, error) &&
           writeText(root / "data" / "key.map", KEY_MAP, error) && writeDescriptions(root / "data", error) &&
           writeSounds(root, error);
}
} // namespace

uint8_t demoZoneAt(int32_t x, int32_t y) {
    const bool startView = x >= DEMO_START_VIEW_FIRST_X && x <= DEMO_START_VIEW_LAST_X &&
                           y >= DEMO_START_VIEW_FIRST_Y && y <= DEMO_START_VIEW_LAST_Y;
    if (startView)
        return DEMO_START_VIEW_ZONE;
    const bool bridgehead = x >= DEMO_BRIDGEHEAD_FIRST_X && x <= DEMO_BRIDGEHEAD_LAST_X &&
                            y >= DEMO_BRIDGEHEAD_FIRST_Y && y <= DEMO_BRIDGEHEAD_LAST_Y;
    if (bridgehead)
        return DEMO_BRIDGEHEAD_ZONE;
    const bool assembly = x >= DEMO_ASSEMBLY_FIRST_X && x <= DEMO_ASSEMBLY_LAST_X &&
                          y >= DEMO_ASSEMBLY_FIRST_Y && y <= DEMO_ASSEMBLY_LAST_Y;
    if (assembly)
        return DEMO_ASSEMBLY_ZONE;
    const bool railYard = y >= DEMO_RAILWAY_ROW - 1 && y <= DEMO_RAILWAY_ROW + 1 &&
                          x >= DEMO_RAIL_YARD_FIRST_X && x <= DEMO_RAIL_YARD_LAST_X;
    if (railYard)
        return DEMO_RAIL_YARD_ZONE;
    const bool bridgeEnd = x >= DEMO_BRIDGE_END_FIRST_X && x <= DEMO_BRIDGE_END_LAST_X &&
                           y >= DEMO_BRIDGE_END_FIRST_Y && y <= DEMO_BRIDGE_END_LAST_Y;
    if (bridgeEnd)
        return DEMO_BRIDGE_END_ZONE;
    if (y < RIVER_FIRST_ROW)
        return DEMO_NORTH_ZONE;
    const bool riverLine =
        y >= DEMO_RIVER_LINE_FIRST_ROW && y <= DEMO_RIVER_LINE_LAST_ROW && x < DEMO_RIVER_LINE_END_X;
    return riverLine ? DEMO_RIVER_LINE_ZONE : DEMO_SOUTH_ZONE;
}

MapFiles demoMissionMap() {
    return demoMap();
}

MissionUnits demoMissionUnits() {
    return demoUnits();
}

MisForces demoCarriedForces() {
    return demoForces();
}

SinglePlayers demoMissionPlayers() {
    return demoPlayers();
}

MapFiles demoNetworkMissionMap() {
    MapFiles map = demoMap();
    addDemoFlags(map);
    return map;
}

MissionUnits demoNetworkMissionUnits() {
    MissionUnits units = demoUnits();
    addDemoFlagSupport(units.support);
    return units;
}

bool writeDemoDataFolder(const std::string& folder, std::string& error) {
    const fs::path root(folder);
    return writeGameData(root, error) &&
           writeMission(
               root, demoMap(), demoUnits(),
               [&](std::string& reason) {
                   return writeSinglePlayers(root.string(), demoPlayers(), ExchangeCut::whole(), reason);
               },
               error);
}

bool writeDemoFolder(const std::string& folder, std::string& error) {
    return writeDemoDataFolder(folder, error) && writeDemoMissionLogic(folder, DemoMissionTimes{}, error) &&
           writeDemoSingleMenuSav(folder, error);
}

bool writeDemoIdleEnemyFolder(const std::string& folder, std::string& error) {
    return writeDemoDataFolder(folder, error) &&
           writeDemoMissionLogic(folder, DemoMissionTimes{}, error, DemoNorth::PLAYER, DemoEnemy::IDLE) &&
           writeDemoSingleMenuSav(folder, error);
}

bool writeDemoWatcherFolder(const std::string& folder, std::string& error) {
    const fs::path root(folder);
    return writeGameData(root, error) &&
           writeMission(
               root, demoMap(), demoWatcherUnits(),
               [&](std::string& reason) {
                   return writeSinglePlayers(root.string(), demoWatcherPlayers(), ExchangeCut::whole(),
                                             reason);
               },
               // A mission puts the squad carried over down for the local player: the watcher has none.
               error, MisForces{}) &&
           writeDemoMissionLogic(folder, DemoMissionTimes{}, error, DemoNorth::COMPUTER) &&
           writeDemoSingleMenuSav(folder, error);
}

bool writeDemoNetworkFolder(const std::string& folder, const DemoNetworkSeats& seats, std::string& error) {
    if (seats.localIndex < 0 || static_cast<size_t>(seats.localIndex) >= seats.playerIds.size()) {
        error = "the local player must sit in one of the demo's " + std::to_string(seats.playerIds.size()) +
                " seats";
        return false;
    }
    const fs::path root(folder);
    return writeGameData(root, error) &&
           writeMission(
               root, demoNetworkMissionMap(), demoNetworkMissionUnits(),
               [&](std::string& reason) {
                   return writeNetworkPlayers(root.string(), demoNetworkPlayers(seats), ExchangeCut::whole(),
                                              ExchangeCut::whole(), reason);
               },
               error) &&
           writeDemoFlagsLogic(folder, error);
}
