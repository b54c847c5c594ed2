// The savegame the session writes: its head (a network save's identity and player mask, the menu
// block), then the sections in their order, put together in memory and handed to the savegame file,
// which replaces the old savegame only once the new one is complete.
#include "engine/file/memory_stream.h"
#include "engine/log/debug_log.h"
#include "engine/log/error_box.h"
#include "game/flow/command_queue.h"
#include "game/flow/flow.h"
#include "game/flow/net_drv.h"
#include "game/flow/save_sections.h"
#include "game/flow/savegame_file.h"
#include "game/flow/savegame_names.h"
#include "game/session/session.h"
#include "game/view/load_screen/save_progress.h"

#include <string>

namespace {

// The progress bar's marks between the sections.
constexpr int32_t PROGRESS_AFTER_MAP = 85;
constexpr int32_t PROGRESS_AFTER_UNITS = 95;
constexpr int32_t PROGRESS_DONE = 100;

// Bit p for the player of every peer present in the game.
uint32_t presentPlayerMask() {
    uint32_t mask = 0;
    for (uint32_t peer = 0; peer < static_cast<uint32_t>(Net::PEER_SLOTS); ++peer) {
        const int32_t player = Net::playerOfSlot[peer];
        if ((netDrv.peerMask() & (1u << peer)) != 0 && player >= 0 && player < 32)
            mask |= 1u << player;
    }
    return mask;
}

bool writeSections(SaveOut& out, bool network) {
    CGame* mode = session.gameMode;
    if (mode == nullptr)
        return false;
    const bool head = saveClockSection(out) && saveMapNumber(out) && saveRandomStates(out) &&
                      mode->saveState(out) && saveDescriptionRefs(out) && saveMissionDescFile(out) &&
                      (network ? savePlayersSectionNetwork(out) : savePlayersSection(out, false)) &&
                      saveMapState(out);
    if (!head)
        return false;
    SaveProgress::setPercent(PROGRESS_AFTER_MAP);
    if (!saveBuildings(out) || !saveScriptsSection(out) || !saveUnits(out))
        return false;
    SaveProgress::setPercent(PROGRESS_AFTER_UNITS);
    if (!saveArrivals(out) || !savePlanes(out) || !savePools(out) || !saveWooferBlock(out) ||
        !saveViewState(out))
        return false;
    SaveProgress::setPercent(PROGRESS_DONE);
    return out.ok();
}

bool buildSavegame(SavegameBytes& bytes, const uint8_t* identity) {
    MemoryStream head;
    SaveOut headOut(head);
    if (identity != nullptr) {
        headOut.bytes(identity, SAVE_IDENTITY_BYTES);
        headOut.u32(presentPlayerMask());
    }
    SaveProgress::setPercent(0);
    if (!saveMenuSavBlock(headOut) || !headOut.ok())
        return false;
    MemoryStream body;
    SaveOut out(body);
    out.setProgressHook(SaveProgress::setPercent);
    out.u32(SAVE_MAGIC);
    out.u32(SAVE_VERSION);
    if (!writeSections(out, identity != nullptr))
        return false;
    bytes.head = head.take();
    bytes.body = body.take();
    return true;
}

bool writeSavegame(const char* name, const uint8_t* identity) {
    // The name comes from a command that any peer may have sent: it must name a file in the folder.
    if (name == nullptr || !isPlainSaveName(name))
        return false;
    const std::string path = savegameFolder() + name;
    const bool network = identity != nullptr;
    SaveProgress::open();
    SavegameBytes bytes;
    const bool built = buildSavegame(bytes, identity);
    const bool saved = built && writeSavegameBytes(path, bytes, network);
    SaveProgress::close();
    if (!saved) {
        showError(SaveGame::SAVER_TAG, "Can't create savegame\n%s", path.c_str());
        return false;
    }
    logf("savegame \"%s\" written at tick %u: %zu bytes before packing\n", path.c_str(), session.tickCount,
         bytes.head.size() + bytes.body.size());
    return true;
}

} // namespace

namespace SaveGame {

bool write(const char* name) {
    return writeSavegame(name, nullptr);
}

bool writeMultiplayer(const char* name, const uint8_t* identity) {
    static constexpr uint8_t NO_IDENTITY[SAVE_IDENTITY_BYTES] = {};
    return writeSavegame(name, identity != nullptr ? identity : NO_IDENTITY);
}

void writeRequested() {
    if (session.gameMode == nullptr)
        return;
    for (const CGame::SaveRequest& request : session.gameMode->takeSaveRequests()) {
        const char* name = request.name.c_str();
        // A replay being played back repeats the recorded saves; writing them would overwrite the
        // player's savegames (and their replays) of that name with older ones.
        if (Replay::mode() == Replay::MODE_PLAYBACK) {
            logf("savegame \"%s\" of the recording is not written again\n", name);
            continue;
        }
        // Only a savegame that was written is announced.
        const bool written = session.networkGame
                                 ? writeMultiplayer(name, request.hasIdentity ? request.identity : nullptr)
                                 : write(name);
        if (!written)
            continue;
        // The replay so far ends with the turn that saved: a game loaded from the savegame records on
        // from there, and the two make one replay of the whole battle.
        (void)Replay::saveCopy(savegameStem(request.name).c_str());
        announceSavedGame(request.player, name);
    }
}

} // namespace SaveGame
