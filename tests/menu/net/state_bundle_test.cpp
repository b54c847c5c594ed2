// The state bundle carries "XCHNG\STATE" inside savegames: what it writes comes back byte for byte, and
// a damaged bundle is refused whole, before any state file changes.
#include "engine/bytes/byte_reader.h"
#include "engine/file/file.h"
#include "engine/file/memory_stream.h"
#include "menu/net/state_bundle.h"
#include "tests/menu/net/exchange_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// As a size word this marks an item without a file, which is not the same as size 0. The single
// mission test also uses it as the -1 of "mapmis".
constexpr uint32_t MISSING = 0xFFFFFFFF;

// The bundle's files in their order, as the game folder names them.
const char* const ITEM_FILES[] = {"mapmis",        "map_info",      "map_rhombs",  "map_flags", "map_flags2",
                                  "map_obstacles", "map_airfields", "map_mini1",   "map_mini2", "map_mini3",
                                  "map_mini4",     "map_landnames", "map_objects", "map_mines", "forces"};
// Fifteen items. Tests and DAMAGES address them by position, for example 2 for the rhombs and 14
// for the forces, so the order above must not change.
constexpr size_t ITEMS = std::size(ITEM_FILES);

std::string stateFile(const std::string& name) {
    return "XCHNG/STATE/" + name;
}

// One item of a bundle as a test reads it back: its size word and its bytes.
struct Item {
    // Keeps MISSING as it was read. Bytes are empty for MISSING and for 0 alike, so only this word
    // tells the two apart.
    uint32_t size = 0;
    Bytes bytes;
};

// Splits a bundle by its own layout; fails the test when the layout does not hold.
std::vector<Item> splitBundle(const Bytes& bundle) {
    // Expects a start word, one size word with its bytes for each item, and an end word with
    // nothing after it. The layout is spelled out here and not taken from the code under test, so
    // a change of format fails even if writer and reader still agree.
    ByteReader in(bundle.data(), bundle.size());
    EXPECT_EQ(in.readU32(), 0x56555254u); // "TRUV" on disk
    std::vector<Item> items;
    for (size_t i = 0; i < ITEMS; ++i) {
        Item item;
        item.size = in.readU32();
        // MISSING is a mark and not a length: no bytes follow it, and resizing to it would ask for
        // almost 4 GB.
        if (item.size != MISSING) {
            item.bytes.resize(item.size);
            EXPECT_TRUE(in.readBytes(item.bytes.data(), item.size));
        }
        items.push_back(item);
    }
    EXPECT_EQ(in.readU32(), 0x55525456u); // "VTRU" on disk
    // A read past the end at an earlier point shows up here, and the line after it catches bytes
    // left over.
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(in.remaining(), 0u);
    return items;
}

class StateBundleTest : public ExchangeTest {
  protected:
    // The state of a campaign on a map of 128 x 128 cells: one minimap only.
    void writeCampaignState() {
        // 16384 cells. Twelve of the fifteen files are written, all but the three larger minimaps.
        // Several have equal sizes, such as rhombs and flags with 65536 bytes each, so every
        // pattern has its own seed to expose swapped items.
        constexpr size_t CELLS = 128 * 128;
        writeFile(stateFile("mapmis"), words({3, 2, 1}));
        writeFile(stateFile("map_info"), words({7, 128, 128}));
        writeFile(stateFile("map_rhombs"), patternBytes(CELLS * 4, 1));
        writeFile(stateFile("map_flags"), patternBytes(CELLS * 4, 2));
        writeFile(stateFile("map_flags2"), patternBytes(CELLS, 3));
        writeFile(stateFile("map_obstacles"), patternBytes(CELLS * 2, 4));
        writeFile(stateFile("map_airfields"), patternBytes(40, 5));
        writeFile(stateFile("map_mini1"), patternBytes(CELLS * 2, 6));
        writeFile(stateFile("map_landnames"), patternBytes(300, 7));
        writeFile(stateFile("map_objects"), patternBytes(10 * 17, 8));
        writeFile(stateFile("map_mines"), patternBytes(CELLS, 9));
        writeFile(stateFile("forces"), patternBytes(32, 10));
    }

    // Bundles whatever STATE holds at the moment, so a test has to write its state files before
    // the call.
    Bytes writeBundle() {
        MemoryStream stream;
        EXPECT_EQ(writeStateFiles(stream), 1);
        return stream.take();
    }

    // Leaves an empty STATE folder, so the files found after a read can only come from the bundle.
    void clearState() {
        std::filesystem::remove_all(path("XCHNG/STATE"));
        makeFolder("XCHNG/STATE");
    }
};

TEST_F(StateBundleTest, ACampaignOnA128CellMapComesBackByteForByteWithoutTheLargerMinimaps) {
    writeCampaignState();
    const auto before = snapshot("XCHNG/STATE");
    const Bytes bundle = writeBundle();

    const std::vector<Item> items = splitBundle(bundle);
    ASSERT_EQ(items.size(), ITEMS);
    for (size_t i = 0; i < ITEMS; ++i) {
        const std::string name = stateFile(ITEM_FILES[i]);
        // Only files that existed are compared by content; the three absent minimaps are checked
        // by their size below.
        if (before.count(name) != 0) {
            EXPECT_EQ(items[i].bytes, before.at(name)) << name;
        }
    }
    for (size_t i = 8; i <= 10; ++i) // map_mini2 .. map_mini4
        EXPECT_EQ(items[i].size, 0u) << ITEM_FILES[i];

    clearState();
    MemoryStream in(bundle);
    EXPECT_TRUE(readStateFiles(in));
    // Comparing the whole folder also rules out extra files, so an item of size 0 must not leave
    // an empty minimap.
    EXPECT_EQ(snapshot("XCHNG/STATE"), before);
    EXPECT_FALSE(exists(stateFile("map_mini2")));
    EXPECT_FALSE(exists(stateFile("map_mini4")));
}

TEST_F(StateBundleTest, ASingleMissionBundlesItsMapmisAndEmptyItemsThatComeBackAsEmptyFiles) {
    // Two words of -1, the "mapmis" of a mission without a campaign, and the only file in STATE
    // here.
    const Bytes mapmis = words({MISSING, MISSING});
    writeFile(stateFile("mapmis"), mapmis);
    const Bytes bundle = writeBundle();

    const std::vector<Item> items = splitBundle(bundle);
    ASSERT_EQ(items.size(), ITEMS);
    EXPECT_EQ(items[0].bytes, mapmis);
    for (size_t i = 1; i < ITEMS; ++i) {
        // Searching backwards from position 0 can match only at the start, so this is true for the
        // names that begin with "map_mini".
        const bool minimap = std::string(ITEM_FILES[i]).rfind("map_mini", 0) == 0;
        // Absence is written in two ways: size 0 for a minimap, MISSING for any other file.
        EXPECT_EQ(items[i].size, minimap ? 0u : MISSING) << ITEM_FILES[i];
        EXPECT_TRUE(items[i].bytes.empty());
    }

    clearState();
    MemoryStream in(bundle);
    EXPECT_TRUE(readStateFiles(in));
    EXPECT_EQ(readFile(stateFile("mapmis")), mapmis);
    for (size_t i = 1; i < ITEMS; ++i) {
        const bool minimap = std::string(ITEM_FILES[i]).rfind("map_mini", 0) == 0;
        // Reading keeps the two apart: the ten MISSING items become empty files, while the four
        // minimaps are not made at all.
        EXPECT_EQ(exists(stateFile(ITEM_FILES[i])), !minimap) << ITEM_FILES[i];
        if (!minimap) {
            EXPECT_TRUE(readFile(stateFile(ITEM_FILES[i])).empty()) << ITEM_FILES[i];
        }
    }
}

TEST_F(StateBundleTest, AMinimapOfSizeZeroLeavesAnExistingMinimapAsItWas) {
    const Bytes bundle = writeBundle(); // nothing in STATE: every minimap has size 0
    const Bytes mini = patternBytes(64, 11);
    writeFile(stateFile("map_mini3"), mini);
    MemoryStream in(bundle);
    EXPECT_TRUE(readStateFiles(in));
    // Size 0 means that the item is passed over, so the reader must neither empty nor delete the
    // file already there.
    EXPECT_EQ(readFile(stateFile("map_mini3")), mini);
}

// A bundle of the campaign state, damaged in one way.
struct Damage {
    const char* name;
    // A plain function pointer is enough, since the lambdas in DAMAGES capture nothing.
    void (*apply)(Bytes& bundle);
};

// Offset of item i's size word in a bundle written from writeCampaignState.
size_t itemOffset(const Bytes& bundle, size_t item) {
    // Walks the size words from behind the start marker, stepping over the bytes of each item that
    // has some. Item 2 starts at 36: 4 for the marker, then 4 + 12 each for "mapmis" and
    // "map_info". The bundle must still be sound up to that item, so damage is placed after the
    // offset is known.
    ByteReader in(bundle.data(), bundle.size());
    in.skip(4);
    for (size_t i = 0; i < item; ++i) {
        const uint32_t size = in.readU32();
        if (size != MISSING)
            in.skip(size);
    }
    return in.position();
}

// Writes the low byte first, as the bundle stores its words. All four bytes have to lie inside the
// bundle, since nothing is checked here.
void setWord(Bytes& bundle, size_t at, uint32_t value) {
    bundle[at] = static_cast<uint8_t>(value);
    bundle[at + 1] = static_cast<uint8_t>(value >> 8);
    bundle[at + 2] = static_cast<uint8_t>(value >> 16);
    bundle[at + 3] = static_cast<uint8_t>(value >> 24);
}

// The forces case is the subtle one: the item has 32 bytes and four of end marker follow, so 33
// bytes can still be read. Only the end marker, now one byte short, gives the damage away. The cut
// inside the rhombs keeps their size word and 100 of the 65536 bytes, and the other cut keeps half
// of a size word.
const Damage DAMAGES[] = {
    {"start marker", [](Bytes& b) { b[0] ^= 0x01; }},
    {"end marker", [](Bytes& b) { b[b.size() - 1] = 'X'; }},
    {"no end marker", [](Bytes& b) { b.resize(b.size() - 4); }},
    {"cut inside the rhombs", [](Bytes& b) { b.resize(itemOffset(b, 2) + 4 + 100); }},
    {"cut inside a size word", [](Bytes& b) { b.resize(itemOffset(b, 5) + 2); }},
    {"forces past the end", [](Bytes& b) { setWord(b, itemOffset(b, 14), 33); }},
    {"size far past the end", [](Bytes& b) { setWord(b, itemOffset(b, 3), 0x7FFFFFF0); }},
    {"empty stream", [](Bytes& b) { b.clear(); }},
};

TEST_F(StateBundleTest, EachDamagedBundleIsRefusedAndLeavesTheStateByteIdentical) {
    writeCampaignState();
    const Bytes bundle = writeBundle();
    // The state the damaged bundles meet differs from the bundle's, so a write would show.
    clearState();
    writeFile(stateFile("mapmis"), words({9, 9, 9}));
    writeFile(stateFile("map_flags"), patternBytes(500, 42));
    // Taken once before the loop, so a file changed by one damaged bundle would also fail the
    // cases after it.
    const auto before = snapshot("XCHNG/STATE");
    for (const Damage& damage : DAMAGES) {
        // A fresh copy for each case, so that damages don't add up.
        Bytes damaged = bundle;
        damage.apply(damaged);
        MemoryStream in(damaged);
        EXPECT_FALSE(readStateFiles(in)) << damage.name;
        EXPECT_EQ(snapshot("XCHNG/STATE"), before) << damage.name;
    }
}

TEST_F(StateBundleTest, AGzipStreamThatCannotTellItsSizeRefusesALengthPastItsEnd) {
    writeCampaignState();
    const Bytes bundle = writeBundle();
    // Cleared once for all cases: none of the damaged bundles may create a file, so STATE has to
    // stay empty to the end of the loop.
    clearState();
    for (const Damage& damage : DAMAGES) {
        Bytes damaged = bundle;
        damage.apply(damaged);
        {
            // The inner block ends the writer before the same file is opened for reading. The
            // checked close makes sure that a refusal below comes from the damage and not from an
            // incomplete file.
            GzFileStream out;
            ASSERT_TRUE(out.open("bundle.gz", OPEN_CREATE));
            ASSERT_EQ(out.write(damaged.data(), static_cast<uint32_t>(damaged.size())),
                      static_cast<int32_t>(damaged.size()));
            ASSERT_TRUE(out.closeChecked());
        }
        GzFileStream in;
        ASSERT_TRUE(in.open("bundle.gz", OPEN_READ));
        // A length can't be held against the size of this stream beforehand, so the reader has to
        // notice that the bytes run out.
        EXPECT_FALSE(readStateFiles(in)) << damage.name;
        EXPECT_TRUE(snapshot("XCHNG/STATE").empty()) << damage.name;
    }
}

TEST_F(StateBundleTest, AGzipStreamCarriesASoundBundle) {
    writeCampaignState();
    const auto before = snapshot("XCHNG/STATE");
    {
        GzFileStream out;
        ASSERT_TRUE(out.open("bundle.gz", OPEN_CREATE));
        // Writes straight into the gzip stream. Its success shows that the refusals in the test
        // before this one are due to the damage and not to the kind of stream.
        EXPECT_EQ(writeStateFiles(out), 1);
        ASSERT_TRUE(out.closeChecked());
    }
    clearState();
    GzFileStream in;
    ASSERT_TRUE(in.open("bundle.gz", OPEN_READ));
    EXPECT_TRUE(readStateFiles(in));
    EXPECT_EQ(snapshot("XCHNG/STATE"), before);
}

TEST_F(StateBundleTest, TheBundleIsReadFromWhereTheStreamStandsAndLeavesTheStreamAfterItsEnd) {
    writeCampaignState();
    const Bytes bundle = writeBundle();
    // Puts one word before the bundle and one byte behind it, the way a savegame has other data on
    // both sides.
    Bytes framed = words({0x01090904});
    framed.insert(framed.end(), bundle.begin(), bundle.end());
    framed.push_back(0xAB);
    clearState();
    MemoryStream in(framed);
    // Moves past the leading word. A reader that went back to the start of the stream would meet
    // that word instead of the start marker.
    ASSERT_EQ(in.seek(4, STREAM_SEEK_START), 4);
    EXPECT_TRUE(readStateFiles(in));
    uint8_t next = 0;
    // The next byte must be the added one, so the reader took exactly the bundle: no byte too many
    // and none left.
    EXPECT_EQ(in.read(&next, 1), 1);
    EXPECT_EQ(next, 0xAB);
}

TEST_F(StateBundleTest, AStreamThatTakesNoBytesAnswersFailure) {
    writeCampaignState();
    MemoryStream closed;
    // Closing the stream makes its writes fail, and writeStateFiles has to pass that on as 0
    // although the state files themselves are complete.
    closed.close();
    EXPECT_EQ(writeStateFiles(closed), 0);
}

} // namespace
