#pragma once
// Writes a mission's support entries, "mis_support", into an exchange folder, whole, cut short or
// damaged: 64 entries, each a u32 line count and its lines; a line is 12 bytes (six value bytes, u16
// index into the mission's unit-name table, 2 reserved bytes, u8 passenger count, u8 crew count),
// followed by its crew records and then its passenger records of 10 bytes (six value bytes, u16 name
// index, 2 reserved bytes). Names are looked up in the name table the caller gives (the one written
// as "mis_unitnames"); counts and indexes are filled by the writer unless a record asks to keep its own.
#include "tools/mission/exchange_file.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

constexpr size_t MIS_SUPPORT_ENTRIES = 64;
constexpr size_t MIS_SUPPORT_LINE_SIZE = 12;
constexpr size_t MIS_SUPPORT_MEMBER_SIZE = 10;

// The six value bytes: group, health %, ammunition %, experience %, support number, morale level.
using SupportValueBytes = std::array<uint8_t, 6>;
constexpr SupportValueBytes SUPPORT_FULL_VALUES = {0, 100, 100, 0, 0, 50};

// A crew member or passenger of a line.
struct SupportMemberEntry {
    std::string name{};
    SupportValueBytes values = SUPPORT_FULL_VALUES;
    std::optional<uint16_t> nameIndex{}; // written as given instead of the name's index
};

struct SupportLineEntry {
    std::string name{};
    SupportValueBytes values = SUPPORT_FULL_VALUES;
    std::vector<SupportMemberEntry> crew{};
    std::vector<SupportMemberEntry> passengers{};
    std::optional<uint16_t> nameIndex{};
    std::optional<uint8_t> crewCount{};      // written as given instead of the crew's size
    std::optional<uint8_t> passengerCount{}; // written as given instead of the passengers' size
};

struct SupportEntryRecord {
    std::vector<SupportLineEntry> lines{};
    std::optional<uint32_t> lineCount{}; // written as given instead of the number of lines
};

// The entries by support number; missing ones are written empty (64 in all).
struct MissionSupport {
    std::vector<SupportEntryRecord> entries{};
};

// Every distinct name of the lines, crews and passengers in order of first appearance (for the name
// table's extra names).
std::vector<std::string> supportUnitNames(const MissionSupport& support);
// The bytes of "mis_support"; false, with a reason, when a name is not in the table.
[[nodiscard]] bool encodeMisSupport(const MissionSupport& support, const std::vector<std::string>& names,
                                    std::vector<uint8_t>& bytes, std::string& error);
// Writes "mis_support" into gameFolder's TOGAME folder, cut as asked; false, with a reason, on failure.
[[nodiscard]] bool writeMisSupport(const std::string& gameFolder, const MissionSupport& support,
                                   const std::vector<std::string>& names, ExchangeCut cut,
                                   std::string& error);
