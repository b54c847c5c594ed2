#pragma once
// The bomber: for each bombing order it flies to a spread aim point, drops low near it, releases a
// stick of bombs along its track and climbs away.
#include "game/kinds/avia.h"

class AviaBomber : public Avia {
  public:
    using Avia::Avia;
    int32_t orderStep() override;
};
