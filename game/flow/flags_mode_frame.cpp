// The capture-the-flags mode's tick: the groups' hold counters, which side holds which flag, the
// captures and their rewards, the score race, and the countdowns that end the local player's game.
// Every rule reads only shared state (units, players, the tick, the mode's tables), so every peer
// decides alike; what only the local machine does (countdowns on the screen, texts, phrases, the local
// player's end through the command queue) never feeds back into the battle.
#include "engine/log/debug_log.h"
#include "engine/text/text.h"
#include "game/flow/arrival.h"
#include "game/flow/command_queue.h"
#include "game/flow/flags_mode_local.h"
#include "game/flow/flow.h"
#include "game/session/session.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/world/map/entry_points.h"
#include "game/world/mission/mission_objects.h"
#include "game/world/mission/phrases.h"
#include "game/world/mission/players.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

namespace {

// Language texts of the mode's tick.
constexpr uint32_t TEXT_GROUP_CAPTURED = 75; // value 2: the group's symbol as a text value
constexpr uint32_t TEXT_SUPPORT_COMING = 76; // value 2: the support's delay in ticks
constexpr uint32_t TEXT_END_COUNTDOWN = 77;  // value 2: the ticks left
constexpr uint32_t TEXT_START_COUNTDOWN = 170;
constexpr uint32_t TEXT_CAPTURE_OWN = 173;
constexpr uint32_t TEXT_CAPTURE_ENEMY = 176;
// The screen's countdowns: the start delay, the only group's capture, the local player's end.
constexpr int32_t COUNTDOWN_START = 0;
constexpr int32_t COUNTDOWN_CAPTURE = 1;
constexpr int32_t COUNTDOWN_END = 2;
// The group symbols of the font follow one another from this character on.
constexpr uint8_t GROUP_SYMBOL_FIRST = 0x81;
// The tick's periodic steps: the score race every 32 ticks, holders and captures and the local
// player's forces every 16, on ticks of their own.
constexpr uint32_t SCORE_PERIOD = 32;
constexpr uint32_t SCORE_PHASE = 28;
constexpr uint32_t HOLDERS_PERIOD = 16;
constexpr uint32_t HOLDERS_PHASE = 14;
constexpr uint32_t FORCES_PHASE = 15;
// The end countdown reminds the player every 30 seconds.
constexpr int32_t END_REMINDER_TICKS = 750;
constexpr int32_t COUNTDOWN_NONE = -1;
constexpr int32_t NO_SIDE = -1;

uint32_t ticksOf(uint32_t seconds) {
    return seconds * FLAGS_TICKS_PER_SECOND;
}

uint32_t sideBit(int32_t side) {
    return 1u << static_cast<uint32_t>(side);
}

bool isPlaying(uint8_t kind) {
    return kind == PLAYER_HUMAN || kind == PLAYER_COMPUTER;
}

// The local player's side, or NO_SIDE for a local player outside the playing owners.
int32_t localSide() {
    if (Net::localPlayer >= static_cast<uint32_t>(GAME_STAT_PLAYERS))
        return NO_SIDE;
    const uint8_t side = players[Net::localPlayer].side;
    return side < FLAG_SIDE_COUNT ? side : NO_SIDE;
}

bool localIsPlaying() {
    return Net::localPlayer < static_cast<uint32_t>(GAME_STAT_PLAYERS) &&
           isPlaying(players[Net::localPlayer].kind);
}

// A language text of the mode posted for the local player: value 1 is the player, the further values
// follow from value 2 on.
void postText(uint32_t textId, std::initializer_list<uint32_t> further = {}) {
    if (gameTexts == nullptr || textId >= gameTextCount || gameTexts[textId] == nullptr)
        return;
    messageLog.values[1] = Net::localPlayer;
    int slot = 2;
    for (const uint32_t value : further)
        if (slot < MESSAGE_VALUE_COUNT)
            messageLog.values[slot++] = value;
    messageLog.addf(-1, -1, "%s", gameTexts[textId]);
}

// Whether an end-of-game command is already waiting in the local queue. The rules that end the local
// player's game hold on every tick until the command is executed; asking once is enough.
bool endAlreadyAsked() {
    for (int32_t i = 0; i < CommandQueue::count; ++i)
        if (CommandQueue::commands[i].code == COMMAND_GAME && CommandQueue::commands[i].x == GAME_END)
            return true;
    return false;
}

// The local player, still in the game, asks for its end with the code; the command decides it on
// every peer.
void askLocalEnd(CGame& mode, int32_t code) {
    if (Net::localPlayer >= static_cast<uint32_t>(GAME_STAT_PLAYERS) ||
        players[Net::localPlayer].kind != PLAYER_HUMAN || endAlreadyAsked())
        return;
    mode.requestEndGame(code, GAME_EXIT_NOT_ASKED);
}

// Octagonal distance between two cells.
int32_t octagonalDistance(int32_t dx, int32_t dy) {
    dx = std::abs(dx);
    dy = std::abs(dy);
    return std::max(dx, dy) + std::min(dx, dy) / 2;
}

// Whether every player still playing (human or computer) is on the side.
bool sideIsAlone(int32_t side) {
    for (int p = 0; p < GAME_STAT_PLAYERS; ++p)
        if (isPlaying(players[p].kind) && players[p].side != side)
            return false;
    return true;
}

// The planes a reward adds, no more than a group can hold.
int32_t planesToAdd(const PlayerPlaneGroup& group, uint32_t count) {
    const int64_t room = int64_t{PLANE_GROUP_SAVE_MOST} - group.planeCount();
    return static_cast<int32_t>(std::clamp<int64_t>(count, 0, std::max<int64_t>(room, 0)));
}

// The zones of an entry point as the arrivals take them; none for an entry point outside the table.
int32_t entryZones(int32_t entry, uint8_t (&zones)[ENTRY_POINT_MAX_ZONES]) {
    if (entry < 0 || entry >= ENTRY_POINT_COUNT)
        return 0;
    const EntryPoint& point = g_entryPoints[entry];
    const int32_t count = std::clamp(point.zoneCount, 0, ENTRY_POINT_MAX_ZONES);
    for (int32_t i = 0; i < count; ++i)
        zones[i] = static_cast<uint8_t>(point.zones[i]);
    return count;
}

} // namespace

void flagArrival(uint32_t player, SupportEntry* entry, int32_t entryPoint, int32_t delay) {
    uint8_t zones[ENTRY_POINT_MAX_ZONES] = {};
    const int32_t count = entryZones(entryPoint, zones);
    (void)Arrivals::create(player, entry, entryPoint, count, zones, delay);
}

namespace {

// The side that wins the score race: each side's value is the sum of its players' scores (or, with
// the best-player option, its best player's); the side first by value wins when it reached winScore
// and the second is not level with it. NO_SIDE for none.
int32_t scoreWinner(const CGameFlags& mode) {
    // Signed and in 64 bits: a loser's negative score lowers its side, and no sum wraps.
    int64_t value[FLAG_SIDE_COUNT] = {};
    const bool bestPlayer = (mode.options.optionBits & FLAGS_OPTION_BEST_PLAYER) != 0;
    for (int p = 0; p < GAME_STAT_PLAYERS; ++p) {
        const uint8_t kind = players[p].kind;
        const uint8_t side = players[p].side;
        if ((kind != PLAYER_HUMAN && kind != PLAYER_LEFT) || side >= FLAG_SIDE_COUNT)
            continue;
        if (!bestPlayer)
            value[side] += mode.score[p];
        else if (mode.score[p] > value[side])
            value[side] = mode.score[p];
    }
    int32_t order[FLAG_SIDE_COUNT] = {0, 1, 2, 3};
    std::stable_sort(std::begin(order), std::end(order),
                     [&](int32_t a, int32_t b) { return value[a] > value[b]; });
    if (value[order[0]] < int64_t{mode.options.winScore} || value[order[0]] == value[order[1]])
        return NO_SIDE;
    return order[0];
}

// The mode's tick, step by step, on the mode's tables.
class FlagsTick {
  public:
    explicit FlagsTick(CGameFlags& mode) : mode_(mode), tick_(session.tickCount), local_(localSide()) {}

    void run() {
        countHolding();
        showStartCountdown();
        showCaptureCountdown();
        if (tick_ % SCORE_PERIOD == SCORE_PHASE && mode_.options.winScore != 0)
            runScoreRace();
        if (tick_ % HOLDERS_PERIOD == HOLDERS_PHASE)
            findHoldersAndCaptures();
        else if (tick_ % HOLDERS_PERIOD == FORCES_PHASE && localIsPlaying())
            checkLocalForces();
        if (local_ != NO_SIDE && sideIsAlone(local_))
            askLocalEnd(mode_, GAME_END_VICTORY);
        runEndCountdown();
    }

  private:
    void countHolding();
    void showStartCountdown() const;
    void showCaptureCountdown() const;
    void runScoreRace();
    void findHoldersAndCaptures();
    void markHolders();
    void settleContests();
    void capture(int32_t group, int32_t side);
    void reward(int32_t group, uint32_t player);
    void checkLocalForces();
    void shortenEndCountdown(uint32_t seconds);
    void runEndCountdown();

    CGameFlags& mode_;
    uint32_t tick_;
    int32_t local_;
};

// Each group's capturing side holds on; the others start again, as the options say.
void FlagsTick::countHolding() {
    const uint32_t bits = mode_.options.optionBits;
    for (int32_t g = 0; g < mode_.groupCount; ++g) {
        FlagGroup& group = mode_.groups[g];
        const bool someoneCaptures = group.capturingSide != NO_SIDE;
        for (int32_t s = 0; s < FLAG_SIDE_COUNT; ++s) {
            if (s == group.capturingSide)
                ++group.holdTicks[s];
            else if ((bits & FLAGS_OPTION_KEEP_HOLD) == 0 &&
                     (someoneCaptures || (bits & FLAGS_OPTION_RESET_ALWAYS) != 0))
                group.holdTicks[s] = 0;
        }
    }
}

void FlagsTick::showStartCountdown() const {
    const uint32_t delay = ticksOf(mode_.options.startDelay);
    if (tick_ < delay)
        showCountdown(COUNTDOWN_START, static_cast<int32_t>(delay - tick_), TEXT_START_COUNTDOWN);
    else
        hideCountdown(COUNTDOWN_START);
}

void FlagsTick::showCaptureCountdown() const {
    if (mode_.groupCount != 1)
        return;
    const FlagGroup& group = mode_.groups[0];
    if (group.capturingSide == NO_SIDE) {
        hideCountdown(COUNTDOWN_CAPTURE);
        return;
    }
    const int64_t left = int64_t{ticksOf(mode_.options.captureTime)} - group.holdTicks[group.capturingSide];
    showCountdown(COUNTDOWN_CAPTURE, static_cast<int32_t>(std::max<int64_t>(left, 0)),
                  group.capturingSide == local_ ? TEXT_CAPTURE_OWN : TEXT_CAPTURE_ENEMY);
}

void FlagsTick::runScoreRace() {
    const int32_t winner = scoreWinner(mode_);
    if (winner != NO_SIDE && winner != local_)
        askLocalEnd(mode_, GAME_END_DEFEAT);
}

void FlagsTick::findHoldersAndCaptures() {
    markHolders();
    settleContests();
    const bool started = tick_ >= ticksOf(mode_.options.startDelay);
    const uint32_t needed = ticksOf(mode_.options.captureTime);
    for (int32_t g = 0; g < mode_.groupCount; ++g) {
        FlagGroup& group = mode_.groups[g];
        group.capturingSide = NO_SIDE;
        for (int32_t s = 0; s < FLAG_SIDE_COUNT; ++s) {
            const bool allowed = (group.allowedSides & sideBit(s)) != 0;
            const bool holdsAll = (mode_.sideFlags[s] & group.flagMask) == group.flagMask;
            if (!allowed || !holdsAll || !started)
                continue;
            group.capturingSide = s;
            if (group.holdTicks[s] >= needed)
                capture(g, s);
        }
    }
}

// Every living unit of a player marks, for its side, each flag of a group that it stands near: one
// walk of the unit list. The flags are sorted by column, so that a unit looks only at the few whose
// column lies within the range of its own.
void FlagsTick::markHolders() {
    struct Flag {
        int32_t x, y;
        uint32_t bit;
    };
    Flag flags[FLAG_COUNT];
    int32_t count = 0;
    for (int32_t f = 0; f < FLAG_COUNT; ++f)
        if (mode_.groupOfFlag[f] >= 0)
            flags[count++] = {g_misObjects[f].x, g_misObjects[f].y, 1u << static_cast<uint32_t>(f)};
    std::fill(std::begin(mode_.sideFlags), std::end(mode_.sideFlags), 0u);
    const int32_t range = mode_.captureRange;
    if (count == 0 || range <= 0)
        return;
    // The order among flags of one column does not matter: a unit marks every one it stands near.
    std::sort(flags, flags + count, [](const Flag& a, const Flag& b) { return a.x < b.x; });
    const Flag* const begin = flags;
    const Flag* const end = flags + count;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        if (unit->owner >= GAME_STAT_PLAYERS)
            continue;
        // Within octagonal distance below the range, the columns differ by less than the range.
        const int32_t x = unit->cellX;
        const int32_t y = unit->cellY;
        const Flag* flag = std::lower_bound(begin, end, x - range + 1,
                                            [](const Flag& f, int32_t column) { return f.x < column; });
        uint32_t near = 0;
        for (; flag != end && flag->x < x + range; ++flag)
            if (octagonalDistance(x - flag->x, y - flag->y) < range)
                near |= flag->bit;
        const uint8_t side = players[unit->owner].side;
        if (near != 0 && side < FLAG_SIDE_COUNT && unit->isAlive())
            mode_.sideFlags[side] |= near;
    }
}

// A flag that one side marks is held by it; one that several sides mark is nobody's.
void FlagsTick::settleContests() {
    uint32_t seen = 0;
    uint32_t contested = 0;
    for (const uint32_t flags : mode_.sideFlags) {
        contested |= seen & flags;
        seen |= flags;
    }
    for (uint32_t& flags : mode_.sideFlags)
        flags &= ~contested;
    for (int32_t f = 0; f < FLAG_COUNT; ++f) {
        mode_.sideOfFlag[f] = NO_SIDE;
        for (int32_t s = 0; s < FLAG_SIDE_COUNT; ++s)
            if ((mode_.sideFlags[s] >> f & 1u) != 0)
                mode_.sideOfFlag[f] = s;
    }
}

void FlagsTick::capture(int32_t g, int32_t side) {
    FlagGroup& group = mode_.groups[g];
    // Every machine logs the capture at the same tick: the log of one tells what all saw.
    logf("flags: side %d captured group %d at tick %u\n", side, g, tick_);
    if (mode_.groupCount == 1) {
        // Capturing the only group wins the game: every other side loses.
        if (side != local_)
            askLocalEnd(mode_, GAME_END_DEFEAT);
        return;
    }
    if (mode_.once != 0)
        group.allowedSides = 0;
    else if ((mode_.options.optionBits & FLAGS_OPTION_REPEAT) == 0)
        group.allowedSides &= ~sideBit(side);
    else
        group.holdTicks[side] = 0;
    for (uint32_t p = 0; p < static_cast<uint32_t>(GAME_STAT_PLAYERS); ++p)
        if (isPlaying(players[p].kind) && players[p].side == side)
            reward(g, p);
}

// What a capture brings a player of the capturing side: its support calls, planes and allowance, and
// for the local player the texts and phrases.
void FlagsTick::reward(int32_t g, uint32_t player) {
    const FlagGroup& group = mode_.groups[g];
    const bool local = player == Net::localPlayer;
    if (local) {
        const char symbol[] = {static_cast<char>(GROUP_SYMBOL_FIRST + g), '\0'};
        postText(TEXT_GROUP_CAPTURED, {MessageLog::textValue(symbol)});
        for (int32_t c = 0; c < group.supportCount; ++c)
            if (std::find(group.supportDelay, group.supportDelay + c, group.supportDelay[c]) ==
                group.supportDelay + c)
                postText(TEXT_SUPPORT_COMING, {group.supportDelay[c]});
    }
    const uint8_t nation = players[player].nation;
    const int32_t entry = mode_.entryOfPlayer[player];
    for (int32_t c = 0; c < group.supportCount; ++c)
        if (nation < FLAG_NATIONS)
            flagArrival(player, group.support[c][nation], entry, static_cast<int32_t>(group.supportDelay[c]));
    for (int32_t i = 0; i < group.planeCount; ++i) {
        PlayerPlaneGroup& planes = players[player].planeGroups[group.planes[i].planeGroup];
        (void)planes.addPlanes(planesToAdd(planes, group.planes[i].value));
    }
    for (int32_t i = 0; i < group.allowanceCount; ++i)
        (void)players[player].planeGroups[group.allowance[i].planeGroup].addAllowance(
            static_cast<int32_t>(group.allowance[i].value));
    if (local)
        for (int32_t i = 0; i < group.phraseCount; ++i)
            if (const Phrase* phrase = missionPhrase(group.phrases[i]))
                phrase->say(-1, -1);
}

// The local player's units and support on the way, and its side's: no flags or no units start the
// end countdown, and a side without either has lost.
void FlagsTick::checkLocalForces() {
    const uint32_t me = Net::localPlayer;
    int64_t mine = 0;
    int64_t ours = 0;
    for (Unit* unit = unitList; unit != nullptr && (mine == 0 || ours == 0); unit = unit->nextUnit) {
        if (unit->owner >= GAME_STAT_PLAYERS || !unit->isAlive() || players[unit->owner].side != local_)
            continue;
        ++ours;
        if (unit->owner == me)
            ++mine;
    }
    for (const std::unique_ptr<Arrival>& arrival : Arrivals::list) {
        if (mine != 0 && ours != 0)
            break;
        if (arrival->finished() || arrival->owner >= GAME_STAT_PLAYERS ||
            players[arrival->owner].side != local_)
            continue;
        const int32_t coming = arrival->pendingCount();
        ours += coming;
        if (arrival->owner == me)
            mine += coming;
    }
    const bool holdsFlag = local_ != NO_SIDE && mode_.sideFlags[local_] != 0;
    if (!holdsFlag)
        shortenEndCountdown(mode_.options.noFlagsTime);
    if (mine == 0) {
        shortenEndCountdown(mode_.options.noUnitsTime);
        if (ours == 0)
            askLocalEnd(mode_, GAME_END_DEFEAT);
    } else if (holdsFlag) {
        mode_.endCountdown = COUNTDOWN_NONE;
    }
}

// A countdown that already runs is only ever shortened.
void FlagsTick::shortenEndCountdown(uint32_t seconds) {
    const int64_t ticks = int64_t{seconds} * FLAGS_TICKS_PER_SECOND;
    if (ticks == 0 || ticks > INT32_MAX)
        return;
    if (mode_.endCountdown == COUNTDOWN_NONE || ticks < mode_.endCountdown)
        mode_.endCountdown = static_cast<int32_t>(ticks);
}

void FlagsTick::runEndCountdown() {
    int32_t& left = mode_.endCountdown;
    if (left < 0) {
        hideCountdown(COUNTDOWN_END);
        return;
    }
    showCountdown(COUNTDOWN_END, left, TEXT_MISSION_COUNTDOWN);
    if (left == 0) {
        askLocalEnd(mode_, GAME_END_DEFEAT);
        return;
    }
    if (left % END_REMINDER_TICKS == 0)
        postText(TEXT_END_COUNTDOWN, {static_cast<uint32_t>(left)});
    --left;
}

} // namespace

void CGameFlags::frame() {
    FlagsTick(*this).run();
}
