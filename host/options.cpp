/*
 * Turns the host's command line into HostOptions, and turns argument lists back into one line.
 * parseOptions walks the arguments once, fetches the values an option needs and hands them to
 * applyValue or applyNet, which check them and answer with an error text, empty when all is well.
 * The first such error ends the walk. Combinations of options are judged only after the walk, so
 * the order in which they were given does not matter there. The usage text is kept by hand beside
 * the parser and has to change with it.
 */
#include "host/options.h"

#include "platform/win32/win32.h"

#include <charconv>

namespace {
// Options that take a value.
constexpr const char* VALUE_OPTIONS[] = {"--data",   "--draw",     "--frames", "--screenshot",
                                         "--script", "--frame-ms", "--replay", "--load"};

// Tells parseOptions whether to fetch one value. "--net" is not in the list because it takes two
// and has its own branch. A name added to the list also needs a branch in applyValue, which
// otherwise accepts the value and drops it.
bool takesValue(const std::string& name) {
    for (const char* option : VALUE_OPTIONS)
        if (name == option)
            return true;
    return false;
}

// A whole decimal number, nothing before or after it.
bool parseCount(const std::string& text, int64_t& value) {
    // from_chars takes a leading minus by itself, so this test is what keeps negative numbers out;
    // callers rely on the result being 0 or more.
    if (text.empty() || text[0] == '+' || text[0] == '-')
        return false;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    // Both conditions are needed: "12x" parses as 12 but stops before the end, and a number too
    // large for int64_t reports an error. Leading zeros pass, so "007" is 7.
    return error == std::errc() && stop == end;
}

// Checks one value and stores it, returning an empty text on success. A refused value leaves the
// options as they were.
std::string applyValue(HostOptions& options, const std::string& name, const std::string& value) {
    if (name == "--data") {
        if (value.empty())
            return "--data needs a folder";
        options.dataFolder = value;
    } else if (name == "--draw") {
        int64_t size = 0;
        // Zero is no allowed size, so an unparsed value and a wrong number end in the same
        // message.
        if (!parseCount(value, size) || (size != 640 && size != 800 && size != 1024))
            return "--draw must be 640, 800 or 1024, not '" + value + "'";
        options.drawSize = static_cast<int>(size);
    } else if (name == "--frames") {
        int64_t frames = 0;
        // A count of 0 is accepted here, and the only upper bound is that of int64_t.
        if (!parseCount(value, frames))
            return "--frames needs a whole number of frames, not '" + value + "'";
        options.frames = frames;
    } else if (name == "--screenshot") {
        if (value.empty())
            return "--screenshot needs a file name";
        options.screenshotPath = value;
    } else if (name == "--frame-ms") {
        int64_t ms = 0;
        // The range is checked on the 64-bit value before the cast below, so a large number is
        // refused instead of being cut down to a small one.
        if (!parseCount(value, ms) || ms < 1 || ms > WIN32_FRAME_MS_MAX)
            return "--frame-ms needs a whole number of ms from 1 to " + std::to_string(WIN32_FRAME_MS_MAX) +
                   ", not '" + value + "'";
        options.frameMs = static_cast<uint32_t>(ms);
    } else if (name == "--replay") {
        if (value == "record")
            options.replay = ReplayMode::RECORD;
        else if (value == "play")
            options.replay = ReplayMode::PLAY;
        else
            return "--replay must be record or play, not '" + value + "'";
    } else if (name == "--load") {
        // Refusing both kinds of slash keeps the value a plain name, so "saves/one" is an error
        // while "one" passes.
        if (value.empty() || value.find_first_of("/\\") != std::string::npos)
            return "--load needs the name of a savegame of the savegame folder, without extension";
        options.loadName = value;
    } else if (name == "--script") {
        if (value.empty())
            return "--script needs a file name";
        options.scriptPath = value;
    }
    return {};
}
// "--net create|join ADDRESS": an address is a host, a colon and a port (a creator's port may be 0,
// which picks a free one; a creator's empty host listens on every local address).
std::string applyNet(HostOptions& options, const std::string& role, const std::string& address) {
    // The role is stored before the address is checked, and the join rules below read it from the
    // options. After an error the options may therefore already hold a role without an address.
    if (role == "create")
        options.netRole = NetRole::CREATE;
    else if (role == "join")
        options.netRole = NetRole::JOIN;
    else
        return "--net must be create or join, not '" + role + "'";
    // The last colon splits the address, so colons inside the host part do not disturb the port.
    const size_t colon = address.rfind(':');
    int64_t port = 0;
    const bool hostGiven = colon != std::string::npos && colon > 0;
    // parseCount has ruled out negative ports, so only the upper bound is tested. ":0" is good for
    // create, which needs no host and may leave the port open; join refuses both ":2300" and
    // "pc:0", since it needs a host and a real port to reach. "pc:" fails for either role because
    // its port is empty.
    if (colon == std::string::npos || !parseCount(address.substr(colon + 1), port) || port > 65535 ||
        (options.netRole == NetRole::JOIN && (port == 0 || !hostGiven)))
        return "--net " + role + " needs an address HOST:PORT" +
               (options.netRole == NetRole::JOIN ? " with a port from 1 to 65535"
                                                 : " with a port from 0 to 65535") +
               ", not '" + address + "'";
    options.netAddress = address;
    return {};
}
} // namespace

// Returns the options together with an error text. On an error they hold whatever was stored up to
// that point, so ok() must be asked before they are used.
OptionsResult parseOptions(const std::vector<std::string>& arguments) {
    OptionsResult result;
    HostOptions& options = result.options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        // Everything behind a bare "--" goes to the modules word for word, even words that look
        // like host options.
        if (name == "--") {
            options.moduleArguments.assign(arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                           arguments.end());
            break;
        }
        std::string value;
        bool inlineValue = false;
        size_t equals = name.find('=');
        // Only the first equals sign splits, so "--data=a=b" gives the value "a=b". A word without
        // the leading "--" stays whole and is reported as unknown in full.
        if (name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
            inlineValue = true;
        }
        if (name == "--net") {
            // Two values: the role, then the address.
            if (!inlineValue) {
                if (i + 1 >= arguments.size()) {
                    result.error = "--net needs create or join and an address";
                    return result;
                }
                value = arguments[++i];
            }
            if (i + 1 >= arguments.size()) {
                result.error = "--net " + value + " needs an address";
                return result;
            }
            // The increment moves i onto the address, so the loop goes on behind it and does not
            // read the address as an option.
            result.error = applyNet(options, value, arguments[++i]);
            if (!result.ok())
                return result;
            continue;
        }
        if (takesValue(name)) {
            // inlineValue, not an empty value, decides whether the next argument is consumed.
            // "--data=" thus reaches applyValue with an empty text and is refused there, instead
            // of swallowing the word that follows.
            if (!inlineValue) {
                if (i + 1 >= arguments.size()) {
                    result.error = name + " needs a value";
                    return result;
                }
                // The next argument is taken whatever it looks like: in "--frames --window" the
                // second word is the value, and parseCount refuses it.
                value = arguments[++i];
            }
            result.error = applyValue(options, name, value);
            if (!result.ok())
                return result;
            continue;
        }
        // Past this point are only options without a value, so "--window=1" stops here instead of
        // being treated as "--window".
        if (inlineValue) {
            result.error = name + " takes no value";
            return result;
        }
        // The three display options write the same field, so a later one replaces an earlier one.
        if (name == "--window") {
            options.display = DisplayMode::WINDOW;
        } else if (name == "--fullscreen") {
            options.display = DisplayMode::FULLSCREEN;
        } else if (name == "--headless") {
            options.display = DisplayMode::HEADLESS;
        } else if (name == "--game") {
            options.gamePhase = true;
        } else if (name == "--first-phase-only") {
            options.firstPhaseOnly = true;
        } else if (name == "--trace-messages") {
            options.traceMessages = true;
        } else if (name == "--no-keyboard") {
            options.keyboard = false;
        } else if (name == "--log-files") {
            options.logFileOpens = true;
        } else if (name == "--help" || name == "-h") {
            // Asking for help does not end the walk, so a bad argument after it still gives an
            // error.
            options.help = true;
        } else {
            result.error = "unknown option '" + name + "'";
            return result;
        }
    }
    // A savegame, a network game and a replay are prepared by the host itself, so the game comes first.
    if (!options.loadName.empty() || options.netRole != NetRole::NONE || options.replay != ReplayMode::NONE)
        options.gamePhase = true;
    // A recording plays back from its mission's start: it holds nothing to play on a loaded battle.
    if (!options.loadName.empty() && options.replay == ReplayMode::PLAY)
        result.error = "--load cannot go with --replay play: a recording plays back from its mission's start";
    // The recording's start record of a network game is the lobby's, which the host does not have.
    if (options.netRole != NetRole::NONE && options.replay != ReplayMode::NONE)
        result.error =
            "--net cannot go with --replay: a network game's recording starts with the lobby's record";
    // When both combination checks apply, the later assignment stands: "--load a --replay play
    // --net create :0" reports the --net conflict.
    return result;
}

// Builds one string from the program name and adjacent literals. Defaults and limits are written
// out as plain text here, such as the 1 to 1000 of --frame-ms, whereas applyValue uses
// WIN32_FRAME_MS_MAX; a change of that constant has to be repeated here.
std::string usageText(const std::string& programName) {
    return "Usage: " + programName +
           " [options] [-- MODULE-ARGUMENTS]\n"
           "Runs the menu and the game modules on a game folder, one phase after the other.\n"
           "\n"
           "  --data DIR          game folder to run in (default: the current directory)\n"
           "  --draw 640|800|1024 screen size of the draw back-end (default: 800)\n"
           "  --window            show the game in a window (default)\n"
           "  --fullscreen        show the game full-screen\n"
           "  --headless          no window, no display and no audio device\n"
           "  --frames N          stop after N frames\n"
           "  --screenshot FILE   after the last frame, write the screen to FILE as PNG\n"
           "  --game              start with the game phase on the exchange folder as it is filled\n"
           "                      (--load, --net and --replay do so too); otherwise the menu comes\n"
           "                      first\n"
           "  --replay record|play record the battle to XCHNG/STATE/replayer in the game folder\n"
           "                      (a new recording), or play that recording back\n"
           "  --load NAME         start from the single-play savegame NAME.kss of the savegame folder\n"
           "                      (the game folder unless the settings name one), or with --net\n"
           "                      resume the network savegame NAME.kms; not with --replay play\n"
           "  --net create|join HOST:PORT\n"
           "                      play the game folder's network mission with other machines: create\n"
           "                      opens the game at the address (port 0 picks a free port, which the\n"
           "                      log names) and waits until every player of the mission has joined;\n"
           "                      join joins the game at the address; not with --replay\n"
           "  --log-files         keep a line in the debug log for every file the game opens\n"
           "  --help              show this text\n"
           "  -- WORDS            the modules' command line (the menu reads loadsingle=MISSION and\n"
           "                      ip=ADDRESS there)\n"
           "\n"
           "Test hooks:\n"
           "  --script FILE       feed the input events of FILE to the game at their frames, as if\n"
           "                      the window had reported them; one event a line:\n"
           "                        FRAME motion X Y\n"
           "                        FRAME press|release left|right|middle X Y [CLICKS]\n"
           "                        FRAME keydown|keyrepeat|keyup KEY [SYMBOL]\n"
           "                        FRAME text UTF-8-TEXT\n"
           "                        FRAME focus lost|gained\n"
           "                        FRAME resize WIDTH HEIGHT\n"
           "                        FRAME quit\n"
           "                      FRAME counts the frames played before the event (0: before the\n"
           "                      first); KEY is an SDL key name with _ for a blank (Left_Shift);\n"
           "                      SYMBOL what the layout types with it (default: the US layout's);\n"
           "                      lines starting with # are comments\n"
           "  --trace-messages    log every window message handed to the game module, and every\n"
           "                      change of the keyboard state it reads\n"
           "  --no-keyboard       offer the game module no keyboard device\n"
           "  --first-phase-only  end the run when the first phase ends (the game's results stay in\n"
           "                      the exchange folder, which the menu would clear)\n"
           "  --frame-ms N        the game module's clock starts at 0 and advances exactly N ms\n"
           "                      (1 to 1000) a frame, so that runs and screenshots repeat\n"
           "\n"
           "Of --window, --fullscreen and --headless the last one given counts. Without a display\n"
           "the host runs headless.\n";
}

// Joins the arguments with single blanks and quotes those that would not survive as one word. For
// example, the three arguments a, b c and an empty one become a "b c" "".
std::string joinCommandLine(const std::vector<std::string>& argv) {
    std::string line;
    for (const std::string& argument : argv) {
        if (!line.empty())
            line += ' ';
        // An empty argument needs the quotes too, or it would vanish from the line and shift the
        // ones after it.
        bool quote = argument.empty() || argument.find_first_of(" \t\"") != std::string::npos;
        if (!quote) {
            line += argument;
            continue;
        }
        line += '"';
        for (char c : argument) {
            // A quote inside the argument gets a backslash, so that it is not read as the closing
            // one: say "hi" becomes "say \"hi\"".
            if (c == '"')
                line += '\\';
            line += c;
        }
        line += '"';
    }
    return line;
}
