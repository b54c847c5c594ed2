// The input modes' questions answered by the interface state.
#include "game/units/unit_group.h"
#include "game/view/input_modes/input_mode.h"
#include "game/view/interface/interface_state.h"

// The modifier bits that every queued command carries (the command queue's header holds the
// declaration, whose selection constants this file cannot share with the interface state's).
namespace InterfaceState {
// Connects the input modes to the interface state through the SelectionPort interface. The adapter
// holds no data of its own: each call goes straight to InterfaceState, with the summary copied
// into the modes' own type and clicks packed into a TargetQuery. The modes therefore need no
// knowledge of the interface state's types.
uint8_t modifierKeys();
} // namespace InterfaceState

namespace {

class InterfaceSelection final : public SelectionPort {
  public:
    // Returns a copy, so a mode can keep comparing against an earlier offered set while the
    // interface state moves on. A field added to ModeSummary must be filled here too.
    ModeSummary summary() override {
        const InterfaceSummary& s = InterfaceState::summary();
        ModeSummary out;
        out.kind = s.selectionKind;
        out.count = s.count;
        out.leadUnit = s.leadUnit;
        out.offered = s.offered;
        out.allHoldPosition = s.allHoldPosition;
        out.anyHoldPosition = s.anyHoldPosition;
        out.allHoldFire = s.allHoldFire;
        out.anyHoldFire = s.anyHoldFire;
        out.allSwitched = s.allSwitched;
        out.anySwitched = s.anySwitched;
        // The names differ across the two types: switchA, switchB and switchC become familyA,
        // familyB and familyC.
        out.familyA = s.switchA;
        out.familyB = s.switchB;
        out.familyC = s.switchC;
        return out;
    }
    uint8_t modifiers() override { return InterfaceState::modifierKeys(); }
    int32_t canDoAt(int32_t action, int32_t x, int32_t y) override {
        return InterfaceState::canSelectionDoAt(action, x, y);
    }
    int32_t canDoAtWith(int32_t action, int32_t x, int32_t y, int32_t value) override {
        return InterfaceState::canSelectionDoAtWith(action, x, y, value);
    }
    int32_t canDoOn(int32_t action, uint16_t unitId) override {
        return InterfaceState::canSelectionDoOn(action, unitId);
    }
    bool isGiftTarget(uint16_t unitId) override { return InterfaceState::isGiftTarget(unitId); }
    // The caller's modifiers are used both in the query and as the separate argument, so the two
    // cannot disagree.
    int32_t classifyTarget(int32_t x, int32_t y, Unit* target, uint8_t modifiers) override {
        return InterfaceState::classifyTarget(query(x, y, target, modifiers), modifiers);
    }
    // This call has no modifiers parameter, so the keys are read afresh. They can differ from
    // those given to an earlier classifyTarget.
    int32_t performOnTarget(int32_t x, int32_t y, Unit* target, int32_t action) override {
        return InterfaceState::performOnTarget(query(x, y, target, InterfaceState::modifierKeys()), action);
    }
    const OccupantInfo* occupantAt(int32_t index) override { return InterfaceState::occupantAt(index); }
    void markOccupantPending(uint32_t recordId) override {
        (void)InterfaceState::markOccupantPending(recordId);
    }

  private:
    // Coordinates are narrowed to 16 bits and must lie within -32768..32767 to arrive unchanged. A
    // null target stands for a click on bare ground.
    static TargetQuery query(int32_t x, int32_t y, Unit* target, uint8_t modifiers) {
        TargetQuery click;
        click.x = static_cast<int16_t>(x);
        click.y = static_cast<int16_t>(y);
        click.target = target;
        click.modifiers = modifiers;
        return click;
    }
};

InterfaceSelection g_interfaceSelection;

} // namespace

SelectionPort& interfaceSelection() {
    return g_interfaceSelection;
}
