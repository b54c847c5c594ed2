#pragma once
// "portal": a garrisonable building of a network, all buildings whose house types carry the same group
// value. Occupants sent to another portal of the network travel for a time that grows with the straight
// distance and arrive inside it, where they stay, come out, take an empty portal over or storm an enemy
// one. Riflemen use every network, networks of group value 10 and more take motor vehicles too, which
// travel with their passengers, crews and towed guns (kept beside the record in the per-place arrays).
// Occupants never fire from a portal and are never hit; an assault inside is fought out between the two
// garrisons on level 0. Giving up the last open portal of a network destroys the whole network.
#include "game/kinds/houses/house_unit.h"
#include "game/units/unit_container.h"

#include <cstdint>
#include <memory>

// The orders of the portal besides the house's.
constexpr UnitOrder ORDER_TRANSFER = 35;      // argument 1: the point (pixels); argument 2: the target portal
constexpr UnitOrder ORDER_DROP_TRANSFER = 36; // cancel the selected occupant's journey, or all of them

constexpr int32_t PORTAL_GUN_CREW = 2;           // crew records of a towed gun kept in a place
constexpr int32_t PORTAL_VEHICLE_GROUP = 10;     // networks of this group value and above take vehicles
constexpr int32_t PORTAL_REACH_SQUARED = 270000; // the nearest open portal lies closer than this (cells²)

// A cell of the map in the portal's per-place exit points.
struct PortalCell {
    int16_t x = 0;
    int16_t y = 0;
};

class PortalUnit : public HouseUnit {
  public:
    PortalUnit() = default;
    ~PortalUnit() override; // frees the per-place containers

    // Common operations the portal answers in its own way.
    void listActions(FlagSet96& actions) override;
    int32_t canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) override;
    bool isVisibleEnemyOf(uint32_t player) override;
    void listOccupants() override;
    int32_t occupantPlaceTag(uint32_t occupantId) override; // the zipline's journey status word
    bool startOrder() override;
    bool runOrder(UnitOrder current) override;
    void initFromRecord(const UnitInitRecord& record) override;
    void tick() override;
    void die(uint32_t flags, uint32_t killerOwner) override;
    void onPlayerRemoved(uint32_t player) override;
    int32_t takeHit(Shot& shot, bool noDamage) override;
    int32_t supplyNeed(Unit* supplier, int32_t& priority) override;
    void onUnitChangedSides(Unit* unit, uint32_t newOwner, uint16_t newId) override;
    void forgetUnit(Unit* unit) override;
    void takeIn(Unit* unit) override;
    void digestFields(DigestSink& sink) const override;
    // The savegame record: the house's, then the 16 journeys with what each place and attacker slot
    // carries, then the journey count. Its length depends only on the containers' counts.
    [[nodiscard]] bool save(SaveOut& out) override;
    [[nodiscard]] bool load(SaveIn& in) override;
    [[nodiscard]] bool relocate() override;

    // The house's operations the portal replaces.
    void arrange() override; // a portal never re-arranges its occupants
    LetOut letOutById() override;
    LetOut letOutPlace(int32_t place, int32_t x, int32_t y, bool intoTarget) override;
    void settleAttacker(int32_t slot, int32_t place) override;
    bool releaseAttacker(int32_t slot) override;
    bool placeSupplied(int32_t place) const override; // travelling occupants are passed over

    // The group value of the network: the house type's kind.
    int32_t network() const;
    bool isTravelling(int32_t place) const { return destination[place] != nullptr; }

    PortalUnit* destination[HOUSE_UNIT_PLACES] = {}; // cleared by forgetUnit and onUnitChangedSides
    int32_t remaining[HOUSE_UNIT_PLACES] = {};
    int32_t total[HOUSE_UNIT_PLACES] = {};
    PortalCell exitPoint[HOUSE_UNIT_PLACES] = {};
    uint8_t stayInside[HOUSE_UNIT_PLACES] = {};
    int32_t transitCount = 0;
    UnitContainer contents[HOUSE_UNIT_PLACES] = {};
    SoldierRecord gunCrew[HOUSE_UNIT_PLACES][PORTAL_GUN_CREW] = {};
    uint8_t gunCrewCount[HOUSE_UNIT_PLACES] = {};
    SoldierRecord towedGun[HOUSE_UNIT_PLACES] = {};
    UnitContainer attackerContents[HOUSE_UNIT_PLACES] = {};
    SoldierRecord attackerGunCrew[HOUSE_UNIT_PLACES][PORTAL_GUN_CREW] = {};
    uint8_t attackerGunCrewCount[HOUSE_UNIT_PLACES] = {};
    SoldierRecord attackerTowedGun[HOUSE_UNIT_PLACES] = {};

    // The keys of a loaded record until its relocation maps them; null otherwise.
    struct SavedJourneys {
        uint32_t destination[HOUSE_UNIT_PLACES] = {};
        ContainerKeys contents[HOUSE_UNIT_PLACES];
        ContainerKeys attackerContents[HOUSE_UNIT_PLACES];
    };
    std::unique_ptr<SavedJourneys> savedJourneys;
};
