#pragma once
// A game mode for tests that does nothing: every step succeeds and no event is kept. Tests derive
// from it and answer only the operations they watch.
#include "game/flow/flow.h"

class QuietGame : public CGame {
  public:
    const char* sectionName() const override { return "test"; }
    bool load() override { return true; }
    bool readMissionDesc() override { return true; }
    bool afterWorldLoaded() override { return true; }
    bool resetStats() override { return true; }
    bool initState() override { return true; }
    bool afterStart() override { return true; }
    void frame() override {}
    void shutdown() override {}
    void creditUnitKill(const Unit&) override {}
    void creditOccupantKill(const SoldierRecord&, const Unit&) override {}
    void endGameFor(uint32_t, int32_t) override {}
};
