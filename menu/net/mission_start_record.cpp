/*
 * Converts the mission start record between its fields and its flat byte form, and packs or
 * unpacks the payload of each kind. Each setter stamps the kind and overwrites just its own bytes,
 * and the matching getter checks that kind before it reads the payload. The record is the
 * caller's; nothing is kept here between calls.
 */
#include "menu/net/mission_start_record.h"

#include "engine/bytes/byte_reader.h"
#include "engine/bytes/byte_writer.h"
#include "menu/fixed_text.h"

#include <algorithm>

std::vector<uint8_t> writeMissionStartRecord(const MissionStartRecord& record) {
    ByteWriter out;
    out.writeU8(record.kind);
    out.writeBytes(record.payload.data(), record.payload.size());
    out.writeBytes(record.sessionSetup.data(), record.sessionSetup.size());
    return out.take();
}

bool readMissionStartRecord(const std::vector<uint8_t>& bytes, MissionStartRecord& record) {
    // 1 kind byte + 744 payload + 60 session bytes = 805; 804 or 806 bytes are refused. The kind
    // itself is not checked here: an unknown one is read and then refused by each getter.
    if (bytes.size() != MISSION_START_RECORD_BYTES)
        return false;
    ByteReader in(bytes.data(), bytes.size());
    MissionStartRecord read;
    read.kind = in.readU8();
    in.readBytes(read.payload.data(), read.payload.size());
    in.readBytes(read.sessionSetup.data(), read.sessionSetup.size());
    if (!in.ok())
        return false;
    record = read;
    return true;
}

void setSingleStart(MissionStartRecord& record, const std::string& missionFile) {
    record.kind = MISSION_KIND_SINGLE;
    // One byte stays free for the zero: a name of 800 characters is cut to 743 and the zero lands
    // at index 743, the last of the field.
    const size_t length = std::min<size_t>(missionFile.size(), MISSION_START_PAYLOAD_BYTES - 1);
    std::copy_n(missionFile.begin(), length, record.payload.begin());
    record.payload[length] = 0;
}

void setCampaignStart(MissionStartRecord& record, uint8_t campaign, uint8_t mission, uint8_t set) {
    record.kind = MISSION_KIND_CAMPAIGN;
    record.payload[0] = campaign;
    record.payload[1] = mission;
    record.payload[2] = set;
}

void setNetworkStart(MissionStartRecord& record, const NetworkStartSetup& setup,
                     const SessionSetup& session) {
    record.kind = MISSION_KIND_NETWORK;
    const std::vector<uint8_t> payload = writeStartSetup(setup);
    // The copy has no bound of its own, so the encoded setup must not be longer than the payload
    // field.
    std::copy(payload.begin(), payload.end(), record.payload.begin());
    const std::vector<uint8_t> copy = writeSessionSetupCopy(session);
    std::copy(copy.begin(), copy.end(), record.sessionSetup.begin());
}

bool singleStartMission(const MissionStartRecord& record, std::string& missionFile) {
    if (record.kind != MISSION_KIND_SINGLE)
        return false;
    ByteReader in(record.payload.data(), record.payload.size());
    return readFieldText(in, record.payload.size(), missionFile);
}

bool campaignStart(const MissionStartRecord& record, uint8_t& campaign, uint8_t& mission, uint8_t& set) {
    if (record.kind != MISSION_KIND_CAMPAIGN)
        return false;
    campaign = record.payload[0];
    mission = record.payload[1];
    set = record.payload[2];
    return true;
}

bool networkStart(const MissionStartRecord& record, NetworkStartSetup& setup, SessionSetup& session) {
    if (record.kind != MISSION_KIND_NETWORK)
        return false;
    // Both parts are decoded into locals first, so a bad session copy after a good setup leaves
    // the caller's values untouched.
    NetworkStartSetup readSetup;
    SessionSetup readSession{};
    if (!readStartSetup(std::vector<uint8_t>(record.payload.begin(), record.payload.end()), readSetup) ||
        !readSessionSetupCopy(std::vector<uint8_t>(record.sessionSetup.begin(), record.sessionSetup.end()),
                              readSession))
        return false;
    setup = readSetup;
    session = readSession;
    return true;
}
