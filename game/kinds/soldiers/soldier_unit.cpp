// The soldier's body: set-up, the tick, posture and the stance command, the animations, sight and the
// small answers of the body (fire point, speeds of the march, supply need, forgetting a target).
#include "game/kinds/soldiers/soldier_unit.h"

#include "game/ai/ai_random.h"
#include "game/flow/flow.h"
#include "game/kinds/soldiers/soldier_draw.h"
#include "game/kinds/soldiers/soldier_walk.h"
#include "game/units/session_values.h"
#include "game/units/unit_area.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/desc/soldier_desc.h"
#include "game/world/map/map.h"
#include "game/world/mission/players.h"

#include <algorithm>

namespace {
constexpr int32_t STANDING_FIRE_POINT_DY = -10;
constexpr uint32_t PHASE_64 = 63;
constexpr uint32_t PHASE_256 = 255;
constexpr uint16_t STAND_UP_AFTER = 256; // quiet ticks after which a soldier stands up again
constexpr uint16_t LIE_DOWN_WITHIN = 5;  // ticks after an attack during which it lies down
constexpr int32_t MORALE_TOP = 32767;
constexpr int32_t SIGHT_MIN = 1;
constexpr int32_t SIGHT_MAX = 31;
constexpr int32_t LOCAL_SIGHT_TENTHS = 13; // x 1.3 for the local player at the easiest difficulty
constexpr int32_t DRAW_BITS = 15;
constexpr uint8_t AI_FLAG_CLEARED_AT_SETUP = 1u << 0;
constexpr int32_t AI_MOVE_WAIT_DIVISOR = 4;
constexpr int32_t SUPPLY_RELOADING = 3; // supplyNeed's answer that a reloading soldier lowers
constexpr int16_t RELOADING_TIMER = 1;

// The computer player's waits, in the order they are drawn.
constexpr AiWaitPair AI_WAIT_ORDER[SOLDIER_AI_WAITS] = {AI_SOLD_WAIT_START_ATTACK, AI_SOLD_WAIT_AGOIN,
                                                        AI_SOLD_WAIT_GOIN, AI_SOLD_WAIT_NZ_GOIN,
                                                        AI_SOLD_WAIT_TO_ZONE_MOVE};

// The reload time of a weapon (0 or 1) at the soldier's skill.
int32_t reloadOf(const SoldierUnit& soldier, int32_t weapon) {
    const UnitDescShot& w = weapon == 0 ? soldier.gunerDesc().weapon1 : soldier.gunerDesc().weapon2;
    return soldier.skillValue(w.reloadTime.base, w.reloadTime.spread);
}

// Single play at the easiest difficulty favours the local player's units.
bool favoursLocalPlayer(const Unit& unit) {
    return !isNetworkGame() && sessionDifficulty() == DIFFICULTY_EASY && unit.owner == Net::localPlayer;
}

bool isPeriodTick(const Unit& unit, uint32_t mask) {
    return (unit.id & mask) == (g_unitTick & mask);
}
} // namespace

const SoldierDesc& SoldierUnit::soldierDesc() const {
    return static_cast<const SoldierDesc&>(*desc);
}

const GunerDesc& SoldierUnit::gunerDesc() const {
    return static_cast<const GunerDesc&>(*desc);
}

void SoldierUnit::riderOffset(int32_t, int32_t& dx, int32_t& dy) {
    dx = 0;
    dy = posture == POSTURE_LYING ? 0 : STANDING_FIRE_POINT_DY;
}

void SoldierUnit::initFromRecord(const UnitInitRecord& record) {
    initMotionFromRecord(record);
    posture = POSTURE_STANDING;
    wantedPosture = POSTURE_STANDING;
    orderWork = 0;
    facing = static_cast<uint8_t>((record.direction / 4) & 7);
    animState = SOLDIER_IDLE;
    animPhase = 0;
    screenRecord = SoldierScreenRecord{};
    autoStand = 1;
    target = nullptr;
    // The game generator decides, in this order: the first reload, the scan stagger, the waits.
    const int32_t longest = std::max(reloadOf(*this, 0), reloadOf(*this, 1));
    fireTimer.timer = static_cast<int16_t>((int64_t{syncRand15()} * (std::max(longest, 0) + 1)) >> DRAW_BITS);
    fireTimer.burst = 0;
    randomScanDelay(scanCountdown);
    aiFlags = static_cast<uint8_t>(aiFlags & ~AI_FLAG_CLEARED_AT_SETUP);
    for (int32_t i = 0; i < SOLDIER_AI_WAITS; ++i)
        aiWaits[i] = static_cast<uint8_t>(aiDrawWait(AI_WAIT_ORDER[i]));
    aiMoveWait = static_cast<uint16_t>(aiDrawWait(AI_SOLD_WAIT_RND_MOVE) / AI_MOVE_WAIT_DIVISOR);
    captiveRevealTicks = 0;
    revealX = 0;
    revealY = 0;
    step = SoldierStep{};
}

void SoldierUnit::takeOffMap(bool quiet) {
    // The whole last picture goes: a soldier that leaves while standing still would otherwise stay
    // drawn, since only changed parts are marked.
    hideSoldierFromScreen(*this);
    CellUnit::takeOffMap(quiet);
}

void SoldierUnit::tick() {
    baseTick();
    if (autoStand == 1) {
        if (wantedPosture == POSTURE_LYING && ticksSinceHit > STAND_UP_AFTER)
            wantedPosture = POSTURE_STANDING;
        else if (wantedPosture == POSTURE_STANDING && ticksSinceHit < LIE_DOWN_WITHIN)
            wantedPosture = POSTURE_LYING;
    }

    const SoldierDesc& d = soldierDesc();
    if (d.officerRadius.base > 0) {
        if (isPeriodTick(*this, PHASE_64)) {
            if (morale < d.moraleMax)
                morale = static_cast<int16_t>(std::min(int32_t{morale} + d.moraleAutoIncrease, MORALE_TOP));
            // The radius is in cells; the influence reaches by pixel distance.
            const int32_t radius = skillValue(d.officerRadius.base, d.officerRadius.spread) * CELL_PIXELS;
            applyOfficerInfluence(owner, pixelX(), pixelY(), radius, morale);
        }
        if (isPeriodTick(*this, PHASE_256))
            captureNeutralUnitsNear(owner, pixelX(), pixelY());
    }

    fireTimer.countDown(reloadOf(*this, 0));
    if (scanCountdown != 0)
        --scanCountdown;

    switch (animState) {
    case SOLDIER_IDLE:
        animateIdle();
        break;
    case SOLDIER_FIRING:
        animateFire();
        break;
    case SOLDIER_WALKING:
        animateWalk();
        break;
    case SOLDIER_ACTING:
        animateAction();
        break;
    default:
        animateDeath();
        break;
    }
    updatePosture();

    const UnitHandle self = unitHandle(this);
    if (animState == SOLDIER_IDLE) {
        nextStep();
        processOrders();
        // An order may have taken the soldier off the map for good (into a vehicle or a house).
        if (unitByHandle(self) != this)
            return;
        applyStep();
        if (unitByHandle(self) != this || !isAlive())
            return;
        const int32_t maximum = desc->health;
        const int32_t hp = static_cast<int16_t>(health);
        if (animState == SOLDIER_IDLE && isPeriodTick(*this, PHASE_64) && hp >= maximum / 4 &&
            hp < maximum - maximum / 4)
            changeHealth(1, 0, UNIT_OWNER_NOBODY);
    }
    // The badly wounded bleed to death. Cover softens hits, not wounds: the loss passes the body's
    // damage reduction by.
    const int32_t hp = static_cast<int16_t>(health);
    if (isAlive() && isPeriodTick(*this, PHASE_64) && hp > 0 && hp < desc->health / 4)
        Unit::changeHealth(-1, 0, UNIT_OWNER_NOBODY);
}

void SoldierUnit::updatePosture() {
    if (effectiveSkill() < soldierDesc().crouchExperience || posture == wantedPosture)
        return;
    if (animState == SOLDIER_FIRING || animState == SOLDIER_ACTING || animState == SOLDIER_DYING)
        return;
    posture = wantedPosture;
    if (posture == POSTURE_STANDING)
        revealFog();
}

void SoldierUnit::setAltMode(bool on) {
    const uint8_t value = on ? 1 : 0;
    if (autoStand == value)
        return;
    autoStand = value;
    posture = on ? POSTURE_STANDING : POSTURE_LYING;
    wantedPosture = posture;
}

void SoldierUnit::startAnimation(uint8_t newState) {
    animState = newState;
    animPhase = 0;
}

namespace {
// The phase step of an animation in the soldier's posture.
int32_t aniStep(const SoldierUnit& soldier, SoldierAnimation animation) {
    const ValuePair& pair =
        soldier.soldierDesc().aniSpeed[animation][soldier.posture == POSTURE_LYING ? 1 : 0];
    return soldier.skillValue(pair.base, pair.spread);
}

int32_t advanced(const SoldierUnit& soldier, SoldierAnimation animation) {
    return std::clamp(soldier.animPhase + aniStep(soldier, animation), 0, int32_t{SOLDIER_PHASE_END});
}

// Fire and action: up to the end, held there one tick, then idle again.
void animateOnce(SoldierUnit& soldier, SoldierAnimation animation) {
    if (soldier.animPhase >= SOLDIER_PHASE_END) {
        soldier.startAnimation(SOLDIER_IDLE);
        return;
    }
    soldier.animPhase = static_cast<uint8_t>(advanced(soldier, animation));
}
} // namespace

void SoldierUnit::animateIdle() {
    // Only an idle gesture runs; it ends where it began.
    if (animPhase == 0)
        return;
    const int32_t phase = advanced(*this, SOLDIER_ANIM_STOP);
    animPhase = phase >= SOLDIER_PHASE_END ? 0 : static_cast<uint8_t>(phase);
}

void SoldierUnit::animateFire() {
    animateOnce(*this, SOLDIER_ANIM_FIRE);
}

void SoldierUnit::animateAction() {
    animateOnce(*this, SOLDIER_ANIM_THROW);
}

void SoldierUnit::animateWalk() {
    const int32_t extra = syncDrawMasked(1);
    const int32_t phase = std::min(advanced(*this, SOLDIER_ANIM_RUN) + extra, int32_t{SOLDIER_PHASE_END});
    if (phase >= SOLDIER_PHASE_END)
        startAnimation(SOLDIER_IDLE);
    else
        animPhase = static_cast<uint8_t>(phase);
    updateSubCellPosition();
}

void SoldierUnit::animateDeath() {
    animPhase = static_cast<uint8_t>(advanced(*this, SOLDIER_ANIM_DIE));
}

void SoldierUnit::noticeAttacker(Unit*, Unit*) {
    ticksSinceHit = 0;
}

int32_t SoldierUnit::sightRange() {
    const ValuePair& pair = posture == POSTURE_LYING ? soldierDesc().crouchSight : desc->sight;
    int64_t range = skillValue(pair.base, pair.spread);
    if ((state & UNIT_MOVING) != 0 && range > 1)
        --range;
    range = range * weatherVisibilityPercent() / 100;
    range = std::clamp<int64_t>(range, SIGHT_MIN, SIGHT_MAX);
    if (favoursLocalPlayer(*this))
        range = std::min<int64_t>(range * LOCAL_SIGHT_TENTHS / 10, SIGHT_MAX);
    return static_cast<int32_t>(range);
}

void SoldierUnit::countIntoStats() {
    MissionStats::countManned(owner, squad, zone());
}

int32_t SoldierUnit::supplyNeed(Unit* supplier, int32_t& priority) {
    const int32_t need = Unit::supplyNeed(supplier, priority);
    return need == SUPPLY_RELOADING && fireTimer.timer > RELOADING_TIMER ? SUPPLY_RELOADING - 1 : need;
}

void SoldierUnit::onUnitChangedSides(Unit* unit, uint32_t newOwner, uint16_t newId) {
    if (target == unit)
        target = nullptr;
    CellUnit::onUnitChangedSides(unit, newOwner, newId);
}

void SoldierUnit::forgetUnit(Unit* unit) {
    if (target == unit)
        target = nullptr;
    CellUnit::forgetUnit(unit);
}
