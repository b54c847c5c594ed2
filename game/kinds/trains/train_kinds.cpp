// The factory of the train and ship class.
#include "game/kinds/trains/train_kinds.h"

#include "game/kinds/kinds.h"
#include "game/kinds/trains/huge_unit.h"

#include <new>

Unit* newTrainKindUnit(UnitClass unitClass) {
    if (unitClass != UnitClass::HUGE)
        return nullptr;
    return new (std::nothrow) HugeUnit();
}
