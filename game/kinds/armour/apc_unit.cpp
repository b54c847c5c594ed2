// The armoured carrier's body: set-up, the tick with the towed gun behind, death and hits with a gun
// hitched, the tow speed, leaving the battlefield, and the answers that change while it tows.
#include "game/kinds/armour/armour_kinds.h"
#include "game/kinds/guns/gun_unit.h"
#include "game/kinds/transport/towing.h"
#include "game/units/digest_sink.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/gun_vehicle_desc.h"
#include "game/world/mission/players.h"

#include <cstdint>

namespace {

constexpr int32_t TOWING_SELECTION_TYPE = 1000; // added to "seltype" while towing
constexpr int32_t SUPPLY_IN_NEED = 3;
constexpr int32_t SUPPLY_NOTHING = 1;
// How a unit dies that leaves the battlefield: no remains, its occupants reported as lost.
constexpr uint32_t LEAVE_BATTLEFIELD_FLAGS = 15;

} // namespace

const ApcDesc& ApcUnit::apcDesc() const {
    return static_cast<const ApcDesc&>(*desc);
}

void ApcUnit::initFromRecord(const UnitInitRecord& record) {
    GunVehicleUnit::initFromRecord(record);
    towedUnit = nullptr;
}

void ApcUnit::tick() {
    GunVehicleUnit::tick();
    // The carrier's own tick may have put the gun down, or the carrier may be gone with it.
    if (towedUnit != nullptr && isAlive())
        if (auto* gun = dynamic_cast<GunUnit*>(towedUnit))
            gun->towStep();
}

void ApcUnit::die(uint32_t flags, uint32_t killerOwner) {
    releaseOnTowerDeath(*this, towedUnit);
    if (killerOwner != UNIT_OWNER_NOBODY)
        lastAttackerOwner = static_cast<uint8_t>(killerOwner);
    GunVehicleUnit::die(flags, killerOwner);
}

int32_t ApcUnit::takeHit(Shot& shot, bool noDamage) {
    const int32_t result = Unit::takeHit(shot, noDamage);
    releaseWhenEmptied(*this, towedUnit);
    return result;
}

int32_t ApcUnit::supplyNeed(Unit* supplier, int32_t& priority) {
    const int32_t need = GunVehicleUnit::supplyNeed(supplier, priority);
    return isTowing() && need == SUPPLY_IN_NEED ? SUPPLY_NOTHING : need;
}

int32_t ApcUnit::selectionType() {
    const int32_t type = GunVehicleUnit::selectionType();
    return isTowing() ? type + TOWING_SELECTION_TYPE : type;
}

void ApcUnit::placeOnGrid() {
    if (towedUnit != nullptr)
        towedUnit->placeOnGrid();
    GunVehicleUnit::placeOnGrid();
}

void ApcUnit::removeFromGrid() {
    GunVehicleUnit::removeFromGrid();
    if (towedUnit != nullptr)
        towedUnit->removeFromGrid();
}

int32_t ApcUnit::moveSpeed(bool useMarch) {
    if (towedUnit == nullptr || (useMarch && marchGroup != nullptr))
        return GunVehicleUnit::moveSpeed(useMarch);
    return towingSpeed(GunVehicleUnit::moveSpeed(false), apcDesc().towSpeed, *towedUnit);
}

void ApcUnit::vanish() {
    if (Unit* gun = towedUnit) {
        // The crew leave with the carrier as its passengers; the gun dies without them.
        towedUnit = nullptr;
        killUnit(*gun, LEAVE_BATTLEFIELD_FLAGS, owner);
    }
    health = 0;
    GunVehicleUnit::vanish();
}

void ApcUnit::forgetUnit(Unit* unit) {
    if (unit == towedUnit)
        towedUnit = nullptr;
    GunVehicleUnit::forgetUnit(unit);
}

void ApcUnit::digestFields(DigestSink& sink) const {
    GunVehicleUnit::digestFields(sink);
    sink.addUnit(towedUnit);
}
