// The start a network game gets without a lobby: the tick length of the room's speed, the ticks of a
// turn that cover the latency, the SessionSetup the game reads, and the room's start from the
// settings of the game folder.
#include "host/net_game.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

TEST(NetGame, TheSpeedGivesTheTickLength) {
    // All four cases fit 60 - 4 * speed: speed 5 gives 60 - 20 = 40 ms, and speed 14, the highest
    // a room keeps, still leaves a tick of 4 ms.
    const struct { uint32_t speed, tickMs; } cases[] = {{0, 60}, {5, 40}, {10, 20}, {14, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(tickMsOfSpeed(c.speed), c.tickMs) << "speed " << c.speed;
}

TEST(NetGame, ATurnHasTheFewestTicksThatCoverTheLatencyAndAtLeastTwo) {
    // The latency is divided by the tick length and rounded up: 810 / 40 = 20.25 needs 21 ticks,
    // and 100 / 40 = 2.5 needs 3. The floor of two shows where the division gives less, as 40 / 40
    // = 1 and a latency of 0 do.
    const struct {
        uint32_t latencyMs, tickMs, turnTicks;
    } cases[] = {{800, 40, 20}, {810, 40, 21}, {100, 40, 3}, {80, 40, 2},
                 {40, 40, 2},   {0, 40, 2},    {100, 20, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(turnTicksOfLatency(c.latencyMs, c.tickMs), c.turnTicks)
            << c.latencyMs << " ms at " << c.tickMs << " ms a tick";
}

TEST(NetGame, TheSessionSetupCarriesTheRoomsStart) {
    MenuSav room;
    room.speed = 10;
    room.options = {8, 10, 2, 300, 60, 500};
    room.seed = 0xABCD;
    room.latencyMs = 400;
    room.scrambled = 0;
    const SessionSetup setup = networkSessionSetup(room, false);
    EXPECT_EQ(setup.network, 1);
    // Both values are derived: speed 10 gives 60 - 40 = 20 ms a tick, and the latency of 400 ms
    // then takes 400 / 20 = 20 ticks a turn.
    EXPECT_EQ(setup.tickMs, 20u);
    EXPECT_EQ(setup.turnTicks, 20u);
    EXPECT_EQ(setup.seed, 0xABCDu);
    EXPECT_EQ(setup.scrambleNetSaves, 0u);
    EXPECT_EQ(setup.loadSave, 0u);
    for (size_t i = 0; i < MENU_SAV_OPTION_WORDS; ++i)
        EXPECT_EQ(setup.flagsOptions[i], room.options[i]) << "word " << i;
    // Loading is chosen by the second argument alone; the same room gave 0 above.
    EXPECT_EQ(networkSessionSetup(room, true).loadSave, 1u);
}

// Records whose settings come from an ini file in a game folder.
class RoomSettings : public ::testing::Test {
  protected:
    MenuSav roomWith(const std::string& settings) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before prepareModuleRecords runs. Opening it again truncates it, so a test may
        // call roomWith twice and the second room sees nothing of the first settings.
        std::ofstream(folder_.file("zqhost.ini")) << "[debug]\nuseinifile=1\n[Game]\n" << settings;
        records_ = std::make_unique<ModuleRecords>();
        EXPECT_TRUE(records_->strings.loadFile(ZQHOST_STRINGS));
        std::string error;
        EXPECT_TRUE(prepareModuleRecords(*records_, {folder_.path(), "", nullptr, nullptr, nullptr}, error))
            << error;
        return roomFromSettings(*records_);
    }

  private:
    TempFolder folder_;
    std::unique_ptr<ModuleRecords> records_;
};

TEST_F(RoomSettings, WithoutSettingsTheRoomHasItsDefaults) {
    const MenuSav room = roomWith("");
    EXPECT_EQ(room.speed, ROOM_DEFAULT_SPEED);
    EXPECT_EQ(room.scrambled, 1u);
    EXPECT_EQ(room.options, (std::array<uint32_t, 6>{0, 0, 0, ROOM_DEFAULT_NO_FLAGS_SECONDS,
                                                     ROOM_DEFAULT_NO_UNITS_SECONDS, 0}));
    EXPECT_EQ(room.latencyMs, ROOM_DEFAULT_LATENCY_MS);
}

TEST_F(RoomSettings, TheSettingsChooseSpeedScramblingAndTheCaptureOptions) {
    const MenuSav room = roomWith("MultiSpeed=10\nScrambleNetSaves=0\nneverResetTimeCounter=1\n"
                                  "CheckPlayerScore=1\nflagActivationTime=10\ndisablementOnStart=5\n"
                                  "noFlagsCountdown=120\nnoUnitsCountdown=30\nWinScore=500\n");
    EXPECT_EQ(room.speed, 10u);
    EXPECT_EQ(room.scrambled, 0u);
    // The first word collects switches as bits: neverResetTimeCounter gives 1 and CheckPlayerScore
    // gives 4, so together 5. The other five words are the numbers of the settings in a fixed
    // order.
    EXPECT_EQ(room.options, (std::array<uint32_t, 6>{1 | 4, 10, 5, 120, 30, 500}));
    // alwaysResetTimeCounter has the remaining bit, 2. The new ini file holds only this line, so
    // the bits 1 and 4 are gone again.
    EXPECT_EQ(roomWith("alwaysResetTimeCounter=1\n").options[0], 2u);
}

TEST_F(RoomSettings, ASpeedBeyond14OrNegativeTimesAreKeptInRange) {
    // The two values are bounded on different sides: 40 comes down to the highest speed and -5
    // seconds comes up to 0.
    const MenuSav room = roomWith("MultiSpeed=40\nflagActivationTime=-5\n");
    EXPECT_EQ(room.speed, MENU_SAV_SPEED_MAX);
    EXPECT_EQ(room.options[1], 0u);
}

} // namespace
