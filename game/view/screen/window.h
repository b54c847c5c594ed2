#pragma once
// Window: an area with its own 16-bit picture, a hit mask naming the control that owns each pixel, a
// list of controls, keyboard focus, and mouse capture with a cursor clip while a button is held.
// Windows are static objects: create puts one on the screen, destroy takes it off, both can repeat.
// The picture is redrawn only in runs of blocks that carry interface plane 0x02 and copied to the
// display only in runs that carry 0x01.
#include "draw/image_target.h"
#include "engine/screen/block_grid.h"
#include "game/view/screen/area.h"
#include "game/view/screen/window_control.h"

#include <cstdint>

struct Font;
struct SpriteFrame;
class PushButton;
class CheckButton;
class StaticText;

// Allocation tags of a window's picture and hit mask.
constexpr const char* WINDOW_PICTURE_TAG = "solidpic";
constexpr const char* WINDOW_MASK_TAG = "solidmsk";
// Flags of a window's mouse region: every mouse event kind, and the search stops at it.
constexpr uint32_t WINDOW_REGION_FLAGS = 0x5FF;
// Controls of groups above this survive destroy.
constexpr int32_t CONTROL_GROUP_KEPT = 32767;
// A layout text offset at or above this is relative: (value - base) thousandths of the box.
constexpr int32_t RELATIVE_OFFSET_BASE = 0x40000000;

class Window : public Area {
  public:
    ~Window() override;

    void tick(uint32_t tickRan, uint32_t modalAbove) override;
    void invalidateAll() override;
    void onShown() override;
    void onHidden() override;
    void onMouse(const InputEvent& event) override;
    int32_t offerEvent(uint32_t id, int32_t code, int32_t argument, int32_t value) override;
    int32_t onKey(const InputEvent& event) override;
    void onCaptureLost() override;
    void onCaptureGained() override;
    void redraw() override;
    void present() override;
    void drawBackground() override;
    void drawContents() override;
    void onMapScrolled(int32_t dx, int32_t dy) override;
    void afterMapDrawn() override;
    int32_t cursorAt(int32_t atX, int32_t atY, CursorAnswer* answer) override;
    int32_t hintAt(int32_t atX, int32_t atY, HintAnswer* answer) override;

    // Pushes {'/CTL', region id, (argument << 8) + code, value} into the input ring.
    virtual void postEvent(int32_t code, int32_t argument, int32_t value);
    virtual void postControlEvent(const Control& control, int32_t argument, int32_t value);
    // Puts the window on the screen over the rectangle (widened to blocks); false, and nothing on the
    // screen, when its picture or hit mask cannot be allocated or it is already on the screen.
    [[nodiscard]] virtual bool create(uint32_t windowId, const PixelRect& rect, int32_t atLayer, int32_t hint,
                                      uint32_t isModal);
    // Takes the window off the screen: controls of groups up to CONTROL_GROUP_KEPT are deleted.
    virtual void destroy();

    // Clip := the screen rectangle in window coordinates; narrowClip intersects with it.
    void setClip(int32_t screenLeft, int32_t screenTop, int32_t screenRight, int32_t screenBottom);
    void narrowClip(int32_t screenLeft, int32_t screenTop, int32_t screenRight, int32_t screenBottom);
    bool clipEmpty() const {
        return target.clipRight < target.clipLeft || target.clipBottom < target.clipTop;
    }
    // Marks a window-relative rectangle for redrawing where no higher window covers it.
    void invalidateRect(int32_t relLeft, int32_t relTop, int32_t relRight, int32_t relBottom);
    // Fills a window-relative rectangle of the picture, clipped to the clip rectangle.
    void fillRect(int32_t atX, int32_t atY, int32_t width, int32_t height, uint16_t colour);
    // Draws a text glyph by glyph into the picture (alignment 0 left, 1 right, else centred).
    void drawText(int32_t atX, int32_t atY, const char* text, const Font& font, const uint16_t* colours,
                  int32_t alignment, int32_t spacing);
    void replaceMaskId(uint8_t from, uint8_t to);
    // Writes the value into the hit mask over a window-relative rectangle, clipped to the window.
    void fillHitMask(int32_t atX, int32_t atY, int32_t w, int32_t h, uint8_t value);
    // The same over an inclusive window rectangle.
    void fillHitMask(const PixelRect& box, uint8_t value) {
        fillHitMask(box.left, box.top, box.right - box.left + 1, box.bottom - box.top + 1, value);
    }

    Control* findControl(uint8_t controlId) const;
    // Inserts the control by layer (above controls of equal layer) and attaches it.
    void addControl(Control& control, int32_t controlGroup, int32_t controlLayer, int32_t argument);
    void detachControl(Control& control);
    // Detach and delete (controls passed here were allocated with new).
    void deleteControl(Control& control);
    void deleteControlsUpTo(int32_t controlGroup);
    void setFocus(Control* control, bool force);
    void releaseFocus(bool force);

    // The layout rectangles (window coordinates) of the window's interface resource; count from the
    // resource's record, so that an index beyond it is refused.
    void setRectTable(const PixelRect* table, int32_t count);
    // The rectangle of a layout index, or null when the index lies outside the table.
    const PixelRect* layoutRect(int32_t index) const;
    // Marks the rectangle of a layout index for redrawing; nothing when the index is not in the table.
    void invalidateLayoutRect(int32_t index);
    // The first control from the top inside rectangle `index` widened one pixel left and up; null
    // when none or when the index is not in the table.
    Control* findControlInRect(int32_t index) const;
    // Controls laid out in table rectangle `index`, added with group 0 (game/view/controls builds
    // them); null when the index is not in the table. A push button sits at the rectangle's top-left
    // corner, a check button centred by its frame 0; both claim the hit mask under `shape`.
    PushButton* addPushButton(uint8_t controlId, int32_t index, int32_t controlLayer, int32_t frameCount,
                              const SpriteFrame* const* frames, const SpriteFrame* shape,
                              const uint16_t* palette, uint32_t hotKey, int32_t hint);
    CheckButton* addCheckButton(uint8_t controlId, int32_t index, int32_t controlLayer, int32_t frameCount,
                                const SpriteFrame* const* frames, const SpriteFrame* shape,
                                const uint16_t* palette, uint32_t hotKey, int32_t hint);
    // A centred static text covering rectangle `index`, its text at (textX, textY); an offset of
    // RELATIVE_OFFSET_BASE or more is a share of the box measured from the box's corner.
    StaticText* addStaticInRect(uint8_t controlId, int32_t index, int32_t textX, int32_t textY,
                                int32_t controlLayer, const char* text, const Font* font,
                                const uint16_t* colours, int32_t hint);
    // The same, with the text at the top-left corner of rectangle `offsetIndex`.
    StaticText* addStaticBetween(uint8_t controlId, int32_t index, int32_t offsetIndex, int32_t controlLayer,
                                 const char* text, const Font* font, const uint16_t* colours, int32_t hint);

    int32_t width() const { return right - left + 1; }
    int32_t height() const { return bottom - top + 1; }
    // The control that owns the pixel (window coordinates); null outside the window or on no control.
    Control* controlAt(int32_t atX, int32_t atY) const;

    ImageTarget target{};       // the picture, its pitch and the clip in window coordinates
    uint16_t* pixels = nullptr; // width x height in the display format
    uint8_t* hitMask = nullptr; // width x height control ids, 0 for none
    Control* controlsTop = nullptr;
    Control* controlsBottom = nullptr;
    Control* focus = nullptr;
    Control* hover = nullptr;
    const PixelRect* rectTable = nullptr;
    int32_t rectCount = 0;

  private:
    void freePicture();
    // A run search over the blocks of the window's rectangle for one plane, which it clears.
    BlockRunSearch ownBlocks(uint8_t plane) const;
};

// The hint answer of a window or control from a hint id: none for 0, a callback text for a negative
// id, the numbered game text for a positive one; non-zero when it answers.
int32_t windowHintAnswer(int32_t hintId, uint32_t windowId, int32_t controlId, HintAnswer* answer);
