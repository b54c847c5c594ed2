/*
 * Turns two unequal ring snapshots into a readable test failure: the three planes are scanned one
 * after another with one shared counter, so at most eight differing words are listed in total.
 */
#include "tests/draw/ring_fixture.h"

#include <sstream>

namespace {

void describe(std::ostringstream& out, const char* name, const std::vector<uint16_t>& actual,
              const std::vector<uint16_t>& expected, int& shown) {
    // The index runs over actual alone, so expected must be at least as long.
    for (size_t i = 0; i < actual.size() && shown < 8; ++i) {
        if (actual[i] == expected[i])
            continue;
        // Row and column are places in the buffer, not on the screen, which starts at the ring
        // origin.
        out << "\n  " << name << " word " << i << " (ring row " << i / SCREEN_WIDTH << ", column "
            << i % SCREEN_WIDTH << ") is 0x" << std::hex << actual[i] << ", not 0x" << expected[i]
            << std::dec;
        ++shown;
    }
}

} // namespace

::testing::AssertionResult sameRings(const RingSnapshot& actual, const RingSnapshot& expected) {
    if (actual == expected)
        return ::testing::AssertionSuccess();
    std::ostringstream out;
    int shown = 0;
    describe(out, "work", actual.work, expected.work, shown);
    describe(out, "background", actual.background, expected.background, shown);
    describe(out, "depth", actual.depth, expected.depth, shown);
    return ::testing::AssertionFailure() << "rings differ:" << out.str();
}
