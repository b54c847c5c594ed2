#pragma once
// Animation descriptions (kind "animat"): the effects on the map that are not units (smoke, fire,
// explosions, muzzle flashes, trails, flags). A description lists up to 32 animation files; an effect
// placed on the map picks one of them and lives in the cell's effect chain of the instance pool until
// the file has played once. Animation files are shared by name between every description that
// lists them, and are loaded in two steps: header, palette and timing at session start, frames at
// once when preloaded or at the first lookup of a description that lists them.
#include "game/world/desc/desc.h"

#include <cstdint>

struct AnimatInstance;
struct FListItem;
struct SpriteFrame;
struct Tokenizer;

constexpr int32_t ANIMAT_MAX_FILES = 32;
constexpr int32_t ANI_NAME_SIZE = 16; // 15 characters and the terminator
// Top byte of every ".ani" header word; the low byte is the format code.
constexpr uint32_t ANI_MAGIC = 0xCA;
// Header word and frame count before the offset table.
constexpr uint32_t ANI_HEADER_BYTES = 8;
constexpr int32_t ANI_SPEED_ONE = 1024; // one frame per tick
// A map cell is 32 map units wide.
constexpr int32_t ANIMAT_CELL_UNITS = 32;
// Bit of AnimatInstance::layers marking an instance that draws itself.
constexpr uint8_t ANIMAT_STANDALONE_BIT = 0x80;
// Draw lists an instance may be on: 1 << layer must stay below the standalone bit.
constexpr int32_t ANIMAT_LAYER_COUNT = 7;

// The ".ani" format codes.
enum class AniFormat : uint8_t {
    PLAIN = 0,
    SHADED = 1,
    WIDE_PALETTE = 2,
    DIRECT = 3,
    TINTED = 4,
    BRIGHT = 5,
    DEEP = 6,
    SHADED_LIGHT = 7,
};

// One animation file, shared by every description that names it.
struct AniFile {
    AniFile* next = nullptr;
    char name[ANI_NAME_SIZE] = {};
    uint8_t preload = 0;   // 1: the frames are read with the header
    uint8_t altDraw = 0;   // formats 1 and 7: the second drawing routine
    int32_t drawSlot = -1; // DrawTable routine that draws one frame; -1 until the header is read
    uint32_t markMode = 2; // first argument when a frame's screen blocks are marked
    uint8_t* palette = nullptr;
    uint32_t paletteBytes = 0;
    uint32_t paletteKind = 0;             // the palette system's effect kind
    const SpriteFrame** frames = nullptr; // frameCount checked frames, null while not loaded
    int32_t variants = 0;
    int32_t duration = 0;          // ticks one play lasts
    int32_t framesPerVariant = 0;  // 0 for a file of one variant
    int32_t speed = ANI_SPEED_ONE; // frames per tick times 1024
    int32_t frameCount = 0;
    bool infoLoaded = false; // header, palette and timing are read

    // Reads the header, palette and timing (and the frames when preloaded); false after a message.
    [[nodiscard]] bool loadInfo();
    // The frames now when the header was read already, else at loadInfo; false after a message.
    [[nodiscard]] bool loadData();
    // Replaces the 256-colour palette by n palettes followed by the n colours: palette 0 the file's
    // own, palette k its copy with every near-grey colour tinted with colour k. False (nothing
    // changed) for a file without a 256-colour palette, n outside 1..256 or without memory.
    [[nodiscard]] bool setColorPalette(int32_t n, const uint16_t* colours);
    // The palette of colour block k as setColorPalette made them (block 0 the file's own palette);
    // null for a block the file does not have.
    const uint8_t* colourBlock(int32_t k) const;
    // Frees frames and palette; the record stays listed.
    void release();

  private:
    [[nodiscard]] bool loadFrames();
    [[nodiscard]] bool selectFormat(uint32_t format);
};

constexpr int32_t ANI_PALETTE_COLOURS = 256;
// A 5-6-5 colour of an animation palette tinted with a player colour: a colour whose 8-bit channels
// all lie within 15 of their average g takes each channel of the tint scaled by g * 0.005 (limited to
// 0..255); any other colour is kept.
uint16_t tintAnimatColour(uint16_t colour, uint16_t tint);

// The first listed animation file (the one named last), or null.
AniFile* firstAniFile();
// The listed file of a lower-case name, or null.
AniFile* findAniFile(const char* name);

class AnimatDesc : public Desc {
  public:
    explicit AnimatDesc(const char* descName);

    [[nodiscard]] bool parseLine(Tokenizer& words) override;
    // Every file's frames; false when one fails.
    [[nodiscard]] bool requestFrames();
    // Places an instance at map position (x, y) (32 units a cell) and height, of the file and
    // variant, on the draw list `layer`, standalone or drawn by its owner; null outside the map, for a
    // file the description does not have or a layer no instance can be on, or when the pool is empty.
    AnimatInstance* spawn(int32_t x, int32_t y, int32_t height, int32_t file, int32_t variant, int32_t layer,
                          bool standalone) const;
    // The low 16 bits of the clock the instances run on.
    [[nodiscard]] uint16_t clockNow() const;
    // The view queues the instance (pool index `index`) with the camera at (cameraX, cameraY) and
    // whether the local side sees its cell; 0 when its time is over (the caller frees it).
    virtual int32_t queueFrame(const AnimatInstance& instance, uint16_t index, int32_t cameraX,
                               int32_t cameraY, bool seen) const;
    // Draws the instance's current frame for its queued item and marks its blocks.
    virtual void drawFrame(const AnimatInstance& instance, const FListItem& item) const;

    int32_t async = 0; // non-zero: the instances run on the frame counter and play on in a pause
    int32_t fileCount = 0;
    AniFile* files[ANIMAT_MAX_FILES] = {};
    uint8_t screenFx = 0;

  private:
    [[nodiscard]] bool parseFile(const Tokenizer& words);
};

// The reference to an animation that other descriptions embed.
struct AnimRef {
    AnimatDesc* animation; // null: none
    uint8_t layer;
    uint8_t standalone;
    int16_t dx, dy, dz; // from the point where the effect is placed

    void clear();
    // Word `index` names the animation ("none" allowed); then, unless the word is missing or ";", a
    // layer name; then up to four integers dx, dy, dz, standalone, ending early at a ";" word, which
    // is consumed. Values not given take the defaults. The index of the next word, or -1 (nothing
    // stored) when the name is missing or unknown or the layer is unknown.
    int parse(int index, const Tokenizer& words, int32_t defaultLayer, int32_t defaultDx, int32_t defaultDy,
              int32_t defaultDz, int32_t defaultStandalone);
};

// Frames counted by the view, for the asynchronous animations' clock; the game's frame loop advances
// it once a frame.
void countAnimatFrame();
uint32_t animatFrameCounter();
