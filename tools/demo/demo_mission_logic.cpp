#include "tools/demo/demo_mission_logic.h"

#include <array>
#include <string_view>

namespace {

// The computer player's group modes the demo gives its enemy.
constexpr uint32_t MODE_NONE = 0;         // the human player's groups: nobody steers them
constexpr uint32_t MODE_HOLD_ZONES = 2;   // soldiers and garrisons keep to their zone pair
constexpr uint32_t MODE_HOLD_ZONE = 4;    // hold the first zone: guns and nests aim at the second
constexpr uint32_t MODE_ARMOUR_ZONES = 5; // armour keeps to its zone pair
constexpr uint32_t MODE_TRANSPORT = 7;    // carriers and vans carry the soldiers of their zones
constexpr uint32_t MODE_SUPPLY = 9;       // the supply lorry serves its zones
constexpr uint32_t MODE_ROCKETS = 10;     // rocket lorries fire salvoes from their zones
constexpr uint32_t MODE_AIR = 11;         // plane units fly sorties against their zones
constexpr uint32_t MODE_TRAIN = 12;       // trains fill the craters of their zones
// The group flags sit above the mode's four bits; this one lets lorries and trains repair.
constexpr uint32_t FLAGS_SHIFT = 4;
constexpr uint32_t FLAG_REPAIR = 1u << 3;

// The side the player's forces are on, the census bit of units on their way, and the battle's ticks a
// second.
constexpr uint32_t DEMO_PLAYER_SIDE = 0;
constexpr uint32_t CENSUS_ARRIVING_BIT = 8;
constexpr uint32_t TICKS_PER_SECOND = 25;

// What each script does, in slot order. The times are put in for the names in braces; ';' starts a
// comment. Operands are pushed in the order the assembler's mnemonics list them.
constexpr std::array<std::string_view, DEMO_SCRIPT_COUNT> SCRIPT_TEXTS = {
    // The start: the view on the player's forces, the squad carried over from the last mission put
    // down beside them, the countdown on the screen, the orders, and the warnings' timers.
    "{START_VIEW} camera_to_zone\n"
    "{PLAYER} {ASSEMBLY} forces_place\n"
    "{MISSION} countdown_set\n"
    "{ORDERS} say\n"
    "{WARNING_TIMER} {WARNING} timer_set\n"
    "{LAST_WARNING_TIMER} {LAST_WARNING} timer_set\n"
    "finish\n",

    // Half the time is gone.
    "{WARNING_TIMER} timer_expired stop_unless\n"
    "{WARNING_PHRASE} say\n"
    "finish\n",

    // A minute is left.
    "{LAST_WARNING_TIMER} timer_expired stop_unless\n"
    "{LAST_WARNING_PHRASE} say\n"
    "finish\n",

    // Won: the player's forces stand in the enemy's river line and no manned unit of the enemy is left
    // there, and the game is not decided yet. The player's survivors are carried on.
    "0 0 {ENEMY} {RIVER_LINE} player_in_zone       ; the enemy's manned units there equal 0\n"
    "1 0 {PLAYER} {RIVER_LINE} player_in_zone and  ; the player's are more than 0\n"
    "var {OUTCOME} 0 0 var_cmp and        ; nothing decided\n"
    "stop_unless\n"
    "var {OUTCOME} 1 var_set\n"
    "{PLAYER} forces_clear\n"
    "{PLAYER_SIDE} {PLAYER} forces_side   ; every living unit of the player's side\n"
    "1 end_game\n"
    "finish\n",

    // Lost: the countdown has run out or the player's platoon has no one left, and the game is not
    // decided yet.
    "0 0 countdown_cmp                    ; the countdown equals 0\n"
    "1 {PLATOON} 0 0 group_count or       ; the platoon's manned units equal 0\n"
    "var {OUTCOME} 0 0 var_cmp and        ; nothing decided\n"
    "stop_unless\n"
    "var {OUTCOME} 2 var_set\n"
    "2 end_game\n"
    "finish\n",

    // Reinforcements: once the time has come, while the player holds the bridgehead (a manned unit of
    // his there, none of the enemy's), the north road's support is sent there.
    "1 {REINFORCEMENT_TIME} time_cmp\n"
    "0 0 {ENEMY} {BRIDGEHEAD} player_in_zone and\n"
    "1 0 {PLAYER} {BRIDGEHEAD} player_in_zone and\n"
    "stop_unless\n"
    "{PLAYER} {ROAD_SUPPORT} {NORTH_ENTRY} {BRIDGEHEAD} {REINFORCEMENT_DELAY} support_arrive\n"
    "{REINFORCEMENTS_PHRASE} say\n"
    "finish\n",

    // The train: sent at its time to the rail yard.
    "1 {TRAIN_TIME} time_cmp stop_unless\n"
    "{PLAYER} {TRAIN_SUPPORT} {RAIL_ENTRY} {RAIL_YARD} 0 support_arrive\n"
    "{TRAIN_PHRASE} say\n"
    "finish\n",

    // The enemy's lost armour on its way back: the player is warned once.
    "{ARRIVING} {ENEMY_ARMOUR} 1 0 group_count stop_unless\n"
    "{ENEMY_RETURNS_PHRASE} say\n"
    "finish\n",
};

// The victory script's last step: the game ends won.
constexpr std::string_view VICTORY_END = "1 end_game\n";
// Every script's last step.
constexpr std::string_view SCRIPT_END = "finish\n";

// The text with every "{NAME}" replaced by its value.
std::string withValues(std::string_view text, const std::vector<std::pair<std::string, int64_t>>& values) {
    std::string out(text);
    for (const auto& [name, value] : values) {
        const std::string key = "{" + name + "}";
        for (size_t at = out.find(key); at != std::string::npos; at = out.find(key, at))
            out.replace(at, key.size(), std::to_string(value));
    }
    return out;
}

MisGroupRecord groupRecord(uint32_t mode, uint8_t number, uint8_t zoneA, uint8_t zoneB) {
    // A group's soldiers follow leaders of their own group: its officer, its vehicles.
    return {.modeWord = mode, .zoneA = zoneA, .zoneB = zoneB, .leaderA = number, .leaderB = number};
}

// The other bank's zone for a zone of one bank; the zones of neither bank stay.
uint8_t acrossTheRiver(uint8_t zone) {
    if (zone == DEMO_SOUTH_ZONE)
        return DEMO_NORTH_ZONE;
    if (zone == DEMO_NORTH_ZONE)
        return DEMO_SOUTH_ZONE;
    return zone;
}

// The north bank's group: nobody steers the player's; a computer player's holds the north bank in the
// mode of the enemy's, aiming across the river where the enemy's aims.
MisGroupRecord northGroup(DemoNorth north, uint8_t number, uint32_t mode, uint8_t enemyAimZone) {
    if (north == DemoNorth::PLAYER)
        return groupRecord(MODE_NONE, number, DEMO_NORTH_ZONE, DEMO_NORTH_ZONE);
    return groupRecord(mode, number, DEMO_NORTH_ZONE, acrossTheRiver(enemyAimZone));
}

// A side's group of a kind: the north bank's, and the enemy's in its mode on the south bank.
void addSidePair(std::vector<MisGroupRecord>& groups, DemoNorth north, uint8_t first, uint32_t enemyMode,
                 uint8_t aimZone) {
    groups[first] = northGroup(north, first, enemyMode, aimZone);
    const auto enemy = static_cast<uint8_t>(first + DEMO_ENEMY_OWNER);
    groups[enemy] = groupRecord(enemyMode, enemy, DEMO_SOUTH_ZONE, aimZone);
}

// The group calls its lost units back through the enemy's south road as often as it may, whatever its
// strength, and they come to the south bank fit to fight.
void callsLostUnitsBack(MisGroupRecord& group) {
    group.entryPoint = DEMO_SOUTH_ENTRY;
    group.arrivalZone = DEMO_SOUTH_ZONE;
    group.arrivalDelay = DEMO_ARMOUR_RETURN_SECONDS * TICKS_PER_SECOND;
    group.supportInterval = DEMO_ARMOUR_CALL_SECONDS * TICKS_PER_SECOND;
    group.mannedThreshold = UINT16_MAX;
}

} // namespace

// The orders as the commander gives them, his two reminders, and his news of the support on its way;
// the second line of the orders is a message of its own.
std::vector<std::string> demoPhraseTexts() {
    return {"Orders: hold the bridge, cross it and clear the enemy's river line west of it.\r\n"
            "You have ten minutes. Don't lose your platoon.",
            "Five minutes left: the enemy's still holding its river line.",
            "One minute left! Clear the enemy's river line now.",
            "The bridge is ours: reinforcements are coming down the north road, a gun in tow.",
            "Our armoured train is coming in from the east with a squad aboard.",
            "Enemy armour is coming back up the south road!"};
}

std::vector<std::string> demoScriptTexts(const DemoMissionTimes& times, DemoNorth north,
                                         std::optional<DemoFollowUp> followUp) {
    const std::vector<std::pair<std::string, int64_t>> values = {
        {"MISSION", times.missionSeconds},
        {"WARNING", times.warningSeconds},
        {"LAST_WARNING", times.lastWarningSeconds},
        {"ORDERS", DEMO_PHRASE_ORDERS},
        {"WARNING_PHRASE", DEMO_PHRASE_WARNING},
        {"LAST_WARNING_PHRASE", DEMO_PHRASE_LAST_WARNING},
        {"WARNING_TIMER", DEMO_WARNING_TIMER},
        {"LAST_WARNING_TIMER", DEMO_LAST_WARNING_TIMER},
        {"OUTCOME", DEMO_OUTCOME_VARIABLE},
        {"PLAYER", demoNorthOwner(north)},
        {"ENEMY", DEMO_ENEMY_OWNER},
        {"RIVER_LINE", DEMO_RIVER_LINE_ZONE},
        {"START_VIEW", DEMO_START_VIEW_ZONE},
        {"PLATOON", DEMO_GROUP_PLATOON + DEMO_PLAYER_OWNER},
        {"PLAYER_SIDE", DEMO_PLAYER_SIDE},
        {"REINFORCEMENT_TIME", times.reinforcementSeconds},
        {"REINFORCEMENT_DELAY", times.reinforcementDelaySeconds},
        {"TRAIN_TIME", times.trainSeconds},
        {"BRIDGEHEAD", DEMO_BRIDGEHEAD_ZONE},
        {"ASSEMBLY", DEMO_ASSEMBLY_ZONE},
        {"RAIL_YARD", DEMO_RAIL_YARD_ZONE},
        {"NORTH_ENTRY", DEMO_NORTH_ENTRY},
        {"RAIL_ENTRY", DEMO_RAIL_ENTRY},
        {"ROAD_SUPPORT", DEMO_SUPPORT_REINFORCEMENTS},
        {"TRAIN_SUPPORT", DEMO_SUPPORT_TRAIN},
        {"REINFORCEMENTS_PHRASE", DEMO_PHRASE_REINFORCEMENTS},
        {"TRAIN_PHRASE", DEMO_PHRASE_TRAIN},
        {"ENEMY_RETURNS_PHRASE", DEMO_PHRASE_ENEMY_RETURNS},
        {"ARRIVING", CENSUS_ARRIVING_BIT},
        {"ENEMY_ARMOUR", DEMO_GROUP_ARMOUR + DEMO_ENEMY_OWNER},
    };
    std::vector<std::string> texts;
    for (std::string_view text : SCRIPT_TEXTS)
        texts.push_back(withValues(text, values));
    // The follow-up is named before the game ends, so that the results carry it.
    if (followUp.has_value()) {
        const std::string naming = std::to_string(demoFollowUpWord(*followUp)) + " next_mission\n";
        if (followUp->named == DemoFollowUpNamed::AT_START) {
            std::string& start = texts[DEMO_SCRIPT_ORDERS];
            start.insert(start.rfind(SCRIPT_END), naming);
        } else {
            std::string& victory = texts[DEMO_SCRIPT_VICTORY];
            victory.insert(victory.find(VICTORY_END), naming);
        }
    }
    return texts;
}

bool demoMissionScripts(const DemoMissionTimes& times, MissionScriptFile& file, std::string& error,
                        DemoNorth north, std::optional<DemoFollowUp> followUp) {
    file = MissionScriptFile{};
    const std::vector<std::string> texts = demoScriptTexts(times, north, followUp);
    for (size_t slot = 0; slot < texts.size(); ++slot) {
        MissionScriptSlot script;
        if (!assembleScript(texts[slot], script.words, error)) {
            error = "demo script " + std::to_string(slot) + ": " + error;
            return false;
        }
        file.slots.push_back(std::move(script));
    }
    return true;
}

namespace {

// Every group of the enemy's units in mode none: the side pairs' enemy halves, and its farmhouse
// squads' and nests' groups.
void idleEnemyGroups(std::vector<MisGroupRecord>& groups) {
    for (uint8_t first : {DEMO_GROUP_PLATOON, DEMO_GROUP_ARMOUR, DEMO_GROUP_SQUAD, DEMO_GROUP_GUNS,
                          DEMO_GROUP_TRANSPORT, DEMO_GROUP_LORRIES, DEMO_GROUP_ROCKETS, DEMO_GROUP_PLANES})
        groups[first + DEMO_ENEMY_OWNER].modeWord = MODE_NONE;
    for (size_t house = 0; house < std::size(DEMO_HOUSE_SQUADS); ++house)
        if (DEMO_HOUSE_SQUADS[house].owner == DEMO_ENEMY_OWNER)
            groups[DEMO_GROUP_HOUSES + house].modeWord = MODE_NONE;
    for (size_t nest = 0; nest < std::size(DEMO_NESTS); ++nest)
        if (DEMO_NESTS[nest].owner == DEMO_ENEMY_OWNER)
            groups[DEMO_GROUP_NESTS + nest].modeWord = MODE_NONE;
}

} // namespace

std::vector<MisGroupRecord> demoMissionGroups(DemoNorth north, DemoEnemy enemy) {
    // Unless said below, a group is nobody's to steer, on the north bank: the abandoned tank's, and the
    // numbers no unit carries.
    std::vector<MisGroupRecord> groups(MIS_GROUPS_RECORDS);
    for (size_t number = 0; number < groups.size(); ++number)
        groups[number] =
            groupRecord(MODE_NONE, static_cast<uint8_t>(number), DEMO_NORTH_ZONE, DEMO_NORTH_ZONE);
    addSidePair(groups, north, DEMO_GROUP_PLATOON, MODE_HOLD_ZONES, DEMO_SOUTH_ZONE);
    addSidePair(groups, north, DEMO_GROUP_ARMOUR, MODE_ARMOUR_ZONES, DEMO_SOUTH_ZONE);
    callsLostUnitsBack(groups[DEMO_GROUP_ARMOUR + DEMO_ENEMY_OWNER]);
    addSidePair(groups, north, DEMO_GROUP_SQUAD, MODE_HOLD_ZONES, DEMO_SOUTH_ZONE);
    // The enemy's squad holds its river line.
    groups[DEMO_GROUP_SQUAD + DEMO_ENEMY_OWNER] = groupRecord(
        MODE_HOLD_ZONES, DEMO_GROUP_SQUAD + DEMO_ENEMY_OWNER, DEMO_RIVER_LINE_ZONE, DEMO_RIVER_LINE_ZONE);
    // The guns hold the river line and aim at the north bank: standing behind it at the start, they
    // ask for a tow there, which the carrier and the van of the transport group give. A computer
    // player's guns of the north bank hold its bridgehead in the same way.
    addSidePair(groups, north, DEMO_GROUP_GUNS, MODE_HOLD_ZONE, DEMO_NORTH_ZONE);
    groups[DEMO_GROUP_GUNS + DEMO_ENEMY_OWNER].zoneA = DEMO_RIVER_LINE_ZONE;
    if (north == DemoNorth::COMPUTER)
        groups[DEMO_GROUP_GUNS].zoneA = DEMO_BRIDGEHEAD_ZONE;
    addSidePair(groups, north, DEMO_GROUP_TRANSPORT, MODE_TRANSPORT, DEMO_SOUTH_ZONE);
    // The supply lorry lives on its bank; the enemy's goes out to mend the damaged bridge at its
    // south end.
    addSidePair(groups, north, DEMO_GROUP_LORRIES, MODE_SUPPLY, DEMO_SOUTH_ZONE);
    MisGroupRecord& enemyLorry = groups[DEMO_GROUP_LORRIES + DEMO_ENEMY_OWNER];
    enemyLorry.modeWord |= FLAG_REPAIR << FLAGS_SHIFT;
    enemyLorry.zoneB = DEMO_BRIDGE_END_ZONE;
    addSidePair(groups, north, DEMO_GROUP_ROCKETS, MODE_ROCKETS, DEMO_SOUTH_ZONE);
    // A plane unit flies its sorties against the other bank, from its airfield outside its zones.
    addSidePair(groups, north, DEMO_GROUP_PLANES, MODE_AIR, DEMO_NORTH_ZONE);
    groups[DEMO_GROUP_PLANES + DEMO_ENEMY_OWNER].zoneA = DEMO_NORTH_ZONE;
    if (north == DemoNorth::COMPUTER) {
        groups[DEMO_GROUP_PLANES].zoneA = DEMO_SOUTH_ZONE;
        groups[DEMO_GROUP_PLANES].zoneB = DEMO_SOUTH_ZONE;
        // A computer player's train fills the craters of the rail yard, then of the north bank.
        groups[DEMO_GROUP_TRAIN] = groupRecord(MODE_TRAIN | FLAG_REPAIR << FLAGS_SHIFT, DEMO_GROUP_TRAIN,
                                               DEMO_RAIL_YARD_ZONE, DEMO_NORTH_ZONE);
    }
    // The farmhouse squads and the nests, each a group of its own on its bank. The enemy's squad holds
    // the one zone of its bank and garrisons the farmhouse there.
    for (size_t house = 0; house < std::size(DEMO_HOUSE_SQUADS); ++house) {
        const auto number = static_cast<uint8_t>(DEMO_GROUP_HOUSES + house);
        const bool enemy = DEMO_HOUSE_SQUADS[house].owner == DEMO_ENEMY_OWNER;
        groups[number] = enemy ? groupRecord(MODE_HOLD_ZONE, number, DEMO_SOUTH_ZONE, DEMO_SOUTH_ZONE)
                               : northGroup(north, number, MODE_HOLD_ZONE, DEMO_SOUTH_ZONE);
    }
    for (size_t nest = 0; nest < std::size(DEMO_NESTS); ++nest) {
        const auto number = static_cast<uint8_t>(DEMO_GROUP_NESTS + nest);
        const bool enemy = DEMO_NESTS[nest].owner == DEMO_ENEMY_OWNER;
        const uint8_t zone = demoZoneAt(DEMO_NESTS[nest].cell.x, DEMO_NESTS[nest].cell.y);
        // A nest holds the zone it stands in, whichever bank's.
        if (enemy)
            groups[number] = groupRecord(MODE_HOLD_ZONE, number, zone, DEMO_NORTH_ZONE);
        else if (north == DemoNorth::COMPUTER)
            groups[number] = groupRecord(MODE_HOLD_ZONE, number, zone, DEMO_SOUTH_ZONE);
    }
    if (enemy == DemoEnemy::IDLE)
        idleEnemyGroups(groups);
    return groups;
}

bool writeDemoMissionLogic(const std::string& gameFolder, const DemoMissionTimes& times, std::string& error,
                           DemoNorth north, DemoEnemy enemy) {
    MissionScriptFile scripts;
    return demoMissionScripts(times, scripts, error, north) &&
           writeMisGroups(gameFolder, demoMissionGroups(north, enemy), ExchangeCut::whole(), error) &&
           writeMisScripts(gameFolder, scripts, ExchangeCut::whole(), error);
}
