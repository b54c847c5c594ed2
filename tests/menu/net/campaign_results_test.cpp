// A finished mission of the same campaign map folds its results into "XCHNG\STATE": flags and mines
// inside the region less its border, landnames and forces whole, objects moved to campaign coordinates;
// a region that does not fit is refused with the state unchanged.
#include "engine/bytes/byte_reader.h"
#include "menu/net/campaign_results.h"
#include "tests/menu/net/exchange_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The region at (10, 5) of 20 x 16 cells covers columns 10 to 29 and rows 5 to 20, so it lies
// wholly inside the 40 x 30 map and the undamaged results are accepted.
constexpr uint32_t W = 40, H = 30;                    // the campaign map
constexpr uint32_t OX = 10, OY = 5, RW = 20, RH = 16; // the mission's region
// With 4 cells left out on each side, the fold changes campaign columns 14 to 25 and rows 9 to 16
// only, which is 12 x 8 cells.
constexpr uint32_t BORDER = 4;

// One record is 10 bytes in the file: two 16-bit coordinates, which the fold moves, and six bytes
// that must come through as they were.
struct ObjectRecord {
    uint16_t x, y;
    uint8_t rest[6];
};

// Records are written field by field, so the file layout does not depend on how the compiler lays
// out the struct.
Bytes objectBytes(const std::vector<ObjectRecord>& records) {
    ByteWriter out;
    for (const ObjectRecord& record : records) {
        out.writeU16(record.x);
        out.writeU16(record.y);
        out.writeBytes(record.rest, sizeof record.rest);
    }
    return out.take();
}

// The constructor lays down both a campaign state and a matching set of game results, so a test
// that changes nothing has a fold that succeeds. It may use the const members below because they
// are initialised before its body runs.
class CampaignResultsTest : public ExchangeTest {
  protected:
    CampaignResultsTest() {
        writeFile("XCHNG/STATE/map_info", words({3, W, H}));
        writeFile("XCHNG/STATE/map_flags", stateFlags_);
        writeFile("XCHNG/STATE/map_mines", stateMines_);
        writeFile("XCHNG/STATE/map_landnames", patternBytes(90, 3));
        writeFile("XCHNG/STATE/map_objects", patternBytes(30, 4));
        writeFile("XCHNG/STATE/forces", patternBytes(32, 5));
        writeResults(OX, OY, RW, RH);
    }

    // Writes all six result files for a region. The layer sizes follow from the arguments, 4 bytes
    // a cell for flags and 1 for mines, so a region refused for its place still has layers of the
    // right length.
    void writeResults(uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
        writeFile("XCHNG/FROMGAME/map_info", words({x, y, width, height, 2}));
        writeFile("XCHNG/FROMGAME/map_flags", patternBytes(size_t{width} * height * 4, 11));
        writeFile("XCHNG/FROMGAME/map_mines", patternBytes(size_t{width} * height, 12));
        writeFile("XCHNG/FROMGAME/map_landnames", patternBytes(120, 13));
        writeFile("XCHNG/FROMGAME/mis_forces", patternBytes(64, 14));
        writeFile("XCHNG/FROMGAME/map_objects", objectBytes(objects_));
    }

    // A campaign layer after the fold: the game's cells inside the region less its border, the
    // campaign's everywhere else.
    Bytes expectedLayer(const Bytes& campaign, const Bytes& game, uint32_t cellBytes) const {
        // Starting from the campaign's bytes means that every cell the loops skip is expected to
        // be unchanged.
        Bytes expected = campaign;
        // Each layer is indexed by its own width. The first cell taken, campaign (14, 9), is cell
        // 9 * 40 + 14 = 374 of the state and cell 4 * 20 + 4 = 84 of the game's layer.
        for (uint32_t y = OY + BORDER; y < OY + RH - BORDER; ++y)
            for (uint32_t x = OX + BORDER; x < OX + RW - BORDER; ++x)
                for (uint32_t b = 0; b < cellBytes; ++b)
                    expected[(size_t{y} * W + x) * cellBytes + b] =
                        game[(size_t{y - OY} * RW + (x - OX)) * cellBytes + b];
        return expected;
    }

    const Bytes stateFlags_ = patternBytes(size_t{W} * H * 4, 1);
    const Bytes stateMines_ = patternBytes(size_t{W} * H, 2);
    const std::vector<ObjectRecord> objects_ = {
        {0, 0, {1, 2, 3, 4, 5, 6}},
        {100, 200, {7, 8, 9, 10, 11, 12}},
        {0xFF00, 0xFFF0, {13, 14, 15, 16, 17, 18}}, // wraps past 65535 in both coordinates
    };
};

TEST_F(CampaignResultsTest, TheBorderKeepsTheCampaignWhileFlagsAndMinesInsideChange) {
    ASSERT_TRUE(copyGameResultsToState());
    const Bytes flags = readFile("XCHNG/STATE/map_flags");
    const Bytes mines = readFile("XCHNG/STATE/map_mines");
    EXPECT_EQ(flags, expectedLayer(stateFlags_, readFile("XCHNG/FROMGAME/map_flags"), 4));
    EXPECT_EQ(mines, expectedLayer(stateMines_, readFile("XCHNG/FROMGAME/map_mines"), 1));
    // Inside the region but within its border: still the campaign's.
    EXPECT_EQ(mines[size_t{OY} * W + OX], stateMines_[size_t{OY} * W + OX]);
    // Row 3 of the region is the last border row. Column 10 is well clear of the side borders, so
    // only the row rule can keep this cell.
    EXPECT_EQ(mines[size_t{OY + 3} * W + OX + 10], stateMines_[size_t{OY + 3} * W + OX + 10]);
    // Just inside the border: the game's.
    EXPECT_NE(mines[size_t{OY + 4} * W + OX + 4], stateMines_[size_t{OY + 4} * W + OX + 4]);
}

TEST_F(CampaignResultsTest, LandnamesAndForcesAreTakenWhole) {
    ASSERT_TRUE(copyGameResultsToState());
    EXPECT_EQ(readFile("XCHNG/STATE/map_landnames"), readFile("XCHNG/FROMGAME/map_landnames"));
    // The file changes its name on the way, from mis_forces to forces. The new content also has a
    // different length from the old, so nothing of the old file may remain behind it.
    EXPECT_EQ(readFile("XCHNG/STATE/forces"), readFile("XCHNG/FROMGAME/mis_forces"));
}

TEST_F(CampaignResultsTest, ObjectsMoveByTheRegionOriginIn16BitArithmetic) {
    ASSERT_TRUE(copyGameResultsToState());
    const Bytes moved = readFile("XCHNG/STATE/map_objects");
    // The state held 30 bytes of objects before the fold as well, so the size alone proves little.
    // It does make sure that the reads below stay inside the data.
    ASSERT_EQ(moved.size(), objects_.size() * 10);
    ByteReader in(moved.data(), moved.size());
    for (const ObjectRecord& record : objects_) {
        // A cell is 32 object units, so the origin (10, 5) adds 320 to x and 160 to y. The cast
        // cuts the wider sum back to 16 bits, as the fold must.
        EXPECT_EQ(in.readU16(), static_cast<uint16_t>(record.x + OX * 32));
        EXPECT_EQ(in.readU16(), static_cast<uint16_t>(record.y + OY * 32));
        uint8_t rest[6];
        ASSERT_TRUE(in.readBytes(rest, sizeof rest));
        EXPECT_TRUE(std::equal(rest, rest + 6, record.rest));
    }
    // The third record starts at byte 20. Its expected values are written out without a cast, so
    // the wrap is checked apart from the loop above.
    ByteReader wrapped(moved.data() + 20, 4);
    // 65280 + 320 = 65600, which leaves 64 after the wrap. In y, 65520 + 160 = 65680 leaves 144.
    EXPECT_EQ(wrapped.readU16(), 0xFF00 + OX * 32 - 0x10000);
    EXPECT_EQ(wrapped.readU16(), 0xFFF0 + OY * 32 - 0x10000);
}

// Forces are the one result file whose absence does not refuse the fold; the refusal table below
// covers mines, landnames and objects.
TEST_F(CampaignResultsTest, AMissingForcesFileKeepsTheCampaignForcesAndSaysSo) {
    std::filesystem::remove(path("XCHNG/FROMGAME/mis_forces"));
    const Bytes forces = readFile("XCHNG/STATE/forces");
    ASSERT_TRUE(copyGameResultsToState());
    EXPECT_EQ(readFile("XCHNG/STATE/forces"), forces);
    EXPECT_EQ(log_.linesStartingWith("campaign state: no XCHNG\\FROMGAME\\mis_forces").size(), 1u);
}

// The damage functions in the table are not members of the fixture, so they cannot reach its
// protected helpers. These public wrappers open just the ones they need.
class CampaignResultsRefusalTest : public CampaignResultsTest {
  public:
    void results(uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
        writeResults(x, y, width, height);
    }
    void file(const std::string& name, const Bytes& bytes) { writeFile(name, bytes); }
    void remove(const std::string& name) { std::filesystem::remove(path(name)); }
};

using Test = CampaignResultsRefusalTest;

// The damage is a plain function pointer, so an entry's lambda must not capture anything and works
// only through the test it is given.
struct Refusal {
    const char* name;
    void (*damage)(Test& test);
};

// Each entry breaks one thing in an otherwise good set. A side of 7 is less than two borders of 4.
// 25 + 16 = 41 passes the width of 40, and 21 + 10 = 31 passes the height of 30. The origin
// 0xFFFFFFF8 plus 16 wraps to 8 in 32 bits, so a check on the plain sum would take it as fitting.
const Refusal REFUSALS[] = {
    {"narrower than 8", [](Test& t) { t.results(1, 1, 7, 10); }},
    {"lower than 8", [](Test& t) { t.results(1, 1, 10, 7); }},
    {"no width", [](Test& t) { t.results(0, 0, 0, 10); }},
    {"off the right edge", [](Test& t) { t.results(25, 0, 16, 10); }},
    {"off the bottom edge", [](Test& t) { t.results(0, 21, 10, 10); }},
    {"origin wraps", [](Test& t) { t.results(0xFFFFFFF8, 0, 16, 10); }},
    {"short campaign map_info",
     [](Test& t) {
         // Eight bytes hold the first word and the width of 40, but no height.
         t.file("XCHNG/STATE/map_info", Bytes{3, 0, 0, 0, 40, 0, 0, 0});
     }},
    {"short game map_info",
     [](Test& t) {
         // The region itself is complete here; only the fifth word is absent, and that is enough
         // to refuse.
         t.file("XCHNG/FROMGAME/map_info", words({10, 5, 20, 16}));
     }},
    {"short game flags",
     [](Test& t) { t.file("XCHNG/FROMGAME/map_flags", patternBytes(RW * RH * 4 - 1, 7)); }},
    {"short campaign mines", [](Test& t) { t.file("XCHNG/STATE/map_mines", patternBytes(W * (H - 1), 7)); }},
    {"no game mines", [](Test& t) { t.remove("XCHNG/FROMGAME/map_mines"); }},
    {"no game landnames", [](Test& t) { t.remove("XCHNG/FROMGAME/map_landnames"); }},
    {"no game objects", [](Test& t) { t.remove("XCHNG/FROMGAME/map_objects"); }},
    {"objects end inside a record",
     [](Test& t) { t.file("XCHNG/FROMGAME/map_objects", patternBytes(25, 7)); }},
};

TEST_F(CampaignResultsRefusalTest, ARegionThatDoesNotFitOrFilesThatAreShortChangeNothing) {
    for (const Refusal& refusal : REFUSALS) {
        // Undoes the previous entry's damage. All the game files are rewritten, but of the state
        // only map_info and map_mines, so an entry that damages another state file needs its own
        // restore here.
        writeResults(OX, OY, RW, RH);
        writeFile("XCHNG/STATE/map_info", words({3, W, H}));
        writeFile("XCHNG/STATE/map_mines", stateMines_);
        refusal.damage(*this);
        // The snapshot comes after the damage, since some entries alter the state themselves and
        // only the fold's own changes count.
        const auto before = snapshot("XCHNG/STATE");
        log_.clear();
        EXPECT_FALSE(copyGameResultsToState()) << refusal.name;
        EXPECT_EQ(snapshot("XCHNG/STATE"), before) << refusal.name;
        // A refusal is silent, unlike the missing forces file, which is logged.
        EXPECT_TRUE(log_.lines().empty()) << refusal.name;
    }
}

} // namespace
