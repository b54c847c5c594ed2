#pragma once
// The fire solution: the one scratch record through which all aimed fire of the ground war goes. Every
// aim overwrites it; it stays valid until the next aim. An owner of a weapon aims (at a map point, a
// point in the air or a unit), reads the flags and, when they allow it, fires with that weapon's
// timer. The shooting unit is always the unit being ticked by the unit walk, also when a soldier
// stored inside it fires. Also here: the periodic target searches of the weapon owners, their random
// stagger and the draws from the module's random generators.
#include <cstdint>

class Avia;
class Desc;
class SaveIn;
class SaveOut;
class Unit;
struct Shot;
struct SoldierRecord;
struct UnitDescShot;

// Flags of a solution.
constexpr uint8_t FIRE_NOT_SEEN = 1u << 0;
constexpr uint8_t FIRE_TOO_CLOSE = 1u << 1;
constexpr uint8_t FIRE_OUT_OF_REACH = 1u << 2;
constexpr uint8_t FIRE_NOT_TURNED = 1u << 3; // set and cleared by the unit classes only
constexpr uint8_t FIRE_NO_AMMO = 1u << 4;
constexpr uint8_t FIRE_MAY_FIRE = 1u << 5;
// The bits every aim recomputes; the others (the callers' bit and the two unused ones) stay as they were.
constexpr uint8_t FIRE_AIM_BITS =
    FIRE_NOT_SEEN | FIRE_TOO_CLOSE | FIRE_OUT_OF_REACH | FIRE_NO_AMMO | FIRE_MAY_FIRE;

// The reload state of one weapon of a unit or of one passenger place of a container.
struct FireTimer {
    int16_t timer = 0; // ticks until the weapon may fire again; its owner counts it down
    uint8_t burst = 0; // shots fired in the current burst

    // One tick of the owner's count-down. Between the shots of a burst the timer runs on below zero
    // down to -reload, where the burst loses a shot and the timer restarts at 0 (a reload below zero
    // counts as none); without a burst it counts down to 0.
    void countDown(int32_t reload);
    // The savegame's 3 bytes: timer i16, burst u8.
    void save(SaveOut& out) const;
    void load(SaveIn& in);
};

// Which burst sounds a shot brings (advanceBurst).
constexpr uint8_t BURST_SOUND_START = 1u << 0;
constexpr uint8_t BURST_SOUND_END = 1u << 1;

struct FireSolution {
    // The shooter's pixel position: the unit walk sets it before each unit's tick, a vehicle that
    // moves in its tick keeps it up to date, and classes that fire from another point of themselves
    // set it before they aim. The aims read it and never change it.
    int32_t shooterX = 0, shooterY = 0;
    int32_t weapon = 0; // weapon index; for a stored soldier that fires from inside, its place index
    int32_t skill = 0;  // Q15
    Unit* target = nullptr;
    const UnitDescShot* weaponDesc = nullptr;
    SoldierRecord* record = nullptr; // the stored soldier that fires; null for a unit's own weapon
    int32_t targetX = 0, targetY = 0;
    int32_t height = 0;
    int32_t distance = 0;  // octagonal, shooter to target point
    int32_t direction = 0; // 0..31
    uint8_t flags = 0;

    // Each aim fills g_fireSolution for the shooting unit (the walk's current unit).
    static void aimAtPoint(int32_t weapon, int32_t skill, int16_t x, int16_t y,
                           const UnitDescShot& weaponDesc);
    static void aimAtAirPoint(int32_t weapon, int32_t skill, int32_t x, int32_t y, int32_t height,
                              const UnitDescShot& weaponDesc);
    static void aimAtUnit(int32_t weapon, int32_t skill, Unit& target, const UnitDescShot& weaponDesc);
    // A stored soldier's aim from the given position; shooterX and shooterY are left as they are.
    static void aimFromRecord(int32_t weapon, int32_t fromX, int32_t fromY, Unit& target,
                              SoldierRecord& record, const UnitDescShot& weaponDesc, int32_t rangeBonus,
                              int32_t deadZoneBonus, bool influenced);

    // Makes the shot of the last aim for the shooting unit's own weapon; null (nothing spent, heard or
    // reloaded) when no shot can be made.
    static Shot* fireShot(FireTimer& timer);
    // The same for the stored soldier of the last aim: its ammunition and experience change.
    static Shot* fireShotFromRecord(FireTimer& timer);
    // Firing sound, muzzle flash and reload of a weapon that has just fired.
    static void afterShot(FireTimer& timer, uint8_t seenBy, int32_t x, int32_t y, int32_t direction,
                          int32_t skill, const UnitDescShot& weaponDesc);
};

extern FireSolution g_fireSolution;

// A weapon value (base, spread) at a skill 0..32768: base + ((spread * skill) >> 15).
int32_t weaponValue(int32_t base, int32_t spread, int32_t skill);
// Direction 0..31 of the vector (dx, dy): 0 along +x, 8 along +y, 16 along -x, 24 along -y.
int32_t fireDirection(int32_t dx, int32_t dy);
// Counts a shot into the weapon's burst and stores the reload time it calls for; which burst sounds
// the shot brings (BURST_SOUND_* bits).
uint8_t advanceBurst(FireTimer& timer, int32_t skill, const UnitDescShot& weaponDesc);

// Draws of the generators. A draw steps the generator and reads the signed state shifted right by 16.
// Every draw that can change the course of the game comes from syncRandom, in a fixed order.
int32_t syncDraw();
inline int32_t syncRand15() {
    return syncDraw() & 0x7FFF;
}
inline int32_t syncDrawMasked(int32_t mask) {
    return syncDraw() & mask;
}
int32_t localDraw(); // for effects that only show
inline int32_t localRand15() {
    return localDraw() & 0x7FFF;
}

// Places a muzzle flash: the animation at (x, y, z) with a random one of its files, variant =
// direction; the instance's index, or ANIMAT_NONE when none was placed.
uint16_t spawnMuzzleFlash(const Desc& animation, int32_t x, int32_t y, int32_t z, int32_t direction,
                          uint8_t layer, uint8_t standalone);

// Staggers the periodic scans of new units and containers: countdown = 0..31 at random; its value.
uint16_t randomScanDelay(uint16_t& countdown);

// The periodic ground target search: when the countdown has run out, picks the best visible enemy
// between min and max (up to max + extra with a penalty) into target and sets the next countdown. A
// current target that is no longer a visible enemy is dropped first. True only when the unit had no
// target on entry and has one now.
bool chooseTargetInRange(uint16_t& countdown, Unit& unit, int32_t min, int32_t max, bool checkLine,
                         Unit*& target, int32_t extra);
// The same, counting only candidates less than halfWidth directions away from facing (0..31), nearer
// the facing scoring higher.
bool chooseTargetInSector(uint16_t& countdown, Unit& unit, int32_t min, int32_t max, bool checkLine,
                          int32_t facing, int32_t halfWidth, Unit*& target, int32_t extra);
// The periodic air target search over the flying enemy planes.
void chooseAirTarget(uint16_t& countdown, Unit& unit, int32_t min, int32_t max, Avia*& plane, int32_t extra);
// chooseTargetInRange / chooseTargetInSector with the reach and line test of a weapon at the unit's skill.
bool chooseTargetForWeapon(uint16_t& countdown, Unit& unit, const UnitDescShot& weaponDesc, Unit*& target,
                           int32_t extra);
bool chooseTargetInSectorForWeapon(uint16_t& countdown, Unit& unit, const UnitDescShot& weaponDesc,
                                   int32_t facing, int32_t halfWidth, Unit*& target, int32_t extra);

// Operations of the shot and animation descriptions and of the plane list that the fire calls; they
// belong to those descriptions and to the planes.
// Fills a new shot from the fire solution: shooter, owner, start at the weapon's muzzle, target.
void shotAimFrom(const Desc* shotDesc, Shot& shot, Unit& shooter, int32_t weapon);
// The shot description's "checkstolb": non-zero when its shots need a free line of fire.
int32_t shotCheckStolb(const Desc* shotDesc);
// How many files an animation has.
int32_t animatFileCount(const Desc& animation);
// Places an instance of the animation; its index, or ANIMAT_NONE when none was placed.
uint16_t spawnAnimat(const Desc& animation, int32_t x, int32_t y, int32_t z, int32_t file, int32_t variant,
                     uint8_t layer, uint8_t standalone);
namespace AviaList {
// The flying planes in list order: the first, then each one's successor; null ends the list.
Avia* first();
Avia* next(const Avia& plane);
int32_t hitPoints(const Avia& plane);
uint32_t owner(const Avia& plane);
double x(const Avia& plane);
double y(const Avia& plane);
// Offers a landing shot to every flying plane, unless skip (the no-damage value of its explosion) is
// not 0.
void checkShotHit(const Shot& shot, int32_t skip);
} // namespace AviaList
