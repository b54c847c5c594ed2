// The network start setup: 744 bytes of map pack path and player map that read back as written; a path
// that does not end inside its field is refused; the StartPlayer colour keeps the top bits of each channel.
#include "engine/bytes/byte_reader.h"
#include "menu/start_setup.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The two players differ in every field, so a value taken from the wrong record cannot pass
// unnoticed.
NetworkStartSetup twoPlayerSetup() {
    NetworkStartSetup setup;
    setup.mapPackPath = "maps\\DUEL.kmm";
    setup.players.localIndex = 1;
    setup.players.players[0] = {.name = "north", .id = 0x1002, .nation = 4, .team = 0, .colour = 0xF800};
    setup.players.players[1] = {.name = "south", .id = 0x2002, .nation = 0, .team = 1, .colour = 0x001F};
    return setup;
}

// The size is 256 bytes of path, 8 bytes up to the first player and 480 for the players, which is
// twelve records of 40.
TEST(StartSetup, ASetupIs744BytesAndReadsBackFieldByField) {
    const std::vector<uint8_t> bytes = writeStartSetup(twoPlayerSetup());
    ASSERT_EQ(bytes.size(), START_SETUP_BYTES);
    ByteReader at(bytes.data() + START_SETUP_PATH_BYTES, 8);
    EXPECT_EQ(at.readI32(), 1); // the local index follows the 256-byte path
    NetworkStartSetup read;
    ASSERT_TRUE(readStartSetup(bytes, read));
    EXPECT_EQ(read.mapPackPath, "maps\\DUEL.kmm");
    EXPECT_EQ(read.players.localIndex, 1);
    EXPECT_EQ(read.players.players[1].name, "south");
    EXPECT_EQ(read.players.players[1].id, 0x2002u);
    EXPECT_EQ(read.players.players[1].team, 1);
    EXPECT_EQ(read.players.players[0].nation, 4);
    EXPECT_EQ(read.players.players[0].colour, 0xF800);
    // A slot nobody filled must come back with the no-player id, not with zero.
    EXPECT_EQ(read.players.players[2].id, START_PLAYER_NO_ID);
    // Writing the result again catches a difference in any field not compared above.
    EXPECT_EQ(writeStartSetup(read), bytes);
}

// Reads the written bytes at fixed offsets, since a writer and reader that agreed on a wrong
// layout would still pass the round trip.
TEST(StartSetup, EachStartPlayerIsFortyBytesOfNameIdNationTeamAndColour) {
    const std::vector<uint8_t> bytes = writeStartSetup(twoPlayerSetup());
    constexpr size_t FIRST_PLAYER = START_SETUP_PATH_BYTES + 8;
    constexpr size_t PLAYER_BYTES = 40;
    // The second record starts at 256 + 8 + 40 = 304.
    const uint8_t* south = bytes.data() + FIRST_PLAYER + PLAYER_BYTES;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(south)), "south");
    // The name takes 32 bytes: five letters, then zeros up to the id at offset 32.
    EXPECT_TRUE(std::all_of(south + 5, south + 32, [](uint8_t b) { return b == 0; }));
    ByteReader at(south + 32, 8);
    EXPECT_EQ(at.readU32(), 0x2002u);
    EXPECT_EQ(at.readU8(), 0);       // nation
    EXPECT_EQ(at.readU8(), 1);       // team
    EXPECT_EQ(at.readU16(), 0x001F); // colour
    // The third record is unused; its id lies at 264 + 80 + 32 = 376.
    ByteReader empty(bytes.data() + FIRST_PLAYER + 2 * PLAYER_BYTES + 32, 4);
    EXPECT_EQ(empty.readU32(), START_PLAYER_NO_ID);
}

// Of the 300 letters 255 survive, as the last of the 256 bytes must hold the terminating zero.
TEST(StartSetup, APathLongerThanItsFieldIsCutAndStaysTerminated) {
    NetworkStartSetup setup;
    setup.mapPackPath = std::string(300, 'p');
    NetworkStartSetup read;
    ASSERT_TRUE(readStartSetup(writeStartSetup(setup), read));
    EXPECT_EQ(read.mapPackPath, std::string(START_SETUP_PATH_BYTES - 1, 'p'));
}

TEST(StartSetup, DamagedSetupsAreRefusedAndLeaveTheSetupAlone) {
    std::vector<uint8_t> unterminated = writeStartSetup(twoPlayerSetup());
    // The length stays 744, so only the missing zero in the path can cause the refusal.
    std::fill(unterminated.begin(), unterminated.begin() + START_SETUP_PATH_BYTES, 'x');
    std::vector<uint8_t> shorter = writeStartSetup(twoPlayerSetup());
    shorter.pop_back();
    std::vector<uint8_t> longer = writeStartSetup(twoPlayerSetup());
    longer.push_back(0);
    for (const std::vector<uint8_t>* damaged : {&unterminated, &shorter, &longer}) {
        // A fresh setup for each case, with a path no input contains, shows whether a refused read
        // wrote to it.
        NetworkStartSetup kept;
        kept.mapPackPath = "kept";
        EXPECT_FALSE(readStartSetup(*damaged, kept)) << damaged->size();
        EXPECT_EQ(kept.mapPackPath, "kept");
    }
}

TEST(StartSetup, TheColourKeepsFiveSixFiveTopBitsOfTheTableEntry) {
    struct Case {
        uint8_t red, green, blue;
        uint16_t colour;
    };
    // Low bits are dropped without rounding: 7, 3, 7 gives 0, while 8, 4, 8 sets the lowest bit of
    // each channel, 0x0800 + 0x0020 + 0x0001 = 0x0821.
    const Case cases[] = {
        {0xFF, 0x00, 0x00, 0xF800}, {0x00, 0xFF, 0x00, 0x07E0}, {0x00, 0x00, 0xFF, 0x001F},
        {0x07, 0x03, 0x07, 0x0000}, {0x08, 0x04, 0x08, 0x0821}, {0xFF, 0xFF, 0xFF, 0xFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(startPlayerColour(c.red, c.green, c.blue), c.colour) << int(c.red) << " " << int(c.green);
}

} // namespace
