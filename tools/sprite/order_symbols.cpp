/*
 * Draws the symbol of an order button onto its face, chosen by the number of the button's first
 * frame. drawOrderSymbol gets the symbol and its argument from floorArg for the odd entries 115 to
 * 141 and from the table SYMBOLS for the others, then lets drawSymbol paint it with a Pen on a
 * clear layer. Only the layer's opaque pixels are copied to the face, moved by the shift. The
 * symbols are laid out in fixed pixels around (20, 18), and painting with SPRITE_KEY_RGB erases
 * what was drawn before it. The colours come from an OrderInk, which orderInk makes for each
 * frame.
 */
#include "tools/sprite/order_symbols.h"

#include "tools/sprite/picture_shapes.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr uint32_t SYMBOL_WHITE = 0xF0F0E0;
constexpr uint32_t SYMBOL_RED = 0xE04838;
constexpr uint32_t SYMBOL_GREEN = 0x70D060;
constexpr uint32_t SYMBOL_BLUE = 0x80C0F0;
constexpr uint32_t SYMBOL_YELLOW = 0xF0D040;

// FLOOR is the one symbol without a row in SYMBOLS, as its argument is computed from the entry.
// Symbols with no note on arg ignore it and have 0 in the table.
enum class Symbol : uint8_t {
    SPY_NEXT,
    PLANE_GROUP, // arg: the group's number
    HOLD_POSITION,
    HOLD_FIRE,
    LAUNCH,
    CANCEL,
    UNDO,
    PLANE_COUNT, // arg: how many planes
    MOVE,
    ATTACK,
    ATTACK_MOVE,
    BARRAGE,
    UNLOAD,
    STOP,
    TAKE_COVER,
    SCATTER,
    TANK_TRAP,
    WIRE,
    PONTOON,
    SUPPLY,
    FIX_BRIDGE,
    LAY_MINES,
    GET_MINES,
    ROTATE,
    HITCH,
    OBSERVE,
    COUPLE,
    UNCOUPLE, // arg: 0 the front, 1 the rear
    PLANE_MOVE,
    BOMB,
    PARADROP,
    RECONNOITRE,
    PATROL,
    STRAFE,
    CHANGE_AIRFIELD,
    MINE_LINE,
    MINE_FIELD,
    HEAL,
    MARCH,
    FLOOR, // arg: the building's top level * 8 + the floor
    CRATER,
    STANCE,
    MARCH_SWITCH,
    AUTO_REPAIR,
    ARRANGE, // arg: the arrangement mode
};

struct SymbolRow {
    int32_t entry; // the picture's first frame in "panel.dat"
    Symbol symbol;
    int32_t arg;
};

// The floor buttons: the occupant panel offers, for a building whose top level is T, the codes
// base + floor with base 51, 56, 60, 63 for T = 4, 3, 2, 1; code c shows picture 115 + 2 (c - 51).
constexpr int32_t FLOOR_FIRST_ENTRY = 115;
// The last code is 63 + 1 = 64, the upper floor of a building with top level 1, so the entry is
// 115 + 2 * 13 = 141.
constexpr int32_t FLOOR_LAST_ENTRY = 141;
// Turns an odd entry of the floor range into top * 8 + floor. Entry 125 is code 51 + 5 = 56, so
// top is 3 and floor 0, giving 24; entry 141 is code 64, so top is 1 and floor 1, giving 9. Floors
// go no higher than 4, so they fit below the factor 8.
constexpr int32_t floorArg(int32_t entry) {
    const int32_t code = 51 + (entry - FLOOR_FIRST_ENTRY) / 2;
    const int32_t top = code < 56 ? 4 : code < 60 ? 3 : code < 63 ? 2 : 1;
    const int32_t base = top == 4 ? 51 : top == 3 ? 56 : top == 2 ? 60 : 63;
    return top * 8 + (code - base);
}

// The entry must be the first frame of a button, as later frames have no row of their own. The gap
// from 113 to 165 holds the floor buttons, which floorArg serves. The order of rows is free
// because symbolOf searches them one by one, but with a repeated entry the first row would win.
constexpr SymbolRow SYMBOLS[] = {
    {17, Symbol::SPY_NEXT, 0},      {19, Symbol::PLANE_GROUP, 1},
    {21, Symbol::PLANE_GROUP, 2},   {23, Symbol::PLANE_GROUP, 3},
    {25, Symbol::PLANE_GROUP, 4},   {27, Symbol::PLANE_GROUP, 5},
    {29, Symbol::HOLD_POSITION, 0}, {32, Symbol::HOLD_FIRE, 0},
    {35, Symbol::LAUNCH, 0},        {37, Symbol::CANCEL, 0},
    {39, Symbol::UNDO, 0},          {41, Symbol::PLANE_COUNT, 1},
    {43, Symbol::PLANE_COUNT, 2},   {45, Symbol::PLANE_COUNT, 3},
    {47, Symbol::PLANE_COUNT, 4},   {49, Symbol::PLANE_COUNT, 5},
    {51, Symbol::MOVE, 0},          {53, Symbol::ATTACK, 0},
    {55, Symbol::ATTACK_MOVE, 0},   {57, Symbol::BARRAGE, 0},
    {59, Symbol::UNLOAD, 0},        {61, Symbol::STOP, 0},
    {63, Symbol::TAKE_COVER, 0},    {65, Symbol::SCATTER, 0},
    {67, Symbol::TANK_TRAP, 0},     {69, Symbol::WIRE, 0},
    {71, Symbol::PONTOON, 0},       {73, Symbol::SUPPLY, 0},
    {75, Symbol::FIX_BRIDGE, 0},    {77, Symbol::LAY_MINES, 0},
    {79, Symbol::GET_MINES, 0},     {81, Symbol::ROTATE, 0},
    {83, Symbol::HITCH, 0},         {85, Symbol::OBSERVE, 0},
    {87, Symbol::COUPLE, 0},        {89, Symbol::UNCOUPLE, 0},
    {91, Symbol::UNCOUPLE, 1},      {93, Symbol::PLANE_MOVE, 0},
    {95, Symbol::BOMB, 0},          {97, Symbol::PARADROP, 0},
    {99, Symbol::RECONNOITRE, 0},   {101, Symbol::PATROL, 0},
    {103, Symbol::STRAFE, 0},       {105, Symbol::CHANGE_AIRFIELD, 0},
    {107, Symbol::MINE_LINE, 0},    {109, Symbol::MINE_FIELD, 0},
    {111, Symbol::HEAL, 0},         {113, Symbol::MARCH, 0},
    {165, Symbol::CRATER, 0},       {167, Symbol::STANCE, 0},
    {170, Symbol::MARCH_SWITCH, 0}, {173, Symbol::AUTO_REPAIR, 0},
    {176, Symbol::ARRANGE, 0},      {178, Symbol::ARRANGE, 1},
    {180, Symbol::ARRANGE, 2},      {182, Symbol::ARRANGE, 3},
};

// Digits 1..5 of 3 x 5 cells, rows of 3 bits with the leftmost cell in bit 2.
constexpr uint8_t DIGITS[5][5] = {
    {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7},
};

// Drawing on a button with the symbol's shift applied to every point.
struct Pen {
    // The pen only refers to the picture, so the picture must outlive it, and the const methods
    // still change its pixels.
    SpritePicture& picture;
    int32_t dx, dy;

    void dot(int32_t x, int32_t y, uint32_t rgb) const { plot(picture, x + dx, y + dy, rgb); }
    void rect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rgb) const {
        fillRect(picture, x + dx, y + dy, w, h, rgb);
    }
    // A line two pixels thick.
    void stroke(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t rgb) const {
        line(picture, x0 + dx, y0 + dy, x1 + dx, y1 + dy, rgb);
        // The second line is laid beside the first across the main direction: one row down for a
        // flat stroke, one column right for a steep one. A shift along the stroke would lengthen
        // it and not thicken it. An exact diagonal takes the row.
        if (std::abs(x1 - x0) >= std::abs(y1 - y0))
            line(picture, x0 + dx, y0 + dy + 1, x1 + dx, y1 + dy + 1, rgb);
        else
            line(picture, x0 + dx + 1, y0 + dy, x1 + dx + 1, y1 + dy, rgb);
    }
    void circle(double cx, double cy, double radius, double thickness, uint32_t rgb) const {
        ring(picture, cx + dx, cy + dy, radius, thickness, rgb);
    }
    void blob(double cx, double cy, double radius, uint32_t rgb) const {
        disc(picture, cx + dx, cy + dy, radius, rgb);
    }
    // A stroke from (x0, y0) to (x1, y1) with a head at its end.
    void arrow(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t rgb, double head = 6.0) const {
        stroke(x0, y0, x1, y1, rgb);
        // The two barbs turn 2.5 radians, about 143 degrees, from the shaft's direction, so they
        // point back from the tip. For the arrow from (20, 5) to (20, 17) with head 5 they end at
        // (17, 13) and (23, 13).
        const double angle = std::atan2(y1 - y0, x1 - x0);
        for (double side : {2.5, -2.5}) {
            const int32_t hx = x1 + static_cast<int32_t>(std::lround(head * std::cos(angle + side)));
            const int32_t hy = y1 + static_cast<int32_t>(std::lround(head * std::sin(angle + side)));
            stroke(x1, y1, hx, hy, rgb);
        }
    }
    void digit(int32_t left, int32_t top, int32_t value, int32_t scale, uint32_t rgb) const {
        // DIGITS has rows for 1 to 5 only, so other values draw nothing. With scale 2 a digit
        // covers 6 x 10 pixels.
        if (value < 1 || value > 5)
            return;
        for (int32_t row = 0; row < 5; ++row)
            for (int32_t col = 0; col < 3; ++col)
                if ((DIGITS[value - 1][row] >> (2 - col)) & 1)
                    rect(left + col * scale, top + row * scale, scale, scale, rgb);
    }
    // A plane seen from above, nose up, centred on (cx, cy).
    void plane(int32_t cx, int32_t cy, uint32_t rgb) const {
        rect(cx - 1, cy - 8, 3, 16, rgb);
        rect(cx - 9, cy - 3, 19, 3, rgb);
        rect(cx - 4, cy + 6, 9, 2, rgb);
    }
    void crosshair(int32_t cx, int32_t cy, int32_t radius, uint32_t rgb) const {
        circle(cx, cy, radius, 1.6, rgb);
        // The arms pass the ring by 3 pixels and stop short of the centre. With radius 8 the reach
        // is 11, so the left arm runs from cx - 11 to cx - 3, the right one from cx + 3 to cx +
        // 11, and five pixels stay open between them.
        const int32_t reach = radius + 3;
        rect(cx - reach, cy, reach - 2, 1, rgb);
        rect(cx + 3, cy, reach - 2, 1, rgb);
        rect(cx, cy - reach, 1, reach - 2, rgb);
        rect(cx, cy + 3, 1, reach - 2, rgb);
    }
    void mine(int32_t cx, int32_t cy, uint32_t rgb) const {
        blob(cx, cy, 3.2, rgb);
        dot(cx, cy - 5, rgb);
        dot(cx, cy + 5, rgb);
        dot(cx - 5, cy, rgb);
        dot(cx + 5, cy, rgb);
    }
    void eye(int32_t cx, int32_t cy, uint32_t rgb, uint32_t pupil) const {
        for (int32_t x = -9; x <= 9; ++x) {
            // The divisor must stay above 81, the square of 9, or the root would fail at the
            // corners. As it is, half falls from 5 in the middle to 1 at x = 9, so the lids do not
            // quite meet.
            const int32_t half = static_cast<int32_t>(5.0 * std::sqrt(1.0 - (x * x) / 90.0));
            dot(cx + x, cy - half, rgb);
            dot(cx + x, cy + half, rgb);
        }
        blob(cx, cy, 3.0, pupil);
    }
    // A soldier standing, centred on x with the feet on `base`.
    void soldier(int32_t cx, int32_t base, uint32_t rgb) const {
        blob(cx, base - 15, 2.2, rgb);
        rect(cx - 2, base - 12, 5, 7, rgb);
        // The legs fill the rows base - 5 to base - 1, so base is the row just under the feet.
        // MARCH_SWITCH uses this to stand the soldier directly on the turret whose top row is 16.
        rect(cx - 2, base - 5, 2, 5, rgb);
        rect(cx + 1, base - 5, 2, 5, rgb);
    }
    // A wagon seen from the side, wheels on `base`.
    void wagon(int32_t left, int32_t base, int32_t width, uint32_t rgb) const {
        rect(left, base - 9, width, 6, rgb);
        blob(left + 3, base - 2, 2.0, rgb);
        blob(left + width - 4, base - 2, 2.0, rgb);
    }
    void bridge(int32_t base, uint32_t rgb) const {
        rect(6, base - 8, 28, 2, rgb);
        // The piers stand at x = 9, 16, 23 and 30, under a deck that spans 6 to 33.
        for (int32_t x = 9; x <= 30; x += 7)
            rect(x, base - 6, 2, 6, rgb);
    }
    void waves(int32_t y, uint32_t rgb) const {
        // The row changes every three pixels: x = 6 to 8 lie on y, 9 to 11 one row lower, and so
        // on.
        for (int32_t x = 6; x < 34; ++x)
            dot(x, y + ((x / 3) % 2), rgb);
    }
};

void drawFloors(const Pen& pen, int32_t arg, const OrderInk& ink) {
    // Undoes the packing of floorArg. For 34 the top level is 4 and the floor 2, which makes five
    // storeys with the roof line at row 6 and the lit floor in rows 17 to 20.
    const int32_t top = arg / 8;
    const int32_t floor = arg % 8;
    constexpr int32_t STOREY = 5;
    const int32_t storeys = top + 1;
    const int32_t base = 31;
    const int32_t roof = base - storeys * STOREY;
    pen.stroke(12, roof, 20, roof - 4, ink.main);
    pen.stroke(20, roof - 4, 27, roof, ink.main);
    for (int32_t s = 0; s < storeys; ++s) {
        // Storeys are counted from the ground up, each starting with its ceiling line. The accent
        // fills only the four rows under that line, so the lines between floors stay visible.
        const int32_t y = base - (s + 1) * STOREY;
        pen.rect(12, y, 16, 1, ink.main);
        if (s == floor)
            pen.rect(14, y + 1, 12, STOREY - 1, ink.accent);
    }
    pen.rect(12, roof, 1, base - roof, ink.main);
    pen.rect(27, roof, 1, base - roof, ink.main);
    pen.rect(12, base, 16, 1, ink.main);
}

// Strokes are painted in the order written, so a cut-out must come after the shape it opens and
// before the parts that should remain whole.
void drawSymbol(const Pen& pen, Symbol symbol, int32_t arg, const OrderInk& ink) {
    const uint32_t m = ink.main;
    const uint32_t a = ink.accent;
    switch (symbol) {
    case Symbol::SPY_NEXT:
        pen.eye(16, 18, m, a);
        pen.arrow(27, 18, 34, 18, m, 4.0);
        break;
    case Symbol::PLANE_GROUP:
        pen.plane(13, 18, m);
        pen.digit(25, 11, arg, 2, a);
        break;
    case Symbol::HOLD_POSITION: // a flag planted in the ground
        pen.rect(13, 6, 2, 24, m);
        pen.rect(15, 6, 13, 9, a);
        pen.rect(8, 29, 18, 2, m);
        break;
    case Symbol::HOLD_FIRE:
        pen.crosshair(20, 18, 8, m);
        pen.stroke(9, 29, 30, 7, a);
        break;
    case Symbol::LAUNCH:
        pen.plane(14, 20, m);
        pen.arrow(28, 28, 28, 7, a, 5.0);
        break;
    case Symbol::CANCEL:
        pen.stroke(11, 9, 28, 26, a);
        pen.stroke(28, 9, 11, 26, a);
        break;
    case Symbol::UNDO:
        pen.circle(22, 19, 8, 2.0, m);
        pen.rect(14, 19, 16, 10, SPRITE_KEY_RGB); // only the ring's upper half stays
        pen.arrow(22, 27, 13, 27, m, 5.0);
        break;
    case Symbol::PLANE_COUNT:
        pen.plane(13, 18, m);
        pen.digit(25, 11, arg, 2, a);
        break;
    case Symbol::MOVE:
        pen.arrow(9, 28, 30, 8, m, 8.0);
        break;
    case Symbol::ATTACK:
        pen.crosshair(20, 18, 8, a);
        break;
    case Symbol::ATTACK_MOVE:
        pen.arrow(7, 29, 20, 16, m, 6.0);
        pen.crosshair(27, 12, 5, a);
        break;
    case Symbol::BARRAGE: // a shell's arc ending on a marked point
        for (int32_t x = 6; x <= 28; ++x) {
            // t runs from -1 to 1, which gives a parabola from (6, 22) over its top at (17, 8)
            // down to (28, 22), the upper middle of the cross drawn next.
            const double t = (x - 17) / 11.0;
            pen.dot(x, static_cast<int32_t>(std::lround(8 + 14 * t * t)), m);
        }
        pen.stroke(24, 22, 32, 30, a);
        pen.stroke(32, 22, 24, 30, a);
        break;
    case Symbol::UNLOAD: // out of the vehicle
        pen.rect(6, 8, 14, 12, m);
        pen.rect(8, 10, 10, 8, SPRITE_KEY_RGB);
        pen.arrow(14, 15, 30, 28, a, 6.0);
        break;
    case Symbol::STOP: // an octagonal stop sign
        for (int32_t y = -10; y <= 10; ++y) {
            // The rows within 4 of the centre are 21 pixels wide; beyond that each row loses one
            // pixel per side, down to 9 at the top and bottom edges.
            const int32_t half = std::abs(y) <= 4 ? 10 : 10 - (std::abs(y) - 4);
            pen.rect(20 - half, 18 + y, 2 * half + 1, 1, ink.alarm);
        }
        pen.rect(13, 17, 15, 3, SPRITE_KEY_RGB); // the face shows through the bar
        break;
    case Symbol::TAKE_COVER:
        pen.rect(8, 25, 22, 4, m); // lying down
        pen.blob(32, 25, 2.5, m);
        pen.arrow(20, 6, 20, 20, a, 5.0);
        break;
    case Symbol::SCATTER:
        pen.arrow(17, 15, 8, 7, m, 4.0);
        pen.arrow(23, 15, 32, 7, m, 4.0);
        pen.arrow(17, 21, 8, 29, m, 4.0);
        pen.arrow(23, 21, 32, 29, m, 4.0);
        break;
    case Symbol::TANK_TRAP:
        pen.stroke(10, 28, 28, 8, m);
        pen.stroke(10, 8, 28, 28, m);
        pen.rect(7, 29, 26, 2, a);
        break;
    case Symbol::WIRE:
        for (int32_t post = 8; post <= 32; post += 12)
            pen.rect(post, 9, 2, 20, m);
        for (int32_t x = 6; x < 34; x += 4) {
            // Each step draws one V four pixels wide that ends where the next begins, so the wire
            // is an unbroken zigzag across the three posts.
            pen.stroke(x, 13, x + 2, 17, a);
            pen.stroke(x + 2, 17, x + 4, 13, a);
        }
        break;
    case Symbol::PONTOON:
        pen.bridge(22, m);
        // Equal main and accent inks mean the greyed frame, and there the water takes the dim
        // colour too instead of blue.
        pen.waves(26, m == a ? m : SYMBOL_BLUE);
        pen.waves(30, m == a ? m : SYMBOL_BLUE);
        break;
    case Symbol::SUPPLY: // a crate of shells
        pen.rect(8, 18, 24, 12, m);
        pen.rect(8, 23, 24, 1, a);
        for (int32_t x = 12; x <= 26; x += 7) {
            pen.rect(x, 8, 3, 9, a);
            pen.dot(x + 1, 7, a);
        }
        break;
    case Symbol::FIX_BRIDGE:
        pen.bridge(24, m);
        pen.rect(18, 6, 4, 12, a); // a plus: repair
        pen.rect(14, 10, 12, 4, a);
        break;
    case Symbol::LAY_MINES:
        // The arrow points down at the mine for laying; GET_MINES draws the same shaft with its
        // ends swapped.
        pen.arrow(20, 5, 20, 17, m, 5.0);
        pen.mine(20, 25, a);
        break;
    case Symbol::GET_MINES:
        pen.mine(20, 25, a);
        pen.arrow(20, 17, 20, 5, m, 5.0);
        break;
    case Symbol::ROTATE:
        pen.circle(20, 18, 9, 2.0, m);
        // Opens the ring at its upper right; the arrow drawn afterwards fills the gap and shows
        // the turn.
        pen.rect(20, 6, 12, 10, SPRITE_KEY_RGB);
        pen.arrow(24, 10, 31, 12, m, 4.0);
        break;
    case Symbol::HITCH: // a gun behind a lorry
        pen.wagon(5, 28, 14, m);
        pen.rect(19, 22, 6, 1, a);
        pen.blob(28, 25, 3.0, m);
        pen.stroke(28, 24, 34, 12, m);
        break;
    case Symbol::OBSERVE: // binoculars
        pen.circle(13, 20, 5, 2.2, m);
        pen.circle(27, 20, 5, 2.2, m);
        pen.rect(17, 15, 6, 3, m);
        break;
    case Symbol::COUPLE:
        pen.wagon(4, 26, 14, m);
        pen.wagon(22, 26, 14, m);
        pen.rect(17, 19, 6, 2, a);
        break;
    case Symbol::UNCOUPLE:
        // For the front the wagon stands left and the arrow leaves to the right; for the rear both
        // are mirrored.
        pen.wagon(arg == 0 ? 4 : 18, 28, 18, m);
        if (arg == 0)
            pen.arrow(26, 12, 36, 12, a, 4.0);
        else
            pen.arrow(14, 12, 4, 12, a, 4.0);
        break;
    case Symbol::PLANE_MOVE:
        pen.plane(12, 19, m);
        pen.arrow(22, 28, 33, 8, a, 5.0);
        break;
    case Symbol::BOMB:
        pen.blob(20, 19, 6.0, m);
        pen.rect(18, 6, 5, 7, m);
        pen.rect(15, 6, 11, 2, m);
        pen.rect(19, 26, 3, 4, a);
        break;
    case Symbol::PARADROP:
        pen.circle(20, 14, 10, 2.0, m);
        // Erases the ring's lower part so that a dome is left. The canopy's edge, the cords and
        // the man reach into the erased area and so must follow it.
        pen.rect(9, 15, 23, 12, SPRITE_KEY_RGB);
        pen.rect(10, 14, 21, 2, m);
        pen.stroke(10, 15, 19, 25, m);
        pen.stroke(30, 15, 21, 25, m);
        pen.blob(20, 28, 2.5, a);
        break;
    case Symbol::RECONNOITRE:
        pen.eye(20, 18, m, a);
        break;
    case Symbol::PATROL:
        pen.circle(20, 18, 10, 2.0, m);
        pen.arrow(28, 14, 29, 21, m, 4.0);
        pen.blob(20, 18, 2.5, a);
        break;
    case Symbol::STRAFE:
        pen.plane(12, 19, m);
        pen.crosshair(28, 18, 5, a);
        break;
    case Symbol::CHANGE_AIRFIELD: // a runway and the way to it
        pen.rect(22, 5, 10, 26, m);
        pen.rect(26, 8, 2, 4, a);
        pen.rect(26, 15, 2, 4, a);
        pen.rect(26, 22, 2, 4, a);
        pen.arrow(4, 18, 18, 18, a, 5.0);
        break;
    case Symbol::MINE_LINE:
        pen.mine(9, 18, a);
        pen.mine(20, 18, a);
        pen.mine(31, 18, a);
        break;
    case Symbol::MINE_FIELD:
        pen.mine(12, 11, a);
        pen.mine(28, 11, a);
        pen.mine(12, 25, a);
        pen.mine(28, 25, a);
        pen.mine(20, 18, a);
        break;
    case Symbol::HEAL: {
        // On the greyed face the cross is cut out of the square, so that it still shows.
        const uint32_t cross = ink.alarm == m ? SPRITE_KEY_RGB : ink.alarm;
        pen.rect(9, 7, 22, 22, m);
        pen.rect(17, 9, 6, 18, cross);
        pen.rect(11, 15, 18, 6, cross);
        break;
    }
    case Symbol::MARCH: // a column on the road
        // Three chevrons, starting at x = 7, 15 and 23, each made of two strokes that meet at row
        // 18.
        for (int32_t x = 7; x <= 23; x += 8) {
            pen.stroke(x, 10, x + 7, 18, m);
            pen.stroke(x + 7, 18, x, 26, m);
        }
        pen.rect(6, 30, 28, 1, a);
        break;
    case Symbol::FLOOR:
        drawFloors(pen, arg, ink);
        break;
    case Symbol::CRATER:
        for (int32_t x = -11; x <= 11; ++x) {
            // The divisor 144 exceeds 11 squared, so the root stays real and the rim keeps some
            // depth: 2 pixels at x = 11 against 6 in the middle.
            const int32_t depth = static_cast<int32_t>(6.0 * std::sqrt(1.0 - (x * x) / 144.0));
            pen.rect(20 + x, 24, 1, depth, m);
        }
        pen.rect(6, 23, 28, 1, m);
        pen.rect(18, 6, 4, 12, a);
        pen.rect(14, 10, 12, 4, a);
        break;
    case Symbol::STANCE: // standing or crouching
        pen.soldier(12, 30, m);
        pen.rect(22, 23, 9, 7, m);
        pen.blob(26, 19, 2.2, m);
        pen.arrow(17, 10, 25, 10, a, 4.0);
        break;
    case Symbol::MARCH_SWITCH: // the hatch open or shut
        pen.rect(7, 22, 26, 7, m);
        pen.rect(13, 16, 13, 6, m);
        pen.rect(26, 18, 9, 2, m);
        pen.soldier(19, 16, a);
        break;
    case Symbol::AUTO_REPAIR:
        pen.circle(20, 18, 10, 2.0, m);
        pen.rect(18, 11, 4, 14, a);
        pen.rect(13, 16, 14, 4, a);
        break;
    case Symbol::ARRANGE: {
        // Four floors with the occupants placed by the mode: none yet, low first, even, by range.
        static constexpr uint8_t FILLED[4][4] = {{0, 0, 0, 0}, {3, 3, 1, 0}, {2, 2, 2, 2}, {0, 1, 2, 3}};
        // s = 0 is the lowest floor. arg indexes FILLED directly and so must be 0 to 3, as in the
        // table's rows. Mode 1 shows 3, 3, 1 and 0 occupants from the bottom up; three of them end
        // at x = 25, inside the wall at 29.
        for (int32_t s = 0; s < 4; ++s) {
            const int32_t y = 27 - s * 6;
            pen.rect(10, y + 5, 20, 1, m);
            for (int32_t k = 0; k < FILLED[arg][s]; ++k)
                pen.rect(13 + 5 * k, y + 1, 3, 4, a);
        }
        pen.rect(10, 8, 1, 24, m);
        pen.rect(29, 8, 1, 24, m);
        break;
    }
    }
}

// Finds the row whose entry is exactly firstEntry. The floor entries and the later frames of a
// button, such as 18, give null.
const SymbolRow* symbolOf(int32_t firstEntry) {
    for (const SymbolRow& row : SYMBOLS)
        if (row.entry == firstEntry)
            return &row;
    return nullptr;
}

} // namespace

// Returns the symbol inks other than the caller's dim colour. The list is built on the first call
// and the reference stays valid afterwards.
const std::vector<uint32_t>& orderSymbolColours() {
    static const std::vector<uint32_t> colours = {SYMBOL_WHITE, SYMBOL_RED, SYMBOL_GREEN, SYMBOL_BLUE,
                                                  SYMBOL_YELLOW};
    return colours;
}

// Frame 2 is the greyed one: all three inks are the same, and drawSymbol relies on that equality
// to recognise it for PONTOON and HEAL. Frame 1 has a green accent and any other frame a yellow
// one. dim must differ from SPRITE_KEY_RGB, or the greyed symbol would count as transparent.
OrderInk orderInk(int32_t frame, uint32_t dim) {
    if (frame == 2)
        return {dim, dim, dim};
    return {SYMBOL_WHITE, frame == 1 ? SYMBOL_GREEN : SYMBOL_YELLOW, SYMBOL_RED};
}

// Must accept the same entries as drawOrderSymbol. Within the floor range only odd numbers are
// first frames, so 117 is accepted and 118 is not.
bool hasOrderSymbol(int32_t firstEntry) {
    return symbolOf(firstEntry) != nullptr ||
           (firstEntry >= FLOOR_FIRST_ENTRY && firstEntry <= FLOOR_LAST_ENTRY && firstEntry % 2 == 1);
}

// An entry without a symbol leaves the layer clear and the picture unchanged.
void drawOrderSymbol(SpritePicture& picture, int32_t firstEntry, int32_t shiftX, int32_t shiftY,
                     const OrderInk& ink) {
    // The symbol is drawn on a clear layer first, so that its cut-outs show the button's face.
    SpritePicture layer(picture.width, picture.height);
    // The pen itself draws unshifted; the shift is added once, when the layer is copied.
    const Pen pen{layer, 0, 0};
    if (firstEntry >= FLOOR_FIRST_ENTRY && firstEntry <= FLOOR_LAST_ENTRY && firstEntry % 2 == 1)
        drawSymbol(pen, Symbol::FLOOR, floorArg(firstEntry), ink);
    else if (const SymbolRow* row = symbolOf(firstEntry))
        drawSymbol(pen, row->symbol, row->arg, ink);
    for (int32_t y = 0; y < layer.height; ++y)
        for (int32_t x = 0; x < layer.width; ++x)
            if (!layer.transparentAt(x, y, SPRITE_KEY_RGB))
                plot(picture, x + shiftX, y + shiftY, layer.at(x, y));
}
