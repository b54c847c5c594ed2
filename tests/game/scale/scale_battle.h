#pragma once
// The scale battle: the world tick on a 512 by 512 generated map (the path benchmark's U-shapes map)
// with two armies of N / 2 units that drive at each other and fight. Three of every four units are
// jeeps with a driver and a rifleman aboard, the fourth a rifleman on foot. Each unit is ordered to the
// place where its opposite number stands and then to attack it; a jeep left without an order attacks
// the next enemy alive. The world benchmark times it; the golden test pins the world it leaves after
// every tick, so that work on the speed of the tick can show that it changed nothing.
//
// The armies belong to two owners (one per side), or to four (two per side, taking turns along the
// ranks): the unit id table holds 1,024 ids per owner, so more than 2,048 units need four.
//
// The unit kinds are not built yet; the battle's kinds do what the tests' kinds do: the vehicle
// family's tick, the drive and the orders, the passengers choose targets and fire; the soldier walks
// one cell of its route every fourth tick with the tests' stand-in step, which asks for a new plan
// whenever the next quarter is taken, and does not fire (its fire comes with the soldier kinds). The
// shot descriptions' launch belongs to the kinds as well: the battle flies every shot four ticks to
// the unit it was fired at and brings it down there.
//
// The clocks (g_tickClocks) only measure: the kinds time planRoute, the movement pass's only entry to
// the path search, and scaleWorldTick times its services. Nothing the battle does reads them.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

class UnitDesc;

// Time spent in the path search and in the services of the tick, in nanoseconds.
struct SearchClock {
    int64_t nanos = 0;
    int64_t calls = 0;
};
struct TickClocks {
    SearchClock jeeps, soldiers;
    int64_t shots = 0;
    int64_t units = 0;
    int64_t planes = 0;
    int64_t other = 0;
    int64_t landed = 0; // shots that came down on their target (a count, not a time)
};
extern TickClocks g_tickClocks;

using ScaleClock = std::chrono::steady_clock;
int64_t nanosSince(ScaleClock::time_point begin);

// The pools, tables and players the world tick needs, started as the session starts them: two players
// on two sides, enemies of each other. False (with the reason printed) when a step fails.
[[nodiscard]] bool startScaleServices();
// Frees what startScaleServices made and unmounts every folder.
void stopScaleServices();

// The services of the game's world tick, in its order, without the game mode (it needs a whole
// session: players, interface, network): visibility decay, timed mines, shots, mission scripts, units,
// planes.
void scaleWorldTick(uint32_t tick);

// The data folder of one run: made under /tmp, filled with the curve and circle files (and, for the
// worlds that read them, the basic description set) and mounted as the game folder; removed with
// everything in it when the run ends.
class ScaleFolder {
  public:
    explicit ScaleFolder(const char* prefix);
    ~ScaleFolder();
    ScaleFolder(const ScaleFolder&) = delete;
    ScaleFolder& operator=(const ScaleFolder&) = delete;

    // Writes the files and mounts the folder; false when any of it fails.
    [[nodiscard]] bool fill(bool descriptions) const;

  private:
    std::string path_;
};

enum class ScaleOwners { TWO, FOUR };

struct ScaleSetup {
    int32_t units;
    ScaleOwners owners;
};

// The battle's world: its data folder, the services, the map and the armies. One is open at a time.
class ScaleBattle {
  public:
    ScaleBattle();
    ~ScaleBattle();
    ScaleBattle(const ScaleBattle&) = delete;
    ScaleBattle& operator=(const ScaleBattle&) = delete;

    // Builds the map and the armies; false (with the reason printed) when a step fails.
    [[nodiscard]] bool open(const ScaleSetup& setup);
    void close();

    // Units of a side (0 north, 1 south) alive.
    int32_t alive(int32_t side) const;
    // Units still registered that stand elsewhere than where they were put.
    int32_t moved() const;

    // The battle's two kinds, for units that join it later: the jeep (a driver and a rifleman ride in
    // it, both of the rifleman's kind) and the rifleman.
    UnitDesc& jeepDesc();
    UnitDesc& riflemanDesc();

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};
