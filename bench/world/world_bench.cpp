// The world tick of the scale battle (tests/game/scale/scale_battle.h: two armies of jeeps and
// riflemen that drive at each other and fight on the U-shapes map) with 250 to 2000 units of two
// owners and 4000 units of four owners.
//
// One benchmark iteration is one world tick, with the services of the game's world tick in its order:
// visibility decay, timed mines, shots, mission scripts, units, planes. The game mode is left out: it
// needs a whole session (players, interface, network). Every run ticks the same fixed number of ticks
// from the same start, so the figures of one N compare across runs; the golden test pins the world of
// every tick of these runs.
//
// The path search share is measured by the battle's kinds around planRoute, the movement pass's only
// entry to the search.
//
// The armour benchmark puts the real armoured kinds in contact on an open map: two armies of N / 2
// vehicles, one of every armoured kind in turn, made by the descriptions the tools write (the basic
// description set, read and linked as the session reads it) and manned by their crews. They stand in
// ranks five cells apart, within sight and every gun's reach, and fight from their idle orders with
// the real shots. One run makes its vehicles through the descriptions and newKindUnit and gives the
// time per tick; a second run of the same world makes each kind's class with a clock around its
// target scan (weaponTick), through descriptions parsed from the same lines, and gives the scan's
// share of the tick.
//
// The plane benchmark flies 200 planes of the basic description set (bombers and fighters of both
// sides, each with a patrol of fly orders across the front) over the soldier benchmark's 2000
// riflemen in contact; it gives the time per tick and the plane list's share of it.
//
// The soldier benchmark puts 2000 riflemen of the basic description set in contact on the open map:
// two armies in ranks four cells apart, within each other's sight and rifle reach, made through the
// descriptions; it gives the time per tick, and then the time one captured officer takes to choose
// the place he gives away (a window slid over the whole 512 x 512 map) on that crowded map.
#include "bench/world/described_world.h"
#include "engine/file/file.h"
#include "engine/frame/module_frame.h"
#include "engine/text/tokenizer.h"
#include "game/flow/flow.h"
#include "game/kinds/armour/armour_kinds.h"
#include "game/kinds/avia.h"
#include "game/kinds/guns/gun_unit.h"
#include "game/kinds/kinds.h"
#include "game/kinds/soldiers/soldier_unit.h"
#include "game/units/avia_list.h"
#include "game/units/mission_unit_record.h"
#include "game/units/unit_registry.h"
#include "game/units/units.h"
#include "game/world/desc/avia_desc.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/gun_vehicle_desc.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/desc/soldier_desc.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map_grid.h"
#include "tests/game/scale/bench_maps.h"
#include "tests/game/scale/scale_battle.h"
#include "tools/desc/armour_descriptions.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <utility>
#include <vector>

const char MODULE_LOG_PREFIX[] = "WorldBench: ";

namespace {

constexpr int32_t SLOT_SPACING = 2; // cells between two units of a rank
constexpr int32_t FIRST_COLUMN = 16;
constexpr int32_t LAST_COLUMN = MAP_SIZE - 17;

// The world battle's runs: its unit counts and owners.
constexpr int32_t TICKS = 1200;
constexpr ScaleSetup WORLD_RUNS[] = {{250, ScaleOwners::TWO},
                                     {500, ScaleOwners::TWO},
                                     {1000, ScaleOwners::TWO},
                                     {2000, ScaleOwners::TWO},
                                     {4000, ScaleOwners::FOUR}};

// The part's share of the whole time; 0 when no time was measured.
double shareOf(int64_t part, int64_t total) {
    return total > 0 ? static_cast<double>(part) / total : 0;
}

// ---- Armour in contact ----

constexpr int32_t ARMOUR_TICKS = 600;
constexpr uint32_t ARMOUR_OPENING_TICKS = 100;         // the first ticks, while nearly every vehicle fights
constexpr int32_t ARMOUR_FRONT_ROW = MAP_SIZE / 2 - 3; // side 0's front rank; side 1's faces it
constexpr int32_t ARMOUR_GAP = 5;                      // rows between the front ranks
// Crew records of the vehicles: squad, health, ammo and skill in percent, mission tag, morale.
constexpr uint8_t ARMOUR_CREW_ENTRY[MISSION_CREW_ENTRY_SIZE] = {0, 100, 100, 50, 0, MISSION_MORALE_NEUTRAL};

// Time inside the armour's target scan, in nanoseconds.
SearchClock g_scanClock;

// A kind's own class with a clock around its target scan.
template <class Kind> class TimedScan : public Kind {
  public:
    void weaponTick(int32_t extraRange1, int32_t extraRange2, bool turnWhileMoving) override {
        const ScaleClock::time_point begin = ScaleClock::now();
        Kind::weaponTick(extraRange1, extraRange2, turnWhileMoving);
        g_scanClock.nanos += nanosSince(begin);
        ++g_scanClock.calls;
    }
};

// A kind's description that makes the timed class; read from the lines the tools write.
template <class Description, class Kind> class TimedScanDesc : public Description {
  public:
    explicit TimedScanDesc(const char* name) : Description(name) {}
    Unit* createUnit() const override {
        if (!const_cast<TimedScanDesc*>(this)->loadSprites())
            return nullptr;
        return new (std::nothrow) TimedScan<Kind>();
    }
};

// The timed description of an armoured kind, parsed and linked from the kind's lines; null when a
// line is refused or the link or the information files fail.
std::unique_ptr<GunVehicleDesc> timedDescription(const ArmourKind& kind) {
    std::unique_ptr<GunVehicleDesc> desc;
    const char* name = kind.type.c_str();
    if (kind.type == "tank")
        desc = std::make_unique<TimedScanDesc<TankDesc, TankUnit>>(name);
    else if (kind.type == "tank2")
        desc = std::make_unique<TimedScanDesc<Tank2Desc, Tank2Unit>>(name);
    else if (kind.type == "apc")
        desc = std::make_unique<TimedScanDesc<ApcDesc, ApcUnit>>(name);
    else if (kind.type == "mzenit")
        desc = std::make_unique<TimedScanDesc<MzenitDesc, MzenitUnit>>(name);
    else if (kind.type == "samo")
        desc = std::make_unique<TimedScanDesc<SamoDesc, SamoUnit>>(name);
    if (desc == nullptr)
        return nullptr;
    for (const std::string& line : kind.lines) {
        if (line.empty() || line[0] == '-')
            continue;
        Tokenizer words;
        words.split(line.c_str());
        if (!desc->parseLine(words))
            return nullptr;
    }
    if (!desc->link() || !desc->loadInfo())
        return nullptr;
    return desc;
}

// The units of an owner alive in the unit list.
int32_t aliveUnits(uint32_t owner) {
    int32_t count = 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        count += unit->isAlive() && unit->owner == owner;
    return count;
}

enum class ArmourMaking { DESCRIPTIONS, TIMED_SCAN };

// The armour world of one run: the basic description set in a folder of its own, read and linked as
// the session reads it, and the two armies on the open map.
class ArmourWorld {
  public:
    ArmourWorld() {}
    ~ArmourWorld() { close(); }
    ArmourWorld(const ArmourWorld&) = delete;
    ArmourWorld& operator=(const ArmourWorld&) = delete;

    [[nodiscard]] bool open(int32_t unitCount, ArmourMaking making) {
        if (!described_.open())
            return false;
        for (const ArmourKind& kind : armourKinds()) {
            const UnitDesc* desc = nullptr;
            if (making == ArmourMaking::TIMED_SCAN) {
                timed_.push_back(timedDescription(kind));
                desc = timed_.back().get();
            } else {
                desc = findUnitDesc(kind.type.c_str());
            }
            if (desc == nullptr || desc->crewUnit == nullptr) {
                std::fprintf(stderr, "armour bench: no description of \"%s\" with its crew\n",
                             kind.type.c_str());
                return false;
            }
            kinds_.push_back(desc);
        }
        buildBenchMap(BenchMap::OPEN);
        return placeArmies(unitCount);
    }

    void close() {
        if (!described_.isOpen())
            return;
        // The units go before the timed descriptions they were made of.
        resetUnitRegistry();
        timed_.clear();
        kinds_.clear();
        described_.close();
    }

    // Vehicles alive and still manned by the side.
    int32_t fighting(uint32_t owner) const { return aliveUnits(owner); }

  private:
    Unit* place(int32_t slot, uint32_t owner, int32_t x, int32_t y) {
        const UnitDesc& desc = *kinds_[static_cast<size_t>(slot) % kinds_.size()];
        Unit* unit = createUnit(&desc, owner);
        if (unit == nullptr)
            return nullptr;
        unit->initFromRecord({.health = static_cast<uint16_t>(desc.health),
                              .ammo1 = static_cast<uint16_t>(desc.ammo1),
                              .ammo2 = static_cast<uint16_t>(desc.ammo2),
                              .x = static_cast<uint32_t>(x * CELL_PIXELS + CELL_PIXELS / 2),
                              .y = static_cast<uint32_t>(y * CELL_PIXELS + CELL_PIXELS / 2),
                              .direction = owner == 0 ? 8u : 24u});
        unit->putOnMap();
        for (int32_t member = 0; member < desc.crewNumber; ++member)
            unit->container.addRecord(nullptr, desc.crewUnit, ARMOUR_CREW_ENTRY, true);
        return unit;
    }

    // Ranks of SLOT_SPACING-spaced slots, side 0 north, side 1 its mirror ARMOUR_GAP rows south.
    bool placeArmies(int32_t unitCount) {
        const int32_t perSide = unitCount / 2;
        for (int32_t side = 0; side < 2; ++side) {
            int32_t slot = 0;
            for (int32_t rank = 0; slot < perSide; ++rank) {
                const int32_t back = rank * SLOT_SPACING;
                const int32_t y = side == 0 ? ARMOUR_FRONT_ROW - back : ARMOUR_FRONT_ROW + ARMOUR_GAP + back;
                if (!isInsideMargin(FIRST_COLUMN, y))
                    break;
                for (int32_t x = FIRST_COLUMN; x <= LAST_COLUMN && slot < perSide; x += SLOT_SPACING) {
                    Unit* unit = place(slot, static_cast<uint32_t>(side), x, y);
                    if (unit == nullptr) {
                        std::fprintf(stderr, "armour bench: vehicle %d of side %d was not made\n", slot,
                                     side);
                        return false;
                    }
                    ++slot;
                }
            }
            if (slot < perSide) {
                std::fprintf(stderr, "armour bench: only %d of %d vehicles of side %d found room\n", slot,
                             perSide, side);
                return false;
            }
        }
        return true;
    }

    std::vector<std::unique_ptr<GunVehicleDesc>> timed_;
    std::vector<const UnitDesc*> kinds_; // in the order of the tools' kinds
    DescribedWorld described_{"armour"};
};

struct ArmourFigures {
    int32_t units = 0;
    bool timed = false;
    double tickMicros = 0;
    double openingMicros = 0;
    double scanShare = 0;
    double scansPerTick = 0;
    double shotsShare = 0;
    int32_t fighting[2] = {};
};
std::map<std::pair<int32_t, bool>, ArmourFigures> g_armourFigures;

void runArmour(benchmark::State& state, ArmourMaking making) {
    const int32_t unitCount = static_cast<int32_t>(state.range(0));
    ArmourWorld world;
    if (!world.open(unitCount, making)) {
        state.SkipWithError("the armour world could not be built");
        return;
    }
    g_tickClocks = {};
    g_scanClock = {};
    uint32_t tick = 1;
    int64_t total = 0;
    int64_t opening = 0;
    for (auto _ : state) {
        const ScaleClock::time_point begin = ScaleClock::now();
        scaleWorldTick(tick++);
        const int64_t spent = nanosSince(begin);
        total += spent;
        if (tick <= ARMOUR_OPENING_TICKS + 1)
            opening += spent;
    }
    const double ticks = static_cast<double>(tick - 1);
    const bool timed = making == ArmourMaking::TIMED_SCAN;
    ArmourFigures& figures = g_armourFigures[{unitCount, timed}];
    figures.units = unitCount;
    figures.timed = timed;
    figures.tickMicros = total / ticks / 1e3;
    figures.openingMicros = opening / std::min<double>(ticks, ARMOUR_OPENING_TICKS) / 1e3;
    figures.scanShare = shareOf(g_scanClock.nanos, total);
    figures.scansPerTick = g_scanClock.calls / ticks;
    figures.shotsShare = shareOf(g_tickClocks.shots, total);
    figures.fighting[0] = world.fighting(0);
    figures.fighting[1] = world.fighting(1);
    state.counters["us_per_tick"] = figures.tickMicros;
    state.counters["us_per_opening_tick"] = figures.openingMicros;
    if (timed)
        state.counters["scan_share"] = figures.scanShare;
}

void runArmourByDescriptions(benchmark::State& state) {
    runArmour(state, ArmourMaking::DESCRIPTIONS);
}

void runArmourTimedScan(benchmark::State& state) {
    runArmour(state, ArmourMaking::TIMED_SCAN);
}

// ---- Soldiers in contact ----

constexpr int32_t SOLDIER_TICKS = 600;
constexpr int32_t SOLDIER_FRONT_ROW = MAP_SIZE / 2 - 3; // side 0's front rank; side 1's faces it
constexpr int32_t SOLDIER_GAP = 4;                      // rows between the front ranks: within rifle reach
constexpr int32_t REVEAL_RADIUS = 8;                    // cells of the captured officer's window
constexpr int32_t REVEAL_RUNS = 20;

// The soldiers' world: the basic description set's riflemen, read and linked as the session reads
// them, in two armies on the open map, facing each other in ranks.
class SoldierBenchWorld {
  public:
    [[nodiscard]] bool open(int32_t unitCount) {
        if (!described_.open())
            return false;
        rifleman_ = dynamic_cast<GunerDesc*>(findUnitDesc("rifleman"));
        if (rifleman_ == nullptr) {
            std::fprintf(stderr, "soldier bench: no rifleman among the descriptions\n");
            return false;
        }
        buildBenchMap(BenchMap::OPEN);
        return placeArmies(unitCount);
    }

    int32_t standing(uint32_t owner) const { return aliveUnits(owner); }

    // A rifleman of side 0 turned into an officer who has just been captured by side 1: the
    // description gets a reveal window for the run.
    SoldierUnit* captive() {
        rifleman_->captiveVisRadius = REVEAL_RADIUS;
        for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
            if (unit->owner == 0 && unit->isAlive()) {
                auto* soldier = dynamic_cast<SoldierUnit*>(unit);
                if (soldier != nullptr && changeUnitOwner(*soldier, 1))
                    return soldier;
            }
        return nullptr;
    }

  private:
    bool placeArmies(int32_t unitCount) {
        const int32_t perSide = unitCount / 2;
        for (int32_t side = 0; side < 2; ++side) {
            int32_t slot = 0;
            for (int32_t rank = 0; slot < perSide; ++rank) {
                const int32_t back = rank * SLOT_SPACING;
                const int32_t y =
                    side == 0 ? SOLDIER_FRONT_ROW - back : SOLDIER_FRONT_ROW + SOLDIER_GAP + back;
                if (!isInsideMargin(FIRST_COLUMN, y))
                    break;
                for (int32_t x = FIRST_COLUMN; x <= LAST_COLUMN && slot < perSide; x += SLOT_SPACING) {
                    Unit* unit = createUnit(rifleman_, static_cast<uint32_t>(side));
                    if (unit == nullptr) {
                        std::fprintf(stderr, "soldier bench: soldier %d of side %d was not made\n", slot,
                                     side);
                        return false;
                    }
                    unit->initFromRecord({.health = static_cast<uint16_t>(rifleman_->health),
                                          .ammo1 = static_cast<uint16_t>(rifleman_->ammo1),
                                          .ammo2 = static_cast<uint16_t>(rifleman_->ammo2),
                                          .x = static_cast<uint32_t>(x * CELL_PIXELS + 8),
                                          .y = static_cast<uint32_t>(y * CELL_PIXELS + 8),
                                          .direction = side == 0 ? 8u : 24u});
                    unit->putOnMap();
                    ++slot;
                }
            }
            if (slot < perSide) {
                std::fprintf(stderr, "soldier bench: only %d of %d soldiers of side %d found room\n", slot,
                             perSide, side);
                return false;
            }
        }
        return true;
    }

    GunerDesc* rifleman_ = nullptr;
    DescribedWorld described_{"soldier"};
};

struct SoldierFigures {
    int32_t units = 0;
    double tickMicros = 0;
    double shotsShare = 0;
    double revealMicros = 0;
    double scansPerTick = 0;
    double scanMicros = 0; // one full target choice over the unit list
    double scanShare = 0;
    int32_t engaged = 0; // soldiers with a target after the run
    int64_t healthLost = 0;
    int32_t standing[2] = {};
};
std::map<int32_t, SoldierFigures> g_soldierFigures;

// The soldiers of the world in list order.
std::vector<SoldierUnit*> livingSoldiers() {
    std::vector<SoldierUnit*> soldiers;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if (auto* soldier = dynamic_cast<SoldierUnit*>(unit); soldier != nullptr && soldier->isAlive())
            soldiers.push_back(soldier);
    return soldiers;
}

// A target choice restarts the scan countdown above where it stood: the scans of a tick are the
// soldiers whose countdown rose.
int32_t countScans(const std::vector<SoldierUnit*>& soldiers, std::vector<uint16_t>& countdowns) {
    int32_t scans = 0;
    for (size_t i = 0; i < soldiers.size(); ++i) {
        const uint16_t now = soldiers[i]->isAlive() ? soldiers[i]->scanCountdown : 0;
        scans += now > countdowns[i] ? 1 : 0;
        countdowns[i] = now;
    }
    return scans;
}

// The time of one target choice, from every soldier choosing once more after the run (the world's
// state after it is of no further use).
double timeOneScan(const std::vector<SoldierUnit*>& soldiers) {
    int64_t total = 0;
    int32_t scans = 0;
    for (SoldierUnit* soldier : soldiers) {
        if (!soldier->isAlive())
            continue;
        soldier->scanCountdown = 0;
        const ScaleClock::time_point begin = ScaleClock::now();
        benchmark::DoNotOptimize(soldier->chooseTarget(128));
        total += nanosSince(begin);
        ++scans;
    }
    return scans > 0 ? total / static_cast<double>(scans) / 1e3 : 0;
}

void runSoldiers(benchmark::State& state) {
    const int32_t unitCount = static_cast<int32_t>(state.range(0));
    SoldierBenchWorld world;
    if (!world.open(unitCount)) {
        state.SkipWithError("the soldiers' world could not be built");
        return;
    }
    g_tickClocks = {};
    uint32_t tick = 1;
    int64_t total = 0;
    const std::vector<SoldierUnit*> soldiers = livingSoldiers();
    std::vector<uint16_t> countdowns(soldiers.size());
    (void)countScans(soldiers, countdowns);
    int64_t scans = 0;
    for (auto _ : state) {
        const ScaleClock::time_point begin = ScaleClock::now();
        scaleWorldTick(tick++);
        total += nanosSince(begin);
        state.PauseTiming();
        scans += countScans(soldiers, countdowns);
        state.ResumeTiming();
    }
    SoldierFigures& figures = g_soldierFigures[unitCount];
    const double ticks = static_cast<double>(tick - 1);
    figures.units = unitCount;
    figures.tickMicros = total / ticks / 1e3;
    figures.shotsShare = shareOf(g_tickClocks.shots, total);
    figures.scansPerTick = scans / ticks;
    for (SoldierUnit* soldier : soldiers) {
        figures.engaged += soldier->isAlive() && soldier->target != nullptr ? 1 : 0;
        figures.healthLost += soldier->desc->health - (soldier->isAlive() ? soldier->health : 0);
    }
    figures.scanMicros = timeOneScan(soldiers);
    figures.scanShare =
        figures.tickMicros > 0 ? figures.scansPerTick * figures.scanMicros / figures.tickMicros : 0;
    figures.standing[0] = world.standing(0);
    figures.standing[1] = world.standing(1);
    // The captured officer's choice of the place to give away, on the same crowded map.
    if (SoldierUnit* officer = world.captive()) {
        int64_t reveal = 0;
        for (int32_t run = 0; run < REVEAL_RUNS; ++run) {
            const ScaleClock::time_point begin = ScaleClock::now();
            benchmark::DoNotOptimize(officer->chooseRevealCentre());
            reveal += nanosSince(begin);
        }
        figures.revealMicros = reveal / static_cast<double>(REVEAL_RUNS) / 1e3;
    }
    state.counters["us_per_tick"] = figures.tickMicros;
    state.counters["us_per_reveal"] = figures.revealMicros;
}

void printSoldierTable() {
    if (g_soldierFigures.empty())
        return;
    std::printf("\nsoldiers in contact on the 512 x 512 open map, %d ticks from the same start\n",
                SOLDIER_TICKS);
    std::printf("%6s %10s %7s %11s %11s %8s %11s %8s %8s %15s\n", "units", "us/tick", "shots", "scans/tick",
                "us/scan", "targets", "us/reveal", "engaged", "hp lost", "standing 0 / 1");
    for (const auto& [count, f] : g_soldierFigures)
        std::printf("%6d %10.1f %6.1f%% %11.1f %11.2f %7.1f%% %11.1f %8d %8lld %7d / %-5d\n", count,
                    f.tickMicros, 100 * f.shotsShare, f.scansPerTick, f.scanMicros, 100 * f.scanShare,
                    f.revealMicros, f.engaged, static_cast<long long>(f.healthLost), f.standing[0],
                    f.standing[1]);
    std::printf(
        "reveal: one captured officer's choice of the centre to give away (the %d x %d window slid over\n"
        "the whole map), on the same map after the run. targets: the share of the tick that the soldiers'\n"
        "target choice takes (scans a tick, counted from the restarted scan countdowns, times the time of\n"
        "one choice over the unit list, measured after the run).\n"
        "goal: a tick with 2000 soldiers in contact under 2000 us on one core.\n",
        REVEAL_RADIUS, REVEAL_RADIUS);
}

// Runs the benchmark's ticks of the world from tick 1 with fresh clocks: the nanoseconds they took,
// and the number of ticks run.
int64_t timeWorldTicks(benchmark::State& state, uint32_t& ticks) {
    g_tickClocks = {};
    uint32_t tick = 1;
    int64_t total = 0;
    for (auto _ : state) {
        const ScaleClock::time_point begin = ScaleClock::now();
        scaleWorldTick(tick++);
        total += nanosSince(begin);
    }
    ticks = tick - 1;
    return total;
}

// ---- Planes over soldiers in contact ----

constexpr int32_t PLANE_LEGS = 8;          // fly orders of each plane's patrol
constexpr int32_t PLANE_LEG_PIXELS = 1600; // each leg crosses the front this far
constexpr int32_t PLANE_SPREAD_ROWS = 12;  // the patrols' rows around the front

struct PlaneFigures {
    int32_t units = 0;
    int32_t planes = 0;
    double tickMicros = 0;
    double planesShare = 0;
    double planeMicros = 0; // the plane list's time per tick
    int32_t flying = 0;     // planes still in the air after the run
};
std::map<int32_t, PlaneFigures> g_planeFigures;

const AviaDesc* findAviaDesc(const char* name) {
    Desc* found = nullptr;
    if (!aviaKind().find(name, &found, DescNone::REFUSED))
        return nullptr;
    return dynamic_cast<const AviaDesc*>(found);
}

// Planes of both sides, bombers and fighters in turn, each set over the front and sent to and fro
// across it. False (with the reason printed) when one cannot be made.
bool launchBenchPlanes(int32_t count) {
    const AviaDesc* types[] = {findAviaDesc("bomber"), findAviaDesc("fighter")};
    for (const AviaDesc* type : types)
        if (type == nullptr) {
            std::fprintf(stderr, "plane bench: no bomber or fighter among the descriptions\n");
            return false;
        }
    for (int32_t i = 0; i < count; ++i) {
        Avia* plane = types[i % 2]->createPlane();
        if (plane == nullptr) {
            std::fprintf(stderr, "plane bench: plane %d was not made\n", i);
            return false;
        }
        AviaList::add(*plane);
        plane->init(nullptr, AviaList::nextId, static_cast<uint32_t>((i / 2) % 2), 0);
        AviaList::nextId = (AviaList::nextId + 1) & 1023;
        const int32_t column = FIRST_COLUMN + (i * 37) % (LAST_COLUMN - FIRST_COLUMN);
        const int32_t row = SOLDIER_FRONT_ROW - PLANE_SPREAD_ROWS / 2 + (i * 7) % PLANE_SPREAD_ROWS;
        plane->x = static_cast<float>(column * CELL_PIXELS);
        plane->y = static_cast<float>(row * CELL_PIXELS);
        for (int32_t leg = 0; leg < PLANE_LEGS; ++leg) {
            const int32_t x = column * CELL_PIXELS + ((leg % 2) == 0 ? PLANE_LEG_PIXELS : -PLANE_LEG_PIXELS);
            plane->pushOrder(AVIA_ORDER_FLY, std::clamp(x, 0, MAP_SIZE * CELL_PIXELS - 1), row * CELL_PIXELS,
                             nullptr);
        }
        plane->start();
    }
    return true;
}

int32_t countPlanes() {
    int32_t n = 0;
    for (Avia* plane = AviaList::first(); plane != nullptr; plane = AviaList::next(*plane))
        ++n;
    return n;
}

void runPlanes(benchmark::State& state) {
    const int32_t unitCount = static_cast<int32_t>(state.range(0));
    const int32_t planeCount = static_cast<int32_t>(state.range(1));
    SoldierBenchWorld world;
    if (!world.open(unitCount) || !launchBenchPlanes(planeCount)) {
        state.SkipWithError("the planes' world could not be built");
        return;
    }
    uint32_t ticksRun = 0;
    const int64_t total = timeWorldTicks(state, ticksRun);
    PlaneFigures& figures = g_planeFigures[planeCount];
    const double ticks = static_cast<double>(ticksRun);
    figures.units = unitCount;
    figures.planes = planeCount;
    figures.tickMicros = total / ticks / 1e3;
    figures.planeMicros = g_tickClocks.planes / ticks / 1e3;
    figures.planesShare = shareOf(g_tickClocks.planes, total);
    figures.flying = countPlanes();
    state.counters["us_per_tick"] = figures.tickMicros;
    state.counters["planes_share"] = figures.planesShare;
}

void printPlaneTable() {
    if (g_planeFigures.empty())
        return;
    std::printf("\nplanes over soldiers in contact on the 512 x 512 open map, %d ticks from the same start\n",
                SOLDIER_TICKS);
    std::printf("%6s %7s %10s %13s %8s %8s\n", "units", "planes", "us/tick", "planes us/t", "planes",
                "flying");
    for (const auto& [count, f] : g_planeFigures)
        std::printf("%6d %7d %10.1f %13.1f %7.1f%% %8d\n", f.units, f.planes, f.tickMicros, f.planeMicros,
                    100 * f.planesShare, f.flying);
    std::printf("planes: the plane list's update (flight, orders, smoke) and its share of the tick; flying:\n"
                "planes still in the air at the end.\n"
                "goal: a tick with 200 planes over 2000 fighting units under 2000 us on one core.\n");
}

// ---- Towed guns in contact ----

constexpr int32_t GUN_TICKS = 400;
constexpr int32_t GUN_ROW = MAP_SIZE / 2 - 4; // the guns' front rank; the riflemen stand facing it
constexpr int32_t GUN_GAP = 7;                // rows to the riflemen: within the anti-tank gun's reach
constexpr const char* BENCH_GUNS[] = {"pak", "howitzer", "flak"};
// A crew entry of the mission's form: squad, health, ammunition and skill in percent, tag, morale.
constexpr uint8_t BENCH_CREW_ENTRY[6] = {1, 100, 100, 50, 0, '2'};

// The guns' world: the basic set's three towed guns with two riflemen each at the guns on side 0, in
// ranks facing as many riflemen of side 1.
class GunBenchWorld {
  public:
    [[nodiscard]] bool open(int32_t gunCount) {
        if (!described_.open())
            return false;
        rifleman_ = findUnitDesc("rifleman");
        for (size_t i = 0; i < std::size(BENCH_GUNS); ++i)
            guns_[i] = findUnitDesc(BENCH_GUNS[i]);
        if (rifleman_ == nullptr ||
            std::find(std::begin(guns_), std::end(guns_), nullptr) != std::end(guns_)) {
            std::fprintf(stderr, "gun bench: a gun or the rifleman is missing from the descriptions\n");
            return false;
        }
        buildBenchMap(BenchMap::OPEN);
        return placeLines(gunCount);
    }

    // Guns of side 0 with crew, and riflemen of side 1 alive.
    int32_t mannedGuns() const {
        int32_t count = 0;
        for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
            if (auto* gun = dynamic_cast<GunUnit*>(unit); gun != nullptr && gun->isAlive())
                count += gun->crewCount() > 0 ? 1 : 0;
        return count;
    }
    int32_t riflemen() const {
        int32_t count = 0;
        for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
            count += unit->isAlive() && unit->desc == rifleman_ ? 1 : 0;
        return count;
    }

  private:
    bool place(UnitDesc* desc, uint32_t owner, int32_t x, int32_t y, uint8_t direction, bool crewed) {
        Unit* unit = createUnit(desc, owner);
        if (unit == nullptr)
            return false;
        unit->initFromRecord({.health = static_cast<uint16_t>(desc->health),
                              .ammo1 = static_cast<uint16_t>(desc->ammo1),
                              .ammo2 = static_cast<uint16_t>(desc->ammo2),
                              .x = static_cast<uint32_t>(x * CELL_PIXELS + (crewed ? 15 : 8)),
                              .y = static_cast<uint32_t>(y * CELL_PIXELS + (crewed ? 15 : 8)),
                              .direction = direction});
        if (crewed)
            for (GunCrewRecord& place : static_cast<GunUnit*>(unit)->crew)
                place.initFromDesc(rifleman_, BENCH_CREW_ENTRY);
        unit->putOnMap();
        return true;
    }

    bool placeLines(int32_t gunCount) {
        int32_t made = 0;
        for (int32_t rank = 0; made < gunCount; ++rank) {
            const int32_t gunRow = GUN_ROW - rank * SLOT_SPACING;
            const int32_t soldierRow = GUN_ROW + GUN_GAP + rank * SLOT_SPACING;
            if (!isInsideMargin(FIRST_COLUMN, gunRow) || !isInsideMargin(FIRST_COLUMN, soldierRow))
                break;
            for (int32_t x = FIRST_COLUMN; x <= LAST_COLUMN && made < gunCount; x += SLOT_SPACING) {
                if (!place(guns_[made % std::size(BENCH_GUNS)], 0, x, gunRow, 8, true) ||
                    !place(rifleman_, 1, x, soldierRow, 24, false)) {
                    std::fprintf(stderr, "gun bench: unit pair %d was not made\n", made);
                    return false;
                }
                ++made;
            }
        }
        if (made < gunCount) {
            std::fprintf(stderr, "gun bench: only %d of %d guns found room\n", made, gunCount);
            return false;
        }
        return true;
    }

    UnitDesc* rifleman_ = nullptr;
    UnitDesc* guns_[std::size(BENCH_GUNS)] = {};
    DescribedWorld described_{"gun"};
};

struct GunFigures {
    int32_t guns = 0;
    double tickMicros = 0;
    double shotsShare = 0;
    int32_t manned = 0;
    int32_t riflemen = 0;
};
std::map<int32_t, GunFigures> g_gunFigures;

void runGuns(benchmark::State& state) {
    const int32_t gunCount = static_cast<int32_t>(state.range(0));
    GunBenchWorld world;
    if (!world.open(gunCount)) {
        state.SkipWithError("the guns' world could not be built");
        return;
    }
    uint32_t ticksRun = 0;
    const int64_t total = timeWorldTicks(state, ticksRun);
    GunFigures& figures = g_gunFigures[gunCount];
    figures.guns = gunCount;
    figures.tickMicros = total / static_cast<double>(ticksRun) / 1e3;
    figures.shotsShare = shareOf(g_tickClocks.shots, total);
    figures.manned = world.mannedGuns();
    figures.riflemen = world.riflemen();
    state.counters["us_per_tick"] = figures.tickMicros;
}

void printGunTable() {
    if (g_gunFigures.empty())
        return;
    std::printf("\ntowed guns with their crews facing as many riflemen on the 512 x 512 open map, %d ticks\n",
                GUN_TICKS);
    std::printf("%6s %10s %7s %14s %10s\n", "guns", "us/tick", "shots", "manned at end", "riflemen");
    for (const auto& [count, f] : g_gunFigures)
        std::printf("%6d %10.1f %6.1f%% %14d %10d\n", count, f.tickMicros, 100 * f.shotsShare, f.manned,
                    f.riflemen);
    std::printf(
        "goal: a tick with 1000 crewed guns and 1000 riflemen in contact under 2000 us on one core.\n");
}

struct RunFigures {
    int32_t units = 0;
    int32_t owners = 0;
    double tickMicros = 0;
    double unitMicros = 0;
    double searchShare = 0;
    double soldierSearchShare = 0;
    double jeepSearchesPerTick = 0;
    double soldierSearchesPerTick = 0;
    double shotsShare = 0;
    double unitsShare = 0;
    int32_t alive[2] = {};
    int32_t moved = 0;
    int64_t landed = 0;
};
std::map<int32_t, RunFigures> g_figures;

// Arguments: the unit count and the number of owners (2 or 4).
void runWorld(benchmark::State& state) {
    const int32_t unitCount = static_cast<int32_t>(state.range(0));
    const ScaleOwners owners = state.range(1) == 4 ? ScaleOwners::FOUR : ScaleOwners::TWO;
    ScaleBattle world;
    if (!world.open({.units = unitCount, .owners = owners})) {
        state.SkipWithError("the world could not be built");
        return;
    }
    uint32_t ticksRun = 0;
    const int64_t total = timeWorldTicks(state, ticksRun);
    const double ticks = static_cast<double>(ticksRun);
    RunFigures& figures = g_figures[unitCount];
    figures.units = unitCount;
    figures.owners = owners == ScaleOwners::FOUR ? 4 : 2;
    figures.tickMicros = total / ticks / 1e3;
    figures.unitMicros = total / ticks / unitCount / 1e3;
    const int64_t search = g_tickClocks.jeeps.nanos + g_tickClocks.soldiers.nanos;
    figures.searchShare = shareOf(search, total);
    figures.soldierSearchShare = shareOf(g_tickClocks.soldiers.nanos, total);
    figures.jeepSearchesPerTick = g_tickClocks.jeeps.calls / ticks;
    figures.soldierSearchesPerTick = g_tickClocks.soldiers.calls / ticks;
    figures.shotsShare = shareOf(g_tickClocks.shots, total);
    figures.unitsShare = shareOf(g_tickClocks.units, total);
    figures.alive[0] = world.alive(0);
    figures.alive[1] = world.alive(1);
    figures.moved = world.moved();
    figures.landed = g_tickClocks.landed;
    state.counters["us_per_tick"] = figures.tickMicros;
    state.counters["ns_per_unit"] = figures.unitMicros * 1e3;
    state.counters["search_share"] = figures.searchShare;
    state.counters["searches_per_tick"] = figures.jeepSearchesPerTick + figures.soldierSearchesPerTick;
}

// The world tick's figures, when its benchmark ran.
void printWorldTable() {
    if (g_figures.empty())
        return;
    std::printf("\nworld tick on the 512 x 512 U-shapes map, %d ticks from the same start\n", TICKS);
    std::printf("(services: visibility decay, timed mines, shots, mission scripts, units, planes; the game\n"
                "mode is not ticked: it needs a whole session)\n");
    std::printf("%6s %6s %10s %8s %8s %9s %10s %10s %7s %7s %13s %7s %8s\n", "units", "owners", "us/tick",
                "us/unit", "search", "by sold.", "jeep pl/t", "sold. pl/t", "shots", "units", "alive 0 / 1",
                "moved", "hits");
    for (const auto& [count, f] : g_figures)
        std::printf(
            "%6d %6d %10.1f %8.3f %7.1f%% %8.1f%% %10.1f %10.1f %6.1f%% %6.1f%% %6d / %-5d %7d %8lld\n",
            count, f.owners, f.tickMicros, f.unitMicros, 100 * f.searchShare, 100 * f.soldierSearchShare,
            f.jeepSearchesPerTick, f.soldierSearchesPerTick, 100 * f.shotsShare, 100 * f.unitsShare,
            f.alive[0], f.alive[1], f.moved, static_cast<long long>(f.landed));
    std::printf(
        "owners: two, one per side, or four, two per side in turn along the ranks; search: time inside\n"
        "planRoute (the movement pass's entry to the path search), measured by the battle's unit kinds\n"
        "around each call; by sold.: the part of it that soldiers' plans took; pl/t: plans per tick; shots\n"
        "and units: updateShots and updateUnits; alive: units of the north and south sides; moved: units\n"
        "off their first cell at the end; hits: shots that came down on their target.\n"
        "goal: a tick with 2000 units under 2000 us on one core.\n");
}

// The armour's figures, when its benchmarks ran.
void printArmourTable() {
    if (g_armourFigures.empty())
        return;
    std::printf("\narmour in contact on the 512 x 512 open map, %d ticks from the same start\n",
                ARMOUR_TICKS);
    std::printf("%6s %-20s %10s %10s %7s %9s %7s %15s\n", "units", "made by", "us/tick", "opening", "scan",
                "scans/t", "shots", "fighting 0 / 1");
    for (const auto& [key, f] : g_armourFigures) {
        char scan[16] = "-";
        if (f.timed)
            std::snprintf(scan, sizeof scan, "%.1f%%", 100 * f.scanShare);
        std::printf("%6d %-20s %10.1f %10.1f %7s %9.1f %6.1f%% %7d / %-5d\n", f.units,
                    f.timed ? "timed scan classes" : "descriptions", f.tickMicros, f.openingMicros, scan,
                    f.scansPerTick, 100 * f.shotsShare, f.fighting[0], f.fighting[1]);
    }
    std::printf(
        "made by: the vehicles come from the loaded descriptions (newKindUnit), or are the kinds'\n"
        "classes with a clock around weaponTick; opening: us/tick over the first %u ticks; scan: the\n"
        "time inside weaponTick; scans/t: its calls per tick; shots: updateShots; fighting: vehicles\n"
        "alive and manned by the side at the end.\n"
        "goal: a tick with 1000 armoured vehicles in contact under 2000 us on one core.\n",
        ARMOUR_OPENING_TICKS);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (const ScaleSetup& run : WORLD_RUNS)
        benchmark::RegisterBenchmark("world_tick", runWorld)
            ->Args({run.units, run.owners == ScaleOwners::FOUR ? 4 : 2})
            ->Iterations(TICKS)
            ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("armour_tick", runArmourByDescriptions)
        ->Arg(1000)
        ->Iterations(ARMOUR_TICKS)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("armour_tick_timed_scan", runArmourTimedScan)
        ->Arg(1000)
        ->Iterations(ARMOUR_TICKS)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("soldier_tick", runSoldiers)
        ->Arg(2000)
        ->Iterations(SOLDIER_TICKS)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("plane_tick", runPlanes)
        ->Args({2000, 200})
        ->Iterations(SOLDIER_TICKS)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("gun_tick", runGuns)
        ->Arg(1000)
        ->Iterations(GUN_TICKS)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    printWorldTable();
    printArmourTable();
    printSoldierTable();
    printPlaneTable();
    printGunTable();
    return 0;
}
