// The game modes' common part and single play: the statistics of kills, losses and score, the end of
// the game for a player, the in-game save, a player leaving, and the settings section of each mode.
#include "engine/file/resource_stream.h"
#include "engine/log/error_box.h"
#include "engine/text/text.h"
#include "engine/text/tokenizer.h"
#include "game/flow/command_queue.h"
#include "game/flow/flow.h"
#include "game/session/session.h"
#include "game/units/avia_list.h"
#include "game/units/soldier_record.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/avia_desc.h"
#include "game/world/desc/desc_script.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/mission/mission.h"
#include "game/world/mission/players.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>

namespace {

// What the end codes show the local player and add to its score. Codes 4 and 5 only end its game.
struct EndCodeRule {
    uint32_t confirmText = 0; // 0: no end-of-game box
    bool winBonus = false;
    bool lossPenalty = false;
    bool leaves = false; // the player's leave command follows
};
constexpr EndCodeRule END_CODE_RULES[] = {
    {.confirmText = TEXT_EXIT_OTHER},                       // 0 none
    {.confirmText = TEXT_EXIT_VICTORY, .winBonus = true},   // 1 victory
    {.confirmText = TEXT_EXIT_DEFEAT, .lossPenalty = true}, // 2 defeat
    {.leaves = true},                                       // 3 leave
    {},                                                     // 4 dropped
    {},                                                     // 5
};
constexpr int32_t END_CODE_RULE_COUNT = 6;

// The text a player's leaving posts, by reason (LEFT_*). A player absent from the session a network
// savegame was loaded into has left it as one who left by command did: there is no text of its own.
constexpr uint32_t PLAYER_LEFT_TEXTS[] = {TEXT_PLAYER_LEFT + LEFT_OUT_OF_STEP, TEXT_PLAYER_LEFT + LEFT_SILENT,
                                          TEXT_PLAYER_LEFT + LEFT_BY_COMMAND,
                                          TEXT_PLAYER_LEFT + LEFT_BY_COMMAND};

bool isPlayerIndex(uint32_t player) {
    return player < static_cast<uint32_t>(PLAYER_COUNT);
}

// A language text of the game posted as it stands: value 1 is the player, the further values follow
// from value 2 on, for the text's markup to show ("v2".."v9", or "\x01 vD" for a text value).
void postGameText(uint32_t textId, uint32_t player, std::initializer_list<uint32_t> further = {}) {
    if (gameTexts == nullptr || textId >= gameTextCount || gameTexts[textId] == nullptr)
        return;
    messageLog.values[1] = player;
    int slot = 2;
    for (const uint32_t value : further)
        if (slot < MESSAGE_VALUE_COUNT)
            messageLog.values[slot++] = value;
    messageLog.addf(-1, -1, "%s", gameTexts[textId]);
}

// A victory adds what the winner still has: its living units, its flying planes, and the usable planes
// of its first plane groups.
int64_t remainingForcesScore(uint32_t player) {
    int64_t total = 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if (unit->owner == player && unit->desc != nullptr && unit->isAlive())
            total += unit->desc->scoreValue;
    for (Avia* plane = AviaList::first(); plane != nullptr; plane = AviaList::next(*plane))
        if (AviaList::owner(*plane) == player)
            total += planeScoreValue(*plane);
    for (int g = 0; g < GAME_SCORED_PLANE_GROUPS; ++g) {
        const PlayerPlaneGroup& group = players[player].planeGroups[g];
        if (group.type != nullptr)
            total += int64_t{group.planeCount()} * static_cast<const AviaDesc*>(group.type)->scoreValue;
    }
    return total;
}

// Whether every player still in the game, human or computer, is on the side. Kinds only ever move
// away from these two, so a side that is alone stays alone.
bool onlySideInGame(uint8_t side) {
    for (uint32_t p = 0; p < static_cast<uint32_t>(GAME_STAT_PLAYERS); ++p) {
        const uint8_t kind = players[p].kind;
        if ((kind == PLAYER_HUMAN || kind == PLAYER_COMPUTER) && players[p].side != side)
            return false;
    }
    return true;
}

// The single mode's extra for a lost unit that came with called support: it goes back to the support
// line when that returns.
void noteSupportLoss(const UnitDesc& desc, const Unit& unit, uint8_t squad) {
    const uint32_t support = supportNumberOf(unit);
    if (support != 0 && unit.owner < GAME_STAT_PLAYERS)
        supportUnitLost(desc, unit.owner, squad, support - 1);
}

} // namespace

bool CGame::loadSettings() {
    DescScript script;
    ResourceStream dataFiles;
    if (!script.open(sectionName(), dataFiles))
        return false;
    Tokenizer words;
    while (script.readLine(words))
        if (!parseLine(words))
            showError(CGAME_TAG, CGAME_KEY_ERROR, sectionName(), words.text[0]);
    return true;
}

void CGame::menuInfo() const {
    if (!session.networkGame || Net::localPlayer >= GAME_STAT_PLAYERS)
        return;
    const uint32_t player = Net::localPlayer;
    const MissionStats::PlayerCensus census = MissionStats::census(player);
    const int32_t soonest = census.arriving > 0 ? smallestArrivalCountdown(player) : 0;
    postGameText(TEXT_MENU_INFO, player,
                 {static_cast<uint32_t>(score[player]), static_cast<uint32_t>(census.manned),
                  static_cast<uint32_t>(census.unmanned), static_cast<uint32_t>(census.supportAvailable),
                  static_cast<uint32_t>(census.arriving), static_cast<uint32_t>(soonest)});
}

void CGame::requestSave(uint32_t player, const char* name, const uint8_t* identity) {
    if (!isPlayerIndex(player) || name == nullptr)
        return;
    const uint8_t kind = players[player].kind;
    if (kind != PLAYER_HUMAN && kind != PLAYER_LEFT)
        return;
    SaveRequest request{player, name, identity != nullptr, {}};
    if (identity != nullptr)
        std::memcpy(request.identity, identity, sizeof request.identity);
    saveRequests_.push_back(std::move(request));
}

void announceSavedGame(uint32_t player, const char* name) {
    postGameText(session.networkGame ? TEXT_SAVED_NETWORK : TEXT_SAVED_SINGLE, player,
                 {MessageLog::textValue(name)});
}

void CGame::endGameForPlayer(uint32_t player, int32_t code) {
    if (!isPlayerIndex(player) || players[player].kind != PLAYER_HUMAN)
        return;
    if (code == GAME_END_VICTORY && player < GAME_STAT_PLAYERS)
        addScore(player, remainingForcesScore(player));
    players[player].setLeft();
    // The bonus or penalty of the end goes to the player's score on every machine: the score is shared
    // state (the flags mode's score race reads it), so adding it only where the player is local would
    // part the machines' worlds.
    if (code >= 0 && code < END_CODE_RULE_COUNT && player < GAME_STAT_PLAYERS) {
        if (END_CODE_RULES[code].winBonus)
            addScore(player, miscTables.settings.winScore);
        if (END_CODE_RULES[code].lossPenalty)
            addScore(player, miscTables.settings.looseScore);
    }
    if (player == Net::localPlayer) {
        result = code;
        if (code >= 0 && code < END_CODE_RULE_COUNT) {
            const EndCodeRule& rule = END_CODE_RULES[code];
            if (rule.confirmText != 0)
                showConfirmExit(rule.confirmText);
            if (rule.leaves)
                (void)CommandQueue::pushLeaveGame();
            if (code >= GAME_END_LEAVE)
                result = GAME_END_DEFEAT;
        }
    }
    postGameText(TEXT_GAME_ENDED + static_cast<uint32_t>(code), player);
}

void CGame::endGameSentBy(uint32_t player, int32_t code) {
    if (maySendEndCode(player, code))
        endGameFor(player, code);
}

void CGame::onPlayerLeft(uint32_t player, uint32_t reason) {
    if (!isPlayerIndex(player))
        return;
    const uint8_t kind = players[player].kind;
    if (kind == PLAYER_NONE || kind == PLAYER_REMOVED)
        return;
    endGameFor(player, GAME_END_DROPPED);
    players[player].setRemoved();
    if (reason < std::size(PLAYER_LEFT_TEXTS))
        postGameText(PLAYER_LEFT_TEXTS[reason], player);
}

void CGame::requestEndGame(int32_t code, int32_t exit) {
    Replay::setStopped();
    if (exit == GAME_EXIT_NOT_ASKED) {
        (void)CommandQueue::pushEndGame(static_cast<uint16_t>(code));
        return;
    }
    exitRequest = exit;
    const bool stillPlaying =
        isPlayerIndex(Net::localPlayer) && players[Net::localPlayer].kind == PLAYER_HUMAN;
    if (stillPlaying)
        (void)CommandQueue::pushEndGame(static_cast<uint16_t>(code));
    else
        (void)CommandQueue::pushLeaveGame();
}

void CGame::clearStats() {
    for (auto& row : kills)
        for (uint32_t& value : row)
            value = 0;
    for (auto& row : losses)
        for (uint32_t& value : row)
            value = 0;
    for (int32_t& value : score)
        value = 0;
}

void CGame::clearState() {
    result = GAME_RESULT_UNDECIDED;
    exitRequest = GAME_EXIT_NONE;
}

// Single play.

bool CGameSingle::load() {
    return loadSettings();
}
bool CGameSingle::readMissionDesc() {
    return ::readMissionDesc();
}
bool CGameSingle::afterWorldLoaded() {
    return true;
}
bool CGameSingle::resetStats() {
    clearStats();
    return true;
}
bool CGameSingle::initState() {
    clearState();
    return true;
}
bool CGameSingle::afterStart() {
    return true;
}
void CGameSingle::shutdown() {}

void CGameSingle::frame() {
    const int32_t countdown = MissionScripts::countdown();
    if (countdown >= 0)
        showCountdown(0, countdown, TEXT_MISSION_COUNTDOWN);
}

void CGameSingle::creditUnitKill(const Unit& unit) {
    if (unit.desc == nullptr)
        return;
    creditDesc(unit.owner, unit.lastAttackerOwner, *unit.desc);
    noteSupportLoss(*unit.desc, unit, unit.squad);
}

void CGameSingle::creditOccupantKill(const SoldierRecord& record, const Unit& vehicle) {
    if (record.desc == nullptr)
        return;
    creditDesc(vehicle.owner, vehicle.lastAttackerOwner, *record.desc);
    noteSupportLoss(*record.desc, vehicle, record.squad);
}

void CGameSingle::endGameFor(uint32_t player, int32_t code) {
    endGameForPlayer(player, code);
    // Whoever the game ended for, the single game stands still from here.
    session.pauseFlags |= PAUSE_GAME_OVER;
}

bool CGameSingle::maySendEndCode(uint32_t player, int32_t code) const {
    return code == GAME_END_VICTORY || CGame::maySendEndCode(player, code);
}

CGameFlags::CGameFlags() {
    std::fill(std::begin(groupOfFlag), std::end(groupOfFlag), -1);
    std::fill(std::begin(sideOfFlag), std::end(sideOfFlag), -1);
}

// Capture the flags: the common bodies; its start and a player's end are in flags_mode_start.cpp.

bool CGameFlags::load() {
    return loadSettings();
}
bool CGameFlags::readMissionDesc() {
    return ::readMissionDesc();
}
bool CGameFlags::afterWorldLoaded() {
    return true;
}
void CGameFlags::shutdown() {}

void CGameFlags::creditUnitKill(const Unit& unit) {
    if (unit.desc != nullptr)
        creditDesc(unit.owner, unit.lastAttackerOwner, *unit.desc);
}

void CGameFlags::creditOccupantKill(const SoldierRecord& record, const Unit& vehicle) {
    if (record.desc != nullptr)
        creditDesc(vehicle.owner, vehicle.lastAttackerOwner, *record.desc);
}

bool CGameFlags::maySendEndCode(uint32_t player, int32_t code) const {
    if (code != GAME_END_VICTORY)
        return CGame::maySendEndCode(player, code);
    return isPlayerIndex(player) && onlySideInGame(players[player].side);
}
