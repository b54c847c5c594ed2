#pragma once
// A battle's world digests after every tick, pinned to those that the code made when the pin was
// recorded: two runs of a battle that agree with each other could still both have changed, and work on
// the speed of the world tick must change neither. Record the value that a failure prints only when
// the rules of the battle change on purpose.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <vector>

// One value for the whole trail: a change of any tick's digest, or of the number of ticks, changes it.
inline uint64_t trailHash(const std::vector<uint64_t>& digests) {
    uint64_t hash = 0xCBF29CE484222325ull;
    for (const uint64_t digest : digests)
        hash = (hash ^ digest) * 0x100000001B3ull ^ (hash >> 29);
    return (hash ^ digests.size()) * 0x100000001B3ull;
}

// The trail is the one recorded.
inline void expectRecordedTrail(const std::vector<uint64_t>& digests, uint64_t recorded) {
    char now[32];
    std::snprintf(now, sizeof now, "0x%016" PRIx64, trailHash(digests));
    EXPECT_EQ(trailHash(digests), recorded)
        << "the battle's trail of " << digests.size() << " ticks now hashes to " << now;
}
