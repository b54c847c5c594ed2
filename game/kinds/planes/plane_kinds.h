#pragma once
// The five flying plane classes, by the description's type code: bomber, spy plane, transport and
// boxer (both droppers), interceptor. Their own orders (bombing, reconnaissance, drops, patrols and
// attacks) run in their order steps; their queue limits and offered actions are their descriptions'.
#include "game/kinds/avia.h"

class AviaBomber : public Avia {
  public:
    using Avia::Avia;
    int32_t orderStep() override;
};

class AviaSpy : public Avia {
  public:
    using Avia::Avia;
    int32_t orderStep() override;
};

// The planes that drop their owner's cargo: paratroopers or crates.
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

class AviaInterceptor : public Avia {
  public:
    using Avia::Avia;
    int32_t orderStep() override;
};
