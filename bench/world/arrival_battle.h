#pragma once
// The arrivals benchmark's world: the scale battle of 2,000 units (tests/game/scale/scale_battle.h),
// owned by four players, two a side, with 64 support entries of the battle's own kinds (2,000 lines in
// all), four entry points on the north and south borders and a zone for every two entries behind each
// side's lines. The battle first runs ARRIVAL_CALL_TICK ticks, untimed, until the armies are in
// contact and fight; then it runs a window of ticks in one of four ways:
//   BATTLE    the battle alone: the entries stay in the support table and nobody calls them;
//   ARRIVALS  each player calls 16 entries before the window's first tick (createArrival); the
//             arrivals place one line each per tick as their entry line has room, while the battle
//             goes on;
//   TIMED     the same arrivals, made as createArrival makes them but of a class that puts a clock
//             around each arrival's tick: the arrivals' own time inside the world tick;
//   PLACED    no arrival: after each tick, outside the timed tick, the benchmark itself puts on the
//             map the units that the arrivals placed in that tick of an ARRIVALS run, on the same
//             cells with the same values, crews and orders, through the calls the arrivals make
//             (createUnit, setUpLineUnit, boardLineMembers, putOnMap, the goal's draw in the zone), in
//             the same order: the arrivals' world without the arrivals' work inside the tick.
// The three runs with units arriving must make the same world: the generator is compared after every
// tick and the world digest at the window's end, against the schedule of a first ARRIVALS run.
// Only the world tick is timed, by the thread's processor time; what the benchmark does between two
// ticks (noting the new units, placing them, checking) is not.
#include "game/units/unit_order.h"
#include "tests/game/scale/scale_battle.h"
#include "tools/digest/world_digest.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

enum class ArrivalRun { BATTLE, ARRIVALS, TIMED, PLACED };

constexpr int32_t ARRIVAL_BATTLE_UNITS = 2000;
constexpr int32_t ARRIVAL_COUNT = 64;
constexpr int32_t ARRIVING_UNITS = 2000;
// The battle's ticks before the call: the armies meet around tick 170, and by tick 200 shots land
// and units fall every tick.
constexpr uint32_t ARRIVAL_CALL_TICK = 200;

// A unit an arrival placed: the tick, its kind, owner, the zone its arrival heads for, its map pixel
// and the order it was sent with.
struct ArrivalPlacement {
    uint32_t tick = 0;
    bool jeep = false;
    uint8_t owner = 0;
    uint8_t zone = 0;
    int32_t pixelX = 0, pixelY = 0;
    UnitOrder order = 0;
    uint32_t orderPoint = 0;

    bool operator==(const ArrivalPlacement&) const = default;
};

// What a run with units arriving did: every placement in the order they were made, the synchronised
// generator after each tick, the tick of the last placement (0: none), the arrivals still listed at
// the end and the world digest's parts then.
struct ArrivalSchedule {
    std::vector<ArrivalPlacement> placements;
    std::vector<uint32_t> randomAfterTick; // index: the tick's place in the window
    uint32_t lastPlacementTick = 0;
    int32_t arrivalsLeft = 0;
    std::vector<DigestPart> digest;
};

// The names of the digest parts that differ between two worlds; empty when they are the same.
std::string differingParts(const std::vector<DigestPart>& a, const std::vector<DigestPart>& b);

// The times of a window, per tick, in nanoseconds: the world tick (processor time) and, in a TIMED
// run, the arrivals' ticks inside it (steady clock, whose reading costs far less).
struct WindowTimes {
    std::vector<int64_t> tick;
    std::vector<int64_t> arrivals;
};

class ArrivalBattle {
  public:
    ArrivalBattle() = default;
    ~ArrivalBattle() { close(); }
    ArrivalBattle(const ArrivalBattle&) = delete;
    ArrivalBattle& operator=(const ArrivalBattle&) = delete;

    // Builds the world for the run and runs the battle to the call, untimed; PLACED places from the
    // schedule given. False (with the reason printed) when a step fails.
    [[nodiscard]] bool open(ArrivalRun run, const ArrivalSchedule* replay = nullptr);
    void close();

    // Runs the window's ticks, the first ARRIVAL_CALL_TICK + 1. The units placed in each tick go into
    // the schedule given, with the
    // generator after the tick and the digest at the end. Empty times (with the reason printed) when a
    // PLACED run cannot place the units as the arrivals placed them.
    WindowTimes runWindow(uint32_t ticks, ArrivalSchedule& record);
    // An ARRIVALS run's ticks until its arrivals are gone (each leaves the list the tick after it
    // placed its last line), at most maxTicks, recorded as runWindow records; the ticks run.
    uint32_t runUntilArrived(uint32_t maxTicks, ArrivalSchedule& record);

    // Units alive in the unit list.
    int32_t unitsAlive() const;
    // The units placed for the arrivals still alive, and those of them off the cell they were put on.
    int32_t arrivedAlive() const;
    int32_t arrivedMoved() const;

  private:
    [[nodiscard]] bool fillSupport();
    void setEntryPointsAndZones();
    void callArrivals(bool timed);
    // The units placed for the arrivals in the last tick, in the order they were made; kept in
    // arrived_.
    std::vector<ArrivalPlacement> newPlacements(uint32_t tick);
    // False when a unit cannot be made, its goal is not the one recorded or the generator leaves the
    // recorded one.
    [[nodiscard]] bool placeFromReplay(uint32_t tick);
    // One timed world tick and what follows it untimed; false when the replay fails.
    [[nodiscard]] bool step(uint32_t tick, ArrivalSchedule& record, WindowTimes& times);
    void finishRecord(ArrivalSchedule& record) const;

    ScaleBattle battle_;
    ArrivalRun run_ = ArrivalRun::BATTLE;
    const ArrivalSchedule* replay_ = nullptr;
    size_t replayNext_ = 0;
    int64_t arrivalNanos_ = 0; // the TIMED arrivals' clock
    // The units placed for the arrivals so far, by handle.
    std::unordered_map<uint32_t, ArrivalPlacement> arrived_;
    bool opened_ = false;
};
