// The arrival list, what every arrival shares, and the flow's calls on arrivals: creating one from a
// support number, the tick, the census, forgetting a unit and the countdown the menu shows.
#include "game/flow/arrival.h"

#include "game/flow/depot_arrival.h"
#include "game/flow/flow.h"
#include "game/flow/mission_stats.h"
#include "game/units/unit.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/entry_points.h"

#include <algorithm>
#include <limits>
#include <new>

// Keeps the support still on its way to the map in one list that owns each arrival. createArrival
// checks the support number and passes the entry to Arrivals::create, which picks the class,
// starts it and puts it at the front. From then on the arrived bytes hold the progress: 0 marks a
// line still to place, and lineToPlace counts the delay down before naming the first such line.
// destroy gives the entry back and marks the arrival finished, but the object stays listed until
// sweep or clearArrivals removes it, so loops test finished() first.
std::vector<std::unique_ptr<Arrival>> Arrivals::list;

namespace {
// Class of a unit's target zone by its description's kind, the first row that matches deciding.
struct ClassRow {
    int flag;
    int32_t zoneClass;
};
// Row order matters: a description with both UDF_GAUB and UDF_GRUZ gets 6, not 3.
constexpr ClassRow CLASS_ROWS[] = {
    {UDF_GAUB, 6},                                     // howitzers
    {UDF_SOLDIER, 5},                                  // soldiers
    {UDF_FURG, 4},        {UDF_APC, 4},                // the towing vehicles
    {UDF_GUN_VEHICLE, 2}, {UDF_GRUZ, 3}, {UDF_ATG, 1}, // no description of this kind carries planes
};

// Without the clamp the cast would wrap: 70000 ticks would become 4464 instead of 65535, and -1
// would become 65535 instead of 0.
uint16_t clampedCountdown(int32_t ticks) {
    return static_cast<uint16_t>(std::clamp<int32_t>(ticks, 0, std::numeric_limits<uint16_t>::max()));
}

// Drops the finished arrivals, keeping the order of the others.
void sweep() {
    // Erasing deletes the arrivals, so this must not run while a loop over the list or a copied
    // pointer is in use.
    std::erase_if(Arrivals::list,
                  [](const std::unique_ptr<Arrival>& arrival) { return arrival->finished(); });
}
} // namespace

int32_t Arrivals::unitClassOf(const UnitDesc& desc) {
    for (const ClassRow& row : CLASS_ROWS)
        if (desc.hasFlag(row.flag))
            return row.zoneClass;
    return 0;
}

void Arrival::start(uint32_t player, int32_t point, int32_t, const uint8_t*, SupportEntry* supportEntry,
                    int32_t delay) {
    owner = static_cast<uint8_t>(player);
    entryPoint = static_cast<uint8_t>(point);
    countdown = clampedCountdown(delay);
    entry = supportEntry;
    // Paired with the Support::release in destroy.
    ++entry->useCount;
    arrived.assign(entry->lines.size(), 0);
    // Lines without a description count as arrived from the start, so they are never pending and
    // pendingLine never returns one. With three lines and the second empty, arrived is 0, 1, 0 and
    // two are pending.
    for (size_t i = 0; i < entry->lines.size(); ++i)
        if (entry->lines[i].desc == nullptr)
            arrived[i] = 1;
}

// With arrived empty, pendingCount gives 0 and pendingLine null. A second call would hand a null
// entry to Support::release, so callers test finished() beforehand.
void Arrival::destroy() {
    Support::release(entry);
    entry = nullptr;
    arrived.clear();
    zones.clear();
    finished_ = true;
}

void Arrival::forgetUnit(const Unit*) {}

void Arrival::countIntoStats() const {
    // Passengers count under the group of the line that carries them: a line with three passengers
    // adds four. pendingLine is not null here because the index stays below pendingCount.
    for (int32_t i = 0; i < pendingCount(); ++i) {
        const SupportUnitLine& line = *pendingLine(i);
        MissionStats::countArriving(owner, line.values[SUPPORT_GROUP]);
        for (size_t p = 0; p < line.passengers.size(); ++p)
            MissionStats::countArriving(owner, line.values[SUPPORT_GROUP]);
    }
}

int32_t Arrival::firstPending() const {
    for (size_t i = 0; i < arrived.size(); ++i)
        if (arrived[i] == 0)
            return static_cast<int32_t>(i);
    return -1;
}

// A delay of 2 makes two calls return -1, and the third names a line. The line is not marked here,
// so the same index comes back until its arrived byte is set. -1 also means that nothing was left
// and the arrival has just been destroyed.
int32_t Arrival::lineToPlace() {
    if (countdown > 0) {
        --countdown;
        return -1;
    }
    const int32_t first = firstPending();
    if (first < 0)
        destroy();
    return first;
}

int32_t Arrival::pendingCount() const {
    return static_cast<int32_t>(std::count(arrived.begin(), arrived.end(), uint8_t{0}));
}

const SupportUnitLine* Arrival::pendingLine(int32_t index) const {
    for (size_t i = 0; entry != nullptr && i < arrived.size(); ++i)
        if (arrived[i] == 0 && index-- == 0)
            return &entry->lines[i];
    return nullptr;
}

// Restarts the countdown, so lineToPlace holds back again; lines already placed keep their marks.
void Arrival::waitRetryDelay() {
    countdown = clampedCountdown(miscTables.settings.reinforcementFlagBusyWait);
}

// The key is the position plus one, with 0 for null or unlisted. It holds only while the list is
// unchanged: a new arrival goes in front and moves key 1 to 2.
uint32_t Arrivals::key(const Arrival* arrival) {
    for (size_t i = 0; arrival != nullptr && i < list.size(); ++i)
        if (list[i].get() == arrival)
            return static_cast<uint32_t>(i + 1);
    return 0;
}

bool Arrivals::create(uint32_t player, SupportEntry* supportEntry, int32_t point, int32_t zoneCount,
                      const uint8_t* zones, int32_t delay) {
    if (supportEntry == nullptr || supportEntry->lines.empty() || player >= LOST_SUPPORT_LIST_COUNT ||
        point < 0 || point >= ENTRY_POINT_COUNT)
        return false;
    // An entry whose first line names no description brings nothing, as one without lines (the reader
    // keeps no such line). A train arrives when the first line is a wagon; any other on foot or wheels.
    const UnitDesc* first = supportEntry->lines.front().desc;
    if (first == nullptr)
        return false;
    std::unique_ptr<Arrival> arrival;
    if (first->hasFlag(UDF_HUGE))
        arrival.reset(new (std::nothrow) DepotArrival());
    else
        arrival.reset(new (std::nothrow) ReinforArrival());
    // Leaves before start has raised the entry's use count.
    if (arrival == nullptr)
        return false;
    arrival->start(player, point, std::max(zoneCount, 0), zones, supportEntry, delay);
    list.insert(list.begin(), std::move(arrival));
    return true;
}

void createArrival(uint32_t player, int32_t support, int32_t entry, int32_t zoneCount, const uint8_t* zones,
                   int32_t delay) {
    // The range test must precede the table lookup; an empty slot is refused later by create.
    if (support < 0 || support >= SUPPORT_ENTRY_COUNT)
        return;
    (void)Arrivals::create(player, Support::table[support], entry, zones == nullptr ? 0 : zoneCount, zones,
                           delay);
}

void tickArrivals() {
    // The list as it stands: an arrival that finishes stays in it until every tick is done.
    std::vector<Arrival*> now;
    // Copied pointers let a tick add arrivals without upsetting the loop; those get their first
    // tick on the next call. Nothing called from a tick may erase from the list.
    now.reserve(Arrivals::list.size());
    for (const std::unique_ptr<Arrival>& arrival : Arrivals::list)
        now.push_back(arrival.get());
    for (Arrival* arrival : now)
        if (!arrival->finished())
            arrival->tick();
    sweep();
}

void countArrivals() {
    for (const std::unique_ptr<Arrival>& arrival : Arrivals::list)
        if (!arrival->finished())
            arrival->countIntoStats();
    for (uint32_t player = 0; player < LOST_SUPPORT_LIST_COUNT; ++player)
        for (const LostSupportRecord& record : Support::lost[player])
            MissionStats::countSupportAvailable(player, record.group);
}

void arrivalsForgetUnit(const Unit* unit) {
    for (const std::unique_ptr<Arrival>& arrival : Arrivals::list)
        arrival->forgetUnit(unit);
}

// Gives 0 both when the player has no arrival under way and when one has run out its delay.
// Countdowns of 300 and 120 give 120.
int32_t smallestArrivalCountdown(uint32_t player) {
    int32_t smallest = -1;
    for (const std::unique_ptr<Arrival>& arrival : Arrivals::list)
        if (!arrival->finished() && arrival->owner == player &&
            (smallest < 0 || arrival->countdown < smallest))
            smallest = arrival->countdown;
    return std::max(smallest, 0);
}

void clearArrivals() {
    // Destroying first returns the entries still held; finished arrivals have already done so.
    for (const std::unique_ptr<Arrival>& arrival : Arrivals::list)
        if (!arrival->finished())
            arrival->destroy();
    Arrivals::list.clear();
}

void cancelPlayerArrivals(uint32_t player) {
    if (player >= LOST_SUPPORT_LIST_COUNT)
        return;
    Support::lost[player].clear();
    for (const std::unique_ptr<Arrival>& arrival : Arrivals::list)
        if (!arrival->finished() && arrival->owner == player)
            arrival->destroy();
    // Swept after the loop, because erasing inside it would invalidate the iteration.
    sweep();
}

int32_t depotArrivalUnplacedCount(const DepotArrival& arrival) {
    return arrival.pendingCount();
}

// Null once the index reaches the number of pending lines.
const UnitDesc* depotArrivalUnplacedDesc(const DepotArrival& arrival, int32_t index) {
    const SupportUnitLine* line = arrival.pendingLine(index);
    return line == nullptr ? nullptr : line->desc;
}
