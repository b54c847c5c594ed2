#pragma once
// Takes every free id of an owner with bare units that are never put on the map, so that the next unit
// of that owner cannot be made; gives them back one by one. Made and dropped inside one test, while the
// registry that holds its units lives.
#include "game/units/unit.h"
#include "game/world/desc/unit_desc.h"

#include <cstdint>
#include <vector>

class IdFiller {
  public:
    IdFiller();
    ~IdFiller();
    IdFiller(const IdFiller&) = delete;
    IdFiller& operator=(const IdFiller&) = delete;

    // Registers units of the owner until no id of it is free.
    void fill(uint32_t owner);
    // Deletes one of them: one id is free again.
    void freeOne();
    // Deletes all of them.
    void freeAll();

  private:
    class Maker : public UnitDesc {
      public:
        Maker();
        Unit* createUnit() const override;
    };
    Maker maker_;
    std::vector<Unit*> units_;
};
