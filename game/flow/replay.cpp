// The replay: while recording, every executed command pack is appended to the replay file after a
// camera record of the recording player's view, and every scroll of the view adds a camera record;
// while playing back, the packs come from the file instead of the peers, so that the same start state
// replays the same battle, and the camera follows the recording unless the viewer takes it.
//
// Records after the 805-byte head (little-endian), each opened by a 4-byte tag:
//   "SOP>"  i32 camera x, i32 camera y, u32 tick
//   "TKP>"  u32 pause word at execution, u8 peer, u16 length, length bytes of the pack
//   "DRP>"  u8 peer, u8 reason: the network driver dropped the peer (for silence or a different step)
//           before the packs that follow; play-back drops it at the same turn
// A pack record must be for the peer that play-back expects next: one for another peer ends the
// play-back with a message rather than run a pack for the wrong player.
#include "engine/bytes/byte_writer.h"
#include "engine/bytes/little_endian.h"
#include "engine/file/file_stream.h"
#include "engine/file/stream_copy.h"
#include "engine/log/debug_log.h"
#include "engine/log/error_box.h"
#include "game/flow/command_queue.h"
#include "game/flow/flow.h"
#include "game/flow/net.h"
#include "game/flow/net_drv.h"
#include "game/flow/savegame_names.h"
#include "game/session/session.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t tagOf(const char (&text)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24;
}
constexpr uint32_t TAG_CAMERA = tagOf("SOP>");
constexpr uint32_t TAG_PACK = tagOf("TKP>");
constexpr uint32_t TAG_DROP = tagOf("DRP>");
constexpr uint32_t DROP_RECORD_BYTES = 2; // after the tag
constexpr const char* REPLAY_TAG = "REPLAY";
constexpr uint32_t CAMERA_RECORD_BYTES = 12;   // after the tag
constexpr uint32_t PACK_RECORD_HEAD_BYTES = 7; // after the tag, before the pack
constexpr uint32_t NO_CAMERA = 0xFFFFFFFFu;
constexpr uint32_t MAX_RECORDED_PACK = 0xFFFF;
// What every peer is given once the recording has ended: header 0, then "leave the game", so that the
// play-back ends the way a game ends when everybody leaves.
constexpr uint8_t LEAVE_PACK[] = {0, 0, static_cast<uint8_t>(COMMAND_GAME & 0xFF),
                                  static_cast<uint8_t>(COMMAND_GAME >> 8), GAME_LEAVE};

struct ReplayState {
    uint16_t leaveMask = 0;
    uint32_t mode = Replay::MODE_NONE;
    uint32_t freeCamera = 0;
    FileStream file;
    std::vector<uint8_t> lastPack;
    uint32_t cameraTick = NO_CAMERA;
    int32_t cameraX = 0;
    int32_t cameraY = 0;
    uint32_t nextTag = 0;
    bool stopped = false;
    bool recordedPause = false; // the pause word of the pack being played back
    // The view's camera as last noted: written ahead of every recorded pack.
    int32_t viewX = 0;
    int32_t viewY = 0;
    // A recorded position that is due for the view.
    bool moveDue = false;
    int32_t moveX = 0;
    int32_t moveY = 0;
};

ReplayState g_replay;

void readNextTag() {
    uint8_t bytes[4];
    if (g_replay.stopped || g_replay.file.read(bytes, sizeof bytes) != static_cast<int32_t>(sizeof bytes)) {
        g_replay.nextTag = 0;
        return;
    }
    g_replay.nextTag = loadU32LE(bytes);
}

bool readExactly(void* buffer, uint32_t count) {
    return count == 0 || g_replay.file.read(buffer, count) == static_cast<int32_t>(count);
}

// A camera value of the file within [lower, upper]: the view adds its size to what it is given.
int32_t boundCamera(int32_t value, int32_t lower, int32_t upper) {
    return value < lower ? lower : value > upper ? upper : value;
}

// Reads the camera record behind a "SOP>" tag into the pending fields; a cut record ends the file.
// The position is bounded to the map's pixel extent, the widest any view of it can be moved to.
void readCameraRecord() {
    uint8_t bytes[CAMERA_RECORD_BYTES];
    if (!readExactly(bytes, sizeof bytes)) {
        g_replay.nextTag = 0;
        return;
    }
    const int32_t mapWidth = mapInfo.width * MAP_CELL_PIXELS;
    const int32_t mapHeight = mapInfo.height * MAP_CELL_PIXELS;
    g_replay.cameraX = boundCamera(loadI32LE(bytes), -mapHeight, mapWidth);
    g_replay.cameraY = boundCamera(loadI32LE(bytes + 4), 0, (mapWidth + mapHeight) / 2);
    g_replay.cameraTick = loadU32LE(bytes + 8);
    readNextTag();
}

// The pending camera record, once its tick has come: the view moves there unless the viewer holds
// the camera.
void applyPendingCamera() {
    if (g_replay.cameraTick == NO_CAMERA || g_replay.cameraTick > Net::tick)
        return;
    if (g_replay.freeCamera == 0) {
        g_replay.moveDue = true;
        g_replay.moveX = g_replay.cameraX;
        g_replay.moveY = g_replay.cameraY;
    }
    g_replay.cameraTick = NO_CAMERA;
}

void appendRecord(const ByteWriter& record) {
    const std::vector<uint8_t>& bytes = record.bytes();
    if (g_replay.file.write(bytes.data(), static_cast<uint32_t>(bytes.size())) !=
        static_cast<int32_t>(bytes.size()))
        logf("replay: a record could not be written\n");
}

void appendCamera(int32_t x, int32_t y) {
    if (!g_replay.file.isOpen())
        return;
    ByteWriter record;
    record.writeU32(TAG_CAMERA);
    record.writeI32(x);
    record.writeI32(y);
    record.writeU32(Net::tick);
    appendRecord(record);
}

void appendPack(uint32_t peer, const uint8_t* bytes, uint32_t length) {
    if (!g_replay.file.isOpen())
        return;
    if (length > MAX_RECORDED_PACK) {
        logf("replay: a pack of %u bytes does not fit a record and is left out\n", length);
        return;
    }
    appendCamera(g_replay.viewX, g_replay.viewY);
    ByteWriter record;
    record.writeU32(TAG_PACK);
    record.writeU32(session.pauseFlags);
    record.writeU8(static_cast<uint8_t>(peer));
    record.writeU16(static_cast<uint16_t>(length));
    if (length != 0)
        record.writeBytes(bytes, length);
    appendRecord(record);
}

// Opens the replay file for appending: an existing recording grows, a missing one is made.
bool openForAppending() {
    if (g_replay.file.open(Replay::FILE_NAME, OPEN_WRITE) == 0 &&
        g_replay.file.open(Replay::FILE_NAME, OPEN_CREATE | OPEN_MAKE_FOLDER) == 0)
        return false;
    return g_replay.file.seek(0, STREAM_SEEK_END) >= 0;
}

bool openForReading() {
    return g_replay.file.open(Replay::FILE_NAME, OPEN_READ) != 0 &&
           g_replay.file.seek(Replay::HEAD_BYTES, STREAM_SEEK_START) == Replay::HEAD_BYTES;
}

// Play-back: the next pack record, or false at the end of the recording (a cut record ends it too).
// A record of another peer than the one whose pack is due ends the play-back, reported.
bool readPackRecord(uint32_t peer) {
    uint8_t head[PACK_RECORD_HEAD_BYTES];
    if (!readExactly(head, sizeof head))
        return false;
    const uint32_t pause = loadU32LE(head);
    if (head[4] != peer) {
        g_replay.stopped = true;
        showError(REPLAY_TAG, "the recording holds a pack of peer %u where peer %u's is due; the replay ends",
                  head[4], peer);
        return false;
    }
    const uint16_t length = loadU16LE(head + 5);
    std::vector<uint8_t> pack(length);
    if (!readExactly(pack.data(), length))
        return false;
    session.pauseFlags = pause;
    // While the recording player had the game paused the play-back runs those ticks without waiting;
    // once the recording runs on, so does the clock.
    g_replay.recordedPause = pause != 0;
    session.fastForward = g_replay.recordedPause ? 1 : 0;
    g_replay.lastPack = std::move(pack);
    readNextTag();
    return true;
}

} // namespace

uint32_t Replay::mode() {
    return g_replay.mode;
}

void Replay::setStopped() {
    g_replay.stopped = true;
}

void Replay::open(uint32_t replayMode) {
    if (g_replay.mode != MODE_NONE)
        return;
    g_replay.mode = replayMode == MODE_RECORD || replayMode == MODE_PLAYBACK ? replayMode : MODE_NONE;
    g_replay.leaveMask = 0;
    g_replay.stopped = false;
    g_replay.cameraTick = NO_CAMERA;
    g_replay.lastPack.clear();
    g_replay.nextTag = 0;
    g_replay.moveDue = false;
    g_replay.recordedPause = false;
    if (g_replay.mode == MODE_RECORD && !openForAppending()) {
        g_replay.file.close();
        logf("replay: \"%s\" cannot be opened for recording; nothing is recorded\n", FILE_NAME);
    } else if (g_replay.mode == MODE_PLAYBACK) {
        if (openForReading()) {
            readNextTag();
        } else {
            g_replay.file.close();
            logf("replay: \"%s\" cannot be read; the play-back ends at once\n", FILE_NAME);
        }
    }
}

void Replay::close() {
    g_replay.lastPack.clear();
    g_replay.file.close();
    // The next session opens its own replay, and the viewer's camera goes back to the recording.
    g_replay.mode = MODE_NONE;
    g_replay.freeCamera = 0;
    g_replay.moveDue = false;
    g_replay.recordedPause = false;
}

void Replay::pollCamera() {
    if (g_replay.mode != MODE_PLAYBACK)
        return;
    // A record still waiting for its tick is kept: the next one is read once it has been applied.
    if (g_replay.cameraTick == NO_CAMERA && g_replay.nextTag == TAG_CAMERA)
        readCameraRecord();
    applyPendingCamera();
}

void Replay::noteCamera(int32_t x, int32_t y) {
    g_replay.viewX = x;
    g_replay.viewY = y;
    if (g_replay.mode == MODE_RECORD)
        appendCamera(x, y);
}

bool Replay::takeCameraMove(int32_t& x, int32_t& y) {
    if (!g_replay.moveDue)
        return false;
    g_replay.moveDue = false;
    x = g_replay.moveX;
    y = g_replay.moveY;
    return true;
}

bool Replay::viewerHasCamera() {
    return g_replay.freeCamera != 0;
}

void Replay::toggleFreeCamera() {
    if (g_replay.mode == MODE_PLAYBACK)
        g_replay.freeCamera ^= 1u;
}

bool Replay::clockStandsStill() {
    return g_replay.mode == MODE_PLAYBACK && g_replay.recordedPause;
}

bool Replay::turnPack(uint32_t peer, const uint8_t*& bytes, uint32_t& length) {
    g_replay.lastPack.clear();
    if (g_replay.mode == MODE_RECORD) {
        appendPack(peer, bytes, length);
        return true;
    }
    if (g_replay.mode != MODE_PLAYBACK)
        return true;
    // The camera records written before the pack were all due when it was executed.
    applyPendingCamera();
    while (g_replay.nextTag == TAG_CAMERA) {
        readCameraRecord();
        applyPendingCamera();
    }
    if (g_replay.nextTag == TAG_PACK && readPackRecord(peer)) {
        bytes = g_replay.lastPack.data();
        length = static_cast<uint32_t>(g_replay.lastPack.size());
        return true;
    }
    // The recording has ended: each peer leaves the game once.
    g_replay.nextTag = 0;
    const auto bit = static_cast<uint16_t>(1u << (peer & 15u));
    if (peer >= 16 || (g_replay.leaveMask & bit) != 0)
        return false;
    g_replay.leaveMask |= bit;
    bytes = LEAVE_PACK;
    length = sizeof LEAVE_PACK;
    return true;
}

void Replay::recordDrop(uint32_t peer, uint32_t reason) {
    if (g_replay.mode != MODE_RECORD || !g_replay.file.isOpen())
        return;
    ByteWriter record;
    record.writeU32(TAG_DROP);
    record.writeU8(static_cast<uint8_t>(peer));
    record.writeU8(static_cast<uint8_t>(reason));
    appendRecord(record);
}

bool Replay::nextRecordedDrop(uint32_t& peer, uint32_t& reason) {
    if (g_replay.mode != MODE_PLAYBACK)
        return false;
    // Camera records before the drop are applied as they would be before the turn's first pack.
    applyPendingCamera();
    while (g_replay.nextTag == TAG_CAMERA) {
        readCameraRecord();
        applyPendingCamera();
    }
    if (g_replay.nextTag != TAG_DROP)
        return false;
    uint8_t bytes[DROP_RECORD_BYTES];
    if (!readExactly(bytes, sizeof bytes)) {
        g_replay.nextTag = 0;
        return false;
    }
    // Only the driver's own findings are recorded, for a peer that a game can have: any other drop
    // record is damaged, and the play-back ends there rather than drop a player for it.
    if (bytes[0] >= NET_PEERS || (bytes[1] != NET_DROP_OUT_OF_STEP && bytes[1] != NET_DROP_SILENT)) {
        g_replay.stopped = true;
        g_replay.nextTag = 0;
        showError(REPLAY_TAG, "the recording drops peer %u for reason %u; the replay ends", bytes[0], bytes[1]);
        return false;
    }
    readNextTag();
    peer = bytes[0];
    reason = bytes[1];
    return true;
}

bool Replay::saveCopy(const char* name) {
    if (name == nullptr || name[0] == '\0')
        return false;
    const std::string path = replayPath(name, session.networkGame != 0);
    (void)DeleteFileA(path.c_str());
    if (g_replay.mode != MODE_RECORD || !g_replay.file.isOpen())
        return false;
    (void)g_replay.file.flush();
    const int32_t size = g_replay.file.size();
    g_replay.file.close();
    const int32_t copied =
        size < 0 ? -1 : copyFile(FILE_NAME, g_replay.file, path.c_str(), g_replay.file, size);
    if (!openForAppending()) {
        g_replay.file.close();
        logf("replay: \"%s\" cannot be opened again; the rest of the battle is not recorded\n", FILE_NAME);
    }
    return copied == size;
}
