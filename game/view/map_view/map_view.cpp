// The map view's camera, the scrolling that follows it, and the terrain and objects passes.
#include "game/view/map_view/map_view.h"

#include "draw/screen_desc.h"
#include "engine/input/input.h"
#include "game/flow/flow.h"
#include "game/session/session.h"
#include "game/view/draw_queue/flist.h"
#include "game/view/draw_queue/sprite_lists.h"
#include "game/view/map_view/map_view_local.h"
#include "game/view/screen/screen.h"
#include "game/view/screen/window_ids.h"
#include "game/view/units/unit_frame.h"
#include "game/view/user_palette.h"
#include "game/world/land/land_buildings.h"
#include "game/world/land/rhombs.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_walks.h"
#include "game/world/map/visibility.h"

#include <cstdlib>
#include <cstring>

// Two positions are kept: the wanted one, which scrolls change at once in single pixels, and the
// camera, which applyCamera moves to the wanted one rounded down to whole blocks. Drawing uses the
// camera.
MapViewState g_mapView;

namespace {
// The camera steps in whole blocks, so that the block grid can follow the pictures exactly.
constexpr int32_t CAMERA_STEP_X = 16;
constexpr int32_t CAMERA_STEP_Y = 8;
// Drawn without light for border and outside cells, and in place of a tile that rhombTile does not
// find.
constexpr uint8_t BLANK_TILE[RHOMB_TILE_BYTES] = {};
// The pontoon sites' highlight: red 127 of 255.
constexpr int32_t HIGHLIGHT_RED = 127;
// A pointer position no unit is within highlight reach of.
constexpr int32_t POINTER_OFF_MAP = -100000;

// Rounds down for negative values too, since the map extends left of zero: with step 16, 17 gives
// 16, -1 gives -16 and -16 stays. Plain division would round -1 to 0 and make the step around zero
// twice as wide.
int32_t floorTo(int32_t value, int32_t step) {
    return value >= 0 ? value - value % step : -(((-value) + step - 1) / step) * step;
}

// x below the lower bound takes the bound; x + size above the upper bound then gives upper - size,
// which wins when the view is larger than the map.
int32_t clampAxis(int32_t value, int32_t lower, int32_t upper, int32_t size) {
    if (value < lower)
        value = lower;
    // With bounds 0 to 1000 and a view of 640, 500 becomes 360. With bounds 0 to 500 the same view
    // ends at -140 even for a value of 0.
    if (value + size > upper)
        value = upper - size;
    return value;
}

// Only records the target; the picture moves at the next applyCamera. The comparison comes after
// clamping, so pushing against the map's edge adds nothing to the recording.
void setWanted(int32_t x, int32_t y) {
    const MapBounds b = g_mapView.bounds;
    const int32_t wantedX = clampAxis(x, b.left, b.right, g_mapView.viewWidth);
    const int32_t wantedY = clampAxis(y, b.top, b.bottom, g_mapView.viewHeight);
    if (wantedX == g_mapView.wantedX && wantedY == g_mapView.wantedY)
        return;
    g_mapView.wantedX = wantedX;
    g_mapView.wantedY = wantedY;
    // A recording keeps every scroll of the view.
    Replay::noteCamera(wantedX, wantedY);
}

PixelRect viewRect() {
    return {0, 0, g_mapView.viewWidth - 1, g_mapView.viewHeight - 1};
}

// The world rectangle of a screen rectangle of the view.
void setVisibleScreenRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    SpriteLists::setVisibleRect(left + g_mapView.cameraX, top + g_mapView.cameraY, right + g_mapView.cameraX,
                                bottom + g_mapView.cameraY);
}

// Requests terrain for a newly exposed strip and collects its static sprites. The visible
// rectangle is left at the strip, which is why terrainPass sets it back to the whole view before
// merging.
void fillStrip(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    Screen::screenGrid().markRect(SCREEN_BACKGROUND, left, top, right, bottom);
    setVisibleScreenRect(left, top, right, bottom);
    SpriteLists::fillVisibleRect();
}

// The display-format colour of a 5-6-5 colour, by the screen's masks and shifts.
Colour displayColour(const ScreenDesc& desc, uint16_t rgb565) {
    const uint32_t red = (rgb565 >> 11) & 0x1F;
    const uint32_t green = (rgb565 >> 5) & 0x3F;
    const uint32_t blue = rgb565 & 0x1F;
    // Each channel is placed at the top of its mask: the shift counts the mask's leading zeros.
    const uint32_t r = (red << 11 >> desc.redShift) & desc.redMask[0];
    // Green has six bits, so it moves by 10 where the five-bit channels move by 11; all then end
    // at bit 15. With a green mask of 0x07E0 the shift is 5 and all six bits survive; with 0x03E0
    // it is 6 and the mask drops the lowest.
    const uint32_t g = (green << 10 >> desc.greenShift) & desc.greenMask[0];
    const uint32_t b = (blue << 11 >> desc.blueShift) & desc.blueMask[0];
    return r | g | b;
}

// Context handed through the cell walk's void pointer to drawTile.
struct TileWalk {
    DrawTable* draw;
    bool border; // false: the playable cells' tiles; true: the blank tiles of the border and outside
};

// A cell outside the map counts as unlit, which also keeps the index inside the cell array.
uint16_t cornerLight(int32_t x, int32_t y) {
    if (!isInsideMap(x, y))
        return 0;
    return static_cast<uint16_t>(mapGrid.cellRhombs[cellIndex(x, y)] >> RHOMB_BRIGHTNESS_SHIFT);
}

bool drawTile(int32_t x, int32_t y, int32_t screenX, int32_t screenY, void* context) {
    const TileWalk& walk = *static_cast<const TileWalk*>(context);
    const bool onBorder = !isInsideMargin(x, y);
    // Each cell belongs to exactly one of the two walks, so a run walked with both settings draws
    // it once.
    if (onBorder != walk.border)
        return true;
    const int32_t sx = screenX - g_mapView.cameraX;
    const int32_t sy = screenY - g_mapView.cameraY;
    if (onBorder) {
        walk.draw->drawTerrainTileA(sx, sy, 0, 0, 0, 0, BLANK_TILE);
        return true;
    }
    const uint8_t* tile =
        rhombTile(static_cast<int32_t>(mapGrid.cellRhombs[cellIndex(x, y)] & RHOMB_TILE_MASK));
    if (tile == nullptr)
        tile = BLANK_TILE;
    // The corner values come from this cell and its three neighbours at x + 1 and y + 1. Adjacent
    // tiles read the same cells for their common corners, so the light continues across the edge
    // without a step.
    walk.draw->drawTerrainTileA(sx, sy, cornerLight(x, y + 1), cornerLight(x + 1, y), cornerLight(x, y),
                                cornerLight(x + 1, y + 1), tile);
    return true;
}

// Converts a run from screen to world pixels. The walk is not clipped to the map, so drawTile must
// cope with cells outside it.
void walkRun(TileWalk& walk, const BlockRunSearch& run) {
    forEachCellInRectUnclipped(run.left + g_mapView.cameraX, run.top + g_mapView.cameraY,
                               run.right + g_mapView.cameraX, run.bottom + g_mapView.cameraY, drawTile,
                               &walk);
}

BlockRunSearch viewSearch(uint8_t test, uint8_t keep) {
    BlockRunSearch run{};
    run.testMask = test;
    run.keepMask = keep;
    run.rangeLeft = 0;
    run.rangeTop = 0;
    // Rounded up, so a view that is not a whole number of blocks still has its last partial block
    // searched.
    run.rangeRight = (g_mapView.viewWidth + CAMERA_STEP_X - 1) >> BLOCK_WIDTH_SHIFT;
    run.rangeBottom = (g_mapView.viewHeight + CAMERA_STEP_Y - 1) >> BLOCK_HEIGHT_SHIFT;
    return run;
}

ScreenDesc* screenDesc() {
    return Screen::desc();
}

void setClip(ScreenDesc& desc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    desc.clipLeft = left;
    desc.clipTop = top;
    desc.clipRight = right;
    desc.clipBottom = bottom;
}

// The inside test must come first, because it guards the array index.
bool isPontoonSite(int32_t x, int32_t y) {
    return isInsideMap(x, y) && (mapGrid.cellFlags[cellIndex(x, y)] & CELL_PONTON_SITE_MASK) != 0;
}

// Used twice per frame while highlighting is on: first with fill false to request restoring, later
// with fill true to paint. The colour matters only when filling.
struct SiteWalk {
    DrawTable* draw;
    Colour colour;
    bool fill;
};

bool visitSite(int32_t x, int32_t y, int32_t screenX, int32_t screenY, void* context) {
    if (!isPontoonSite(x, y))
        return true;
    const SiteWalk& walk = *static_cast<const SiteWalk*>(context);
    const int32_t sx = screenX - g_mapView.cameraX;
    const int32_t sy = screenY - g_mapView.cameraY;
    // The diamond's top corner is (sx, sy): its box reaches 32 pixels to each side and 32 down.
    const int32_t boxLeft = sx - 32;
    // Painting also marks the box as drawn, so that a later frame which asks for restoring knows
    // there is something to remove.
    if (walk.fill) {
        walk.draw->drawTerrainTileD(sx, sy, walk.colour);
        Screen::screenGrid().markRect(SCREEN_DRAWN, boxLeft, sy, boxLeft + 63, sy + 31);
    } else {
        Screen::screenGrid().markRect(SCREEN_ONE_FRAME | SCREEN_RESTORE | SCREEN_PRESENT, boxLeft, sy,
                                      boxLeft + 63, sy + 31);
    }
    return true;
}

void walkSites(SiteWalk& walk) {
    forEachCellInRect(g_mapView.cameraX, g_mapView.cameraY, g_mapView.cameraX + g_mapView.viewWidth - 1,
                      g_mapView.cameraY + g_mapView.viewHeight - 1, visitSite, &walk);
}

// A drag can run in any direction, so the corners are sorted first. Only the four edges are
// marked, since the box is a frame and its inside is not painted. objectsPass calls this before
// restoring and again after drawing, with different planes.
void markDragBoxEdges(uint8_t planes) {
    const DragBox& box = g_mapView.dragBox;
    const int32_t x0 = box.startX < box.endX ? box.startX : box.endX;
    const int32_t x1 = box.startX < box.endX ? box.endX : box.startX;
    const int32_t y0 = box.startY < box.endY ? box.startY : box.endY;
    const int32_t y1 = box.startY < box.endY ? box.endY : box.startY;
    BlockGrid& grid = Screen::screenGrid();
    grid.markRect(planes, x0, y0, x1, y0);
    grid.markRect(planes, x0, y0, x0, y1);
    grid.markRect(planes, x0, y1, x1, y1);
    grid.markRect(planes, x1, y0, x1, y1);
}

// The units' highlight follows the pointer while it is over the map window; elsewhere no unit is
// under it.
void pointUnitFrameAtMouse() {
    const MapWindow& window = mapWindow();
    const int32_t x = mouseInput.x - window.left;
    const int32_t y = mouseInput.y - window.top;
    // The window's edges are inclusive, so a pointer exactly on the right or bottom edge still
    // counts as over it.
    const bool over = x >= 0 && y >= 0 && x <= window.right - window.left && y <= window.bottom - window.top;
    UnitFrame::setPointer(over ? x : POINTER_OFF_MAP, over ? y : POINTER_OFF_MAP);
}

// Indexes the visibility array without a check of its own; the fog code calls it only after
// isInsideMargin has accepted the cell.
bool localSideSees(int32_t x, int32_t y, void*) {
    return (mapGrid.cellVisibility[cellIndex(x, y)] & localSideMask()) != 0;
}
} // namespace

bool MapView::init() {
    g_mapView.viewWidth = Screen::width();
    g_mapView.viewHeight = Screen::height();
    const int32_t mapW = mapInfo.width * MAP_CELL_PIXELS;
    const int32_t mapH = mapInfo.height * MAP_CELL_PIXELS;
    // A step in the map's y direction goes left and down on the screen, a step in x right and
    // down. The height therefore sets the left bound, the width the right bound, and both together
    // the bottom.
    g_mapView.bounds = {-mapH, 0, mapW, (mapInfo.width + mapInfo.height) * (MAP_CELL_PIXELS / 2)};
    // Centres the view on the map. For a square map this is x = -viewWidth / 2 and y = mapW / 2 -
    // viewHeight / 2.
    const int32_t x = (-mapH) / 2 - g_mapView.viewWidth / 2 + mapW / 2;
    const int32_t y = (mapH / 2 + mapW / 2) / 2 - g_mapView.viewHeight / 2;
    // Set directly, not through setWanted, so there is no scroll to carry out and the recording
    // has to be told separately. The visible rectangle below depends on the camera, so this must
    // come first.
    g_mapView.cameraX = x;
    g_mapView.cameraY = y;
    g_mapView.wantedX = x;
    g_mapView.wantedY = y;
    Replay::noteCamera(x, y);
    for (int32_t i = 0; i < MAP_STORED_LOCATIONS; ++i)
        g_mapView.stored[i][0] = g_mapView.stored[i][1] = MAP_LOCATION_UNSET;
    g_mapView.lastAlertX = g_mapView.lastAlertY = MAP_LOCATION_UNSET;
    g_mapView.highlightSites = false;
    g_mapView.dragBox = DragBox{};
    g_mapView.overlayChanged = true;
    std::memset(g_mapView.fog, 0, sizeof g_mapView.fog);
    // A new battle starts with every unit's drawing record hidden.
    UnitFrame::reset();
    SpriteLists::reset();
    // The land's static sprites of the first view: later views get theirs from the scrolls and jumps.
    setVisibleScreenRect(0, 0, g_mapView.viewWidth - 1, g_mapView.viewHeight - 1);
    SpriteLists::fillVisibleRect();
    // An earlier queue is released before a new one is made. If that fails, init returns before
    // the window and its hot region are registered.
    FList::free();
    if (!FList::init(MAP_VIEW_QUEUE_ITEMS))
        return false;
    MapWindow& window = mapWindow();
    window.left = 0;
    window.top = 0;
    window.right = g_mapView.viewWidth - 1;
    window.bottom = g_mapView.viewHeight - 1;
    window.layer = LAYER_MAP;
    window.region = HotRegion{
        WINDOW_ID_MAP,        0,      0, g_mapView.viewWidth, g_mapView.viewHeight, MAP_WINDOW_REGION_FLAGS,
        REGION_PRIORITY_BASE, nullptr};
    // The region object is the same for every battle, so it is inserted only if it is not already
    // registered; its fields are refreshed either way.
    if (HotRegions::find(WINDOW_ID_MAP) != &window.region)
        HotRegions::insert(&window.region);
    Screen::addWindow(window, LAYER_MAP);
    return true;
}

void MapView::done() {
    MapWindow& window = mapWindow();
    Screen::removeWindow(window);
    FList::free();
    // Unlinks only the map window's own region, not another one found under the same id.
    if (HotRegions::find(WINDOW_ID_MAP) == &window.region)
        HotRegions::unlink(&window.region);
}

int32_t MapView::originX() {
    return g_mapView.cameraX;
}
int32_t MapView::originY() {
    return g_mapView.cameraY;
}
int32_t MapView::width() {
    return g_mapView.viewWidth;
}
int32_t MapView::height() {
    return g_mapView.viewHeight;
}
int32_t MapView::cameraX() {
    return g_mapView.cameraX;
}
int32_t MapView::cameraY() {
    return g_mapView.cameraY;
}
// May differ from cameraX by less than a block even after applyCamera, because only the camera is
// rounded.
int32_t MapView::wantedX() {
    return g_mapView.wantedX;
}
int32_t MapView::wantedY() {
    return g_mapView.wantedY;
}
MapBounds MapView::bounds() {
    return g_mapView.bounds;
}

void MapView::setCamera(int32_t x, int32_t y) {
    if (x == g_mapView.wantedX && y == g_mapView.wantedY)
        return;
    setWanted(x, y);
}

// Adds to the wanted position, not the camera, so that small scrolls add up: from 0, four steps of
// 5 pixels give 5, 10, 15 and 20, and the last one moves the camera to 16.
void MapView::scrollBy(int32_t dx, int32_t dy) {
    setWanted(g_mapView.wantedX + dx, g_mapView.wantedY + dy);
}

// Brings the camera to the wanted position. Returns true only when the whole view has to be built
// again; an ordinary scroll returns false, just like no movement.
bool MapView::applyCamera() {
    const int32_t newX = floorTo(g_mapView.wantedX, CAMERA_STEP_X);
    const int32_t newY = floorTo(g_mapView.wantedY, CAMERA_STEP_Y);
    const int32_t dx = newX - g_mapView.cameraX;
    const int32_t dy = newY - g_mapView.cameraY;
    if (dx == 0 && dy == 0)
        return false;
    // Told while the old camera position still stands; the new one is stored right after.
    Screen::notifyMapScrolled(dx, dy);
    g_mapView.cameraX = newX;
    g_mapView.cameraY = newY;
    const int32_t w = g_mapView.viewWidth;
    const int32_t h = g_mapView.viewHeight;
    BlockGrid& grid = Screen::screenGrid();
    // Old and new view overlap only if both distances are smaller than the view; then the existing
    // picture is shifted and just the exposed strips are filled.
    if (std::abs(dx) < w && std::abs(dy) < h) {
        // The contents move against the camera, hence the negative distances.
        grid.scroll(-dx, -dy);
        SpriteLists::shift(-dx, -dy);
        if (ScreenDesc* desc = screenDesc())
            desc->draw.scrollRing(dx, dy);
        // After the shift every block shows something else, so the whole view is restored and
        // presented, though its terrain need not be drawn again.
        grid.markRect(SCREEN_RESTORE | SCREEN_PRESENT, 0, 0, w - 1, h - 1);
        SpriteLists::cull(w, h);
        // Moving down by 8 in a view 480 high exposes rows 472 to 479; moving up by 8 exposes rows
        // 0 to 7.
        if (dy > 0)
            fillStrip(0, h - dy, w - 1, h - 1);
        else if (dy < 0)
            fillStrip(0, 0, w - 1, -dy - 1);
        if (dx > 0)
            fillStrip(w - dx, 0, w - 1, h - 1);
        else if (dx < 0)
            fillStrip(0, 0, -dx - 1, h - 1);
        return false;
    }
    // Nothing of the old view can be reused, so marks and sprite lists start empty and the full
    // view is requested.
    grid.clear();
    SpriteLists::reset();
    grid.markRect(SCREEN_BACKGROUND, 0, 0, w - 1, h - 1);
    setVisibleScreenRect(0, 0, w - 1, h - 1);
    SpriteLists::fillVisibleRect();
    return true;
}

void MapView::terrainPass() {
    ScreenDesc* desc = screenDesc();
    if (desc == nullptr)
        return;
    // Looked up on every pass, so a changed fog colour is used from the next redraw on.
    const Colour fog = displayColour(*desc, userPaletteStored(USER_COLOUR_FOG));
    desc->shadeTint[0] = static_cast<uint16_t>(fog);
    desc->shadeTint[1] = static_cast<uint16_t>(fog);

    BlockGrid& grid = Screen::screenGrid();
    // Blocks with fresh terrain also get the planes objectsPass searches for, so that the new
    // background reaches the picture this frame. This must happen before the search below takes
    // the background plane away.
    replacePlanes(grid, viewRect(), SCREEN_BACKGROUND, static_cast<uint8_t>(~SCREEN_SHADOW),
                  SCREEN_DRAWN | SCREEN_RESTORE | SCREEN_PRESENT);

    // The keep mask omits the background plane, so a request is used up when its run is found.
    BlockRunSearch run = viewSearch(SCREEN_BACKGROUND, static_cast<uint8_t>(~SCREEN_BACKGROUND));
    bool first = true;
    for (uint32_t found = grid.firstRunAny(&run); found != 0; found = grid.nextRunAny(&run)) {
        // Bridges and sprites are gathered once, and only if there is a run to draw; a frame
        // without new terrain skips this work.
        if (first) {
            first = false;
            setVisibleScreenRect(0, 0, g_mapView.viewWidth - 1, g_mapView.viewHeight - 1);
            drawAllBridges();
            SpriteLists::mergeAll();
        }
        setClip(*desc, run.left, run.top, run.right, run.bottom);
        desc->draw.resetDepthPlane();
        TileWalk tiles{&desc->draw, false};
        walkRun(tiles, run);
        SpriteLists::drawLower(desc->draw);
        // The blank border tiles come after the lower sprites and cover whatever reaches over the
        // playable edge; the upper sprites are drawn last and stay on top.
        TileWalk border{&desc->draw, true};
        walkRun(border, run);
        SpriteLists::drawUpper(desc->draw);
    }
    // The clip is shared through the screen description, so the last run's limits must not stay
    // for later drawing.
    setClip(*desc, 0, 0, g_mapView.viewWidth - 1, g_mapView.viewHeight - 1);
}

// Works in three steps whose order matters: mark what changes, restore the marked blocks from the
// background, then draw the objects over it. A mark made after the restore would come too late for
// this frame.
void MapView::objectsPass() {
    ScreenDesc* desc = screenDesc();
    if (desc == nullptr)
        return;
    // Blocks whose fog level changed are marked for restoring here, so this precedes the searches.
    updateFogGrid(localSideSees, nullptr);
    if (g_mapView.highlightSites) {
        SiteWalk marks{&desc->draw, 0, false};
        walkSites(marks);
    }
    pointUnitFrameAtMouse();
    FList::prepareFrame();
    if (g_mapView.dragBox.open())
        markDragBoxEdges(SCREEN_ONE_FRAME | SCREEN_RESTORE | SCREEN_PRESENT);

    BlockGrid& grid = Screen::screenGrid();
    // Finds blocks that have both planes. The keep mask removes the restore plane from them, so a
    // block that is shadowed and drawn is not copied a second time by the next search.
    BlockRunSearch shadowRuns = viewSearch(SCREEN_RESTORE | SCREEN_SHADOW,
                                           static_cast<uint8_t>(~(SCREEN_RESTORE | SCREEN_SHADOW | 0x02)));
    for (uint32_t found = grid.firstRunAll(&shadowRuns); found != 0; found = grid.nextRunAll(&shadowRuns)) {
        const int32_t w = shadowRuns.right - shadowRuns.left + 1;
        const int32_t h = shadowRuns.bottom - shadowRuns.top + 1;
        // Shadowed blocks need their depth flag cleared besides the copy; the merely drawn blocks
        // below do not.
        desc->draw.clearDepthFlag(shadowRuns.left, shadowRuns.top, w, h);
        desc->draw.restoreRectFromBackground(shadowRuns.left, shadowRuns.top, w, h);
    }
    BlockRunSearch drawnRuns =
        viewSearch(SCREEN_RESTORE | SCREEN_DRAWN, static_cast<uint8_t>(~(SCREEN_RESTORE | SCREEN_DRAWN)));
    for (uint32_t found = grid.firstRunAll(&drawnRuns); found != 0; found = grid.nextRunAll(&drawnRuns))
        desc->draw.restoreRectFromBackground(drawnRuns.left, drawnRuns.top,
                                             drawnRuns.right - drawnRuns.left + 1,
                                             drawnRuns.bottom - drawnRuns.top + 1);
    // Blocks marked for restoring but neither shadowed nor drawn on needed no copy; their marks
    // are dropped here so they do not carry over to the next frame.
    grid.clearPlane(SCREEN_RESTORE);

    setClip(*desc, 0, 0, g_mapView.viewWidth - 1, g_mapView.viewHeight - 1);
    FList::drawFirstLayer();
    if (g_mapView.highlightSites) {
        // 127 >> 3 is 15, about half of the five-bit maximum of 31, and lands in the red bits as
        // 0x7800.
        const Colour red = displayColour(*desc, static_cast<uint16_t>((HIGHLIGHT_RED >> 3) << 11));
        SiteWalk fills{&desc->draw, red, true};
        // Painted between the first layer and the others, so objects of the later layers appear
        // over the highlight.
        walkSites(fills);
    }
    FList::drawLayers();
    const DragBox& box = g_mapView.dragBox;
    if (box.open()) {
        const int32_t x0 = box.startX < box.endX ? box.startX : box.endX;
        const int32_t y0 = box.startY < box.endY ? box.startY : box.endY;
        // Both corners belong to the box, hence the 1: a drag from 10 to 14 is 5 pixels wide, and
        // a click without movement is 1.
        const int32_t w = std::abs(box.endX - box.startX) + 1;
        const int32_t h = std::abs(box.endY - box.startY) + 1;
        const uint16_t* colour = userPalette(USER_COLOUR_DRAG_BOX);
        desc->draw.drawRectFrame(x0, y0, w, h, colour != nullptr ? *colour : 0);
        // Marked as drawn so that the next frame can restore the background under the old frame.
        markDragBoxEdges(SCREEN_DRAWN);
    }
}

// Draws one frame. The camera is settled first, because both passes convert between world and
// screen with it, and the terrain comes before the objects, which are drawn over a restored
// background.
void MapView::redraw() {
    // A play-back moves the view where the recording player looked.
    int32_t recordedX = 0;
    int32_t recordedY = 0;
    // Goes through setCamera, so a recorded position is clamped like any other and takes effect in
    // this same frame.
    if (Replay::takeCameraMove(recordedX, recordedY))
        setCamera(recordedX, recordedY);
    applyCamera();
    g_mapView.overlayChanged = false;
    terrainPass();
    objectsPass();
    g_mapView.lastRedrawTick = session.tickCount;
}

const DragBox& MapView::dragBox() {
    return g_mapView.dragBox;
}
bool MapView::overlayChanged() {
    return g_mapView.overlayChanged;
}
void MapView::setHighlightSites(bool on) {
    g_mapView.highlightSites = on;
}
bool MapView::highlightSites() {
    return g_mapView.highlightSites;
}
// An index out of range reads the same as a slot that was never stored, so callers need to test
// only for MAP_LOCATION_UNSET.
int32_t MapView::storedLocationX(int32_t index) {
    return index >= 0 && index < MAP_STORED_LOCATIONS ? g_mapView.stored[index][0] : MAP_LOCATION_UNSET;
}
int32_t MapView::storedLocationY(int32_t index) {
    return index >= 0 && index < MAP_STORED_LOCATIONS ? g_mapView.stored[index][1] : MAP_LOCATION_UNSET;
}
// An index out of range is ignored without notice, and storing again in a slot replaces its
// position.
void MapView::storeLocation(int32_t index, int32_t x, int32_t y) {
    if (index < 0 || index >= MAP_STORED_LOCATIONS)
        return;
    g_mapView.stored[index][0] = x;
    g_mapView.stored[index][1] = y;
}
void MapView::setLastAlert(int32_t x, int32_t y) {
    g_mapView.lastAlertX = x;
    g_mapView.lastAlertY = y;
}
int32_t MapView::lastAlertX() {
    return g_mapView.lastAlertX;
}
int32_t MapView::lastAlertY() {
    return g_mapView.lastAlertY;
}
// The session tick at the end of the last redraw, not a clock time.
uint32_t MapView::lastRedrawTick() {
    return g_mapView.lastRedrawTick;
}
Area& MapView::window() {
    return mapWindow();
}
