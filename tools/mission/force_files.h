#pragma once
// Writes the carried forces, "mis_forces", into an exchange folder, whole, cut short or damaged: for
// players 0..7 a u32 count, then that many 36-byte records (a 16-byte name, zero-padded; health, ammo1,
// ammo2, experience as u16; morale i16; group and zone u8; crew and passenger counts i32).
#include "tools/mission/exchange_file.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

constexpr size_t MIS_FORCES_LISTS = 8;
constexpr size_t MIS_FORCES_RECORD_SIZE = 36;
constexpr size_t MIS_FORCES_NAME_SIZE = 16;
// The counts of a crew or passenger record.
constexpr int32_t MIS_FORCES_OCCUPANT = -1;

// One record as the file holds it. The defaults make a single unit in full health of nobody's group.
struct MisForceRecord {
    std::string name; // more than 16 characters are cut; exactly 16 are written without a terminator
    uint16_t health = 100;
    uint16_t ammo1 = 0;
    uint16_t ammo2 = 0;
    uint16_t experience = 0;
    int16_t morale = 0;
    uint8_t group = 0;
    uint8_t zone = 0;
    int32_t crewCount = 0;
    int32_t passengerCount = 0;

    bool operator==(const MisForceRecord&) const = default;
};

// One player's list in list order. A damaged file may say another count than the records written.
struct MisForceList {
    std::vector<MisForceRecord> records;
    std::optional<uint32_t> countWord; // written instead of the number of records

    bool operator==(const MisForceList&) const = default;
};

using MisForces = std::array<MisForceList, MIS_FORCES_LISTS>;

// The bytes of "mis_forces".
std::vector<uint8_t> encodeMisForces(const MisForces& forces);
// Reads the bytes of a "mis_forces" (a game's FROMGAME file, for tests that look at what a game
// carried on); false when the lists do not fill the bytes exactly.
[[nodiscard]] bool decodeMisForces(const std::vector<uint8_t>& bytes, MisForces& forces);
// Writes "mis_forces" into gameFolder's TOGAME folder, cut as asked; false, with a reason, on failure.
[[nodiscard]] bool writeMisForces(const std::string& gameFolder, const MisForces& forces, ExchangeCut cut,
                                  std::string& error);
