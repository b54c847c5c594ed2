// The network form of "XCHNG\menu.sav": 428 bytes with every field at its offset, read back as
// written; anything but one record, or a speed that would give ticks of no length, is refused.
#include "engine/bytes/little_endian.h"
#include "exchange/menu_sav.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Nation 4, colour 3 and team 1 differ, so swapping any two of them would fail the offset test.
MenuSav sample() {
    MenuSav record;
    record.speed = 5;
    record.options = {8, 10, 20, 300, 60, 500};
    record.seed = 0xCAFE1234;
    record.latencyMs = 100;
    record.localSlot = 1;
    record.nation = 4;
    record.colour = 3;
    record.team = 1;
    record.names[0] = "north";
    record.names[1] = "south";
    record.scrambled = 1;
    return record;
}

TEST(MenuSav, EveryFieldLiesAtItsOffset) {
    const std::vector<uint8_t> bytes = writeMenuSav(sample());
    // Fatal on purpose: the loads below reach up to byte 427 and would run past a shorter vector.
    ASSERT_EQ(bytes.size(), MENU_SAV_BYTES);
    EXPECT_EQ(loadU32LE(bytes.data() + 0), 5u);
    EXPECT_EQ(loadU32LE(bytes.data() + 4), 8u);
    // The last of six option words: 4 + 5 * 4 = 24, which puts the seed at 28.
    EXPECT_EQ(loadU32LE(bytes.data() + 24), 500u);
    EXPECT_EQ(loadU32LE(bytes.data() + 28), 0xCAFE1234u);
    EXPECT_EQ(loadU32LE(bytes.data() + 32), 100u);
    // Four single-byte fields fill 36 to 39, so the names begin at 40.
    EXPECT_EQ(bytes[36], 1);
    EXPECT_EQ(bytes[37], 4);
    EXPECT_EQ(bytes[38], 3);
    EXPECT_EQ(bytes[39], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 40)), "north");
    // Name fields are 32 bytes apart: 40 + 32 = 72. Building the string from a pointer relies on a
    // zero ending the name within its field.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 72)), "south");
    EXPECT_EQ(bytes[72 + 31], 0);
    // The last word of the record: 428 - 4 = 424.
    EXPECT_EQ(loadU32LE(bytes.data() + 424), 1u);
}

TEST(MenuSav, ARecordReadsBackAsWritten) {
    MenuSav read;
    ASSERT_TRUE(readMenuSav(writeMenuSav(sample()), read));
    const MenuSav expected = sample();
    EXPECT_EQ(read.speed, expected.speed);
    EXPECT_EQ(read.options, expected.options);
    EXPECT_EQ(read.seed, expected.seed);
    EXPECT_EQ(read.latencyMs, expected.latencyMs);
    EXPECT_EQ(read.localSlot, expected.localSlot);
    EXPECT_EQ(read.nation, expected.nation);
    EXPECT_EQ(read.colour, expected.colour);
    EXPECT_EQ(read.team, expected.team);
    EXPECT_EQ(read.names, expected.names);
    EXPECT_EQ(read.scrambled, expected.scrambled);
}

TEST(MenuSav, AnythingButOneRecordOrASpeedBeyond14IsRefused) {
    const std::vector<uint8_t> bytes = writeMenuSav(sample());
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> fast = bytes;
    // The speed is stored low byte first, and the sample's 5 leaves the upper three bytes at 0, so
    // changing byte 0 alone makes the speed 15.
    fast[0] = 15;
    std::vector<uint8_t> fastest = bytes;
    fastest[0] = 14;
    const Case refused[] = {{"empty", {}},
                            {"one byte short", {bytes.begin(), bytes.end() - 1}},
                            {"one byte long",
                             [&] {
                                 // The lambda is called on the spot, so the case holds a finished
                                 // copy and `bytes` itself stays one valid record.
                                 auto longer = bytes;
                                 longer.push_back(0);
                                 return longer;
                             }()},
                            {"speed 15", fast}};
    for (const Case& c : refused) {
        MenuSav record;
        // A marker: the valid bytes carry 0xCAFE1234 here, so a reader that filled the record
        // before refusing it would show.
        record.seed = 77;
        EXPECT_FALSE(readMenuSav(c.bytes, record)) << c.name;
        EXPECT_EQ(record.seed, 77u) << c.name << ": a refused record changes nothing";
    }
    // 14 is the highest speed taken, which pins the limit between 14 and 15.
    MenuSav record;
    EXPECT_TRUE(readMenuSav(fastest, record));
    EXPECT_EQ(record.speed, 14u);
}

TEST(MenuSav, TheExchangeFoldersFileIsWrittenAndReadBack) {
    TempFolder folder;
    // The file functions take no path, so the working folder decides where "XCHNG" is looked for.
    // Being declared after `folder`, this object is destroyed before it.
    WorkingFolder inside(folder.path());
    MenuSav record;
    EXPECT_FALSE(readMenuSavFile(record)) << "no file yet";
    EXPECT_FALSE(writeMenuSavFile(sample())) << "no exchange folder yet";
    // The writer does not make the folder itself, as the refusal above shows, so it has to exist
    // before the next write.
    std::filesystem::create_directory(folder.file("XCHNG"));
    ASSERT_TRUE(writeMenuSavFile(sample()));
    ASSERT_TRUE(readMenuSavFile(record));
    EXPECT_EQ(record.seed, 0xCAFE1234u);
    EXPECT_EQ(record.names[1], "south");
}

} // namespace
