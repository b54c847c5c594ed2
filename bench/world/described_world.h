#pragma once
// The part of a benchmark's world that reads the basic description set: its data folder, the services
// of the scale battle and the descriptions, read and linked as the session reads them.
#include "tests/game/scale/scale_battle.h"

class UnitDesc;

class DescribedWorld {
  public:
    // The bench's name, in its messages and its folder's name.
    explicit DescribedWorld(const char* bench);
    ~DescribedWorld();
    DescribedWorld(const DescribedWorld&) = delete;
    DescribedWorld& operator=(const DescribedWorld&) = delete;

    // False (with the reason printed) when a step fails; close undoes what was done.
    [[nodiscard]] bool open();
    // Frees the units before the descriptions they were made of, then the services.
    void close();

    bool isOpen() const { return opened_; }

  private:
    const char* bench_;
    ScaleFolder folder_;
    bool opened_ = false;
};

// The unit description of a name among the loaded ones; null when there is none.
UnitDesc* findUnitDesc(const char* name);
