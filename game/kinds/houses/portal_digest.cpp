// The digest hook of the portal: after the house's fields, every place's journey and what the places
// and the attacker slots carry beside their records, and the count of journeys under way.
#include "game/kinds/houses/portal_unit.h"
#include "game/units/digest_sink.h"

namespace {
void digestCarried(const UnitContainer& contents, const SoldierRecord (&crew)[PORTAL_GUN_CREW],
                   uint8_t crewCount, const SoldierRecord& gun, DigestSink& sink) {
    contents.digest(sink);
    for (const SoldierRecord& member : crew)
        digestSoldierRecord(member, sink);
    sink.add(crewCount, 1);
    digestSoldierRecord(gun, sink);
}
} // namespace

void PortalUnit::digestFields(DigestSink& sink) const {
    HouseUnit::digestFields(sink);
    for (int32_t p = 0; p < HOUSE_UNIT_PLACES; ++p) {
        sink.addUnit(destination[p]);
        sink.add(static_cast<uint32_t>(remaining[p]), 4);
        sink.add(static_cast<uint32_t>(total[p]), 4);
        sink.add(static_cast<uint16_t>(exitPoint[p].x), 2);
        sink.add(static_cast<uint16_t>(exitPoint[p].y), 2);
        sink.add(stayInside[p], 1);
        digestCarried(contents[p], gunCrew[p], gunCrewCount[p], towedGun[p], sink);
        digestCarried(attackerContents[p], attackerGunCrew[p], attackerGunCrewCount[p], attackerTowedGun[p],
                      sink);
    }
    sink.add(static_cast<uint32_t>(transitCount), 4);
}
