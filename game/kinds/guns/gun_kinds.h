#pragma once
// The three towed-gun kinds over GunUnit: how each finds and fights its targets.
//
// Sources: gun_actions.cpp (the interface's questions of the three), atg_unit.cpp, gaub_unit.cpp,
// szenit_unit.cpp, and gun_ai.cpp with gun_artillery_ai.cpp (the computer player's think).
#include "game/kinds/guns/gun_unit.h"
#include "game/kinds/kinds.h"
#include "game/units/unit_action.h"

class Avia;

constexpr uint8_t GUN_WEAPON_MAIN = 0;
constexpr uint8_t GUN_WEAPON_SECOND = 1;
constexpr uint8_t SZENIT_RAISED = 4; // elevation of a barrel raised for air fire

// "atg": scans a sector in front of it and fires directly; with "newtypegaub" a second weapon fires
// salvoes at points.
class AtgUnit : public GunUnit {
  public:
    void listActions(FlagSet96& actions) override;
    int32_t classifyTarget(const TargetQuery& query) override;
    int32_t performOnTarget(const TargetQuery& query, int32_t action) override;
    int32_t canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) override;
    int32_t actionCost(int32_t action, int32_t x, int32_t y, ActionTarget target, bool queued) override;
    int32_t idle() override;
    bool startOrder() override;
    bool runOrder(UnitOrder current) override;
    void initFromRecord(const UnitInitRecord& record) override;
    void tick() override;
    void onUnitChangedSides(Unit* unit, uint32_t newOwner, uint16_t newId) override;
    void forgetUnit(Unit* unit) override;
    int32_t launchShot(Shot& shot) override;
    // The computer player's think (gun_ai.cpp), as a plain gun or, with the second weapon, artillery.
    void aiTick(int32_t phase) override;
    // The savegame record: the gun's, then the target, its scan countdown and the selected weapon.
    [[nodiscard]] bool save(SaveOut& out) override;
    [[nodiscard]] bool load(SaveIn& in) override;
    [[nodiscard]] bool relocate() override;
    using GunUnit::relocate;
    void digestFields(DigestSink& sink) const override;
    // relocateGunPart and the target, without letting go of the saved keys.
    [[nodiscard]] bool relocateAtgPart();

    // The ground fight of the idle order (scan, aim, fire; crate and abandoning without ammunition).
    void groundFight();
    // Switches to the weapon, paying the switch time with the reload r.
    void selectWeapon(uint8_t weapon, int32_t reload);
    // The second weapon ("newtypegaub" only), or null.
    const UnitDescShot* secondWeapon() const;

    Unit* target = nullptr; // cleared by the forgetUnit broadcast
    uint16_t scanCountdown = 0;
    uint8_t selectedWeapon = GUN_WEAPON_MAIN;
};

// "gaub": never picks targets itself; fires salvoes at points and at the positions of the units it
// is ordered to attack.
class GaubUnit : public GunUnit {
  public:
    void listActions(FlagSet96& actions) override;
    int32_t classifyTarget(const TargetQuery& query) override;
    int32_t performOnTarget(const TargetQuery& query, int32_t action) override;
    int32_t canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) override;
    int32_t actionCost(int32_t action, int32_t x, int32_t y, ActionTarget target, bool queued) override;
    int32_t idle() override;
    bool startOrder() override;
    bool runOrder(UnitOrder current) override;
    void initFromRecord(const UnitInitRecord& record) override;
    void tick() override;
    int32_t launchShot(Shot& shot) override;
    // The computer player's think (gun_ai.cpp) of an artillery piece.
    void aiTick(int32_t phase) override;
};

// "szenit": an anti-tank gun with a third shot entry for aircraft; raises its barrel, leads the
// planes it fights, and lowers the barrel to fight on the ground.
class SzenitUnit : public AtgUnit {
  public:
    int32_t idle() override;
    bool runOrder(UnitOrder current) override;
    void initFromRecord(const UnitInitRecord& record) override;
    void tick() override;
    void forgetPlane(Avia* plane) override;
    void approachEntryCell(Unit* unit) override;
    int32_t launchShot(Shot& shot) override;
    // The savegame record: the anti-tank gun's, then the air scan, the plane aimed at and the
    // barrel's elevation.
    [[nodiscard]] bool save(SaveOut& out) override;
    [[nodiscard]] bool load(SaveIn& in) override;
    [[nodiscard]] bool relocate() override;
    using AtgUnit::relocate;
    void digestFields(DigestSink& sink) const override;

    // Leads the plane and fires at it when the barrel points there.
    void fireAtPlane(Avia& plane);

    uint16_t airScanCountdown = 0;
    Avia* airTarget = nullptr; // cleared by forgetPlane
    uint8_t elevation = 0;     // 0 lowered .. SZENIT_RAISED
};

// A new unit of a towed-gun class; null for any other class or without memory.
Unit* newGunUnit(UnitClass unitClass);
