/*
 * Drains one owner's ids by registering bare units of a private description until findFreeUnitId
 * reports none, and keeps their pointers so that they can be deleted from the back. The destructor
 * deletes what is left, so the registry must outlive the filler.
 */
#include "tests/game/kinds/machine_id_filler.h"

#include "game/units/unit_registry.h"

#include <new>
#include <stdexcept>

IdFiller::Maker::Maker() : UnitDesc("fx_idfiller") {}

Unit* IdFiller::Maker::createUnit() const {
    return new (std::nothrow) Unit();
}

IdFiller::IdFiller() = default;

IdFiller::~IdFiller() {
    freeAll();
}

void IdFiller::fill(uint32_t owner) {
    while (findFreeUnitId(owner) != UNIT_ID_NONE) {
        Unit* unit = createUnit(&maker_, owner);
        // A null unit would leave the id free and the loop without an end.
        if (unit == nullptr)
            throw std::runtime_error("an id was free but no unit was made");
        // Never put on the map: the root tick does nothing with it.
        units_.push_back(unit);
    }
}

void IdFiller::freeOne() {
    if (units_.empty())
        return;
    deleteUnit(*units_.back(), true);
    units_.pop_back();
}

void IdFiller::freeAll() {
    while (!units_.empty())
        freeOne();
}
