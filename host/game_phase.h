#pragma once
// One phase of a module (the menu or the game): load it, initialise it on the host's records, play it
// frame by frame with the window's messages until it writes the state word, then finish and unload it.
#include "host/message_translation.h"

#include "engine/frame/host_records.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class HostLog;

// Where the frames come from: the window's messages and the pace of the frames.
class FrameSource {
  public:
    virtual ~FrameSource() = default;
    // The messages that arrived since the last call, in order.
    virtual void pollMessages(std::vector<WindowMessage>& out) = 0;
    // Called after each frame; waits until the next one is due.
    virtual void endFrame() = 0;
};

enum class PhaseEnd {
    GAME_OVER,     // the module set the state word (the game is over, or the menu is done)
    FRAME_LIMIT,   // the frames asked for have run
    WINDOW_CLOSED, // the player closed the window
    LOAD_FAILED,   // the module could not be loaded
    INIT_FAILED,   // VModule_Init returned 0 (from the menu: leave the program)
};

struct PhaseResult {
    PhaseEnd end;
    int64_t frames; // VModule_Play calls made
};

struct GamePhase {
    std::string moduleName = "game"; // in the log's lines: "the game module ..."
    std::string modulePath;          // the module to load
    HostContext* context = nullptr;  // filled as a module expects it (prepareModuleRecords)
    FrameSource* source = nullptr;
    HostLog* log = nullptr;
    std::optional<int64_t> frameLimit;
    bool traceMessages = false; // log each message handed to the module (a test hook)
    // Runs after the last frame, before VModule_Done, while the module's screen is still set up.
    std::function<void(const PhaseResult&)> afterLastFrame;
};

PhaseResult runGamePhase(const GamePhase& phase);

// The trace line of a message: "msg 0x0100 w=0x41 l=0x1E0001" (hexadecimal, parameters as
// unsigned values).
std::string messageTraceLine(const WindowMessage& message);
