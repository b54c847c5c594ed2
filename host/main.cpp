// zqhost: the program that loads the draw back-end and the game module and drives them.
#include "host/audio_device.h"
#include "host/debug_log.h"
#include "host/draw_backend.h"
#include "host/game_phase.h"
#include "host/host_window.h"
#include "host/input_script.h"
#include "host/module_library.h"
#include "host/module_records.h"
#include "host/net_game.h"
#include "host/options.h"
#include "host/savegame_load.h"
#include "host/screenshot.h"
#include "platform/win32/win32.h"

#include <SDL.h>

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr int EXIT_FAILED = 1; // the host or the game could not start, or a screenshot was not written
constexpr int EXIT_BAD_USAGE = 2;
// How long a machine of a network game waits for the others while it is seated.
constexpr auto NET_SEATING_LIMIT = std::chrono::minutes(5);

std::string currentFolder() {
    std::vector<char> buffer(4096);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            return {};
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

// A game folder without the host's ini file reads its settings, and with them its data paths, from
// the registry: that is said before anything the game then misses.
void noteMissingIniFile(const std::string& gameFolder, HostLog& log) {
    const std::string iniPath = iniPathIn(gameFolder);
    std::error_code ec;
    if (std::filesystem::exists(iniPath, ec))
        return;
    log.hostLine("the game folder " + gameFolder + " has no " +
                 std::filesystem::path(iniPath).filename().string() +
                 ": the game reads its settings and data paths from the registry instead");
}

// The outcome the game wrote into the shared record for the menu, in words.
std::string outcomeText(int32_t outcome) {
    switch (outcome) {
    case OUTCOME_NONE:
        return "none";
    case OUTCOME_VICTORY:
        return "victory";
    case OUTCOME_DEFEAT:
        return "defeat";
    case OUTCOME_NO_RESULT:
        return "no result";
    case OUTCOME_LOAD_SAVE:
        return "load a savegame";
    case OUTCOME_QUIT:
        return "quit";
    case OUTCOME_RESTART:
        return "restart";
    default:
        return "unknown (" + std::to_string(outcome) + ")";
    }
}

// Prepares the start from a savegame; false when it cannot be split, said in the log and with the box
// the game shows for a savegame it cannot open.
bool prepareLoad(ModuleRecords& records, const std::string& name, bool recording, HWND window, HostLog& log) {
    std::string note;
    std::string error;
    if (!prepareSavegameLoad(records, name, recording, note, error)) {
        log.hostLine(error);
        MessageBoxA(window, SAVEGAME_BOX_TEXT, SAVEGAME_BOX_TITLE, MB_ICONHAND);
        return false;
    }
    if (!note.empty())
        log.hostLine(note);
    log.hostLine("starting from the savegame " + name);
    return true;
}

// A path given on the command line, made independent of the folder change that follows.
std::string absolutePath(const std::string& path, const std::string& base) {
    return path.empty() || path[0] == '/' ? path : base + "/" + path;
}

// Everything after the options are read; the result is the exit code.
int runHost(const HostOptions& options, const std::string& commandLine) {
    std::string startFolder = currentFolder();
    std::string screenshotPath = absolutePath(options.screenshotPath, startFolder);
    std::string scriptPath = absolutePath(options.scriptPath, startFolder);
    std::string programFolder = executableFolder();
    if (!options.dataFolder.empty() && chdir(options.dataFolder.c_str()) != 0) {
        std::fprintf(stderr, "zqhost: cannot enter the game folder %s: %s\n", options.dataFolder.c_str(),
                     std::strerror(errno));
        return EXIT_FAILED;
    }
    std::string gameFolder = currentFolder();
    if (gameFolder.empty()) {
        std::fprintf(stderr, "zqhost: cannot tell the game folder's path: %s\n", std::strerror(errno));
        return EXIT_FAILED;
    }

    HostLog log;
    log.setKeepFileOpenLines(options.logFileOpens);
    if (!log.openFile(gameFolder + "/zqhost.log"))
        log.hostLine("cannot write the log file " + gameFolder + "/zqhost.log: " + std::strerror(errno));
    noteMissingIniFile(gameFolder, log);
    if (options.replay == ReplayMode::PLAY) {
        std::string reason;
        if (recordingToPlay(gameFolder, reason).empty()) {
            log.hostLine(reason);
            return EXIT_FAILED;
        }
    }

    // The host paces the frames in real time; only the modules it loads read the frame clock, which
    // the option alone turns on.
    win32SetFrameClock(0);
    if (options.frameMs) {
        setenv(WIN32_FRAME_CLOCK_VARIABLE, std::to_string(*options.frameMs).c_str(), 1);
        log.hostLine("frame clock: " + std::to_string(*options.frameMs) + " ms a frame from 0");
    } else {
        unsetenv(WIN32_FRAME_CLOCK_VARIABLE);
    }

    InputScript script;
    if (!scriptPath.empty()) {
        InputScriptResult read = readInputScript(scriptPath);
        if (!read.ok()) {
            log.hostLine("bad input script " + scriptPath + ": " + read.error);
            return EXIT_FAILED;
        }
        script = std::move(read.script);
    }

    auto records = std::make_unique<ModuleRecords>();
    std::string stringsPath = programFolder + "/strings";
    if (!records->strings.loadFile(stringsPath)) {
        log.hostLine("cannot read the string table " + stringsPath);
        return EXIT_FAILED;
    }
    if (records->strings.texts.empty())
        log.hostLine("the string table " + stringsPath + " holds no texts");

    std::string error;
    DrawBackEnd backEnd;
    if (!backEnd.load(programFolder, options.drawSize, error)) {
        log.hostLine("cannot load the draw back-end: " + error);
        return EXIT_FAILED;
    }
    ScreenDesc* screen = backEnd.screen();

    HostWindow window;
    window.create(options.display, screen->width, screen->height, log);
    bool fullscreen = options.display == DisplayMode::FULLSCREEN && !window.headless();
    if (!backEnd.openDirectDraw(window.hwnd(), fullscreen, error)) {
        log.hostLine(error);
        return EXIT_FAILED;
    }

    // Sound only with a window: headless runs (tests, CI) have no audio device.
    HostAudio audio;
    if (window.headless()) {
        log.hostLine("headless: running without sound");
    } else {
        audio.open(log);
    }

    RecordLinks links{gameFolder, commandLine, window.hwnd(), log.record(), screen, options.keyboard};
    links.sound = audio.record();
    links.replayMode = static_cast<uint32_t>(options.replay);
    if (options.replay == ReplayMode::RECORD && !startReplayFile(gameFolder, error)) {
        log.hostLine(error);
        return EXIT_FAILED;
    }
    if (!prepareModuleRecords(*records, links, error)) {
        log.hostLine(error);
        return EXIT_FAILED;
    }
    window.attachInstance(&records->instance);
    window.setInputScript(std::move(script));
    if (options.traceMessages)
        window.setInputTrace(&log);
    log.setPrefixSource(&records->context.logPrefix);

    bool screenshotFailed = false;
    bool screenshotTaken = false;
    auto takeScreenshot = [&] {
        if (screenshotPath.empty() || screenshotTaken)
            return;
        screenshotTaken = true;
        // The mode the module set is the window's size; the back-end's build size otherwise.
        HWND hwnd = window.hwnd();
        int32_t width = hwnd->width > 0 ? hwnd->width : screen->width;
        int32_t height = hwnd->height > 0 ? hwnd->height : screen->height;
        std::string reason;
        if (writeScreenshot(*screen, width, height, screenshotPath, reason)) {
            log.hostLine("screenshot written to " + screenshotPath);
        } else {
            log.hostLine("no screenshot: " + reason);
            screenshotFailed = true;
        }
    };
    // The screenshot shows the last frame of the run: the phase that ends it takes it while its screen is
    // still set up.
    auto endsRun = [&](const PhaseResult& result) {
        return result.end != PhaseEnd::GAME_OVER || options.firstPhaseOnly ||
               records->context.state == HOST_QUIT;
    };
    GamePhase gamePhase;
    gamePhase.modulePath = programFolder + "/zqgame.so";
    gamePhase.context = &records->context;
    gamePhase.source = &window;
    gamePhase.log = &log;
    gamePhase.traceMessages = options.traceMessages;
    gamePhase.afterLastFrame = [&](const PhaseResult& result) {
        if (endsRun(result))
            takeScreenshot();
    };
    GamePhase menuPhase = gamePhase;
    menuPhase.moduleName = "menu";
    menuPhase.modulePath = programFolder + "/zqmenu.so";

    const bool recording = options.replay == ReplayMode::RECORD;
    const bool network = options.netRole != NetRole::NONE;
    // A savegame that cannot be split, or a network game whose machines cannot be seated, starts no
    // game: the host ends as after a failed start.
    NetGame netGame;
    NetworkFramePace netPace(window, window.headless());
    bool noStart = false;
    if (network) {
        gamePhase.source = &netPace;
        const NetGameCall call{.role = options.netRole,
                               .address = options.netAddress,
                               .loadName = options.loadName,
                               .limit = NET_SEATING_LIMIT};
        if (!netGame.start(*records, call, log, error)) {
            log.hostLine("no network game: " + error);
            noStart = true;
        }
    } else if (!options.loadName.empty()) {
        noStart = !prepareLoad(*records, options.loadName, recording, window.hwnd(), log);
    }

    // The phases alternate: the menu ends with a game start (2) or quit (-1), the game with game over (1),
    // after which the menu comes back with the game's outcome. A frame limit counts the frames of them all.
    bool failed = noStart;
    int64_t framesRun = 0;
    bool nextIsGame = options.gamePhase;
    while (!failed) {
        if (options.frames && framesRun >= *options.frames)
            break;
        GamePhase& phase = nextIsGame ? gamePhase : menuPhase;
        if (options.frames)
            phase.frameLimit = *options.frames - framesRun;
        // The modules draw their own cursors.
        window.showSystemCursor(false);
        PhaseResult result = runGamePhase(phase);
        framesRun += result.frames;
        if (result.end == PhaseEnd::LOAD_FAILED || (nextIsGame && result.end == PhaseEnd::INIT_FAILED)) {
            failed = true;
            break;
        }
        if (nextIsGame) {
            log.hostLine("game phase over after " + std::to_string(result.frames) + " frames");
            // What the menu reads next: tests of whole missions see how the game ended.
            log.hostLine("the game's outcome: " + outcomeText(records->shared.outcome));
        } else if (result.end == PhaseEnd::INIT_FAILED) {
            log.hostLine("the menu leaves the program");
        } else {
            log.hostLine("menu phase over after " + std::to_string(result.frames) + " frames" +
                         (records->context.state == HOST_START_GAME ? ": the game starts" : ""));
        }
        if (result.end != PhaseEnd::GAME_OVER || endsRun(result))
            break;
        if (!nextIsGame && records->context.state != HOST_START_GAME)
            break;
        nextIsGame = !nextIsGame;
        if (nextIsGame)
            gamePhase.source = records->shared.setup.network ? static_cast<FrameSource*>(&netPace) : &window;
    }
    window.showSystemCursor(true);
    // A run that ended without a phase taking its screenshot (a menu that left at its start) shows what the
    // screen holds last.
    if (!failed)
        takeScreenshot();
    if (failed)
        log.hostLine("the game failed to start: exit code " + std::to_string(EXIT_FAILED));
    log.hostLine("run over after " + std::to_string(framesRun) + " frames");
    log.setPrefixSource(nullptr);

    audio.close();
    backEnd.closeDirectDraw();
    backEnd.unload();
    if (failed || screenshotFailed)
        return EXIT_FAILED;
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> argvText(argv, argv + argc);
    std::string programName = argc > 0 ? argv[0] : "zqhost";
    programName = programName.substr(programName.rfind('/') + 1);
    std::vector<std::string> arguments(argvText.begin() + (argc > 0 ? 1 : 0), argvText.end());
    OptionsResult parsed = parseOptions(arguments);
    if (!parsed.ok()) {
        std::fprintf(stderr, "zqhost: %s\n\n%s", parsed.error.c_str(), usageText(programName).c_str());
        return EXIT_BAD_USAGE;
    }
    if (parsed.options.help) {
        std::fputs(usageText(programName).c_str(), stdout);
        return 0;
    }
    int code = runHost(parsed.options, joinCommandLine(parsed.options.moduleArguments));
    SDL_Quit();
    return code;
}
