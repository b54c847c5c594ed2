#pragma once
// The armed tracked vehicles of the basic description set: one description each of "tank", "tank2",
// "apc", "mzenit" and "samo" with their drawn graphics (".inf", ".hot", ".pck", ".col") that load
// as they are, armed, armoured and manned so that they fight: two weapons with range, reload, damage
// and ammunition, target preferences and scan delay, pursuit and alarm reach, turret times and the
// march state. The descriptions name the basic set's "shell" and "bullet" shots, its "boom" explosion, the
// muzzle flashes, its texts and its "rifleman" (crew and the figures on the hull), so the set and the
// infantry are written and listed first.
#include "tools/desc/desc_writer.h"
#include "tools/sprite/armour_pack_writer.h"

#include <cstdint>
#include <string>
#include <vector>

// The crew and rider places each kind's ".inf" gives.
struct ArmourPlaces {
    uint32_t crew;
    uint32_t riders;
};

// One generated kind: its type word (also its name and file name), the places and its lines.
struct ArmourKind {
    std::string type;
    int32_t spriteCount;
    int32_t headerTables;
    int32_t extraTables; // tables past header and places that the kind reads (apc hitch, mzenit barrels)
    ArmourPlaces places;
    std::vector<std::string> lines;
};

const std::vector<ArmourKind>& armourKinds();

// The name of the enemy's kind of a type (tools/desc/enemy_kinds.h), and its lines: the own kind's with
// its own graphics file and the enemy's crew.
std::string enemyArmourName(const std::string& type);
std::vector<std::string> enemyArmourLines(const ArmourKind& kind);

// Writes the descriptions and their graphics files, the own kind's and the enemy's of each type, into
// the game data folder and appends their list entries to `units`; false when a file cannot be written.
bool writeArmourDescriptions(const DescWriter& writer, const std::string& folder,
                             std::vector<DescListEntry>& units);

// How the kind is drawn: its shape, hull gun and the places and tables its ".hot" holds.
ArmourArt armourArt(const ArmourKind& kind);

// Writes the muzzle flash animations that the kinds' weapons name ("shotN_animation") with their
// "animat" descriptions, and appends their list entries to `animations`; false when a file cannot be
// written.
bool writeArmourFlashes(const DescWriter& writer, const std::string& folder,
                        std::vector<DescListEntry>& animations);
