#pragma once
// Writes the mission's units into an exchange folder: "mis_unitnames" (16-byte description names),
// "mis_mapunits" (the unit records, each with its crew and passenger records), whole or cut short, and
// the support entries whose lines name units of the same table, "mis_support" (support_files.h; 64
// empty entries unless the mission has support).
// Name indexes and the crew and passenger counts are filled by the writer unless a record asks to
// keep its own (a damaged file).
#include "tools/mission/exchange_file.h"
#include "tools/mission/support_files.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

constexpr size_t UNIT_FILE_NAME_FIELD = 16;
constexpr size_t UNIT_FILE_RECORD_SIZE = 18;
constexpr size_t UNIT_FILE_SOLDIER_SIZE = 10;
constexpr uint8_t UNIT_FILE_MORALE_NEUTRAL = 50;

// A crew member or passenger: its description and the values of the stored soldier.
struct MissionSoldierEntry {
    std::string name{};
    uint8_t squad = 0;
    uint8_t healthPercent = 100;
    uint8_t ammoPercent = 100;
    uint8_t skillPercent = 0;
    uint8_t missionTag = 0;
    uint8_t moraleLevel = UNIT_FILE_MORALE_NEUTRAL;
    std::optional<uint32_t> nameIndex{}; // written as given instead of the name's index
};

// A unit of the mission with its crew and passengers.
struct MissionUnitEntry {
    std::string name{};
    uint8_t owner = 0;
    int16_t x = 0; // pixels
    int16_t y = 0;
    uint8_t direction = 0;
    uint8_t squad = 0;
    uint8_t healthPercent = 100;
    uint8_t ammoPercent = 100;
    uint8_t experiencePercent = 0;
    uint8_t missionTag = 0;
    uint8_t moraleLevel = UNIT_FILE_MORALE_NEUTRAL;
    std::vector<MissionSoldierEntry> crew{};
    std::vector<MissionSoldierEntry> passengers{};
    std::optional<uint32_t> nameIndex{};     // written as given instead of the name's index
    std::optional<uint8_t> crewCount{};      // written as given instead of the crew's size
    std::optional<uint8_t> passengerCount{}; // written as given instead of the passengers' size
};

struct MissionUnits {
    std::vector<MissionUnitEntry> units{};
    std::optional<uint32_t> count{}; // written as given instead of the number of units
    // Names listed after those of the units (a table may hold names no record uses).
    std::vector<std::string> extraNames{};
    // The support entries; their names not yet in the table follow the extra names.
    MissionSupport support{};
};

// The name table: every distinct name of the units, their crews and passengers in order of first
// appearance, then the extra names, then the support's names not listed yet.
std::vector<std::string> missionUnitNames(const MissionUnits& units);
std::vector<uint8_t> encodeUnitNames(const MissionUnits& units);
std::vector<uint8_t> encodeMapUnits(const MissionUnits& units);
// Writes the names and the units under gameFolder, each with its own cut, and the support whole;
// false, with a reason, on failure.
[[nodiscard]] bool writeMissionUnits(const std::string& gameFolder, const MissionUnits& units,
                                     ExchangeCut namesCut, ExchangeCut unitsCut, std::string& error);
