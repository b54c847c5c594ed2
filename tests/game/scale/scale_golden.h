#pragma once
// The golden record: the world after every tick of the scale battles and the routes of plans on the
// bench maps, as lines of text, so that work on the speed of the world tick or of the path search can
// show that it changed no world and no route. scale_golden_writer prints the record; the golden test
// runs the same battles and plans and compares them line by line with the committed file.
//
// A battle's line: "<tick> <world digest> <parts>", where parts holds one hex digit (the low four bits)
// of each worldDigestParts value, enough to name the parts that differ where the digests do. Tick 0 is
// the world as the battle placed it.
// A plan's line: "<map> <pair> <class> <start x> <start y> <goal x> <goal y> <length bits>
// <end distance squared> <end x> <end y> <steps>", the length as the bits of the double, the steps as
// the route's directions (0..7) in order, "-" for none.
#include "tests/game/scale/scale_battle.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct GoldenBattle {
    const char* name;
    ScaleSetup setup;
};
constexpr GoldenBattle GOLDEN_BATTLES[] = {{"units500", {500, ScaleOwners::TWO}},
                                           {"units1000", {1000, ScaleOwners::TWO}},
                                           {"units2000", {2000, ScaleOwners::TWO}},
                                           {"units4000owners4", {4000, ScaleOwners::FOUR}}};
constexpr int32_t GOLDEN_TICKS = 1200;
constexpr int32_t GOLDEN_PLANS_PER_MAP = 250;

// The line of the world as it stands after `tick`.
std::string goldenTickLine(uint32_t tick);

// Builds the battle and hands the line of tick 0 and of each of `ticks` ticks to `line`; false (with
// the reason printed) when the battle could not be built.
[[nodiscard]] bool recordBattle(const ScaleSetup& setup, int32_t ticks,
                                const std::function<void(const std::string&)>& line);

// The lines of every plan of the record: GOLDEN_PLANS_PER_MAP start and goal pairs on each bench map,
// planned by the wheeled and the soldiers' search in turn. Builds the maps into the map grid.
std::vector<std::string> recordPlans();

// What the record holds: each battle's lines by its name, and the plans' lines.
struct GoldenRecord {
    std::map<std::string, std::vector<std::string>> battles;
    std::vector<std::string> plans;
};

// Reads a record as scale_golden_writer prints it: lines starting with '#' are comments, "battle
// <name> <count>" and "plans <count>" head blocks of that many lines. False, with the reason in
// `error`, when the file cannot be read or a head or a count does not match.
[[nodiscard]] bool readGoldenRecord(const std::string& path, GoldenRecord& record, std::string& error);

// The names of the parts whose digit differs between two battle lines of the same tick; empty when
// the lines do not both have digits for every part.
std::vector<std::string> differingParts(const std::string& expected, const std::string& actual);
