#pragma once
// One battle of the savegame benchmark: its game folder, written once by the mission tools; its start
// from the mission in the game module as the host runs it (tests/game/battle/hosted_session.h), what
// the battle puts on the field before the first tick, PLAY_TICKS ticks of play and its save; and its
// start from that savegame, which must give back the saved world (world digest). The figures the
// benchmarks measured on it are kept with it.
#include "tests/support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

constexpr int32_t PLAY_TICKS = 120;

// What one battle measured; zero where its benchmark did not run.
struct BattleFigures {
    double saveSeconds = 0;
    double loadSeconds = 0;
    double missionStartSeconds = 0;
    double zlibCompressSeconds = 0;
    double zlibInflateSeconds = 0;
    uintmax_t diskBytes = 0;
    size_t rawBytes = 0;  // head and body, uncompressed
    size_t zlibBytes = 0; // the same at zlib's default level
    int32_t unitsAtSave = 0;
    int32_t planesAtSave = 0;
    bool shotsAtSave = false;
};

// How a battle is made: the writer of its game folder, and what is put on the field in the session
// started from the mission before its first tick (empty: nothing). Each answers false, with a reason,
// when it fails.
struct BattleRecipe {
    std::function<bool(const std::string& folder, std::string& error)> writeFolder;
    std::function<bool(std::string& error)> beforeFirstTick;
};

class SavegameBattle {
  public:
    explicit SavegameBattle(BattleRecipe recipe) : recipe_(std::move(recipe)) {}

    // The game folder, written on the first call; false, with the reason printed, when it cannot be.
    [[nodiscard]] bool writeFolder();
    // Starts the battle from its mission, plays it and saves it: once, or once in every iteration of
    // the state, timed, when one is given. Keeps the saved world's digest and the savegame's bytes.
    // False, with the reason printed, when a step fails.
    [[nodiscard]] bool playAndSave(benchmark::State* state);
    // The battle with its savegame, saved once when no save benchmark made it yet.
    [[nodiscard]] bool ensureSaved();
    // One start of the session from the savegame, or from the mission with what the battle puts on the
    // field before the first tick, timed; false when it does not start, or when the savegame does not
    // give back the saved world.
    [[nodiscard]] bool timedStart(bool fromSavegame, double& seconds);

    bool saved() const { return saved_; }
    // The head and the body of the savegame, uncompressed.
    const std::vector<uint8_t>& raw() const { return raw_; }
    BattleFigures figures;

  private:
    BattleRecipe recipe_;
    std::unique_ptr<TempFolder> folder_;
    bool saved_ = false;
    uint64_t digestAtSave_ = 0;
    std::vector<uint8_t> raw_;
};
