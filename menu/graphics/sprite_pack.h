#pragma once
// SpritePack: a menu picture pack of positioned frames. A pack file is a table of u32 offsets, one per
// frame, counted from the start of the file (the first offset, 4 x frame count, also gives the count),
// followed by the frames: each a sprite frame of the draw back-end (sprite_frame.h) whose header x, y
// is the frame's place on the 800 x 600 menu screen, so drawing it at (0, 0) puts it where it belongs.
// Direct-colour frames (0xA5, drawn by drawSpriteRle7Direct) hold 5-6-5 pixels on disk and are
// converted once to the display's format; 7-bit palette frames (0xA1, the glyphs of a sprite-pack
// font, drawn by drawSpriteRle7 through a palette) are kept as they are. Every frame is checked when
// the pack loads: a damaged pack is refused whole (logged) and stays empty, as a missing one does.
// Packs are named at start and load on first use.
#include <cstdint>
#include <string>
#include <vector>

struct SpriteFrame;

class SpritePack {
  public:
    SpritePack() = default;
    ~SpritePack() { free(); }
    SpritePack(const SpritePack&) = delete;
    SpritePack& operator=(const SpritePack&) = delete;

    // With now = false and a name only remembers the name; otherwise loads the file named (the given name
    // when now is set, else the remembered one), converts its frames when the display format is known,
    // and forgets the name. Always true: a file that cannot be loaded leaves the pack empty.
    bool load(const char* name, bool now);
    // Frame i, loading the pack first when it is not loaded yet; null past the count.
    const SpriteFrame* frame(int32_t index);
    // The number of frames; when not loaded, read from the file's first word without loading it.
    int32_t count();
    // Converts every direct-colour frame to the display's pixel format (g_menuScreen) now when loaded,
    // else at load. A frame is converted once however often this is called.
    void setPixelFormat();
    // An in-memory pack of n frames that point into other packs (the message box's buttons).
    void create(int32_t count);
    void setFrame(int32_t index, const SpriteFrame* frame);
    // Draws direct-colour frame i through drawSpriteRle7Direct with its header offset added to (x, y);
    // nothing for a frame the pack does not have, a palette frame, or without a screen.
    void draw(int32_t index, int32_t x = 0, int32_t y = 0);
    void free();
    bool isLoaded() const { return loaded_; }

  private:
    void loadNow(const char* name);
    void convertFrames();

    std::vector<uint8_t> data_;              // the loaded file
    std::vector<const SpriteFrame*> frames_; // into data_, or into other packs for a created pack
    std::string name_;                       // kept until the pack is loaded
    bool loaded_ = false;
    bool external_ = false;  // frames point into other packs
    bool convert_ = false;   // convert at load
    bool converted_ = false; // the loaded frames are in the display's format
};

// The frames of a pack file's bytes, checked: pointers into `bytes` for every frame, or false when an
// offset, a frame's runs or its encoding do not fit the file (nothing reported here).
[[nodiscard]] bool parseSpritePack(const std::vector<uint8_t>& bytes,
                                   std::vector<const SpriteFrame*>& frames);
