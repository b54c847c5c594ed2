#pragma once
// The spy plane: it flies to each reconnaissance point, circles over it and reveals the land below for
// its side until its share of the fuel for that point is spent.
#include "game/kinds/avia.h"

class AviaSpy : public Avia {
  public:
    using Avia::Avia;
    int32_t orderStep() override;
};
