/*
 * Encodes small sound packs and tables and decodes the bytes again with a ByteReader, so the
 * layout is checked against sizes and positions spelled out here. Two builders supply the same
 * pack and table throughout, which lets a damaged encoding be compared with an undamaged one. The
 * later tests write files below a temporary folder and compare what they read back with the
 * encoder's output, so they rely on the layout tests for its correctness.
 */
#include "tools/audio/sound_data_files.h"

#include "engine/bytes/byte_reader.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {
// A file that cannot be opened gives an empty vector and no error, so a missing file shows up as a
// mismatch with the expected bytes.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A pack as the bytes say it is, read field by field without trusting the writer's arithmetic.
struct DecodedPack {
    uint32_t count = 0;
    std::vector<uint32_t> offsets;
};

// The caller says how many offsets to read, one more than the samples, because a damaged count
// cannot guide the read: a count of 9 may stand before four offsets.
DecodedPack decodeHead(const std::vector<uint8_t>& bytes, size_t entries) {
    ByteReader in(bytes.data(), bytes.size());
    DecodedPack pack;
    pack.count = in.readU32();
    for (size_t i = 0; i < entries; ++i)
        pack.offsets.push_back(in.readU32());
    EXPECT_TRUE(in.ok());
    return pack;
}

// The PCM sizes 4, 0 and 6 give blocks of 16, 12 and 18 bytes, so the offsets are 20, 36, 48 and
// 66. The empty middle sample covers a block that is only a header.
SoundPackFile threeSamples() {
    SoundPackFile pack;
    pack.samples = {{.rate = 22050, .bits = 16, .flags = SOUND_SAMPLE_LOOPS, .pcm = {1, 2, 3, 4}},
                    {.rate = 11025, .bits = 8, .flags = 0, .pcm = {}},
                    {.rate = 44100, .bits = 16, .flags = 0, .pcm = {9, 8, 7, 6, 5, 4}}};
    return pack;
}

// Schemes with one and two indices have records of 72 and 76 bytes, so the two lengths cannot be
// mistaken for one fixed record size.
SoundTableFile twoSchemes() {
    SoundTableFile table;
    table.schemes.push_back({.name = "eng_idle", .samples = {0}});
    table.schemes.push_back({.name = "gun_shot", .samples = {1, 2}});
    return table;
}

TEST(SoundPackWriter, BlocksFollowTheOffsetTableInOrderAndTheLastOffsetEndsTheFile) {
    const SoundPackFile pack = threeSamples();
    const std::vector<uint8_t> bytes = encodeSoundPack(pack);
    const DecodedPack head = decodeHead(bytes, 4);
    EXPECT_EQ(head.count, 3u);
    EXPECT_EQ(head.offsets[0], 4u + 4u * 4u);
    EXPECT_EQ(head.offsets[3], bytes.size());
    for (size_t i = 0; i < pack.samples.size(); ++i) {
        const SoundSampleRecord& sample = pack.samples[i];
        // Checked before the block reader is made, because the reader's length is the same
        // unsigned subtraction and would wrap if the offsets descended.
        ASSERT_EQ(head.offsets[i + 1] - head.offsets[i], 12u + sample.pcm.size()) << "sample " << i;
        ByteReader block(bytes.data() + head.offsets[i], head.offsets[i + 1] - head.offsets[i]);
        EXPECT_EQ(block.readU32(), sample.rate);
        EXPECT_EQ(block.readU32(), sample.bits);
        EXPECT_EQ(block.readU32(), sample.flags);
        std::vector<uint8_t> pcm(sample.pcm.size());
        EXPECT_TRUE(block.readBytes(pcm.data(), pcm.size()));
        EXPECT_EQ(pcm, sample.pcm);
        EXPECT_EQ(block.remaining(), 0u);
        EXPECT_EQ(soundBlockOffset(pack, i), head.offsets[i]);
    }
}

TEST(SoundPackWriter, AnEmptyPackIsItsCountAndOneOffsetThatEndsIt) {
    const std::vector<uint8_t> bytes = encodeSoundPack({});
    ASSERT_EQ(bytes.size(), 8u);
    const DecodedPack head = decodeHead(bytes, 1);
    EXPECT_EQ(head.count, 0u);
    EXPECT_EQ(head.offsets[0], 8u);
}

// A damaged pack lies in one field only: everything else stays where a whole pack has it.
struct PackDamage {
    const char* name;
    std::optional<uint32_t> count;
    std::map<uint32_t, uint32_t> offsets;
    uint32_t expectedCount;
    std::vector<uint32_t> expectedOffsets; // 0 = the true offset
};

TEST(SoundPackWriter, OverridesReplaceOnlyTheFieldsTheyName) {
    // Against the true offsets 20, 36, 48 and 66: 5 lies inside the 20-byte head, 20 at index 2
    // comes after 36 at index 1, and 30 to 33 leaves 3 bytes where a header needs 12.
    const PackDamage cases[] = {
        {"count past the table", 9, {}, 9, {0, 0, 0, 0}},
        {"offset inside the table", {}, {{1, 5}}, 3, {0, 5, 0, 0}},
        {"descending offsets", {}, {{2, 20}}, 3, {0, 0, 20, 0}},
        {"end past the file", {}, {{3, 0xFFFFFFF0u}}, 3, {0, 0, 0, 0xFFFFFFF0u}},
        {"a block shorter than its header", {}, {{1, 30}, {2, 33}}, 3, {0, 30, 33, 0}},
    };
    const SoundPackFile whole = threeSamples();
    const std::vector<uint8_t> wholeBytes = encodeSoundPack(whole);
    for (const PackDamage& damage : cases) {
        SCOPED_TRACE(damage.name);
        SoundPackFile pack = threeSamples();
        pack.countOverride = damage.count;
        pack.offsetOverrides = damage.offsets;
        const std::vector<uint8_t> bytes = encodeSoundPack(pack);
        // An override changes a value in place, so the length must match. This also keeps the
        // comparison of the blocks below within both vectors.
        ASSERT_EQ(bytes.size(), wholeBytes.size());
        const DecodedPack head = decodeHead(bytes, 4);
        EXPECT_EQ(head.count, damage.expectedCount);
        // Zero can stand for the true offset because the smallest true one here is 20.
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(head.offsets[i], damage.expectedOffsets[i] != 0 ? damage.expectedOffsets[i]
                                                                      : soundBlockOffset(whole, i));
        // The blocks themselves are where they always are.
        EXPECT_TRUE(std::equal(bytes.begin() + 20, bytes.end(), wholeBytes.begin() + 20));
    }
}

TEST(SoundTableWriter, SchemesAreANameOf64BytesACountAndTheIndices) {
    const std::vector<uint8_t> bytes = encodeSoundTable(twoSchemes());
    ASSERT_EQ(bytes.size(), 4u + (64 + 4 + 4) + (64 + 4 + 8));
    ByteReader in(bytes.data(), bytes.size());
    EXPECT_EQ(in.readU32(), 2u);
    char name[64];
    ASSERT_TRUE(in.readBytes(name, sizeof name));
    EXPECT_STREQ(name, "eng_idle");
    // The name takes 8 of the 64 bytes, so the other 56 must be zero padding.
    EXPECT_TRUE(std::all_of(name + 8, name + 64, [](char c) { return c == 0; }));
    EXPECT_EQ(in.readU32(), 1u);
    EXPECT_EQ(in.readU32(), 0u);
    ASSERT_TRUE(in.readBytes(name, sizeof name));
    EXPECT_STREQ(name, "gun_shot");
    EXPECT_EQ(in.readU32(), 2u);
    EXPECT_EQ(in.readU32(), 1u);
    EXPECT_EQ(in.readU32(), 2u);
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(in.remaining(), 0u);
}

TEST(SoundTableWriter, DamagedTablesSayWhatTheRecordsDoNotHold) {
    SoundTableFile table = twoSchemes();
    table.countOverride = 7;
    table.schemes[0].variantCountOverride = 17;
    // Six characters longer than the field: the first 64 are kept and fill it, so the second
    // record is still 76 bytes long.
    table.schemes[1].name = std::string(70, 'x');
    table.schemes[1].samples = {0xFFFFFFFFu, 1000};
    const std::vector<uint8_t> bytes = encodeSoundTable(table);
    ASSERT_EQ(bytes.size(), 4u + (64 + 4 + 4) + (64 + 4 + 8));
    ByteReader in(bytes.data(), bytes.size());
    EXPECT_EQ(in.readU32(), 7u);
    EXPECT_TRUE(in.skip(64));
    EXPECT_EQ(in.readU32(), 17u); // while one index follows
    EXPECT_EQ(in.readU32(), 0u);
    char name[64];
    ASSERT_TRUE(in.readBytes(name, sizeof name));
    EXPECT_EQ(std::string(name, sizeof name), std::string(64, 'x')); // no terminator
    EXPECT_EQ(in.readU32(), 2u);
    EXPECT_EQ(in.readU32(), 0xFFFFFFFFu);
    EXPECT_EQ(in.readU32(), 1000u);
    EXPECT_TRUE(in.ok());
}

TEST(SoundDataWriter, ThePrefixPlacesBothFilesBelowTheGameFolder) {
    struct Case {
        const char* prefix;
        const char* folder;
    };
    // The prefix goes straight before the file names with its backslashes turned into slashes, so
    // the last case gives "snd/xrus" and "snd/xhdr", not files in a folder x.
    for (const Case& c : {Case{"", ""}, Case{"sound\\", "sound/"}, Case{"snd\\x", "snd/x"}}) {
        SCOPED_TRACE(c.prefix);
        TempFolder game;
        std::string error;
        ASSERT_TRUE(writeSoundData(game.path(), c.prefix, threeSamples(), twoSchemes(), error)) << error;
        EXPECT_EQ(readFile(game.file(std::string(c.folder) + "rus")), encodeSoundPack(threeSamples()));
        EXPECT_EQ(readFile(game.file(std::string(c.folder) + "hdr")), encodeSoundTable(twoSchemes()));
    }
}

TEST(SoundDataWriter, CutsWriteTheFirstBytesOrRemoveTheFile) {
    TempFolder game;
    const std::string path = game.file("data/rus");
    const std::vector<uint8_t> bytes = encodeSoundPack(threeSamples());
    std::string error;
    ASSERT_TRUE(writeSoundFile(path, bytes, ExchangeCut::firstBytes(10), error)) << error;
    EXPECT_EQ(readFile(path), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 10));
    // A limit past the end writes the whole file. It replaces the 10 bytes written before and
    // leaves a file for the next step to remove.
    ASSERT_TRUE(writeSoundFile(path, bytes, ExchangeCut::firstBytes(bytes.size() + 5), error));
    EXPECT_EQ(readFile(path), bytes);
    ASSERT_TRUE(writeSoundFile(path, bytes, ExchangeCut::missing(), error));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(SoundDataWriter, AFileThatCannotBeWrittenFailsWithItsName) {
    TempFolder game;
    // A folder that already has the file's name makes opening it for writing fail.
    std::filesystem::create_directories(game.file("rus"));
    std::string error;
    EXPECT_FALSE(writeSoundFile(game.file("rus"), {1, 2, 3}, ExchangeCut::whole(), error));
    EXPECT_NE(error.find("rus"), std::string::npos);
}
} // namespace
