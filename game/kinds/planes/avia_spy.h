#pragma once
// The spy plane: it flies to each reconnaissance point, circles over it and reveals the land below for
// its side until its share of the fuel for that point is spent. Its fuel is shared among the points of
// its queue as each point starts; with its fuel spent it offers no more reconnaissance.
#include "game/kinds/avia.h"

// Leg states of a reconnaissance order, kept in the plane's stateBits.
constexpr uint32_t SPY_LEG_APPROACH = 0; // flying to the point
constexpr uint32_t SPY_LEG_OVER = 1;     // over the point
constexpr uint32_t SPY_LEG_NEW_AIM = 2;  // a new aim around the point was just chosen

class AviaSpy : public Avia {
  public:
    using Avia::Avia;
    void init(Vehicle* unit, uint32_t id, uint32_t planeOwner, int32_t formation) override;
    void startNextOrder() override;
    int32_t orderStep() override;
    // The base drawing, and over the point the bar of the fuel left for it.
    void invalidate() override;
    void draw() override;
    void digestFields(DigestSink& sink) const override;
    // The class's fields of the savegame record, after the shared ones (avia_save.cpp).
    [[nodiscard]] bool save(SaveOut& out) const override;
    [[nodiscard]] bool load(SaveIn& in) override;

    // Queued reconnaissance orders, the head's included.
    int32_t countPointOrders() const;
    // The fuel bar shows: over a point, with health left and a share to measure it by.
    bool showsFuelBar() const;

    int32_t fuelLeft = 0;     // ticks of reconnaissance left for the whole flight
    int32_t legFuel = 0;      // ticks left over the present point
    int32_t fuelPerPoint = 0; // the present point's share, set when the point is started

  private:
    // One tick of a reconnaissance order; an AviaTickResult.
    int32_t reconnaissanceStep();
    // The queued orders the interface's questions count; the queue limit once the fuel is spent.
    int32_t ordersForActions(bool counted) const override;
};
