/*
 * Shows a bar that grows while a savegame is written, in a window that exists between
 * SaveProgress::open and SaveProgress::close. Opening loads the pictures, derives the window's
 * place from their size and creates the window; setPercent stores a value and redraws. The
 * functions share the single g_window, which owns the file bytes its pictures point into. If
 * loading or creating fails there is no window, and setPercent then just stores the number.
 */
#include "game/view/load_screen/save_progress.h"

#include "draw/screen_desc.h"
#include "draw/sprite_frame.h"
#include "engine/bytes/little_endian.h"
#include "engine/log/debug_log.h"
#include "engine/palette/palette.h"
#include "game/view/load_screen/load_screen.h"
#include "game/view/screen/file_rect.h"
#include "game/view/screen/screen.h"

#include <algorithm>
#include <vector>

namespace {
constexpr uint32_t RECT_BYTES = 16;

class SaveProgressWindow final : public Window {
  public:
    void drawBackground() override;

    // Owns the bytes that picture and bar point into, so it must stay unchanged while they are
    // set.
    std::vector<uint8_t> file;
    const SpriteFrame* picture = nullptr;
    const SpriteFrame* bar = nullptr;
    uint16_t palette[256] = {};
    // Its storage is handed to setRectTable, so adding entries while the table is set could leave
    // a stale pointer.
    std::vector<PixelRect> rects;
    int32_t percent = 0;
};

SaveProgressWindow g_window;

void SaveProgressWindow::drawBackground() {
    ScreenDesc* screen = Screen::desc();
    if (screen == nullptr || screen->draw.drawSpriteToImage == nullptr || picture == nullptr)
        return;
    screen->draw.drawSpriteToImage(0, 0, picture, palette, &target);
    const PixelRect* rect = layoutRect(SAVE_PROGRESS_BAR_RECT);
    if (rect == nullptr)
        return;
    const PixelRect shown = saveProgressBarClip(*rect, percent);
    // The clip is narrowed for the bar alone and put back afterwards, because target is the
    // window's own drawing state.
    const ImageTarget saved = target;
    target.clipLeft = std::max(target.clipLeft, shown.left);
    target.clipTop = std::max(target.clipTop, shown.top);
    target.clipRight = std::min(target.clipRight, shown.right);
    target.clipBottom = std::min(target.clipBottom, shown.bottom);
    // At 0 percent the right edge is left - 1, so the clip is empty and no bar is drawn.
    if (!clipEmpty())
        screen->draw.drawSpriteToImage(shown.left, shown.top, bar, palette, &target);
    target = saved;
}

void freePictures() {
    // The table is detached before the vector behind it is cleared.
    g_window.setRectTable(nullptr, 0);
    g_window.rects.clear();
    g_window.file.clear();
    g_window.picture = nullptr;
    g_window.bar = nullptr;
}

// The pictures and the rectangle table; false (logged) when the pack is missing or damaged.
bool loadPictures() {
    bool missing = false;
    std::vector<uint8_t> file;
    std::vector<LoadScreenRecord> records;
    if (!readLoadScreenFile(file, missing)) {
        logf("save progress: %s is %s, no window is shown", LOAD_SCREEN_FILE,
             missing ? "missing" : "unreadable");
        return false;
    }
    const SpriteFrame* picture = nullptr;
    const SpriteFrame* bar = nullptr;
    // The count is tested before any record is indexed; more than seven records covers indices 0,
    // 1, 4 and 7 used here.
    bool whole = splitLoadScreenRecords(file, records) &&
                 records.size() > static_cast<size_t>(LOADSCR_SAVE_BAR) &&
                 records[LOADSCR_PALETTE].size >= 2 * 256;
    if (whole) {
        picture = loadScreenFrame(records[LOADSCR_SAVE_WINDOW]);
        bar = loadScreenFrame(records[LOADSCR_SAVE_BAR]);
        whole = picture != nullptr && bar != nullptr && spriteWidth(picture) > 0 && spriteHeight(picture) > 0;
    }
    if (!whole) {
        logf("save progress: %s is damaged, no window is shown", LOAD_SCREEN_FILE);
        return false;
    }
    // Nothing below can fail, so g_window is changed only by a pack that passed the checks.
    for (int32_t i = 0; i < 256; ++i)
        g_window.palette[i] = loadU16LE(records[LOADSCR_PALETTE].data + 2 * i);
    scalePictureColours(g_window.palette, 256);
    const LoadScreenRecord& table = records[LOADSCR_LAYOUT];
    g_window.rects.clear();
    // Trailing bytes short of a rectangle are ignored: 88 bytes give five, and the bar's, index 4,
    // is bytes 64 to 79.
    for (uint32_t at = 0; at + RECT_BYTES <= table.size; at += RECT_BYTES) {
        const uint8_t* r = table.data + at;
        g_window.rects.push_back(readFileRect(r));
    }
    // The frames point into the file's bytes, which the move keeps in place.
    g_window.file = std::move(file);
    g_window.picture = picture;
    g_window.bar = bar;
    return true;
}
} // namespace

PixelRect saveProgressRect(int32_t screenWidth, int32_t screenHeight, int32_t width, int32_t height) {
    const int32_t left = ((screenWidth - width) / 2) & ~15;
    int32_t top = ((screenHeight - height) / 2) & ~7;
    // On a screen 480 high, a height of 100 stays at top 184; a height of 150 would end at 310,
    // past 300, so its top becomes 170, rounded down to 168.
    if (top + height > screenHeight - SAVE_PROGRESS_BOTTOM_LIMIT)
        top = std::max(0, screenHeight - height - SAVE_PROGRESS_BOTTOM_GAP) & ~7;
    return {left, top, left + width - 1, top + height - 1};
}

PixelRect saveProgressBarClip(const PixelRect& rect, int32_t percent) {
    // The rectangle's fields are read as left, top, width and height.
    const int32_t top = rect.top - SAVE_PROGRESS_BAR_RAISE;
    // The product is taken in 64 bits so it cannot overflow. Width 200 at 33 percent shows 66
    // pixels; from left 20 the inclusive right edge is 85.
    const auto shownWidth = static_cast<int32_t>(static_cast<int64_t>(rect.right) * percent / 100);
    return {rect.left, top, rect.left + shownWidth - 1, top + rect.bottom - 1};
}

void SaveProgress::open() {
    if (g_window.onScreen())
        return;
    ScreenDesc* screen = Screen::desc();
    if (screen == nullptr || !loadPictures())
        return;
    const PixelRect rect = saveProgressRect(screen->width, screen->height, spriteWidth(g_window.picture),
                                            spriteHeight(g_window.picture));
    if (!g_window.create(SAVE_PROGRESS_ID, rect, LAYER_SAVE_PROGRESS, 0, 0)) {
        freePictures();
        return;
    }
    g_window.setRectTable(g_window.rects.data(), static_cast<int32_t>(g_window.rects.size()));
    // Each opening starts from zero, whatever was stored while no window existed.
    g_window.percent = 0;
    g_window.invalidateAll();
    Screen::redraw(0);
}

void SaveProgress::setPercent(int32_t percent) {
    g_window.percent = std::clamp(percent, 0, 100);
    if (!g_window.onScreen())
        return;
    g_window.invalidateAll();
    Screen::redraw(0);
}

void SaveProgress::close() {
    // The window goes first, so it is never on screen without its pictures.
    if (g_window.onScreen())
        g_window.destroy();
    freePictures();
}

const Window& SaveProgress::window() {
    return g_window;
}

int32_t SaveProgress::percent() {
    return g_window.percent;
}
