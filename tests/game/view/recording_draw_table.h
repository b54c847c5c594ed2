#pragma once
// A headless screen whose draw table records every call instead of drawing: the slot number, the
// slot's name, its arguments (integers and pointers, widened to 64 bits, in call order) and the clip
// rectangle of the ScreenDesc at the moment of the call. Subsystem 6 is tested through it: a test
// drives the code and then asks which slots were called, how often and with what.
//
// Draw table entries are plain function pointers without a user argument, so the recording
// functions reach the one RecordingScreen that is alive; only one may exist at a time.
#include "draw/screen_desc.h"
#include "engine/frame/host_records.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The draw slots by number, named after their draw table fields.
enum DrawSlot : int32_t {
    SLOT_RESET_SCREEN_DESCRIPTOR = 1,
    SLOT_OPEN_DIRECT_DRAW = 2,
    SLOT_CLOSE_DIRECT_DRAW = 3,
    SLOT_SET_VIDEO_MODE = 4,
    SLOT_SET_PIXEL_FORMAT_MASKS = 5,
    SLOT_RELEASE_PRIMARY_SURFACE = 6,
    SLOT_LOCK_PRIMARY_SURFACE = 7,
    SLOT_UNLOCK_PRIMARY_SURFACE = 8,
    SLOT_SCROLL_RING = 9,
    SLOT_CONVERT_ROW_KEYED = 10,
    SLOT_CONVERT_ROW = 11,
    SLOT_DRAW_TEXT_WIDTH = 12,
    SLOT_DRAW_TEXT_TO_BACKGROUND = 13,
    SLOT_DRAW_TEXT_PLAIN = 14,
    SLOT_DRAW_TERRAIN_TILE_A = 15,
    SLOT_DRAW_TERRAIN_TILE_D = 16,
    SLOT_DRAW_SPRITE_RLE6 = 17,
    SLOT_DRAW_SPRITE_RLE6B = 18,
    SLOT_DRAW_SPRITE_RLE6_STAMP_SHADED = 19,
    SLOT_DRAW_SPRITE_RLE7_STAMP_SHADED = 20,
    SLOT_DRAW_SPRITE_RLE6_STAMP = 21,
    SLOT_DRAW_SPRITE_RLE6C = 22,
    SLOT_DRAW_SPRITE_SHADOW_BACKGROUND = 23,
    SLOT_RESTORE_RECT_FROM_BACKGROUND = 24,
    SLOT_PUT_PIXEL_BACKGROUND = 25,
    SLOT_DRAW_TERRAIN_TILE_B = 26,
    SLOT_DRAW_TERRAIN_TILE_C = 27,
    SLOT_APPLY_LIGHT_MAP = 28,
    SLOT_DRAW_SPRITE_RLE7 = 29,
    SLOT_DRAW_SPRITE_RLE7_DIRECT = 30,
    SLOT_DRAW_SPRITE_RLE6D = 31,
    SLOT_DRAW_SPRITE_RLE7_SORTED = 32,
    SLOT_DRAW_SPRITE_RLE6_SORTED = 33,
    SLOT_DRAW_SPRITE_RLE6_SORTED_SEE_THROUGH = 34,
    SLOT_DRAW_SPRITE_RLE7_SORTED_ALPHA = 35,
    SLOT_DRAW_SPRITE_SHADOW = 36,
    SLOT_DRAW_SPRITE_RLE7_ADDITIVE = 37,
    SLOT_DRAW_SPRITE_RLE7_LIGHT = 38,
    SLOT_DRAW_SPRITE_RLE7_BLEND = 39,
    SLOT_PUT_PIXEL = 40,
    SLOT_FILL_RECT = 41,
    SLOT_DRAW_RECT_OUTLINE = 42,
    SLOT_DRAW_HLINE = 43,
    SLOT_DRAW_VLINE = 44,
    SLOT_BLEND_RECT = 45,
    SLOT_DRAW_RECT_FRAME = 46,
    SLOT_DRAW_ELLIPSE = 47,
    SLOT_PRESENT_RECT_LIT = 48,
    SLOT_PRESENT_RECT = 49,
    SLOT_APPLY_LIGHT_MAP_AGAIN = 50,
    SLOT_COPY_RECT_TO_IMAGE = 51,
    SLOT_CLEAR_DEPTH_FLAG = 52,
    SLOT_RESET_DEPTH_PLANE = 53,
    SLOT_COPY_IMAGE_TO_SCREEN = 54,
    SLOT_COPY_IMAGE_RECT = 55,
    SLOT_DRAW_SPRITE_TO_IMAGE = 56,
    SLOT_DRAW_SPRITE_RLE7_WEIGHTED_TO_IMAGE = 57,
    SLOT_DRAW_SPRITE_SILHOUETTE8 = 58,
    SLOT_DROP_DIRECT_DRAW = 59,
};

// Not a draw slot: the recorded WaitForVerticalBlank call of the screen's DirectDraw object, logged
// with the slots so that a test sees where the frame waited (its arguments: flags, event).
constexpr int32_t CALL_WAIT_FOR_VERTICAL_BLANK = -1;

// The draw table field name of a slot 1..59, "WaitForVerticalBlank" for its call; "" for any other.
const char* drawSlotName(int32_t slot);

// A rectangle with inclusive corners, in screen pixels.
struct ScreenRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;

    bool operator==(const ScreenRect&) const = default;
    bool within(const ScreenRect& outer) const {
        return left >= outer.left && top >= outer.top && right <= outer.right && bottom <= outer.bottom;
    }
};

// One recorded draw table call.
struct DrawCall {
    int32_t slot;              // 1..59
    const char* name;          // the draw table field
    std::vector<int64_t> args; // in call order; pointers as their addresses
    ScreenRect clip;           // the ScreenDesc clip rectangle when the call was made

    // Argument i as a number; 0 past the last argument (and a failed expectation).
    int64_t arg(size_t i) const;
    // Argument i as a pointer of the type the slot takes.
    template <class T> const T* pointer(size_t i) const {
        return reinterpret_cast<const T*>(static_cast<intptr_t>(arg(i)));
    }
};

// The screen rectangle a call writes to or reads from on the screen, for the slots that address a
// rectangle of it: (x, y, width, height) slots, the corner slots (28, 48, 50) and the destination of
// slot 54. Empty for any other slot, and for an empty width or height.
std::optional<ScreenRect> screenRectOf(const DrawCall& call);

class RecordingScreen {
  public:
    // A screen of that size with its rings, depth plane and display surface, clip on the whole
    // screen, a 5-6-5 pixel format, the recording table installed, and a DirectDraw object whose
    // WaitForVerticalBlank is recorded (answering DD_OK; its other operations fail).
    explicit RecordingScreen(int32_t width = 1024, int32_t height = 768);
    ~RecordingScreen();
    RecordingScreen(const RecordingScreen&) = delete;
    RecordingScreen& operator=(const RecordingScreen&) = delete;

    ScreenDesc& desc() { return *desc_; }
    const ScreenDesc& desc() const { return *desc_; }
    DrawTable& table() { return desc_->draw; }
    int32_t width() const { return desc_->width; }
    int32_t height() const { return desc_->height; }
    ScreenRect screen() const { return {0, 0, desc_->width - 1, desc_->height - 1}; }

    // Makes this screen the host's (hostContext->shared->screen, with an active application
    // window) until destruction; the host context found before is put back then.
    void attachToHost();

    // The value a slot with a result answers (slots 2, 4, 7 and 12). Slots 2, 4 and 7 answer 1 and
    // slot 12 answers 0 until set. While slot 7 answers non-zero it locks the display surface
    // (surfacePixels and lockedPitch valid until slot 8).
    void setAnswer(int32_t slot, int32_t value);

    const std::vector<DrawCall>& calls() const { return calls_; }
    std::vector<DrawCall> callsOf(int32_t slot) const;
    size_t count(int32_t slot) const;
    size_t count() const { return calls_.size(); }
    // The last call, or the last call of a slot; null when there is none.
    const DrawCall* last() const;
    const DrawCall* last(int32_t slot) const;
    // The slot numbers of every call in order, or of the calls of the slots given.
    std::vector<int32_t> slotSequence() const;
    std::vector<int32_t> slotSequence(std::initializer_list<int32_t> slots) const;
    void clear() { calls_.clear(); }

    // The recording functions' entry; not for tests.
    void record(int32_t slot, std::vector<int64_t> args);
    int32_t answer(int32_t slot) const;

  private:
    class RecordingDirectDraw;

    std::unique_ptr<ScreenDesc> desc_;
    std::unique_ptr<RecordingDirectDraw> directDraw_;
    std::vector<uint16_t> work_;
    std::vector<uint16_t> background_;
    std::vector<uint16_t> depth_;
    std::vector<uint16_t> display_;
    std::vector<DrawCall> calls_;
    int32_t answers_[DRAW_SLOT_COUNT + 1] = {};

    SharedRecord shared_{};
    AppWindow window_{};
    HostContext context_{};
    HostContext* savedContext_ = nullptr;
    bool attached_ = false;
};
