// The capture-the-flags mode's start and a player's end: its settings section, the players' start
// positions, the binding of flags to their groups, the players' headings, the flag colours and the
// first view, and what the end of the game takes from a player.
#include "engine/bytes/little_endian.h"
#include "engine/data/data.h"
#include "engine/file/resource_stream.h"
#include "engine/log/debug_log.h"
#include "engine/log/error_box.h"
#include "engine/text/text.h"
#include "engine/text/tokenizer.h"
#include "game/flow/arrival.h"
#include "game/flow/flow.h"
#include "game/flow/start_positions.h"
#include "game/session/session.h"
#include "game/units/unit_registry.h"
#include "game/view/user_palette.h"
#include "game/view/view.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/map/entry_points.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr const char* CGAME_FLAGS_TAG = "CGAME_FLAGS";
constexpr const char* FILE_NOT_FOUND = "File not found %s\n";
constexpr const char* NO_FLAG_COLOURS = "the flag colours cannot be set on \"%s\"\n";
// Language texts of the start.
constexpr uint32_t TEXT_NO_START_POSITION = 156;  // a player finds no free start position of its side
constexpr uint32_t TEXT_FLAG_IN_TWO_GROUPS = 157; // with the flag number

// The flag colours of "user.pl": colour 0 for a group no longer to be captured, then one per group.
constexpr int32_t FLAG_COLOURS = FLAG_GROUP_COUNT + 1;
constexpr uint32_t FLAG_COLOURS_OFFSET = 256;
constexpr uint32_t FLAG_COLOURS_END = FLAG_COLOURS_OFFSET + 2 * FLAG_COLOURS;
static_assert(FLAG_COLOURS_END <= USER_PALETTE_BYTES);
// The file of the flag animation that draws the flag itself, in the group colours.
constexpr int32_t FLAG_ANIMATION_FLAG_FILE = 0;

// A map cell's screen position: the isometric diamond's top corner plus half its height.
constexpr int32_t CELL_SCREEN_HALF_WIDTH = 32;
constexpr int32_t CELL_SCREEN_HALF_HEIGHT = 16;

// The settings keys that set an integer of the mode, and those accepted and ignored because the
// room's options rule them.
struct FlagsIntKey {
    const char* key;
    int32_t CGameFlags::*member;
};
constexpr FlagsIntKey FLAGS_INT_KEYS[] = {
    {"capturerange", &CGameFlags::captureRange},
    {"once", &CGameFlags::once},
};
constexpr const char* FLAGS_IGNORED_KEYS[] = {"noflagstime", "nounitstime"};
constexpr const char* FLAGS_ANIMATION_KEY = "animat";

// The end codes whose player's units are destroyed; those of the codes above them go to its team mates.
constexpr int32_t LAST_CODE_REMOVING_UNITS = GAME_END_DEFEAT;
constexpr int32_t LAST_CODE_SHARING_UNITS = 5;

const char* gameText(uint32_t textId) {
    if (gameTexts == nullptr || textId >= gameTextCount)
        return nullptr;
    return gameTexts[textId];
}

// A language text in the mode's error box; a text the language files lack is shown by its number.
void reportText(uint32_t textId) {
    if (const char* text = gameText(textId))
        showError(CGAME_FLAGS_TAG, "%s", text);
    else
        showError(CGAME_FLAGS_TAG, "text %u", textId);
}
void reportText(uint32_t textId, int32_t value) {
    if (const char* text = gameText(textId))
        showError(CGAME_FLAGS_TAG, "%s %d", text, value);
    else
        showError(CGAME_FLAGS_TAG, "text %u %d", textId, value);
}

bool playsWithArmy(const Player& player) {
    return player.kind == PLAYER_HUMAN || player.kind == PLAYER_COMPUTER;
}

// The first dealt entry point of the side that has no player yet; -1 when none is left.
int32_t freeEntryOfSide(uint8_t side) {
    for (int32_t e = 0; e < ENTRY_POINT_COUNT; ++e)
        if (g_entryPoints[e].side == side && g_entryPoints[e].player == ENTRY_POINT_PLAYER_NONE)
            return e;
    return -1;
}

// The 13 flag colours from "user.pl"; false when the file is missing or too short to hold them.
bool readFlagColours(uint16_t (&colours)[FLAG_COLOURS]) {
    uint8_t bytes[FLAG_COLOURS_END];
    ResourceStream stream;
    if (KZ_file_open(USER_PALETTE_FILE, stream, FILE_OPEN_QUIET) == 0)
        return false;
    if (stream.readUpTo(bytes, FLAG_COLOURS_END) != FLAG_COLOURS_END)
        return false;
    for (int32_t i = 0; i < FLAG_COLOURS; ++i)
        colours[i] = loadU16LE(bytes + FLAG_COLOURS_OFFSET + 2 * i);
    return true;
}

void colourFlags(AnimatDesc* animation, const uint16_t (&colours)[FLAG_COLOURS]) {
    if (animation == nullptr || animation->fileCount <= FLAG_ANIMATION_FLAG_FILE)
        return;
    AniFile* flag = animation->files[FLAG_ANIMATION_FLAG_FILE];
    if (flag != nullptr && !flag->setColorPalette(FLAG_COLOURS, colours))
        logf(NO_FLAG_COLOURS, flag->name);
}

// The view moves so that the cell comes to its middle.
void centreViewOn(int32_t x, int32_t y) {
    const int32_t screenX = (x - y) * CELL_SCREEN_HALF_WIDTH;
    const int32_t screenY = (x + y + 1) * CELL_SCREEN_HALF_HEIGHT;
    MapView::scrollBy(screenX - MapView::width() / 2 - MapView::originX(),
                      screenY - MapView::height() / 2 - MapView::originY());
}

} // namespace

bool CGameFlags::parseLine(const Tokenizer& line) {
    if (line.count < 1)
        return false;
    const char* key = line.lowerText[0];
    for (const char* ignored : FLAGS_IGNORED_KEYS)
        if (std::strcmp(key, ignored) == 0)
            return true;
    if (line.count < 2)
        return false;
    for (const FlagsIntKey& intKey : FLAGS_INT_KEYS) {
        if (std::strcmp(key, intKey.key) == 0) {
            this->*intKey.member = line.intValue[1];
            return true;
        }
    }
    if (std::strcmp(key, FLAGS_ANIMATION_KEY) == 0) {
        Desc* found = nullptr;
        if (!findAnimat(line.lowerText[1], &found, DescNone::ALLOWED))
            return false;
        flagAnimation = dynamic_cast<AnimatDesc*>(found);
        return true;
    }
    return false;
}

bool CGameFlags::resetStats() {
    clearStats();
    groupCount = 0;
    std::fill(std::begin(groups), std::end(groups), FlagGroup{});
    std::fill(std::begin(groupOfFlag), std::end(groupOfFlag), -1);
    std::fill(std::begin(sideOfFlag), std::end(sideOfFlag), -1);
    std::fill(std::begin(entryOfPlayer), std::end(entryOfPlayer), 0);
    for (EntryPoint& entry : g_entryPoints)
        entry.collectZones();
    uint8_t playersOfSide[SIDE_COUNT] = {};
    for (int32_t s = 0; s < SIDE_COUNT; ++s)
        playersOfSide[s] = sides[s].counter;
    StartPosition::assignStartSides(playersOfSide);

    for (int32_t p = 0; p < PLAYING_OWNER_COUNT; ++p) {
        if (!playsWithArmy(players[p]))
            continue;
        const int32_t entry = freeEntryOfSide(players[p].side);
        if (entry < 0) {
            reportText(TEXT_NO_START_POSITION);
            return false;
        }
        g_entryPoints[entry].player = static_cast<uint8_t>(p);
        entryOfPlayer[p] = entry;
    }
    const uint32_t* words =
        session.sharedRecord != nullptr ? session.sharedRecord->setup.flagsOptions : nullptr;
    options = words == nullptr ? FlagsModeOptions{}
                               : FlagsModeOptions{.optionBits = words[0],
                                                  .captureTime = words[1],
                                                  .startDelay = words[2],
                                                  .noFlagsTime = words[3],
                                                  .noUnitsTime = words[4],
                                                  .winScore = words[5]};
    endCountdown = -1;
    for (EntryPoint& entry : g_entryPoints)
        if (entry.player == ENTRY_POINT_PLAYER_NONE)
            entry.side = ENTRY_POINT_SIDE_NONE;
    return true;
}

bool CGameFlags::initState() {
    clearState();
    std::fill(std::begin(sideFlags), std::end(sideFlags), 0u);
    for (FlagGroup& group : groups)
        std::fill(std::begin(group.holdTicks), std::end(group.holdTicks), 0u);
    const int32_t groupsInUse = std::clamp(groupCount, 0, FLAG_GROUP_COUNT);
    for (int32_t g = 0; g < groupsInUse; ++g) {
        for (int32_t flag = 0; flag < FLAG_COUNT; ++flag) {
            if ((groups[g].flagMask >> flag & 1u) == 0)
                continue;
            if (groupOfFlag[flag] != -1 && groupOfFlag[flag] != g)
                reportText(TEXT_FLAG_IN_TWO_GROUPS, flag);
            groupOfFlag[flag] = g;
        }
    }
    // Each player's planes come from the direction of its start position, seen from the map centre;
    // doubled coordinates put the centre of a map of odd size on a whole number.
    for (int32_t p = 0; p < PLAYING_OWNER_COUNT; ++p) {
        const int32_t e = entryOfPlayer[p];
        if (!playsWithArmy(players[p]) || e < 0 || e >= ENTRY_POINT_COUNT)
            continue;
        const EntryPoint& entry = g_entryPoints[e];
        if (!isInsideMap(entry.x1, entry.y1))
            continue;
        players[p].entryDirection =
            StartPosition::headingSector(2 * entry.x1 - mapInfo.width, 2 * entry.y1 - mapInfo.height);
    }
    return true;
}

bool CGameFlags::afterStart() {
    uint16_t colours[FLAG_COLOURS] = {};
    if (!readFlagColours(colours)) {
        // A file too short for the flag colours is as good as none.
        showError(CGAME_FLAGS_TAG, FILE_NOT_FOUND, USER_PALETTE_FILE);
        return false;
    }
    colourFlags(flagAnimation, colours);
    const uint32_t local = Net::localPlayer;
    if (local < static_cast<uint32_t>(PLAYING_OWNER_COUNT) && playsWithArmy(players[local])) {
        const int32_t e = entryOfPlayer[local];
        if (e >= 0 && e < ENTRY_POINT_COUNT)
            centreViewOn(g_entryPoints[e].x1, g_entryPoints[e].y1);
    }
    return true;
}

void CGameFlags::endGameFor(uint32_t player, int32_t code) {
    if (player >= static_cast<uint32_t>(PLAYING_OWNER_COUNT) || players[player].kind != PLAYER_HUMAN)
        return;
    endGameForPlayer(player, code);
    if (code >= GAME_END_NONE && code <= LAST_CODE_REMOVING_UNITS)
        removePlayerUnits(player);
    else if (code > LAST_CODE_REMOVING_UNITS && code <= LAST_CODE_SHARING_UNITS)
        shareOutPlayerUnits(player, players[player].side);
    cancelPlayerArrivals(player);
    players[player].clearPlanes();
    if (player == Net::localPlayer)
        endCountdown = -1;
}
