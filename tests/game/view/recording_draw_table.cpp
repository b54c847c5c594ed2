/*
 * Builds a fake screen for tests: each draw table field gets a generated function that logs the
 * call and returns a canned answer instead of drawing. A call made through the table goes to the
 * function for its slot, which finds the live screen through a file-wide pointer and hands it the
 * widened arguments. The screen then appends an entry to its log and applies the few descriptor
 * changes that callers depend on. The vertical blank wait of the fake DirectDraw object goes into
 * the same log, so its order relative to the draw calls is kept. A screen must be alive before the
 * table is used, and the query methods read the log afterwards.
 */
#include "tests/game/view/recording_draw_table.h"

#include "engine/frame/module_frame.h"
#include "platform/ddraw/ddraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <type_traits>

namespace {

// Set at the end of the RecordingScreen constructor and reset to null by its destructor. It is the
// only link from the plain functions in the table to an object.
RecordingScreen* g_recorder = nullptr;

// Turns an argument of any slot into one log format. Signed values keep their sign and pointers
// become their address, which DrawCall::pointer turns back by the reverse casts.
template <class T> int64_t widen(T value) {
    // The choice has to be made at compile time, because static_cast from a pointer to an integer
    // does not compile.
    if constexpr (std::is_pointer_v<T>)
        return static_cast<int64_t>(reinterpret_cast<intptr_t>(value));
    else
        return static_cast<int64_t>(value);
}

// One recording function per slot and signature: records, then answers what the slot returns.
template <int32_t SLOT, class R, class... A> R recordSlot(A... args) {
    // A table can be called after its screen is gone, for example through a copied function
    // pointer. That fails the test but still returns a zero value, or nothing for a void slot, so
    // the caller carries on instead of dereferencing null.
    if (g_recorder == nullptr) {
        ADD_FAILURE() << "draw slot " << SLOT << " called with no recording screen alive";
        return R();
    }
    // Recording comes before the answer, so the descriptor changes of a slot such as the surface
    // lock are in place when the caller sees the result.
    g_recorder->record(SLOT, {widen(args)...});
    if constexpr (!std::is_void_v<R>)
        return static_cast<R>(g_recorder->answer(SLOT));
}

// R and A are deduced from the type of the table field, so a changed signature in DrawTable needs
// no edit here. SLOT is part of the instantiation, which keeps two fields with identical
// signatures apart in the log.
template <int32_t SLOT, class R, class... A> void install(R (*&field)(A...)) {
    field = &recordSlot<SLOT, R, A...>;
}

// The draw table fields in slot order, with their slot numbers.
#define ZQ_DRAW_SLOTS(X)                                                                                     \
    X(1, resetScreenDescriptor)                                                                              \
    X(2, openDirectDraw)                                                                                     \
    X(3, closeDirectDraw)                                                                                    \
    X(4, setVideoMode)                                                                                       \
    X(5, setPixelFormatMasks)                                                                                \
    X(6, releasePrimarySurface)                                                                              \
    X(7, lockPrimarySurface)                                                                                 \
    X(8, unlockPrimarySurface)                                                                               \
    X(9, scrollRing)                                                                                         \
    X(10, convertRowKeyed)                                                                                   \
    X(11, convertRow)                                                                                        \
    X(12, drawTextWidth)                                                                                     \
    X(13, drawTextToBackground)                                                                              \
    X(14, drawTextPlain)                                                                                     \
    X(15, drawTerrainTileA)                                                                                  \
    X(16, drawTerrainTileD)                                                                                  \
    X(17, drawSpriteRle6)                                                                                    \
    X(18, drawSpriteRle6B)                                                                                   \
    X(19, drawSpriteRle6StampShaded)                                                                         \
    X(20, drawSpriteRle7StampShaded)                                                                         \
    X(21, drawSpriteRle6Stamp)                                                                               \
    X(22, drawSpriteRle6C)                                                                                   \
    X(23, drawSpriteShadowBackground)                                                                        \
    X(24, restoreRectFromBackground)                                                                         \
    X(25, putPixelBackground)                                                                                \
    X(26, drawTerrainTileB)                                                                                  \
    X(27, drawTerrainTileC)                                                                                  \
    X(28, applyLightMap)                                                                                     \
    X(29, drawSpriteRle7)                                                                                    \
    X(30, drawSpriteRle7Direct)                                                                              \
    X(31, drawSpriteRle6D)                                                                                   \
    X(32, drawSpriteRle7Sorted)                                                                              \
    X(33, drawSpriteRle6Sorted)                                                                              \
    X(34, drawSpriteRle6SortedSeeThrough)                                                                    \
    X(35, drawSpriteRle7SortedAlpha)                                                                         \
    X(36, drawSpriteShadow)                                                                                  \
    X(37, drawSpriteRle7Additive)                                                                            \
    X(38, drawSpriteRle7Light)                                                                               \
    X(39, drawSpriteRle7Blend)                                                                               \
    X(40, putPixel)                                                                                          \
    X(41, fillRect)                                                                                          \
    X(42, drawRectOutline)                                                                                   \
    X(43, drawHLine)                                                                                         \
    X(44, drawVLine)                                                                                         \
    X(45, blendRect)                                                                                         \
    X(46, drawRectFrame)                                                                                     \
    X(47, drawEllipse)                                                                                       \
    X(48, presentRectLit)                                                                                    \
    X(49, presentRect)                                                                                       \
    X(50, applyLightMapAgain)                                                                                \
    X(51, copyRectToImage)                                                                                   \
    X(52, clearDepthFlag)                                                                                    \
    X(53, resetDepthPlane)                                                                                   \
    X(54, copyImageToScreen)                                                                                 \
    X(55, copyImageRect)                                                                                     \
    X(56, drawSpriteToImage)                                                                                 \
    X(57, drawSpriteRle7WeightedToImage)                                                                     \
    X(58, drawSpriteSilhouette8)                                                                             \
    X(59, dropDirectDraw)

#define ZQ_SLOT_NAME(number, field) #field,
// The names are placed by position and the number in the list is ignored here, while drawSlotName
// looks them up by slot - 1. The list must therefore stay in ascending order without gaps, or
// calls would be logged under the wrong name.
constexpr const char* SLOT_NAMES[DRAW_SLOT_COUNT] = {ZQ_DRAW_SLOTS(ZQ_SLOT_NAME)};
#undef ZQ_SLOT_NAME

// Here the number from the list does count: it becomes the slot under which the field records, so
// it has to agree with the DrawSlot enumerator that tests ask for.
void installAll(DrawTable& table) {
#define ZQ_INSTALL(number, field) install<number>(table.field);
    ZQ_DRAW_SLOTS(ZQ_INSTALL)
#undef ZQ_INSTALL
}

// A 16-bit 5-6-5 display.
constexpr uint16_t RED_MASK = 0xF800;
constexpr uint16_t GREEN_MASK = 0x07E0;
constexpr uint16_t BLUE_MASK = 0x001F;

// The rectangle of a call whose first four arguments are x, y, width and height.
std::optional<ScreenRect> sizedRect(int64_t x, int64_t y, int64_t w, int64_t h) {
    // An inclusive rectangle cannot express an empty area, so a zero or negative size gives no
    // rectangle at all.
    if (w <= 0 || h <= 0)
        return std::nullopt;
    // The right and bottom edges are inclusive, hence the - 1: x = 10 with w = 5 covers columns 10
    // to 14. The sum is formed in 64 bits before it is narrowed.
    return ScreenRect{static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(x + w - 1),
                      static_cast<int32_t>(y + h - 1)};
}

} // namespace

// The screen's DirectDraw object: only its vertical blank wait is used by the view.
class RecordingScreen::RecordingDirectDraw final : public IDirectDraw {
  public:
    // Keeps only a reference to the screen that owns this object, so it must not be used after
    // that screen is destroyed.
    explicit RecordingDirectDraw(RecordingScreen& screen) : screen_(screen) {}
    ~RecordingDirectDraw() override = default;

    // The mode and surface operations report failure, so code that attempts real display setup
    // through this object does not go on as if it had succeeded.
    HRESULT SetCooperativeLevel(HWND, DWORD) override { return DDERR_GENERIC; }
    HRESULT SetDisplayMode(DWORD, DWORD, DWORD) override { return DDERR_GENERIC; }
    HRESULT RestoreDisplayMode() override { return DDERR_GENERIC; }
    HRESULT CreateSurface(const DDSurfaceDesc*, IDirectDrawSurface**, void*) override {
        return DDERR_GENERIC;
    }
    HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event) override {
        // Logged under a negative number that no draw slot uses, so it shows up in the call
        // sequence without being counted as a slot. The recorder changes no descriptor field for
        // it.
        screen_.record(CALL_WAIT_FOR_VERTICAL_BLANK, {widen(flags), widen(event)});
        return DD_OK;
    }
    // Deletes nothing, since the screen's unique_ptr destroys the object; a delete here would free
    // it twice.
    DWORD Release() override { return 0; } // owned by the screen

  private:
    RecordingScreen& screen_;
};

const char* drawSlotName(int32_t slot) {
    // Must be tested before the range check, which would turn this negative number into an empty
    // name.
    if (slot == CALL_WAIT_FOR_VERTICAL_BLANK)
        return "WaitForVerticalBlank";
    if (slot < 1 || slot > DRAW_SLOT_COUNT)
        return "";
    // Slots count from 1 and the array from 0, so slot 1 reads element 0 and slot 59 reads element
    // 58.
    return SLOT_NAMES[slot - 1];
}

int64_t DrawCall::arg(size_t i) const {
    // The failure is reported without stopping the test, so a value still has to come back.
    // Through pointer() that 0 becomes a null pointer.
    if (i >= args.size()) {
        ADD_FAILURE() << "slot " << slot << " (" << name << ") has no argument " << i;
        return 0;
    }
    return args[i];
}

std::optional<ScreenRect> screenRectOf(const DrawCall& call) {
    // The cases are grouped by argument layout: position and size first, two corners, or an image
    // copy with its destination last. A new slot belongs in the group whose argument order it
    // shares.
    switch (call.slot) {
    case SLOT_RESTORE_RECT_FROM_BACKGROUND:
    case SLOT_FILL_RECT:
    case SLOT_DRAW_RECT_OUTLINE:
    case SLOT_BLEND_RECT:
    case SLOT_DRAW_RECT_FRAME:
    case SLOT_PRESENT_RECT:
    case SLOT_COPY_RECT_TO_IMAGE:
    case SLOT_CLEAR_DEPTH_FLAG:
        return sizedRect(call.arg(0), call.arg(1), call.arg(2), call.arg(3));
    case SLOT_APPLY_LIGHT_MAP:
    case SLOT_PRESENT_RECT_LIT:
    case SLOT_APPLY_LIGHT_MAP_AGAIN:
        // The corners are inclusive, so equal corners are still a rectangle one pixel wide or
        // high; only reversed corners count as empty.
        if (call.arg(2) < call.arg(0) || call.arg(3) < call.arg(1))
            return std::nullopt;
        return ScreenRect{static_cast<int32_t>(call.arg(0)), static_cast<int32_t>(call.arg(1)),
                          static_cast<int32_t>(call.arg(2)), static_cast<int32_t>(call.arg(3))};
    case SLOT_COPY_IMAGE_TO_SCREEN:
        // The size comes before the destination in this call. With arguments 2 to 5 being 20, 10,
        // 100 and 50, the result runs from (100, 50) to (119, 59).
        return sizedRect(call.arg(4), call.arg(5), call.arg(2), call.arg(3));
    default:
        return std::nullopt;
    }
}

RecordingScreen::RecordingScreen(int32_t width, int32_t height) : desc_(std::make_unique<ScreenDesc>()) {
    // This expectation does not stop the constructor, so a second screen would still take over the
    // recording from the first.
    EXPECT_EQ(g_recorder, nullptr) << "a second recording screen while one is alive";
    // Each factor is widened before multiplying, so the product is not computed in 32-bit int. The
    // default 1024 by 768 screen gives 786432 elements per buffer.
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    work_.assign(pixels, 0);
    background_.assign(pixels, 0);
    depth_.assign(pixels, 0);
    display_.assign(pixels, 0);

    ScreenDesc& desc = *desc_;
    desc.width = width;
    desc.height = height;
    // Pitch is in bytes and a pixel takes two, so a width of 1024 gives 2048.
    desc.pitch = width * 2;
    desc.ringOrigin = 0;
    desc.wrapRow = height; // the rings never wrap: screen row y is buffer row y
    desc.clipLeft = 0;
    desc.clipTop = 0;
    desc.clipRight = width - 1;
    desc.clipBottom = height - 1;
    // The descriptor borrows the vectors' storage. They must not be resized while the screen
    // lives, or these pointers would dangle.
    desc.workBuffer = work_.data();
    desc.backgroundBuffer = background_.data();
    desc.depthBuffer = depth_.data();
    // Stays null until a lock succeeds, so the display pixels are reachable only between lock and
    // unlock.
    desc.surfacePixels = nullptr;
    desc.redMask[0] = desc.redMask[1] = RED_MASK;
    desc.greenMask[0] = desc.greenMask[1] = GREEN_MASK;
    desc.blueMask[0] = desc.blueMask[1] = BLUE_MASK;
    desc.redShift = 0;
    desc.greenShift = 5;
    desc.blueShift = 11;
    // The top and lowest bit of each channel, which the halving blends mask with.
    const uint16_t top = 0x8000 | 0x0400 | 0x0010;
    // For 5-6-5 the top bits combine to 0x8410 and the low bits to 0x0821.
    const uint16_t low = 0x0800 | 0x0020 | 0x0001;
    desc.topBits[0] = desc.topBits[1] = top;
    desc.lowBits[0] = desc.lowBits[1] = low;
    // The complement is computed as int and cut back to 16 bits: 0x8410 becomes 0x7BEF, and 0x0821
    // becomes 0xF7DE on the next line.
    desc.notTopBits[0] = desc.notTopBits[1] = static_cast<uint16_t>(~top);
    desc.notLowBits[0] = desc.notLowBits[1] = static_cast<uint16_t>(~low);
    installAll(desc.draw);
    directDraw_ = std::make_unique<RecordingDirectDraw>(*this);
    desc.directDraw = directDraw_.get();

    // The array starts zeroed, so slots not set here answer 0. These three answer 1 so that code
    // under test sees opening, mode setting and locking succeed by default.
    answers_[SLOT_OPEN_DIRECT_DRAW] = 1;
    answers_[SLOT_SET_VIDEO_MODE] = 1;
    answers_[SLOT_LOCK_PRIMARY_SURFACE] = 1;
    answers_[SLOT_DRAW_TEXT_WIDTH] = 0;
    g_recorder = this;
}

RecordingScreen::~RecordingScreen() {
    // Runs before the members are destroyed, so hostContext does not keep pointing at the context_
    // inside this object.
    if (attached_)
        hostContext = savedContext_;
    // Clears the pointer only if it still refers to this screen, so that destroying one screen
    // does not cut off another that has since registered.
    if (g_recorder == this)
        g_recorder = nullptr;
}

void RecordingScreen::attachToHost() {
    // A second call would save this screen's own context as the previous one, and the destructor
    // would then restore a pointer to a dying object.
    if (attached_)
        return;
    shared_.screen = desc_.get();
    window_.active = 1;
    context_.shared = &shared_;
    context_.window = &window_;
    // The old context has to be saved before the next line overwrites it; a null one is restored
    // as null.
    savedContext_ = hostContext;
    hostContext = &context_;
    attached_ = true;
}

// Numbers outside the slot range are ignored silently. The array has one element more than there
// are slots, so a slot number indexes it directly and element 0 stays unused.
void RecordingScreen::setAnswer(int32_t slot, int32_t value) {
    if (slot >= 1 && slot <= DRAW_SLOT_COUNT)
        answers_[slot] = value;
}

int32_t RecordingScreen::answer(int32_t slot) const {
    return slot >= 1 && slot <= DRAW_SLOT_COUNT ? answers_[slot] : 0;
}

// Every logged call passes through here. The entry is stored first and the descriptor is changed
// afterwards, so a reset is logged with the clip rectangle that was in force before it.
void RecordingScreen::record(int32_t slot, std::vector<int64_t> args) {
    ScreenDesc& desc = *desc_;
    calls_.push_back(DrawCall{slot, drawSlotName(slot), std::move(args),
                              ScreenRect{desc.clipLeft, desc.clipTop, desc.clipRight, desc.clipBottom}});
    // The few slots whose effect on the descriptor callers rely on.
    switch (slot) {
    // Restores the same ring and clip values the constructor sets, so a clip narrowed by the code
    // under test is the full screen again for the next call.
    case SLOT_RESET_SCREEN_DESCRIPTOR:
        desc.ringOrigin = 0;
        desc.wrapRow = desc.height;
        desc.clipLeft = 0;
        desc.clipTop = 0;
        desc.clipRight = desc.width - 1;
        desc.clipBottom = desc.height - 1;
        break;
    case SLOT_LOCK_PRIMARY_SURFACE:
        // With an answer of 0 the lock counts as failed and the descriptor is left alone, which
        // lets a test exercise the caller's failure path.
        if (answers_[SLOT_LOCK_PRIMARY_SURFACE] != 0) {
            desc.surfacePixels = display_.data();
            desc.lockedPitch = desc.width * 2;
        }
        break;
    case SLOT_UNLOCK_PRIMARY_SURFACE:
        // Only the pixel pointer is withdrawn; lockedPitch keeps its last value.
        desc.surfacePixels = nullptr;
        break;
    default:
        break;
    }
}

// Returns copies, so the result stays valid after more calls are recorded or the log is cleared.
std::vector<DrawCall> RecordingScreen::callsOf(int32_t slot) const {
    std::vector<DrawCall> found;
    for (const DrawCall& call : calls_)
        if (call.slot == slot)
            found.push_back(call);
    return found;
}

size_t RecordingScreen::count(int32_t slot) const {
    return static_cast<size_t>(std::count_if(calls_.begin(), calls_.end(),
                                             [slot](const DrawCall& call) { return call.slot == slot; }));
}

// The pointer leads into the log itself. A later recorded call may move the entries and clear()
// removes them, so read it before driving the code further.
const DrawCall* RecordingScreen::last() const {
    return calls_.empty() ? nullptr : &calls_.back();
}

const DrawCall* RecordingScreen::last(int32_t slot) const {
    // Searches from the newest entry backwards, so the first match is the latest call of that
    // slot. The result has the same limited lifetime as that of the overload without a slot.
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
        if (it->slot == slot)
            return &*it;
    return nullptr;
}

std::vector<int32_t> RecordingScreen::slotSequence() const {
    std::vector<int32_t> slots;
    slots.reserve(calls_.size());
    for (const DrawCall& call : calls_)
        slots.push_back(call.slot);
    return slots;
}

// Keeps the order of the calls, not that of the wanted list. For calls 7, 41, 8, 41 and wanted
// {41, 7} the result is 7, 41, 41; an empty list gives an empty result.
std::vector<int32_t> RecordingScreen::slotSequence(std::initializer_list<int32_t> wanted) const {
    std::vector<int32_t> slots;
    for (const DrawCall& call : calls_)
        if (std::find(wanted.begin(), wanted.end(), call.slot) != wanted.end())
            slots.push_back(call.slot);
    return slots;
}
