// The computer player's think with the game's most players: twelve computer players of 170 units each
// (2,040 units, and the trains and plane units of four of them) in contact on the 512 x 512 open map,
// with the world tick of the scale battle, every kind that has a think of its own in it but houses.
//
// The players take turns between two sides, six a side; each holds a band of 80 columns, side 0 north
// of the middle and side 1 facing it five rows south, so that every player has an enemy in front of
// it. Every player's units stand in ranks, the kinds mixed along the ranks, in eight groups: tanks,
// heavy tanks, self-propelled guns and anti-aircraft tanks in two armoured groups (one holds the
// player's zones, mode 5; one escorts it, mode 6); jeeps with a driver and a rifleman aboard, riflemen,
// officers, medics, sappers, howitzers and emplacements in three infantry groups (holding both zones,
// mode 2; escorting the first armoured group and the zone holders, mode 3; holding the first zone,
// mode 4, with anti-tank guns); armoured carriers and vans in a transport group (mode 7) that tows the
// guns of a towed-gun group (mode 4 on the rear zone: its anti-tank guns, anti-aircraft guns and
// howitzers stand in the ranks, outside that zone, and ask for a tow); and a support group, which is
// by band rocket lorries (mode 10), supply lorries (mode 9), two trains in the rear zone (mode 12) or
// six plane units parked on an airfield laid out in the rear zone and flying at the facing enemy's
// ranks (mode 11). The table of groups has room for eight groups a player, hence one support a player.
// The player's first zone covers its ranks and the rows in front of them, the second a stretch behind
// them. Every unit is made from the basic description set as the session reads it; vehicles carry
// their crews, jeeps their riders, guns their two crew places and emplacements their gunner, of the
// unit's group. Trains are put together nose to tail as a depot's arrival brings them; they run along
// an axis of the map and need no other ground. Houses are left out: they come from a land pack and its
// buildings, which the bench maps do not have.
//
// One iteration is one world tick (scaleWorldTick, the session's tick counter set to it, since the
// think's phase comes from it); every run ticks the same fixed number of ticks from the same start.
// One run makes the units through the loaded descriptions and gives the time per tick. A second run
// makes the same world from descriptions read from the same files whose units are the kinds' own
// classes with a clock around aiTick (the soldiers that leave a vehicle are of the timed rifleman too),
// and gives the think's time per tick: every aiTick that the mission scripts' tick makes, with the
// cost of the clocks themselves, measured apart, shown beside it.
//
// The goal is judged on the first 100 ticks, while nearly all 2,040 units still stand; the mean over
// the whole run (the armies wear each other down) and the slowest tick's think are shown with it.
//
// The timed classes keep each kind's think apart too, and the part of it in the salvo phase. The leader
// choice (chooseLeader) is a free function of the computer player's blocks: the linker sends the kinds'
// calls of it, and of the move around a new leader that chooses one itself, through clocks of this
// file (bench/world/CMakeLists.txt); the choice inside that move is a call within the blocks that the
// linker cannot reach, so it is timed with its move. The transports' tow search (searchGunToTow), the
// artillery's target choice (chooseArtilleryTarget) and the salvo grid's count (SalvoGrid::countUnits)
// go through clocks the same way. The salvo decision around the count is in an anonymous namespace of
// the rocket lorry's think and the grid's best-block search a template inlined into it, so both are
// timed as the rocket lorries' think in the salvo phase, which does nothing else. A third benchmark
// times single leader choices on the same world after its first 100 ticks, every escort choosing in
// turn.
#include "bench/world/described_world.h"
#include "engine/frame/module_frame.h"
#include "game/ai/ai_blocks.h"
#include "game/flow/flow.h"
#include "game/flow/mission_group.h"
#include "game/flow/mission_stats.h"
#include "game/kinds/airfield/plane_unit.h"
#include "game/kinds/armour/armour_kinds.h"
#include "game/kinds/emplacements/machine_unit.h"
#include "game/kinds/guns/gun_kinds.h"
#include "game/kinds/kinds.h"
#include "game/kinds/soldiers/soldier_unit.h"
#include "game/kinds/trains/huge_unit.h"
#include "game/kinds/trains/train_consist.h"
#include "game/kinds/trains/turret_unit.h"
#include "game/kinds/transport/furg_unit.h"
#include "game/kinds/transport/gruz_unit.h"
#include "game/kinds/transport/jeep_unit.h"
#include "game/kinds/transport/katya_unit.h"
#include "game/kinds/transport/salvo_grid.h"
#include "game/kinds/transport/tow_search.h"
#include "game/kinds/transport/transport_ai.h"
#include "game/session/session.h"
#include "game/units/ai_marks.h"
#include "game/units/mission_unit_record.h"
#include "game/units/unit_registry.h"
#include "game/units/units.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/gun_desc.h"
#include "game/world/desc/gun_vehicle_desc.h"
#include "game/world/desc/huge_desc.h"
#include "game/world/desc/soldier_desc.h"
#include "game/world/desc/static_kind_desc.h"
#include "game/world/desc/transport_desc.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/airfields.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_zones.h"
#include "game/world/mission/players.h"
#include "tests/game/scale/bench_maps.h"
#include "tests/game/scale/scale_battle.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

const char MODULE_LOG_PREFIX[] = "AiBench: ";

namespace {

constexpr int32_t AI_TICKS = 800; // 50 think cycles of 16 ticks
constexpr double GOAL_MICROS = 500;
constexpr uint32_t OPENING_TICKS = 100;   // the first ticks, while nearly every unit stands
constexpr uint32_t THINK_PHASE_MASK = 15; // the think's 16-tick cycle
constexpr int32_t CHOICES = 2000;         // leader choices of the choice's own benchmark

constexpr int32_t PLAYERS = PLAYING_OWNER_COUNT;
constexpr int32_t UNITS_PER_PLAYER = 170;
constexpr int32_t SIDES = 2;
constexpr int32_t PLAYERS_PER_SIDE = PLAYERS / SIDES;

constexpr int32_t SLOT_SPACING = 2; // cells between two units of a rank, and between two ranks
constexpr int32_t FIRST_COLUMN = 16;
constexpr int32_t LAST_COLUMN = MAP_SIZE - 17;
constexpr int32_t BAND_COLUMNS = (LAST_COLUMN - FIRST_COLUMN + 1) / PLAYERS_PER_SIDE;
constexpr int32_t SLOTS_PER_RANK = BAND_COLUMNS / SLOT_SPACING;
constexpr int32_t FRONT_ROW = MAP_SIZE / 2 - 3; // side 0's front rank; side 1's faces it
constexpr int32_t FRONT_GAP = 5;                // rows between the front ranks: within sight and reach
constexpr int32_t ZONE_AHEAD = 2;               // rows of the first zone in front of the front rank
constexpr int32_t REAR_ZONE_ROWS = 12;          // depth of the second zone behind the last rank

// The trains of a train player: two, in its rear zone, heading toward increasing x; the head's column
// in the band and the row's depth in the rear zone.
struct TrainSetting {
    const char* wagons[2]; // head first
    int32_t headColumn;
    int32_t depth;
};
constexpr TrainSetting TRAIN_SETTINGS[] = {{{"loco", "gunwagon"}, 34, 3}, {{"loco", "carriage"}, 74, 8}};

// The airfield of a plane player, in its rear zone: the runway along increasing x on one row, the
// planes parked 7 cells apart on another (a plane covers 5 x 5 cells).
constexpr int32_t RUNWAY_DEPTH = 5;
constexpr int32_t RUNWAY_FIRST_COLUMN = 4;
constexpr int32_t TOUCHDOWN_COLUMN = 50;
constexpr int32_t RUNWAY_MARGIN = 2;
constexpr int32_t PARKING_DEPTH = 10;
constexpr int32_t PARKING_FIRST_COLUMN = 8;
constexpr int32_t PARKING_STEP = 7;
constexpr int32_t PLANES_PER_FIELD = 6;

// A crew entry of the mission's form: squad (set per unit), health, ammunition and skill in percent,
// tag, morale.
constexpr uint8_t CREW_ENTRY[MISSION_CREW_ENTRY_SIZE] = {0, 100, 100, 50, 0, MISSION_MORALE_NEUTRAL};

// The eight groups of every player.
enum Role : int32_t {
    ARMOUR_ZONES,
    ARMOUR_ESCORT,
    HOLD_ZONES,
    ESCORT,
    HOLD_ZONE,
    TRANSPORT,  // carriers and vans that tow the guns asking for it
    TOWED_GUNS, // guns that hold the rear zone but stand in the ranks: they ask for a tow
    SUPPORT,    // rocket lorries, supply lorries, trains or plane units, by player
    ROLE_COUNT
};
constexpr int32_t GROUP_COUNT = PLAYERS * ROLE_COUNT;
static_assert(GROUP_COUNT < MISSION_GROUP_COUNT, "every player's groups need a number of the table");

// Which zones a group holds: the player's two; the rear one alone; the rear one first, then the first
// one; or the first zone of the enemy player facing it (the target of plane units).
enum class GroupZones { FIRST_AND_REAR, REAR, REAR_AND_FIRST, FACING_ENEMY };

struct RoleSetting {
    uint8_t mode;
    uint32_t flags;
    Role leaders[2]; // the groups an escort follows
    GroupZones zones;
};
// The groups every player has alike; the support group's setting is the player's support's.
constexpr RoleSetting ROLE_SETTINGS[SUPPORT] = {
    {GROUP_MODE_ARMOUR_ZONES,
     GROUP_FLAG_RANDOM_IN_ZONES,
     {ARMOUR_ZONES, ARMOUR_ZONES},
     GroupZones::FIRST_AND_REAR},
    {GROUP_MODE_ARMOUR_ESCORT,
     GROUP_FLAG_RANDOM_IN_ZONES | GROUP_FLAG_RANDOM_NEAR_LEADER,
     {ARMOUR_ZONES, ARMOUR_ZONES},
     GroupZones::FIRST_AND_REAR},
    {GROUP_MODE_HOLD_ZONES,
     GROUP_FLAG_RANDOM_IN_ZONES | GROUP_FLAG_SIDE_ENEMIES,
     {HOLD_ZONES, HOLD_ZONES},
     GroupZones::FIRST_AND_REAR},
    {GROUP_MODE_ESCORT,
     GROUP_FLAG_RANDOM_IN_ZONES | GROUP_FLAG_RANDOM_NEAR_LEADER,
     {ARMOUR_ZONES, HOLD_ZONES},
     GroupZones::FIRST_AND_REAR},
    {GROUP_MODE_HOLD_ZONE, GROUP_FLAG_RANDOM_IN_ZONES, {HOLD_ZONE, HOLD_ZONE}, GroupZones::FIRST_AND_REAR},
    // Without "tow the leader groups' guns only", every asking gun within reach is a candidate; the
    // transports follow a towed gun as their leader.
    {GROUP_MODE_TRANSPORT,
     GROUP_FLAG_RANDOM_IN_ZONES | GROUP_FLAG_FOLLOW_LEADERS,
     {TOWED_GUNS, TOWED_GUNS},
     GroupZones::FIRST_AND_REAR},
    {GROUP_MODE_HOLD_ZONE, GROUP_FLAG_RANDOM_IN_ZONES, {TOWED_GUNS, TOWED_GUNS}, GroupZones::REAR},
};
// What a player's support group is. The table of groups has room for eight groups of each of twelve
// players, so each player has one of the four.
enum class Support { ROCKETS, SUPPLY, TRAINS, PLANES };
// By band, the same on both sides: every side has two players of rocket lorries, two of supply
// lorries, one of trains and one of plane units.
constexpr Support BAND_SUPPORT[PLAYERS_PER_SIDE] = {Support::ROCKETS, Support::SUPPLY, Support::TRAINS,
                                                    Support::ROCKETS, Support::SUPPLY, Support::PLANES};

Support supportOf(int32_t player) {
    return BAND_SUPPORT[player / SIDES];
}

constexpr RoleSetting SUPPORT_SETTINGS[] = {
    // Rocket lorries: both zones.
    {GROUP_MODE_ROCKETS, GROUP_FLAG_RANDOM_IN_ZONES, {SUPPORT, SUPPORT}, GroupZones::FIRST_AND_REAR},
    // Supply lorries: at home in the first zone, at work (craters to fill) in the rear one.
    {GROUP_MODE_SUPPLY,
     GROUP_FLAG_RANDOM_IN_ZONES | GROUP_FLAG_REPAIR,
     {SUPPORT, SUPPORT},
     GroupZones::FIRST_AND_REAR},
    // Trains: they stand in the rear zone and mend the craters of both.
    {GROUP_MODE_TRAIN,
     GROUP_FLAG_RANDOM_IN_ZONES | GROUP_FLAG_REPAIR,
     {SUPPORT, SUPPORT},
     GroupZones::REAR_AND_FIRST},
    // Plane units: on their airfield behind the player's zones, flying at the enemy's ranks; without a
    // side flag every plane goes.
    {GROUP_MODE_AIR, 0, {SUPPORT, SUPPORT}, GroupZones::FACING_ENEMY},
};

const RoleSetting& roleSetting(int32_t player, Role role) {
    return role == SUPPORT ? SUPPORT_SETTINGS[static_cast<int32_t>(supportOf(player))] : ROLE_SETTINGS[role];
}

// The enemy player of the same band, across the front.
int32_t facingEnemy(int32_t player) {
    return player ^ 1;
}

// A unit of the pattern each player's slots repeat: its description name and its group. The support
// slots name no kind: the player's lorry kind stands there, or a rifleman holding the zones where the
// support is trains or plane units, which stand elsewhere.
struct SlotKind {
    const char* name;
    Role role;
};
// 34 slots, repeated five times for 170: three tanks, a heavy tank, a self-propelled gun, an
// anti-aircraft tank, four jeeps and twelve soldiers in the fighting groups; two carriers and a van
// that tow; an anti-tank gun, an anti-aircraft gun and a howitzer asking for a tow; an anti-tank gun
// holding the first zone and a howitzer firing from both; two emplacements (one escorting, one holding
// the zones) and two support slots.
constexpr SlotKind SLOT_PATTERN[] = {
    {"tank", ARMOUR_ZONES},   {"rifleman", HOLD_ZONES}, {"tank2", ARMOUR_ESCORT}, {"rifleman", HOLD_ZONES},
    {"samo", ARMOUR_ZONES},   {"medic", HOLD_ZONES},    {"jeep", HOLD_ZONES},     {"rifleman", ESCORT},
    {"mzenit", ARMOUR_ZONES}, {"officer", ESCORT},      {"rifleman", HOLD_ZONE},  {"jeep", ESCORT},
    {"tank", ARMOUR_ESCORT},  {"sapper", HOLD_ZONE},    {"rifleman", HOLD_ZONE},  {"jeep", HOLD_ZONE},
    {"rifleman", ESCORT},     {"apc", TRANSPORT},       {"pak", TOWED_GUNS},      {"rifleman", HOLD_ZONES},
    {"howitzer", HOLD_ZONES}, {"van", TRANSPORT},       {"flak", TOWED_GUNS},     {"mgnest", ESCORT},
    {nullptr, SUPPORT},       {"rifleman", HOLD_ZONE},  {"howitzer", TOWED_GUNS}, {"apc", TRANSPORT},
    {"mgnest", HOLD_ZONES},   {"pak", HOLD_ZONE},       {nullptr, SUPPORT},       {"tank", ARMOUR_ZONES},
    {"rifleman", ESCORT},     {"jeep", HOLD_ZONES},
};
static_assert(UNITS_PER_PLAYER % std::size(SLOT_PATTERN) == 0, "the pattern fills the player's slots");

// The kind and group that stand in the slot for the player.
SlotKind slotFor(const SlotKind& slot, int32_t player) {
    if (slot.name != nullptr)
        return slot;
    switch (supportOf(player)) {
    case Support::ROCKETS:
        return {"katyusha", SUPPORT};
    case Support::SUPPLY:
        return {"lorry", SUPPORT};
    default:
        return {"rifleman", HOLD_ZONES};
    }
}

// How a kind's crew is made: none (soldiers), riding inside (vehicles: the description's crew number
// of its crew kind), or in crew places (guns and emplacements: the crew kind offered twice; a gun takes
// two, an emplacement one gunner).
enum class CrewWay { NONE, INSIDE, PLACES };
constexpr int32_t CREW_PLACE_OFFERS = 2;

struct KindSetting {
    const char* name;
    CrewWay crew;
};
// Every kind of the world; the clocks of the timed run keep each one's think apart.
constexpr KindSetting KINDS[] = {
    {"tank", CrewWay::INSIDE},     {"tank2", CrewWay::INSIDE},    {"samo", CrewWay::INSIDE},
    {"mzenit", CrewWay::INSIDE},   {"jeep", CrewWay::INSIDE},     {"rifleman", CrewWay::NONE},
    {"officer", CrewWay::NONE},    {"medic", CrewWay::NONE},      {"sapper", CrewWay::NONE},
    {"apc", CrewWay::INSIDE},      {"van", CrewWay::INSIDE},      {"lorry", CrewWay::INSIDE},
    {"katyusha", CrewWay::INSIDE}, {"pak", CrewWay::PLACES},      {"howitzer", CrewWay::PLACES},
    {"flak", CrewWay::PLACES},     {"mgnest", CrewWay::PLACES},   {"loco", CrewWay::INSIDE},
    {"gunwagon", CrewWay::INSIDE}, {"carriage", CrewWay::INSIDE}, {"airplane", CrewWay::INSIDE},
};
constexpr int32_t KIND_COUNT = static_cast<int32_t>(std::size(KINDS));
constexpr const char* CREW_NAME = "rifleman";

int32_t kindIndex(const std::string& name) {
    for (int32_t k = 0; k < KIND_COUNT; ++k)
        if (name == KINDS[k].name)
            return k;
    return -1;
}

uint8_t groupNumber(int32_t player, Role role) {
    return static_cast<uint8_t>(1 + player * ROLE_COUNT + role);
}

uint8_t firstZone(int32_t player) {
    return static_cast<uint8_t>(1 + 2 * player);
}

uint8_t rearZone(int32_t player) {
    return static_cast<uint8_t>(2 + 2 * player);
}

int32_t sideOf(int32_t player) {
    return player % SIDES;
}

int32_t frontRow(int32_t side) {
    return side == 0 ? FRONT_ROW : FRONT_ROW + FRONT_GAP;
}

// Rows toward the side's rear: -1 for the north side, +1 for the south one.
int32_t rearward(int32_t side) {
    return side == 0 ? -1 : 1;
}

int32_t bandColumn(int32_t player) {
    return FIRST_COLUMN + (player / SIDES) * BAND_COLUMNS;
}

// ---- Clocks ----

// Time inside the timed classes' aiTick, in nanoseconds.
SearchClock g_thinkClock;
// The same by kind (the index in KINDS), and the part of it in the salvo phase.
SearchClock g_kindThink[KIND_COUNT];
SearchClock g_kindSalvoPhase[KIND_COUNT];
// Time inside the kinds' calls of chooseLeader, and of the move around a new leader.
SearchClock g_leaderClock;
SearchClock g_nearLeaderClock;
// Time inside the transports' tow search, the artillery's target choice and the salvo grid's count.
SearchClock g_towClock;
SearchClock g_artilleryClock;
SearchClock g_salvoCountClock;
SearchClock g_towLeaderClock;  // the leader choices inside the tow search
int64_t g_artilleryChosen = 0; // choices that ordered a salvo
bool g_timeCalls = false;

template <class Kind> class TimedThink : public Kind {
  public:
    explicit TimedThink(int32_t kind) : kind_(kind) {}
    void aiTick(int32_t phase) override {
        const ScaleClock::time_point begin = ScaleClock::now();
        Kind::aiTick(phase);
        const int64_t nanos = nanosSince(begin);
        g_thinkClock.nanos += nanos;
        ++g_thinkClock.calls;
        g_kindThink[kind_].nanos += nanos;
        ++g_kindThink[kind_].calls;
        if (phase == AI_PHASE_SALVO) {
            g_kindSalvoPhase[kind_].nanos += nanos;
            ++g_kindSalvoPhase[kind_].calls;
        }
    }

  private:
    int32_t kind_;
};

// A kind's description that makes the timed class. The description's own making is asked first, so
// that every picture its units need (a gun's crew, a lorry's workers, an emplacement's gunner) is
// loaded as it would be; the unit it made, never registered, is let go.
template <class Description, class Kind> class TimedThinkDesc : public Description {
  public:
    explicit TimedThinkDesc(const char* name) : Description(name), kind_(kindIndex(name)) {}
    Unit* createUnit() const override {
        Unit* plain = Description::createUnit();
        if (plain == nullptr)
            return nullptr;
        delete plain;
        return new (std::nothrow) TimedThink<Kind>(kind_);
    }

  private:
    int32_t kind_;
};

// The timed description of a kind name, not yet read.
std::unique_ptr<UnitDesc> newTimedDesc(const std::string& name) {
    if (kindIndex(name) < 0)
        return nullptr;
    if (name == "tank")
        return std::make_unique<TimedThinkDesc<TankDesc, TankUnit>>(name.c_str());
    if (name == "tank2")
        return std::make_unique<TimedThinkDesc<Tank2Desc, Tank2Unit>>(name.c_str());
    if (name == "samo")
        return std::make_unique<TimedThinkDesc<SamoDesc, SamoUnit>>(name.c_str());
    if (name == "mzenit")
        return std::make_unique<TimedThinkDesc<MzenitDesc, MzenitUnit>>(name.c_str());
    if (name == "jeep")
        return std::make_unique<TimedThinkDesc<JeepDesc, JeepUnit>>(name.c_str());
    if (name == "rifleman" || name == "officer")
        return std::make_unique<TimedThinkDesc<GunerDesc, GunerUnit>>(name.c_str());
    if (name == "medic")
        return std::make_unique<TimedThinkDesc<MedicDesc, MedicUnit>>(name.c_str());
    if (name == "sapper")
        return std::make_unique<TimedThinkDesc<MinerDesc, MinerUnit>>(name.c_str());
    if (name == "apc")
        return std::make_unique<TimedThinkDesc<ApcDesc, ApcUnit>>(name.c_str());
    if (name == "van")
        return std::make_unique<TimedThinkDesc<FurgDesc, FurgUnit>>(name.c_str());
    if (name == "lorry")
        return std::make_unique<TimedThinkDesc<GruzDesc, GruzUnit>>(name.c_str());
    if (name == "katyusha")
        return std::make_unique<TimedThinkDesc<KatyaDesc, KatyaUnit>>(name.c_str());
    if (name == "pak")
        return std::make_unique<TimedThinkDesc<AtgDesc, AtgUnit>>(name.c_str());
    if (name == "howitzer")
        return std::make_unique<TimedThinkDesc<GaubDesc, GaubUnit>>(name.c_str());
    if (name == "flak")
        return std::make_unique<TimedThinkDesc<SzenitDesc, SzenitUnit>>(name.c_str());
    if (name == "mgnest")
        return std::make_unique<TimedThinkDesc<MachineDesc, MachineUnit>>(name.c_str());
    if (name == "loco" || name == "gunwagon" || name == "carriage")
        return std::make_unique<TimedThinkDesc<HugeDesc, HugeUnit>>(name.c_str());
    if (name == "airplane")
        return std::make_unique<TimedThinkDesc<PlaneDesc, PlaneUnit>>(name.c_str());
    return nullptr;
}

// The timed description of a kind, read from the kind's file in the units' folder and linked as the
// session does; null when a step fails.
std::unique_ptr<UnitDesc> readTimedDesc(const std::string& name) {
    std::unique_ptr<UnitDesc> desc = newTimedDesc(name);
    if (desc == nullptr)
        return nullptr;
    desc->kind = &unitsKind();
    if (!desc->load() || !desc->link() || !desc->loadInfo())
        return nullptr;
    return desc;
}

// What a clock around a call that does nothing reads, in nanoseconds: the clocks' own part of every
// timed think.
double emptyClockNanos() {
    constexpr int32_t PAIRS = 200000;
    int64_t total = 0;
    for (int32_t i = 0; i < PAIRS; ++i) {
        const ScaleClock::time_point begin = ScaleClock::now();
        total += nanosSince(begin);
    }
    return static_cast<double>(total) / PAIRS;
}

} // namespace

// The linker's wrap of the leader choice and of the move around a new leader (the kinds' calls).
extern "C" {
void __real__Z12chooseLeaderR4UnitRA2_Khjj(Unit& unit, const uint8_t (&groups)[2], uint32_t kindMaskLow,
                                           uint32_t kindMaskHigh);
void __real__Z22aiRandomMoveNearLeaderR4UnitRA2_KhjRK6AiKindRK7AiWaits(Unit& unit, const uint8_t (&groups)[2],
                                                                       uint32_t flags, const AiKind& kind,
                                                                       const AiWaits& waits);

void __wrap__Z12chooseLeaderR4UnitRA2_Khjj(Unit& unit, const uint8_t (&groups)[2], uint32_t kindMaskLow,
                                           uint32_t kindMaskHigh) {
    if (!g_timeCalls) {
        __real__Z12chooseLeaderR4UnitRA2_Khjj(unit, groups, kindMaskLow, kindMaskHigh);
        return;
    }
    const ScaleClock::time_point begin = ScaleClock::now();
    __real__Z12chooseLeaderR4UnitRA2_Khjj(unit, groups, kindMaskLow, kindMaskHigh);
    g_leaderClock.nanos += nanosSince(begin);
    ++g_leaderClock.calls;
}

void __wrap__Z22aiRandomMoveNearLeaderR4UnitRA2_KhjRK6AiKindRK7AiWaits(Unit& unit, const uint8_t (&groups)[2],
                                                                       uint32_t flags, const AiKind& kind,
                                                                       const AiWaits& waits) {
    if (!g_timeCalls) {
        __real__Z22aiRandomMoveNearLeaderR4UnitRA2_KhjRK6AiKindRK7AiWaits(unit, groups, flags, kind, waits);
        return;
    }
    const ScaleClock::time_point begin = ScaleClock::now();
    __real__Z22aiRandomMoveNearLeaderR4UnitRA2_KhjRK6AiKindRK7AiWaits(unit, groups, flags, kind, waits);
    g_nearLeaderClock.nanos += nanosSince(begin);
    ++g_nearLeaderClock.calls;
}

// The transports' tow search, the artillery's target choice and the salvo grid's count, the same way.
// The search's leader choice for a transport without a leader is a call of chooseLeader, so its time
// is in both clocks.
void __real__Z14searchGunToTowR4UnitRh12TowWaitDrawsjRA2_Kh(Unit& transport, uint8_t& waitTowSearch,
                                                            TowWaitDraws draws, uint32_t flags,
                                                            const uint8_t (&leaderGroups)[2]);
bool __real__Z21chooseArtilleryTargetR7GunUnitRK12UnitDescShoth(GunUnit& gun, const UnitDescShot& pointWeapon,
                                                                uint8_t preferredZone);
void __real__ZN9SalvoGrid10countUnitsEP4Unitj(SalvoGrid* grid, Unit* list, uint32_t owner);

void __wrap__Z14searchGunToTowR4UnitRh12TowWaitDrawsjRA2_Kh(Unit& transport, uint8_t& waitTowSearch,
                                                            TowWaitDraws draws, uint32_t flags,
                                                            const uint8_t (&leaderGroups)[2]) {
    const SearchClock leaderBefore = g_leaderClock;
    const ScaleClock::time_point begin = ScaleClock::now();
    __real__Z14searchGunToTowR4UnitRh12TowWaitDrawsjRA2_Kh(transport, waitTowSearch, draws, flags,
                                                           leaderGroups);
    if (!g_timeCalls)
        return;
    g_towClock.nanos += nanosSince(begin);
    ++g_towClock.calls;
    g_towLeaderClock.nanos += g_leaderClock.nanos - leaderBefore.nanos;
    g_towLeaderClock.calls += g_leaderClock.calls - leaderBefore.calls;
}

bool __wrap__Z21chooseArtilleryTargetR7GunUnitRK12UnitDescShoth(GunUnit& gun, const UnitDescShot& pointWeapon,
                                                                uint8_t preferredZone) {
    const ScaleClock::time_point begin = ScaleClock::now();
    const bool chosen =
        __real__Z21chooseArtilleryTargetR7GunUnitRK12UnitDescShoth(gun, pointWeapon, preferredZone);
    if (!g_timeCalls)
        return chosen;
    g_artilleryClock.nanos += nanosSince(begin);
    ++g_artilleryClock.calls;
    g_artilleryChosen += chosen ? 1 : 0;
    return chosen;
}

// A member function's object comes first, as the pointer the call passes.
void __wrap__ZN9SalvoGrid10countUnitsEP4Unitj(SalvoGrid* grid, Unit* list, uint32_t owner) {
    const ScaleClock::time_point begin = ScaleClock::now();
    __real__ZN9SalvoGrid10countUnitsEP4Unitj(grid, list, owner);
    if (!g_timeCalls)
        return;
    g_salvoCountClock.nanos += nanosSince(begin);
    ++g_salvoCountClock.calls;
}
}

namespace {

// ---- The world ----

enum class AiMaking { DESCRIPTIONS, TIMED_THINK };

// The players, sides and session counter that the world changes, kept to be put back.
struct SavedPlayers {
    Player players[PLAYER_COUNT];
    uint8_t sideBits[PLAYER_COUNT];
    uint16_t friends[PLAYER_COUNT];
    uint16_t enemies[PLAYER_COUNT];
    uint32_t tickCount;

    void save() {
        std::copy(std::begin(::players), std::end(::players), players);
        std::copy(std::begin(playerSideBit), std::end(playerSideBit), sideBits);
        std::copy(std::begin(playerFriendMask), std::end(playerFriendMask), friends);
        std::copy(std::begin(playerEnemyMask), std::end(playerEnemyMask), enemies);
        tickCount = session.tickCount;
    }
    void restore() const {
        std::copy(std::begin(players), std::end(players), ::players);
        std::copy(std::begin(sideBits), std::end(sideBits), playerSideBit);
        std::copy(std::begin(friends), std::end(friends), playerFriendMask);
        std::copy(std::begin(enemies), std::end(enemies), playerEnemyMask);
        session.tickCount = tickCount;
    }
};

// Twelve computer players, each on side (number mod 2): enemies of the other side, friends of their own.
void makeComputerPlayers() {
    for (int32_t p = 0; p < PLAYERS; ++p) {
        players[p].kind = PLAYER_COMPUTER;
        players[p].side = static_cast<uint8_t>(sideOf(p));
        players[p].incomingShift = players[p].outgoingShift = 0;
        playerSideBit[p] = static_cast<uint8_t>(1u << sideOf(p));
    }
    for (int32_t p = 0; p < PLAYERS; ++p) {
        playerFriendMask[p] = playerEnemyMask[p] = 0;
        for (int32_t other = 0; other < PLAYERS; ++other)
            (sideOf(other) == sideOf(p) ? playerFriendMask[p] : playerEnemyMask[p]) |=
                static_cast<uint16_t>(1u << other);
    }
}

// Paints a zone number on the cells of the columns and of the rows between rowA and rowB.
void paintZone(int32_t x0, int32_t x1, int32_t rowA, int32_t rowB, uint8_t zone) {
    for (int32_t y = std::min(rowA, rowB); y <= std::max(rowA, rowB); ++y)
        for (int32_t x = x0; x <= x1; ++x) {
            uint32_t& flags = mapGrid.cellFlags[cellIndex(x, y)];
            flags = (flags & ~CELL_ZONE_MASK) | (uint32_t{zone} << CELL_ZONE_SHIFT);
        }
}

int32_t rankCount() {
    return (UNITS_PER_PLAYER + SLOTS_PER_RANK - 1) / SLOTS_PER_RANK;
}

// The first row of the player's rear zone, right behind its last rank.
int32_t rearStartRow(int32_t player) {
    const int32_t side = sideOf(player);
    return frontRow(side) + rearward(side) * ((rankCount() - 1) * SLOT_SPACING + 1);
}

// The row of the rear zone `depth` rows behind its first.
int32_t rearRow(int32_t player, int32_t depth) {
    return rearStartRow(player) + rearward(sideOf(player)) * depth;
}

// Each player's first zone over its ranks and the rows ahead of them, the second behind them.
void paintPlayerZones() {
    for (int32_t p = 0; p < PLAYERS; ++p) {
        const int32_t side = sideOf(p);
        const int32_t x0 = bandColumn(p);
        const int32_t x1 = x0 + BAND_COLUMNS - 1;
        const int32_t front = frontRow(side);
        const int32_t back = front + rearward(side) * (rankCount() - 1) * SLOT_SPACING;
        const int32_t rearStart = rearStartRow(p);
        paintZone(x0, x1, front - rearward(side) * ZONE_AHEAD, back, firstZone(p));
        paintZone(x0, x1, rearStart, rearStart + rearward(side) * (REAR_ZONE_ROWS - 1), rearZone(p));
    }
    computeZoneBounds();
}

void setGroupZones(MissionGroup& group, int32_t player, GroupZones zones) {
    switch (zones) {
    case GroupZones::FIRST_AND_REAR:
        group.setZone(0, firstZone(player));
        group.setZone(1, rearZone(player));
        return;
    case GroupZones::REAR:
        group.setZone(0, rearZone(player));
        group.setZone(1, rearZone(player));
        return;
    case GroupZones::REAR_AND_FIRST:
        group.setZone(0, rearZone(player));
        group.setZone(1, firstZone(player));
        return;
    case GroupZones::FACING_ENEMY:
        group.setZone(0, firstZone(facingEnemy(player)));
        group.setZone(1, firstZone(facingEnemy(player)));
        return;
    }
}

// Every player's eight groups: owner, mode, flags, both zones and the leader groups of the escorts.
void setPlayerGroups() {
    resetMissionGroups();
    for (int32_t p = 0; p < PLAYERS; ++p)
        for (int32_t role = 0; role < ROLE_COUNT; ++role) {
            const RoleSetting& setting = roleSetting(p, static_cast<Role>(role));
            MissionGroup& group = g_missionGroups[groupNumber(p, static_cast<Role>(role))];
            group.owner = static_cast<uint8_t>(p);
            group.setMode(setting.mode);
            group.setFlags(setting.flags);
            setGroupZones(group, p, setting.zones);
            group.setLeaderGroup(0, groupNumber(p, setting.leaders[0]));
            group.setLeaderGroup(1, groupNumber(p, setting.leaders[1]));
        }
}

class AiWorld {
  public:
    AiWorld() {}
    ~AiWorld() { close(); }
    AiWorld(const AiWorld&) = delete;
    AiWorld& operator=(const AiWorld&) = delete;

    [[nodiscard]] bool open(AiMaking making) {
        saved_.save();
        saving_ = true;
        if (!described_.open() || !findKinds(making))
            return false;
        buildBenchMap(BenchMap::OPEN);
        makeComputerPlayers();
        paintPlayerZones();
        setPlayerGroups();
        MissionStats::clear();
        for (int32_t p = 0; p < PLAYERS; ++p)
            if (!placePlayer(p))
                return false;
        int32_t airfields = 0;
        for (int32_t p = 0; p < PLAYERS; ++p)
            if (!placeSupport(p, airfields))
                return false;
        MissionStats::recount();
        return true;
    }

    void close() {
        if (!saving_)
            return;
        saving_ = false;
        if (described_.isOpen()) {
            // The units go before the timed descriptions they were made of, the trains' consists
            // with them.
            resetUnitRegistry();
            freeTrainConsists();
            g_airfields = Airfields{};
            paintZone(0, MAP_SIZE - 1, 0, MAP_SIZE - 1, 0);
            computeZoneBounds();
            resetMissionGroups();
            MissionStats::clear();
        }
        timed_.clear();
        kinds_.clear();
        described_.close();
        saved_.restore();
    }

    // The description the world's units of a kind name are made of.
    const UnitDesc* kindDesc(const char* name) const { return kinds_.at(name); }

    // Whether a unit was made of the timed descriptions.
    bool isTimed(const Unit& unit) const {
        return std::any_of(timed_.begin(), timed_.end(),
                           [&](const std::unique_ptr<UnitDesc>& desc) { return desc.get() == unit.desc; });
    }

  private:
    bool findKinds(AiMaking making) {
        for (const KindSetting& kind : KINDS) {
            const UnitDesc* desc = nullptr;
            if (making == AiMaking::TIMED_THINK) {
                timed_.push_back(readTimedDesc(kind.name));
                desc = timed_.back().get();
            } else {
                desc = findUnitDesc(kind.name);
            }
            if (desc == nullptr) {
                std::fprintf(stderr, "ai bench: no description of \"%s\"\n", kind.name);
                return false;
            }
            kinds_[kind.name] = desc;
        }
        // Crews that bail out and riders are soldiers of the same making.
        UnitDesc* crew = const_cast<UnitDesc*>(kinds_[CREW_NAME]);
        for (const KindSetting& kind : KINDS) {
            if (kind.crew != CrewWay::INSIDE)
                continue;
            auto* vehicle = const_cast<UnitDesc*>(kinds_[kind.name]);
            if (vehicle->crewUnit == nullptr) {
                std::fprintf(stderr, "ai bench: \"%s\" has no crew\n", kind.name);
                return false;
            }
            vehicle->crewUnit = crew;
        }
        return true;
    }

    static CrewWay crewWayOf(const char* name) { return KINDS[kindIndex(name)].crew; }

    // A gun's crew places, or an emplacement's gunner, filled from crew entries of the unit's group
    // before it goes on the map, as a mission's crew entries are; false when nobody took a place.
    bool manPlaces(Unit& unit, uint8_t group) {
        MissionSoldierRecord record;
        std::memcpy(record.entry, CREW_ENTRY, sizeof record.entry);
        record.entry[0] = group;
        auto* crew = const_cast<UnitDesc*>(kinds_.at(CREW_NAME));
        for (int32_t offer = 0; offer < CREW_PLACE_OFFERS; ++offer)
            unit.addCrewRecord(record, crew);
        if (const auto* gun = dynamic_cast<const GunUnit*>(&unit))
            return gun->crewCount() > 0;
        if (const auto* nest = dynamic_cast<const MachineUnit*>(&unit))
            return nest->hasGunner();
        return false;
    }

    bool place(const char* name, Role role, int32_t player, int32_t x, int32_t y) {
        return place(name, role, player, x, y, sideOf(player) == 0 ? 8u : 24u);
    }

    bool place(const char* name, Role role, int32_t player, int32_t x, int32_t y, uint32_t direction) {
        const UnitDesc& desc = *kinds_.at(name);
        const uint8_t group = groupNumber(player, role);
        const auto owner = static_cast<uint32_t>(player);
        Unit* unit = createUnit(&desc, owner);
        if (unit == nullptr)
            return false;
        const CrewWay crewWay = crewWayOf(name);
        const int32_t inCell = crewWay != CrewWay::NONE ? CELL_PIXELS / 2 : CELL_PIXELS / 4;
        unit->initFromRecord({.squad = group,
                              .health = static_cast<uint16_t>(desc.health),
                              .ammo1 = static_cast<uint16_t>(desc.ammo1),
                              .ammo2 = static_cast<uint16_t>(desc.ammo2),
                              .x = static_cast<uint32_t>(x * CELL_PIXELS + inCell),
                              .y = static_cast<uint32_t>(y * CELL_PIXELS + inCell),
                              .direction = direction});
        if (crewWay == CrewWay::PLACES && !manPlaces(*unit, group)) {
            std::fprintf(stderr, "ai bench: nobody manned \"%s\"\n", name);
            return false;
        }
        unit->putOnMap();
        if (crewWay != CrewWay::INSIDE)
            return true;
        uint8_t entry[MISSION_CREW_ENTRY_SIZE];
        std::memcpy(entry, CREW_ENTRY, sizeof entry);
        entry[0] = group;
        for (int32_t member = 0; member < desc.crewNumber; ++member)
            unit->container.addRecord(nullptr, desc.crewUnit, entry, true);
        // The jeep fights through its riders.
        if (std::strcmp(name, "jeep") == 0)
            unit->container.addRecord(nullptr, desc.crewUnit, entry, false);
        return true;
    }

    // One wagon, crewed from its description, at map pixel (x, y), added to the consist (made for
    // the first wagon) and put on the map, as a depot's arrival brings it.
    bool placeWagon(const char* name, int32_t player, int32_t x, int32_t y, TrainConsist*& consist) {
        const auto* desc = dynamic_cast<const HugeDesc*>(kinds_.at(name));
        auto* wagon = desc != nullptr
                          ? dynamic_cast<HugeUnit*>(createUnit(desc, static_cast<uint32_t>(player)))
                          : nullptr;
        if (wagon == nullptr)
            return false;
        const uint8_t group = groupNumber(player, SUPPORT);
        wagon->initFromRecord({.squad = group,
                               .health = static_cast<uint16_t>(desc->health),
                               .ammo1 = static_cast<uint16_t>(desc->ammo1),
                               .ammo2 = static_cast<uint16_t>(desc->ammo2),
                               .x = static_cast<uint32_t>(x),
                               .y = static_cast<uint32_t>(y)});
        uint8_t entry[MISSION_CREW_ENTRY_SIZE];
        std::memcpy(entry, CREW_ENTRY, sizeof entry);
        entry[0] = group;
        for (int32_t member = 0; member < desc->crewNumber; ++member)
            wagon->container.addRecord(nullptr, desc->crewUnit, entry, true);
        if (consist == nullptr &&
            (consist = TrainConsist::create(trainConsists, TRAIN_TOWARD_INCREASING_X)) == nullptr)
            return false;
        consist->addWagon(*wagon);
        wagon->putOnMap();
        return true;
    }

    bool placeTrain(const TrainSetting& train, int32_t player) {
        TrainConsist* consist = nullptr;
        int32_t x = (bandColumn(player) + train.headColumn) * CELL_PIXELS + CELL_PIXELS / 2;
        int32_t y = rearRow(player, train.depth) * CELL_PIXELS + CELL_PIXELS / 2;
        for (const char* name : train.wagons) {
            if (consist != nullptr) {
                // Nose to tail: the next centre lies behind the last one by the two extents.
                const HugeUnit& last = *consist->tail;
                x = last.centreX();
                y = last.centreY();
                last.hugeDesc().addExtentReversed(static_cast<int32_t>(TRAIN_TOWARD_INCREASING_X), x, y);
                dynamic_cast<const HugeDesc&>(*kinds_.at(name))
                    .subtractExtent(static_cast<int32_t>(TRAIN_TOWARD_INCREASING_X), x, y);
            }
            if (!placeWagon(name, player, x, y, consist)) {
                std::fprintf(stderr, "ai bench: a wagon \"%s\" of player %d was not made\n", name, player);
                return false;
            }
        }
        return true;
    }

    // The player's airfield as the map loader makes one from its record, and its plane units parked.
    bool placeAirfield(int32_t player, int32_t index) {
        if (index >= AIRFIELD_COUNT)
            return false;
        const int32_t x0 = bandColumn(player);
        const int32_t runwayRow = rearRow(player, RUNWAY_DEPTH);
        Airfield field;
        field.p0x = x0 + RUNWAY_FIRST_COLUMN;
        field.p0y = runwayRow;
        field.d0 = 0;
        field.p1x = (x0 + TOUCHDOWN_COLUMN) * CELL_PIXELS + CELL_PIXELS / 2;
        field.p1y = runwayRow * CELL_PIXELS + CELL_PIXELS / 2;
        field.d1 = 0;
        for (int32_t place = 0; place < PLANES_PER_FIELD; ++place)
            field.parking[place] = {x0 + PARKING_FIRST_COLUMN + place * PARKING_STEP,
                                    rearRow(player, PARKING_DEPTH), 0, 0};
        field.parkingCount = PLANES_PER_FIELD;
        const CellRect runway{field.p0x - RUNWAY_MARGIN, runwayRow - RUNWAY_MARGIN,
                              x0 + TOUCHDOWN_COLUMN + RUNWAY_MARGIN, runwayRow + RUNWAY_MARGIN};
        field.areaA = runway;
        field.runwayB = runway;
        g_airfields.records[index] = field;
        for (int32_t place = 0; place < PLANES_PER_FIELD; ++place) {
            const ParkingPlace& parking = field.parking[place];
            if (!placeParked("airplane", player, parking.x, parking.y))
                return false;
        }
        return true;
    }

    bool placeParked(const char* name, int32_t player, int32_t x, int32_t y) {
        if (place(name, SUPPORT, player, x, y, 0))
            return true;
        std::fprintf(stderr, "ai bench: a \"%s\" of player %d was not made\n", name, player);
        return false;
    }

    // The trains or the airfield of a player whose support they are.
    bool placeSupport(int32_t player, int32_t& airfields) {
        if (supportOf(player) == Support::TRAINS)
            return std::all_of(std::begin(TRAIN_SETTINGS), std::end(TRAIN_SETTINGS),
                               [&](const TrainSetting& train) { return placeTrain(train, player); });
        if (supportOf(player) == Support::PLANES)
            return placeAirfield(player, airfields++);
        return true;
    }

    bool placePlayer(int32_t player) {
        const int32_t side = sideOf(player);
        for (int32_t slot = 0; slot < UNITS_PER_PLAYER; ++slot) {
            const int32_t x = bandColumn(player) + (slot % SLOTS_PER_RANK) * SLOT_SPACING;
            const int32_t y = frontRow(side) + rearward(side) * (slot / SLOTS_PER_RANK) * SLOT_SPACING;
            const SlotKind kind = slotFor(SLOT_PATTERN[slot % std::size(SLOT_PATTERN)], player);
            const char* name = kind.name;
            if (!place(name, kind.role, player, x, y)) {
                std::fprintf(stderr, "ai bench: unit %d of player %d (\"%s\") was not made\n", slot, player,
                             name);
                return false;
            }
        }
        return true;
    }

    SavedPlayers saved_{};
    bool saving_ = false;
    std::vector<std::unique_ptr<UnitDesc>> timed_;
    std::map<std::string, const UnitDesc*> kinds_;
    DescribedWorld described_{"ai"};
};

// ---- What the world looks like ----

// Units alive of the side's players.
int32_t aliveOfSide(int32_t side) {
    int32_t count = 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        count += unit->isAlive() && unit->owner < PLAYERS && sideOf(unit->owner) == side ? 1 : 0;
    return count;
}

// Living units of the escort groups (modes 3 and 6).
std::vector<Unit*> escorts() {
    std::vector<Unit*> found;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        const MissionGroup* group = unit->isAlive() ? missionGroup(unit->squad) : nullptr;
        if (group != nullptr && group->owner == unit->owner &&
            (group->mode == GROUP_MODE_ESCORT || group->mode == GROUP_MODE_ARMOUR_ESCORT))
            found.push_back(unit);
    }
    return found;
}

// Groups of the players whose units reported targets in the cycle that just closed.
int32_t groupsWithTargets() {
    int32_t count = 0;
    for (int32_t p = 0; p < PLAYERS; ++p)
        for (int32_t role = 0; role < ROLE_COUNT; ++role)
            count += g_missionGroups[groupNumber(p, static_cast<Role>(role))].targetCount != 0 ? 1 : 0;
    return count;
}

// The kind's own AI state byte of a thinking unit (not the marks of Unit::aiFlags); 0 for another kind.
uint8_t thinkState(Unit& unit) {
    if (const auto* armour = dynamic_cast<const GunVehicleUnit*>(&unit))
        return armour->aiFlags;
    if (const auto* jeep = dynamic_cast<const JeepUnit*>(&unit))
        return jeep->aiFlags;
    if (const auto* soldier = dynamic_cast<const SoldierUnit*>(&unit))
        return soldier->aiFlags;
    return 0;
}

// Units on an attack-move of their group's attack.
int32_t countAttackMoving() {
    int32_t count = 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        count +=
            unit->isAlive() && unit->owner < PLAYERS && (thinkState(*unit) & AI_ATTACK_MOVING) != 0 ? 1 : 0;
    return count;
}

// Living computer guns asking for a tow, and guns in tow.
int32_t countTowWanted() {
    int32_t count = 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        count += unit->isAlive() && unit->owner < PLAYERS && dynamic_cast<const GunUnit*>(unit) != nullptr &&
                         (unit->aiFlags & AIMARK_TOW_WANTED) != 0
                     ? 1
                     : 0;
    return count;
}

int32_t countTowedGuns() {
    int32_t count = 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        const auto* gun = dynamic_cast<const GunUnit*>(unit);
        count += gun != nullptr && unit->isAlive() && gun->isTowed() ? 1 : 0;
    }
    return count;
}

// Rocket lorries firing a salvo.
int32_t countSalvoes() {
    int32_t count = 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        count +=
            unit->isAlive() && dynamic_cast<const KatyaUnit*>(unit) != nullptr && unit->order == ORDER_SALVO
                ? 1
                : 0;
    return count;
}

// Plane units of the players off their parking place or on an order, and wagons on an order.
int32_t countPlanesAway() {
    int32_t count = 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        const auto* plane = dynamic_cast<const PlaneUnit*>(unit);
        count +=
            plane != nullptr && unit->isAlive() && (plane->parking < 0 || unit->order != ORDER_STOP) ? 1 : 0;
    }
    return count;
}

int32_t countWagonsBusy() {
    int32_t count = 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        count +=
            dynamic_cast<const HugeUnit*>(unit) != nullptr && unit->isAlive() && unit->order != ORDER_STOP
                ? 1
                : 0;
    return count;
}

// Living units of a kind.
int32_t countOfKind(const UnitDesc* desc) {
    int32_t count = 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        count += unit->isAlive() && unit->desc == desc ? 1 : 0;
    return count;
}

struct WorldState {
    bool operator==(const WorldState&) const = default;

    int32_t alive[SIDES] = {};
    int32_t towWanted = 0;    // guns asking for a tow
    int32_t towedGuns = 0;    // guns in tow
    int32_t salvoes = 0;      // rocket lorries firing
    int32_t attackMoving = 0; // units on an attack-move of their group's attack
    int32_t withLeader = 0;   // escorts that follow a leader
    int32_t escorts = 0;
    int32_t untimedThinkers = 0; // living computer units whose think no clock covers
};

WorldState lookAt(const AiWorld& world, bool timed) {
    WorldState state;
    for (int32_t side = 0; side < SIDES; ++side)
        state.alive[side] = aliveOfSide(side);
    state.attackMoving = countAttackMoving();
    state.towWanted = countTowWanted();
    state.towedGuns = countTowedGuns();
    state.salvoes = countSalvoes();
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        if (!unit->isAlive() || unit->owner >= PLAYERS)
            continue;
        // The wagons' turrets have no think of their own.
        state.untimedThinkers +=
            timed && !world.isTimed(*unit) && dynamic_cast<const TurretUnit*>(unit) == nullptr ? 1 : 0;
    }
    for (const Unit* unit : escorts()) {
        ++state.escorts;
        state.withLeader += unit->aiUnit != nullptr ? 1 : 0;
    }
    return state;
}

// ---- The runs ----

struct AiFigures {
    double tickMicros = 0;
    double thinkMicros = 0; // per tick, with the clocks
    double thinkShare = 0;
    double maxThinkMicros = 0;
    uint32_t maxThinkTick = 0;
    double maxTickLeaderMicros = 0; // the leader choices inside the slowest tick's think
    double thinksPerTick = 0;
    double clockMicros = 0; // the clocks' own cost per tick
    double leaderMicros = 0;
    double leaderShare = 0;
    double leaderCallsPerTick = 0;
    double nearMicros = 0;
    double nearShare = 0;
    double nearCallsPerTick = 0;
    double targetGroupsPerCycle = 0;
    double attackMovingPerCycle = 0;
    double openingMicros = 0; // the think per tick over the opening ticks
    double openingThinksPerTick = 0;
    double phaseMicros[THINK_PHASE_MASK + 1] = {};    // mean think of the ticks of each phase
    double phaseMaxMicros[THINK_PHASE_MASK + 1] = {}; // and the slowest of them
    // A timed part of the think: time per tick, share of the tick and of the think, calls a tick.
    struct Part {
        double micros = 0;
        double share = 0;
        double thinkShare = 0;
        double callsPerTick = 0;
    };
    Part kinds[KIND_COUNT];
    int32_t kindsAlive[KIND_COUNT] = {}; // at the end
    Part towLeader;                      // chooseLeader inside the tow search
    Part tow;                            // searchGunToTow
    Part artillery;                      // chooseArtilleryTarget
    Part salvo;      // the rocket lorries' think in the salvo phase: the whole salvo decision
    Part salvoCount; // SalvoGrid::countUnits inside it
    int64_t artilleryChosen = 0;
    double maxTowTickMicros = 0; // the tick with the most tow search, and its time
    uint32_t maxTowTick = 0;
    double towWantedPerCycle = 0;  // guns asking for a tow after the tow search's phase
    double towedPerCycle = 0;      // guns in tow at the end of a cycle
    double salvoesPerCycle = 0;    // rocket lorries firing after the salvo phase
    double planesAwayPerCycle = 0; // plane units off their parking place or on an order at a cycle's end
    double wagonsBusyPerCycle = 0; // wagons on an order at a cycle's end
    WorldState end;
};
std::map<AiMaking, AiFigures> g_figures;

void runAi(benchmark::State& state, AiMaking making) {
    AiWorld world;
    if (!world.open(making)) {
        state.SkipWithError("the computer players' world could not be built");
        return;
    }
    const bool timed = making == AiMaking::TIMED_THINK;
    g_tickClocks = {};
    g_thinkClock = g_leaderClock = g_nearLeaderClock = {};
    g_towClock = g_artilleryClock = g_salvoCountClock = g_towLeaderClock = {};
    g_artilleryChosen = 0;
    std::fill(std::begin(g_kindThink), std::end(g_kindThink), SearchClock{});
    std::fill(std::begin(g_kindSalvoPhase), std::end(g_kindSalvoPhase), SearchClock{});
    g_timeCalls = timed;
    int64_t towWanted = 0, towed = 0, salvoes = 0, planesAway = 0, wagonsBusy = 0;
    uint32_t tick = 1;
    int64_t total = 0;
    int64_t maxThink = 0;
    uint32_t maxThinkTick = 0;
    int64_t targetGroups = 0;
    int64_t attackMoving = 0;
    int64_t cycles = 0;
    int64_t opening = 0;
    int64_t openingThinks = 0;
    AiFigures& figures = g_figures[making];
    figures = AiFigures{};
    for (auto _ : state) {
        session.tickCount = tick;
        const int64_t thinkBefore = g_thinkClock.nanos;
        const int64_t leaderBefore = g_leaderClock.nanos + g_nearLeaderClock.nanos;
        const int64_t towBefore = g_towClock.nanos;
        const ScaleClock::time_point begin = ScaleClock::now();
        scaleWorldTick(tick);
        total += nanosSince(begin);
        const int64_t think = g_thinkClock.nanos - thinkBefore;
        const uint32_t phase = tick & THINK_PHASE_MASK;
        figures.phaseMicros[phase] += think / 1e3;
        figures.phaseMaxMicros[phase] = std::max(figures.phaseMaxMicros[phase], think / 1e3);
        if (think > maxThink) {
            maxThink = think;
            maxThinkTick = tick;
            figures.maxTickLeaderMicros =
                (g_leaderClock.nanos + g_nearLeaderClock.nanos - leaderBefore) / 1e3;
        }
        if (g_towClock.nanos - towBefore > figures.maxTowTickMicros * 1e3) {
            figures.maxTowTickMicros = (g_towClock.nanos - towBefore) / 1e3;
            figures.maxTowTick = tick;
        }
        if (tick <= OPENING_TICKS) {
            opening += think;
            openingThinks = g_thinkClock.calls;
        }
        // After the think of phase 2 the groups hold the mean of the cycle's targets; the group
        // attacks start at phase 3.
        if (phase == 2)
            targetGroups += groupsWithTargets();
        if (phase == AI_PHASE_SALVO)
            salvoes += countSalvoes();
        if (phase == TRANSPORT_PHASE_TOW_SEARCH)
            towWanted += countTowWanted();
        if (phase == THINK_PHASE_MASK) {
            attackMoving += countAttackMoving();
            towed += countTowedGuns();
            planesAway += countPlanesAway();
            wagonsBusy += countWagonsBusy();
            ++cycles;
        }
        ++tick;
    }
    g_timeCalls = false;
    const double ticks = static_cast<double>(tick - 1);
    for (double& micros : figures.phaseMicros)
        micros /= ticks / (THINK_PHASE_MASK + 1);
    figures.openingMicros = opening / std::min<double>(ticks, OPENING_TICKS) / 1e3;
    figures.openingThinksPerTick = openingThinks / std::min<double>(ticks, OPENING_TICKS);
    figures.attackMovingPerCycle = cycles > 0 ? static_cast<double>(attackMoving) / cycles : 0;
    figures.tickMicros = total / ticks / 1e3;
    figures.targetGroupsPerCycle = cycles > 0 ? static_cast<double>(targetGroups) / cycles : 0;
    figures.towWantedPerCycle = cycles > 0 ? static_cast<double>(towWanted) / cycles : 0;
    figures.towedPerCycle = cycles > 0 ? static_cast<double>(towed) / cycles : 0;
    figures.salvoesPerCycle = cycles > 0 ? static_cast<double>(salvoes) / cycles : 0;
    figures.planesAwayPerCycle = cycles > 0 ? static_cast<double>(planesAway) / cycles : 0;
    figures.wagonsBusyPerCycle = cycles > 0 ? static_cast<double>(wagonsBusy) / cycles : 0;
    figures.end = lookAt(world, timed);
    state.counters["us_per_tick"] = figures.tickMicros;
    if (!timed)
        return;
    auto shareOf = [&](int64_t part) { return total > 0 ? static_cast<double>(part) / total : 0; };
    figures.thinkMicros = g_thinkClock.nanos / ticks / 1e3;
    figures.thinkShare = shareOf(g_thinkClock.nanos);
    figures.maxThinkMicros = maxThink / 1e3;
    figures.maxThinkTick = maxThinkTick;
    figures.thinksPerTick = g_thinkClock.calls / ticks;
    figures.clockMicros = figures.thinksPerTick * emptyClockNanos() / 1e3;
    figures.leaderMicros = g_leaderClock.nanos / ticks / 1e3;
    figures.leaderShare = shareOf(g_leaderClock.nanos);
    figures.leaderCallsPerTick = g_leaderClock.calls / ticks;
    figures.nearMicros = g_nearLeaderClock.nanos / ticks / 1e3;
    figures.nearShare = shareOf(g_nearLeaderClock.nanos);
    figures.nearCallsPerTick = g_nearLeaderClock.calls / ticks;
    auto partOf = [&](const SearchClock& clock) {
        return AiFigures::Part{
            .micros = clock.nanos / ticks / 1e3,
            .share = shareOf(clock.nanos),
            .thinkShare = g_thinkClock.nanos > 0 ? static_cast<double>(clock.nanos) / g_thinkClock.nanos : 0,
            .callsPerTick = clock.calls / ticks};
    };
    for (int32_t k = 0; k < KIND_COUNT; ++k) {
        figures.kinds[k] = partOf(g_kindThink[k]);
        figures.kindsAlive[k] = countOfKind(world.kindDesc(KINDS[k].name));
    }
    const SearchClock& lorrySalvo = g_kindSalvoPhase[kindIndex("katyusha")];
    figures.tow = partOf(g_towClock);
    figures.towLeader = partOf(g_towLeaderClock);
    figures.artillery = partOf(g_artilleryClock);
    figures.salvo = partOf(lorrySalvo);
    figures.salvoCount = partOf(g_salvoCountClock);
    figures.artilleryChosen = g_artilleryChosen;
    state.counters["think_us_per_tick"] = figures.thinkMicros;
    state.counters["think_share"] = figures.thinkShare;
    state.counters["think_max_us"] = figures.maxThinkMicros;
    state.counters["leader_share"] = figures.leaderShare + figures.nearShare;
    state.counters["opening_think_us_per_tick"] = figures.openingMicros;
    state.counters["goal_ratio"] = figures.openingMicros / GOAL_MICROS;
    state.counters["tow_share"] = figures.tow.share;
    state.counters["artillery_share"] = figures.artillery.share;
    state.counters["salvo_share"] = figures.salvo.share;
}

void runAiByDescriptions(benchmark::State& state) {
    runAi(state, AiMaking::DESCRIPTIONS);
}

void runAiTimedThink(benchmark::State& state) {
    runAi(state, AiMaking::TIMED_THINK);
}

// One leader choice on the world after its opening ticks: each iteration, the next escort of the
// world in list order chooses among its leader groups with every kind allowed, as the kinds ask.
struct ChoiceFigures {
    double micros = 0;
    int32_t units = 0;
    int32_t escorts = 0;
    int32_t chosen = 0; // choices that found a leader
};
ChoiceFigures g_choice;
bool g_choiceRan = false;

void runChooseLeader(benchmark::State& state) {
    AiWorld world;
    if (!world.open(AiMaking::DESCRIPTIONS)) {
        state.SkipWithError("the computer players' world could not be built");
        return;
    }
    for (uint32_t tick = 1; tick <= OPENING_TICKS; ++tick) {
        session.tickCount = tick;
        scaleWorldTick(tick);
    }
    const std::vector<Unit*> choosers = escorts();
    if (choosers.empty()) {
        state.SkipWithError("no escort is left to choose");
        return;
    }
    constexpr uint32_t ALL_KINDS = 0xFFFFFFFFu;
    size_t next = 0;
    int32_t chosen = 0;
    int64_t total = 0;
    int64_t choices = 0;
    for (auto _ : state) {
        Unit& unit = *choosers[next++ % choosers.size()];
        const MissionGroup& group = *missionGroup(unit.squad);
        const ScaleClock::time_point begin = ScaleClock::now();
        __real__Z12chooseLeaderR4UnitRA2_Khjj(unit, group.leaderGroups, ALL_KINDS, ALL_KINDS);
        total += nanosSince(begin);
        ++choices;
        chosen += unit.aiUnit != nullptr ? 1 : 0;
    }
    g_choice.micros = choices > 0 ? total / static_cast<double>(choices) / 1e3 : 0;
    g_choice.units = aliveOfSide(0) + aliveOfSide(1);
    g_choice.escorts = static_cast<int32_t>(choosers.size());
    g_choice.chosen = chosen;
    g_choiceRan = true;
    state.counters["us_per_choice"] = g_choice.micros;
}

void printPart(const char* name, const AiFigures::Part& part) {
    std::printf("  %-44s %7.2f us/tick %6.2f%% of the tick %6.2f%% of the think %7.2f calls a tick\n", name,
                part.micros, 100 * part.share, 100 * part.thinkShare, part.callsPerTick);
}

// The think of each kind, and the timed searches inside it.
void printKindsAndParts(const AiFigures& f) {
    std::printf("\nthink by kind (alive at the end in brackets):\n");
    for (int32_t k = 0; k < KIND_COUNT; ++k) {
        char name[48];
        std::snprintf(name, sizeof name, "%s (%d)", KINDS[k].name, f.kindsAlive[k]);
        printPart(name, f.kinds[k]);
    }
    std::printf("searches inside the think:\n");
    printPart("tow search (searchGunToTow)", f.tow);
    printPart("  of it the leader choice (chooseLeader)", f.towLeader);
    std::printf("  the tick with the most: %.0f us at tick %u\n", f.maxTowTickMicros, f.maxTowTick);
    printPart("artillery choice (chooseArtilleryTarget)", f.artillery);
    printPart("salvo decision (rocket lorries' salvo phase)", f.salvo);
    printPart("  of it the grid's count (countUnits)", f.salvoCount);
    AiFigures::Part rest{.micros = f.salvo.micros - f.salvoCount.micros,
                         .share = f.salvo.share - f.salvoCount.share,
                         .thinkShare = f.salvo.thinkShare - f.salvoCount.thinkShare,
                         .callsPerTick = f.salvo.callsPerTick};
    printPart("  and the rest (grid, best block, range tests)", rest);
    if (f.salvoCount.callsPerTick > 0)
        std::printf("  a decision that built a grid: at most %.1f us, of which the count %.1f us\n",
                    f.salvo.micros / f.salvoCount.callsPerTick,
                    f.salvoCount.micros / f.salvoCount.callsPerTick);
    std::printf(
        "per think cycle: %.1f guns asking for a tow after the tow search's phase, %.1f guns in tow at its\n"
        "end, %.1f rocket lorries firing after the salvo phase, %.1f plane units away or on an order and\n"
        "%.1f wagons on an order at its end; %lld artillery choices found a target.\n"
        "The tow search's time holds its leader choice for a transport without a leader, a call of\n"
        "chooseLeader that the leader choice's figures count too. The salvo decision is the rocket lorries'\n"
        "whole think in the salvo phase, where they do nothing else (its calls are those thinks; the\n"
        "count's calls are the grids built): the best-block search is a template inlined into the\n"
        "decision, itself in an anonymous namespace of the lorry's think, so neither can be wrapped.\n",
        f.towWantedPerCycle, f.towedPerCycle, f.salvoesPerCycle, f.planesAwayPerCycle, f.wagonsBusyPerCycle,
        static_cast<long long>(f.artilleryChosen));
}

void printAiTable() {
    if (g_figures.empty())
        return;
    std::printf("\n%d computer players of %d units in contact on the 512 x 512 open map, %d ticks from the "
                "same start\n",
                PLAYERS, UNITS_PER_PLAYER, AI_TICKS);
    std::printf("%-20s %9s %13s %9s %9s %12s %11s %8s %9s %10s\n", "made by", "us/tick", "alive 0 / 1",
                "attacks", "leaders", "target grps", "think us/t", "think", "opening", "max us");
    for (const auto& [making, f] : g_figures) {
        const bool timed = making == AiMaking::TIMED_THINK;
        char think[16] = "-", share[16] = "-", opening[16] = "-", most[32] = "-";
        if (timed) {
            std::snprintf(think, sizeof think, "%.1f", f.thinkMicros);
            std::snprintf(share, sizeof share, "%.1f%%", 100 * f.thinkShare);
            std::snprintf(opening, sizeof opening, "%.1f", f.openingMicros);
            std::snprintf(most, sizeof most, "%.0f@%u", f.maxThinkMicros, f.maxThinkTick);
        }
        std::printf("%-20s %9.1f %6d / %-5d %9.1f %4d/%-4d %12.1f %11s %8s %9s %10s\n",
                    timed ? "timed think classes" : "descriptions", f.tickMicros, f.end.alive[0],
                    f.end.alive[1], f.attackMovingPerCycle, f.end.withLeader, f.end.escorts,
                    f.targetGroupsPerCycle, think, share, opening, most);
    }
    std::printf(
        "alive: units of the two sides at the end; attacks: units on an attack-move of their group's\n"
        "attack, at the end of each think cycle on average; leaders: escorts following a leader / escorts,\n"
        "at the end; target grps: groups (of %d) with reported targets, per think cycle; think: time inside\n"
        "every aiTick that the mission scripts' tick makes, per tick and its share of the tick; opening:\n"
        "the think per tick over the first %u ticks; max us@tick: the slowest tick's think.\n",
        GROUP_COUNT, OPENING_TICKS);
    const auto found = g_figures.find(AiMaking::TIMED_THINK);
    if (found == g_figures.end())
        return;
    const AiFigures& f = found->second;
    if (const auto plain = g_figures.find(AiMaking::DESCRIPTIONS); plain != g_figures.end()) {
        WorldState timedEnd = f.end;
        timedEnd.untimedThinkers = 0;
        std::printf("the two runs %s\n",
                    plain->second.end == timedEnd &&
                            plain->second.attackMovingPerCycle == f.attackMovingPerCycle
                        ? "left the same world (the clocks changed nothing it does)."
                        : "LEFT DIFFERENT WORLDS: the timed classes changed the battle.");
    }
    std::printf("\nthink by phase of the 16-tick cycle, mean / slowest us:\n");
    for (uint32_t phase = 0; phase <= THINK_PHASE_MASK; ++phase)
        std::printf("  %2u: %7.1f / %-7.1f%s", phase, f.phaseMicros[phase], f.phaseMaxMicros[phase],
                    phase % 4 == 3 ? "\n" : "");
    std::printf(
        "thinks per tick %.0f; the clocks around them cost about %.1f us of the think's %.1f us per\n"
        "tick (%.1f us without them); %d living computer units at the end were not of a timed class.\n",
        f.thinksPerTick, f.clockMicros, f.thinkMicros, f.thinkMicros - f.clockMicros, f.end.untimedThinkers);
    std::printf(
        "leader choice: the kinds' calls of chooseLeader %.2f us/tick (%.2f%% of the tick, %.2f calls a\n"
        "tick); the moves around a new leader, each choosing one first, %.2f us/tick (%.2f%%, %.2f calls\n"
        "a tick).\n",
        f.leaderMicros, 100 * f.leaderShare, f.leaderCallsPerTick, f.nearMicros, 100 * f.nearShare,
        f.nearCallsPerTick);
    printKindsAndParts(f);
    if (g_choiceRan)
        std::printf(
            "one choice after the first %u ticks (%d units alive, %d escorts choosing in turn): %.2f us.\n",
            OPENING_TICKS, g_choice.units, g_choice.escorts, g_choice.micros);
    std::printf(
        "the slowest tick's think (tick %u, phase %u): %.0f us, of which the leader choices took %.0f us.\n",
        f.maxThinkTick, f.maxThinkTick & THINK_PHASE_MASK, f.maxThinkMicros, f.maxTickLeaderMicros);
    std::printf("goal: the think of 12 computer players of 170 units under %.0f us per tick on one core.\n"
                "  over the first %u ticks (%.0f thinks a tick): %.1f us, %s (goal ratio %.2f);\n"
                "  over the whole run (%.0f thinks a tick): %.1f us, %s;\n"
                "  the slowest tick: %.0f us, %s.\n",
                GOAL_MICROS, OPENING_TICKS, f.openingThinksPerTick, f.openingMicros,
                f.openingMicros <= GOAL_MICROS ? "met" : "NOT MET", f.openingMicros / GOAL_MICROS,
                f.thinksPerTick, f.thinkMicros, f.thinkMicros <= GOAL_MICROS ? "met" : "NOT MET",
                f.maxThinkMicros, f.maxThinkMicros <= GOAL_MICROS ? "met" : "NOT MET");
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("ai_tick", runAiByDescriptions)
        ->Iterations(AI_TICKS)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ai_tick_timed_think", runAiTimedThink)
        ->Iterations(AI_TICKS)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("choose_leader", runChooseLeader)
        ->Iterations(CHOICES)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    printAiTable();
    return 0;
}
