// The minimap control: scale and projection, its diamond in the Panel's hit mask, the drawing of the
// map, the view frame and the units, the mouse, and the drawing operations of the other parts.
#include "game/view/panel/minimap.h"

#include "draw/screen_desc.h"
#include "game/flow/command_queue.h"
#include "game/flow/flow.h"
#include "game/session/session.h"
#include "game/units/unit_registry.h"
#include "game/view/map_view/map_view.h"
#include "game/view/screen/screen.h"
#include "game/view/screen/window.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"

namespace {

// The pontoon highlight: red 254 of 255 in the display's red channel.
constexpr uint32_t HIGHLIGHT_RED = 254;

uint8_t interfaceModifierKeys() {
    return InterfaceState::modifierKeys();
}

// The hooks in use until setMinimapHooks puts others in their place, and again after it is called
// with null.
constexpr MinimapHooks INTERFACE_HOOKS{
    .modifierKeys = interfaceModifierKeys, .chatMapPoint = chatInputMapPoint, .mapPoint = inputModeMapPoint};
MinimapHooks g_hooks = INTERFACE_HOOKS;

MinimapControl g_minimap;

// The bounds test must come first: drawBackground also asks about the next column and row, and
// cellIndex of a cell outside the map must not be used on the flags.
bool isPontoonSite(int32_t cx, int32_t cy) {
    return isInsideMap(cx, cy) && (mapGrid.cellFlags[cellIndex(cx, cy)] & CELL_PONTON_SITE_MASK) != 0;
}

// Moves the red value to the top of 16 bits, shifts it to the display's red field and cuts off the
// bits that do not fit. With red in bits 10 to 14, a shift of 1 and the mask 0x7C00, 0xFE00
// becomes 0x7F00 and then 0x7C00.
uint16_t highlightColour(const ScreenDesc& desc) {
    return static_cast<uint16_t>(((HIGHLIGHT_RED << 8) >> desc.redShift) & desc.redMask[0]);
}

} // namespace

int32_t minimapScale(int32_t mapWidth, int32_t mapHeight) {
    return miniMapScale(mapWidth, mapHeight);
}

// Cells are first grouped into steps of s, then the column step moves right and down and the row
// step left and down. At scale 2 the cell (10, 4) is step (5, 2) and lands on pixel (3, 3).
MinimapPoint minimapPixelOfCell(int32_t cx, int32_t cy, int32_t s) {
    return {cx / s - cy / s, (cx / s + cy / s) >> 1};
}

// Undoes minimapPixelOfCell only as far as rounding allows. When the two steps differ by an odd
// number, the column comes back one step lower: at scale 2 the cell (10, 4) gives pixel (3, 3),
// which gives the cell (8, 4). The result is not limited to the map: pixel (-10, 0) at scale 1
// gives (-5, 5). Callers that index with it must check the range themselves.
MinimapPoint minimapCellOfPixel(int32_t mx, int32_t my, int32_t s) {
    return {s * ((mx >> 1) + my), s * (my - (mx >> 1))};
}

// The struct is copied, so the caller's own need not outlive the call; the functions it points to
// must stay callable.
void setMinimapHooks(const MinimapHooks* hooks) {
    g_hooks = hooks != nullptr ? *hooks : INTERFACE_HOOKS;
}

MinimapControl& theMinimap() {
    return g_minimap;
}

MinimapControl::MinimapControl() {
    id = MINIMAP_CONTROL_ID;
    hintId = MINIMAP_HINT_ID;
}

MinimapControl::~MinimapControl() {
    freeMarks();
}

// onAttach stamps the diamond from this origin and scale, so changing them while attached would
// leave the hit mask at the old place.
void MinimapControl::place(int32_t originX, int32_t originY) {
    x = originX;
    y = originY;
    scale = minimapScale(mapInfo.width, mapInfo.height);
}

bool MinimapControl::hasFocus() const {
    return owner != nullptr && owner->focus == this;
}

// Marks the minimap's pixels in the owner's hit mask, with i as the row step and j as the column
// step, projected as in minimapPixelOfCell. Each pair of steps has its own pixel, because j - i
// and i + j are both odd or both even. putPixel later writes only where this mark stands.
void MinimapControl::onAttach(int32_t) {
    if (owner == nullptr || owner->hitMask == nullptr)
        return;
    const int32_t s = scale;
    const int32_t w = owner->width();
    const int32_t h = owner->height();
    for (int32_t i = MINIMAP_BORDER_CELLS / s; i < (mapInfo.height - MINIMAP_BORDER_CELLS) / s; ++i)
        for (int32_t j = MINIMAP_BORDER_CELLS / s; j < (mapInfo.width - MINIMAP_BORDER_CELLS) / s; ++j) {
            const int32_t px = x + j - i;
            const int32_t py = y + ((i + j) >> 1);
            // A map larger than the panel keeps its diamond inside the window.
            if (px >= 0 && py >= 0 && px < w && py < h)
                owner->hitMask[py * w + px] = MINIMAP_MASK;
        }
}

// The mask is cleared while owner is still set, and owner is dropped last. From then on
// invalidate, putPixel and blinkAtCell return without doing anything.
void MinimapControl::onDetach() {
    if (owner != nullptr)
        owner->replaceMaskId(MINIMAP_MASK, 0);
    // Marks belong to the battle: a new battle starts without them.
    freeMarks();
    // Off the panel the drawing operations of the other parts find no picture to write into.
    owner = nullptr;
}

void MinimapControl::invalidate() {
    if (owner == nullptr)
        return;
    const MinimapFrame box = minimapBox(mapInfo.width, mapInfo.height, scale);
    // The rectangle's right and bottom edges are inclusive, hence the -1.
    owner->invalidateRect(x + box.left, y + box.top, x + box.left + box.width - 1,
                          y + box.top + box.height - 1);
}

// PanelWindow::onMapScrolled calls this for two camera positions, since a scroll must both erase
// the frame at one place and draw it at the other.
void MinimapControl::invalidateViewFrame(int32_t cameraX, int32_t cameraY) {
    if (owner == nullptr)
        return;
    const MinimapFrame frame = minimapViewFrame(cameraX, cameraY, MapView::width(), MapView::height(), scale);
    owner->invalidateRect(x + frame.left, y + frame.top, x + frame.left + frame.width - 1,
                          y + frame.top + frame.height - 1);
}

// The full redraw comes once in 64 game ticks and only when a tick ran. The marks are advanced on
// every call, because they follow the system clock and not the tick count.
void MinimapControl::tick(uint32_t tickRan, uint32_t) {
    if (tickRan != 0 && (session.tickCount & MINIMAP_REFRESH_MASK) == MINIMAP_REFRESH_PHASE)
        invalidate();
    tickMarks();
}

// Later steps paint over earlier ones, so the marks end on top of units and planes. The tests here
// also cover the private drawing steps, which use owner without checking it again.
void MinimapControl::draw() {
    if (owner == nullptr || owner->pixels == nullptr || owner->clipEmpty())
        return;
    drawBackground();
    drawViewFrame();
    drawUnits();
    AviaList::plotOnPanelMap(x, y, scale);
    inputModeDrawOnMinimap();
    gameModeDrawOnPanelMap(scale);
    drawMarks();
}

void MinimapControl::drawBackground() {
    const ScreenDesc* desc = Screen::desc();
    if (desc == nullptr)
        return;
    const ImageTarget& target = owner->target;
    const int32_t s = scale;
    const int32_t lastColumn = mapInfo.width - MINIMAP_BORDER_CELLS;
    const int32_t lastRow = mapInfo.height - MINIMAP_BORDER_CELLS;
    const uint16_t halfMask = desc->notTopBits[0];
    const uint16_t highlight = highlightColour(*desc);
    const bool highlightSites = MapView::highlightSites();
    const uint8_t localSides = localSideMask();
    // Walks the pixels of the clip rectangle and looks up the cell behind each, so the cost
    // follows the redrawn area and not the map's size.
    for (int32_t py = target.clipTop; py <= target.clipBottom; ++py) {
        uint16_t* row = target.pixels + py * target.pitch;
        for (int32_t px = target.clipLeft; px <= target.clipRight; ++px) {
            const MinimapPoint cell = minimapCellOfPixel(px - x, py - y, s);
            // The column still grows to the right, so the row of pixels may yet enter the map:
            // skip the pixel, do not stop.
            if (cell.x < MINIMAP_BORDER_CELLS)
                continue;
            // Moving right the column grows and the row shrinks: the row has left the map.
            if (cell.y < MINIMAP_BORDER_CELLS || cell.x >= lastColumn)
                break;
            // The cell row shrinks to the right and can still come into range, so this too skips
            // and does not stop.
            if (cell.y >= lastRow)
                continue;
            // Neighbouring pixels share a cell: at scale 1, pixels (2, 5) and (3, 5) both give the
            // cell (6, 4), and (7, 4) is never sampled. Testing the next column and row as well
            // catches sites on such cells. A highlighted pixel skips the darkening below, so a
            // site shows at full brightness even where the local sides cannot see.
            if (highlightSites &&
                (isPontoonSite(cell.x, cell.y) || isPontoonSite(cell.x + 1, cell.y) ||
                 isPontoonSite(cell.x, cell.y + 1) || isPontoonSite(cell.x + 1, cell.y + 1))) {
                row[px] = highlight;
                continue;
            }
            // The prepared picture holds one pixel per step of s cells, while visibility is looked
            // up by the cell itself.
            uint16_t colour = mapGrid.miniMapPixels[(cell.y / s) * MINIMAP_ROW_PIXELS + cell.x / s];
            // One local side seeing the cell is enough to keep the full colour. Otherwise the
            // shift halves all three channels at once, and the mask removes the bit each channel
            // would push into its neighbour. With 5-6-5 colours and the mask 0x7BEF, 0xFFFF
            // becomes 0x7BEF.
            if ((mapGrid.cellVisibility[cellIndex(cell.x, cell.y)] & localSides) == 0)
                colour = static_cast<uint16_t>((colour >> 1) & halfMask);
            row[px] = colour;
        }
    }
}

// One minimap pixel covers `step` view pixels in both directions. Division rounds towards zero, so
// with a step of 64 camera positions from -63 to 63 all give 0.
MinimapFrame minimapViewFrame(int32_t cameraX, int32_t cameraY, int32_t viewWidth, int32_t viewHeight,
                              int32_t s) {
    const int32_t step = MAP_CELL_PIXELS * s;
    return {cameraX / step, cameraY / step, viewWidth / step, viewHeight / step};
}

// The origin is the diamond's top corner, so the box reaches left by the map's height in steps and
// right by its width. A 128 x 128 map at scale 1 gives left -128, top 0, width 257 and height 129.
MinimapFrame minimapBox(int32_t mapWidth, int32_t mapHeight, int32_t s) {
    return {-(mapHeight / s), 0, mapWidth / s + mapHeight / s + 1, (mapWidth / s + mapHeight / s) / 2 + 1};
}

// Needs owner and its hit mask, which draw and drawViewFrame have checked. The clip test comes
// before the mask is read, since it keeps the index inside the mask.
void MinimapControl::framePixel(int32_t px, int32_t py, uint16_t colour) const {
    const ImageTarget& target = owner->target;
    if (px < target.clipLeft || px > target.clipRight || py < target.clipTop || py > target.clipBottom)
        return;
    const MinimapFrame box = minimapBox(mapInfo.width, mapInfo.height, scale);
    if (px < x + box.left || px >= x + box.left + box.width || py < y + box.top ||
        py >= y + box.top + box.height)
        return;
    // Beside the diamond the frame may cross the bare panel, never another control.
    const uint8_t mask = owner->hitMask[py * owner->width() + px];
    if (mask != MINIMAP_MASK && mask != 0)
        return;
    // Picture rows are target.pitch apart, mask rows the window's width; the two offsets are not
    // interchangeable.
    owner->pixels[py * target.pitch + px] = colour;
}

void MinimapControl::drawViewFrame() {
    if (owner->hitMask == nullptr)
        return;
    const uint16_t* entry = userPalette(USER_COLOUR_VIEW_FRAME);
    const uint16_t colour = entry != nullptr ? *entry : 0;
    const MinimapFrame frame =
        minimapViewFrame(MapView::cameraX(), MapView::cameraY(), MapView::width(), MapView::height(), scale);
    const int32_t left = x + frame.left;
    const int32_t top = y + frame.top;
    // At a map edge the view reaches over the border cells beside the diamond; drawn only on the
    // diamond the frame would lose the sides that lie there, so it is clipped to the minimap's box.
    for (int32_t i = 0; i < frame.width; ++i) {
        framePixel(left + i, top, colour);
        framePixel(left + i, top + frame.height - 1, colour);
    }
    for (int32_t i = 0; i < frame.height; ++i) {
        framePixel(left, top + i, colour);
        framePixel(left + frame.width - 1, top + i, colour);
    }
}

void MinimapControl::drawUnits() {
    const int32_t step = MAP_CELL_PIXELS * scale;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        // Grid pixels become steps, then go through the projection of minimapPixelOfCell: steps
        // (5, 2) land 3 right of and 3 below the origin.
        const int32_t gx = unit->pixelX() / step;
        const int32_t gy = unit->pixelY() / step;
        unit->plotOnMinimap(x - gy + gx, y + ((gy + gx) >> 1), step);
    }
}

void MinimapControl::onMouse(const InputEvent& event) {
    if (owner == nullptr)
        return;
    const int32_t mx = event.x - x;
    const int32_t my = event.y - y;
    const MinimapPoint cell = minimapCellOfPixel(mx, my, scale);
    // The switch runs before the camera code below, so a plain left press takes the focus and
    // moves the view in the same event, while a release drops the focus first and leaves the view
    // where it is.
    switch (event.code) {
    case REGION_LEFT_DOWN: {
        const uint8_t modifiers = g_hooks.modifierKeys();
        if ((modifiers & MODIFIER_CTRL) != 0) {
            // The chat line inserts the point and blinks it; without an open line nothing happens.
            (void)g_hooks.chatMapPoint(cell.x, cell.y);
        } else if ((modifiers & MODIFIER_ALT) == 0) {
            owner->setFocus(this, false);
        }
        // The game mode hears of the press with either modifier held too; Ctrl and Alt only keep
        // the minimap from taking the focus.
        if (g_gameMode != nullptr)
            g_gameMode->panelFlagCommand(PANEL_FLAG_LEFT, cell.x, cell.y);
        break;
    }
    case REGION_LEFT_UP:
        // Only the minimap's own focus is released, never that of another control.
        if (hasFocus())
            owner->releaseFocus(false);
        break;
    case REGION_RIGHT_DOWN:
        // While the left button drags the view the right one gives no order.
        if (!hasFocus()) {
            // The order point lies half a cell plus half a step past the cell's corner, at scale 2
            // one and a half cells. cursorAt uses the same offset, so the cursor answers for the
            // point a right click would order; change both together.
            const int32_t half = MAP_CELL_PIXELS / 2;
            g_hooks.mapPoint(MAP_CELL_PIXELS * cell.x + half + half * scale,
                             MAP_CELL_PIXELS * cell.y + half + half * scale);
            if (g_gameMode != nullptr)
                g_gameMode->panelFlagCommand(PANEL_FLAG_RIGHT, cell.x, cell.y);
        }
        break;
    default:
        break;
    }
    // The view follows the pointer while the left button drags on the minimap, unless a replay moves
    // the camera itself.
    if (hasFocus() && !(Replay::mode() == Replay::MODE_PLAYBACK && !Replay::viewerHasCamera())) {
        // Reverses minimapViewFrame and centres the view on the pointer. With a step of 64 and a
        // view of 1024 x 768, pixel (10, 20) sets the camera to (128, 896); the frame is then 16 x
        // 12 pixels from (2, 14), with (10, 20) in its middle.
        const int32_t step = MAP_CELL_PIXELS * scale;
        MapView::setCamera(step * mx - MapView::width() / 2, step * my - MapView::height() / 2);
    }
    if (g_gameMode != nullptr)
        (void)g_gameMode->flagAt(cell.x, cell.y);
}

int32_t MinimapControl::cursorAt(int32_t atX, int32_t atY, CursorAnswer* answer) {
    // During a drag the cursor stays the same wherever the pointer is, and the map is not asked.
    if (hasFocus()) {
        *answer = CursorAnswer{0, MINIMAP_DRAG_CURSOR_SUB, 0};
        return 1;
    }
    const int32_t mx = atX - x;
    const int32_t my = atY - y;
    const int32_t s = scale;
    const int32_t centre = (MAP_CELL_PIXELS / 2) * s + MAP_CELL_PIXELS / 2;
    MapView::cursorAnswerAtMapPoint(MAP_CELL_PIXELS * s * ((mx >> 1) + my) + centre,
                                    MAP_CELL_PIXELS * s * (my - (mx >> 1)) + centre, nullptr, answer);
    return 1;
}

int32_t MinimapControl::hintAt(int32_t, int32_t, HintAnswer* answer) {
    return windowHintAnswer(MINIMAP_HINT_TEXT, owner != nullptr ? owner->id() : 0, id, answer);
}

// Stricter than framePixel: it writes on the diamond only, so marks drawn near its edge are cut
// off there and do not spill onto the bare panel.
void Minimap::putPixel(int32_t px, int32_t py, uint16_t colour) {
    const Window* window = g_minimap.owner;
    if (window == nullptr || window->pixels == nullptr || window->hitMask == nullptr)
        return;
    const ImageTarget& target = window->target;
    if (px < target.clipLeft || px > target.clipRight || py < target.clipTop || py > target.clipBottom)
        return;
    // The clip never reaches past the picture; the hit mask has the picture's size.
    const int32_t at = py * window->width() + px;
    if (window->hitMask[at] != MINIMAP_MASK)
        return;
    window->pixels[py * target.pitch + px] = colour;
}

// Each pixel is clipped on its own, so a line may start or end outside the minimap. A length of
// zero or less draws nothing.
void Minimap::hLine(int32_t px, int32_t py, int32_t length, uint16_t colour) {
    for (int32_t i = 0; i < length; ++i)
        putPixel(px + i, py, colour);
}

void Minimap::vLine(int32_t px, int32_t py, int32_t length, uint16_t colour) {
    for (int32_t i = 0; i < length; ++i)
        putPixel(px, py + i, colour);
}

void Minimap::invalidate() {
    g_minimap.invalidate();
}
