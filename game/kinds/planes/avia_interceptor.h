#pragma once
// The interceptor: the armed plane that patrols a point against enemy planes and ground units, or
// attacks one given unit.
#include "game/kinds/avia.h"

class AviaInterceptor : public Avia {
  public:
    using Avia::Avia;
    int32_t orderStep() override;
};
