#pragma once
// The planes that drop their passengers by parachute over a point: the transport (its owner's first
// drop configuration) and the boxer (the second).
#include "game/kinds/avia.h"

class AviaDropper : public Avia {
  public:
    using Avia::Avia;
    int32_t orderStep() override;
    // Which of the owner's two drop configurations fills the cargo.
    virtual int32_t dropConfigIndex() const = 0;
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
