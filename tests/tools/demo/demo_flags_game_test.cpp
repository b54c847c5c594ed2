// The demo's network game of capture the flags fits its map and units: the flags stand on the map's
// first mission points, on open land well inside the map and out of every unit's reach at the start;
// the script builds two groups that share no flag, each rewarded with support that comes in the paint
// of every demo player's own nation, planes and sorties of the players' plane groups and a phrase of the
// map's phrase table; and the network folder carries the flags, the rewards and the script.
#include "tests/tools/demo/demo_data_fixture.h"
#include "tools/demo/demo_flags_game.h"
#include "tools/demo/demo_folder.h"
#include "tools/mission/mission_object_files.h"
#include "tools/mission/mission_script_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {
constexpr int32_t CELL = 32;
constexpr uint32_t LITERAL_BIT = 0x80000000u;
constexpr uint32_t OPCODE_FINISH = 11;
constexpr uint32_t OPCODE_FLAG_SUPPORT = 53;
constexpr uint32_t OPCODE_FLAG_PLANES = 54;
constexpr uint32_t OPCODE_FLAG_PHRASE = 55;
constexpr uint32_t OPCODE_FLAG_ALLOWANCE = 56;
// The mode takes a script's support numbers for the nations in this order.
constexpr int32_t SCRIPT_NATIONS[] = {4, 0, 2, 3, 1};
constexpr int32_t EDGE_CELLS = 4; // a flag nearer the map's edge is refused
constexpr uint32_t WATER_TILE = 2;
constexpr size_t PLANE_GROUPS = 5;

int32_t octagonal(DemoCell a, DemoCell b) {
    const int32_t dx = std::abs(a.x - b.x), dy = std::abs(a.y - b.y);
    return std::max(dx, dy) + std::min(dx, dy) / 2;
}

// A call of the script: its opcode and the literal operands pushed before it, in push order.
struct Call {
    uint32_t opcode;
    std::vector<uint32_t> operands;
};

std::vector<Call> flagCalls() {
    MissionScriptFile file;
    std::string error;
    EXPECT_TRUE(demoFlagsScripts(file, error)) << error;
    EXPECT_EQ(file.slots.size(), 1u);
    std::vector<Call> calls;
    if (file.slots.empty())
        return calls;
    const std::vector<uint32_t>& words = file.slots[0].words;
    const std::map<uint32_t, size_t> operandCounts = {{OPCODE_FLAG_SUPPORT, 7},
                                                      {OPCODE_FLAG_PLANES, 3},
                                                      {OPCODE_FLAG_PHRASE, 2},
                                                      {OPCODE_FLAG_ALLOWANCE, 3},
                                                      {OPCODE_FINISH, 0}};
    for (size_t i = 0; i < words.size(); ++i) {
        const auto count = operandCounts.find(words[i]);
        if (count == operandCounts.end())
            continue;
        Call call{words[i], {}};
        EXPECT_GE(i, count->second);
        for (size_t k = i - std::min(i, count->second); k < i; ++k) {
            EXPECT_NE(words[k] & LITERAL_BIT, 0u) << "word " << k;
            call.operands.push_back(words[k] & ~LITERAL_BIT);
        }
        calls.push_back(call);
    }
    return calls;
}

// Every unit and crew name that the mission gives an owner's units.
std::set<std::string> namesOfOwner(const MissionUnits& units, uint8_t owner) {
    std::set<std::string> names;
    for (const MissionUnitEntry& unit : units.units) {
        if (unit.owner != owner)
            continue;
        names.insert(unit.name);
        for (const MissionSoldierEntry& crew : unit.crew)
            names.insert(crew.name);
        for (const MissionSoldierEntry& passenger : unit.passengers)
            names.insert(passenger.name);
    }
    return names;
}

std::vector<uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}
} // namespace

TEST(DemoFlagsGame, TheFlagsStandOnTheFirstMissionPointsOnOpenLandOutOfEveryUnitsReach) {
    const MapFiles map = demoNetworkMissionMap();
    ASSERT_GE(map.misObjects.size(), DEMO_FLAG_COUNT);
    std::set<std::pair<int32_t, int32_t>> taken;
    for (const LandObjectRecord& object : map.objects)
        taken.insert({object.x / CELL, object.y / CELL});
    for (size_t i = 0; i < DEMO_FLAG_COUNT; ++i) {
        const DemoCell flag = DEMO_FLAGS[i];
        SCOPED_TRACE("flag " + std::to_string(i));
        EXPECT_EQ(map.misObjects[i].x, flag.x);
        EXPECT_EQ(map.misObjects[i].y, flag.y);
        EXPECT_GE(std::min(flag.x, flag.y), EDGE_CELLS);
        EXPECT_LT(std::max(flag.x, flag.y), map.width - EDGE_CELLS);
        EXPECT_NE(map.rhombs[map.cell(flag.x, flag.y)] & 0xFFFFu, WATER_TILE);
        EXPECT_EQ(taken.count({flag.x, flag.y}), 0u) << "no building, tree or crater on it";
        for (const MissionUnitEntry& unit : demoNetworkMissionUnits().units)
            EXPECT_GE(octagonal(flag, {unit.x / CELL, unit.y / CELL}), DEMO_CAPTURE_RANGE) << unit.name;
    }
    // The single mission has no flags: its one point is the bridge's, which the flags replace.
    ASSERT_EQ(demoMissionMap().misObjects.size(), 1u);
    EXPECT_EQ(demoMissionMap().misObjects[0].x, DEMO_BRIDGE_POINT_X);
    EXPECT_EQ(demoMissionMap().misObjects[0].y, DEMO_BRIDGE_POINT_Y);
}

TEST(DemoFlagsGame, TheScriptBuildsTwoGroupsOfTheSixFlagsWithEveryKindOfReward) {
    const std::vector<Call> calls = flagCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().opcode, OPCODE_FINISH) << "the groups are built once, at the start";
    std::map<uint32_t, std::multiset<uint32_t>> rewardsOfMask;
    for (const Call& call : calls)
        if (call.opcode != OPCODE_FINISH)
            rewardsOfMask[call.operands.at(0)].insert(call.opcode);
    ASSERT_EQ(rewardsOfMask.size(), 2u);
    uint32_t all = 0;
    for (const auto& [mask, rewards] : rewardsOfMask) {
        EXPECT_EQ(all & mask, 0u) << "the groups share no flag";
        all |= mask;
        EXPECT_EQ(rewards, (std::multiset<uint32_t>{OPCODE_FLAG_SUPPORT, OPCODE_FLAG_PLANES,
                                                    OPCODE_FLAG_PHRASE, OPCODE_FLAG_ALLOWANCE}))
            << mask;
    }
    EXPECT_EQ(all, (1u << DEMO_FLAG_COUNT) - 1) << "every flag in a group";
    EXPECT_EQ(rewardsOfMask.count(DEMO_BRIDGE_FLAGS), 1u);
    EXPECT_EQ(rewardsOfMask.count(DEMO_FORD_FLAGS), 1u);

    const MapFiles map = demoNetworkMissionMap();
    std::set<std::string> said;
    for (const Call& call : calls) {
        if (call.opcode == OPCODE_FLAG_PLANES || call.opcode == OPCODE_FLAG_ALLOWANCE) {
            EXPECT_GT(call.operands[1], 0u) << "something is added";
            EXPECT_LT(call.operands[2], PLANE_GROUPS) << "a plane group of the players";
        }
        if (call.opcode == OPCODE_FLAG_PHRASE) {
            ASSERT_LT(call.operands[1], map.phrases.phrases.size());
            said.insert(map.phrases.phrases[call.operands[1]].text);
        }
    }
    const std::vector<std::string> texts = demoFlagPhraseTexts();
    EXPECT_EQ(said, std::set<std::string>(texts.begin(), texts.end()));
}

TEST(DemoFlagsGame, EachPlayersRewardComesInItsOwnNationsPaint) {
    const MissionUnits units = demoNetworkMissionUnits();
    const SinglePlayers players = demoMissionPlayers();
    ASSERT_EQ(players.players.size(), 2u);
    size_t supportCalls = 0;
    for (const Call& call : flagCalls()) {
        if (call.opcode != OPCODE_FLAG_SUPPORT)
            continue;
        ++supportCalls;
        EXPECT_GT(call.operands[6], 0u) << "the support takes its time to come";
        for (size_t owner = 0; owner < players.players.size(); ++owner) {
            const uint8_t nation = players.players[owner].nation;
            const auto slot = std::find(std::begin(SCRIPT_NATIONS), std::end(SCRIPT_NATIONS), nation);
            ASSERT_NE(slot, std::end(SCRIPT_NATIONS));
            const uint32_t number = call.operands[1 + static_cast<size_t>(slot - std::begin(SCRIPT_NATIONS))];
            ASSERT_LT(number, units.support.entries.size()) << "mask " << call.operands[0];
            const SupportEntryRecord& entry = units.support.entries[number];
            EXPECT_FALSE(entry.lines.empty()) << number;
            const std::set<std::string> own = namesOfOwner(units, static_cast<uint8_t>(owner));
            for (const SupportLineEntry& line : entry.lines) {
                EXPECT_EQ(own.count(line.name), 1u) << line.name << " for owner " << owner;
                for (const SupportMemberEntry& crew : line.crew)
                    EXPECT_EQ(own.count(crew.name), 1u) << crew.name << " for owner " << owner;
            }
        }
    }
    EXPECT_EQ(supportCalls, 2u);
    // The single mission's own support stays as it was.
    EXPECT_EQ(units.support.entries[DEMO_SUPPORT_REINFORCEMENTS].lines.size(),
              demoMissionUnits().support.entries[DEMO_SUPPORT_REINFORCEMENTS].lines.size());
}

class DemoNetworkFolderTest : public DemoDataTest {};

TEST_F(DemoNetworkFolderTest, TheNetworkFolderCarriesTheFlagsTheirRewardsAndTheScript) {
    std::string error;
    ASSERT_TRUE(writeDemoNetworkFolder(path("net"), {.localIndex = 1, .playerIds = {11, 12}}, error))
        << error;
    const std::filesystem::path togame = std::filesystem::path(path("net")) / "XCHNG" / "TOGAME";
    MissionScriptFile scripts;
    ASSERT_TRUE(demoFlagsScripts(scripts, error)) << error;
    EXPECT_EQ(fileBytes(togame / "mis_scripts"), encodeMisScripts(scripts));
    EXPECT_EQ(fileBytes(togame / "mis_objects"), encodeMisObjects(demoNetworkMissionMap().misObjects));
    // The single mission's folder keeps its own scripts and support, and no flags: only the bridge's
    // point.
    const std::filesystem::path single = std::filesystem::path(path("game")) / "XCHNG" / "TOGAME";
    EXPECT_NE(fileBytes(single / "mis_scripts"), fileBytes(togame / "mis_scripts"));
    EXPECT_EQ(fileBytes(single / "mis_objects"), encodeMisObjects(demoMissionMap().misObjects));
    EXPECT_GT(fileBytes(togame / "mis_support").size(), fileBytes(single / "mis_support").size())
        << "the captures' rewards come with the network game";
}
