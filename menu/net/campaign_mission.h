#pragma once
// A campaign mission's start: its region cut out of the campaign map kept in "XCHNG\STATE", the
// mission's own files and mines merged in, and the local player's name put into the player table.
#include <cstdint>

// The local player's name field in "mis_players": 37 bytes at offset 4 (the first player entry).
constexpr uint32_t PLAYER_NAME_OFFSET = 4;
constexpr uint32_t PLAYER_NAME_FIELD = 37;

// With a campaign running ("mapmis"), unpacks its mission into "XCHNG\TOGAME"; in any case writes the
// player's name into "mis_players" (at most 36 bytes, cut where no UTF-8 character is split). 1, or 0
// when no container opens, its header is wrong, its region does not lie inside the campaign map, or
// "mis_players" cannot be opened.
int loadCampaignMission(const char* playerName);
