/*
 * Turns the small header records into bytes and back, one field at a time through the byte reader
 * and writer. Each reader takes its fields in the order its writer puts them, so the two of a pair
 * must change together. None of them looks at whether the values make sense; that is left to the
 * caller.
 */
#include "menu/net/header_chunks.h"

PlanInfo readPlanInfo(ByteReader& in) {
    PlanInfo info;
    info.mapNumber = in.readU32();
    info.width = in.readU32();
    info.height = in.readU32();
    return info;
}

void writePlanInfo(ByteWriter& out, const PlanInfo& info) {
    out.writeU32(info.mapNumber);
    out.writeU32(info.width);
    out.writeU32(info.height);
}

CampaignRegion readCampaignRegion(ByteReader& in) {
    CampaignRegion region;
    region.originX = in.readU32();
    region.originY = in.readU32();
    region.width = in.readU32();
    region.height = in.readU32();
    return region;
}

void writeCampaignRegion(ByteWriter& out, const CampaignRegion& region) {
    out.writeU32(region.originX);
    out.writeU32(region.originY);
    out.writeU32(region.width);
    out.writeU32(region.height);
}

MapPackIdentity readMapPackIdentity(ByteReader& in) {
    MapPackIdentity identity{};
    // A read that fails yields an identity of sixteen zeros, never a partly filled one, since
    // identities are compared byte by byte.
    if (!in.readBytes(identity.data(), identity.size()))
        identity.fill(0);
    return identity;
}

void writeMapPackIdentity(ByteWriter& out, const MapPackIdentity& identity) {
    out.writeBytes(identity.data(), identity.size());
}

PlayerLimits readPlayerLimits(ByteReader& in) {
    PlayerLimits limits;
    limits.minimumPlayers = in.readU32();
    limits.maximumPlayers = in.readU32();
    limits.minimumTeams = in.readU32();
    limits.maximumTeams = in.readU32();
    return limits;
}

void writePlayerLimits(ByteWriter& out, const PlayerLimits& limits) {
    out.writeU32(limits.minimumPlayers);
    out.writeU32(limits.maximumPlayers);
    out.writeU32(limits.minimumTeams);
    out.writeU32(limits.maximumTeams);
}
