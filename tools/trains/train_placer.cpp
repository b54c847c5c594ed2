#include "tools/trains/train_placer.h"

#include "game/kinds/trains/huge_unit.h"
#include "game/kinds/trains/train_consist.h"
#include "game/units/mission_unit_record.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/huge_desc.h"

namespace {
// A crew soldier as the arrival brings one: full health and ammunition, neutral morale.
constexpr uint8_t FULL_PERCENT = 100;
constexpr uint8_t FULL_CREW_ENTRY[MISSION_CREW_ENTRY_SIZE] = {0, FULL_PERCENT,          FULL_PERCENT, 0,
                                                              0, MISSION_MORALE_NEUTRAL};

// The huge unit description of the name; null for another kind or an unknown name.
const HugeDesc* findHugeDesc(const std::string& name) {
    Desc* found = nullptr;
    if (!unitsKind().find(name.c_str(), &found, DescNone::ALLOWED, DescMiss::QUIET) || found == nullptr)
        return nullptr;
    return dynamic_cast<const HugeDesc*>(static_cast<UnitDesc*>(found));
}

HugeUnit* makeWagon(const HugeDesc& desc, uint32_t owner, int32_t x, int32_t y) {
    Unit* unit = createUnit(&desc, owner);
    auto* wagon = dynamic_cast<HugeUnit*>(unit);
    if (wagon == nullptr) {
        if (unit != nullptr)
            deleteUnit(*unit, true);
        return nullptr;
    }
    wagon->initFromRecord({.health = static_cast<uint16_t>(desc.health),
                           .ammo1 = static_cast<uint16_t>(desc.ammo1),
                           .ammo2 = static_cast<uint16_t>(desc.ammo2),
                           .x = static_cast<uint32_t>(x),
                           .y = static_cast<uint32_t>(y)});
    if (desc.crewUnit != nullptr)
        for (int32_t i = 0; i < desc.crewNumber; ++i)
            wagon->container.addRecord(nullptr, desc.crewUnit, FULL_CREW_ENTRY, true);
    return wagon;
}

// Takes every wagon made so far off the map again; the consist goes with its last wagon.
void removeTrain(TrainConsist* consist) {
    if (consist == nullptr)
        return;
    std::vector<HugeUnit*> wagons;
    for (HugeUnit* wagon = consist->head; wagon != nullptr; wagon = wagon->behind)
        wagons.push_back(wagon);
    for (HugeUnit* wagon : wagons)
        deleteUnit(*wagon, true);
}
} // namespace

TrainConsist* placeTrain(const std::vector<std::string>& names, uint32_t owner, int32_t x, int32_t y,
                         uint32_t direction) {
    TrainConsist* consist = nullptr;
    for (const std::string& name : names) {
        const HugeDesc* desc = findHugeDesc(name);
        if (desc == nullptr) {
            removeTrain(consist);
            return nullptr;
        }
        if (consist != nullptr) {
            // Nose to tail: the next centre lies behind the last one by the two extents.
            const HugeUnit& last = *consist->tail;
            x = last.centreX();
            y = last.centreY();
            last.hugeDesc().addExtentReversed(static_cast<int32_t>(direction), x, y);
            desc->subtractExtent(static_cast<int32_t>(direction), x, y);
        }
        HugeUnit* wagon = makeWagon(*desc, owner, x, y);
        if (wagon == nullptr) {
            removeTrain(consist);
            return nullptr;
        }
        if (consist == nullptr && (consist = TrainConsist::create(trainConsists, direction)) == nullptr) {
            deleteUnit(*wagon, true);
            return nullptr;
        }
        consist->addWagon(*wagon);
        wagon->putOnMap();
    }
    return consist;
}
