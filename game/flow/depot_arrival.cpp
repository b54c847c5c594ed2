// The depot arrival: a train that rolls in from the map border. The first wagon starts a consist at
// the border; each further wagon is made once the wagon before it has rolled clear of the entry
// position, nose to tail behind it; while the train stands, its engine is sent on to the zone.
#include "game/flow/arrival.h"

#include "engine/text/text.h"
#include "game/flow/depot_arrival.h"
#include "game/flow/flow.h"
#include "game/flow/net.h"
#include "game/flow/savegame.h"
#include "game/kinds/trains/huge_unit.h"
#include "game/kinds/trains/train_consist.h"
#include "game/session/session.h"
#include "game/units/digest_sink.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/huge_desc.h"
#include "game/world/map/entry_points.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_zones.h"

namespace {
constexpr int32_t DIRECTIONS_PER_AXIS_STEP = 8; // a train's axis direction 0..3 as a 32-way heading
constexpr int32_t HALF_CELL = MAP_CELL_PIXELS / 2;

const HugeDesc* asHuge(const UnitDesc* desc) {
    return desc != nullptr && desc->hasFlag(UDF_HUGE) ? static_cast<const HugeDesc*>(desc) : nullptr;
}

// The description a wagon takes when it enters in the direction: its variant of that direction when
// it names one that exists.
UnitDesc* variantFor(UnitDesc* desc, uint32_t direction) {
    const HugeDesc* huge = asHuge(desc);
    if (huge == nullptr || direction >= HUGE_ARRIVAL_COUNT || huge->arrivalNames[direction][0] == '\0')
        return desc;
    Desc* found = nullptr;
    if (!unitsKind().find(huge->arrivalNames[direction], &found, DescNone::REFUSED, DescMiss::QUIET) ||
        found == nullptr)
        return desc;
    return static_cast<UnitDesc*>(found);
}
} // namespace

void DepotArrival::start(uint32_t player, int32_t point, int32_t zoneCount, const uint8_t* given,
                         SupportEntry* supportEntry, int32_t delay) {
    Arrival::start(player, point, zoneCount, given, supportEntry, delay);
    zones.assign(DEPOT_ZONE_COUNT, zoneCount > 0 ? uint32_t{given[0]} : 0);
}

void DepotArrival::tick() {
    const int32_t first = lineToPlace();
    if (first < 0)
        return;
    int32_t x = 0, y = 0, heading = ENTRY_HEADING_NONE;
    g_entryPoints[entryPoint].borderPixel(x, y, heading);
    if (heading == ENTRY_HEADING_NONE) {
        // Trains come only from the map border: an inner entry point brings none of them.
        std::fill(arrived.begin(), arrived.end(), uint8_t{1});
        destroy();
        return;
    }
    const auto direction = static_cast<uint32_t>(heading);
    SupportUnitLine& line = entry->lines[first];
    line.desc = variantFor(line.desc, direction);
    if (asHuge(line.desc) == nullptr) {
        // Only wagons roll on rails: any other line of the train is given up.
        arrived[first] = 1;
        return;
    }
    if (lastWagon == nullptr || mayPlaceNext(x, y, direction, *line.desc))
        placeWagon(first, x, y, direction);
    driveOn();
}

bool DepotArrival::mayPlaceNext(int32_t x, int32_t y, uint32_t direction, const UnitDesc& next) const {
    // The next wagon stands nose to tail behind the last one; it comes once that place has passed the
    // entry position.
    int32_t nx = lastWagon->centreX(), ny = lastWagon->centreY();
    lastWagon->hugeDesc().addExtentReversed(static_cast<int32_t>(direction), nx, ny);
    static_cast<const HugeDesc&>(next).subtractExtent(static_cast<int32_t>(direction), nx, ny);
    switch (direction) {
    case TRAIN_TOWARD_INCREASING_X:
        return nx >= x;
    case TRAIN_TOWARD_INCREASING_Y:
        return ny >= y;
    case TRAIN_TOWARD_DECREASING_X:
        return nx <= x;
    default:
        return ny <= y;
    }
}

void DepotArrival::placeWagon(int32_t index, int32_t x, int32_t y, uint32_t direction) {
    const SupportUnitLine& line = entry->lines[index];
    const HugeDesc& desc = *asHuge(line.desc);
    TrainConsist* consist = lastWagon != nullptr ? lastWagon->consist : nullptr;
    if (lastWagon != nullptr) {
        x = lastWagon->centreX();
        y = lastWagon->centreY();
        lastWagon->hugeDesc().addExtentReversed(static_cast<int32_t>(direction), x, y);
        desc.subtractExtent(static_cast<int32_t>(direction), x, y);
    }
    Unit* unit = createUnit(&desc, owner);
    auto* wagon = dynamic_cast<HugeUnit*>(unit);
    if (wagon == nullptr) {
        if (unit != nullptr)
            deleteUnit(*unit, true);
        waitRetryDelay();
        return;
    }
    if (consist == nullptr) {
        consist = TrainConsist::create(trainConsists, direction);
        if (consist == nullptr) {
            deleteUnit(*wagon, true);
            waitRetryDelay();
            return;
        }
        consist->arrival = this;
        if (session.networkGame != 0 && owner == Net::localPlayer) {
            const uint32_t text = desc.isCruiser != 0 ? TEXT_SHIP_ARRIVES : TEXT_TRAIN_ARRIVES;
            if (text < gameTextCount && gameTexts[text] != nullptr)
                messageLog.addf(x / MAP_CELL_PIXELS, y / MAP_CELL_PIXELS, "%s", gameTexts[text]);
        }
    }
    setUpLineUnitAt(*wagon, line, x, y, static_cast<int32_t>(direction) * DIRECTIONS_PER_AXIS_STEP);
    boardLineMembers(*wagon, line);
    arrived[index] = 1;
    consist->addWagon(*wagon);
    wagon->putOnMap();
    lastWagon = wagon;
}

void DepotArrival::driveOn() {
    TrainConsist* consist = lastWagon != nullptr ? lastWagon->consist : nullptr;
    if (consist == nullptr || consist->head == nullptr || consist->speed != 0 ||
        consist->head->order == ORDER_MOVE)
        return;
    const MapZone* zone = mapZone(static_cast<int32_t>(zones.empty() ? 0 : zones[0]));
    const MapZone& target = zone != nullptr ? *zone : g_mapZones[0];
    consist->head->queueOrderAt(ORDER_MOVE,
                                static_cast<uint16_t>(target.centreX * MAP_CELL_PIXELS + HALF_CELL),
                                static_cast<uint16_t>(target.centreY * MAP_CELL_PIXELS + HALF_CELL), nullptr);
}

void DepotArrival::destroy() {
    for (TrainConsist* consist = trainConsists; consist != nullptr; consist = consist->next)
        if (consist->arrival == this)
            consist->arrival = nullptr;
    lastWagon = nullptr;
    ReinforArrival::destroy();
}

void DepotArrival::forgetUnit(const Unit* unit) {
    if (unit == nullptr || unit != lastWagon)
        return;
    if (lastWagon->consist != nullptr && lastWagon->consist->arrival == this)
        lastWagon->consist->arrival = nullptr;
    lastWagon = nullptr;
}

void DepotArrival::save(SaveOut& out) const {
    out.u32(ARRIVAL_DEPOT_MARK);
    Arrival::save(out);
    out.u32(unitSaveKey(lastWagon));
}

bool DepotArrival::load(SaveIn& in) {
    if (in.u32() != ARRIVAL_DEPOT_MARK)
        return in.refuse("depot arrival without its mark");
    if (!Arrival::load(in))
        return false;
    savedWagon = in.u32();
    return in.ok();
}

bool DepotArrival::relocate() {
    Unit* unit = relocatedUnit(savedWagon);
    lastWagon = dynamic_cast<HugeUnit*>(unit);
    savedWagon = 0;
    return true;
}

void DepotArrival::digest(DigestSink& sink) const {
    Arrival::digest(sink);
    sink.addUnit(lastWagon);
}

uint32_t depotArrivalSaveKey(const DepotArrival* arrival) {
    return Arrivals::key(arrival);
}

DepotArrival* relocatedDepotArrival(uint32_t key) {
    auto* arrival = static_cast<Arrival*>(saveRelocators().arrivals.map(key));
    return dynamic_cast<DepotArrival*>(arrival);
}
