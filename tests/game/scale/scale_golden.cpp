/*
 * Turns the state of the simulated world and the results of path searches into single text lines,
 * and reads a saved set of such lines back for comparison. Battle lines come from opening a
 * battle, taking a line before the first tick and one after each tick; plan lines come from
 * building each bench map in turn and searching between its pairs while that map is in the grid.
 * The searches take their start, mask and route through the shared g_searchContext, and the maps
 * share one grid, so none of this can run in parallel. The reader accepts counted blocks, and the
 * part digits in two battle lines tell which part of the world diverged.
 */
#include "tests/game/scale/scale_golden.h"

#include "game/units/movement_classes.h"
#include "game/units/path_search.h"
#include "game/units/route.h"
#include "game/world/desc/unit_desc.h"
#include "tests/game/scale/bench_maps.h"
#include "tools/digest/world_digest.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

constexpr size_t GOLDEN_COUNT_LIMIT = 1000000; // lines of one block: far above any record
constexpr const char* HEX_DIGITS = "0123456789abcdef";

struct PlanClass {
    MovementClass kind;
    const char* name;
};
// The searches of the plans, taking turns over the pairs.
constexpr PlanClass PLAN_CLASSES[] = {{MovementClass::FURG, "furg"}, {MovementClass::SOLD, "sold"}};

// The map's name as one word.
std::string mapWord(BenchMap map) {
    // The fields of a plan line are separated by spaces, so a name with a space in it would shift
    // every field after it.
    std::string word = benchMapName(map);
    for (char& c : word)
        if (c == ' ')
            c = '-';
    return word;
}

// One plan from the pair's start to its goal, without units, as the path benchmark plans it.
std::string planLine(const std::string& map, size_t index, const PlanClass& planClass,
                     const BenchPair& pair) {
    Route route;
    // Cleared for each plan so that nothing left by the previous search can influence this one.
    g_searchContext = {};
    g_searchContext.startX = pair.startX;
    g_searchContext.startY = pair.startY;
    g_searchContext.walkMask = WALK_MASK_DEFAULT;
    g_searchContext.route = &route;
    const SearchResult result =
        movementClass(planClass.kind).search(pair.startX, pair.startY, pair.goalX, pair.goalY);
    // The route is a local of this function; the global context must not keep a pointer to it
    // after the return.
    g_searchContext.route = nullptr;
    // The bits are printed rather than a decimal value, so that even a difference in the last
    // place of the double shows.
    uint64_t lengthBits = 0;
    std::memcpy(&lengthBits, &result.length, sizeof lengthBits);
    std::string steps;
    // The steps lie in a ring: with readIndex at ROUTE_RING_SIZE - 1, the second step is read from
    // index 0.
    for (int32_t i = 0; i < route.stepCount(); ++i)
        steps += static_cast<char>('0' + route.stepAt((route.readIndex + i) % ROUTE_RING_SIZE));
    char head[160];
    std::snprintf(head, sizeof head, "%s %zu %s %d %d %d %d %016" PRIx64 " %d %d %d ", map.c_str(), index,
                  planClass.name, pair.startX, pair.startY, pair.goalX, pair.goalY, lengthBits,
                  result.endDistanceSq, result.endX, result.endY);
    return head + (steps.empty() ? std::string("-") : steps);
}

// The block's lines after its head; false when the file ends first.
bool readBlock(std::istream& in, size_t count, std::vector<std::string>& lines) {
    std::string line;
    for (size_t i = 0; i < count; ++i) {
        if (!std::getline(in, line))
            return false;
        lines.push_back(line);
    }
    return true;
}

// The parts' digits: the third word of a battle line.
std::string partDigits(const std::string& line) {
    std::istringstream words(line);
    std::string tick, digest, parts;
    // A line with fewer than three words leaves parts empty, which differingParts then refuses by
    // its length.
    words >> tick >> digest >> parts;
    return parts;
}

} // namespace

std::string goldenTickLine(uint32_t tick) {
    std::string parts;
    // Only the low four bits are kept: values 0x2A and 0x1A both give "a", so the full digest can
    // differ while the digits agree.
    for (const DigestPart& part : worldDigestParts())
        parts += HEX_DIGITS[part.value & 0xF];
    char line[64];
    std::snprintf(line, sizeof line, "%u %016" PRIx64 " ", tick, worldDigest());
    return line + parts;
}

bool recordBattle(const ScaleSetup& setup, int32_t ticks,
                  const std::function<void(const std::string&)>& line) {
    ScaleBattle battle;
    if (!battle.open(setup))
        return false;
    // Tick 0 is taken before any world tick, so a run yields ticks + 1 lines and a line's index
    // equals its tick.
    line(goldenTickLine(0));
    for (uint32_t tick = 1; tick <= static_cast<uint32_t>(ticks); ++tick) {
        scaleWorldTick(tick);
        line(goldenTickLine(tick));
    }
    return true;
}

std::vector<std::string> recordPlans() {
    std::vector<std::string> lines;
    releasePathScratch();
    for (int32_t m = 0; m < BENCH_MAP_COUNT; ++m) {
        const BenchMap map = static_cast<BenchMap>(m);
        buildBenchMap(map);
        const std::string word = mapWord(map);
        const std::vector<BenchPair> pairs = benchPairs(GOLDEN_PLANS_PER_MAP);
        // Even pairs use the first class and odd pairs the second, so the order of the pairs is
        // part of the record.
        for (size_t i = 0; i < pairs.size(); ++i)
            lines.push_back(planLine(word, i, PLAN_CLASSES[i % std::size(PLAN_CLASSES)], pairs[i]));
    }
    return lines;
}

bool readGoldenRecord(const std::string& path, GoldenRecord& record, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    record = {};
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string head, name;
        size_t count = 0;
        words >> head;
        if (head == "battle")
            words >> name;
        // A negative count is caught by the limit too, since reading "-1" into an unsigned type
        // wraps to its largest value.
        if (!(words >> count) || count > GOLDEN_COUNT_LIMIT || (head != "battle" && head != "plans")) {
            error = "not a block head: \"" + line + "\"";
            return false;
        }
        // The block is filled in place inside the record, so after a failure the record may hold
        // part of the file.
        std::vector<std::string>& block = head == "plans" ? record.plans : record.battles[name];
        if (!block.empty()) {
            error = "a second block of " + (head == "plans" ? head : name);
            return false;
        }
        if (!readBlock(in, count, block)) {
            error = "the file ends inside the block \"" + line + "\"";
            return false;
        }
    }
    return true;
}

std::vector<std::string> differingParts(const std::string& expected, const std::string& actual) {
    const std::string expectedDigits = partDigits(expected);
    const std::string actualDigits = partDigits(actual);
    const std::vector<DigestPart> parts = worldDigestParts();
    std::vector<std::string> names;
    // The loop below indexes both strings by part, so both must have exactly one digit per part.
    if (expectedDigits.size() != parts.size() || actualDigits.size() != parts.size())
        return names;
    for (size_t i = 0; i < parts.size(); ++i)
        if (expectedDigits[i] != actualDigits[i])
            names.push_back(parts[i].name);
    return names;
}
