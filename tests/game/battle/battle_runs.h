#pragma once
// What the whole-battle tests share: the world digest after every tick of a run and its comparison
// with another run's, the disturbed run whose local state (the effects generator, the camera) differs
// to show that none of it feeds the battle, and the fixture that writes a battle's game folder.
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// The second run of a pair steps the effects generator once more before each tick and turns the
// camera away from the battle, so that none of its units is drawn.
enum class EffectsRun { PLAIN, DISTURBED };

// The digest of the world after every tick, with its rows to show where two runs part.
struct DigestTrail {
    std::vector<uint64_t> digests;
    std::vector<std::vector<std::string>> lines;

    void addTick();
    bool empty() const { return digests.empty(); }
    uint64_t last() const { return digests.back(); }
};

// Fails at the first tick at which the two runs' worlds differ, showing the digest rows of that tick.
void expectSameTrail(const DigestTrail& first, const DigestTrail& second);

// Seeds the effects generator for the run; the disturbed run turns the camera to the screen point
// (emptyX, emptyY), away from every unit.
void beginEffectsRun(EffectsRun effects, int32_t emptyX, int32_t emptyY);
// Before each tick: the disturbed run draws once more from the effects generator.
void stepEffectsRun(EffectsRun effects);

// A game folder written by `write` (folder, error) before each test.
template <auto write> class WrittenFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(write(game_.path(), error)) << error;
    }

    TempFolder game_;
};

// A game folder written by `write` for the battle that `playBattle` plays in it (from the folder, as
// the host runs the session), and the session's log.
template <auto write, auto playBattle> class FolderBattle : public WrittenFolderTest<write> {
  protected:
    auto play(EffectsRun effects) {
        WorkingFolder inGame(this->game_.path());
        return playBattle(this->game_.path(), effects);
    }
    std::string log() const { return readTextFile(this->game_.file("battle.log")); }
};
