// Damage: a hit reaches every occupant through the walls of his floor and the building through its
// armour; the building's damage stage decides the evacuation, the ruin and its end.
#include "game/kinds/houses/house_local.h"

#include "game/units/session_values.h"
#include "game/units/shot.h"
#include "game/units/unit_area.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/land/land_dom.h"
#include "game/world/mission/players.h"

#include <algorithm>

namespace {
// Applies a shot to a garrisoned house and follows the damage to its end. takeHit first hits each
// occupant, through the walls and then through his own armour, and rearranges the survivors if
// somebody died; after that the building itself is hit. changeHealth turns the building's health
// into a damage stage, and a stage at or past the evacuation stage kills the house or queues the
// order to abandon it. One Shot object serves all these hits, so any change to it must be undone
// before the next.
constexpr int32_t FLOOR_COVER_STEP = 10; // levels 0 and 2 shelter 10 more, level 4 10 less
constexpr int32_t COVER_FULL = 256;
constexpr int32_t FULL_POINT = 256; // experience of lost health: 256 = one point
constexpr int32_t HEALTH_LIMIT = 32767;

// The range check guards both the mask array and the shift. An owner outside the player range is
// therefore an ally only to the same owner number.
bool fromAlly(const Shot& shot, uint32_t owner) {
    if (shot.owner == owner)
        return true;
    return owner < static_cast<uint32_t>(PLAYER_COUNT) && shot.owner < PLAYER_COUNT &&
           ((playerFriendMask[owner] >> shot.owner) & 1u) != 0;
}

// The type's protection as the floor of the place changes it for the shot's kind.
void floorCover(const HouseUnit& unit, int32_t place, int32_t hitType, ProtectionTable& cover) {
    // Works on a copy, because the type's table is shared by all houses of that type.
    std::copy(&unit.houseType().protection[0][0],
              &unit.houseType().protection[0][0] + HIT_TYPE_CAPACITY * PROTECTION_ENTRIES, &cover[0][0]);
    if (hitType < 0 || hitType >= HIT_TYPE_CAPACITY)
        return;
    // The table keeps what comes through (256 less the protection): more protection is less of it.
    ValuePair& entry = cover[hitType][0];
    const int32_t level = house::placeLevel(unit, place);
    // A base of 100 becomes 90 on levels 0 and 2 and 110 on level 4; levels 1 and 3 keep it. The
    // limits hold the result within 0 to 256 at the end it moves toward.
    if (level == 0 || level == 2)
        entry.base = std::max(entry.base - FLOOR_COVER_STEP, 0);
    else if (level == HOUSE_LEVELS - 1)
        entry.base = std::min(entry.base + FLOOR_COVER_STEP, COVER_FULL);
}

// The hit on one occupant; true when he died of it.
bool hitOccupant(HouseUnit& unit, int32_t place, Shot& shot) {
    SoldierRecord& record = unit.occupants[place];
    int32_t px = 0, py = 0;
    house::placePoint(unit, place, px, py);
    const int32_t distance = octagonalDistance(shot.targetX - px, shot.targetY - py);
    ProtectionTable cover;
    floorCover(unit, place, shot.hitType, cover);
    int32_t boomKind = -1;
    // First pass: what the walls let through to this man's place. The second pass below uses that
    // result as the shot's strength against his own armour.
    const int32_t through =
        computeShotDamage(unit, px, py, distance, 0, unit.effectiveSkill(), cover, 0, shot, boomKind, false);
    if (through <= 0)
        return false;
    // The shot's own damage is put back after the second pass; otherwise each further occupant and
    // the building would be hit with the already reduced value.
    const uint16_t shotDamage = shot.damage;
    shot.damage = static_cast<uint16_t>(std::min(through, 0xFFFF));
    const int32_t skill = record.effectiveSkill(house::influenced(unit));
    const int32_t damage = computeShotDamage(unit, px, py, distance - record.desc->radius, 0, skill,
                                             record.desc->armor, 0, shot, boomKind, false);
    shot.damage = shotDamage;
    if (damage <= 0)
        return false;
    // A morale shot costs no health. It raises the morale of a man above his rage threshold and
    // lowers it for anyone else.
    if (shot.moraleShot) {
        unit.changeMorale(unit.morale > unit.desc->moraleRage ? damage : -damage,
                          static_cast<uint32_t>(place), shot.owner);
        return false;
    }
    if (int32_t{record.health} - damage > 0) {
        record.health = static_cast<uint16_t>(record.health - damage);
        // Losing health earns experience: at 128 per point, 20 lost points add 128 * 20 / 256 =
        // 10. The cap also keeps the sum within the 16-bit field.
        const int64_t perPoint = house::scaled(record.desc->expaLoseHp, record.effectiveSkill(false));
        const int64_t skillAfter = int64_t{record.skill} + perPoint * damage / FULL_POINT;
        record.skill = static_cast<uint16_t>(
            std::clamp<int64_t>(skillAfter, 0, std::min<uint32_t>(g_experienceCap, 0xFFFF)));
        return false;
    }
    // The record is a reference into the occupants array, so the loss must be reported before the
    // place is cleared.
    record.health = 0;
    house::reportLost(unit, record);
    house::clearPlace(unit, place);
    return true;
}

// The hit on the walls; the shooter seen by the house's side is remembered.
void hitBuilding(HouseUnit& unit, Shot& shot, bool noDamage) {
    const int32_t damage = house::buildingDamage(unit, shot, noDamage);
    if (damage <= 0)
        return;
    Unit* shooter = shotShooter(shot);
    if (shooter != nullptr && shooter->isSeenBy(unit.owner))
        house::rememberShooter(unit, *shooter, damage);
    damageUnit(unit, -damage, 0, shot.owner);
}
} // namespace

namespace house {

int32_t buildingDamage(HouseUnit& unit, Shot& shot, bool noDamage) {
    const House& building = unit.house();
    // Measured from the edge of the building rather than its centre: 40 away with a radius of 30
    // counts as 10.
    const int32_t distance =
        octagonalDistance(shot.targetX - building.x, shot.targetY - building.y) - unit.desc->radius;
    int32_t boomKind = -1;
    return computeShotDamage(unit, building.x, building.y, distance, 0, unit.effectiveSkill(),
                             unit.houseType().armor, 0, shot, boomKind, noDamage);
}

void rememberShooter(HouseUnit& unit, Unit& shooter, int32_t damage) {
    unit.attacker = &shooter;
    unit.attackerAge = 0;
    // Capped to fit the 16-bit field, so a huge hit doesn't wrap to a small one.
    unit.attackerDamage = static_cast<uint16_t>(std::min(damage, 0xFFFF));
    alertUnitsAround(unit, &shooter);
}

} // namespace house

int32_t HouseUnit::takeHit(Shot& shot, bool noDamage) {
    if (shot.moraleShot && fromAlly(shot, owner))
        return -1;
    if (!noDamage) {
        // Taken before the hits, so that only a house emptied by this very shot goes over to
        // nobody.
        const bool wasHeld = house::occupantCount(*this) > 0;
        bool died = false;
        // The hit stands before the || so that it still runs for the others after a first death.
        // Rearranging waits until the loop ends, since moving men during it could hit one twice
        // and skip another.
        for (int32_t p = 0; p < HOUSE_UNIT_PLACES; ++p)
            if (occupants[p].desc != nullptr)
                died = hitOccupant(*this, p, shot) || died;
        if (died) {
            arrange();
            house::averageMorale(*this);
        }
        if (wasHeld && house::occupantCount(*this) == 0)
            takeSideOf(UNIT_OWNER_NOBODY);
    }
    if (isAlive())
        hitBuilding(*this, shot, noDamage);
    return -1;
}

int32_t HouseUnit::changeHealth(int32_t delta, uint32_t flags, uint32_t killerOwner) {
    if (killerOwner != UNIT_OWNER_NOBODY)
        lastAttackerOwner = static_cast<uint8_t>(killerOwner);
    // The stored health is read as signed, so 0xFFFF counts as -1, and the 64-bit sum can't
    // overflow before it is clamped.
    const int64_t after = std::clamp<int64_t>(int64_t{static_cast<int16_t>(health)} + delta, 0, HEALTH_LIMIT);
    health = static_cast<uint16_t>(after);
    House& building = house();
    const auto stage = static_cast<uint8_t>(building.damageStage(static_cast<int32_t>(after)));
    // Health lost or gained within one stage has no further effect.
    if (stage == building.stage)
        return 0;
    building.stage = stage;
    // Without level 0 places there is nowhere to fight on in the ruin, so the house dies.
    // Otherwise the order carries flags and killer, packed as two 16-bit halves, and an already
    // ruined house isn't told to abandon again.
    if (stage >= houseType().evacuationStage) {
        if (!house::hasLevelZeroPlace(*this))
            killUnit(*this, flags, killerOwner);
        else if (ruined == 0)
            queueOrder(ORDER_ABANDON,
                       packOrderPoint(static_cast<uint16_t>(flags), static_cast<uint16_t>(killerOwner)), 0);
    }
    building.onStageChanged(true, killerOwner);
    return 0;
}

void HouseUnit::die(uint32_t flags, uint32_t) {
    // Health is restored after the base class has run, so the building's remaining hit points
    // outlast the unit's death.
    const uint16_t kept = health;
    Unit::die(flags, UNIT_OWNER_NOBODY);
    health = kept;
    for (int32_t p = 0; p < HOUSE_UNIT_PLACES; ++p) {
        flash[p] = 0;
        if (occupants[p].desc == nullptr)
            continue;
        // Everyone still inside is lost with the house; as in hitOccupant, the report needs the
        // record before it is cleared.
        house::reportLost(*this, occupants[p]);
        house::clearPlace(*this, p);
    }
}
