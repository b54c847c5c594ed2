// The single-play "menu.sav" head: the 304-byte block reads back as written; the head is read from a
// stream that is left where the state bundle starts; below version 271 only the version word is there;
// the older form without marker is read with version 535 and difficulty 1 and is rewritten in the
// current form with its bundle bytes unchanged.
#include "engine/bytes/byte_reader.h"
#include "engine/bytes/byte_writer.h"
#include "engine/file/memory_stream.h"
#include "menu/single_menu_sav.h"
#include "tests/engine/file/file_fixture.h"
#include "tools/mission/menu_sav_file.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Builds heads from known blocks, passes them through a memory stream or a file, and compares both
// the decoded fields and the bytes left over. campaignBlock() supplies the values to write, and in
// some tests it is also the prefilled target whose surviving fields show what a reader left alone.
// concat() puts bundle bytes behind a head, and rest() drains the stream, so it has to run after
// the head's reader. The last tests work on real files through relative paths and therefore move
// the working directory into the fixture's folder.
SingleMenuBlock campaignBlock() {
    SingleMenuBlock block;
    block.playerName = "Konstantin";
    block.campaign = 2;
    block.mission = 7;
    block.difficulty = 0;
    return block;
}

// Bytes that stand for the state bundle after the head; the head's reader never looks into them.
const Bytes BUNDLE = {'V', 'U', 'R', 'T', 1, 2, 3, 4, 5, 'U', 'R', 'T', 'V'};

std::vector<uint8_t> concat(std::vector<uint8_t> head, const Bytes& rest) {
    head.insert(head.end(), rest.begin(), rest.end());
    return head;
}

// What remains in the stream after the head was read.
Bytes rest(MemoryStream& stream) {
    // The buffer starts at the stream's size and is cut to the count that readUpTo() returns, so a
    // head reader that took too little or too much shows up as a different byte string.
    Bytes bytes(static_cast<size_t>(stream.size()));
    bytes.resize(stream.readUpTo(bytes.data(), static_cast<uint32_t>(bytes.size())));
    return bytes;
}

TEST(SingleMenuBlock, ABlockIs304BytesAndReadsBackFieldByField) {
    SingleMenuBlock block = campaignBlock();
    block.missionFile = "BRIDGE.ksm";
    const std::vector<uint8_t> bytes = writeSingleMenuBlock(block);
    ASSERT_EQ(bytes.size(), SINGLE_MENU_BLOCK_BYTES);
    ByteReader at(bytes.data(), bytes.size());
    EXPECT_EQ(at.readU32(), 535u);
    // The name's 32 bytes and the mission file's 256 lie between the version word and the
    // campaign: 4 + 288 = 292, and the three words that follow end at 304.
    at.skip(288);
    EXPECT_EQ(at.readU32(), 2u);
    EXPECT_EQ(at.readU32(), 7u);
    EXPECT_EQ(at.readU32(), 0u);
    SingleMenuBlock read;
    ASSERT_TRUE(readSingleMenuBlock(bytes, read));
    EXPECT_EQ(read.playerName, "Konstantin");
    EXPECT_EQ(read.missionFile, "BRIDGE.ksm");
    EXPECT_EQ(read.campaign, 2u);
    EXPECT_EQ(read.mission, 7u);
    EXPECT_EQ(read.difficulty, 0u);
    // Writing the block again compares all 304 bytes, so the filler behind the short texts has to
    // be reproduced too.
    EXPECT_EQ(writeSingleMenuBlock(read), bytes);
}

TEST(SingleMenuBlock, TextsAreCutToTheirFieldsAndMustEndInside) {
    SingleMenuBlock block;
    // Both texts are longer than their fields. The last byte of a field is kept for the closing
    // zero, so 40 letters become 31 in the 32-byte field and 300 become 255 in the 256-byte one.
    block.playerName = std::string(40, 'n');
    block.missionFile = std::string(300, 'm');
    std::vector<uint8_t> bytes = writeSingleMenuBlock(block);
    SingleMenuBlock read;
    ASSERT_TRUE(readSingleMenuBlock(bytes, read));
    EXPECT_EQ(read.playerName, std::string(31, 'n'));
    EXPECT_EQ(read.missionFile, std::string(255, 'm'));

    // Offsets 4 to 35 are the whole name field, directly behind the version word.
    std::fill(bytes.begin() + 4, bytes.begin() + 36, 'n'); // no zero in the name's field
    // The target is filled beforehand, so a reader that stored fields before it had checked them
    // all would be noticed.
    SingleMenuBlock kept = campaignBlock();
    EXPECT_FALSE(readSingleMenuBlock(bytes, kept));
    EXPECT_EQ(kept.playerName, "Konstantin");
    // One byte less than a block is already refused.
    EXPECT_FALSE(readSingleMenuBlock(Bytes(303), kept));
}

TEST(SingleMenuSav, TheCurrentHeadIsReadAndTheStreamStandsAtTheBundle) {
    MemoryStream stream(concat(writeSingleMenuSavHead(campaignBlock()), BUNDLE));
    EXPECT_EQ(stream.size(), static_cast<int32_t>(SINGLE_MENU_SAV_HEAD_BYTES + BUNDLE.size()));
    SingleMenuBlock block;
    // Starts at the other form, so the check below passes only if the reader sets it.
    SingleMenuSavForm form = SINGLE_MENU_SAV_OLDER;
    ASSERT_TRUE(readSingleMenuSavHead(stream, block, form));
    EXPECT_EQ(form, SINGLE_MENU_SAV_CURRENT);
    EXPECT_EQ(block.playerName, "Konstantin");
    EXPECT_EQ(block.mission, 7u);
    EXPECT_EQ(rest(stream), BUNDLE);
}

TEST(SingleMenuSav, TheHeadIsWrittenToAStreamAsTheMarkerAndTheBlock) {
    MemoryStream stream;
    ASSERT_TRUE(writeSingleMenuSavHead(stream, campaignBlock()));
    ASSERT_EQ(stream.bytes().size(), SINGLE_MENU_SAV_HEAD_BYTES);
    // The marker takes the first four bytes and the block the other 304, which makes a head of 308
    // bytes.
    EXPECT_EQ(ByteReader(stream.bytes().data(), 4).readU32(), SINGLE_MENU_SAV_MARKER);
    EXPECT_EQ(Bytes(stream.bytes().begin() + 4, stream.bytes().end()), writeSingleMenuBlock(campaignBlock()));
}

TEST(SingleMenuSav, BelowVersion271OnlyTheVersionWordIsReadAndTheBundleFollowsIt) {
    // 270 is the last version with the short head. Marker and version take 8 bytes and BUNDLE 13,
    // so the stream holds 21 bytes, far fewer than a full block would need.
    for (uint32_t version : {0u, 1u, 270u}) {
        ByteWriter head;
        head.writeU32(SINGLE_MENU_SAV_MARKER);
        head.writeU32(version);
        MemoryStream stream(concat(head.take(), BUNDLE));
        SingleMenuBlock block = campaignBlock();
        SingleMenuSavForm form = SINGLE_MENU_SAV_OLDER;
        ASSERT_TRUE(readSingleMenuSavHead(stream, block, form)) << version;
        EXPECT_EQ(form, SINGLE_MENU_SAV_CURRENT);
        EXPECT_EQ(block.version, version);
        EXPECT_EQ(block.playerName, "Konstantin"); // the other fields keep what they held
        EXPECT_EQ(block.campaign, 2u);
        EXPECT_EQ(block.difficulty, 0u);
        EXPECT_EQ(rest(stream), BUNDLE) << version;
    }
}

TEST(SingleMenuSav, FromVersion271TheWholeBlockIsRead) {
    SingleMenuBlock written = campaignBlock();
    // 271 is the lowest version that is followed by the other fields, the counterpart of 270 in
    // the test above.
    written.version = 271;
    MemoryStream stream(concat(writeSingleMenuSavHead(written), BUNDLE));
    SingleMenuBlock block;
    SingleMenuSavForm form = SINGLE_MENU_SAV_OLDER;
    ASSERT_TRUE(readSingleMenuSavHead(stream, block, form));
    EXPECT_EQ(block.version, 271u);
    EXPECT_EQ(block.playerName, "Konstantin");
    EXPECT_EQ(block.difficulty, 0u);
    EXPECT_EQ(rest(stream), BUNDLE);
}

TEST(SingleMenuSav, TheOlderFormIsReadWithVersion535AndDifficulty1) {
    const Bytes older = olderSingleMenuSavBytes(
        {.playerName = "Ivan", .missionFile = "HILL.ksm", .campaign = 3, .mission = 4, .bundle = BUNDLE});
    MemoryStream stream(older);
    // The target begins with difficulty 0 and the form with the current one, so the reader has to
    // replace both; the older bytes bring no difficulty of their own.
    SingleMenuBlock block = campaignBlock();
    SingleMenuSavForm form = SINGLE_MENU_SAV_CURRENT;
    ASSERT_TRUE(readSingleMenuSavHead(stream, block, form));
    EXPECT_EQ(form, SINGLE_MENU_SAV_OLDER);
    EXPECT_EQ(block.version, SINGLE_MENU_VERSION);
    EXPECT_EQ(block.difficulty, SINGLE_MENU_DEFAULT_DIFFICULTY);
    EXPECT_EQ(block.playerName, "Ivan");
    EXPECT_EQ(block.missionFile, "HILL.ksm");
    EXPECT_EQ(block.campaign, 3u);
    EXPECT_EQ(block.mission, 4u);
    EXPECT_EQ(rest(stream), BUNDLE);
}

TEST(SingleMenuSav, ShortOrDamagedHeadsAreRefusedAndLeaveTheBlockAlone) {
    const Bytes current = writeSingleMenuSavHead(campaignBlock());
    Bytes unterminated = current;
    // In a full head the name starts at offset 8, behind marker and version, and ends before
    // offset 40.
    std::fill(unterminated.begin() + 8, unterminated.begin() + 40, 'n');
    // The bundle is empty so that dropping the last byte below cuts into the head itself; with a
    // bundle only its tail would be lost and the head would still be readable.
    const Bytes older = olderSingleMenuSavBytes(
        {.playerName = "Ivan", .missionFile = "", .campaign = 1, .mission = 1, .bundle = {}});
    // In order: nothing at all, a cut inside the version word, a current head one byte short, a
    // name without its closing zero, and an older head one byte short.
    const std::vector<Bytes> damaged = {
        {},           Bytes(current.begin(), current.begin() + 6), Bytes(current.begin(), current.end() - 1),
        unterminated, Bytes(older.begin(), older.end() - 1),
    };
    for (const Bytes& bytes : damaged) {
        MemoryStream stream(bytes);
        SingleMenuBlock block;
        block.playerName = "kept";
        // Three of these inputs start with the whole marker and yet the form must stay at this
        // value, so it may be set only once the head has been accepted.
        SingleMenuSavForm form = SINGLE_MENU_SAV_OLDER;
        EXPECT_FALSE(readSingleMenuSavHead(stream, block, form)) << bytes.size();
        EXPECT_EQ(block.playerName, "kept");
        EXPECT_EQ(form, SINGLE_MENU_SAV_OLDER);
    }
}

class SingleMenuSavFile : public FileTest {
  protected:
    // previous_ is initialised before the body changes the directory, so it holds the directory
    // from before the test.
    SingleMenuSavFile() : previous_(std::filesystem::current_path()) { std::filesystem::current_path(root_); }
    // This body runs before the base class destructor, so the process has left root_ by the time
    // FileTest cleans up.
    ~SingleMenuSavFile() override { std::filesystem::current_path(previous_); }
    std::filesystem::path previous_;
};

TEST_F(SingleMenuSavFile, AnOlderFileIsRewrittenInTheCurrentFormWithItsBundleUnchanged) {
    const Bytes bundle = patternBytes(5000);
    writeFile("XCHNG/menu.sav",
              olderSingleMenuSavBytes(
                  {.playerName = "Ivan", .missionFile = "", .campaign = 1, .mission = 2, .bundle = bundle}));
    ASSERT_TRUE(upgradeSingleMenuSav("XCHNG\\menu.sav"));
    // Version and difficulty keep their defaults here, which are the values an older head is given
    // when it is read.
    SingleMenuBlock expected;
    expected.playerName = "Ivan";
    expected.campaign = 1;
    expected.mission = 2;
    EXPECT_EQ(readFile("XCHNG/menu.sav"), concat(writeSingleMenuSavHead(expected), bundle));
    // A current file stays as it is.
    const Bytes upgraded = readFile("XCHNG/menu.sav");
    // Success is also the answer when there is nothing to convert.
    ASSERT_TRUE(upgradeSingleMenuSav("XCHNG\\menu.sav"));
    EXPECT_EQ(readFile("XCHNG/menu.sav"), upgraded);
}

TEST_F(SingleMenuSavFile, AMissingOrDamagedOlderFileIsNotRewritten) {
    // A missing file is a failure and must not be created on the way.
    EXPECT_FALSE(upgradeSingleMenuSav("XCHNG\\menu.sav"));
    EXPECT_FALSE(exists("XCHNG/menu.sav"));
    Bytes damaged = olderSingleMenuSavBytes(
        {.playerName = "Ivan", .missionFile = "", .campaign = 1, .mission = 1, .bundle = BUNDLE});
    // The older form has no marker or version in front, so the name field is the first 32 bytes of
    // the file.
    std::fill(damaged.begin(), damaged.begin() + 32, 'n');
    writeFile("XCHNG/menu.sav", damaged);
    EXPECT_FALSE(upgradeSingleMenuSav("XCHNG\\menu.sav"));
    EXPECT_EQ(readFile("XCHNG/menu.sav"), damaged);
    // All zeros give a properly closed, empty name, so here it is the length that makes the head
    // unreadable.
    const Bytes shorter(100, 0);
    writeFile("XCHNG/menu.sav", shorter);
    EXPECT_FALSE(upgradeSingleMenuSav("XCHNG\\menu.sav"));
    EXPECT_EQ(readFile("XCHNG/menu.sav"), shorter);
}

} // namespace
