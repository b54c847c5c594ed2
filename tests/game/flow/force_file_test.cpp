// The carried forces' file: "XCHNG\TOGAME\mis_forces" from the project's writer becomes the eight
// lists in file order; a damaged file (a count beyond its records or the list's room, counts that do
// not fit the records after them, an unknown or unterminated name) fails the start under "FORCES" and
// leaves no forces; a network game carries none; and "XCHNG\FROMGAME\mis_forces" is written with the
// lists in list order, empty in a network game, and a file that cannot be written is reported.
#include "game/session/session.h"
#include "tests/game/flow/force_world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int32_t O = MIS_FORCES_OCCUPANT;

// A tank with two crew and one passenger, then a medic of its own, for player 0; a rifleman for 3.
MisForces sampleForces() {
    MisForces forces;
    forces[0].records = {ForceWorld::fileRecord("fx_tank", 2, 1, 4),
                         ForceWorld::fileRecord("rifleman", O, O, 4),
                         ForceWorld::fileRecord("rifleman", O, O, 4),
                         ForceWorld::fileRecord("medic", O, O, 6), ForceWorld::fileRecord("medic", 0, 0, 6)};
    forces[3].records = {ForceWorld::fileRecord("rifleman", 0, 0, 9)};
    return forces;
}

class ForceFileTest : public ForceWorld {
  protected:
    static std::vector<ForceRecord> expectedList0() {
        return {record("fx_tank", 2, 1, 4), record("rifleman", O, O, 4), record("rifleman", O, O, 4),
                record("medic", O, O, 6), record("medic", 0, 0, 6)};
    }
    static bool allListsEmpty() {
        for (uint32_t player = 0; player < FORCE_LIST_COUNT; ++player)
            if (ForceList::recordCount(player) != 0)
                return false;
        return true;
    }
};

TEST_F(ForceFileTest, TheWritersFileBecomesTheListsInFileOrder) {
    writeForces(sampleForces());
    ASSERT_TRUE(readCampaignForces());
    EXPECT_EQ(ForceList::copyRecords(0), expectedList0());
    EXPECT_EQ(ForceList::copyRecords(3), std::vector<ForceRecord>{record("rifleman", 0, 0, 9)});
    EXPECT_EQ(ForceList::recordCount(1), 0u);
    // The tank and its passenger, and the medic.
    EXPECT_EQ(ForceList::unitCount(0), 3);
    EXPECT_EQ(ForceList::unitCount(3), 1);
    EXPECT_TRUE(forcesLines().empty());
}

struct DamagedCase {
    const char* name;
    std::function<void(MisForces&)> damage;
    ExchangeCut cut;
    const char* text; // in the "FORCES" report
};

const DamagedCase DAMAGED_CASES[] = {
    {"missing", [](MisForces&) {}, ExchangeCut::missing(), "no togame.forces"},
    {"cut inside a record", [](MisForces&) {}, ExchangeCut::firstBytes(4 + 36 + 20), "damaged togame.forces"},
    {"cut before the last counts", [](MisForces&) {}, ExchangeCut::firstBytes(4 + 5 * 36 + 8),
     "damaged togame.forces"},
    {"count beyond the records", [](MisForces& f) { f[5].countWord = 2; }, ExchangeCut::whole(),
     "counts more records than follow"},
    {"count beyond the room",
     [](MisForces& f) { f[7].records.assign(FORCE_LIST_ROOM + 1, ForceWorld::fileRecord("rifleman", 0, 0)); },
     ExchangeCut::whole(), "more records than it has room for"},
    {"unknown name", [](MisForces& f) { f[3].records[0].name = "nosuchunit"; }, ExchangeCut::whole(),
     "unknown unit nosuchunit in togame.forces"},
    {"name without terminator", [](MisForces& f) { f[3].records[0].name = "riflemanriflemanrifleman"; },
     ExchangeCut::whole(), "unknown unit riflemanrifleman in togame.forces"},
    {"crew beyond the records",
     [](MisForces& f) {
         f[3].records.push_back(ForceWorld::fileRecord("fx_tank", 1, 1));
         f[3].records.push_back(ForceWorld::fileRecord("rifleman", O, O));
     },
     ExchangeCut::whole(), "claims more occupants than records follow"},
    {"claims a unit as occupant", [](MisForces& f) { f[0].records[0].passengerCount = 2; },
     ExchangeCut::whole(), "claims a record that is not an occupant"},
    {"mixed counts", [](MisForces& f) { f[0].records[4].crewCount = O; }, ExchangeCut::whole(),
     "neither both -1 nor both at least 0"},
};

TEST_F(ForceFileTest, ADamagedFileFailsTheStartUnderForcesAndLeavesNoForces) {
    for (const DamagedCase& c : DAMAGED_CASES) {
        SCOPED_TRACE(c.name);
        // Forces of an earlier read must not survive a failed one.
        writeForces(sampleForces());
        ASSERT_TRUE(readCampaignForces());
        log_.clear();
        MisForces forces = sampleForces();
        c.damage(forces);
        writeForces(forces, c.cut);
        EXPECT_FALSE(readCampaignForces());
        EXPECT_TRUE(allListsEmpty());
        const std::vector<std::string> lines = forcesLines();
        ASSERT_FALSE(lines.empty());
        bool named = false;
        for (const std::string& line : lines)
            named = named || line.find(c.text) != std::string::npos;
        EXPECT_TRUE(named) << lines.front();
    }
}

TEST_F(ForceFileTest, ANetworkGameReadsNoFileAndWritesAnEmptyOne) {
    writeForces(sampleForces());
    ASSERT_TRUE(readCampaignForces());
    session.networkGame = 1;
    writeForces({}, ExchangeCut::missing());
    EXPECT_TRUE(readCampaignForces());
    EXPECT_TRUE(allListsEmpty());
    ForceList::assign(0, expectedList0());
    writeCampaignForces();
    EXPECT_TRUE(exists(std::string(GAME) + "/XCHNG/FROMGAME/mis_forces"));
    EXPECT_TRUE(fromGameForces().empty());
}

TEST_F(ForceFileTest, TheWrittenFileHoldsTheListsInListOrderAsTheWriterWouldWriteThem) {
    writeForces(sampleForces());
    ASSERT_TRUE(readCampaignForces());
    writeCampaignForces();
    EXPECT_EQ(fromGameForces(), encodeMisForces(sampleForces()));
    // The tools' reader, which the end-to-end tests look at a game's carried units with, reads back
    // the lists; a file cut inside a record or longer than its lists is refused.
    MisForces read;
    ASSERT_TRUE(decodeMisForces(fromGameForces(), read));
    EXPECT_EQ(read, sampleForces());
    std::vector<uint8_t> cut = fromGameForces();
    cut.pop_back();
    EXPECT_FALSE(decodeMisForces(cut, read));
    std::vector<uint8_t> longer = fromGameForces();
    longer.push_back(0);
    EXPECT_FALSE(decodeMisForces(longer, read));
    // An empty set of lists is eight zero counts.
    freeCampaignForces();
    writeCampaignForces();
    EXPECT_EQ(fromGameForces(), std::vector<uint8_t>(8 * 4, 0));
    EXPECT_TRUE(forcesLines().empty());
}

TEST_F(ForceFileTest, AFileThatCannotBeWrittenIsReportedUnderForces) {
    ForceList::assign(0, expectedList0());
    // A plain file where the folder should be: neither the folder nor the file can be made.
    writeFile(std::string(GAME) + "/XCHNG/FROMGAME", std::string("in the way"));
    writeCampaignForces();
    const std::vector<std::string> lines = forcesLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.front().find("can't write fromgame.forces"), std::string::npos) << lines.front();
}

} // namespace
