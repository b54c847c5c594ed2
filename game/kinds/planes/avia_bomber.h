#pragma once
// The bomber: for each bombing order it flies to a spread aim point, drops low near it, releases a
// stick of bombs along its track and climbs away. Its runs count against its queue limit, so a bomber
// that has made its runs offers no more bombing.
#include "game/kinds/avia.h"

class AviaBomber : public Avia {
  public:
    using Avia::Avia;
    // The base set-up; a sortie's bombers enter as a fan behind the leader's point.
    void init(Vehicle* unit, uint32_t id, uint32_t planeOwner, int32_t formation) override;
    void startNextOrder() override;
    int32_t orderStep() override;
    void digestFields(DigestSink& sink) const override;
    // The class's fields of the savegame record, after the shared ones (avia_save.cpp).
    [[nodiscard]] bool save(SaveOut& out) const override;
    [[nodiscard]] bool load(SaveIn& in) override;

    int32_t bombsLeft = 0;  // bombs still to drop in the present run; 0: not bombing
    int32_t bombReload = 0; // ticks to the next bomb
    int32_t runsMade = 0;   // runs started; counted against the queue limit

  private:
    // One tick of a bombing order; an AviaTickResult.
    int32_t bombingStep();
    // Drops one bomb ahead of the plane; false when no bomb could be made.
    bool dropBomb();
    // The queued orders the interface's questions count, with the runs made.
    int32_t ordersForActions(bool counted) const override;
};
