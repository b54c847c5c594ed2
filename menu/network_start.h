#pragma once
// The start of a network game from the room the client holds: the 12 StartPlayer entries, the
// SessionSetup and the completed MenuSav, made alike on every machine from the same room.
#include "exchange/menu_sav.h"
#include "menu/start_setup.h"

#include <array>
#include <cstdint>
#include <string>

struct SessionSetup;

constexpr int32_t ROOM_SLOTS = 16;
// Integer settings of the latency by connection kind, and the kind chosen on the multiplayer screen.
constexpr uint32_t STR_SETTING_LATENCY_IPX = 66;
constexpr uint32_t STR_SETTING_LATENCY_INTERNET = 67;
constexpr uint32_t STR_SETTING_LATENCY_MODEM = 68;
constexpr uint32_t STR_SETTING_CONNECTION_KIND = 154;
// The text setting of the map packs' folder.
constexpr uint32_t STR_SETTING_MAPS_FOLDER = 157;

// The connection kinds.
constexpr int32_t CONNECTION_INTERNET = 0;
constexpr int32_t CONNECTION_LOCAL = 1;
constexpr int32_t CONNECTION_MODEM = 2;
constexpr int32_t CONNECTION_LOBBY = 4;
constexpr int32_t CONNECTION_NONE = 3; // any value but the four above

// One seat of the room, as the room's table holds it.
struct RoomSlot {
    bool occupied = false;
    uint32_t playerId = START_PLAYER_NO_ID;
    std::string name;
    uint8_t nation = 0;
    uint8_t team = 0;
    uint8_t colourIndex = 0;
};

// What the start reads of the room: its seats, the map, whether a savegame is resumed, and who this
// machine is.
struct RoomSnapshot {
    std::array<RoomSlot, ROOM_SLOTS> slots;
    std::string mapName;
    bool loadSave = false;
    uint32_t localPlayerId = START_PLAYER_NO_ID;
};

// The room's MenuSav: speed and options filled by the room, seed and latency by the host; the start
// completes the rest. The byte after it is the multiplayer load-savegame flag.
extern MenuSav g_menuSav;
extern uint8_t g_multiplayerLoadSave;

// A tick of a network game at a room speed of 0..14: 4 x (15 - speed) ms.
uint32_t networkTickMs(uint32_t speed);
// The ticks of a turn that cover the latency: ceil(latency / tick), at least 1.
uint32_t networkTurnTicks(uint32_t latencyMs, uint32_t tickMs);
// The host's latency for a connection kind, from its setting.
uint32_t connectionLatency(int32_t kind);

// The map path and the 12 entries: occupied seats in seat order (with a savegame, empty seats keep
// their places with id -1), then empty entries; the local index is the entry of this machine's id.
NetworkStartSetup buildNetworkStart(const RoomSnapshot& room, const std::string& mapsFolder);
// Fills the local player's seat, nation, colour and team and the 12 names of the room into the record.
void completeMenuSav(MenuSav& record, const RoomSnapshot& room);
// The SessionSetup of a network game from the room's MenuSav.
void fillNetworkSessionSetup(SessionSetup& setup, const MenuSav& record, bool loadSave);
