// The rocket lorry: set-up, its rails, the tick with the launcher's raising and folding, the weapon's
// reload, the slow decay of a badly damaged lorry, and the launch of its rockets.
#include "game/kinds/transport/katya_unit.h"
#include "game/kinds/transport/transport_draw.h"

#include "engine/random/random.h"
#include "game/units/shot.h"
#include "game/units/vehicle_upkeep.h"
#include "game/view/view.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/transport_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"

#include <algorithm>

namespace {

constexpr int32_t RANDOM_SHIFT = 16;
constexpr uint32_t AI_WAIT_MASK = 63; // bits 16..21 of a draw
constexpr uint8_t VISIBILITY_NOW_MASK = 0x0F;
constexpr int32_t JITTER_MASK = 15;
// A draw masked to 0..15 less this centre gives -7..8.
constexpr int32_t JITTER_CENTRE = 7;
constexpr int32_t EFFECT_DIRECTION_TURN = 16;
constexpr int32_t DRAW_BITS = 15;

// Gives 0..63 and moves the shared generator on by one step, so adding, dropping or reordering
// calls changes every later draw.
uint16_t aiWaitDraw() {
    return static_cast<uint16_t>((nextRandom(syncRandom) >> RANDOM_SHIFT) & AI_WAIT_MASK);
}

// The launcher's sounds are heard where forced, or where the local side sees the lorry.
void playLauncherSound(const SoundRef& sound, const KatyaUnit& lorry) {
    if (sound.scheme == nullptr)
        return;
    if (sound.forced == 0 && (lorry.seenBy & localSideMask()) == 0)
        return;
    SoundSystem::playAt(sound.scheme, lorry.pixelX(), lorry.pixelY(), sound.volume, sound.delay);
}

// The coordinates are map pixels. An owner outside the player table gets an empty side mask and so
// sees nothing.
bool isCellSeenBySide(uint32_t owner, int32_t x, int32_t y) {
    const uint8_t side = owner < static_cast<uint32_t>(PLAYER_COUNT) ? playerSideBit[owner] : 0;
    // Negative pixels are refused before the division, which truncates toward zero: -1 would
    // otherwise become cell 0 and pass as inside the map.
    if (x < 0 || y < 0 || !isInsideMap(x / CELL_PIXELS, y / CELL_PIXELS))
        return false;
    return (mapGrid.cellVisibility[cellIndex(x / CELL_PIXELS, y / CELL_PIXELS)] & VISIBILITY_NOW_MASK &
            side) != 0;
}

} // namespace

const UnitDescShot& KatyaUnit::weapon() const {
    return katyaDesc().weapon;
}

uint16_t KatyaUnit::rocketCount() const {
    return weapon().ammoSlot == 0 ? ammo1 : ammo2;
}

bool KatyaUnit::hasRocketsForShot() const {
    // A shot may cost several rounds: with ammoPerShot 2, a single round left is not enough.
    return int32_t{rocketCount()} >= weapon().ammoPerShot;
}

int32_t KatyaUnit::weaponRange() const {
    return skillValue(weapon().range.base, weapon().range.spread);
}

int32_t KatyaUnit::weaponDeadZone() const {
    return skillValue(weapon().deadzone.base, weapon().deadzone.spread);
}

void KatyaUnit::railOffset(int32_t rail, int32_t& dx, int32_t& dy) const {
    // The table holds eight rails for each direction in turn: body 3 with rail 5 reads entry 3 * 8
    // + 5 = 29. Masking the body and wrapping the rail keep the index inside it.
    const int32_t entry = (body & (BODY_DIRECTIONS - 1)) * KATYA_RAILS + railOf(rail);
    const UnitHotPoint& point = katyaDesc().launchPoints[entry];
    dx = point.x;
    dy = point.y;
}

// The value passed in is ignored; the rail follows from the ammunition left, so 13 rounds give
// rail 5.
void KatyaUnit::riderOffset(int32_t, int32_t& dx, int32_t& dy) {
    railOffset(railOf(rocketCount()), dx, dy);
}

void KatyaUnit::initFromRecord(const UnitInitRecord& record) {
    Vehicle::initFromRecord(record);
    // The first draw is dropped; the computer player's waits take the next three.
    (void)nextRandom(syncRandom);
    aiWaitFire = aiWaitDraw();
    aiWaitRandomMove = aiWaitDraw();
    aiWaitZoneMove = static_cast<uint8_t>(aiWaitDraw());
    fireTimer = FireTimer{};
    deployProgress = KATYA_FOLDED;
    deployTarget = KATYA_FOLDED;
    flashCountdown = 0;
    deployed = 0;
    screenRecord = KatyaScreenRecord{};
}

void KatyaUnit::takeOffMap(bool quiet) {
    hideKatyaFromScreen(*this);
    Vehicle::takeOffMap(quiet);
}

void KatyaUnit::die(uint32_t flags, uint32_t killerOwner) {
    // With the countdown at zero katyaLaunchFlash reports no flash, so a launch just before death
    // does not light up the wreck.
    flashCountdown = 0;
    Vehicle::die(flags, killerOwner);
}

int32_t KatyaUnit::supplyNeed(Unit* supplier, int32_t& priority) {
    constexpr int32_t NEED_IDLE = 3;
    constexpr int32_t NEED_BUSY = 2;
    const int32_t need = Unit::supplyNeed(supplier, priority);
    // Only the idle answer is lowered, and only while an order other than stop is running; other
    // needs pass through unchanged.
    return need == NEED_IDLE && order != ORDER_STOP ? NEED_BUSY : need;
}

void KatyaUnit::stepMovement() {
    if (deployed != 0) {
        // The path status is global, so it has to be set even though nothing moves. tick reads it
        // next, and anything but PATH_MOVING lets the launcher step, which is how a raised lorry
        // can fold again.
        g_pathStatus = PATH_WAITING;
        state &= static_cast<uint16_t>(~(UNIT_MOVING | UNIT_TURNING));
        return;
    }
    Vehicle::stepMovement();
}

void KatyaUnit::stepDeploy() {
    // A negative speed counts as 0 and leaves the launcher where it is.
    const int32_t speed = std::max(katyaDesc().siegeSpeed, 0);
    const int32_t progress = deployProgress;
    const int32_t goal = deployTarget;
    // Worked out in 32 bits and stopped at the goal, so the byte cannot wrap: 250 with speed 10
    // and goal 255 gives 255.
    const int32_t next =
        progress < goal ? std::min(progress + speed, goal) : std::max(progress - speed, goal);
    deployProgress = static_cast<uint8_t>(next);
    // Between 80 and 160 inclusive the flag keeps its value, so it does not flicker when the
    // target changes halfway. Raising from 0 at speed 10, the lorry is held from 170 on; folding
    // from 255, it is released at 75.
    if (deployProgress < KATYA_FOLD_BELOW && deployed != 0) {
        deployed = 0;
        playLauncherSound(katyaDesc().siegeSound, *this);
    } else if (deployProgress > KATYA_DEPLOY_ABOVE && deployed == 0) {
        deployed = 1;
        playLauncherSound(katyaDesc().unsiegeSound, *this);
    }
}

void KatyaUnit::tick() {
    Vehicle::tick();
    // Has to precede the launcher's step, which depends on the path status set here.
    stepMovement();
    // The launcher moves only while the lorry does not drive.
    if (g_pathStatus != PATH_MOVING)
        stepDeploy();
    fireTimer.countDown(skillValue(weapon().reloadTime.base, weapon().reloadTime.spread));
    if (flashCountdown > 0)
        --flashCountdown;
    // Orders run after the launcher, reload and flash have been stepped, so they judge this tick's
    // values, and whatever they set is first stepped in the next tick.
    processOrders();
    vehicleDecayStep(*this);
}

int32_t KatyaUnit::launchShot(Shot& shot) {
    const UnitDescShot& w = weapon();
    int32_t scatter = skillValue(w.accuracy.base, w.accuracy.spread);
    // Rockets sent at a place the side does not see scatter half as far again.
    if (!isCellSeenBySide(owner, shot.targetX, shot.targetY))
        scatter += scatter / 2;
    shotLaunch(shot.desc, shot, skillValue(w.speed.base, w.speed.spread), scatter, weaponRange(), 1);
    return 1;
}

bool KatyaUnit::fireRocket() {
    if (FireSolution::fireShot(fireTimer) == nullptr)
        return false;
    flashCountdown = KATYA_FLASH_TICKS;
    // A type with this field set gets no launch effect, and runSalvo ends its order after one
    // rocket.
    if (katyaDesc().katyaTypeGaub == 0)
        placeLaunchEffect();
    return true;
}

void KatyaUnit::placeLaunchEffect() {
    const AnimRef& effect = weapon().animat;
    // Returning here also leaves the battle's generator untouched, as no jitter is drawn.
    if (effect.animation == nullptr)
        return;
    int32_t sx = 0;
    int32_t sy = 0;
    // One is added to the count to name the rail before the present one: with 12 rounds left this
    // is rail 5, where riderOffset gives 4.
    railOffset(railOf(int32_t{rocketCount()} + 1), sx, sy);
    // The jitter is drawn from the battle's generator, so that every peer draws alike.
    const int32_t jitterX = (syncDraw() & JITTER_MASK) - JITTER_CENTRE;
    const int32_t jitterY = (syncDraw() & JITTER_MASK) - JITTER_CENTRE;
    // Turns the rail's screen offset into map pixels: sx 8 and sy 4 become 8 along x and 0 along
    // y.
    const int32_t x = pixelX() + sy + sx / 2 + effect.dx + jitterX;
    const int32_t y = pixelY() + sy - sx / 2 + effect.dy + jitterY;
    const int32_t files = animatFileCount(*effect.animation);
    // The local generator only picks which picture is shown. Scaling keeps the index below the
    // count: with 3 files the highest draw, 32767, gives 2.
    const auto file = static_cast<int32_t>((int64_t{localRand15()} * files) >> DRAW_BITS);
    // The mask wraps a negative difference round the circle; body 16 becomes direction 0.
    const int32_t direction = (body - EFFECT_DIRECTION_TURN) & (BODY_DIRECTIONS - 1);
    spawnAnimat(*effect.animation, x, y, effect.dz, file, direction, effect.layer, effect.standalone);
}
