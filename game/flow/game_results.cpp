// The game's results for the menu: when the session ends, the outcome, the follow-up mission, the play
// time and one result per player who took part are written into the host's shared record, which the
// menu reads when it is loaded again.
#include "engine/frame/host_records.h"
#include "game/flow/flow.h"
#include "game/session/session.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/mission/players.h"
#include "platform/win32/win32.h"

#include <cstring>

namespace {

struct Outcome {
    int32_t outcome;
    int32_t nextMission;
    int32_t nextMissionArg;
};

// The outcome of the local player's game: an asked exit wins over the result.
Outcome outcomeOf(const CGame& game) {
    // The exit wish is tested first because it can be set while the result is still undecided or
    // already decided. It carries no follow-up mission, so whatever the scripts chose is dropped.
    if (game.exitRequest != GAME_EXIT_NONE) {
        const int32_t outcome = game.exitRequest == GAME_EXIT_LOAD      ? OUTCOME_LOAD_SAVE
                                : game.exitRequest == GAME_EXIT_RESTART ? OUTCOME_RESTART
                                                                        : OUTCOME_QUIT;
        return {outcome, NEXT_MISSION_NONE, 0};
    }
    // Only the two mission fields are used from here; each case below supplies its own outcome, so
    // the 0 is a filler.
    const Outcome scripted{0, MissionScripts::nextMission(), MissionScripts::nextMissionArg()};
    switch (game.result) {
    case GAME_RESULT_UNDECIDED:
    case GAME_END_NONE:
        return {OUTCOME_NO_RESULT, scripted.nextMission, scripted.nextMissionArg};
    case GAME_END_VICTORY:
        return {OUTCOME_VICTORY, scripted.nextMission, scripted.nextMissionArg};
    case GAME_END_DEFEAT:
        return {OUTCOME_DEFEAT, scripted.nextMission, scripted.nextMissionArg};
    // endGameForPlayer turns codes from GAME_END_LEAVE up into GAME_END_DEFEAT, so those reach the
    // case above and keep the scripted mission.
    default:
        return {OUTCOME_DEFEAT, NEXT_MISSION_NONE, 0};
    }
}

// Players who left or were removed still count, so their kills, losses and score reach the menu.
bool tookPart(const Player& player) {
    return player.kind == PLAYER_HUMAN || player.kind == PLAYER_COMPUTER || player.kind == PLAYER_LEFT ||
           player.kind == PLAYER_REMOVED;
}

} // namespace

// Tries the highest rank first, which relies on starScore rising with its index. With thresholds
// 100, 200 and 300, a score of 250 fails rank 3 and returns 2; a score below all of them returns
// 0.
uint32_t rankOfScore(int32_t score) {
    for (int32_t rank = STAR_SCORE_COUNT; rank >= 1; --rank)
        if (score >= miscTables.settings.starScore[rank - 1])
            return static_cast<uint32_t>(rank);
    return 0;
}

void writeGameResults() {
    SharedRecord* shared = session.sharedRecord;
    if (shared == nullptr || g_gameMode == nullptr)
        return;
    const CGame& game = *g_gameMode;
    const Outcome outcome = outcomeOf(game);
    shared->outcome = outcome.outcome;
    shared->nextMission = outcome.nextMission;
    shared->nextMissionArg = outcome.nextMissionArg;
    static_assert(PLAYER_RESULT_COUNT == GAME_STAT_PLAYERS);
    for (uint32_t index = 0; index < static_cast<uint32_t>(PLAYER_RESULT_COUNT); ++index) {
        const Player& player = players[index];
        // A skipped slot keeps whatever the shared record already held.
        if (!tookPart(player))
            continue;
        PlayerResult& result = shared->results[index];
        static_assert(sizeof result.name >= PLAYER_NAME_SIZE);
        std::memcpy(result.name, player.name, PLAYER_NAME_SIZE);
        result.identity = player.colour;
        result.tableByte3 = player.nation;
        result.tableByte4 = player.side;
        // The destination's size sets the length, so both rows must keep the same class count and
        // element width.
        std::memcpy(result.kills, game.kills[index], sizeof result.kills);
        std::memcpy(result.losses, game.losses[index], sizeof result.losses);
        // A negative score keeps its bit pattern here, while the rank is taken from the signed
        // value.
        result.score = static_cast<uint32_t>(game.score[index]);
        result.rank = rankOfScore(game.score[index]);
        // timeGetTime counts milliseconds; 125999 elapsed become 125 whole seconds.
        shared->playSeconds = (timeGetTime() - session.sessionStartTime) / 1000;
    }
}
