#include "bench/world/arrival_battle.h"

#include "engine/random/random.h"
#include "game/flow/arrival.h"
#include "game/flow/flow.h"
#include "game/flow/support_entry.h"
#include "game/units/mission_unit_record.h"
#include "game/units/order_pool.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/units/units.h"
#include "game/world/map/entry_points.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_zones.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <time.h>

namespace {

constexpr int32_t PLAYERS = 4;     // players 0 and 2 north (side 0), 1 and 3 south (side 1)
constexpr int32_t LINES_LONG = 32; // the first LONG_ENTRIES entries: 16 x 32 + 48 x 31 = 2000 lines
constexpr int32_t LONG_ENTRIES = 16;
constexpr int32_t JEEP_EVERY = 4;    // one line in four a jeep, the others riflemen
constexpr int32_t ENTRY_WIDTH = 128; // cells of an entry point's line
constexpr int32_t ENTRY_WEST_X = 64; // where the western and eastern entry lines start
constexpr int32_t ENTRY_EAST_X = 320;
constexpr int32_t ZONES_PER_PLAYER = 8; // two arrivals head for each zone
constexpr int32_t ZONE_PITCH = 30;      // columns from one zone to the next
constexpr int32_t ZONE_WIDTH = 24;
constexpr int32_t ZONE_FIRST_COLUMN = 16; // of the western half; the eastern half starts at 256
constexpr int32_t ZONE_NORTH_ROW = 150;   // the northern zones' first row; the southern mirror them
constexpr int32_t ZONE_HEIGHT = 30;
static_assert(ZONE_FIRST_COLUMN + (ZONES_PER_PLAYER - 1) * ZONE_PITCH + ZONE_WIDTH <= MAP_SIZE / 2);
// The values of a line and of a crew or passenger record: group, health, ammunition and experience
// in percent, support number (0: no lost support comes back), morale. A line's group is the number of
// the zone its arrival heads for, which tells an arriving unit from the battle's (group 0); the
// members stay in group 0, so that a soldier leaving a wrecked jeep is not taken for an arriving one.
constexpr uint8_t LINE_VALUES[SUPPORT_VALUE_COUNT] = {0, 100, 100, 0, 0, MISSION_MORALE_NEUTRAL};
constexpr uint8_t MEMBER_VALUES[SUPPORT_VALUE_COUNT] = {0, 100, 100, 50, 0, MISSION_MORALE_NEUTRAL};

int64_t threadNanos() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

// Each player enters through its own entry point.
int32_t entryPointOf(uint32_t player) {
    return static_cast<int32_t>(player);
}

bool isNorth(uint32_t player) {
    return player % 2 == 0;
}

uint8_t zoneOf(int32_t player, int32_t index) {
    return static_cast<uint8_t>(1 + player * ZONES_PER_PLAYER + index);
}

// Entry n is called by player n % 4, to one of the player's zones: two entries to each.
uint32_t playerOfEntry(int32_t number) {
    return static_cast<uint32_t>(number % PLAYERS);
}

uint8_t zoneOfEntry(int32_t number) {
    return zoneOf(number % PLAYERS, (number / PLAYERS) % ZONES_PER_PLAYER);
}

void paintZone(int32_t zone, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x) {
            uint32_t& flags = mapGrid.cellFlags[cellIndex(x, y)];
            flags = (flags & ~CELL_ZONE_MASK) | static_cast<uint32_t>(zone) << CELL_ZONE_SHIFT;
        }
}

// A reinforcement with a clock around its tick, made and listed as Arrivals::create makes and lists
// the game's.
class TimedArrival : public ReinforArrival {
  public:
    explicit TimedArrival(int64_t& nanos) : nanos_(nanos) {}
    void tick() override {
        const ScaleClock::time_point begin = ScaleClock::now();
        ReinforArrival::tick();
        nanos_ += nanosSince(begin);
    }

  private:
    int64_t& nanos_;
};

SupportMember member(UnitDesc& desc) {
    SupportMember record;
    std::copy(std::begin(MEMBER_VALUES), std::end(MEMBER_VALUES), record.values);
    record.desc = &desc;
    return record;
}

// A line of the battle's jeep with its driver and a rifleman aboard, as the battle's own jeeps, or of
// its rifleman, for an arrival to the zone.
SupportUnitLine lineOf(ScaleBattle& battle, bool jeep, uint8_t zone) {
    SupportUnitLine line;
    std::copy(std::begin(LINE_VALUES), std::end(LINE_VALUES), line.values);
    line.values[SUPPORT_GROUP] = zone;
    line.desc = jeep ? &battle.jeepDesc() : &battle.riflemanDesc();
    if (jeep) {
        line.crew.push_back(member(battle.riflemanDesc()));
        line.passengers.push_back(member(battle.riflemanDesc()));
    }
    return line;
}

} // namespace

std::string differingParts(const std::vector<DigestPart>& a, const std::vector<DigestPart>& b) {
    if (a.size() != b.size())
        return "the parts themselves";
    std::string names;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].value != b[i].value)
            names += (names.empty() ? "" : ", ") + std::string(a[i].name);
    return names;
}

bool ArrivalBattle::open(ArrivalRun run, const ArrivalSchedule* replay) {
    close();
    if (run == ArrivalRun::PLACED && replay == nullptr) {
        std::fprintf(stderr, "arrivals bench: a placed run needs the arrivals' schedule\n");
        return false;
    }
    opened_ = true;
    run_ = run;
    replay_ = replay;
    replayNext_ = 0;
    arrivalNanos_ = 0;
    arrived_.clear();
    if (!battle_.open({.units = ARRIVAL_BATTLE_UNITS, .owners = ScaleOwners::FOUR}))
        return false;
    setEntryPointsAndZones();
    if (!fillSupport())
        return false;
    for (uint32_t tick = 1; tick <= ARRIVAL_CALL_TICK; ++tick)
        scaleWorldTick(tick);
    if (run == ArrivalRun::ARRIVALS || run == ArrivalRun::TIMED)
        callArrivals(run == ArrivalRun::TIMED);
    return true;
}

void ArrivalBattle::close() {
    if (!opened_)
        return;
    opened_ = false;
    // The arrivals and the entries go before the battle's kinds that their lines name.
    freeSupport();
    for (EntryPoint& point : g_entryPoints)
        point = EntryPoint{};
    battle_.close();
    arrived_.clear();
}

void ArrivalBattle::setEntryPointsAndZones() {
    for (int32_t player = 0; player < PLAYERS; ++player) {
        const bool north = isNorth(static_cast<uint32_t>(player));
        const bool west = player < 2;
        const int32_t zoneY0 = north ? ZONE_NORTH_ROW : MAP_SIZE - ZONE_NORTH_ROW - ZONE_HEIGHT;
        const int32_t halfX = west ? 0 : MAP_SIZE / 2;
        for (int32_t k = 0; k < ZONES_PER_PLAYER; ++k) {
            const int32_t x0 = halfX + ZONE_FIRST_COLUMN + k * ZONE_PITCH;
            paintZone(zoneOf(player, k), x0, zoneY0, x0 + ZONE_WIDTH - 1, zoneY0 + ZONE_HEIGHT - 1);
        }
        // A line along the border ring, its end cell in the middle of the player's zones.
        const int32_t x0 = west ? ENTRY_WEST_X : ENTRY_EAST_X;
        g_entryPoints[entryPointOf(static_cast<uint32_t>(player))] =
            EntryPoint{.x0 = x0,
                       .y0 = north ? MAP_BORDER - 1 : MAP_SIZE - MAP_BORDER,
                       .width = ENTRY_WIDTH,
                       .x1 = x0 + ENTRY_WIDTH / 2,
                       .y1 = zoneY0 + ZONE_HEIGHT / 2};
    }
    computeZoneBounds();
}

bool ArrivalBattle::fillSupport() {
    int32_t lines = 0;
    for (int32_t number = 0; number < SUPPORT_ENTRY_COUNT; ++number) {
        SupportEntry* entry = Support::newEntry();
        if (entry == nullptr) {
            std::fprintf(stderr, "arrivals bench: no memory for support entry %d\n", number);
            return false;
        }
        Support::table[number] = entry; // the table's use
        const int32_t count = number < LONG_ENTRIES ? LINES_LONG : LINES_LONG - 1;
        for (int32_t i = 0; i < count; ++i)
            entry->lines.push_back(lineOf(battle_, i % JEEP_EVERY == 0, zoneOfEntry(number)));
        lines += count;
    }
    static_assert(SUPPORT_ENTRY_COUNT == ARRIVAL_COUNT);
    if (lines != ARRIVING_UNITS) {
        std::fprintf(stderr, "arrivals bench: the entries hold %d lines, not %d\n", lines, ARRIVING_UNITS);
        return false;
    }
    return true;
}

void ArrivalBattle::callArrivals(bool timed) {
    for (int32_t number = 0; number < ARRIVAL_COUNT; ++number) {
        const uint32_t player = playerOfEntry(number);
        const uint8_t zone[1] = {zoneOfEntry(number)};
        if (!timed) {
            createArrival(player, number, entryPointOf(player), 1, zone, 0);
            continue;
        }
        auto arrival = std::make_unique<TimedArrival>(arrivalNanos_);
        arrival->start(player, entryPointOf(player), 1, zone, Support::table[number], 0);
        Arrivals::list.insert(Arrivals::list.begin(), std::move(arrival));
    }
}

std::vector<ArrivalPlacement> ArrivalBattle::newPlacements(uint32_t tick) {
    std::vector<ArrivalPlacement> made;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        if (unit->squad == 0 || arrived_.contains(unitHandle(unit).value))
            continue;
        ArrivalPlacement placement{.tick = tick,
                                   .jeep = unit->desc == &battle_.jeepDesc(),
                                   .owner = unit->owner,
                                   .zone = unit->squad,
                                   .pixelX = unit->pixelX(),
                                   .pixelY = unit->pixelY()};
        if (const OrderQueueNode* queued = g_orderPool.node(unit->orderQueue)) {
            placement.order = queued->order;
            placement.orderPoint = queued->argument1;
        }
        arrived_[unitHandle(unit).value] = placement;
        made.push_back(placement);
    }
    // A new unit goes to the head of the unit list: the list holds the newest first.
    std::reverse(made.begin(), made.end());
    return made;
}

bool ArrivalBattle::placeFromReplay(uint32_t tick) {
    const std::vector<ArrivalPlacement>& placements = replay_->placements;
    for (; replayNext_ < placements.size() && placements[replayNext_].tick == tick; ++replayNext_) {
        const ArrivalPlacement& placed = placements[replayNext_];
        const SupportUnitLine line = lineOf(battle_, placed.jeep, placed.zone);
        Unit* unit = createUnit(line.desc, placed.owner);
        if (unit == nullptr)
            return false;
        int32_t x = 0, y = 0, stepX = 0, stepY = 0, direction = 0;
        g_entryPoints[entryPointOf(placed.owner)].segmentStart(x, y, stepX, stepY, direction);
        setUpLineUnit(*unit, line, placed.pixelX, placed.pixelY, direction);
        boardLineMembers(*unit, line);
        unit->putOnMap();
        // The arrival draws its unit's goal in the zone: the same draw keeps the generator where the
        // arrivals' world has it, and must give the same goal.
        if (randomCellInZones({placed.zone, placed.zone}, x, y, placed.owner, unit->desc) &&
            packOrderPoint(static_cast<uint16_t>(x * MAP_CELL_PIXELS + MAP_CELL_PIXELS / 2),
                           static_cast<uint16_t>(y * MAP_CELL_PIXELS + MAP_CELL_PIXELS / 2)) !=
                placed.orderPoint)
            return false;
        (void)unit->queueOrder(placed.order, placed.orderPoint, UNIT_HANDLE_NONE.value);
    }
    const size_t inWindow = tick - ARRIVAL_CALL_TICK - 1;
    return inWindow < replay_->randomAfterTick.size() && syncRandom == replay_->randomAfterTick[inWindow];
}

bool ArrivalBattle::step(uint32_t tick, ArrivalSchedule& record, WindowTimes& times) {
    const int64_t arrivalsBefore = arrivalNanos_;
    const int64_t begin = threadNanos();
    scaleWorldTick(tick);
    times.tick.push_back(threadNanos() - begin);
    times.arrivals.push_back(arrivalNanos_ - arrivalsBefore);
    if (run_ == ArrivalRun::PLACED && !placeFromReplay(tick)) {
        std::fprintf(stderr,
                     "arrivals bench: the units of tick %u could not be placed as the arrivals placed them\n",
                     tick);
        return false;
    }
    if (run_ == ArrivalRun::BATTLE)
        return true;
    const std::vector<ArrivalPlacement> made = newPlacements(tick);
    record.placements.insert(record.placements.end(), made.begin(), made.end());
    record.randomAfterTick.push_back(syncRandom);
    if (!made.empty())
        record.lastPlacementTick = tick;
    return true;
}

void ArrivalBattle::finishRecord(ArrivalSchedule& record) const {
    record.arrivalsLeft = static_cast<int32_t>(Arrivals::list.size());
    record.digest = worldDigestParts();
}

WindowTimes ArrivalBattle::runWindow(uint32_t ticks, ArrivalSchedule& record) {
    WindowTimes times;
    times.tick.reserve(ticks);
    times.arrivals.reserve(ticks);
    for (uint32_t tick = ARRIVAL_CALL_TICK + 1; tick <= ARRIVAL_CALL_TICK + ticks; ++tick)
        if (!step(tick, record, times))
            return {};
    finishRecord(record);
    return times;
}

uint32_t ArrivalBattle::runUntilArrived(uint32_t maxTicks, ArrivalSchedule& record) {
    WindowTimes times;
    uint32_t ticks = 0;
    while (ticks < maxTicks && !Arrivals::list.empty())
        (void)step(ARRIVAL_CALL_TICK + ++ticks, record, times);
    finishRecord(record);
    return ticks;
}

int32_t ArrivalBattle::unitsAlive() const {
    int32_t count = 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        count += unit->isAlive() ? 1 : 0;
    return count;
}

int32_t ArrivalBattle::arrivedAlive() const {
    int32_t count = 0;
    for (const auto& [handle, placed] : arrived_) {
        Unit* unit = unitByHandle(UnitHandle{handle});
        count += unit != nullptr && unit->isAlive() ? 1 : 0;
    }
    return count;
}

int32_t ArrivalBattle::arrivedMoved() const {
    int32_t count = 0;
    for (const auto& [handle, placed] : arrived_) {
        const Unit* unit = unitByHandle(UnitHandle{handle});
        count += unit != nullptr && (unit->cellX != placed.pixelX / MAP_CELL_PIXELS ||
                                     unit->cellY != placed.pixelY / MAP_CELL_PIXELS)
                     ? 1
                     : 0;
    }
    return count;
}
