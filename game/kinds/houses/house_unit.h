#pragma once
// "house": the garrison of a building of the map. The walls are the land's (a House record, drawn and
// damaged by the land code); the unit stands on the building's cell, keeps the soldiers inside as
// stored records at the building's firing places, fires from the windows, spreads the hits it takes
// over its occupants, evacuates before the building collapses and fights out an assault inside floor
// by floor. It never moves; its owner is the side of its occupants, nobody (12) while it is empty.
#include "game/units/fire_solution.h"
#include "game/units/soldier_record.h"
#include "game/units/unit.h"

#include <cstdint>
#include <memory>

struct House;
struct HouseType;

constexpr int32_t HOUSE_UNIT_PLACES = 16;
constexpr int32_t HOUSE_NO_PLACE = -1;
constexpr uint8_t HOUSE_WINDOW_FLASH_TICKS = 32; // a window shows its fire for this long after a shot
constexpr int32_t HOUSE_LEVELS = 5;              // 0 (usable in the ruins), then floors 1..4

// The arrangement modes of the occupants.
constexpr uint8_t HOUSE_ARRANGE_LOW_FIRST = 1;
constexpr uint8_t HOUSE_ARRANGE_BALANCED = 2;
constexpr uint8_t HOUSE_ARRANGE_BY_RANGE = 3;

// The orders of the house besides the common ones.
constexpr UnitOrder ORDER_MOVE_OCCUPANT = 31;     // argument 1 x: the level to move the selected occupant to
constexpr UnitOrder ORDER_ARRANGE_OCCUPANTS = 33; // advance the arrangement mode and arrange at once
constexpr UnitOrder ORDER_ABANDON = 34;           // give the building up; x, y: the killer's flags and side
constexpr UnitOrder ORDER_SELECT_OCCUPANT = 37; // argument 1: x the record id's low half, y 0 drops the pick

// What a call that lets an occupant out reports.
enum class LetOut { NOT_YET, DONE };

class HouseUnit : public Unit {
  public:
    // Common operations, in table order.
    int32_t marchSpeed() override;
    void highlightOccupant(bool on, uint32_t occupantId) override; // selects an occupant in the interface
    bool hasHighlightedOccupant() override;
    void riderOffset(int32_t value, int32_t& dx, int32_t& dy) override;
    bool isInSelectionGroup(uint8_t group, bool includeOccupants) override;
    void listActions(FlagSet96& actions) override;
    int32_t canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) override;
    bool isVisibleToLocalPlayer() override;
    bool isVisibleEnemyOf(uint32_t player) override;
    void aimPoint(int32_t x, int32_t y, int32_t& px, int32_t& py, int32_t& distance) override;
    void approachCell(int32_t x, int32_t y, int32_t kind, int32_t& cx, int32_t& cy) override;
    int32_t expectedDamage(int32_t hitType, int32_t damage) override;
    void relationToLocalPlayer(uint32_t (&words)[3]) override;
    bool statusInfo(UnitStatusInfo& info) override;
    int32_t selectionType() override;
    void listOccupants() override;
    int32_t occupantPlaceTag(uint32_t occupantId) override; // the occupant's zipline status word
    bool buildingStripInfo(BuildingStripInfo& info) override;
    bool canPassengersEnter(Unit* target) override; // some occupant could board the unit
    int32_t idle() override;
    bool startOrder() override;
    bool runOrder(UnitOrder current) override;
    void revealFog() override;
    void updateVisibility() override;
    void countIntoStats() override;
    void addToForces(uint32_t player, uint8_t group) override;
    void initFromRecord(const UnitInitRecord& record) override;
    void putOnMap() override;
    void tick() override;
    void die(uint32_t flags, uint32_t killerOwner) override;
    void onPlayerRemoved(uint32_t player) override;
    int32_t computeDamage(Shot& shot, int32_t& boomKind, bool noDamage) override;
    int32_t takeHit(Shot& shot, bool noDamage) override;
    int32_t changeHealth(int32_t delta, uint32_t flags, uint32_t killerOwner) override;
    void addExperience(int32_t amount) override;
    int32_t supplyNeed(Unit* supplier, int32_t& priority) override;
    int32_t takeSupply(Unit* supplier) override;
    void servicePoint(int32_t x, int32_t y, int32_t& px, int32_t& py, int32_t& kind) override;
    bool changeMorale(int32_t delta, uint32_t flags, uint32_t newOwner) override;
    void onUnitChangedSides(Unit* unit, uint32_t newOwner, uint16_t newId) override;
    void forgetUnit(Unit* unit) override;
    bool isReadyToTakeIn(Unit* unit) override;
    void takeIn(Unit* unit) override;
    bool isInSquad(uint8_t value) override;
    // The computer player's garrison, for the group of the soldier in the first occupied place.
    void aiTick(int32_t phase) override;
    void digestFields(DigestSink& sink) const override;
    // The savegame record: the common part, then the house fields, 836 bytes whatever the garrison.
    [[nodiscard]] bool save(SaveOut& out) override;
    [[nodiscard]] bool load(SaveIn& in) override;
    [[nodiscard]] bool relocate() override;

    // Drawing: window fire, the building bar, the key-group digit and the occupant columns.
    void invalidate() override;
    void queueDraw() override;
    void drawLayer4() override; // layer 3, "fl_gun": the window fire animations
    void drawOverlay() override;
    void plotOnMinimap(int32_t x, int32_t y, int32_t unused) override;
    void plotOnOverview(int32_t x, int32_t y) override;
    void updateOwnStatus(int32_t value) override;

    // The house's own operations, in table order.
    virtual void arrange();
    virtual LetOut unloadFirst();
    virtual LetOut letOutById();
    // Lets the occupant of a place out towards cell (x, y), into the running order's target when
    // intoTarget is set and the order has one.
    virtual LetOut letOutPlace(int32_t place, int32_t x, int32_t y, bool intoTarget);
    virtual void listLevelActions();

    // Hooks of the kinds built on the house. The winner in an attacker slot takes a free place after
    // a takeover; an attacker left without one gets out (true when it did); whether a place's occupant
    // is supplied now.
    virtual void settleAttacker(int32_t slot, int32_t place);
    virtual bool releaseAttacker(int32_t slot);
    virtual bool placeSupplied(int32_t place) const;

    // Takes the side: another side at once; nobody only once no occupant is left (or without places).
    void takeSideOf(uint32_t side);
    House& house() const;
    const HouseType& houseType() const;

    SoldierRecord occupants[HOUSE_UNIT_PLACES] = {}; // an empty record (no description) is a free place
    uint8_t flash[HOUSE_UNIT_PLACES] = {};           // ticks left of the window's fire picture
    FireTimer reload[HOUSE_UNIT_PLACES] = {};
    Unit* targets[HOUSE_UNIT_PLACES] = {}; // cleared by the forgetUnit broadcast
    uint16_t scanDelay = 0;
    uint32_t houseIndex = 0;
    uint8_t knownBy = 0;     // sides that know the building is garrisoned
    uint8_t houseSeenBy = 0; // sides that see any cell of the building
    uint8_t unloadCountdown = 0;
    // The computer player's garrison: how long the house has been under fire it cannot answer (no
    // computer soldier enters a house while it is not 0), and the countdown to its next leader choice.
    uint8_t dangerCount = 0;
    uint8_t waitLeader = 0;
    int32_t selectedPlace = HOUSE_NO_PLACE;
    uint8_t moveCountdown = 0;
    uint8_t arrangeMode = HOUSE_ARRANGE_LOW_FIRST;
    uint8_t ruined = 0;
    uint8_t fighting = 0;
    uint8_t fightDelay = 0;
    SoldierRecord attackers[HOUSE_UNIT_PLACES] = {};
    uint8_t attackerOwner = 0;
    uint8_t fightLevel = 0;
    uint32_t savedReference = 0;
    uint8_t savedHoldFire = 0;
    int32_t topLevel = 0;
    // The places' target keys of a loaded record until its relocation maps them; null otherwise.
    std::unique_ptr<uint32_t[]> savedTargets;

  protected:
    // The house fields of the record after the common part; the portal writes its own behind them.
    [[nodiscard]] bool saveHouseFields(SaveOut& out) const;
    [[nodiscard]] bool loadHouseFields(SaveIn& in);
    // Maps the common part's keys and the places' targets.
    [[nodiscard]] bool relocateHouseFields();
};
