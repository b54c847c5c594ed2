#pragma once
// The loaders that unpack a mission's container into "XCHNG\TOGAME" before the game module starts.
#include "engine/file/stream.h"
#include "menu/start_setup.h"

#include <cstdint>

// 1, or 0 when the container cannot be opened, holds no chunk, or has another magic or version.
int loadSingleMission(const char* containerName, const Stream& prototype);
// The map pack named in the setup, through gzip: 1 or 0 as above.
int loadMultiplayerPack(const NetworkStartSetup& setup);
// Fills "XCHNG\STATE" from a campaign state container: 1 or 0.
int loadCampaignState(uint32_t campaign, uint32_t set);
