// Splitting savegames as the host does before a load, and the damages the savegame tool makes: a
// savegame is split at its menu block; a network savegame's head is passed over; a savegame that is
// damaged or whose menu block claims more than the file leaves no exchange files behind; and each
// damage lands where it is asked.
#include "engine/frame/module_frame.h"
#include "exchange/savegame_split.h"
#include "tests/support/temp_folder.h"
#include "tools/save/savegame_image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Builds small savegames in memory, writes them packed into a temporary folder and checks what the
// split and inflate functions make of them. Each test first writes its file through the savegame
// tool, then calls the code under test by bare file name, so the working folder and the XCHNG
// folder must be in place beforehand. Tests that need a broken file read the packed bytes back,
// change them and write them again. The last test works on the bytes in memory alone.
const char MODULE_LOG_PREFIX[] = "TestModule: ";

namespace {

// Lowest byte first, whatever the host's byte order: 0x1234 becomes 34 12 00 00.
std::vector<uint8_t> u32(uint32_t value) {
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
            static_cast<uint8_t>(value >> 24)};
}

void append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
}

// A savegame image: the head, a menu block "MENU", a plain scrambler header and a body.
std::vector<uint8_t> image(bool network, const std::vector<uint8_t>& body) {
    // Without the network head the menu length is at 0, the menu at 4, the scramble flag at 8, a
    // second header word at 12 and the body at 16. The network head moves all of these up by 20
    // bytes.
    std::vector<uint8_t> bytes;
    if (network) {
        for (uint8_t i = 0; i < 16; ++i)
            bytes.push_back(i);
        append(bytes, u32(0x5));
    }
    append(bytes, u32(4));
    append(bytes, {'M', 'E', 'N', 'U'});
    append(bytes, u32(0));
    append(bytes, u32(0x1234));
    append(bytes, body);
    return bytes;
}

// A file that cannot be opened gives an empty vector, so a missing output shows up as a failed
// comparison.
std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class SavegameSplitTest : public ::testing::Test {
  protected:
    void SetUp() override { std::filesystem::create_directories(folder_.file("XCHNG")); }
    // Must stay declared before working_, whose initialiser reads its path; members are built in
    // this order and destroyed in reverse.
    TempFolder folder_;
    WorkingFolder working_{folder_.path()};
};

TEST_F(SavegameSplitTest, SplitsAtTheMenuBlock) {
    const std::vector<uint8_t> body = {0x32, 0x52, 0x45, 0x56, 8, 2, 0, 0, 42};
    for (const bool network : {false, true}) {
        SCOPED_TRACE(network ? "network" : "single");
        ASSERT_TRUE(writeSavegameImage(folder_.file("SAVE.kss"), image(network, body)));
        const bool split = network ? extractMultiplayerSave("SAVE.kss") : extractSaveGame("SAVE.kss");
        ASSERT_TRUE(split);
        EXPECT_EQ(fileBytes(folder_.file("XCHNG/menu.sav")), (std::vector<uint8_t>{'M', 'E', 'N', 'U'}));
        // game.sav starts at the scrambler header, not at the body: 4 + 4 + 9 = 17 bytes here.
        std::vector<uint8_t> game = u32(0);
        append(game, u32(0x1234));
        append(game, body);
        EXPECT_EQ(fileBytes(folder_.file("XCHNG/game.sav")), game);
        uint8_t head[SAVEGAME_NETWORK_HEAD_BYTES] = {};
        if (network) {
            ASSERT_TRUE(readSaveIdentity("SAVE.kss", head));
            EXPECT_EQ(head[15], 15);
            EXPECT_EQ(head[16], 5);
        }
    }
}

TEST_F(SavegameSplitTest, ASavegameOfManyPiecesInflatesToItsExactBytes) {
    // Sizes around the inflate's 64 KiB pieces and their doublings, and one of several megabytes.
    for (const size_t size : {size_t{0}, size_t{1}, size_t{65535}, size_t{65536}, size_t{65537},
                              size_t{196609}, size_t{3} << 20}) {
        SCOPED_TRACE(size);
        std::vector<uint8_t> bytes(size);
        // i * 7 alone repeats every 256 bytes; i / 251 shifts the pattern, so byte 65536 is 5
        // where byte 0 is 0 and swapped or repeated pieces would be noticed.
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
        const std::string path = folder_.file("BIG.kss");
        ASSERT_TRUE(writeSavegameImage(path, bytes));
        std::vector<uint8_t> inflated = {9, 9, 9}; // what an earlier read left
        ASSERT_TRUE(inflateSavegameFile(path, inflated));
        EXPECT_EQ(inflated, bytes);
    }
}

TEST_F(SavegameSplitTest, ASavegameCutShortIsRefused) {
    std::vector<uint8_t> bytes(200000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i % 253);
    const std::string path = folder_.file("CUT.kss");
    ASSERT_TRUE(writeSavegameImage(path, bytes));
    std::vector<uint8_t> packed = fileBytes(path);
    // Half the packed file loses the end of the stream together with its closing check value and
    // length.
    packed.resize(packed.size() / 2);
    // The unnamed stream is closed at the end of this statement, so the bytes are on file before
    // the next read.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
    std::vector<uint8_t> inflated;
    EXPECT_FALSE(inflateSavegameFile(path, inflated));
    EXPECT_FALSE(extractSaveGame("CUT.kss"));
}

TEST_F(SavegameSplitTest, ADamagedSavegameLeavesNoExchangeFiles) {
    std::vector<uint8_t> bytes = image(false, {1, 2, 3});
    const struct {
        const char* name;
        std::vector<uint8_t> image;
        bool gzipDamage;
    } cases[] = {
        {"menu block longer than the file",
         [&] {
             std::vector<uint8_t> longMenu = bytes;
             // The length becomes 255 in an image of only 19 bytes.
             longMenu[0] = 0xFF;
             return longMenu;
         }(),
         false},
        {"no menu length at all", {1, 2}, false},
        {"gzip data damaged", bytes, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder_.file("BAD.kss");
        ASSERT_TRUE(writeSavegameImage(path, c.image));
        if (c.gzipDamage) {
            std::vector<uint8_t> packed = fileBytes(path);
            // Gzip ends with four check bytes and four length bytes, so the sixth from the end is
            // in the check value. The packed data itself stays intact, and only the final check
            // can tell.
            packed[packed.size() - 6] ^= 0xFF; // the check value
            std::ofstream(path, std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(packed.data()),
                       static_cast<std::streamsize>(packed.size()));
        }
        EXPECT_FALSE(extractSaveGame("BAD.kss"));
        EXPECT_FALSE(std::filesystem::exists(folder_.file("XCHNG/menu.sav")));
        EXPECT_FALSE(std::filesystem::exists(folder_.file("XCHNG/game.sav")));
    }
    EXPECT_FALSE(extractSaveGame("MISSING.kss"));
}

TEST_F(SavegameSplitTest, DamagesLandWhereAsked) {
    std::vector<uint8_t> bytes = image(false, {0x32, 0x52, 0x45, 0x56, 8, 2, 0, 0});
    SavegameHead head;
    ASSERT_TRUE(readSavegameHead(bytes, false, head));
    EXPECT_EQ(head.menuLength, 4u);
    EXPECT_EQ(head.bodyAt, 16u);
    // A scrambled body: the patch goes through the scrambler, and reads back plain.
    head.scrambleFlag = 1;
    // The flag was set in head alone, so head, not the bytes, decides that the body is scrambled.
    setPlainSavegameBody(bytes, head, {0x32, 0x52, 0x45, 0x56, 8, 2, 0, 0});
    EXPECT_NE(bytes[head.bodyAt], 0x32);
    // The word at body offset 4 was 8, 2, 0, 0, which is 0x208; only its lowest byte changes.
    ASSERT_TRUE(patchSavegameWord(bytes, head, 4, 0x209));
    EXPECT_EQ(plainSavegameBody(bytes, head), (std::vector<uint8_t>{0x32, 0x52, 0x45, 0x56, 9, 2, 0, 0}));
    // Four bytes from offset 6 would end at 10, but the body has 8.
    EXPECT_FALSE(patchSavegameWord(bytes, head, 6, 1)); // past the end
    ASSERT_TRUE(flipSavegameByte(bytes, 0));
    // All eight bits are inverted: the menu length's low byte 4 becomes 0xFB.
    EXPECT_EQ(bytes[0], 0xFB);
    EXPECT_FALSE(truncateSavegame(bytes, bytes.size() + 1));
    // Three bytes cannot hold the four-byte menu length, so reading the head must fail.
    ASSERT_TRUE(truncateSavegame(bytes, 3));
    EXPECT_FALSE(readSavegameHead(bytes, false, head));
}

} // namespace
