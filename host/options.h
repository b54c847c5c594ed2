#pragma once
// The host's command line: what to run, where and how to show it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class DisplayMode { WINDOW, FULLSCREEN, HEADLESS };
// The battle's replay: none, recorded to the game folder's replay file, or played back from it.
enum class ReplayMode : uint32_t { NONE = 0, RECORD = 1, PLAY = 2 };
// A network game of the host's own: none, the machine that opens the session, or one that joins it.
enum class NetRole { NONE, CREATE, JOIN };

struct HostOptions {
    std::string dataFolder; // the game folder; empty means the current directory
    int drawSize = 800;     // screen width of the draw back-end: 640, 800 or 1024
    DisplayMode display = DisplayMode::WINDOW;
    std::optional<int64_t> frames; // stop after this many frames; unset means run until the game ends
    std::string screenshotPath;    // write the last frame here as PNG; empty means no screenshot
    // Start with the game phase on the exchange folder as it is filled (--game, and every start that
    // prepares a game itself: --load, --net, --replay); otherwise the menu phase comes first.
    bool gamePhase = false;
    ReplayMode replay = ReplayMode::NONE;
    bool logFileOpens = false;       // keep the module's "file opened" lines in the debug log
    std::string loadName;            // start from this savegame of the savegame folder; empty: a new game
    NetRole netRole = NetRole::NONE; // a network game of the folder's network mission
    std::string netAddress;          // "host:port" the session is opened on or joined at
    // Test hooks.
    std::string scriptPath;      // input events to feed in at given frames; empty means none
    bool traceMessages = false;  // log each window message handed to the module, and the key state
    bool keyboard = true;        // false: the module finds no keyboard device
    bool firstPhaseOnly = false; // end the run when the first phase ends, before the next one starts
    // The modules' clock starts at 0 and advances exactly this many ms a frame; unset: real time.
    std::optional<uint32_t> frameMs;
    bool help = false;
    // The words after "--": the modules' command line (the menu reads "loadsingle=" and "ip=" there).
    std::vector<std::string> moduleArguments;
};

// What parsing made of the arguments: options, or a message for the user.
struct OptionsResult {
    HostOptions options;
    std::string error; // empty on success
    bool ok() const { return error.empty(); }
};

// Parses argv[1..]; accepts "--name value" and "--name=value"; every word after "--" belongs to the
// modules.
OptionsResult parseOptions(const std::vector<std::string>& arguments);

// The text that --help prints and that follows an option error.
std::string usageText(const std::string& programName);

// Words as one command line, those with blanks or quotes in double quotes (the modules split it again).
std::string joinCommandLine(const std::vector<std::string>& argv);
