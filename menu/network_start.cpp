/*
 * Derives what a network game starts with from a room snapshot and a MenuSav: the player entries,
 * the local player's fields in the record and the session's timing. The timing is a chain: the
 * speed gives the tick length, which together with the latency gives the ticks per turn. The
 * functions work on the room and record passed in, not on g_menuSav.
 */
#include "menu/network_start.h"

#include "engine/frame/host_records.h"
#include "engine/settings/settings.h"
#include "menu/graphics/player_colours.h"

#include <algorithm>

MenuSav g_menuSav;
uint8_t g_multiplayerLoadSave = 0;

namespace {
constexpr uint32_t TICK_UNIT_MS = 4;
constexpr uint32_t SPEED_STEPS = 15;
constexpr int32_t DEFAULT_LATENCY_INTERNET = 800;
constexpr int32_t DEFAULT_LATENCY_IPX = 100;
constexpr int32_t DEFAULT_LATENCY_MODEM = 400;
constexpr uint32_t DEFAULT_LATENCY_OTHER = 500;

uint32_t latencySetting(uint32_t id, int32_t fallback) {
    // A negative setting is raised to 0 before the cast; otherwise -1 would become 4294967295 ms.
    return static_cast<uint32_t>(std::max(0, readSettingInt(Str::fromResource(id), fallback)));
}

StartPlayer startPlayerOf(const RoomSlot& slot) {
    StartPlayer player;
    player.name = slot.name;
    player.id = slot.playerId;
    player.nation = slot.nation;
    player.team = slot.team;
    const PlayerColour colour = playerColour(slot.colourIndex);
    player.colour = startPlayerColour(colour.r, colour.g, colour.b);
    return player;
}
} // namespace

uint32_t networkTickMs(uint32_t speed) {
    // The cap on the speed keeps the unsigned subtraction from wrapping. Speed 0 gives 4 x 15 = 60
    // ms, speed 10 gives 4 x 5 = 20 ms.
    return TICK_UNIT_MS * (SPEED_STEPS - std::min(speed, MENU_SAV_SPEED_MAX));
}

uint32_t networkTurnTicks(uint32_t latencyMs, uint32_t tickMs) {
    if (tickMs == 0)
        return 1;
    // Adding tickMs - 1 rounds the division up: 100 ms at 60 ms a tick is 159 / 60 = 2. A latency
    // of 0 gives 59 / 60 = 0, raised to 1.
    return std::max(1u, (latencyMs + tickMs - 1) / tickMs);
}

uint32_t connectionLatency(int32_t kind) {
    switch (kind) {
    case CONNECTION_INTERNET:
    case CONNECTION_LOBBY:
        return latencySetting(STR_SETTING_LATENCY_INTERNET, DEFAULT_LATENCY_INTERNET);
    case CONNECTION_LOCAL:
        return latencySetting(STR_SETTING_LATENCY_IPX, DEFAULT_LATENCY_IPX);
    case CONNECTION_MODEM:
        return latencySetting(STR_SETTING_LATENCY_MODEM, DEFAULT_LATENCY_MODEM);
    default:
        return DEFAULT_LATENCY_OTHER;
    }
}

NetworkStartSetup buildNetworkStart(const RoomSnapshot& room, const std::string& mapsFolder) {
    NetworkStartSetup setup;
    setup.mapPackPath = mapsFolder + room.mapName;
    size_t filled = 0;
    for (const RoomSlot& slot : room.slots) {
        // The room has more seats than the table has entries, so seats after a full table are
        // dropped.
        if (filled == setup.players.players.size())
            break;
        if (slot.occupied)
            setup.players.players[filled++] = startPlayerOf(slot);
        else if (room.loadSave)
            setup.players.players[filled++] = StartPlayer{};
    }
    setup.players.localIndex = -1;
    for (size_t i = 0; i < setup.players.players.size(); ++i) {
        const StartPlayer& player = setup.players.players[i];
        // The first test keeps an empty entry from matching a local id that is itself unset; the
        // index then stays -1.
        if (player.id != START_PLAYER_NO_ID && player.id == room.localPlayerId) {
            setup.players.localIndex = static_cast<int32_t>(i);
            break;
        }
    }
    return setup;
}

void completeMenuSav(MenuSav& record, const RoomSnapshot& room) {
    for (size_t i = 0; i < room.slots.size(); ++i) {
        const RoomSlot& slot = room.slots[i];
        // Names keep their seat number here, unlike the packed entries of buildNetworkStart; seats
        // past the last name are still searched for the local player.
        if (i < record.names.size())
            record.names[i] = slot.occupied ? slot.name : std::string();
        if (slot.occupied && slot.playerId == room.localPlayerId) {
            record.localSlot = static_cast<uint8_t>(i);
            record.nation = slot.nation;
            record.colour = slot.colourIndex;
            record.team = slot.team;
        }
    }
}

void fillNetworkSessionSetup(SessionSetup& setup, const MenuSav& record, bool loadSave) {
    setup.network = 1;
    setup.loadSave = loadSave ? 1 : 0;
    setup.seed = record.seed;
    setup.tickMs = networkTickMs(record.speed);
    // Needs the tickMs set just above: at 20 ms, a latency of 500 gives 519 / 20 = 25 ticks.
    setup.turnTicks = networkTurnTicks(record.latencyMs, setup.tickMs);
    for (size_t i = 0; i < record.options.size(); ++i)
        setup.flagsOptions[i] = record.options[i];
    setup.scrambleNetSaves = record.scrambled;
}
