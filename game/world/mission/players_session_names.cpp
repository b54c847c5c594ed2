// After a network savegame is loaded, the players are those of the session it was loaded into: each
// takes its name from the new session's player map, and a player whose slot is empty there leaves.
#include "engine/file/file_stream.h"
#include "engine/file/stream_copy.h"
#include "engine/log/debug_log.h"
#include "exchange/player_map.h"
#include "game/flow/flow.h"
#include "game/flow/save_sections.h"
#include "game/world/mission/players.h"

#include <cstring>
#include <vector>

namespace {

// The map's bytes at the head of the file; what may follow them is not the game's.
std::vector<uint8_t> mplayInfoHead(std::vector<uint8_t> bytes) {
    if (bytes.size() > MPLAY_INFO_BYTES)
        bytes.resize(MPLAY_INFO_BYTES);
    return bytes;
}

bool readSessionPlayers(MplayInfo& info) {
    FileStream file;
    std::vector<uint8_t> bytes;
    if (file.open(MPLAY_INFO_PATH, OPEN_READ) == 0 || !readStreamToEnd(file, bytes) ||
        !readMplayInfoBytes(mplayInfoHead(bytes), info)) {
        logf("%s: the session's players cannot be read from %s\n", SaveGame::SAVER_TAG, MPLAY_INFO_PATH);
        return false;
    }
    return true;
}

} // namespace

void applyMplayInfoNames() {
    MplayInfo info;
    if (!readSessionPlayers(info))
        return;
    for (int i = 0; i < MPLAY_START_PLAYERS && i < PLAYING_OWNER_COUNT; ++i) {
        const StartPlayer& entry = info.players[static_cast<size_t>(i)];
        if (entry.id == START_PLAYER_NO_ID) {
            if (g_gameMode != nullptr)
                g_gameMode->onPlayerLeft(static_cast<uint32_t>(i), LEFT_ABSENT);
            continue;
        }
        char(&name)[PLAYER_NAME_SIZE] = players[i].name;
        std::memset(name, 0, sizeof name);
        std::strncpy(name, entry.name.c_str(), sizeof name - 1);
    }
}
