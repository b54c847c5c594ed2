#pragma once
// The small fixed records of a container's header chunks that the menu reads itself: the map's number
// and size ("P-INFO"), a campaign mission's region ("I-CINFO"), a map pack's identity ("I-GUID") and
// player limits ("I-LIMITS"). Each is read from a buffer of its full size, zeroed where the chunk was
// shorter, so a short chunk reads as zeros.
#include "engine/bytes/byte_reader.h"
#include "engine/bytes/byte_writer.h"

#include <array>
#include <cstddef>
#include <cstdint>

constexpr size_t PLAN_INFO_BYTES = 12;
constexpr size_t CAMPAIGN_REGION_BYTES = 16;
constexpr size_t MAP_PACK_IDENTITY_BYTES = 16;
constexpr size_t PLAYER_LIMITS_BYTES = 16;

// "P-INFO": which map and how big, in cells.
struct PlanInfo {
    uint32_t mapNumber = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

// "I-CINFO": the mission's region inside the campaign map, in cells.
struct CampaignRegion {
    uint32_t originX = 0;
    uint32_t originY = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

// "I-GUID": the identity of a map pack, compared as bytes.
using MapPackIdentity = std::array<uint8_t, MAP_PACK_IDENTITY_BYTES>;

// "I-LIMITS": how many players and teams a map pack takes.
struct PlayerLimits {
    uint32_t minimumPlayers = 0;
    uint32_t maximumPlayers = 0;
    uint32_t minimumTeams = 0;
    uint32_t maximumTeams = 0;
};

PlanInfo readPlanInfo(ByteReader& in);
void writePlanInfo(ByteWriter& out, const PlanInfo& info);
CampaignRegion readCampaignRegion(ByteReader& in);
void writeCampaignRegion(ByteWriter& out, const CampaignRegion& region);
MapPackIdentity readMapPackIdentity(ByteReader& in);
void writeMapPackIdentity(ByteWriter& out, const MapPackIdentity& identity);
PlayerLimits readPlayerLimits(ByteReader& in);
void writePlayerLimits(ByteWriter& out, const PlayerLimits& limits);
