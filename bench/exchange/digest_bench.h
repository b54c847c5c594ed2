#pragma once
// The file digest of a 4 MB pack against zlib's crc32 of the same bytes, from the disk file and in
// memory (reported, no goal).
#include "bench/support/ratio_reporter.h"

#include <string>

// Writes the pack to path; false, with a message on stderr, when it cannot be written.
[[nodiscard]] bool prepareDigestBench(const std::string& path);
void registerDigestBench();
void reportDigestBench(const RatioReporter& reporter);
