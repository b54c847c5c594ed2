// The mission groups' records: what a record of "mis_groups" (written by the mission writer of tools/)
// becomes, what a short or missing file leaves reset, the reset of network games, the support check of
// the per-tick step, the accumulator's cycle, the waypoint cycle and the 83-byte savegame record.
#include "game/flow/mission_group.h"

#include "engine/file/memory_stream.h"
#include "game/flow/savegame.h"
#include "game/session/session.h"
#include "tests/engine/file/file_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/mission/mission_group_files.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The fields a group takes from its file record, and the ones loading sets.
struct GroupFields {
    uint8_t owner;
    uint8_t mode;
    uint32_t flags;
    // The group's two-element arrays are spread over single fields here, first element in A and
    // second in B.
    uint8_t zoneA, zoneB;
    uint8_t leaderA, leaderB;
    uint8_t entryPoint;
    uint8_t arrivalZone;
    uint32_t arrivalDelay;
    uint32_t supportInterval;
    uint16_t mannedThreshold;
    uint32_t supportIntervalAbove;
    uint8_t health, ammo, skill, morale;
    uint32_t lastSupportTick;
    int32_t waypointIndex;
    int32_t waypointCount;
    // The defaulted comparison covers each field, so a field added to the struct takes part at
    // once. The positional lists in this file must then grow in the same order.
    bool operator==(const GroupFields&) const = default;
};

// The values are matched to GroupFields by position. Many neighbours share a type, so two swapped
// lines would still compile and merely compare the wrong fields.
GroupFields fieldsOf(const MissionGroup& group) {
    return {group.owner,
            group.mode,
            group.flags,
            group.zones[0],
            group.zones[1],
            group.leaderGroups[0],
            group.leaderGroups[1],
            group.entryPoint,
            group.arrivalZone,
            group.arrivalDelay,
            group.supportInterval,
            group.mannedThreshold,
            group.supportIntervalAbove,
            group.arrivalHealth,
            group.arrivalAmmo,
            group.arrivalSkill,
            group.arrivalMorale,
            group.lastSupportTick,
            group.waypointIndex,
            group.waypointCount};
}

// GoogleTest finds this function through the namespace of its argument and uses it in failure
// messages. The int{} conversions matter because a uint8_t would be streamed as a character.
void PrintTo(const GroupFields& f, std::ostream* os) {
    *os << "{owner " << int{f.owner} << ", mode " << int{f.mode} << ", flags " << f.flags << ", zones "
        << int{f.zoneA} << "/" << int{f.zoneB} << ", leaders " << int{f.leaderA} << "/" << int{f.leaderB}
        << ", entry " << int{f.entryPoint} << ", arrival zone " << int{f.arrivalZone} << ", delay "
        << f.arrivalDelay << ", intervals " << f.supportInterval << "/" << f.supportIntervalAbove
        << ", threshold " << f.mannedThreshold << ", percents " << int{f.health} << "/" << int{f.ammo} << "/"
        << int{f.skill} << "/" << int{f.morale} << ", last call " << f.lastSupportTick << ", waypoint "
        << f.waypointIndex << " of " << f.waypointCount << "}";
}

// A reset group of a number: its owner is the number modulo 12, it never calls support and its
// arrivals would come at full strength with neutral morale.
GroupFields resetFields(int32_t number) {
    GroupFields f{};
    // The result lies between 0 and 11, so a reset group does not get owner 12, which stands for
    // nobody. Group 25 gets owner 1.
    f.owner = static_cast<uint8_t>(number % 12);
    f.supportInterval = SUPPORT_INTERVAL_NEVER;
    f.supportIntervalAbove = SUPPORT_INTERVAL_NEVER;
    f.health = f.ammo = f.skill = 100;
    f.morale = 50;
    // The cycle stands before its first pair, so that the first step lands on pair 0.
    f.waypointIndex = -1;
    return f;
}

// A group with something in every field that loading or resetting must replace.
void dirty(MissionGroup& group) {
    group.owner = 7;
    group.lastSupportTick = 999;
    // The pair has to be added before the step below. Together they leave a count of 1, an index
    // of 0 and the zones 3 and 4, none of which match a freshly reset group.
    group.addWaypoint(3, 4);
    group.nextWaypoint();
    group.supportInterval = 1;
}

class MissionGroupTest : public FileTest {
  protected:
    // The folder must exist before it can become the working folder. The loader takes no path and
    // looks for the file relative to the working folder, which is where writeGroups puts it.
    MissionGroupTest() {
        makeFolder("game");
        working_ = std::make_unique<WorkingFolder>(root_ + "/game");
        resetMissionGroups();
        session.tickCount = 0;
    }
    // The working folder is left here, before the base class destructor runs.
    ~MissionGroupTest() override {
        working_.reset();
        resetMissionGroups();
        session.tickCount = 0;
    }

    void writeGroups(const std::vector<MisGroupRecord>& records, ExchangeCut cut = ExchangeCut::whole()) {
        std::string error;
        // ASSERT returns from this helper alone. After a failed write the calling test carries on,
        // though it is already marked as failed.
        ASSERT_TRUE(writeMisGroups(root_ + "/game", records, cut, error)) << error;
    }
    std::vector<std::string> missionLines() const {
        return log_.linesStartingWith(std::string(MISSION_TAG) + ": ");
    }

  private:
    std::unique_ptr<WorkingFolder> working_;
};

struct FileRecordCase {
    const char* name;
    MisGroupRecord written;
    GroupFields loaded;
};

// Loading gives every group owner 12, no support call yet and an empty waypoint cycle.
constexpr uint8_t NOBODY = MISSION_GROUP_OWNER_NOBODY;

// Record fields that a case does not name keep the defaults of MisGroupRecord: both intervals
// never, three percents at 100 and morale at 50. The first word splits at bit 4: 0x35 gives mode 5
// and flags 3, 0x1232 gives mode 2 and flags 0x123.
const FileRecordCase FILE_RECORD_CASES[] = {
    {"the first word holds the mode in its low four bits and the flags above",
     {.modeWord = 0x35},
     {NOBODY, 5, 3, 0, 0, 0, 0, 0, 0, 0, MIS_GROUPS_NEVER, 0, MIS_GROUPS_NEVER, 100, 100, 100, 50, 0, -1, 0}},
    {"the flags are the word's top 28 bits",
     {.modeWord = 0xFFFFFFFF},
     {NOBODY,           15, 0x0FFFFFFF,       0,   0,   0,   0,  0, 0,  0,
      MIS_GROUPS_NEVER, 0,  MIS_GROUPS_NEVER, 100, 100, 100, 50, 0, -1, 0}},
    {"every field from its place",
     {.modeWord = 0x1232,
      .zoneA = 11,
      .zoneB = 12,
      .leaderA = 21,
      .leaderB = 22,
      .entryPoint = 9,
      .arrivalZone = 33,
      .arrivalDelay = 0x01020304,
      .supportInterval = 750,
      .mannedThreshold = 0xBEEF,
      .supportIntervalAbove = 0x00A0B0C0,
      .health = 61,
      .ammo = 62,
      .skill = 63,
      .morale = 64},
     {NOBODY, 2,      0x123,      11, 12, 21, 22, 9, 33, 0x01020304,
      750,    0xBEEF, 0x00A0B0C0, 61, 62, 63, 64, 0, -1, 0}},
    {"health 0 becomes 1, the other percents may be 0",
     {.supportInterval = 0, .health = 0, .ammo = 0, .skill = 0, .morale = 0},
     {NOBODY, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, MIS_GROUPS_NEVER, 1, 0, 0, 0, 0, -1, 0}},
    {"percents above 100 become 100",
     {.health = 101, .ammo = 200, .skill = 255, .morale = 150},
     {NOBODY,           0,   0,   0,   0,   0, 0,  0, 0, 0, MIS_GROUPS_NEVER, 0,
      MIS_GROUPS_NEVER, 100, 100, 100, 100, 0, -1, 0}},
};

TEST_F(MissionGroupTest, AFileRecordFillsItsGroupWithClampedPercentsAndNoOwnerYet) {
    constexpr int32_t GROUP = 41;
    for (const FileRecordCase& c : FILE_RECORD_CASES) {
        SCOPED_TRACE(c.name);
        // The other 99 records hold defaults, so in the cases with changed fields a loader that
        // read from a wrong offset would show up.
        std::vector<MisGroupRecord> records(MISSION_GROUP_COUNT);
        records[GROUP] = c.written;
        writeGroups(records);
        // Done just before loading, so that fields the file says nothing about must be replaced
        // too: the support tick goes from 999 to 0 and the waypoint index from 0 to -1.
        dirty(g_missionGroups[GROUP]);
        ASSERT_TRUE(loadMissionGroups());
        EXPECT_EQ(fieldsOf(g_missionGroups[GROUP]), c.loaded);
        EXPECT_TRUE(missionLines().empty());
    }
}

struct ShortFileCase {
    const char* name;
    ExchangeCut cut;
    int32_t kept; // groups read from the file; the others are reset
    const char* logged;
};

TEST_F(MissionGroupTest, AShortOrMissingFileLeavesTheGroupsItLacksResetAndSaysSo) {
    // A cut of 41 records less one byte still counts as 40: a record that is not complete is not
    // used, and its group is reset like the ones after it.
    const ShortFileCase cases[] = {
        {"whole", ExchangeCut::whole(), 100, nullptr},
        {"40 records", ExchangeCut::firstBytes(40 * MIS_GROUPS_RECORD_SIZE), 40,
         "MISSION: XCHNG\\TOGAME\\mis_groups holds 40 of the 100 mission groups; the others are reset\n"},
        {"40 records and most of the next", ExchangeCut::firstBytes(41 * MIS_GROUPS_RECORD_SIZE - 1), 40,
         "MISSION: XCHNG\\TOGAME\\mis_groups holds 40 of the 100 mission groups; the others are reset\n"},
        {"empty", ExchangeCut::firstBytes(0), 0,
         "MISSION: XCHNG\\TOGAME\\mis_groups holds 0 of the 100 mission groups; the others are reset\n"},
        {"missing", ExchangeCut::missing(), 0,
         "MISSION: no XCHNG\\TOGAME\\mis_groups; every mission group is reset\n"},
    };
    std::vector<MisGroupRecord> records(MISSION_GROUP_COUNT);
    // Each record carries its own index. Record 5 has the word 0x51, mode 1 with flags 5, and a
    // support interval of 5, so a group filled from the wrong record is noticed.
    for (uint32_t i = 0; i < records.size(); ++i)
        records[i] = {.modeWord = i << 4 | 1, .supportInterval = i, .health = 7};
    for (const ShortFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The log collects across cases, so without this the lines of an earlier case would be
        // compared again.
        log_.clear();
        writeGroups(records, c.cut);
        for (MissionGroup& group : g_missionGroups)
            dirty(group);
        // Loading reports success even when the file is missing: a short file is logged, not
        // treated as a failure.
        ASSERT_TRUE(loadMissionGroups());
        for (int32_t i = 0; i < MISSION_GROUP_COUNT; ++i) {
            GroupFields expected = resetFields(i);
            // The owner tells the two kinds of group apart. With 40 records kept, group 39 was
            // loaded and belongs to nobody, while group 40 was reset and has owner 40 % 12 = 4.
            if (i < c.kept) {
                expected = {NOBODY,
                            1,
                            static_cast<uint32_t>(i),
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            static_cast<uint32_t>(i),
                            0,
                            MIS_GROUPS_NEVER,
                            7,
                            100,
                            100,
                            50,
                            0,
                            -1,
                            0};
            }
            EXPECT_EQ(fieldsOf(g_missionGroups[i]), expected) << "group " << i;
        }
        if (c.logged == nullptr)
            EXPECT_TRUE(missionLines().empty());
        else
            EXPECT_EQ(missionLines(), std::vector<std::string>{c.logged});
    }
}

TEST_F(MissionGroupTest, FileBytesNamingNoZoneGroupOrEntryPointAreKeptAndReported) {
    std::vector<MisGroupRecord> records(MISSION_GROUP_COUNT);
    // Valid and invalid bytes are mixed in one record: zone 64 and leader group 99 are the highest
    // that exist, 65 and 100 the first that do not.
    records[3] = {
        .zoneA = 64, .zoneB = 65, .leaderA = 99, .leaderB = 100, .entryPoint = 16, .arrivalZone = 200};
    // The limits of zone, leader group, entry point and arrival zone, which must pass without a
    // message.
    records[4] = {.zoneA = 64, .leaderB = 99, .entryPoint = 15, .arrivalZone = 64};
    writeGroups(records);
    ASSERT_TRUE(loadMissionGroups());
    // The unusable bytes stay in the group as read, so code that uses these fields has to check
    // their range itself.
    const MissionGroup& group = g_missionGroups[3];
    EXPECT_EQ(group.zones[1], 65);
    EXPECT_EQ(group.leaderGroups[1], 100);
    EXPECT_EQ(group.entryPoint, 16);
    EXPECT_EQ(group.arrivalZone, 200);
    EXPECT_EQ(
        missionLines(),
        (std::vector<std::string>{
            "MISSION: group 3 of mis_groups names zone 65, which does not exist; it names nothing\n",
            "MISSION: group 3 of mis_groups names leader group 100, which does not exist; it names nothing\n",
            "MISSION: group 3 of mis_groups names entry point 16, which does not exist; it names nothing\n",
            "MISSION: group 3 of mis_groups names arrival zone 200, which does not exist; it names "
            "nothing\n"}));
}

TEST_F(MissionGroupTest, ANetworkGameResetsEveryGroupToAnOwnerByNumberThatNeverCallsSupport) {
    for (MissionGroup& group : g_missionGroups)
        dirty(group);
    resetMissionGroups();
    for (int32_t i = 0; i < MISSION_GROUP_COUNT; ++i)
        EXPECT_EQ(fieldsOf(g_missionGroups[i]), resetFields(i)) << "group " << i;
    MissionGroup& group = g_missionGroups[25];
    EXPECT_EQ(group.owner, 1);
    // With support waiting and nobody manned, the group still never calls by itself.
    group.supportAvailable = 3;
    // 4096 ticks are 256 rounds of the sixteen-tick cycle, so the phase of the support check comes
    // up many times.
    for (uint32_t tick = 1; tick <= 4096; ++tick) {
        session.tickCount = tick;
        updateMissionGroups(tick);
    }
    EXPECT_EQ(group.lastSupportTick, 0u);
}

struct SupportCase {
    const char* name;
    uint32_t interval;
    uint32_t intervalAbove;
    uint16_t threshold;
    uint16_t manned;
    uint16_t supportAvailable;
    std::vector<uint32_t> calls; // the ticks of 1..100 at which the group calls
};

// The check runs when the tick modulo 16 is 9. With an interval of 30, ticks 9 and 25 come too
// early and 41 calls. At 57 only 16 ticks have passed, at 73 it is 32, so the group calls again.
// With 40 the calls fall at 41 and, 48 ticks later, at 89.
TEST_F(MissionGroupTest, TheSupportCheckCallsInPhaseNineOnceTheIntervalHasPassed) {
    const SupportCase cases[] = {
        {"interval 0: every 16 ticks", 0, SUPPORT_INTERVAL_NEVER, 0, 0, 1, {9, 25, 41, 57, 73, 89}},
        {"nothing to call", 0, SUPPORT_INTERVAL_NEVER, 0, 0, 0, {}},
        {"an interval of 30 ticks", 30, SUPPORT_INTERVAL_NEVER, 0, 0, 2, {41, 73}},
        {"more manned than the threshold: the longer interval", 0, 40, 2, 3, 1, {41, 89}},
        {"more manned than the threshold and never above it", 0, SUPPORT_INTERVAL_NEVER, 2, 3, 1, {}},
        {"as many manned as the threshold: the shorter interval", 0, 40, 3, 3, 1, {9, 25, 41, 57, 73, 89}},
    };
    for (const SupportCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the last support tick back to 0, so the interval of each case is measured from the
        // same start.
        resetMissionGroups();
        MissionGroup& group = g_missionGroups[12];
        group.supportInterval = c.interval;
        group.supportIntervalAbove = c.intervalAbove;
        group.mannedThreshold = c.threshold;
        group.manned = c.manned;
        group.supportAvailable = c.supportAvailable;
        std::vector<uint32_t> calls;
        for (uint32_t tick = 1; tick <= 100; ++tick) {
            session.tickCount = tick;
            // A call is recognised by the change of this field. The available support is not used
            // up by it: a count of 1 is enough for six calls.
            const uint32_t before = group.lastSupportTick;
            updateMissionGroups(tick);
            if (group.lastSupportTick != before) {
                EXPECT_EQ(group.lastSupportTick, tick);
                calls.push_back(tick);
            }
        }
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_F(MissionGroupTest, TheTargetSumsClearInPhaseZeroAndBecomeTheirMeanInPhaseTwo) {
    MissionGroup& group = g_missionGroups[8];
    group.targetCount = 4;
    group.targetX = 103;
    group.targetY = -42;
    group.alarm = 1;
    group.update(1);
    EXPECT_EQ(group.targetX, 103) << "phase 1 belongs to the units";
    // 103 / 4 gives 25 and -42 / 4 gives -10, rounded towards zero. The count is unsigned, so the
    // division has to be done in signed arithmetic or a negative sum would turn into a huge
    // positive number.
    group.update(2);
    EXPECT_EQ(group.targetX, 25);
    EXPECT_EQ(group.targetY, -10) << "signed and truncated";
    EXPECT_EQ(group.alarm, 1);
    // Phase 0 starts a new round: sums, count and alarm are cleared together, so no contribution
    // of the last round leaks into the next mean.
    group.update(0);
    EXPECT_EQ(group.targetCount, 0u);
    EXPECT_EQ(group.targetX, 0);
    EXPECT_EQ(group.targetY, 0);
    EXPECT_EQ(group.alarm, 0);
    // A sum without a count. Phase 2 must leave it alone, since dividing would mean dividing by 0.
    group.targetX = 50;
    group.update(2);
    EXPECT_EQ(group.targetX, 50) << "nothing counted, nothing divided";
}

TEST_F(MissionGroupTest, TheCensusSumsTakeTheCountersTheMaskSelects) {
    MissionGroup& group = g_missionGroups[30];
    // The counters fill different decimal places, so a sum shows which ones went into it: 4321 is
    // all four, 4001 the first and the last.
    group.manned = 1;
    group.unmanned = 20;
    group.supportAvailable = 300;
    group.arriving = 4000;
    group.mannedBySide[2] = 5;
    group.unmannedBySide[2] = 60;
    group.supportBySide[2] = 700;
    group.arrivingBySide[2] = 8000;
    EXPECT_EQ(group.count(0), 0u);
    EXPECT_EQ(group.count(CENSUS_MANNED | CENSUS_ARRIVING), 4001u);
    EXPECT_EQ(group.count(15), 4321u);
    EXPECT_EQ(group.countBySide(CENSUS_UNMANNED | CENSUS_SUPPORT_AVAILABLE, 2), 760u);
    EXPECT_EQ(group.countBySide(15, 1), 0u);
    // Sides 4 and -1 lie outside the per-side counters, so they must give 0 without the arrays
    // being read.
    EXPECT_EQ(group.countBySide(15, 4), 0u) << "no side 4";
    EXPECT_EQ(group.countBySide(15, -1), 0u);
}

TEST_F(MissionGroupTest, TheWaypointCycleHoldsSixteenPairsAndVisitsThemInTurn) {
    MissionGroup& group = g_missionGroups[5];
    // Stepping an empty cycle still moves the index from -1 to 0. The savegame check therefore has
    // to accept index 0 together with count 0.
    group.nextWaypoint();
    EXPECT_EQ(group.zones[0], 0) << "an empty cycle stands on its cleared first pair";
    EXPECT_EQ(group.zones[1], 0);

    // Needed after the step above, which moved the index. Clearing puts the cycle back before its
    // first pair, so that the first step visits 1/2.
    group.clearWaypoints();
    group.addWaypoint(1, 2);
    group.addWaypoint(3, 4);
    group.addWaypoint(5, 6);
    std::vector<std::pair<int, int>> visited;
    // Five steps through three pairs: the fourth step wraps round to the first pair.
    for (int i = 0; i < 5; ++i) {
        group.nextWaypoint();
        visited.emplace_back(group.zones[0], group.zones[1]);
    }
    EXPECT_EQ(visited, (std::vector<std::pair<int, int>>{{1, 2}, {3, 4}, {5, 6}, {1, 2}, {3, 4}}));

    group.clearWaypoints();
    // Pair i is i and i + 100, so both zones identify it. The seventeenth call finds the cycle
    // full and is dropped, leaving the count at 16.
    for (uint8_t i = 0; i < 17; ++i)
        group.addWaypoint(i, static_cast<uint8_t>(i + 100));
    EXPECT_EQ(group.waypointCount, 16);
    // Sixteen steps from before the start end on pair 15, the last one. The next step wraps to
    // pair 0, where a stored seventeenth pair would have shown 16.
    for (int i = 0; i < 16; ++i)
        group.nextWaypoint();
    EXPECT_EQ(group.zones[0], 15);
    group.nextWaypoint();
    EXPECT_EQ(group.zones[0], 0) << "the 17th pair was never added";
    EXPECT_EQ(group.zones[1], 100);
}

// The bytes of a group's savegame record.
std::vector<uint8_t> savedRecord(const MissionGroup& group) {
    MemoryStream stream;
    SaveOut out(stream);
    group.saveRecord(out);
    // A failed write would leave a short record, so it is reported here and not just as a wrong
    // byte later on.
    EXPECT_TRUE(out.ok());
    return stream.bytes();
}

// Hands back the verdict of loadRecord, so that tests can check refusals as well as successful
// loads.
bool loadFrom(MissionGroup& group, const std::vector<uint8_t>& bytes) {
    MemoryStream stream(bytes);
    SaveIn in(stream, 1);
    return group.loadRecord(in);
}

TEST_F(MissionGroupTest, TheSavegameRecordHoldsEveryFieldButTheCensusInEightyThreeBytes) {
    MissionGroup& group = g_missionGroups[17];
    // Multi-byte values are built from differing bytes, which makes a wrong byte order or a
    // shifted field visible in the saved record.
    group = {.owner = 3,
             .mode = 9,
             .flags = 0x0ABCDEF1,
             .leaderGroups = {44, 45},
             .zones = {12, 13},
             .supportInterval = 0x11223344,
             .mannedThreshold = 0x5566,
             .supportIntervalAbove = 0x778899AA,
             .arrivalDelay = 0xBBCCDDEE,
             .entryPoint = 7,
             .arrivalZone = 8,
             .arrivalHealth = 91,
             .arrivalAmmo = 92,
             .arrivalSkill = 93,
             .arrivalMorale = 94,
             .lastSupportTick = 0x01020304,
             .targetCount = 0x05060708,
             .targetX = -2,
             .targetY = 0x1234,
             .alarm = 1};
    // The pairs are 0/1, 2/3, 4/5, 6/7 and 8/9. The three steps below leave the index at 2 and
    // replace the zones 12 and 13 set above with 4 and 5.
    for (uint8_t i = 0; i < 5; ++i)
        group.addWaypoint(static_cast<uint8_t>(i * 2), static_cast<uint8_t>(i * 2 + 1));
    group.nextWaypoint();
    group.nextWaypoint();
    group.nextWaypoint();
    group.manned = 9; // census: not saved

    const std::vector<uint8_t> bytes = savedRecord(group);
    ASSERT_EQ(bytes.size(), MIS_GROUP_SAVE_RECORD_BYTES);
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[1], 9);
    // Numbers are stored low byte first: the flags 0x0ABCDEF1 start with 0xF1.
    EXPECT_EQ(bytes[2], 0xF1);
    EXPECT_EQ(bytes[14], 0x66);
    EXPECT_EQ(bytes[24], 7);
    EXPECT_EQ(bytes[29], 94);
    // The low byte of -2. The target coordinates take two bytes each, 38 to 41, which puts the
    // alarm at 42.
    EXPECT_EQ(bytes[38], 0xFE);
    EXPECT_EQ(bytes[42], 1);
    EXPECT_EQ(bytes[43], 2) << "waypointIndex";
    EXPECT_EQ(bytes[47], 5) << "waypointCount";
    // The pairs start at byte 51 and are stored zone by zone. Pair 4 begins at 51 + 8 = 59, so its
    // second zone is at 60. Sixteen pairs take 32 bytes and end at byte 82, the last of the
    // record.
    EXPECT_EQ(bytes[51 + 2 * 4 + 1], 9) << "the fifth pair's second zone";
    EXPECT_EQ(bytes[82], 0);

    MissionGroup& loaded = g_missionGroups[18];
    // A stale census value in the target, which loading must clear even though the record holds no
    // census.
    loaded.unmanned = 4;
    ASSERT_TRUE(loadFrom(loaded, bytes));
    // Saving the loaded group again also covers what fieldsOf leaves out, such as the stored
    // waypoint pairs and the target sums.
    EXPECT_EQ(savedRecord(loaded), bytes);
    EXPECT_EQ(fieldsOf(loaded), fieldsOf(group));
    EXPECT_EQ(loaded.targetY, 0x1234);
    EXPECT_EQ(loaded.manned, 0) << "the census waits for the next recount";
    EXPECT_EQ(loaded.unmanned, 0);
    // The index was restored as 2, so this step goes to pair 3, which is 6/7.
    loaded.nextWaypoint();
    EXPECT_EQ(loaded.zones[0], 6) << "the cycle goes on with its fourth pair";
}

struct WaypointRecordCase {
    int32_t count;
    int32_t index;
    bool taken;
};

TEST_F(MissionGroupTest, ALoadedRecordWithAWaypointOutsideItsCycleIsRefused) {
    // The count must lie between 0 and 16 and the index between -1 and count - 1. The one
    // exception is index 0 with count 0. Index 3 of 3 pairs is already one too far.
    const WaypointRecordCase cases[] = {
        {0, -1, true},  {16, 15, true},  {3, -1, true}, {0, 0, true}, // an empty cycle that was stepped
        {17, 0, false}, {-1, -1, false}, {3, 3, false}, {3, -2, false}, {0, 1, false}, {0x7FFFFFFF, 0, false},
    };
    MissionGroup& source = g_missionGroups[2];
    for (const WaypointRecordCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.count << ", index " << c.index);
        // The fields are set directly, because addWaypoint and nextWaypoint would not produce the
        // values that must be refused.
        source.waypointCount = c.count;
        source.waypointIndex = c.index;
        MissionGroup& target = g_missionGroups[3];
        target = MissionGroup{};
        // The source is group 2 with its reset owner 2, so owner 11 survives only if the target
        // was not touched.
        target.owner = 11;
        EXPECT_EQ(loadFrom(target, savedRecord(source)), c.taken);
        EXPECT_EQ(target.owner, c.taken ? source.owner : 11) << "a refused record changes nothing";
    }
    // One byte short, 82 instead of 83. The missing byte belongs to an unused waypoint pair, yet
    // the record is still refused.
    std::vector<uint8_t> cut = savedRecord(g_missionGroups[4]);
    cut.pop_back();
    EXPECT_FALSE(loadFrom(g_missionGroups[5], cut)) << "a record that ends early";
}

TEST_F(MissionGroupTest, AGroupsNumberIsItsPlaceInTheTable) {
    EXPECT_EQ(g_missionGroups[0].number(), 0);
    EXPECT_EQ(g_missionGroups[99].number(), 99);
    EXPECT_EQ(missionGroup(42), &g_missionGroups[42]);
    // The table has the numbers 0 to 99. A number on either side gives a null pointer, which
    // callers have to expect.
    EXPECT_EQ(missionGroup(100), nullptr);
    EXPECT_EQ(missionGroup(-1), nullptr);
    // A group that is not an element of the table has no place to report and answers -1.
    const MissionGroup outside;
    EXPECT_EQ(outside.number(), -1);
}

} // namespace
