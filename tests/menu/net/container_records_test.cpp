// The fixed records of a container: the container and chunk headers and the header chunks the menu
// reads itself, each at its pinned size with every field at its offset and read back as written, and
// the mission's extra information, whose texts always end inside their fields.
#include "engine/bytes/little_endian.h"
#include "menu/net/container_format.h"
#include "menu/net/header_chunks.h"
#include "menu/net/mission_extra_info.h"
#include "tools/mission/exchange_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Each test writes a record through a ByteWriter, checks its size and raw words at fixed offsets,
// then reads the same bytes back. The raw checks matter because a writer and a reader that made
// the same layout mistake would still agree with each other. The chunk records are read through a
// ByteReader, whose ok() tells whether the input was long enough, while the mission information is
// read straight from a buffer and a size. Its texts are compared through textAt, which stops at
// the first zero byte or at the field's width, whichever comes first.
std::string textAt(const std::vector<uint8_t>& bytes, size_t offset, size_t width) {
    const char* at = reinterpret_cast<const char*>(bytes.data() + offset);
    return std::string(at, strnlen(at, width));
}

// A magic is a 32-bit number stored low byte first, so its characters read backwards in the
// constant. "MS7Q" on disk is the bytes 4D 53 37 51, which load as 0x5137534D.
TEST(ContainerRecords, MagicsAreTheCharactersInReverseOnDisk) {
    ByteWriter out;
    writeContainerHeader(out, {.magic = CONTAINER_MAGIC_SINGLE, .version = CONTAINER_VERSION});
    // The size is asserted, not just expected, because the raw loads below would run past a
    // shorter buffer.
    ASSERT_EQ(out.size(), CONTAINER_HEADER_BYTES);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.bytes().data()), 4), "MS7Q");
    EXPECT_EQ(loadU32LE(out.bytes().data() + 4), 535u);
    EXPECT_EQ(CONTAINER_MAGIC_MULTI, 0x51374D4Du);
    EXPECT_EQ(CONTAINER_MAGIC_CAMPAIGN, 0x51513749u);
    EXPECT_EQ(CONTAINER_MAGIC_STATE, 0x51513750u);
    ByteReader in(out.bytes().data(), out.size());
    const ContainerHeader header = readContainerHeader(in);
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(header.magic, CONTAINER_MAGIC_SINGLE);
    EXPECT_EQ(header.version, CONTAINER_VERSION);
}

TEST(ContainerRecords, ChunkHeaderHoldsTheBlankPaddedNameAndTheSize) {
    ChunkHeader header;
    ASSERT_TRUE(makeChunkName("I-DESC", header.name));
    // Four different bytes make a wrong byte order visible: on disk they stand as 04 03 02 01.
    header.size = 0x01020304;
    ByteWriter out;
    writeChunkHeader(out, header);
    ASSERT_EQ(out.size(), CHUNK_HEADER_BYTES);
    // Six characters and six blanks fill the field. There is no terminator, so the length is given
    // explicitly.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.bytes().data()), 12), "I-DESC      ");
    EXPECT_EQ(loadU32LE(out.bytes().data() + 12), 0x01020304u);
    ByteReader in(out.bytes().data(), out.size());
    const ChunkHeader read = readChunkHeader(in);
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(read.name, header.name);
    EXPECT_EQ(read.size, header.size);
}

// Twelve characters fill the field exactly, since no byte is kept for a terminator. The thirteenth
// makes the call fail instead of being dropped, as two long names cut to twelve could become the
// same chunk.
TEST(ContainerRecords, ANameOfTwelveFitsAndALongerOneIsRefused) {
    ChunkName name;
    ASSERT_TRUE(makeChunkName("ABCDEFGHIJKL", name));
    EXPECT_EQ(std::string(name.data(), name.size()), "ABCDEFGHIJKL");
    EXPECT_FALSE(makeChunkName("ABCDEFGHIJKLM", name));
}

TEST(ContainerRecords, EveryChunkNameIsDistinctAndFitsItsField) {
    for (size_t a = 0; a < std::size(CONTAINER_CHUNKS); ++a) {
        ChunkName name;
        EXPECT_TRUE(makeChunkName(CONTAINER_CHUNKS[a].name, name)) << CONTAINER_CHUNKS[a].name;
        // Starting at a + 1 compares each pair once and keeps a name from being compared with
        // itself.
        for (size_t b = a + 1; b < std::size(CONTAINER_CHUNKS); ++b)
            EXPECT_STRNE(CONTAINER_CHUNKS[a].name, CONTAINER_CHUNKS[b].name);
    }
}

TEST(ContainerRecords, PlanInfoIsTwelveBytes) {
    ByteWriter out;
    writePlanInfo(out, {.mapNumber = 7, .width = 300, .height = 200});
    ASSERT_EQ(out.size(), PLAN_INFO_BYTES);
    EXPECT_EQ(loadU32LE(out.bytes().data()), 7u);
    EXPECT_EQ(loadU32LE(out.bytes().data() + 4), 300u);
    EXPECT_EQ(loadU32LE(out.bytes().data() + 8), 200u);
    ByteReader in(out.bytes().data(), out.size());
    const PlanInfo read = readPlanInfo(in);
    EXPECT_TRUE(in.ok());
    // Nothing left over shows that the reader consumes the same twelve bytes the writer produced,
    // so whatever follows would start in the right place.
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_EQ(read.mapNumber, 7u);
    EXPECT_EQ(read.width, 300u);
    EXPECT_EQ(read.height, 200u);
}

TEST(ContainerRecords, CampaignRegionIsSixteenBytes) {
    ByteWriter out;
    writeCampaignRegion(out, {.originX = 80, .originY = 60, .width = 140, .height = 100});
    ASSERT_EQ(out.size(), CAMPAIGN_REGION_BYTES);
    EXPECT_EQ(loadU32LE(out.bytes().data()), 80u);
    EXPECT_EQ(loadU32LE(out.bytes().data() + 4), 60u);
    EXPECT_EQ(loadU32LE(out.bytes().data() + 8), 140u);
    EXPECT_EQ(loadU32LE(out.bytes().data() + 12), 100u);
    ByteReader in(out.bytes().data(), out.size());
    const CampaignRegion read = readCampaignRegion(in);
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(read.originX, 80u);
    EXPECT_EQ(read.originY, 60u);
    EXPECT_EQ(read.width, 140u);
    EXPECT_EQ(read.height, 100u);
}

TEST(ContainerRecords, PlayerLimitsAreSixteenBytes) {
    ByteWriter out;
    writePlayerLimits(out, {.minimumPlayers = 2, .maximumPlayers = 6, .minimumTeams = 2, .maximumTeams = 3});
    ASSERT_EQ(out.size(), PLAYER_LIMITS_BYTES);
    EXPECT_EQ(loadU32LE(out.bytes().data()), 2u);
    EXPECT_EQ(loadU32LE(out.bytes().data() + 4), 6u);
    EXPECT_EQ(loadU32LE(out.bytes().data() + 8), 2u);
    EXPECT_EQ(loadU32LE(out.bytes().data() + 12), 3u);
    ByteReader in(out.bytes().data(), out.size());
    const PlayerLimits read = readPlayerLimits(in);
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(read.minimumPlayers, 2u);
    EXPECT_EQ(read.maximumPlayers, 6u);
    EXPECT_EQ(read.minimumTeams, 2u);
    EXPECT_EQ(read.maximumTeams, 3u);
}

// The identity is raw bytes, not words, so no byte order applies. The pattern falls by 9 from 0xF0
// (240) to 105 at the last byte without repeating, so a shifted or swapped byte would show.
TEST(ContainerRecords, MapPackIdentityIsSixteenBytesAsTheyStand) {
    MapPackIdentity identity;
    for (size_t at = 0; at < identity.size(); ++at)
        identity[at] = static_cast<uint8_t>(0xF0 - 9 * at);
    ByteWriter out;
    writeMapPackIdentity(out, identity);
    ASSERT_EQ(out.size(), MAP_PACK_IDENTITY_BYTES);
    EXPECT_EQ(out.bytes()[0], 0xF0);
    EXPECT_EQ(out.bytes()[15], static_cast<uint8_t>(0xF0 - 9 * 15));
    ByteReader in(out.bytes().data(), out.size());
    EXPECT_EQ(readMapPackIdentity(in), identity);
    EXPECT_TRUE(in.ok());
}

TEST(ContainerRecords, ShortRecordsMarkTheReaderFailed) {
    // Eleven bytes are one short of the plan's twelve and five short of the identity's sixteen.
    // Each read gets its own reader, so the second failure cannot be inherited from the first.
    const uint8_t bytes[11] = {};
    ByteReader plan(bytes, sizeof bytes);
    readPlanInfo(plan);
    EXPECT_FALSE(plan.ok());
    ByteReader identity(bytes, sizeof bytes);
    EXPECT_EQ(readMapPackIdentity(identity), MapPackIdentity{});
    EXPECT_FALSE(identity.ok());
}

// All three texts are shorter than their fields, so they come back unchanged. Tests that need an
// overlong text replace it in their own copy.
MissionExtraInfo sampleInfo() {
    return {.season = 2,
            .textKey = "MIS_BRIDGE",
            .title = "The bridge at dawn",
            .hasLanguageFile = 1,
            .languageFile = "bridge.lng"};
}

// The offsets follow from the widths: season 0 to 3, text key 4 to 67, title 68 to 323, flag 324
// to 327 and language file 328 to 391, which makes 392 bytes.
TEST(MissionExtraInfo, EveryFieldLiesAtItsOffset) {
    ByteWriter out;
    writeMissionExtraInfo(out, sampleInfo());
    ASSERT_EQ(out.size(), MISSION_EXTRA_INFO_BYTES);
    const std::vector<uint8_t>& bytes = out.bytes();
    EXPECT_EQ(loadU32LE(bytes.data()), 2u);
    EXPECT_EQ(textAt(bytes, 4, 64), "MIS_BRIDGE");
    EXPECT_EQ(textAt(bytes, 68, 256), "The bridge at dawn");
    EXPECT_EQ(loadU32LE(bytes.data() + 324), 1u);
    EXPECT_EQ(textAt(bytes, 328, 64), "bridge.lng");
    EXPECT_EQ(bytes[391], 0);
}

TEST(MissionExtraInfo, ARecordReadsBackAsWritten) {
    ByteWriter out;
    writeMissionExtraInfo(out, sampleInfo());
    const MissionExtraInfo read = readMissionExtraInfo(out.bytes().data(), out.size());
    const MissionExtraInfo expected = sampleInfo();
    EXPECT_EQ(read.season, expected.season);
    EXPECT_EQ(read.textKey, expected.textKey);
    EXPECT_EQ(read.title, expected.title);
    EXPECT_EQ(read.hasLanguageFile, expected.hasLanguageFile);
    EXPECT_EQ(read.languageFile, expected.languageFile);
}

TEST(MissionExtraInfo, TextsThatFillTheirFieldsEndOneByteShort) {
    // A careless writer fills every field to its last byte, with no terminator anywhere.
    ByteWriter out;
    // The record is put together by hand in field order, because writeMissionExtraInfo would cut
    // the texts and leave room for terminators.
    out.writeU32(1);
    writeFixedText(out, std::string(64, 'K'), MISSION_TEXT_KEY_BYTES);
    writeFixedText(out, std::string(256, 'T'), MISSION_TITLE_BYTES);
    out.writeU32(1);
    writeFixedText(out, std::string(64, 'L'), MISSION_LANGUAGE_FILE_BYTES);
    ASSERT_EQ(out.size(), MISSION_EXTRA_INFO_BYTES);
    const MissionExtraInfo read = readMissionExtraInfo(out.bytes().data(), out.size());
    // The reader gives up the last byte of each field, so 64 characters come back as 63 and 256 as
    // 255, and no text runs on into the next field.
    EXPECT_EQ(read.textKey, std::string(63, 'K'));
    EXPECT_EQ(read.title, std::string(255, 'T'));
    EXPECT_EQ(read.languageFile, std::string(63, 'L'));
}

TEST(MissionExtraInfo, WrittenTextsTooLongForTheirFieldsAreCutBeforeTheTerminator) {
    MissionExtraInfo info = sampleInfo();
    info.title = std::string(300, 'x');
    ByteWriter out;
    writeMissionExtraInfo(out, info);
    ASSERT_EQ(out.size(), MISSION_EXTRA_INFO_BYTES);
    // The title starts at 68 and is 256 wide, so its last byte is 323. That byte stays zero
    // although 300 characters were given, and the flag right behind it at 324 is untouched.
    EXPECT_EQ(out.bytes()[68 + 255], 0);
    EXPECT_EQ(readMissionExtraInfo(out.bytes().data(), out.size()).title, std::string(255, 'x'));
    EXPECT_EQ(loadU32LE(out.bytes().data() + 324), 1u);
}

// A short record is not an error here: whatever bytes are present are used. A cut at 72 leaves
// season (4), text key (64) and four bytes of title, hence "The " with its blank. A null pointer
// with size 0 is valid input for a missing chunk.
TEST(MissionExtraInfo, AShortOrMissingChunkReadsAsZeros) {
    ByteWriter out;
    writeMissionExtraInfo(out, sampleInfo());
    // Cut inside the title: the rest, flag and language file included, reads as zeros.
    const MissionExtraInfo cut = readMissionExtraInfo(out.bytes().data(), 72);
    EXPECT_EQ(cut.season, 2u);
    EXPECT_EQ(cut.textKey, "MIS_BRIDGE");
    EXPECT_EQ(cut.title, "The ");
    EXPECT_EQ(cut.hasLanguageFile, 0u);
    EXPECT_EQ(cut.languageFile, "");
    const MissionExtraInfo none = readMissionExtraInfo(nullptr, 0);
    EXPECT_EQ(none.season, 0u);
    EXPECT_EQ(none.title, "");
    // Bytes past the record's 392 are not read.
    std::vector<uint8_t> longer = out.take();
    longer.resize(500, 'z');
    EXPECT_EQ(readMissionExtraInfo(longer.data(), longer.size()).languageFile, "bridge.lng");
}

} // namespace
