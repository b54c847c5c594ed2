// The minimap's blinking alert marks: the frames of a "miniani" sub-animation played once where an
// alert, a message or a chat point happened.
#include "draw/screen_desc.h"
#include "draw/sprite_frame.h"
#include "game/view/interface/interface_resources.h"
#include "game/view/map_view/map_view.h"
#include "game/view/panel/minimap.h"
#include "game/view/screen/screen.h"
#include "game/view/screen/window.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/map/map_grid.h"
#include "platform/win32/win32.h"

#include <algorithm>

namespace {

// A mark's time scale: elapsed ms times the sub-animation's speed, shifted down by this.
constexpr uint32_t MARK_TIME_SHIFT = 15;

// The sub-animation of a mark kind; null when "miniani" is not loaded or lacks it.
const AniFile* markAnimation(int32_t kind) {
    const AnimatDesc* animation = interfaceSettings().miniani;
    if (animation == nullptr || kind < 0 || kind >= animation->fileCount)
        return nullptr;
    return animation->files[kind];
}

// Accepts the null that markAnimation may return and a frame number out of range, so callers can
// chain the two and test only the final picture.
const SpriteFrame* markFrame(const AniFile* file, int32_t frame) {
    if (file == nullptr || file->frames == nullptr || frame < 0 || frame >= file->frameCount)
        return nullptr;
    return file->frames[frame];
}

} // namespace

// Off the panel neither a mark nor a last alert is set. The new mark has no frame yet, so it stays
// undrawn until tickMarks gives it one.
void MinimapControl::blinkAtCell(int32_t cx, int32_t cy, int32_t kind) {
    if (owner == nullptr)
        return;
    const int32_t s = scale;
    // Divides after combining the coordinates, unlike minimapPixelOfCell, so the two can differ by
    // a pixel: at scale 2 the cell (10, 3) gives (3, 3) here and (4, 3) there.
    const int32_t mx = (cx - cy) / s;
    const int32_t my = ((cx + cy) >> 1) / s;
    auto* mark = new MinimapMark{.next = nullptr,
                                 .x = x + mx,
                                 .y = y + my,
                                 .kind = std::clamp(kind, 0, MINIMAP_MARK_KINDS - 1),
                                 .startMs = timeGetTime(),
                                 .frame = MINIMAP_MARK_NO_FRAME};
    // Appending keeps the list in order of age, and drawMarks therefore paints newer marks over
    // older ones.
    MinimapMark** end = &marks;
    while (*end != nullptr)
        end = &(*end)->next;
    *end = mark;
    // The alert position is built from the rounded minimap pixel, in the same units onMouse uses
    // for the camera.
    MapView::setLastAlert(MAP_CELL_PIXELS * s * mx, MAP_CELL_PIXELS * s * my);
}

// The frame is passed separately from mark.frame because each frame has its own offset and size,
// taken relative to the mark's point.
bool MinimapControl::invalidateMarkFrame(const MinimapMark& mark, int32_t frame) {
    const SpriteFrame* picture = markFrame(markAnimation(mark.kind), frame);
    if (picture == nullptr || owner == nullptr)
        return false;
    const SpriteFrameHeader header = readSpriteFrameHeader(picture->header);
    const int32_t left = mark.x + header.offsetX;
    const int32_t top = mark.y + header.offsetY;
    owner->invalidateRect(left, top, left + header.width - 1, top + header.height - 1);
    return true;
}

void MinimapControl::tickMarks() {
    const uint32_t now = timeGetTime();
    for (MinimapMark** link = &marks; *link != nullptr;) {
        MinimapMark& mark = **link;
        const AniFile* file = markAnimation(mark.kind);
        const int64_t speed = file != nullptr ? file->speed : 0;
        // The unsigned subtraction stays right when the millisecond clock wraps to zero, and the
        // 64-bit product does not overflow for long times. With a speed of 328, 100 ms give 32800,
        // which shifts down to frame 1.
        const int64_t frame = (int64_t{now - mark.startMs} * speed) >> MARK_TIME_SHIFT;
        const int32_t frameCount = file != nullptr ? file->frameCount : 0;
        // An unchanged frame needs no redraw.
        if (frame == mark.frame) {
            link = &mark.next;
            continue;
        }
        // The old frame's area is redrawn before the number changes; otherwise parts that the next
        // frame does not cover would stay on the panel. This also erases the last frame of a mark
        // about to be removed.
        if (mark.frame != MINIMAP_MARK_NO_FRAME)
            (void)invalidateMarkFrame(mark, mark.frame);
        // Without an animation the count is 0, so a new mark fails this test and is removed at
        // once.
        if (frame >= 0 && frame < frameCount) {
            mark.frame = static_cast<int32_t>(frame);
            (void)invalidateMarkFrame(mark, mark.frame);
            link = &mark.next;
            continue;
        }
        // Played once (or nothing to play): the mark goes.
        *link = mark.next;
        // The link already points past the mark, so the first and later marks are removed alike.
        // It is not advanced, because it now holds the next mark to look at.
        delete &mark;
    }
}

void MinimapControl::drawMarks() {
    ScreenDesc* desc = Screen::desc();
    if (desc == nullptr || desc->draw.drawSpriteToImage == nullptr)
        return;
    for (const MinimapMark* mark = marks; mark != nullptr; mark = mark->next) {
        if (mark->frame == MINIMAP_MARK_NO_FRAME)
            continue;
        const AniFile* file = markAnimation(mark->kind);
        const SpriteFrame* picture = markFrame(file, mark->frame);
        // A picture is found only when the file exists, so file can be read for its palette here.
        if (picture != nullptr)
            desc->draw.drawSpriteToImage(mark->x, mark->y, picture, file->palette, &owner->target);
    }
}

// Leaves the list empty, so the destructor may call it again after onDetach.
void MinimapControl::freeMarks() {
    while (marks != nullptr) {
        MinimapMark* next = marks->next;
        delete marks;
        marks = next;
    }
}

void Minimap::blinkAtCell(int32_t cx, int32_t cy, int32_t kind) {
    theMinimap().blinkAtCell(cx, cy, kind);
}
