#pragma once
// ActionTarget: what an action is asked about besides its point (canDoAction, actionCost): a unit, a
// plain value that a command carries for the action (a build kind, an occupant's record id), or
// nothing. The two kinds never mix: a value never reads as a unit and a unit never as a value, so a
// number that a peer sent can never be taken for an object of this machine.
#include <cstdint>
#include <optional>

class Unit;

class ActionTarget {
  public:
    constexpr ActionTarget() = default;
    // A unit; null is no target. Implicit, so that callers with a unit (or none) pass it as it is.
    constexpr ActionTarget(Unit* unit) : unit_(unit) {}
    // A plain value, never a unit.
    static constexpr ActionTarget ofValue(uint32_t value) {
        ActionTarget target;
        target.value_ = value;
        target.hasValue_ = true;
        return target;
    }

    // The unit; null for a plain value and for no target.
    constexpr Unit* unit() const { return unit_; }
    // The plain value; none for a unit and for no target.
    constexpr std::optional<uint32_t> value() const {
        return hasValue_ ? std::optional<uint32_t>{value_} : std::nullopt;
    }

    friend constexpr bool operator==(const ActionTarget&, const ActionTarget&) = default;

  private:
    Unit* unit_ = nullptr;
    uint32_t value_ = 0;
    bool hasValue_ = false;
};
