// The medic: a soldier that heals the wounded of its side with its medicine (ammunition 2) and the
// values of its weapon 2 (amount healed, reach, time between healings, experience). The patient
// shares the soldier's target field with the fire target; a medic idles at its post and looks for
// patients around it, and heals on the move.
#include "game/kinds/soldiers/soldier_unit.h"
#include "game/units/unit_group.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/soldier_desc.h"
#include "game/world/map/map_queries.h"
#include "game/world/mission/players.h"

#include <algorithm>
#include <cstdint>

namespace {
// The automatic search runs when these four bits of a game draw hold this value (1 in 16).
constexpr int32_t SEARCH_DRAW_MASK = 0xF;
constexpr int32_t SEARCH_DRAW_HIT = 10;
// Extra reach of the search (pixels) beyond the healing's reach.
constexpr int32_t SEARCH_EXTRA_IDLE = 64;
constexpr int32_t SEARCH_EXTRA_ATTACK_MOVE = 128;
constexpr int32_t SEARCH_EXTRA_FORMATION = 64;
// A formation walk searches one tick in two.
constexpr int32_t FORMATION_SEARCH_MASK = 1;
// The patient scores.
constexpr int64_t SCORE_NONE = -1000000;
constexpr int64_t WOUND_SCALE = 65536;
constexpr int64_t NEARNESS_SCALE = 32768;
constexpr int64_t BEYOND_REACH_PENALTY = 10000;
constexpr int64_t CURRENT_PATIENT_BONUS = 5000;
constexpr int64_t MOVING_PENALTY = 3000;
// A medic farther than this (cells, octagonal) from its post walks back.
constexpr int32_t POST_RADIUS = 4;
// The goal kind of a medic walking up to a patient.
constexpr uint8_t GOAL_KIND_PATIENT = 5;
constexpr int32_t HEAL_WEAPON = 1;
constexpr int32_t INTERFACE_HEAL = 24;

bool hasMedicine(const MedicUnit& medic) {
    return medic.ammo2 > 0;
}

bool holdsPosition(const MedicUnit& medic) {
    return (medic.state & UNIT_HOLD_POSITION) != 0;
}

bool isWounded(const Unit& unit) {
    return static_cast<int16_t>(unit.health) != unit.desc->health;
}

// Whether the owner's alliance holds another owner.
bool isAllied(uint32_t owner, uint32_t other) {
    return owner < static_cast<uint32_t>(PLAYER_COUNT) && other < 16u &&
           ((playerFriendMask[owner] >> other) & 1u) != 0;
}

// The healing's reach at the medic's skill.
int32_t healReach(const MedicUnit& medic) {
    const ValuePair& range = medic.weaponDesc(HEAL_WEAPON).range;
    return weaponValue(range.base, range.spread, medic.effectiveSkill());
}

// A candidate's score; SCORE_NONE when it is no patient of the automatic search.
int64_t patientScore(MedicUnit& medic, Unit& unit, int32_t reach, int32_t healRange) {
    if (!unit.desc->hasFlag(UDF_SOLDIER) || unit.owner != medic.owner || !isWounded(unit) ||
        !unit.isTargetable())
        return SCORE_NONE;
    const int64_t maximum = unit.desc->health;
    // A description without hit points has no wound to measure.
    if (maximum <= 0)
        return SCORE_NONE;
    const int32_t distance =
        octagonalDistance(unit.pixelX() - medic.pixelX(), unit.pixelY() - medic.pixelY());
    if (distance > reach)
        return SCORE_NONE;
    int64_t score = (maximum - static_cast<int16_t>(unit.health)) * WOUND_SCALE / maximum +
                    (int64_t{reach} - distance) * NEARNESS_SCALE / reach;
    if (distance > healRange)
        score -= BEYOND_REACH_PENALTY;
    if (&unit == medic.target)
        score += CURRENT_PATIENT_BONUS;
    if ((unit.state & UNIT_MOVING) != 0)
        score -= MOVING_PENALTY;
    return score;
}

// Whether the target field holds a unit the medic can heal now.
bool hasPatient(MedicUnit& medic) {
    return medic.target != nullptr && medic.healTest(medic.target) == ACTION_POSSIBLE;
}

// The post's cell from the idle order's point (cells).
int32_t distanceFromPost(const MedicUnit& medic) {
    return octagonalDistance(medic.cellX - orderPointX(medic.orderPoint),
                             medic.cellY - orderPointY(medic.orderPoint));
}

bool runMedicIdle(MedicUnit& medic) {
    if (hasMedicine(medic)) {
        if (distanceFromPost(medic) > POST_RADIUS) {
            medic.setGoalPoint(GOAL_KIND_POINT, orderPointX(medic.orderPoint), orderPointY(medic.orderPoint));
            return medic.SoldierUnit::runOrder(ORDER_STOP);
        }
        Unit* previous = medic.target;
        medic.searchPatient(holdsPosition(medic) ? 0 : SEARCH_EXTRA_IDLE);
        if (medic.target != nullptr) {
            Unit* patient = medic.target;
            if (medic.healStep(*patient, !holdsPosition(medic)) != SOLDIER_STEP_OVER)
                return false;
            medic.target = previous == patient ? nullptr : previous;
        }
    }
    return medic.SoldierUnit::runOrder(ORDER_STOP);
}

bool runMedicAttackMove(MedicUnit& medic) {
    if (hasMedicine(medic)) {
        medic.searchPatient(holdsPosition(medic) ? 0 : SEARCH_EXTRA_ATTACK_MOVE);
        // While healing, the medic walks on toward the order's point without fighting.
        if (hasPatient(medic) && medic.healStep(*medic.target, false) != SOLDIER_STEP_OVER)
            return medic.runCommonOrder(ORDER_MOVE);
    }
    return medic.SoldierUnit::runOrder(ORDER_ATTACK_MOVE);
}

bool runMedicFormation(MedicUnit& medic) {
    if (hasMedicine(medic) && (syncDraw() & FORMATION_SEARCH_MASK) != 0)
        medic.searchPatient(holdsPosition(medic) ? 0 : SEARCH_EXTRA_FORMATION);
    // The walk waits while the medic heals.
    if (hasPatient(medic) && medic.healStep(*medic.target, false) != SOLDIER_STEP_OVER)
        return false;
    return medic.SoldierUnit::runOrder(ORDER_MOVE_FORMATION);
}

bool runMedicHeal(MedicUnit& medic) {
    if (medic.target == nullptr || medic.healTest(medic.target) != ACTION_POSSIBLE) {
        medic.clearGoal();
        return true;
    }
    if (medic.healStep(*medic.target, true) != SOLDIER_STEP_OVER)
        return false;
    medic.clearGoal();
    return true;
}
} // namespace

int32_t MedicUnit::healTest(Unit* patient) {
    if (ammo2 == 0)
        return ACTION_IMPOSSIBLE;
    if (patient == nullptr)
        return ACTION_POSSIBLE;
    if (!patient->desc->hasFlag(UDF_SOLDIER) || !patient->isTargetable() || !patient->isSeenBy(owner) ||
        !isAllied(owner, patient->owner))
        return ACTION_IMPOSSIBLE;
    return isWounded(*patient) ? ACTION_POSSIBLE : 1;
}

void MedicUnit::searchPatient(int32_t extra) {
    if (target != nullptr && healTest(target) == ACTION_IMPOSSIBLE)
        target = nullptr;
    if ((syncDraw() & SEARCH_DRAW_MASK) != SEARCH_DRAW_HIT)
        return;
    const int32_t healRange = healReach(*this);
    const int32_t reach = healRange + extra;
    // Without reach there is nobody to score (and nothing to divide by).
    if (reach <= 0)
        return;
    const int32_t size = (reach + CELL_PIXELS - 1) / CELL_PIXELS + 1;
    int64_t best = SCORE_NONE;
    Unit* chosen = nullptr;
    for (Unit* unit = unitsInSquare(cellX, cellY, size, false); unit != nullptr; unit = unit->nextInList) {
        const int64_t score = patientScore(*this, *unit, reach, healRange);
        if (score > best) {
            best = score;
            chosen = unit;
        }
    }
    if (chosen == nullptr)
        return;
    target = chosen;
    state &= static_cast<uint16_t>(~UNIT_NO_ENEMY_NEAR);
}

int32_t MedicUnit::healStep(Unit& patient, bool mayMove) {
    if (ammo2 == 0 || static_cast<int16_t>(patient.health) >= patient.desc->health)
        return SOLDIER_STEP_OVER;
    const UnitDescShot& healing = weaponDesc(HEAL_WEAPON);
    const int32_t skill = effectiveSkill();
    FireSolution::aimAtUnit(HEAL_WEAPON, skill, patient, healing);
    const uint8_t flags = g_fireSolution.flags;
    if ((flags & FIRE_OUT_OF_REACH) != 0) {
        if (!mayMove)
            return SOLDIER_STEP_OVER;
        if (goal.kind >= GOAL_KIND_ENTRY) {
            if (g_pathStatus == PATH_FAILED)
                return SOLDIER_STEP_OVER;
        } else {
            setGoalUnit(GOAL_KIND_PATIENT, &patient);
        }
        return SOLDIER_STEP_APPROACHING;
    }
    if (mayMove)
        clearGoal();
    if ((flags & FIRE_TOO_CLOSE) != 0)
        return SOLDIER_STEP_OVER;
    if (fireTimer.timer > 0)
        return SOLDIER_STEP_FIRING;

    faceToward(g_fireSolution.targetX, g_fireSolution.targetY);
    startAnimation(SOLDIER_ACTING);
    if (soldierDesc().crouchToFire != 0)
        crouchAfterFiring(HEAL_WEAPON);
    const int32_t amount = weaponValue(healing.damage.base, healing.damage.spread, skill);
    // Nothing to give is no healing: a change of 0 would count as a blow from the medic's side.
    if (amount > 0)
        (void)damageUnit(patient, amount, 0, owner);
    FireSolution::afterShot(fireTimer, seenBy, pixelX(), pixelY(), g_fireSolution.direction, skill, healing);
    --ammo2;
    addExperience(weaponValue(healing.expa.base, healing.expa.spread, experience));
    if (ammo2 == 0)
        target = nullptr;
    return SOLDIER_STEP_FIRING;
}

void MedicUnit::listActions(FlagSet96& actions) {
    SoldierUnit::listActions(actions);
    if (hasMedicine(*this))
        actions.set(INTERFACE_HEAL);
}

int32_t MedicUnit::classifyTarget(const TargetQuery& query) {
    if (query.target != nullptr && healTest(query.target) == ACTION_POSSIBLE)
        return ACTION_HEAL;
    return SoldierUnit::classifyTarget(query);
}

int32_t MedicUnit::performOnTarget(const TargetQuery& query, int32_t action) {
    if (action == ACTION_HEAL)
        return query.target != nullptr ? healTest(query.target) : ACTION_IMPOSSIBLE;
    return SoldierUnit::performOnTarget(query, action);
}

int32_t MedicUnit::canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) {
    if (action == ACTION_ATTACK_MOVE && hasMedicine(*this))
        return SoldierUnit::canDoAction(ACTION_MOVE, x, y, target);
    if (action == ACTION_HEAL)
        return healTest(target.unit());
    return SoldierUnit::canDoAction(action, x, y, target);
}

int32_t MedicUnit::idle() {
    // The cell where the medic went idle is its post.
    orderPoint = packOrderPoint(static_cast<uint16_t>(cellX), static_cast<uint16_t>(cellY));
    return SoldierUnit::idle();
}

bool MedicUnit::startOrder() {
    if (order != ORDER_HEAL)
        return SoldierUnit::startOrder();
    Unit* patient = unitByHandle(orderTarget);
    if (patient == nullptr || healTest(patient) == ACTION_IMPOSSIBLE)
        return false;
    target = patient;
    return true;
}

bool MedicUnit::runOrder(UnitOrder current) {
    switch (current) {
    case ORDER_STOP:
        return runMedicIdle(*this);
    case ORDER_ATTACK_MOVE:
        return runMedicAttackMove(*this);
    case ORDER_MOVE_FORMATION:
        return runMedicFormation(*this);
    case ORDER_HEAL:
        return runMedicHeal(*this);
    default:
        return SoldierUnit::runOrder(current);
    }
}
