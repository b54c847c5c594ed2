#include "tools/demo/demo_flags_game.h"

#include "tools/desc/enemy_kinds.h"
#include "tools/desc/infantry_descriptions.h"

namespace {

// The enemy player's nation gets its twin kinds; every other nation the first side's kinds.
constexpr uint8_t NATION_ENEMY = 1;
// The order in which the script names a support entry per nation.
constexpr std::array<uint8_t, DEMO_FLAG_NATIONS> SCRIPT_NATION_ORDER = {4, 0, 2, 3, 1};

// The plane groups of every demo player, by type code.
constexpr uint32_t PLANES_BOMBERS = 0;
constexpr uint32_t PLANES_SCOUTS = 1;
constexpr uint32_t PLANES_PARADROP = 2;
constexpr uint32_t PLANES_FIGHTERS = 4;

// Full health and rounds, some experience, no return once lost, neutral morale.
constexpr SupportValueBytes REWARD_VALUES = {DEMO_GROUP_FLAG_REWARDS, 100, 100, 30, 0, 50};

SupportMemberEntry soldier(const std::string& name) {
    return {.name = name, .values = REWARD_VALUES};
}

// A tank of the side's paint with its crew of three.
SupportEntryRecord tankEntry(bool enemy) {
    const std::string crewman = std::string(enemy ? INFANTRY_ENEMY_PREFIX : "") + "rifleman";
    const std::string tank = enemy ? enemyKindName("tank") : std::string("tank");
    return {.lines = {{.name = tank,
                       .values = REWARD_VALUES,
                       .crew = {soldier(crewman), soldier(crewman), soldier(crewman)}}}};
}

// A squad on foot: an officer, three riflemen and a medic of the side.
SupportEntryRecord squadEntry(bool enemy) {
    const std::string prefix = enemy ? INFANTRY_ENEMY_PREFIX : "";
    SupportEntryRecord entry;
    for (const char* member : {"officer", "rifleman", "rifleman", "rifleman", "medic"})
        entry.lines.push_back({.name = prefix + member, .values = REWARD_VALUES});
    return entry;
}

// The nations' support numbers of a group: the enemy's kinds for its nation, the first side's for all
// others.
std::array<uint8_t, DEMO_FLAG_NATIONS> byNation(uint8_t firstSide, uint8_t enemy) {
    std::array<uint8_t, DEMO_FLAG_NATIONS> support{};
    support.fill(firstSide);
    support[NATION_ENEMY] = enemy;
    return support;
}

// One group's statements: the support call (one entry per nation in the script's order, then the
// delay), the planes, the sorties and the phrase. Each names the group by its mask.
std::string groupStatements(const DemoFlagGroup& group) {
    const std::string mask = std::to_string(group.mask);
    std::string text = mask;
    for (uint8_t nation : SCRIPT_NATION_ORDER)
        text += " " + std::to_string(group.supportOfNation[nation]);
    text += " " + std::to_string(group.supportSeconds) + " flags_support\n";
    text += mask + " " + std::to_string(group.planes) + " " + std::to_string(group.planeGroup) +
            " flags_planes\n";
    text += mask + " " + std::to_string(group.allowance) + " " + std::to_string(group.allowanceGroup) +
            " flags_allowance\n";
    text += mask + " " + std::to_string(group.phrase) + " flags_phrase\n";
    return text;
}

} // namespace

std::vector<DemoFlagGroup> demoFlagGroups() {
    return {{.mask = DEMO_BRIDGE_FLAGS,
             .supportOfNation = byNation(DEMO_SUPPORT_BRIDGE_TANK, DEMO_SUPPORT_BRIDGE_ENEMY_TANK),
             .supportSeconds = 10,
             .planeGroup = PLANES_BOMBERS,
             .planes = 1,
             .allowanceGroup = PLANES_FIGHTERS,
             .allowance = 2,
             .phrase = DEMO_PHRASE_BRIDGE_TAKEN},
            {.mask = DEMO_FORD_FLAGS,
             .supportOfNation = byNation(DEMO_SUPPORT_FORD_SQUAD, DEMO_SUPPORT_FORD_ENEMY_SQUAD),
             .supportSeconds = 5,
             .planeGroup = PLANES_SCOUTS,
             .planes = 1,
             .allowanceGroup = PLANES_PARADROP,
             .allowance = 1,
             .phrase = DEMO_PHRASE_FORD_TAKEN}};
}

std::vector<std::string> demoFlagPhraseTexts() {
    return {"The bridge is ours! A tank is on its way, a bomber joins us and the fighters may fly twice "
            "more.",
            "The west ford is ours! A squad is on its way, a scout plane joins us and one more drop is "
            "allowed."};
}

void addDemoFlags(MapFiles& map) {
    map.misObjects.clear();
    for (const DemoCell& flag : DEMO_FLAGS)
        map.misObjects.push_back({static_cast<int16_t>(flag.x), static_cast<int16_t>(flag.y)});
    for (const std::string& text : demoFlagPhraseTexts()) {
        PhraseRecord phrase;
        phrase.text = text;
        map.phrases.phrases.push_back(phrase);
    }
}

void addDemoFlagSupport(MissionSupport& support) {
    if (support.entries.size() <= DEMO_SUPPORT_FORD_ENEMY_SQUAD)
        support.entries.resize(DEMO_SUPPORT_FORD_ENEMY_SQUAD + 1);
    support.entries[DEMO_SUPPORT_BRIDGE_TANK] = tankEntry(false);
    support.entries[DEMO_SUPPORT_BRIDGE_ENEMY_TANK] = tankEntry(true);
    support.entries[DEMO_SUPPORT_FORD_SQUAD] = squadEntry(false);
    support.entries[DEMO_SUPPORT_FORD_ENEMY_SQUAD] = squadEntry(true);
}

std::string demoFlagsScriptText() {
    std::string text = "; the flag groups and what their capture brings, built once at the start\n";
    for (const DemoFlagGroup& group : demoFlagGroups())
        text += groupStatements(group);
    return text + "finish\n";
}

bool demoFlagsScripts(MissionScriptFile& file, std::string& error) {
    file = MissionScriptFile{};
    MissionScriptSlot script;
    if (!assembleScript(demoFlagsScriptText(), script.words, error)) {
        error = "demo flags script: " + error;
        return false;
    }
    file.slots.push_back(std::move(script));
    return true;
}

bool writeDemoFlagsLogic(const std::string& gameFolder, std::string& error) {
    MissionScriptFile scripts;
    return demoFlagsScripts(scripts, error) &&
           writeMisScripts(gameFolder, scripts, ExchangeCut::whole(), error);
}
