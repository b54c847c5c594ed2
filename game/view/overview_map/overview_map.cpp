// The overview map window: the picture read and scaled once per battle, its drawing with the fog of
// the local side, the view frame, the planes, the game mode's marks and the units, the refresh every
// 64 ticks, and the view following a left drag.
#include "game/view/overview_map/overview_map.h"

#include "draw/screen_desc.h"
#include "engine/bytes/byte_reader.h"
#include "engine/file/file_stream.h"
#include "engine/file/stream_copy.h"
#include "engine/log/debug_log.h"
#include "game/session/session.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/view/map_view/map_view.h"
#include "game/view/screen/screen.h"
#include "game/view/screen/window_ids.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"

#include <algorithm>

namespace {

// The one window behind all OverviewMap functions. Its loaded and isOpen flags decide which of
// load, show, hide and unload have an effect, so repeated calls do no harm.
OverviewMapWindow g_overview;

constexpr int32_t BLOCK_WIDTH_MASK = 15;
constexpr int32_t BLOCK_HEIGHT_MASK = 7;

// The cell is not checked against the map, so callers have to pass one inside it. One common bit
// between the cell and the mask is enough to count as seen.
bool seenByLocalSide(int32_t cx, int32_t cy, uint8_t sides) {
    return (mapGrid.cellVisibility[cellIndex(cx, cy)] & sides) != 0;
}

// The display colour of blue, green and red bytes, through the display format's masks and shifts.
uint16_t displayColour(const ScreenDesc& desc, uint32_t blue, uint32_t green, uint32_t red) {
    // Each byte is moved to the top of a 16-bit value, shifted down to its place and masked. With
    // a green shift of 5 and a mask of 0x7E0, green 255 goes from 0xFF00 to 0x7F8 to 0x7E0.
    return static_cast<uint16_t>((((red << 8) >> desc.redShift) & desc.redMask[0]) |
                                 (((green << 8) >> desc.greenShift) & desc.greenMask[0]) |
                                 (((blue << 8) >> desc.blueShift) & desc.blueMask[0]));
}

// The file's picture as the scaling takes it, width x height x 3 bytes with the rows bottom-up; false
// when the file holds less than its sizes say.
bool readOverviewFile(std::vector<uint8_t>& pixels, uint32_t& width, uint32_t& height) {
    FileStream file;
    if (file.open(OVERVIEW_FILE, OPEN_READ) == 0)
        return false;
    std::vector<uint8_t> bytes;
    const bool read = readStreamToEnd(file, bytes);
    file.close();
    ByteReader in(bytes.data(), bytes.size());
    width = in.readU32();
    height = in.readU32();
    const uint32_t rowSize = in.readU32();
    // Taken in 64 bits, as a large width from the file times the pixel size could wrap in 32 bits
    // and pass the check below.
    const uint64_t rowBytes = uint64_t{width} * OVERVIEW_PIXEL_BYTES;
    // A row may be longer than its pixels, but not shorter. The size check runs before the resize,
    // so a header with huge sizes and little data allocates no picture.
    if (!read || !in.ok() || width == 0 || height == 0 || rowSize < rowBytes ||
        uint64_t{height} * rowSize > in.remaining()) {
        logf("interface: %s holds no whole picture (%u x %u, rows of %u, in %u bytes)", OVERVIEW_FILE, width,
             height, rowSize, static_cast<uint32_t>(bytes.size()));
        return false;
    }
    // The file's rows run from the top; the picture is kept bottom-up.
    pixels.resize(static_cast<size_t>(rowBytes) * height);
    // Row y goes to row height - 1 - y: of 100 rows, row 0 becomes row 99. Copying rowBytes while
    // stepping by rowSize drops the padding at the end of each row.
    for (uint32_t y = 0; y < height; ++y)
        std::copy_n(bytes.data() + OVERVIEW_HEADER_BYTES + size_t{y} * rowSize, rowBytes,
                    pixels.data() + (size_t{height} - 1 - y) * rowBytes);
    return true;
}

} // namespace

// Samples the source with bilinear filtering into a band width / 2 rows high, centred in a black
// picture. Source and result are both bottom-up. A missing or empty source gives a black picture
// of the asked size, and a size of zero or less gives an empty one.
std::vector<uint8_t> scaleOverviewPicture(const uint8_t* source, uint32_t sourceWidth, uint32_t sourceHeight,
                                          int32_t width, int32_t height) {
    std::vector<uint8_t> picture(
        static_cast<size_t>(std::max(width, 0)) * std::max(height, 0) * OVERVIEW_PIXEL_BYTES, 0);
    if (source == nullptr || sourceWidth == 0 || sourceHeight == 0 || width <= 0 || height <= 0)
        return picture;
    // The width alone sets the ratio for both axes. A source 2048 wide on a 1024 screen gives 2,
    // so column 10 reads source column 20; a source narrower than the screen is not enlarged.
    const float ratio = sourceWidth > static_cast<uint32_t>(width)
                            ? static_cast<float>(sourceWidth) / static_cast<float>(width)
                            : 1.0f;
    // The same formula as in load, and the two have to agree, or the terrain would be read from
    // the wrong rows. A 1024 x 768 screen gives (768 - 512) / 2 = 128.
    const int32_t offset = (height - width / 2) / 2;
    const auto lastColumn = static_cast<int64_t>(sourceWidth) - 1;
    const auto lastRow = static_cast<int64_t>(sourceHeight) - 1;
    auto sample = [&](int64_t i, int64_t j, int32_t channel) -> float {
        return source[(static_cast<size_t>(j) * sourceWidth + static_cast<size_t>(i)) * OVERVIEW_PIXEL_BYTES +
                      static_cast<size_t>(channel)];
    };
    for (int32_t y = 0; y < width / 2 - 1; ++y) {
        const int32_t row = offset + y;
        // A screen lower than half its width has no room for the diamond's outer rows.
        if (row < 0 || row >= height)
            continue;
        const float fy = static_cast<float>(y) * ratio;
        const auto iy = static_cast<int64_t>(fy);
        const float dy = fy - static_cast<float>(iy);
        // A source narrower or lower than the samples reach repeats its last column and row.
        const int64_t y0 = std::min(iy, lastRow);
        const int64_t y1 = std::min(iy + 1, lastRow);
        uint8_t* out =
            picture.data() + static_cast<size_t>(row) * static_cast<size_t>(width) * OVERVIEW_PIXEL_BYTES;
        for (int32_t x = 0; x < width - 1; ++x) {
            const float fx = static_cast<float>(x) * ratio;
            const auto ix = static_cast<int64_t>(fx);
            const float dx = fx - static_cast<float>(ix);
            const int64_t x0 = std::min(ix, lastColumn);
            const int64_t x1 = std::min(ix + 1, lastColumn);
            for (int32_t c = 0; c < static_cast<int32_t>(OVERVIEW_PIXEL_BYTES); ++c) {
                // The four weights add up to 1: dx 0.5 and dy 0.25 give 0.375 to each upper sample
                // and 0.125 to each lower one, where upper means row y0.
                const float value = sample(x0, y0, c) * (1 - dx) * (1 - dy) +
                                    sample(x1, y0, c) * dx * (1 - dy) + sample(x0, y1, c) * (1 - dx) * dy +
                                    sample(x1, y1, c) * dx * dy;
                // The clamp keeps a rounding error from leaving the byte range, where the
                // conversion from float would be undefined; the fraction is cut off.
                out[static_cast<size_t>(x) * OVERVIEW_PIXEL_BYTES + static_cast<size_t>(c)] =
                    static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f));
            }
        }
    }
    return picture;
}

// The screen's width spans twice the map's width in cells, since the map lies as a diamond: 256
// cells on 1024 pixels give 0.5. A screen width of 0 gives 0, which drawUnits tests before
// dividing.
float OverviewMapWindow::cellsPerPixel() const {
    return screenWidth > 0 ? 2.0f * static_cast<float>(mapInfo.width) / static_cast<float>(screenWidth)
                           : 0.0f;
}

// Cut to a whole number, unlike the float scale in onMouse and drawUnits. The view frame's drawing
// and its invalidation both use this value, so they round alike.
int32_t OverviewMapWindow::worldPixelsPerPixel() const {
    // A map narrower than a 64th of the screen would give 0: no division by it.
    return std::max(static_cast<int32_t>(cellsPerPixel() * MAP_CELL_PIXELS), 1);
}

// y counts the picture's rows from the bottom, so a caller with a screen row has to flip it first.
// The result points at three bytes in the order blue, green, red.
const uint8_t* OverviewMapWindow::pictureAt(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= screenWidth || y >= screenHeight || picture.empty())
        return nullptr;
    return picture.data() +
           (static_cast<size_t>(y) * static_cast<size_t>(screenWidth) + static_cast<size_t>(x)) *
               OVERVIEW_PIXEL_BYTES;
}

// The clip's edges are inclusive. Points outside it are dropped, so dots and lines may be asked
// for at any position, even partly off the screen.
void OverviewMapWindow::putPixel(int32_t x, int32_t y, uint16_t colour) {
    if (pixels == nullptr || x < target.clipLeft || x > target.clipRight || y < target.clipTop ||
        y > target.clipBottom)
        return;
    pixels[y * target.pitch + x] = colour;
}

void OverviewMapWindow::tick(uint32_t tickRan, uint32_t modalAbove) {
    Window::tick(tickRan, modalAbove);
    // The masked tick count meets the phase once per cycle. Calls with tickRan 0 do not refresh,
    // so a count resting on the phase does not repaint the window again and again.
    if (tickRan != 0 && (session.tickCount & OVERVIEW_REFRESH_MASK) == OVERVIEW_REFRESH_PHASE)
        invalidateAll();
}

void OverviewMapWindow::onMouse(const InputEvent& event) {
    // No capture: the window covers the whole screen, and a release anywhere ends the drag.
    if ((event.code & REGION_LEFT_DOWN) != 0)
        dragging = true;
    // Tested after the press and before the move, so the release event itself no longer moves the
    // camera.
    if ((event.code & REGION_LEFT_UP) != 0)
        dragging = false;
    if (!dragging)
        return;
    const float worldPerPixel = cellsPerPixel() * static_cast<float>(MAP_CELL_PIXELS);
    // The screen's centre column is world x 0, and half the view is taken off so that the view
    // centres on the pointer. On a 1024 screen with 16 world pixels to a pixel and a view 1024
    // wide, x 612 gives 100 * 16 - 512 = 1088.
    const float x = static_cast<float>(event.x - screenWidth / 2) * worldPerPixel -
                    static_cast<float>(MapView::width() / 2);
    // Vertically the zero point is the diamond's top at offset, not the middle of the screen.
    const float y =
        static_cast<float>(event.y - offset) * worldPerPixel - static_cast<float>(MapView::height() / 2);
    MapView::setCamera(static_cast<int32_t>(x), static_cast<int32_t>(y));
}

// Goes over screen pixels and works back to the map cell under each, the reverse of the projection
// in drawUnits. Pixels outside the diamond are left as they are.
void OverviewMapWindow::drawTerrain() {
    const ScreenDesc* desc = Screen::desc();
    if (desc == nullptr || picture.empty() || mapInfo.width <= 0 || mapInfo.height <= 0)
        return;
    const float k = cellsPerPixel();
    const int32_t half = screenWidth / 2;
    const uint8_t sides = localSideMask();
    // The clip widened to whole blocks, inside the window and the picture.
    const int32_t left = std::max(target.clipLeft & ~BLOCK_WIDTH_MASK, 0);
    const int32_t top = std::max(target.clipTop & ~BLOCK_HEIGHT_MASK, 0);
    const int32_t right = std::min({target.clipRight | BLOCK_WIDTH_MASK, width() - 1, screenWidth - 1});
    const int32_t bottom = std::min({target.clipBottom | BLOCK_HEIGHT_MASK, height() - 1, screenHeight - 1});
    for (int32_t y = top; y <= bottom; ++y) {
        uint16_t* row = pixels + y * target.pitch;
        for (int32_t x = left; x <= right; ++x) {
            // Half the distance from the centre, because the diamond is twice as wide as it is
            // high. With half 512, offset 128 and k 0.5, pixel (612, 328) gives a = 50, cx = (50 +
            // 200) * 0.5 = 125 and cy = (200 - 50) * 0.5 = 75.
            const int32_t a = (x - half) >> 1;
            const auto cx = static_cast<int32_t>(static_cast<float>(a - offset + y) * k);
            const auto cy = static_cast<int32_t>(static_cast<float>(y - offset - a) * k);
            // The map's outermost cells are left out, so the four neighbours read for the fog
            // below exist. Further right the column grows, so the row may still enter the map.
            if (cx < 1)
                continue;
            // Moving right the column grows and the row shrinks: the row has left the map.
            if (cy < 1 || cx >= mapInfo.width - 1)
                break;
            // The map row shrinks to the right, so later pixels may still come inside.
            if (cy >= mapInfo.height - 1)
                continue;
            // Not null here: the picture was found non-empty, and x and y stay within the screen
            // size it was made for. The row is flipped because the picture is bottom-up.
            const uint8_t* bgr = pictureAt(x, screenHeight - y - 1);
            uint32_t blue = bgr[0];
            uint32_t green = bgr[1];
            uint32_t red = bgr[2];
            if (!seenByLocalSide(cx, cy, sides)) {
                // Counts the seen cells among the four direct neighbours, 0 to 4, so that unseen
                // cells at the edge of the seen area can get a shade of their own.
                const int32_t seen = seenByLocalSide(cx, cy + 1, sides) + seenByLocalSide(cx, cy - 1, sides) +
                                     seenByLocalSide(cx + 1, cy, sides) + seenByLocalSide(cx - 1, cy, sides);
                const float shade =
                    seen >= OVERVIEW_SEEN_NEIGHBOURS ? OVERVIEW_NEAR_SEEN_SHADE : OVERVIEW_UNSEEN_SHADE;
                blue = static_cast<uint32_t>(static_cast<float>(blue) * shade);
                green = static_cast<uint32_t>(static_cast<float>(green) * shade);
                red = static_cast<uint32_t>(static_cast<float>(red) * shade);
            }
            row[x] = displayColour(*desc, blue, green, red);
        }
    }
}

void OverviewMapWindow::drawViewFrame() {
    const uint16_t* entry = userPalette(OVERVIEW_VIEW_FRAME_COLOUR);
    // Without a palette the frame is drawn in colour 0.
    const uint16_t colour = entry != nullptr ? *entry : 0;
    const int32_t s = worldPixelsPerPixel();
    const int32_t left = screenWidth / 2 + MapView::cameraX() / s;
    const int32_t top = offset + MapView::cameraY() / s;
    const int32_t frameWidth = MapView::width() / s;
    const int32_t frameHeight = MapView::height() / s;
    OverviewMap::hLine(left, top, frameWidth, colour);
    // The last row is top + frameHeight - 1, matching the inclusive rectangle of
    // invalidateViewFrame; a change to one needs the same change in the other.
    OverviewMap::hLine(left, top + frameHeight - 1, frameWidth, colour);
    OverviewMap::vLine(left, top, frameHeight, colour);
    OverviewMap::vLine(left + frameWidth - 1, top, frameHeight, colour);
}

void OverviewMapWindow::drawUnits() {
    const float worldPerPixel = cellsPerPixel() * static_cast<float>(MAP_CELL_PIXELS);
    // Guards the divisions below against a map or screen without width.
    if (worldPerPixel <= 0.0f)
        return;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        const auto ox = static_cast<int32_t>(static_cast<float>(unit->pixelX()) / worldPerPixel);
        const auto oy = static_cast<int32_t>(static_cast<float>(unit->pixelY()) / worldPerPixel);
        // Projects map axes onto the diamond: x grows with ox - oy, y with half their sum. At 16
        // world pixels to a pixel, a unit at (4000, 2400) has ox 250 and oy 150, which gives (612,
        // 328) on a 1024 x 768 screen.
        unit->plotOnOverview(screenWidth / 2 - oy + ox, ((ox + oy) >> 1) + offset);
    }
}

void OverviewMapWindow::drawContents() {
    Window::drawContents();
    if (!loaded || pixels == nullptr || clipEmpty())
        return;
    // The terrain overwrites what lies under it, so it has to come first; the units come last and
    // lie over the frame and the other marks.
    drawTerrain();
    drawViewFrame();
    AviaList::plotOnMinimap(screenWidth / 2, offset, worldPixelsPerPixel());
    gameModeDrawOnMinimap(screenWidth / 2, offset, cellsPerPixel());
    drawUnits();
}

// Takes the camera as parameters so that a frame can be invalidated at a position other than the
// current one. With camera x 1088, scale 16 and a view 1024 wide on a 1024 screen, the columns run
// from 580 to 643.
void OverviewMapWindow::invalidateViewFrame(int32_t cameraX, int32_t cameraY) {
    const int32_t s = worldPixelsPerPixel();
    const int32_t left = screenWidth / 2 + cameraX / s;
    const int32_t top = offset + cameraY / s;
    invalidateRect(left, top, left + MapView::width() / s - 1, top + MapView::height() / s - 1);
}

void OverviewMapWindow::onMapScrolled(int32_t dx, int32_t dy) {
    Window::onMapScrolled(dx, dy);
    // Two rectangles are needed, one at the camera's position and one shifted by the scroll: the
    // old frame has to be painted over as well as the new one drawn.
    invalidateViewFrame(MapView::cameraX(), MapView::cameraY());
    invalidateViewFrame(MapView::cameraX() + dx, MapView::cameraY() + dy);
}

OverviewMapWindow& OverviewMap::window() {
    return g_overview;
}

void OverviewMap::load() {
    if (g_overview.loaded)
        return;
    std::vector<uint8_t> bytes;
    uint32_t sourceWidth = 0;
    uint32_t sourceHeight = 0;
    const int32_t width = Screen::width();
    const int32_t height = Screen::height();
    // A failure leaves loaded unset, so show does nothing and a later load tries again.
    if (width <= 0 || height <= 0 || !readOverviewFile(bytes, sourceWidth, sourceHeight))
        return;
    // The size is kept from here on, as the picture's layout depends on it; drawing and mouse
    // handling use these values rather than asking the screen again.
    g_overview.screenWidth = width;
    g_overview.screenHeight = height;
    g_overview.offset = (height - width / 2) / 2;
    g_overview.picture = scaleOverviewPicture(bytes.data(), sourceWidth, sourceHeight, width, height);
    g_overview.dragging = false;
    g_overview.loaded = true;
}

void OverviewMap::unload() {
    if (!g_overview.loaded)
        return;
    // Has to run while loaded is still set, since hide returns at once without it.
    hide();
    g_overview.picture.clear();
    // clear alone keeps the memory; a 1024 x 768 picture takes 2,359,296 bytes.
    g_overview.picture.shrink_to_fit();
    g_overview.loaded = false;
}

void OverviewMap::show() {
    if (!g_overview.loaded || g_overview.isOpen)
        return;
    // The corners are inclusive, hence the - 1: a 1024 x 768 screen gives 1023 and 767.
    const PixelRect whole{0, 0, Screen::width() - 1, Screen::height() - 1};
    // When the window can't be created, isOpen stays false and a later show may try again.
    if (!g_overview.create(WINDOW_ID_OVERVIEW, whole, LAYER_OVERVIEW, OVERVIEW_HINT, 0))
        return;
    g_overview.dragging = false;
    g_overview.isOpen = true;
}

void OverviewMap::hide() {
    if (!g_overview.loaded || !g_overview.isOpen)
        return;
    g_overview.destroy();
    // A release while hidden never reaches the window: the next showing starts without a drag.
    g_overview.dragging = false;
    g_overview.isOpen = false;
}

// A square of 2 x 2 pixels with (x, y) as its top left. Each pixel is clipped by itself, so a dot
// at the edge is cut rather than dropped.
void OverviewMap::plotDot(int32_t x, int32_t y, uint16_t colour) {
    for (int32_t dy = 0; dy < 2; ++dy)
        for (int32_t dx = 0; dx < 2; ++dx)
            g_overview.putPixel(x + dx, y + dy, colour);
}

// Covers x to x + length - 1; a length of zero or less draws nothing.
void OverviewMap::hLine(int32_t x, int32_t y, int32_t length, uint16_t colour) {
    for (int32_t i = 0; i < length; ++i)
        g_overview.putPixel(x + i, y, colour);
}

// Runs downwards from y, with the same rule for its length as hLine.
void OverviewMap::vLine(int32_t x, int32_t y, int32_t length, uint16_t colour) {
    for (int32_t i = 0; i < length; ++i)
        g_overview.putPixel(x, y + i, colour);
}
