#pragma once
// The mission start record, 805 bytes at the head of "XCHNG\STATE\replayer": byte MissionKind, a
// 744-byte payload by kind, and for 'M' a 60-byte copy of the SessionSetup taken when the game starts.
// Payloads: 'S' the single mission's container file name, zero-terminated; 'C' bytes campaign, mission
// and campaign set; 'M' the whole network start setup. A kind writes only its own bytes: the others keep
// what the record held before (zero at first, or what a replay read earlier left there).
#include "engine/frame/host_records.h"
#include "menu/net/session_setup_copy.h"
#include "menu/start_setup.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t MISSION_START_RECORD_BYTES = 805;
constexpr uint32_t MISSION_START_PAYLOAD_BYTES = START_SETUP_BYTES;

enum MissionKind : uint8_t {
    MISSION_KIND_CAMPAIGN = 'C',
    MISSION_KIND_NETWORK = 'M',
    MISSION_KIND_SINGLE = 'S',
};

struct MissionStartRecord {
    uint8_t kind = 0;
    std::array<uint8_t, MISSION_START_PAYLOAD_BYTES> payload{};
    std::array<uint8_t, SESSION_SETUP_COPY_BYTES> sessionSetup{};
};

std::vector<uint8_t> writeMissionStartRecord(const MissionStartRecord& record);
// Takes the bytes as they stand; false unless they are exactly one record.
[[nodiscard]] bool readMissionStartRecord(const std::vector<uint8_t>& bytes, MissionStartRecord& record);

// 'S': the name and its zero (at most 743 characters are kept).
void setSingleStart(MissionStartRecord& record, const std::string& missionFile);
// 'C': the three numbers of "mapmis", one byte each.
void setCampaignStart(MissionStartRecord& record, uint8_t campaign, uint8_t mission, uint8_t set);
// 'M': the whole start setup and the SessionSetup.
void setNetworkStart(MissionStartRecord& record, const NetworkStartSetup& setup, const SessionSetup& session);

// The payload of each kind; false when the record is of another kind, or a name or path does not end
// inside its field.
[[nodiscard]] bool singleStartMission(const MissionStartRecord& record, std::string& missionFile);
[[nodiscard]] bool campaignStart(const MissionStartRecord& record, uint8_t& campaign, uint8_t& mission,
                                 uint8_t& set);
[[nodiscard]] bool networkStart(const MissionStartRecord& record, NetworkStartSetup& setup,
                                SessionSetup& session);
