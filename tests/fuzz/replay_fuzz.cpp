// Fuzz target of the replay reader: a recording is a file like any other, and playing it back must
// give packs that lie within their records, camera positions within the map (the view adds its size
// to them), entries that the pack reader hands out only when they can be valid (hidden chat codes
// among them), and an end: every peer is refused in the end, after a number of turns that the
// records bound.
//
// The input is the records after the head (see tools/mission/replay_file.h); the target writes the
// head itself. The play-back runs turns of four ticks for two peers on a map of 64 x 48 cells. The
// starting inputs are recordings of every record kind (fuzz_seeds.cpp).
#include "tests/fuzz/fuzz_folder.h"

#include "engine/frame/module_frame.h"
#include "game/flow/command_pack.h"
#include "game/flow/flow.h"
#include "game/session/session.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"

#include <cstdlib>
#include <unistd.h>
#include <vector>

const char MODULE_LOG_PREFIX[] = "fuzz: ";

namespace {
constexpr int32_t MAP_WIDTH = 64;
constexpr int32_t MAP_HEIGHT = 48;
constexpr uint32_t TICKS_PER_TURN = 4;
constexpr uint32_t PEERS = 2;
constexpr size_t RECORD_MIN_BYTES = 11; // a pack record of an empty pack
constexpr size_t INPUT_LIMIT = 0x20000;

void checkCamera() {
    int32_t x = 0;
    int32_t y = 0;
    if (!Replay::takeCameraMove(x, y))
        return;
    const int32_t width = MAP_WIDTH * MAP_CELL_PIXELS;
    const int32_t height = MAP_HEIGHT * MAP_CELL_PIXELS;
    if (x < -height || x > width || y < 0 || y > (width + height) / 2)
        std::abort();
}

void checkPack(const uint8_t* bytes, uint32_t length) {
    // An empty pack record gives no bytes at all, which the turn step skips like a missing pack.
    if ((bytes == nullptr && length != 0) || length > 0xFFFF)
        std::abort();
    if (length == 0)
        return;
    CommandPackReader reader(bytes, length);
    PackEntry entry;
    while (reader.next(entry) == PackRead::ENTRY) {
        if (uint32_t{entry.start} + entry.length > SELECTION_MASK_BYTES)
            std::abort();
        if (entry.code == COMMAND_CHAT_CODE && entry.chatCode >= CHAT_CODE_COUNT)
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > INPUT_LIMIT)
        return 0;
    // The replay file's name is relative to the game folder, the working folder.
    static const bool inFolder = chdir(fuzzFolder().c_str()) == 0;
    if (!inFolder)
        std::abort();
    clearFuzzFolder();
    std::vector<uint8_t> file(static_cast<size_t>(Replay::HEAD_BYTES), 0);
    file.insert(file.end(), data, data + size);
    if (writeFuzzFile("XCHNG\\STATE\\replayer", file.data(), file.size()).empty())
        std::abort();

    mapInfo.width = MAP_WIDTH;
    mapInfo.height = MAP_HEIGHT;
    Replay::open(Replay::MODE_PLAYBACK);
    // Every turn reads at least one record until the records are over; then each peer leaves once.
    const uint32_t turnLimit = static_cast<uint32_t>(size / RECORD_MIN_BYTES) + 3;
    bool ended = false;
    for (uint32_t tick = 0; tick < turnLimit * TICKS_PER_TURN && !ended; ++tick) {
        Net::tick = tick;
        Replay::pollCamera();
        checkCamera();
        if (tick % TICKS_PER_TURN != TICKS_PER_TURN - 1)
            continue;
        uint32_t refused = 0;
        for (uint32_t peer = 0; peer < PEERS; ++peer) {
            const uint8_t* bytes = nullptr;
            uint32_t length = 0;
            if (Replay::turnPack(peer, bytes, length))
                checkPack(bytes, length);
            else
                ++refused;
            checkCamera();
        }
        ended = refused == PEERS;
    }
    if (!ended)
        std::abort(); // the play-back never ended
    Replay::close();
    mapInfo = MapInfo{};
    session.pauseFlags = 0;
    session.fastForward = 0;
    return 0;
}
