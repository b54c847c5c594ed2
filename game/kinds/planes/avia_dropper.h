#pragma once
// The planes that drop their passengers by parachute over a point: the transport (its owner's first
// drop configuration) and the boxer (the second). A sortie dropper enters loaded from its owner's
// configuration; over the drop zone it lets the passengers out one at a time, last first, each as a
// paratrooper of the description's "para" kind that carries the passenger's record down. A plane that
// falls without having been shot down lets its passengers bail out while it is high enough.
#include "game/kinds/avia.h"

#include <cstdint>

class AviaDropperDesc;

// The zone's squared radius grows by at most this much while no landing place is found.
constexpr int32_t DROPPER_ZONE_SLACK_MAX = 1000000;

// What one drop came to.
enum DropResult : int32_t {
    DROP_NO_PLACE = 0, // the point drawn under the plane is no place to land
    DROP_NOBODY = 1,   // no passenger can jump
    DROP_DONE = 2,     // a paratrooper left, or none could be made (the passenger stays aboard)
};

class AviaDropper : public Avia {
  public:
    using Avia::Avia;
    void init(Vehicle* unit, uint32_t id, uint32_t planeOwner, int32_t formation) override;
    int32_t fall() override;
    void startNextOrder() override;
    int32_t orderStep() override;
    void digestFields(DigestSink& sink) const override;
    // The class's fields of the savegame record, after the shared ones (avia_save.cpp).
    [[nodiscard]] bool save(SaveOut& out) const override;
    [[nodiscard]] bool load(SaveIn& in) override;
    // Which of the owner's two drop configurations fills the cargo.
    virtual int32_t dropConfigIndex() const = 0;

    // Lets the last passenger that can jump out over a free place near the plane; a DropResult.
    int32_t dropOne();
    // Fills the passenger places from the owner's drop configuration, always leaving one unit of
    // room free.
    void loadDropCargo();
    const AviaDropperDesc& dropperDesc() const;

    int32_t zoneSlack = 0;  // added to the squared drop radius while no landing place is found
    int32_t dropReload = 0; // ticks to the next drop
    uint8_t passedAim = 0;  // 1 once the plane came within 96 pixels of its aim

  private:
    // A new aim spread around the point of the head order.
    void aimAtDropPoint();
};

class AviaTransport final : public AviaDropper {
  public:
    using AviaDropper::AviaDropper;
    int32_t dropConfigIndex() const override { return 0; }
};

class AviaBoxer final : public AviaDropper {
  public:
    using AviaDropper::AviaDropper;
    int32_t dropConfigIndex() const override { return 1; }
};
