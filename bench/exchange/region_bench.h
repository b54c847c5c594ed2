#pragma once
// Cutting a mission's 256 x 256 region out of a 512 x 512 campaign state: the four layers the campaign
// mission loader cuts with copyFileRect, the same rows copied with stdio, and the loader's whole start
// of the mission. Reported, no goal.
#include "bench/exchange/exchange_host.h"
#include "bench/support/ratio_reporter.h"

// Writes the campaign's containers below the host's data folder, fills "XCHNG\STATE" of a game folder
// from them and checks, once, that the mission starts; false, with a message on stderr, on failure.
[[nodiscard]] bool prepareRegionBench(const ExchangeHost& host);
void registerRegionBench();
void reportRegionBench(const RatioReporter& reporter);
