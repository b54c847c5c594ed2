#pragma once
// Shot descriptions (kind "shots"): how a projectile flies and what happens where it comes down: the
// explosion it makes on each boom type, how its damage is spread (its hit type), which land objects
// it destroys and, for rockets, the body and smoke trail drawn along its path. The pooled shot
// records and the per-tick walk that calls these operations belong to the shot pool.
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/misc_tables.h"

#include <cstdint>

class ExplosionDesc;
class Unit;
struct Shot;
struct Tokenizer;

// Bits of ShotDesc::destroyLand: 1 << land type index, and the mines.
constexpr uint32_t DESTROY_LAND_MINES = 0x8000;
constexpr uint32_t DESTROY_LAND_ALL = 0xFFFFFFFFu;
// explosionRnd of "explosionrnd 1.0": every shot explodes.
constexpr int32_t SHOT_EXPLOSION_ALWAYS = 256;
// The longest flight in steps (step counters are 16 bits; 65535 is never reached).
constexpr int32_t SHOT_MAX_STEPS = 65534;
constexpr int32_t ROCKET_SLED_COUNT = 4;
// Draw list of a sled's animation when its statement names none.
constexpr int32_t ROCKET_SLED_LAYER = 6;
// Plane mask with which a rocket body's screen blocks are marked for redrawing.
constexpr uint32_t ROCKET_BODY_PLANES = 88;

// A point of a flight: map units (32 per cell) and height.
struct ShotPoint {
    int32_t x, y, z;
};

// Where a rocket's body shows at the shot's current step.
struct RocketPicture {
    ShotPoint at;             // on the map plane; z is the drawn height
    int32_t screenX, screenY; // of the view
    int32_t depth;
    int32_t frame; // of the body's first file
};

class ShotDesc : public Desc {
  public:
    explicit ShotDesc(const char* descName);

    [[nodiscard]] bool parseLine(Tokenizer& words) override;

    // A record from the pool at the head of the waiting list with this description and the delay;
    // null when the pool is exhausted (the caller does not fire).
    Shot* create(uint8_t delay) const;
    // Counts the delay down: 1 while it is not over, then 0.
    virtual int32_t delayStep(Shot& shot) const;
    // The delay is over: 1 when the shot was launched (it flies), 0 when it ends here.
    virtual int32_t endDelay(Shot& shot) const;
    // A shot without a shooting unit (thrown by an explosion) lands after its one step: 1.
    virtual int32_t landWithoutShooter(Shot& shot) const;
    // Fills the shot from the current fire solution: shooter, owner, start at the weapon's muzzle
    // (the unit's rider offset of `weapon`), target point and height.
    virtual void aimFrom(Shot& shot, Unit& shooter, int32_t weapon) const;
    // Scatters the target by accuracy and range and computes the flight's steps and direction. A
    // speed of 0 or less flies the shortest flight (firstStep + 1 steps).
    virtual void launch(Shot& shot, int32_t speed, int32_t accuracy, int32_t range, int32_t firstStep) const;
    // One step of the flight: 1 while the shot is still in the air.
    virtual int32_t flyStep(Shot& shot) const;
    // The flight is over: hits and the explosion at the target point.
    virtual void impact(Shot& shot) const;
    // Screen work of a drawn shot; nothing for shots that are not drawn.
    virtual void invalidate(const Shot& shot) const;
    virtual void draw(const Shot& shot) const;

    int32_t hitId = -1; // "hitid": the hit type, -1 for none
    int32_t checkStolb = 0;
    uint32_t destroyLand = 0;
    int32_t explosionRnd = SHOT_EXPLOSION_ALWAYS;              // a drawn byte below it explodes
    int32_t dz = 0;                                            // added to the depth of a drawn rocket body
    const ExplosionDesc* explosions[BOOM_TABLE_CAPACITY] = {}; // by boom type
    int32_t rocket = 0;
    uint8_t abjectiveShot = 0; // a morale shot: only hostile units take its hit

  protected:
    // The keys of this class; false for a statement it refuses or does not know.
    [[nodiscard]] bool parseShotLine(Tokenizer& words);
};

// Type word "invis": a shot that is not drawn.
class InvisShotDesc final : public ShotDesc {
  public:
    using ShotDesc::ShotDesc;
};

// Type word "rocket": a shot with a body drawn along its path and smoke trails ("sleds") left behind.
class RocketShotDesc final : public ShotDesc {
  public:
    explicit RocketShotDesc(const char* descName);

    [[nodiscard]] bool parseLine(Tokenizer& words) override;
    int32_t flyStep(Shot& shot) const override;
    void invalidate(const Shot& shot) const override;
    void draw(const Shot& shot) const override;

    // The point of the path at e half steps (0..2 x totalSteps), with the arc when useH is set: where
    // the sleds are placed.
    ShotPoint sledPoint(const Shot& shot, int32_t halfSteps) const;
    // The body's picture for a view whose origin is (viewX, viewY); false when nothing shows: no body
    // or no file of it, the rocket's cell outside the map or not seen by the local side, or a frame
    // its file does not have.
    [[nodiscard]] bool picture(const Shot& shot, int32_t viewX, int32_t viewY, RocketPicture& out) const;

    int32_t useH = 0; // arc height factor; 0 flies straight
    AnimatDesc* body = nullptr;
    int32_t sledCount = 0; // the highest "sled" number given
    AnimRef sleds[ROCKET_SLED_COUNT] = {};
    int32_t sled2x[ROCKET_SLED_COUNT] = {}; // non-zero: a second trail at the half step
};

// The shot description of a description of the "shots" kind; null for null and for any other class.
const ShotDesc* asShotDesc(const Desc* desc);
