// Exchange steps whose owners are not built yet. Each does the harmless least and never answers
// success for work it did not do.
#include "menu/net/replay_start.h"

// Nothing is recorded yet.
void startSingleReplay(const char*) {}

int writeMplayInfo(const NetworkStartSetup&) {
    return 0;
}

// Nothing is recorded yet.
void startCampaignReplay(uint32_t, uint32_t, uint32_t) {}
