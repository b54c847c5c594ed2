#pragma once
// Unpacking a 512 x 512 single mission into "XCHNG\TOGAME" with the menu's loader, against plain
// copies of the same chunk bytes into the same files; the loader should take at most 1.5 times as long.
#include "bench/exchange/exchange_host.h"
#include "bench/support/ratio_reporter.h"

// Writes the container into a game folder of the host and checks, once, that the loader and the
// copies leave the same files; false, with a message on stderr, when they do not.
[[nodiscard]] bool prepareUnpackBench(const ExchangeHost& host);
void registerUnpackBench();
void reportUnpackBench(const RatioReporter& reporter);
