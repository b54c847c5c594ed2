// Fuzz target of the command pack executor: packs come from peers, and every peer must refuse a bad
// one alike, without reading past the pack, writing past a selection, or hanging.
//
// The input's first byte names the sending player (0..15: the player table and beyond it), the rest
// is the pack. Every decoded entry is checked against what the executor relies on, then the pack is
// executed for human players 0..2 in a world without units, and the state it may change is reset.
// The starting inputs are packs of every entry kind (fuzz_seeds.cpp).
#include "engine/frame/module_frame.h"
#include "game/flow/command_pack.h"
#include "game/flow/flow.h"
#include "game/session/session.h"
#include "game/units/order_pool.h"
#include "game/units/unit_group.h"
#include "game/units/unit_registry.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"

#include <cstdlib>
#include <cstring>

const char MODULE_LOG_PREFIX[] = "fuzz: ";
// The session's library would bring every subsystem; the executor only reads and sets the pause word.
SessionState session{};

namespace {
constexpr uint32_t PLAYER_VALUES = 16;

void setUpOnce() {
    static bool ready = false;
    if (ready)
        return;
    ready = true;
    if (!g_orderPool.init())
        std::abort();
    for (uint32_t player = 0; player < 3; ++player)
        players[player].kind = PLAYER_HUMAN;
    players[3].kind = PLAYER_COMPUTER;
    Net::localPlayer = 0;
}

// What the executor relies on in every entry the reader hands out.
void checkEntries(const uint8_t* pack, uint32_t length) {
    CommandPackReader reader(pack, length);
    PackEntry entry;
    uint32_t entries = 0;
    while (reader.next(entry) == PackRead::ENTRY) {
        if (++entries > length)
            std::abort(); // every entry takes at least two bytes
        if (uint32_t{entry.start} + entry.length > SELECTION_MASK_BYTES)
            std::abort();
        if (entry.code == COMMAND_GAME && entry.subCode == GAME_SAVE && !isPlainSaveName(entry.name))
            std::abort();
        if (entry.code == COMMAND_GAME && entry.subCode > GAME_SAVE)
            std::abort();
        if (entry.code == COMMAND_CHAT_CODE && entry.chatCode >= CHAT_CODE_COUNT)
            std::abort();
    }
    if (reader.next(entry) != PackRead::END)
        std::abort(); // once ended, a reader stays at the end
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setUpOnce();
    if (size == 0 || size > 0x10000)
        return 0;
    const uint32_t player = data[0] % PLAYER_VALUES;
    const uint8_t* pack = data + 1;
    const auto length = static_cast<uint32_t>(size - 1);
    checkEntries(pack, length);
    executeCommandPack(player, pack, length);
    // The pack's marks on the world, so that every input starts from the same one.
    resetReceivedSelections();
    CommandQueue::reset();
    session.pauseFlags = 0;
    g_visibilityDecayOff = false; // the hidden chat codes' marks
    for (Player& each : players)
        each.outgoingShift = each.incomingShift = 0;
    freePlayers(); // and the plane command buffers the pack filled
    g_unitGroup.clear();
    return 0;
}
