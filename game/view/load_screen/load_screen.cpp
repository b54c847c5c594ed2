/*
 * Shows loading progress as one row per present network peer, each with a name and a bar cut to
 * that peer's stage, and keeps the network link serviced meanwhile. start() must come first: it
 * collects the rows, loads the pictures, places the rows and announces stage 0. Later calls
 * announce new stages, service the driver and repaint the rows from the stages the driver holds.
 * The pictures and rows are shared file-wide until close() drops them, which waitForPeers() does
 * itself once nobody holds the start back. Without pictures or a usable screen the rows are not
 * painted, but the network work goes on.
 */
#include "game/view/load_screen/load_screen.h"

#include "draw/screen_desc.h"
#include "draw/sprite_frame.h"
#include "engine/bytes/little_endian.h"
#include "engine/data/data.h"
#include "engine/data/record_pack.h"
#include "engine/file/file_stream.h"
#include "engine/file/resource_stream.h"
#include "engine/font/font.h"
#include "engine/frame/module_frame.h"
#include "engine/log/debug_log.h"
#include "engine/palette/palette.h"
#include "game/flow/net.h"
#include "game/flow/net_drv.h"
#include "game/view/screen/file_rect.h"
#include "game/view/screen/screen.h"
#include "game/view/view.h"
#include "platform/win32/win32.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// The pictures of "loadscr.dat", checked once at load: every one that is drawn is a whole frame.
struct LoadScreenPictures {
    // Owns the bytes that the frame pointers and the font refer to, so it must live exactly as
    // long as they do.
    std::vector<uint8_t> file;
    const SpriteFrame* frame = nullptr;
    const SpriteFrame* bar = nullptr;
    const SpriteFrame* mark = nullptr;
    const SpriteFrame* background = nullptr;
    Font font{};
    LoadScreenLayout layout{};
    uint16_t palette[256] = {};
    uint16_t backgroundPalette[256] = {};
    uint16_t ramp[LOADSCR_RAMP_COLOURS] = {};
};

LoadScreenPictures pictures;
// True only while the pictures hold a fully checked pack; the drawing code relies on it instead of
// testing each pointer.
bool loaded = false;
std::vector<LoadScreenRow> rows;
// When the stage was last announced; waitForPeers() measures its repeat interval from here.
uint32_t lastAnnounce = 0;
bool fullRedraw = false;

void freePictures() {
    pictures = LoadScreenPictures{};
    loaded = false;
}

// Loads and checks the pack with background r; false (logged once) when it is missing or damaged,
// and then nothing is kept.
bool loadPictures(int32_t background) {
    freePictures();
    // Everything is built in a local and moved over at the end, so a failure halfway leaves the
    // shared pictures empty and not half filled.
    LoadScreenPictures next;
    bool missing = false;
    if (!readLoadScreenFile(next.file, missing)) {
        logf("loading screen: %s is %s, the screen stays empty", LOAD_SCREEN_FILE,
             missing ? "missing" : "unreadable");
        return false;
    }
    std::vector<LoadScreenRecord> pack;
    // The order matters: the record count is checked before any record is indexed, and the sizes
    // before the copy loops below read fixed amounts. The background index must lie below
    // LOADSCR_BACKGROUNDS, as start() ensures.
    bool whole = splitLoadScreenRecords(next.file, pack) &&
                 pack.size() >= static_cast<size_t>(LOADSCR_RECORDS) &&
                 pack[LOADSCR_PALETTE].size >= sizeof next.palette &&
                 pack[LOADSCR_LAYOUT].size >= LOADSCR_LAYOUT_BYTES &&
                 pack[LOADSCR_NAME_RAMP].size >= sizeof next.ramp &&
                 pack[LOADSCR_BACKGROUND_PALETTE + background].size >= sizeof next.backgroundPalette;
    if (whole) {
        next.frame = loadScreenFrame(pack[LOADSCR_ROW_FRAME]);
        next.bar = loadScreenFrame(pack[LOADSCR_ROW_BAR]);
        next.mark = loadScreenFrame(pack[LOADSCR_FINISHED_MARK]);
        next.background = loadScreenFrame(pack[LOADSCR_BACKGROUND + background]);
        whole = next.frame != nullptr && next.bar != nullptr && next.mark != nullptr &&
                next.background != nullptr &&
                fontOpen(&next.font, pack[LOADSCR_FONT].data, pack[LOADSCR_FONT].size) != 0;
    }
    if (!whole) {
        logf("loading screen: %s is damaged, the screen stays empty", LOAD_SCREEN_FILE);
        return false;
    }
    const uint8_t* layout = pack[LOADSCR_LAYOUT].data;
    // Held like the coordinates of every interface file: the rows add and subtract them.
    auto number = [layout](uint32_t offset) { return fileCoord(loadI32LE(layout + offset)); };
    next.layout = {number(LOADSCR_NAME_LEFT),  number(LOADSCR_NAME_Y),  number(LOADSCR_NAME_RIGHT),
                   number(LOADSCR_BAR_LEFT),   number(LOADSCR_BAR_TOP), number(LOADSCR_BAR_RIGHT),
                   number(LOADSCR_BAR_BOTTOM), number(LOADSCR_MARK_X),  number(LOADSCR_MARK_Y)};
    for (int32_t i = 0; i < 256; ++i) {
        next.palette[i] = loadU16LE(pack[LOADSCR_PALETTE].data + 2 * i);
        next.backgroundPalette[i] = loadU16LE(pack[LOADSCR_BACKGROUND_PALETTE + background].data + 2 * i);
    }
    // The name ramp stays unscaled here, because loadScreenNameRamp() reads its 5-6-5 fields;
    // drawRow() scales the tinted result.
    for (int32_t i = 0; i < LOADSCR_RAMP_COLOURS; ++i)
        next.ramp[i] = loadU16LE(pack[LOADSCR_NAME_RAMP].data + 2 * i);
    scalePictureColours(next.palette, 256);
    scalePictureColours(next.backgroundPalette, 256);
    // The frames and the font point into the file's bytes, which the move keeps in place.
    pictures = std::move(next);
    loaded = true;
    return true;
}

// Names and colours of the rows from the player map; a short or missing map, or a peer without a
// player entry, leaves the row without a name.
void readRowNames() {
    std::vector<uint8_t> bytes(MPLAY_INFO_BYTES);
    FileStream stream;
    // Shrinks the buffer to what was really read, or to nothing when the file does not open, so
    // that the parser sees the true length.
    bytes.resize(
        stream.open(MPLAY_INFO_PATH, OPEN_READ) != 0 ? stream.readUpTo(bytes.data(), MPLAY_INFO_BYTES) : 0);
    MplayInfo info;
    if (!readMplayInfoBytes(bytes, info)) {
        logf("loading screen: %s is missing or short, the rows have no names", MPLAY_INFO_PATH);
        return;
    }
    for (LoadScreenRow& row : rows) {
        // The peer's entry gives its player slot; a value outside the start players means there is
        // no name to take.
        const int32_t slot = Net::playerOfSlot[row.peer];
        if (slot < 0 || slot >= MPLAY_START_PLAYERS)
            continue;
        const StartPlayer& player = info.players[static_cast<size_t>(slot)];
        std::strncpy(row.name, player.name.c_str(), LOAD_NAME_BYTES - 1);
        // strncpy writes no terminator when the name fills the space, so the last byte is set by
        // hand.
        row.name[LOAD_NAME_BYTES - 1] = '\0';
        row.colour = player.colour;
    }
}

// The host's screen when its draw table holds the slots the loading screen uses; null otherwise
// (before the host handed one over, or a back-end without them): then nothing is drawn.
ScreenDesc* drawingScreen() {
    ScreenDesc* screen = Screen::desc();
    if (screen == nullptr || screen->draw.fillRect == nullptr || screen->draw.drawSpriteRle7 == nullptr ||
        screen->draw.presentRect == nullptr)
        return nullptr;
    return screen;
}

// The clip edges are inclusive, hence the - 1.
void resetClip(ScreenDesc& screen) {
    screen.clipLeft = 0;
    screen.clipTop = 0;
    screen.clipRight = screen.width - 1;
    screen.clipBottom = screen.height - 1;
}

// The network link is kept alive: the driver reads the frame's time first.
void serviceNetwork() {
    netDrv.now = timeGetTime();
    netDrv.receive();
    netDrv.flushSends();
}

// The stage is set before the network is serviced, so the flush comes after the change, and the
// redraw follows last to show what was just received.
void announce(int32_t stage) {
    netDrv.now = timeGetTime();
    netDrv.setStage(stage);
    lastAnnounce = timeGetTime();
    serviceNetwork();
    LoadScreen::redraw();
}

// Paints the frame, then the name, then the bar over it. The result reaches the display only when
// redraw() presents it.
void drawRow(ScreenDesc& screen, LoadScreenRow& row, bool single) {
    const LoadScreenLayout& layout = pictures.layout;
    resetClip(screen);
    screen.draw.drawSpriteRle7(row.x, row.y, pictures.palette, pictures.frame);

    uint16_t ramp[LOADSCR_RAMP_COLOURS];
    loadScreenNameRamp(single ? LOAD_SINGLE_COLOUR : row.colour, pictures.ramp, ramp);
    scalePictureColours(ramp, LOADSCR_RAMP_COLOURS);
    // The middle of the inclusive name span: left 10 and right 109 give 10 + 100 / 2 = 60 from the
    // row's edge.
    const int32_t nameX = row.x + layout.nameLeft + (layout.nameRight - layout.nameLeft + 1) / 2;
    drawText(nameX, row.y + layout.nameY, single ? LOAD_SINGLE_TEXT : row.name, pictures.font, ramp,
             ALIGN_CENTRE, 0);

    const int32_t barX = row.x + layout.barLeft;
    const int32_t barY = row.y + layout.barTop;
    if (row.shownStage == LOAD_STAGE_READY) {
        screen.draw.drawSpriteRle7(barX, barY, pictures.palette, pictures.bar);
        screen.draw.drawSpriteRle7(row.x + layout.markX + 2, row.y + layout.markY + 2, pictures.palette,
                                   pictures.mark);
    } else {
        // Progress is shown by clipping: the full bar sprite is drawn from the same place, and the
        // right clip edge cuts it off. Clamping to the screen keeps a row that hangs over the edge
        // from widening the clip beyond it.
        screen.clipLeft = std::max(0, barX);
        screen.clipTop = std::max(0, barY);
        screen.clipRight =
            std::min(screen.width - 1,
                     loadScreenBarRight(barX, barX + layout.barRight - layout.barLeft, row.shownStage));
        screen.clipBottom = std::min(screen.height - 1, row.y + layout.barBottom);
        // A bar wholly off the screen leaves the clip edges crossed, and then nothing is drawn.
        if (screen.clipLeft <= screen.clipRight && screen.clipTop <= screen.clipBottom)
            screen.draw.drawSpriteRle7(barX, barY, pictures.palette, pictures.bar);
        // The narrow clip would otherwise stay on the screen for whoever draws next.
        resetClip(screen);
    }
}
} // namespace

// The record as a whole 7-bit frame (what the sprite slot reads), or null.
const SpriteFrame* loadScreenFrame(const LoadScreenRecord& record) {
    // The returned frame is the record's own bytes seen as a sprite, not a copy, so it is valid
    // only while the file buffer lives.
    if (checkSpriteFrame(record.data, record.size, SpriteEncoding::RLE7) == 0)
        return nullptr;
    return reinterpret_cast<const SpriteFrame*>(record.data);
}

// The whole file, read quietly: the screen is cosmetic, so a missing or damaged file is only logged
// (by the caller) and never shown in an error box.
bool readLoadScreenFile(std::vector<uint8_t>& bytes, bool& missing) {
    const char* name = LOAD_SCREEN_FILE;
    ResourceStream stream;
    missing = KZ_file_open(name, stream, FILE_OPEN_QUIET) == 0;
    if (missing)
        return false;
    const int32_t size = stream.size();
    // An empty file fails with missing still false, so the caller logs it as unreadable.
    if (size <= 0)
        return false;
    bytes.assign(static_cast<size_t>(size), 0);
    return stream.readUpTo(bytes.data(), static_cast<uint32_t>(size)) == bytes.size() && !stream.failed();
}

// The records of a record pack whose every offset lies in order inside the bytes; false otherwise.
bool splitLoadScreenRecords(const std::vector<uint8_t>& bytes, std::vector<LoadScreenRecord>& records) {
    if (bytes.size() < RECORD_PACK_WORD_SIZE)
        return false;
    const uint32_t count = loadU32LE(bytes.data());
    // The count is bounded before the table size is computed from it, and the whole offset table
    // must fit before any offset is read.
    if (count > RECORD_PACK_MAX_COUNT || recordPackDataStart(count) > bytes.size())
        return false;
    uint32_t previous = recordPackDataStart(count);
    records.clear();
    // There is one offset more than there are records, since each record ends where the next
    // begins. Offsets 40, 70 and 70 give two records, of 30 and 0 bytes. The first offset may not
    // point back into the table. Records refer to the given bytes, and a false return can leave
    // the list partly filled.
    for (uint32_t i = 0; i <= count; ++i) {
        const uint32_t offset = loadU32LE(bytes.data() + recordPackOffsetPosition(i));
        if (offset < previous || offset > bytes.size())
            return false;
        if (i > 0)
            records.push_back({bytes.data() + previous, offset - previous});
        previous = offset;
    }
    return true;
}

// Tints the ramp with the row's colour: each ramp entry gives only a brightness, and the hue comes
// from the colour. A red field of 10 becomes 80, brightened to 200; with a ramp brightness of 252
// it gives 100.8, cut to 100, and is stored as 100 >> 3 = 12.
void loadScreenNameRamp(uint16_t colour, const uint16_t* ramp, uint16_t* out) {
    // Dark colours are lifted so that the name stays readable; a 5-bit field of 13 already reaches
    // the cap, as 104 * 2.5 = 260.
    auto bright = [](int32_t component) { return std::min(255.0, component * 2.5); };
    const double red = bright(((colour >> 11) & 0x1F) * 8);
    const double green = bright(((colour >> 5) & 0x3F) * 4);
    const double blue = bright((colour & 0x1F) * 8);
    auto shade = [](double c, int32_t s) {
        // A brightness of 500 returns the colour unchanged; the sum can reach 748, so brighter
        // entries overshoot and are clamped.
        const double value = c * s * 0.002;
        return static_cast<uint32_t>(std::clamp(value, 0.0, 255.0));
    };
    for (int32_t i = 0; i < LOADSCR_RAMP_COLOURS; ++i) {
        const uint16_t t = ramp[i];
        const int32_t s = ((t >> 11) & 0x1F) * 8 + ((t >> 5) & 0x3F) * 4 + (t & 0x1F) * 8;
        out[i] = static_cast<uint16_t>(((shade(red, s) >> 3) << 11) | ((shade(green, s) >> 2) << 5) |
                                       (shade(blue, s) >> 3));
    }
}

// A stage outside the range is clamped, so -1 counts as 0. Half of the full stage between 100 and
// 300 gives 200. Stage 0 returns the left edge itself, which as an inclusive clip still shows one
// column. The product is taken in 64 bits so it cannot overflow.
int32_t loadScreenBarRight(int32_t left, int32_t right, int32_t stage) {
    const int32_t shown = std::clamp(stage, 0, LOAD_STAGE_FULL);
    return left + static_cast<int32_t>(static_cast<int64_t>(right - left) * shown / LOAD_STAGE_FULL);
}

void LoadScreen::start() {
    // Drops the rows of an earlier run; without this a second start() would append to them.
    close();
    ScreenDesc* screen = drawingScreen();
    if (screen != nullptr)
        screen->draw.fillRect(0, 0, screen->width, screen->height, 0);

    const uint32_t present = netDrv.peerMask();
    // One bit per peer, taken in ascending order: a mask of binary 101 makes rows for peers 0 and
    // 2.
    for (int32_t peer = 0; peer < NET_PEERS; ++peer) {
        if ((present & (1u << peer)) == 0)
            continue;
        LoadScreenRow row;
        row.peer = peer;
        rows.push_back(row);
    }
    const auto n = static_cast<int32_t>(rows.size());
    if (n > 0) {
        std::srand(GetTickCount());
        const int32_t background = std::rand() % LOADSCR_BACKGROUNDS;
        // The result is not needed: a failed load leaves the rows without pictures, and they still
        // serve the row count and the network wait.
        loadPictures(background);
        // A single row shows the fixed text and colour, so the player map is read only for two or
        // more.
        if (n >= 2)
            readRowNames();
    }
    if (screen != nullptr) {
        // The step between rows is the height of the loaded frame, with the pitch standing in when
        // there are no pictures. The centring of the block below uses the pitch in both cases.
        const int32_t frameHeight =
            pictures.frame != nullptr ? spriteHeight(pictures.frame) : LOADSCR_ROW_PITCH;
        int32_t y = (screen->height - LOADSCR_ROW_PITCH * n) / 2;
        for (LoadScreenRow& row : rows) {
            row.x = (screen->width - LOADSCR_ROW_WIDTH) / 2;
            row.y = y;
            y += frameHeight;
        }
        if (loaded) {
            // The background is painted only here; redraw() repaints and presents just the row
            // frames on top of it.
            resetClip(*screen);
            screen->draw.drawSpriteRle7((screen->width - LOADSCR_BACKGROUND_WIDTH) / 2,
                                        (screen->height - LOADSCR_BACKGROUND_HEIGHT) / 2,
                                        pictures.backgroundPalette, pictures.background);
            screen->draw.presentRect(0, 0, screen->width, screen->height);
        }
    }
    announce(0);
    lastAnnounce = timeGetTime();
}

// For long loading steps: keeps the link and the bars alive without announcing a new stage.
void LoadScreen::pump() {
    serviceNetwork();
    redraw();
}

void LoadScreen::setStage(int32_t stage) {
    announce(stage);
}

void LoadScreen::redraw() {
    ScreenDesc* screen = drawingScreen();
    if (screen == nullptr)
        return;
    // Nothing is painted while the window is inactive; the flag remembers that a repaint is owed.
    if (hostContext != nullptr && hostContext->window != nullptr && hostContext->window->active == 0) {
        fullRedraw = true;
        return;
    }
    if (fullRedraw) {
        fullRedraw = false;
        for (LoadScreenRow& row : rows)
            row.shownStage = -1;
    }
    if (!loaded)
        return;
    const bool single = rows.size() == 1;
    for (LoadScreenRow& row : rows) {
        row.shownStage = netDrv.peers[row.peer].stage;
        drawRow(*screen, row, single);
    }
    // Presented in a second pass, once each row is complete. The sprite offsets are added because
    // a sprite lands at its position plus its own offset.
    for (const LoadScreenRow& row : rows) {
        screen->draw.presentRect(row.x + spriteOffsetX(pictures.frame), row.y + spriteOffsetY(pictures.frame),
                                 spriteWidth(pictures.frame), spriteHeight(pictures.frame));
    }
}

// Does not block: call it repeatedly until it returns true. By then the rows and pictures are
// already gone.
bool LoadScreen::waitForPeers() {
    // The unsigned difference, read as signed, stays right when the millisecond clock wraps round
    // to 0.
    if (static_cast<int32_t>(timeGetTime() - lastAnnounce) > LOAD_READY_REPEAT_MS)
        announce(LOAD_STAGE_READY);
    serviceNetwork();
    redraw();
    const uint32_t now = timeGetTime();
    const uint32_t present = netDrv.peerMask();
    for (uint32_t peer = 0; peer < NET_PEERS; ++peer) {
        // The own machine is the one waiting: only the others can hold it back.
        if ((present & (1u << peer)) == 0 || peer == netDrv.ownIndex)
            continue;
        const NetPeer& other = netDrv.peers[peer];
        // A peer holds the start back only while it is not yet in the game and has been heard from
        // recently; one silent for longer than the limit is no longer waited for.
        if (other.stage != NET_STAGE_IN_GAME &&
            static_cast<int32_t>(now - other.lastHeard) <= LOAD_PEER_SILENT_MS)
            return false;
    }
    close();
    return true;
}

int32_t LoadScreen::rowCount() {
    return static_cast<int32_t>(rows.size());
}

// Null outside the list. The pointer goes stale as soon as start() or close() changes the rows.
const LoadScreenRow* LoadScreen::row(int32_t index) {
    return index >= 0 && index < rowCount() ? &rows[static_cast<size_t>(index)] : nullptr;
}

bool LoadScreen::hasPictures() {
    return loaded;
}

// May be called at any time, also twice or before start(), as it only resets to the empty state.
void LoadScreen::close() {
    freePictures();
    rows.clear();
    fullRedraw = false;
}
