// The towed gun's set-up, its common tick, sight and the common answers: what a gun does whatever its
// kind, before the kind finds and fights its targets.
#include "engine/math/maths.h"
#include "game/flow/net.h"
#include "game/kinds/guns/gun_core.h"
#include "game/kinds/guns/gun_draw.h"
#include "game/kinds/kinds.h"
#include "game/units/move_goal.h"
#include "game/units/order_pool.h"
#include "game/units/session_values.h"
#include "game/units/unit_action.h"
#include "game/units/unit_area.h"
#include "game/units/unit_container.h"
#include "game/units/unit_order.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/gun_desc.h"
#include "game/world/map/map.h"
#include "game/world/mission/players.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

constexpr uint32_t PERIOD_MASK = 63; // the 64-tick period of the officers
constexpr int32_t SIGHT_MIN = 1;
constexpr int32_t SIGHT_MAX = 31;
constexpr int64_t LOCAL_SIGHT_TENTHS = 13; // x 1.3 for the local player at the easiest difficulty
constexpr int32_t DRAW_BITS = 15;
constexpr int32_t AI_WAIT_MASK = 7;
constexpr int32_t ACTION_LET_ONE_OCCUPANT_OUT = 26;
constexpr int16_t CARRY_STEP = 256; // the carry timer counts in 256ths of a tick

// The order point turned from pixels into cells, as the orders that lead somewhere keep it.
uint32_t orderPointToCells(uint32_t point) {
    // Integer division drops the rest of the cell: with 32-pixel cells a pixel x of 70 becomes
    // cell 2. Converting twice would shrink the point again, so startOrder does it once and the
    // running order then reads cells.
    return packOrderPoint(static_cast<uint16_t>(orderPointX(point) / CELL_PIXELS),
                          static_cast<uint16_t>(orderPointY(point) / CELL_PIXELS));
}

bool favoursLocalPlayer(const Unit& unit) {
    // The answer depends on which player is local, so it is withheld in a network game, where
    // machines would otherwise work out different sight for the same gun.
    return !isNetworkGame() && sessionDifficulty() == DIFFICULTY_EASY && unit.owner == Net::localPlayer;
}

// The crew index that holds the record id; -1 when none.
int32_t crewIndexById(const GunUnit& gun, uint32_t id) {
    // Crew places may have gaps, so the result is a position in crew and not a count of soldiers.
    // An empty place is skipped whatever id it still holds, as a null desc is what marks it empty.
    for (int32_t i = 0; i < GUN_CREW; ++i)
        if (gun.crew[i].desc != nullptr && gun.crew[i].id == id)
            return i;
    return -1;
}

} // namespace

int32_t gunPresentCrew(const GunUnit& gun) {
    int32_t count = 0;
    for (const GunCrewRecord& place : gun.crew)
        if (place.desc != nullptr)
            ++count;
    return count;
}

// Gives the filled place with the lowest index, or null for an unmanned gun. The pointer leads
// into the gun's own crew array, so it must not outlive the gun or a change of its crew.
const GunCrewRecord* gunFirstCrew(const GunUnit& gun) {
    for (const GunCrewRecord& place : gun.crew)
        if (place.desc != nullptr)
            return &place;
    return nullptr;
}

// Adding a full turn makes the angle positive, 0.5 rounds it to the nearest step, and the modulo
// wraps the top step to 0. With 32 steps, (1, 0) gives 32.5, cut to 32 and wrapped to 0; (0, -1)
// gives 24.5, so 24.
int32_t gunHeadingIn(int32_t steps, double dx, double dy) {
    const double full = 2 * MATH_PI;
    const double angle = mathAtan2(dy, dx);
    // The sum is positive, so the conversion floors.
    return static_cast<int32_t>(steps * (angle + full) / full + 0.5) % steps;
}

// The signed shortest turn from b to a. The mask wraps the difference and needs a power of two of
// directions. With 32 of them, 1 against 31 gives 2, 31 against 1 gives 30 and so -2, and exact
// opposites give +16.
int32_t gunFoldedDeflection(int32_t a, int32_t b) {
    const int32_t d = (a - b) & (BODY_DIRECTIONS - 1);
    return d > BODY_DIRECTIONS / 2 ? d - BODY_DIRECTIONS : d;
}

const GunDesc& GunUnit::gunDesc() const {
    // The cast is unchecked: desc must be set and must describe a gun.
    return static_cast<const GunDesc&>(*desc);
}

bool GunUnit::isMovingNow() const {
    return (state & UNIT_MOVING) != 0;
}

// Set-up and presence on the map.

void GunUnit::initFromRecord(const UnitInitRecord& record) {
    // The base set-up must leave desc and the position valid, because the reload time and the tow
    // position below are read from them.
    Vehicle::initFromRecord(record);
    tower = nullptr;
    barrelDir = static_cast<uint8_t>(record.direction & (BODY_DIRECTIONS - 1));
    // This marker stands outside the direction range and means that the barrel has no direction of
    // its own to seek.
    wantedBarrelDir = BARREL_FOLLOWS_CARRIAGE;
    barrelDelay = 0;
    flashCountdown = 0;
    // Guns start with their weapon partly loaded, at random.
    const int32_t reload = std::max(weaponReload(gunDesc().weapon), 0);
    // Scales a 15-bit draw to 0..reload, both ends included: with a reload of 100, a draw of 16384
    // gives 50 and 32767 gives 100. The product is taken in 64 bits so that a long reload cannot
    // overflow it.
    fireTimer.timer = static_cast<int16_t>((int64_t{syncRand15()} * (int64_t{reload} + 1)) >> DRAW_BITS);
    fireTimer.burst = 0;
    // The gun starts without a crew. Whoever sets it up must fill the places before putOnMap,
    // which otherwise hands the gun to nobody.
    for (GunCrewRecord& place : crew)
        place.clear();
    deployCounter = 0;
    stepDir = GUN_STEP_NONE;
    prevStepDir = GUN_STEP_NONE;
    // The tow position is kept in floats, apart from the cell position, so that following a tower
    // does not lose fractions of a pixel each tick. It starts where the gun stands.
    towX = static_cast<float>(pixelX());
    towY = static_cast<float>(pixelY());
    towWait = 0;
    waitFire = static_cast<uint8_t>(syncDrawMasked(AI_WAIT_MASK));
    carryTimer = 0;
    carryDX = 0;
    carryDY = 0;
    screenRecord = GunScreenRecord{};
}

void GunUnit::putOnMap() {
    // The crew decides how the gun stands: unmanned it changes owner before it enters the map,
    // with enough soldiers to move it takes a standing whole-cell footprint, and with fewer it is
    // halted where it is.
    const int32_t present = gunPresentCrew(*this);
    if (present == 0) {
        // Nobody serves the gun: it belongs to nobody. Without a free id of nobody's it keeps its
        // owner and id (changeUnitOwner changes nothing then).
        static_cast<void>(changeUnitOwner(*this, UNIT_OWNER_NOBODY));
        Unit::putOnMap();
        halt();
    } else if (present >= gunDesc().soldToMove) {
        Unit::putOnMap();
        relocate(cellX, cellY, FOOTPRINT_STANDING, FOOTPRINT_WHOLE_CELLS);
    } else {
        Unit::putOnMap();
        halt();
    }
    recomputeMorale();
}

void GunUnit::takeOffMap(bool quiet) {
    hideGunFromScreen(*this);
    Vehicle::takeOffMap(quiet);
}

// The common tick.

// Officers among the crew steady the crew and the units around the gun.
static void officerStep(GunUnit& gun) {
    // Each gun takes its turn once in 64 ticks, at a moment set by its id, which spreads the work.
    // Gun 70 acts on ticks 6, 70, 134 and so on.
    if ((gun.id & PERIOD_MASK) != (g_unitTick & PERIOD_MASK))
        return;
    for (GunCrewRecord& officer : gun.crew) {
        if (officer.desc == nullptr || !officer.isOfficer())
            continue;
        // The loop covers every place, the officer's own included. With several officers, each
        // applies his influence in turn.
        for (GunCrewRecord& place : gun.crew)
            applyOfficerInfluenceToStored(officer, &place, 1, false);
        // The radius grows out of the officer's skill and is in cells; the call below wants
        // pixels.
        const ValuePair& radius = officer.desc->officerRadius;
        const int32_t skill = officer.effectiveSkill(gun.officerInfluence() != 0);
        applyOfficerInfluence(gun.owner, gun.pixelX(), gun.pixelY(),
                              weaponValue(radius.base, radius.spread, skill) * CELL_PIXELS, officer.morale);
    }
}

void GunUnit::tick() {
    Vehicle::baseTick();
    officerStep(*this);
    // Recomputed from the crew each tick, towed or not, so a value written elsewhere lasts until
    // the next tick at most.
    experience = static_cast<uint16_t>(crewSkill());
    // A towed gun stops here: it neither moves by itself nor loads, and its deploy counter stays
    // frozen. Hitching needs a counter of at least 3, so a released gun must first count that down
    // before it loads again. Its own selection flag is dropped because isSelected asks the tower.
    if (tower != nullptr) {
        state &= static_cast<uint16_t>(~UNIT_SELECTED);
        return;
    }
    crewBleedStep();
    stepMovement();

    const int32_t present = gunPresentCrew(*this);
    // Moving raises the deploy counter to its cap, standing lowers it by one a tick, and loading
    // waits until it is 0. A gun that stops at 3 spends three ticks counting down and loads from
    // the fourth. Until then the barrel is kept in line with the carriage.
    if (isMovingNow()) {
        deployCounter = static_cast<uint8_t>(std::min<int32_t>(deployCounter + 1, GUN_DEPLOY_MAX));
        wantedBarrelDir = BARREL_FOLLOWS_CARRIAGE;
    } else if (deployCounter > 0) {
        --deployCounter;
        wantedBarrelDir = BARREL_FOLLOWS_CARRIAGE;
    } else if (present > 0) {
        const int32_t reload = weaponReload(gunDesc().weapon);
        fireTimer.countDown(reload);
        if (carryTimer > 0)
            carryTimer = static_cast<int16_t>(std::max<int32_t>(carryTimer - CARRY_STEP, 0));
        // A full crew may run the timer a second time in the same tick. The burst bonus does so
        // just while the timer, already stepped once above, still exceeds one reload.
        if (present == GUN_CREW) {
            const int32_t bonus = gunDesc().twoSoldierBonus;
            if (bonus == TWO_SOLDIER_RELOAD ||
                (bonus == TWO_SOLDIER_BURST_RELOAD && fireTimer.timer > reload))
                fireTimer.countDown(reload);
        }
    }

    if (flashCountdown > 0)
        --flashCountdown;
    // The barrel turns when its delay has run out. This part is reached by an unmanned gun too.
    if (barrelDelay == 0)
        traverseBarrel();
    else
        --barrelDelay;
    animateCrew();
}

int32_t GunUnit::sightRange() {
    if (tower != nullptr)
        return SIGHT_MIN;
    const bool influenced = officerInfluence() != 0;
    const int32_t bonus = gunDesc().bonusSight;
    int64_t cells = SIGHT_MIN;
    bool any = false;
    // The best-sighted soldier counts, not the sum. Sights of 7 and 9 with a bonus of 2 give 11;
    // at 50 percent visibility that is 5, and the easy-level bonus makes it 6. An unmanned gun
    // keeps the minimum of 1.
    for (const GunCrewRecord& place : crew) {
        if (place.desc == nullptr)
            continue;
        const ValuePair& sight = place.desc->sight;
        const int64_t member =
            int64_t{weaponValue(sight.base, sight.spread, place.effectiveSkill(influenced))} + bonus;
        cells = any ? std::max(cells, member) : member;
        any = true;
    }
    cells = cells * weatherVisibilityPercent() / 100;
    int32_t range = static_cast<int32_t>(std::clamp<int64_t>(cells, SIGHT_MIN, SIGHT_MAX));
    // Every user of the sight reads at most 31 cells: the local player's bonus is capped again.
    if (favoursLocalPlayer(*this))
        range = static_cast<int32_t>(std::min<int64_t>(range * LOCAL_SIGHT_TENTHS / 10, SIGHT_MAX));
    return range;
}

// The common answers.

bool GunUnit::isSelected() {
    if (!isVisibleToLocalPlayer())
        return false;
    if (tower != nullptr)
        return tower->isSelected();
    return Vehicle::isSelected();
}

bool GunUnit::isVisibleToLocalPlayer() {
    // Both must be visible, so a gun is hidden along with its tower.
    if (tower != nullptr)
        return tower->isVisibleToLocalPlayer() && Vehicle::isVisibleToLocalPlayer();
    return Vehicle::isVisibleToLocalPlayer();
}

int32_t GunUnit::selectionType() {
    return tower != nullptr ? tower->selectionType() : Vehicle::selectionType();
}

Unit* GunUnit::leadUnit() {
    return tower != nullptr ? tower : Vehicle::leadUnit();
}

int32_t GunUnit::currentSpeed() {
    return tower != nullptr ? tower->currentSpeed() : Vehicle::currentSpeed();
}

bool GunUnit::isReadyToTakeIn(Unit*) {
    return isAlive() && !isMovingNow();
}

int32_t GunUnit::canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) {
    // The tower answers for a towed gun.
    if (tower != nullptr)
        return ACTION_IMPOSSIBLE;
    const int32_t present = gunPresentCrew(*this);
    switch (action) {
    case ACTION_MOVE:
        return present > 0 ? Vehicle::canDoAction(action, x, y, target) : ACTION_IMPOSSIBLE;
    case ACTION_GO_INTO:
        // A null target asks whether the gun could be hitched at all, and canBeHitchedTo answers
        // that as well. It also refuses a gun without crew.
        return canBeHitchedTo(target.unit()) ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
    case ACTION_PICK_UP:
        return canTakeCrew(target.unit());
    case ACTION_LET_OUT: {
        // The value is a soldier's record id, not his place in the crew; a target that carries no
        // value is refused.
        const std::optional<uint32_t> id = target.value();
        return id.has_value() && crewIndexById(*this, *id) >= 0 ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
    }
    case ACTION_LET_ONE_OCCUPANT_OUT:
        return present > 0 ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
    case ACTION_ROTATE:
        return present > 0 && isAlive() ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
    default:
        return Vehicle::canDoAction(action, x, y, target);
    }
}

// Orders.

int32_t GunUnit::idle() {
    return Vehicle::idle();
}

bool GunUnit::startOrder() {
    // The handle is looked up just for orders that aim at a unit, since ORDER_LET_ONE_OUT keeps a
    // crew id in the same field.
    Unit* target = orderTargetsUnit(order) ? unitByHandle(orderTarget) : nullptr;
    switch (order) {
    case ORDER_STOP:
        idle();
        return true;
    case ORDER_UNLOAD:
        orderPoint = orderPointToCells(orderPoint);
        return true;
    case ORDER_GOIN:
        if (target == nullptr || target == this)
            return false;
        return canDoAction(ACTION_GO_INTO, 0, 0, target) != ACTION_IMPOSSIBLE ||
               target->canDoAction(ACTION_HITCH, 0, 0, this) == ACTION_IMPOSSIBLE;
    case ORDER_ROTATE:
        return true;
    case ORDER_LET_ONE_OUT: {
        // The id is swapped for the crew index, which travels on in orderPoint. It must be read
        // before orderTarget is cleared.
        const int32_t index = crewIndexById(*this, orderTarget.value);
        if (index < 0)
            return false;
        orderPoint = static_cast<uint32_t>(index);
        orderTarget = UNIT_HANDLE_NONE;
        return startLetOneOut();
    }
    default:
        return Vehicle::startOrder();
    }
}

bool GunUnit::runOrder(UnitOrder current) {
    switch (current) {
    case ORDER_UNLOAD:
        // True from runOrder means the order is finished, as in runHitchOrder. This helper and
        // runLetOneOutOrder return true while work remains, hence the negation.
        return !runUnloadOrder();
    case ORDER_GOIN:
        return runHitchOrder();
    case ORDER_ROTATE:
        return runRotateOrder();
    case ORDER_LET_ONE_OUT:
        return !runLetOneOutOrder();
    default:
        return Vehicle::runOrder(current);
    }
}
