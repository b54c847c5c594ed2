#pragma once
// The computer's battle field: on the armour field's open ground the computer player's armour, its
// squad and the farmhouse the squad garrisons face a passive side that gives no orders. The computer's
// groups hold the whole field as their zone: the armour wanders in it and both groups attack what
// their units report; the passive side only answers fire from where it stands.
#include "tests/game/battle/armour_field.h"

#include <cstdint>
#include <string>

constexpr uint32_t PASSIVE_OWNER = 0;
constexpr uint32_t COMPUTER_OWNER = 1;
// The computer's groups: its armour, which keeps to the zone and wanders in it, and its squad, which
// holds the zone and goes into the farmhouse beside it.
constexpr uint8_t COMPUTER_ARMOUR_GROUP = 2;
constexpr uint8_t COMPUTER_SQUAD_GROUP = 3;
// The field's one zone, over every cell.
constexpr uint8_t COMPUTER_FIELD_ZONE = 1;
// The farmhouse's cell (its top corner), beside the computer's squad.
constexpr int32_t COMPUTER_HOUSE_X = 28;
constexpr int32_t COMPUTER_HOUSE_Y = 26;

// The demo's game data and players with the field, its units and the computer's groups as the mission.
// False, with a reason, when a file cannot be written.
bool writeComputerFieldFolder(const std::string& folder, std::string& error);
