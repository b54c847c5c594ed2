#pragma once
// A network game started from the host's command line, in place of the lobby: the game folder's
// network mission (its player map says which entries hold a player) is played on a DirectPlay session
// of the host's own. The creating machine offers the room's start from its settings (or, resuming a
// network savegame, from the savegame's "XCHNG\menu.sav"); every machine is seated (net_seating.h),
// writes the player map with the ids and its own entry and "XCHNG\menu.sav", and fills the
// SessionSetup as the menu's network start does.
#include "exchange/menu_sav.h"
#include "host/game_phase.h"
#include "host/module_records.h"
#include "host/net_seating.h"

#include <chrono>
#include <cstdint>
#include <string>

class EnetDirectPlay;
class HostLog;

// The room's choices when the settings name none: speed 5 (40 ms ticks), scrambled network
// savegames, no option bits, captures counted from the start after no hold time, 300 seconds without
// flags and 60 without units before a player loses, no winning score; and the latency the menu
// chooses for a local network.
constexpr uint32_t ROOM_DEFAULT_SPEED = 5;
constexpr uint32_t ROOM_DEFAULT_NO_FLAGS_SECONDS = 300;
constexpr uint32_t ROOM_DEFAULT_NO_UNITS_SECONDS = 60;
constexpr uint32_t ROOM_DEFAULT_LATENCY_MS = 100;
// A turn is never shorter than two ticks: its pack is built only once.
constexpr uint32_t MIN_TURN_TICKS = 2;

// The length of a tick at a game speed, 0..14: 4 x (15 - speed) ms.
uint32_t tickMsOfSpeed(uint32_t speed);
// The ticks of a turn: the fewest that cover the latency, at least MIN_TURN_TICKS.
uint32_t turnTicksOfLatency(uint32_t latencyMs, uint32_t tickMs);
// The SessionSetup of a network game started from the room's start.
SessionSetup networkSessionSetup(const MenuSav& room, bool load);
// The room's start a creating machine offers for a new game. The settings "MultiSpeed",
// "ScrambleNetSaves", "neverResetTimeCounter" (bit 1), "alwaysResetTimeCounter" (bit 2),
// "CheckPlayerScore" (bit 4), "flagActivationTime", "disablementOnStart", "noFlagsCountdown",
// "noUnitsCountdown" and "WinScore" give the game speed, whether savegames are scrambled, and the
// capture-the-flags options. A game on the local network assumes that network's latency. The random
// seed comes from the clock, and each joining machine receives it when it takes its seat.
MenuSav roomFromSettings(ModuleRecords& records);

struct NetGameCall {
    NetRole role = NetRole::NONE;
    std::string address;
    std::string loadName; // resume the network savegame NAME.kms of the savegame folder; empty: a new game
    std::chrono::milliseconds limit{0}; // how long each wait of the seating may last
};

class NetGame {
  public:
    NetGame() = default;
    ~NetGame(); // leaves the session
    NetGame(const NetGame&) = delete;
    NetGame& operator=(const NetGame&) = delete;

    // Seats this machine and prepares the records for the game phase; false with the reason.
    [[nodiscard]] bool start(ModuleRecords& records, const NetGameCall& call, HostLog& log,
                             std::string& error);
    const NetSeats& seats() const { return seats_; }

  private:
    EnetDirectPlay* play_ = nullptr;
    NetSeats seats_;
};

// The frames of a network game without a window: they come no faster than one in NET_HEADLESS_FRAME_MS,
// since the session's ticks come at its own pace and a loop that spins would take the processor from
// the other machines of the game on the same computer. With a window the window paces the frames.
constexpr uint32_t NET_HEADLESS_FRAME_MS = 2;
class NetworkFramePace final : public FrameSource {
  public:
    NetworkFramePace(FrameSource& inner, bool headless) : inner_(inner), headless_(headless) {}
    void pollMessages(std::vector<WindowMessage>& out) override { inner_.pollMessages(out); }
    void endFrame() override;

  private:
    FrameSource& inner_;
    bool headless_;
};
