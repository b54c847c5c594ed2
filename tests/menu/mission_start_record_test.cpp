// The mission start record: 805 bytes of kind, payload and SessionSetup copy; each kind fills only its
// own bytes; names and paths that do not end inside their fields are not taken.
#include "menu/net/mission_start_record.h"

#include <gtest/gtest.h>

namespace {

// Builds the session half of a network record. The value-initialised struct leaves the fields not
// set here at zero. The option words run from 10 to 15, so a word written to the wrong slot shows
// up as a wrong number.
SessionSetup networkSession() {
    SessionSetup session{};
    session.network = 1;
    session.difficulty = 2;
    for (uint32_t i = 0; i < 6; ++i)
        session.flagsOptions[i] = 10 + i;
    session.tickMs = 40;
    session.turnTicks = 3;
    session.seed = 0xDEADBEEF;
    session.scrambleNetSaves = 1;
    return session;
}

// Builds the payload half of a network record, with one player in slot 0 and the other slots at
// their defaults. Each call builds the setup anew with the same content, so a second call can
// serve as the expected value.
NetworkStartSetup duelSetup() {
    NetworkStartSetup setup;
    setup.mapPackPath = "maps\\DUEL.kmm";
    setup.players.localIndex = 0;
    setup.players.players[0] = {.name = "north", .id = 7, .nation = 1, .team = 0, .colour = 0xF800};
    return setup;
}

TEST(MissionStartRecord, ANetworkRecordIs805BytesAndReadsBack) {
    MissionStartRecord record;
    setNetworkStart(record, duelSetup(), networkSession());
    const std::vector<uint8_t> bytes = writeMissionStartRecord(record);
    // The size is 1 kind byte, 744 payload bytes (1 to 744) and 60 session bytes (745 to 804),
    // which makes 805. The three checks below go through these parts in that order.
    ASSERT_EQ(bytes.size(), MISSION_START_RECORD_BYTES);
    EXPECT_EQ(bytes[0], 'M');
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 1, bytes.begin() + 745), writeStartSetup(duelSetup()));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 745, bytes.end()),
              writeSessionSetupCopy(networkSession()));

    MissionStartRecord read;
    ASSERT_TRUE(readMissionStartRecord(bytes, read));
    NetworkStartSetup setup;
    SessionSetup session{};
    ASSERT_TRUE(networkStart(read, setup, session));
    EXPECT_EQ(setup.mapPackPath, "maps\\DUEL.kmm");
    EXPECT_EQ(setup.players.players[0].name, "north");
    EXPECT_EQ(session.seed, 0xDEADBEEFu);
    EXPECT_EQ(session.tickMs, 40u);
    EXPECT_EQ(session.turnTicks, 3u);
    EXPECT_EQ(session.flagsOptions[5], 15u);
    EXPECT_EQ(session.difficulty, 2u);
    // Writing the read record again must give the same bytes, which also covers the fields not
    // compared one by one above.
    EXPECT_EQ(writeMissionStartRecord(read), bytes);
}

TEST(MissionStartRecord, TheSessionSetupCopyIsSixtyBytesInFieldOrder) {
    const std::vector<uint8_t> bytes = writeSessionSetupCopy(networkSession());
    ASSERT_EQ(bytes.size(), SESSION_SETUP_COPY_BYTES);
    EXPECT_EQ(bytes[4], 1);     // network
    EXPECT_EQ(bytes[8], 2);     // difficulty
    EXPECT_EQ(bytes[12], 10);   // the first option word
    EXPECT_EQ(bytes[0x2C], 40); // tick length
    EXPECT_EQ(bytes[0x30], 3);  // ticks per turn
    // The seed 0xDEADBEEF is stored low byte first, so its first byte is 0xEF.
    EXPECT_EQ(bytes[0x34], 0xEF);
    EXPECT_EQ(bytes[0x38], 1);
    SessionSetup read{};
    ASSERT_TRUE(readSessionSetupCopy(bytes, read));
    EXPECT_EQ(writeSessionSetupCopy(read), bytes);
    // One byte short of the 60 is refused.
    EXPECT_FALSE(readSessionSetupCopy(std::vector<uint8_t>(59), read));
}

// A filled network record serves as the background. Each later start is written over it, and
// whatever that kind does not own must still hold the network record's bytes.
TEST(MissionStartRecord, AKindWritesOnlyItsOwnBytes) {
    MissionStartRecord record;
    setNetworkStart(record, duelSetup(), networkSession());
    // The copy is taken before the record is changed, as the later comparisons need the untouched
    // payload.
    const MissionStartRecord network = record;

    setCampaignStart(record, 2, 5, 1);
    EXPECT_EQ(record.kind, 'C');
    EXPECT_EQ(record.payload[0], 2);
    EXPECT_EQ(record.payload[1], 5);
    EXPECT_EQ(record.payload[2], 1);
    // The campaign start owns payload bytes 0 to 2 only, so the comparison begins at 3.
    EXPECT_TRUE(std::equal(record.payload.begin() + 3, record.payload.end(), network.payload.begin() + 3));
    EXPECT_EQ(record.sessionSetup, network.sessionSetup);

    setSingleStart(record, "ab.ksm");
    EXPECT_EQ(record.kind, 'S');
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.payload.data())), "ab.ksm");
    // "ab.ksm" takes 6 bytes and its terminator a seventh, so the single start owns bytes 0 to 6.
    // These also cover the three campaign bytes, which is why the rest still equals the network
    // payload.
    EXPECT_TRUE(std::equal(record.payload.begin() + 7, record.payload.end(), network.payload.begin() + 7));
    EXPECT_EQ(record.sessionSetup, network.sessionSetup);
    std::string name;
    ASSERT_TRUE(singleStartMission(record, name));
    EXPECT_EQ(name, "ab.ksm");
}

// The kind byte decides which reader accepts a record. The three campaign numbers differ from each
// other, so a reader that swapped two of them would fail.
TEST(MissionStartRecord, EachKindsPayloadIsReadOnlyFromARecordOfThatKind) {
    MissionStartRecord record;
    setCampaignStart(record, 1, 2, 3);
    std::string name;
    NetworkStartSetup setup;
    SessionSetup session{};
    EXPECT_FALSE(singleStartMission(record, name));
    EXPECT_FALSE(networkStart(record, setup, session));
    uint8_t campaign = 0, mission = 0, set = 0;
    ASSERT_TRUE(campaignStart(record, campaign, mission, set));
    EXPECT_EQ(campaign, 1);
    EXPECT_EQ(mission, 2);
    EXPECT_EQ(set, 3);
}

TEST(MissionStartRecord, NamesAndPathsThatRunPastTheirFieldsAreNotTaken) {
    MissionStartRecord single;
    single.kind = MISSION_KIND_SINGLE;
    // With no zero byte anywhere in the payload, the name has no end to be found.
    single.payload.fill('n');
    std::string name = "kept";
    EXPECT_FALSE(singleStartMission(single, name));
    // A refused read leaves the caller's string as it was.
    EXPECT_EQ(name, "kept");

    MissionStartRecord network;
    setNetworkStart(network, duelSetup(), networkSession());
    // Only the path field loses its terminator. The kind, the players and the session stay valid,
    // so the refusal can come from the path alone.
    std::fill(network.payload.begin(), network.payload.begin() + START_SETUP_PATH_BYTES, 'p');
    NetworkStartSetup setup;
    SessionSetup session{};
    EXPECT_FALSE(networkStart(network, setup, session));
}

TEST(MissionStartRecord, OnlyExactly805BytesAreARecord) {
    MissionStartRecord record;
    setSingleStart(record, "x.ksm");
    std::vector<uint8_t> bytes = writeMissionStartRecord(record);
    MissionStartRecord read;
    // One byte too many gives 806, and the resize below then gives 804, one too few.
    bytes.push_back(0);
    EXPECT_FALSE(readMissionStartRecord(bytes, read));
    bytes.resize(MISSION_START_RECORD_BYTES - 1);
    EXPECT_FALSE(readMissionStartRecord(bytes, read));
    // Neither refused read has put the 'S' of the source record into the target's kind.
    EXPECT_EQ(read.kind, 0);
}

} // namespace
