// The exchange benchmarks: the file digest, the single mission's unpack and the campaign region's cut,
// run interleaved in one program so that they share the machine's drift, each with its table at the end.
#include "bench/exchange/digest_bench.h"
#include "bench/exchange/exchange_host.h"
#include "bench/exchange/region_bench.h"
#include "bench/exchange/unpack_bench.h"
#include "bench/support/interleaved_start.h"
#include "bench/support/ratio_reporter.h"
#include "engine/frame/module_frame.h"

#include <benchmark/benchmark.h>

const char MODULE_LOG_PREFIX[] = "ExchangeBench: ";

int main(int argc, char** argv) {
    initializeInterleaved(argc, argv);
    // The campaign folder below the data search path, and the normal difficulty, whose missions have
    // no easy variant to look for first.
    const ExchangeHost host("CampaignPath=camp\\\nDifficulty=1\n");
    if (!prepareDigestBench(host.path("maps.pak")) || !prepareUnpackBench(host) || !prepareRegionBench(host))
        return 1;
    registerDigestBench();
    registerUnpackBench();
    registerRegionBench();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reportDigestBench(reporter);
    reportUnpackBench(reporter);
    reportRegionBench(reporter);
    return 0;
}
