#pragma once
// The loading screen: while a battle is prepared, one row per player of the game with the player's
// name and a bar that fills as that player's machine works through the loading stages. Each machine
// announces its own stage through the network driver, so every player watches everybody's progress.
// The screen is cosmetic: without its pictures ("loadscr.dat" missing or damaged) it stays empty,
// and the stages are still announced and awaited.
#include <cstdint>
#include <vector>

struct SpriteFrame;

constexpr const char* LOAD_SCREEN_FILE = "loadscr.dat";

// Records of "loadscr.dat".
constexpr int32_t LOADSCR_PALETTE = 0;
constexpr int32_t LOADSCR_LAYOUT = 1;
constexpr int32_t LOADSCR_ROW_FRAME = 3;
constexpr int32_t LOADSCR_SAVE_WINDOW = 4;
constexpr int32_t LOADSCR_ROW_BAR = 6;
constexpr int32_t LOADSCR_SAVE_BAR = 7;
constexpr int32_t LOADSCR_FINISHED_MARK = 8;
constexpr int32_t LOADSCR_FONT = 9;
constexpr int32_t LOADSCR_NAME_RAMP = 10;
constexpr int32_t LOADSCR_BACKGROUND_PALETTE = 11; // 11, 12, 13
constexpr int32_t LOADSCR_BACKGROUND = 14;         // 14, 15, 16
constexpr int32_t LOADSCR_BACKGROUNDS = 3;
constexpr int32_t LOADSCR_RECORDS = 17;
constexpr int32_t LOADSCR_BACKGROUND_WIDTH = 640;
constexpr int32_t LOADSCR_BACKGROUND_HEIGHT = 480;
constexpr int32_t LOADSCR_RAMP_COLOURS = 32;

// Byte offsets of the layout numbers (u32) in the layout record, relative to a row's position.
constexpr uint32_t LOADSCR_NAME_LEFT = 48;
constexpr uint32_t LOADSCR_NAME_Y = 52;
constexpr uint32_t LOADSCR_NAME_RIGHT = 56;
constexpr uint32_t LOADSCR_BAR_LEFT = 64;
constexpr uint32_t LOADSCR_BAR_TOP = 68;
constexpr uint32_t LOADSCR_BAR_RIGHT = 72;
constexpr uint32_t LOADSCR_BAR_BOTTOM = 76;
constexpr uint32_t LOADSCR_MARK_X = 80;
constexpr uint32_t LOADSCR_MARK_Y = 84;
constexpr uint32_t LOADSCR_LAYOUT_BYTES = 88;

// The rows: a block 544 pixels wide, centred; vertically centred as n rows of 32 pixels.
constexpr int32_t LOADSCR_ROW_WIDTH = 544;
constexpr int32_t LOADSCR_ROW_PITCH = 32;

// Stages: 0 at the start, up to 20 while loading, 255 ready.
constexpr int32_t LOAD_STAGE_FULL = 20;
constexpr int32_t LOAD_STAGE_READY = 255;
// The ready announcement is repeated this often while waiting, so a peer that missed it learns it.
constexpr int32_t LOAD_READY_REPEAT_MS = 1000;
// A peer silent for longer than this no longer holds the others back.
constexpr int32_t LOAD_PEER_SILENT_MS = 10000;

// The single-play text and its colour (5-6-5).
constexpr const char* LOAD_SINGLE_TEXT = "LOADING";
constexpr uint16_t LOAD_SINGLE_COLOUR = 0x6082;

constexpr uint32_t LOAD_NAME_BYTES = 32; // 31 characters and a terminator

struct LoadScreenRow {
    int32_t peer = 0;
    char name[LOAD_NAME_BYTES] = {};
    uint16_t colour = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t shownStage = -1;
};

// The layout numbers of the layout record.
struct LoadScreenLayout {
    int32_t nameLeft, nameY, nameRight;
    int32_t barLeft, barTop, barRight, barBottom;
    int32_t markX, markY;
};

// A record of the pack: its bytes inside the loaded file.
struct LoadScreenRecord {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
};

// Reads "loadscr.dat" whole and quietly (the pictures are cosmetic: their callers log a missing or
// damaged file instead of showing an error box); false when it is missing (missing set) or unreadable.
bool readLoadScreenFile(std::vector<uint8_t>& bytes, bool& missing);
// The records of a record pack whose every offset lies in order inside the bytes; false otherwise.
bool splitLoadScreenRecords(const std::vector<uint8_t>& bytes, std::vector<LoadScreenRecord>& records);
// The record as a whole 7-bit frame (what the picture slots read), or null.
const SpriteFrame* loadScreenFrame(const LoadScreenRecord& record);

// The name text's 32 colours for a player colour (5-6-5): the colour brightened by 2.5, shaded by the
// brightness of each of the 32 ramp colours; 5-6-5, not yet converted to the display format.
void loadScreenNameRamp(uint16_t colour, const uint16_t* ramp, uint16_t* out);

// The part of a bar shown for a stage: its right edge for the bar from left to right; a stage of 20
// or more (but 255) shows the whole bar.
int32_t loadScreenBarRight(int32_t left, int32_t right, int32_t stage);

namespace LoadScreen {
// Draws every row (nothing while the application window is inactive, or without pictures).
void redraw();
// What the screen holds, for the tests and the wait.
int32_t rowCount();
const LoadScreenRow* row(int32_t index);
bool hasPictures();
// Frees the pictures and the rows (the wait's end; also before a new start).
void close();
} // namespace LoadScreen
