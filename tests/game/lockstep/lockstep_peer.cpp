// lockstep_peer: one machine of a two-player network game of the demo mission, driven as the host
// drives the game module, for the test that runs two of them side by side. It creates or joins a
// DirectPlay session, learns both players' ids, writes its own game folder with the mission in
// network form, starts the session with every frame's tick due at once, queues a fixed script of
// orders for its own platoon, and writes "tick digest" after every world tick; with --world also the
// digest's lines of the whole world after the first and the last recorded tick, under the headings
// "world first" and "world last". With the role single it plays the same script alone, without
// DirectPlay.
//
// For the test of a machine that dies: --kill-at-tick N makes the peer kill itself (SIGKILL, as a crash
// would) right after world tick N. The survivor, given --partner-gone FILE, runs on a clock of its own
// that stands in for the minute of waiting: it keeps real time until FILE exists (the test writes it
// once the other process is dead) and then runs ahead by CLOCK_LEAP_MS in every frame without a world
// tick. With --events FILE it writes what the wait came to: "dialog TICK CLOCK window" when the wait
// dialog opens ("nowindow" when it has no window), "dropped MASK TICK CLOCK" when the driver's mask of
// present peers changes, and "end TICK" at the end.
//
// With --field armour the two machines play the armour field (two armoured platoons facing each other)
// instead of the demo mission, with a script of its own. With --field flags they play the demo
// mission's network game of capture the flags with a script that sends the creator's infantry onto
// the west ford's three flags; --capture-seconds N sets the time a side must hold a group, and the
// events file (when given) gains "holding TICK GROUP SIDE HOLDTICKS" when a side starts to hold a
// group, "capture TICK GROUP SIDE" when it captures one, and "result CODE" (the local player's end
// code) at the end. --save-at-tick N --save-name NAME makes the
// creating machine save the game under NAME after world tick N (every machine writes the savegame
// when the command executes); --load NAME starts the session from the savegame NAME in the folder
// instead of a new game, and writes the digest of the loaded world before its first tick.
//
// Usage:
//   lockstep_peer --role create [--address 127.0.0.1:0] --port-file FILE --folder DIR --ticks N --out FILE
//   lockstep_peer --role join --port-file FILE --folder DIR --ticks N --out FILE
//   lockstep_peer --role single --folder DIR --ticks N --out FILE
// (each with an optional --world FILE, --kill-at-tick N, --partner-gone FILE, --events FILE,
// --field demo|armour|flags, --capture-seconds N, --save-at-tick N, --save-name NAME and --load NAME)
// The creator writes the port it listens on to the port file; the joiner waits for that file and
// joins the session at the host of its address (loopback by default) on that port.
#include "engine/bytes/byte_reader.h"
#include "engine/frame/module_frame.h"
#include "engine/random/random.h"
#include "exchange/savegame_split.h"
#include "game/flow/command_queue.h"
#include "game/flow/flow.h"
#include "game/flow/net.h"
#include "game/flow/net_drv.h"
#include "game/session/session.h"
#include "game/units/units.h"
#include "game/view/drop_dialog/drop_dialog.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/mission/players.h"
#include "platform/dplay/dplay_message.h"
#include "platform/dplay/enet_direct_play.h"
#include "platform/win32/win32.h"
#include "tests/game/battle/armour_field.h"
#include "tests/game/battle/hosted_session.h"
#include "tools/demo/demo_folder.h"
#include "tools/desc/armour_descriptions.h"
#include "tools/digest/world_digest.h"

#include <csignal>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace {

// Exit codes: which step failed.
constexpr int EXIT_DONE = 0;
constexpr int EXIT_USAGE = 2;
constexpr int EXIT_CONNECT = 3;  // the session could not be created or joined, or the ids not learnt
constexpr int EXIT_FOLDER = 4;   // the game folder could not be written
constexpr int EXIT_START = 5;    // the game module did not start
constexpr int EXIT_STALLED = 6;  // no world tick for too long: a peer's packs never came
constexpr int EXIT_ENDED = 7;    // the session ended before the ticks were done
constexpr int EXIT_OUTPUT = 8;   // the digest file could not be written
constexpr int EXIT_SCRIPT = 9;   // an order of the script could not be queued
constexpr int EXIT_PLAYERS = 10; // the players table is not the two sides of the demo
constexpr int EXIT_LOAD = 11;    // the savegame to load could not be read
constexpr int EXIT_SAVE = 12;    // the save command could not be queued

// The clock of a turn: 40 ms ticks, four to a turn.
constexpr uint32_t TICK_MS = 40;
constexpr uint32_t TURN_TICKS = 4;
constexpr uint32_t GAME_SEED = 0x5EED1234u; // the menu's seed: the same on both machines

// Waiting for the other machine: a poll every millisecond, at most this long for each step.
constexpr auto POLL_PAUSE = std::chrono::milliseconds(1);
constexpr auto CONNECT_LIMIT = std::chrono::seconds(20);
// A game whose clock stands this long has lost its peer.
constexpr auto STALL_LIMIT = std::chrono::seconds(20);
// After the last recorded tick a peer plays on until two more turns have run: once one machine has
// executed a turn, the other has executed the turn before, so neither stops while the other still
// needs a pack for a recorded tick. The machine that stops second may find its clock standing at the
// end, which after the recorded ticks only means the other machine has gone.
constexpr uint32_t TRAILING_TURNS = 2;
constexpr auto TRAILING_STALL_LIMIT = std::chrono::seconds(2);

// The survivor's clock runs this far ahead in a frame without a world tick once its partner is gone:
// the minute of the wait dialog passes in a few hundred frames.
constexpr uint32_t CLOCK_LEAP_MS = 250;

// The messages of the id exchange before the game: the creator greets the joiner's player, and the
// joiner answers once it knows the creator's id. Guaranteed and read before the game starts, so the
// game's own reader never sees them.
constexpr char HELLO[] = "lockstep hello";
constexpr char READY[] = "lockstep ready";

enum class Role { CREATE, JOIN, SINGLE };
enum class Field { DEMO, ARMOUR, FLAGS };

struct Options {
    Role role = Role::SINGLE;
    std::string address = "127.0.0.1:0";
    std::string portFile;
    std::string folder;
    uint32_t ticks = 0;
    std::string output;
    std::string world;       // optional: the world's lines after the first and the last recorded tick
    uint32_t killAtTick = 0; // optional: the peer kills itself after this world tick
    std::string partnerGone; // optional: the clock runs ahead once this file exists
    std::string events;      // optional: what the wait for a dead partner came to
    Field field = Field::DEMO;
    uint32_t saveAtTick = 0;     // optional: the creator saves the game after this world tick
    std::string saveName;        // the savegame's file name in the game folder
    std::string loadName;        // optional: the session starts from this savegame
    uint32_t captureSeconds = 0; // the flags mode's capture time
};

void usage() {
    std::fprintf(stderr,
                 "usage: lockstep_peer --role create|join|single [--address HOST:PORT] [--port-file FILE]"
                 " --folder DIR --ticks N --out FILE [--world FILE] [--kill-at-tick N]"
                 " [--partner-gone FILE] [--events FILE] [--field demo|armour|flags] [--capture-seconds N]"
                 " [--save-at-tick N]"
                 " [--save-name NAME] [--load NAME]\n");
}

bool parseOptions(int argc, char** argv, Options& options) {
    bool roleGiven = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const std::string value = argv[i + 1];
        if (key == "--role") {
            roleGiven = true;
            if (value == "create")
                options.role = Role::CREATE;
            else if (value == "join")
                options.role = Role::JOIN;
            else if (value == "single")
                options.role = Role::SINGLE;
            else
                return false;
        } else if (key == "--address") {
            options.address = value;
        } else if (key == "--port-file") {
            options.portFile = value;
        } else if (key == "--folder") {
            options.folder = value;
        } else if (key == "--ticks" || key == "--kill-at-tick" || key == "--save-at-tick") {
            char* end = nullptr;
            const unsigned long ticks = std::strtoul(value.c_str(), &end, 10);
            if (end == value.c_str() || *end != '\0' || ticks == 0 || ticks > 1000000)
                return false;
            (key == "--ticks"          ? options.ticks
             : key == "--kill-at-tick" ? options.killAtTick
                                       : options.saveAtTick) = static_cast<uint32_t>(ticks);
        } else if (key == "--field") {
            if (value == "demo")
                options.field = Field::DEMO;
            else if (value == "armour")
                options.field = Field::ARMOUR;
            else if (value == "flags")
                options.field = Field::FLAGS;
            else
                return false;
        } else if (key == "--capture-seconds") {
            char* end = nullptr;
            const unsigned long seconds = std::strtoul(value.c_str(), &end, 10);
            if (end == value.c_str() || *end != '\0' || seconds > 3600)
                return false;
            options.captureSeconds = static_cast<uint32_t>(seconds);
        } else if (key == "--save-name") {
            options.saveName = value;
        } else if (key == "--load") {
            options.loadName = value;
        } else if (key == "--out") {
            options.output = value;
        } else if (key == "--world") {
            options.world = value;
        } else if (key == "--partner-gone") {
            options.partnerGone = value;
        } else if (key == "--events") {
            options.events = value;
        } else {
            return false;
        }
    }
    if (argc % 2 == 0 || !roleGiven || options.folder.empty() || options.ticks == 0 || options.output.empty())
        return false;
    if ((options.saveAtTick != 0) != !options.saveName.empty())
        return false;
    return options.role == Role::SINGLE || !options.portFile.empty();
}

// ---- The session before the game: both machines and both player ids ----

using Received = DirectPlayMessage;

bool isText(const Received& message, const char* text) {
    return message.bytes.size() == std::strlen(text) + 1 &&
           std::memcmp(message.bytes.data(), text, message.bytes.size()) == 0;
}

// Reads messages until one satisfies the wanted test; everything before it is dropped. False after
// CONNECT_LIMIT.
template <class Wanted> bool awaitMessage(DirectPlayInterface& play, Wanted wanted) {
    const auto limit = std::chrono::steady_clock::now() + CONNECT_LIMIT;
    Received message;
    while (std::chrono::steady_clock::now() < limit) {
        while (receiveMessage(play, message))
            if (wanted(message))
                return true;
        std::this_thread::sleep_for(POLL_PAUSE);
    }
    return false;
}

bool sendText(DirectPlayInterface& play, DPID from, DPID to, const char* text) {
    return !dpFailed(play.Send(from, to, DPSEND_GUARANTEED, text, static_cast<DWORD>(std::strlen(text) + 1)));
}

bool writePortFile(const std::string& path, uint16_t port) {
    // Written under another name and renamed, so that the joiner never reads half a number.
    const std::string partial = path + ".partial";
    {
        std::ofstream file(partial, std::ios::trunc);
        file << port << "\n";
        if (!file.good())
            return false;
    }
    std::error_code ec;
    std::filesystem::rename(partial, path, ec);
    return !ec;
}

bool awaitPortFile(const std::string& path, uint16_t& port) {
    const auto limit = std::chrono::steady_clock::now() + CONNECT_LIMIT;
    while (std::chrono::steady_clock::now() < limit) {
        std::ifstream file(path);
        unsigned long value = 0;
        if (file >> value && value > 0 && value <= 65535) {
            port = static_cast<uint16_t>(value);
            return true;
        }
        std::this_thread::sleep_for(POLL_PAUSE);
    }
    return false;
}

// The creator: opens the session, creates its player, waits for the joiner's player to appear, greets
// it and waits for its answer. Seat 0 is the creator's, seat 1 the joiner's.
bool createSession(EnetDirectPlay& play, const Options& options, DemoNetworkSeats& seats) {
    DPSessionDesc desc;
    desc.maxPlayers = 2;
    std::snprintf(desc.name, sizeof desc.name, "%s", "lockstep");
    DPID own = 0;
    if (dpFailed(play.InitializeConnection(options.address.c_str())) ||
        dpFailed(play.Open(&desc, DPOPEN_CREATE)) || dpFailed(play.CreatePlayer(&own, "creator", 0))) {
        std::fprintf(stderr, "lockstep_peer: cannot create the session at %s\n", options.address.c_str());
        return false;
    }
    if (!writePortFile(options.portFile, play.localPort())) {
        std::fprintf(stderr, "lockstep_peer: cannot write %s\n", options.portFile.c_str());
        return false;
    }
    DPID joiner = DPID_UNKNOWN;
    const bool joined = awaitMessage(play, [&](const Received& message) {
        ByteReader reader(message.bytes.data(), message.bytes.size());
        const uint32_t type = reader.readU32();
        reader.readU32();
        const DPID id = reader.readU32();
        if (message.from != DPID_SYSMSG || type != DPSYS_CREATEPLAYERORGROUP || !reader.ok())
            return false;
        joiner = id;
        return true;
    });
    if (!joined || !sendText(play, own, joiner, HELLO) ||
        !awaitMessage(play, [&](const Received& m) { return m.from == joiner && isText(m, READY); })) {
        std::fprintf(stderr, "lockstep_peer: the joiner's player never answered\n");
        return false;
    }
    seats = {.localIndex = 0, .playerIds = {own, joiner}};
    return true;
}

// The joiner: joins the session at the creator's port, creates its player, waits for the creator's
// greeting (which names the creator's player as its sender) and answers it.
bool joinSession(EnetDirectPlay& play, const Options& options, DemoNetworkSeats& seats) {
    uint16_t port = 0;
    if (!awaitPortFile(options.portFile, port)) {
        std::fprintf(stderr, "lockstep_peer: no port in %s\n", options.portFile.c_str());
        return false;
    }
    // The host of the address given, at the creator's port.
    const std::string address =
        options.address.substr(0, options.address.rfind(':')) + ":" + std::to_string(port);
    if (dpFailed(play.InitializeConnection(address.c_str())))
        return false;
    const auto limit = std::chrono::steady_clock::now() + CONNECT_LIMIT;
    HRESULT opened = DPERR_CONNECTING;
    while (opened == DPERR_CONNECTING && std::chrono::steady_clock::now() < limit) {
        opened = play.Open(nullptr, DPOPEN_JOIN);
        if (opened == DPERR_CONNECTING)
            std::this_thread::sleep_for(POLL_PAUSE);
    }
    DPID own = 0;
    if (opened != DP_OK || dpFailed(play.CreatePlayer(&own, "joiner", 0))) {
        std::fprintf(stderr, "lockstep_peer: cannot join the session at %s\n", address.c_str());
        return false;
    }
    DPID creator = DPID_UNKNOWN;
    const bool greeted = awaitMessage(play, [&](const Received& message) {
        if (message.from == DPID_SYSMSG || !isText(message, HELLO))
            return false;
        creator = message.from;
        return true;
    });
    if (!greeted || !sendText(play, own, creator, READY)) {
        std::fprintf(stderr, "lockstep_peer: the creator's player never greeted\n");
        return false;
    }
    seats = {.localIndex = 1, .playerIds = {creator, own}};
    return true;
}

// ---- The game module, hosted headless ----

// The menu's choice of a network game over the transport (or single play without one).
void chooseNetworkGame(HostedSession& host, DirectPlayInterface* play, uint32_t captureSeconds) {
    if (play == nullptr)
        return;
    SessionSetup& setup = host.shared().setup;
    setup.network = 1;
    setup.tickMs = TICK_MS;
    setup.turnTicks = TURN_TICKS;
    setup.seed = GAME_SEED;
    setup.flagsOptions[1] = captureSeconds;
    host.shared().dplay = play;
}

// ---- The script: what the local player orders, and when ----

constexpr uint16_t COMMAND_MOVE = 0x4009;
constexpr uint16_t COMMAND_ATTACK = 0xC00A;

// INFANTRY_NEAR: the step's count of riflemen nearest to the step's cell that no earlier step took.
enum class Chosen { PLATOON, RIFLEMEN, TANKS, ARMOUR, INFANTRY_NEAR };

// One order of the script: at a world tick, the local player selects some of its units and orders
// them, for owner 0 and owner 1 to a cell of their own (the attack goes to the enemy unit nearest to
// that cell).
struct ScriptStep {
    uint32_t tick;
    Chosen chosen;
    uint16_t code;
    int32_t cell[2][2]; // [owner][x, y]; x below 0: no order for that owner
    uint32_t count = 0; // INFANTRY_NEAR: how many
};

constexpr ScriptStep SCRIPT[] = {
    {.tick = 2, .chosen = Chosen::PLATOON, .code = COMMAND_MOVE, .cell = {{30, 24}, {30, 40}}},
    {.tick = 41, .chosen = Chosen::RIFLEMEN, .code = COMMAND_MOVE, .cell = {{16, 26}, {40, 44}}},
    {.tick = 90, .chosen = Chosen::TANKS, .code = COMMAND_ATTACK, .cell = {{30, 40}, {30, 24}}},
    {.tick = 130, .chosen = Chosen::PLATOON, .code = COMMAND_MOVE, .cell = {{36, 20}, {20, 44}}},
};

// The armour field's script: both platoons close in, and after the savegame's tick move again, so that
// a loaded game must carry out orders given after the load.
constexpr ScriptStep ARMOUR_SCRIPT[] = {
    {.tick = 2, .chosen = Chosen::ARMOUR, .code = COMMAND_MOVE, .cell = {{18, MEETING_ROW}, {18, 30}}},
    {.tick = 600, .chosen = Chosen::ARMOUR, .code = COMMAND_MOVE, .cell = {{24, 22}, {12, 32}}},
};

// The flags game's script: the creator's infantry takes the bridge's three flags, one at its north end
// and two on the south bank; the joiner gives no orders.
constexpr ScriptStep FLAGS_SCRIPT[] = {
    {.tick = 2,
     .chosen = Chosen::INFANTRY_NEAR,
     .code = COMMAND_MOVE,
     .cell = {{36, 38}, {-1, -1}},
     .count = 3},
    {.tick = 3,
     .chosen = Chosen::INFANTRY_NEAR,
     .code = COMMAND_MOVE,
     .cell = {{36, 35}, {-1, -1}},
     .count = 3},
    {.tick = 4,
     .chosen = Chosen::INFANTRY_NEAR,
     .code = COMMAND_MOVE,
     .cell = {{36, 28}, {-1, -1}},
     .count = 3},
};

uint16_t scriptPixel(int32_t cell) {
    return static_cast<uint16_t>(pixelOfCell(cell));
}

// A unit of a kind, in either side's paint.
bool isKind(const Unit& unit, const char* name) {
    return unit.desc != nullptr &&
           (std::strcmp(unit.desc->name, name) == 0 || unit.desc->name == enemyArmourName(name));
}

bool isChosen(const Unit& unit, Chosen chosen) {
    switch (chosen) {
    case Chosen::PLATOON:
        return isKind(unit, "tank") || isKind(unit, "apc") || isKind(unit, "rifleman");
    case Chosen::RIFLEMEN:
        return isKind(unit, "rifleman");
    case Chosen::TANKS:
        return isKind(unit, "tank");
    case Chosen::ARMOUR:
        return true;
    case Chosen::INFANTRY_NEAR:
        return isKind(unit, "rifleman");
    }
    return false;
}

// The interface's selection: only the local selection bit, which is the machine's own; the world
// learns of it through the command.
uint32_t selectOwn(Chosen chosen) {
    uint32_t count = 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        const bool take = unit->owner == Net::localPlayer && unit->isAlive() && isChosen(*unit, chosen);
        if (take) {
            unit->state |= UNIT_SELECTED;
            ++count;
        } else {
            unit->state &= static_cast<uint16_t>(~UNIT_SELECTED);
        }
    }
    return count;
}

// The ids of the units that INFANTRY_NEAR steps took so far.
std::set<uint32_t> g_taken;

// Selects the count of the local player's living chosen units nearest to a cell that no earlier step
// took (ties by id, so that the choice is the same on every run); returns how many.
uint32_t selectNearest(Chosen chosen, uint32_t count, int32_t cellX, int32_t cellY) {
    std::vector<std::pair<int32_t, Unit*>> candidates;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        unit->state &= static_cast<uint16_t>(~UNIT_SELECTED);
        if (unit->owner == Net::localPlayer && unit->isAlive() && isChosen(*unit, chosen) &&
            !g_taken.contains(unit->id))
            candidates.emplace_back(octagonalDistance(unit->cellX - cellX, unit->cellY - cellY), unit);
    }
    std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second->id < b.second->id;
    });
    candidates.resize(std::min<size_t>(candidates.size(), count));
    for (const auto& [distance, unit] : candidates) {
        unit->state |= UNIT_SELECTED;
        g_taken.insert(unit->id);
    }
    return static_cast<uint32_t>(candidates.size());
}

// The living unit of another playing owner nearest to a cell; null when there is none.
Unit* nearestEnemy(int32_t cellX, int32_t cellY) {
    Unit* best = nullptr;
    int32_t bestDistance = 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        if (unit->owner == Net::localPlayer || unit->owner >= UNIT_OWNER_COUNT - 1 || !unit->isAlive())
            continue;
        const int32_t distance = octagonalDistance(unit->cellX - cellX, unit->cellY - cellY);
        if (best == nullptr || distance < bestDistance) {
            best = unit;
            bestDistance = distance;
        }
    }
    return best;
}

// Queues the script's orders that fall on this tick; false when an order could not be queued.
bool queueScript(Field field, uint32_t tick) {
    const uint32_t owner = Net::localPlayer < 2 ? Net::localPlayer : 0;
    const auto script = field == Field::DEMO     ? std::span<const ScriptStep>(SCRIPT)
                        : field == Field::ARMOUR ? std::span<const ScriptStep>(ARMOUR_SCRIPT)
                                                 : std::span<const ScriptStep>(FLAGS_SCRIPT);
    // A player whose game has ended has nothing left to order.
    if (Net::localPlayer >= UNIT_OWNER_COUNT || players[Net::localPlayer].kind != PLAYER_HUMAN)
        return true;
    for (const ScriptStep& step : script) {
        if (step.tick != tick || step.cell[owner][0] < 0)
            continue;
        const uint32_t selected =
            step.chosen == Chosen::INFANTRY_NEAR
                ? selectNearest(step.chosen, step.count, step.cell[owner][0], step.cell[owner][1])
                : selectOwn(step.chosen);
        // A platoon that the battle has destroyed has nothing left to order.
        if (selected == 0 && step.chosen == Chosen::ARMOUR)
            continue;
        if (selected == 0) {
            std::fprintf(stderr, "lockstep_peer: nothing to select at tick %u\n", tick);
            return false;
        }
        const int32_t cellX = step.cell[owner][0];
        const int32_t cellY = step.cell[owner][1];
        int queued = 0;
        if (step.code == COMMAND_ATTACK) {
            Unit* target = nearestEnemy(cellX, cellY);
            if (target == nullptr)
                continue;
            queued =
                CommandQueue::pushSelectionPointTarget(step.code, static_cast<uint16_t>(target->pixelX()),
                                                       static_cast<uint16_t>(target->pixelY()), target->id);
        } else {
            queued = CommandQueue::pushSelectionPoint(step.code, scriptPixel(cellX), scriptPixel(cellY));
        }
        if (queued == 0) {
            std::fprintf(stderr, "lockstep_peer: the order of tick %u was not queued\n", tick);
            return false;
        }
    }
    return true;
}

// ---- The survivor's clock and what its wait came to ----

// Milliseconds the survivor's clock has run ahead of real time.
uint32_t g_clockLeap = 0;

DWORD survivorClock() {
    const auto real = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<DWORD>(static_cast<uint64_t>(real.count()) + g_clockLeap);
}

// The wait dialog's openings and the driver's present peers, as last written.
struct WaitWatch {
    bool dialogOpen = false;
    uint32_t present = 0;
};

void noteWait(std::FILE* events, WaitWatch& watch) {
    if (DropDialog::isOpen() && !watch.dialogOpen)
        std::fprintf(events, "dialog %" PRIu32 " %" PRIu32 " %s\n", session.tickCount,
                     static_cast<uint32_t>(timeGetTime()),
                     DropDialog::window() != nullptr ? "window" : "nowindow");
    watch.dialogOpen = DropDialog::isOpen();
    if (netDrv.peerMask() != watch.present) {
        watch.present = netDrv.peerMask();
        std::fprintf(events, "dropped %" PRIu32 " %" PRIu32 " %" PRIu32 "\n", watch.present,
                     session.tickCount, static_cast<uint32_t>(timeGetTime()));
    }
}

// The flags mode's groups as last written: who held each and which sides could still capture it.
struct FlagsWatch {
    int32_t capturing[FLAG_GROUP_COUNT];
    uint32_t allowed[FLAG_GROUP_COUNT];
    bool known = false;
};

void noteFlags(std::FILE* events, FlagsWatch& watch) {
    const auto* mode = dynamic_cast<const CGameFlags*>(g_gameMode);
    if (mode == nullptr)
        return;
    const int32_t groups = std::clamp(mode->groupCount, 0, FLAG_GROUP_COUNT);
    for (int32_t g = 0; g < groups; ++g) {
        const FlagGroup& group = mode->groups[g];
        if (watch.known && group.capturingSide != watch.capturing[g] && group.capturingSide >= 0)
            std::fprintf(events, "holding %" PRIu32 " %d %d %" PRIu32 "\n", session.tickCount, g,
                         group.capturingSide, group.holdTicks[group.capturingSide]);
        const uint32_t lost = watch.known ? watch.allowed[g] & ~group.allowedSides : 0;
        for (int32_t side = 0; side < FLAG_SIDE_COUNT; ++side)
            if ((lost >> side & 1u) != 0)
                std::fprintf(events, "capture %" PRIu32 " %d %d\n", session.tickCount, g, side);
        watch.capturing[g] = group.capturingSide;
        watch.allowed[g] = group.allowedSides;
    }
    watch.known = true;
}

// ---- The run ----

// The demo's players as the session loaded them: in a network game two humans, owners 0 and 1, on
// sides of their own, and this machine playing the seat it was given; in single play the human is
// owner 0.
bool playersSeated(const DemoNetworkSeats* seats) {
    if (seats == nullptr)
        return Net::localPlayer == 0 && players[0].kind == PLAYER_HUMAN;
    return players[0].kind == PLAYER_HUMAN && players[1].kind == PLAYER_HUMAN &&
           players[0].side != players[1].side && Net::localPlayer == static_cast<uint32_t>(seats->localIndex);
}

int play(HostedSession& host, const Options& options, const DemoNetworkSeats* seats) {
    if (!host.start()) {
        std::fprintf(stderr, "lockstep_peer: the session did not start (see %s/lockstep.log)\n",
                     options.folder.c_str());
        return EXIT_START;
    }
    if (!playersSeated(seats)) {
        std::fprintf(stderr, "lockstep_peer: the players are not seated as the folder says\n");
        return EXIT_PLAYERS;
    }
    std::FILE* out = std::fopen(options.output.c_str(), "w");
    if (out == nullptr) {
        std::fprintf(stderr, "lockstep_peer: cannot write %s\n", options.output.c_str());
        return EXIT_OUTPUT;
    }
    std::FILE* world = options.world.empty() ? nullptr : std::fopen(options.world.c_str(), "w");
    std::FILE* events = options.events.empty() ? nullptr : std::fopen(options.events.c_str(), "w");
    if ((!options.world.empty() && world == nullptr) || (!options.events.empty() && events == nullptr)) {
        std::fclose(out);
        if (world != nullptr)
            std::fclose(world);
        if (events != nullptr)
            std::fclose(events);
        std::fprintf(stderr, "lockstep_peer: cannot write %s or %s\n", options.world.c_str(),
                     options.events.c_str());
        return EXIT_OUTPUT;
    }
    // A loaded game's world before its first tick, to compare with the world that was saved.
    if (!options.loadName.empty())
        std::fprintf(out, "%" PRIu32 " %016" PRIx64 "\n", session.tickCount, worldDigest());
    WaitWatch watch{.dialogOpen = false, .present = netDrv.peerMask()};
    FlagsWatch flags;
    int32_t gameResult = g_gameMode != nullptr ? g_gameMode->result : GAME_RESULT_UNDECIDED;
    const uint32_t lastTurnEnd = (options.ticks + TURN_TICKS - 1) / TURN_TICKS * TURN_TICKS;
    const uint32_t stopTick = lastTurnEnd + TRAILING_TURNS * TURN_TICKS;
    int result = EXIT_DONE;
    auto lastTick = std::chrono::steady_clock::now();
    while (result == EXIT_DONE && session.tickCount < stopTick) {
        if (!host.running()) {
            result = session.tickCount >= options.ticks ? EXIT_DONE : EXIT_ENDED;
            break;
        }
        const uint32_t before = session.tickCount;
        host.frame();
        if (g_gameMode != nullptr)
            gameResult = g_gameMode->result;
        if (events != nullptr) {
            noteWait(events, watch);
            if (session.tickCount != before)
                noteFlags(events, flags);
        }
        if (session.tickCount == before) {
            if (!options.partnerGone.empty() && std::filesystem::exists(options.partnerGone))
                g_clockLeap += CLOCK_LEAP_MS;
            const bool recorded = session.tickCount >= options.ticks;
            if (std::chrono::steady_clock::now() - lastTick > (recorded ? TRAILING_STALL_LIMIT : STALL_LIMIT))
                break;
            std::this_thread::sleep_for(POLL_PAUSE);
            continue;
        }
        lastTick = std::chrono::steady_clock::now();
        if (session.tickCount <= options.ticks)
            std::fprintf(out, "%" PRIu32 " %016" PRIx64 "\n", session.tickCount, worldDigest());
        if (world != nullptr && (session.tickCount == 1 || session.tickCount == options.ticks)) {
            std::fprintf(world, "world %s\n", session.tickCount == 1 ? "first" : "last");
            for (const std::string& line : worldDigestLines())
                std::fprintf(world, "%s\n", line.c_str());
        }
        if (!queueScript(options.field, session.tickCount))
            result = EXIT_SCRIPT;
        if (options.saveAtTick == session.tickCount && options.role != Role::JOIN &&
            CommandQueue::pushSaveGame(options.saveName.c_str()) == 0)
            result = EXIT_SAVE;
        if (options.killAtTick != 0 && session.tickCount >= options.killAtTick) {
            // What was written so far stays for the test; then the machine dies as in a crash.
            std::fflush(out);
            if (world != nullptr)
                std::fflush(world);
            std::raise(SIGKILL);
        }
    }
    if (result == EXIT_DONE && session.tickCount < options.ticks)
        result = EXIT_STALLED;
    if (std::fclose(out) != 0 && result == EXIT_DONE)
        result = EXIT_OUTPUT;
    if (world != nullptr && std::fclose(world) != 0 && result == EXIT_DONE)
        result = EXIT_OUTPUT;
    if (events != nullptr) {
        std::fprintf(events, "end %" PRIu32 "\nresult %" PRId32 "\n", session.tickCount, gameResult);
        if (std::fclose(events) != 0 && result == EXIT_DONE)
            result = EXIT_OUTPUT;
    }
    if (result == EXIT_STALLED)
        std::fprintf(stderr, "lockstep_peer: the clock stood still at world tick %u (see %s/lockstep.log)\n",
                     session.tickCount, options.folder.c_str());
    if (result == EXIT_ENDED)
        std::fprintf(stderr, "lockstep_peer: the session ended at world tick %u\n", session.tickCount);
    host.end();
    return result;
}

// The game folder of the field played: the demo mission or the armour field, in network form when
// the machine has seats.
bool writeGameFolder(const Options& options, const DemoNetworkSeats* seats, std::string& error) {
    if (options.field == Field::ARMOUR)
        return seats != nullptr ? writeArmourFieldNetworkFolder(options.folder, *seats, error)
                                : writeArmourFieldFolder(options.folder, error);
    return seats != nullptr ? writeDemoNetworkFolder(options.folder, *seats, error)
                            : writeDemoFolder(options.folder, error);
}

// Splits the savegame into the exchange folder's files as the menu does before a load.
bool prepareLoad(const std::string& name, bool network) {
    return network ? extractMultiplayerSave(name.c_str()) : extractSaveGame(name.c_str());
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        usage();
        return EXIT_USAGE;
    }
    std::error_code ec;
    std::filesystem::create_directories(options.folder, ec);
    options.folder = std::filesystem::absolute(options.folder).string();

    EnetDirectPlay* directPlay = nullptr;
    DemoNetworkSeats seats;
    if (options.role != Role::SINGLE) {
        directPlay = static_cast<EnetDirectPlay*>(createEnetDirectPlay());
        const bool connected = options.role == Role::CREATE ? createSession(*directPlay, options, seats)
                                                            : joinSession(*directPlay, options, seats);
        if (!connected) {
            directPlay->Close();
            directPlay->Release();
            return EXIT_CONNECT;
        }
    }

    std::string error;
    int result = EXIT_FOLDER;
    if (!writeGameFolder(options, directPlay != nullptr ? &seats : nullptr, error)) {
        std::fprintf(stderr, "lockstep_peer: %s\n", error.c_str());
    } else if (chdir(options.folder.c_str()) != 0) {
        // The session reads and writes its files relative to the game folder, as under the host.
        std::fprintf(stderr, "lockstep_peer: cannot enter %s\n", options.folder.c_str());
    } else if (!options.loadName.empty() && !prepareLoad(options.loadName, directPlay != nullptr)) {
        std::fprintf(stderr, "lockstep_peer: the savegame %s cannot be read\n", options.loadName.c_str());
        result = EXIT_LOAD;
    } else {
        if (!options.partnerGone.empty())
            win32SetClock(survivorClock);
        HostedSession host(options.folder, "lockstep.log");
        chooseNetworkGame(host, directPlay, options.captureSeconds);
        host.shared().setup.loadSave = options.loadName.empty() ? 0 : 1;
        result = play(host, options, directPlay != nullptr ? &seats : nullptr);
    }
    if (directPlay != nullptr) {
        directPlay->Close();
        directPlay->Release();
    }
    return result;
}
