#pragma once
// A battlefield for the turret tests: the train world, with the fixture turret ("fx_turret", carried
// by "fx_engine" at the wagon's centre) armed with weapons whose values the tests can count on.
//
// Weapons (all values without a skill part): the first ("shell") reaches 0..160 pixels, flies 8 pixels
// a tick, reloads in 10 ticks and takes one ammo1 per shot; the second ("bullet") reaches 32..320
// pixels, flies 8 pixels a tick, reloads in 20 ticks and takes one ammo2 per shot. Both do 40 damage.
// Scans every 4 ticks; a turning step waits 2 ticks.
#include "game/kinds/trains/turret_unit.h"
#include "tests/game/kinds/train_world.h"

#include <cstdint>
#include <memory>
#include <vector>

class Avia;

namespace turret_world {
constexpr int32_t ROW = 5; // text row of the trains
constexpr int32_t GUN_RANGE = 160;
constexpr int32_t GUN_RELOAD = 10;
constexpr int32_t SECOND_MIN_RANGE = 32, SECOND_RANGE = 320;
constexpr int32_t SECOND_SPEED = 8;
constexpr int32_t SECOND_RELOAD = 20;
constexpr int32_t SCAN_DELAY = 4;
constexpr int32_t TURN_DELAY = 2;
} // namespace turret_world

class TurretWorld : public TrainWorld {
  protected:
    TurretWorld();

    TurretDesc& turretKind() const;
    // The turret kind and the arc of the engine's turret place (0 and 32: the full circle).
    void arm(TurretType type) const;
    void setArc(int32_t start, int32_t end) const;

    // An engine of the owner standing with its centre (and its turret) at map pixel (x, y).
    TurretUnit& turretAt(uint32_t owner, int32_t x, int32_t y);
    static TurretUnit& turretOf(const HugeUnit& wagon);
    // An enemy soldier on foot at map pixel (x, y), seen by every side.
    Unit& enemyAt(int32_t x, int32_t y);
    // A flying enemy plane (a stand-in that keeps its place) at map pixel (x, y) and height, flying
    // along `heading` radians at `speed` pixels a tick.
    Avia& planeAt(float x, float y, float height, float heading, float speed);
    // The planes leave the list and are freed.
    void removePlanes();

  private:
    std::vector<std::unique_ptr<Avia>> planes_;
};
