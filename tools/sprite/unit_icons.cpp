/*
 * Paints a small labelled picture for a unit kind out of rectangles, discs and lines in a fixed
 * set of colours. unitIconPicture finds the kind's entry in ICONS, takes the width, shape and
 * label from it, and has drawShape paint around the middle column; the frame and the label follow,
 * so that they lie over the shape. The shapes have fixed pixel sizes: a larger strip unit gives
 * them more room but does not scale them. A colour used here must also be in the list of
 * unitIconColours.
 */
#include "tools/sprite/unit_icons.h"

#include "tools/sprite/loadscr_writer.h"
#include "tools/sprite/picture_shapes.h"

#include <string>

namespace {

// The background of the icons, which the two parachute shapes also use to paint out part of a
// disc.
constexpr uint32_t BODY = 0x485860;
constexpr uint32_t EDGE_LIGHT = 0x6A7458;
constexpr uint32_t EDGE_DARK = 0x101418;
constexpr uint32_t OLIVE = 0x5C6C30;
constexpr uint32_t OLIVE_DARK = 0x303A1A;
constexpr uint32_t STEEL = 0x9AA2A2;
constexpr uint32_t STEEL_DARK = 0x44504E;
constexpr uint32_t SKIN = 0xDCAA78;
constexpr uint32_t WOOD = 0x94703C;
constexpr uint32_t WHITE = 0xF4F4EC;
constexpr uint32_t RED = 0xD03428;
constexpr uint32_t CANOPY = 0xE6DEC2;
constexpr uint32_t BRASS = 0xD0A840;
constexpr uint32_t CONCRETE = 0xA8A898;
constexpr uint32_t LABEL_INK = 0xF0E8C0;

enum class Shape {
    TANK, HEAVY_TANK, APC, FLAK_TANK, ASSAULT_GUN, AT_GUN, HOWITZER, AA_GUN, VAN, SCOUT_VAN, LORRY, JEEP,
    ROCKET_LORRY, PLANE, TURRET, RIFLEMAN, OFFICER, MEDIC, SAPPER, GUNNER, PARATROOPER, WORKER, MG_NEST,
    CRATE, SUPPLY_DROP, HOUSE, GATE, WAGON, GUNBOAT, ENGINE, CARRIAGE,
};

struct IconEntry {
    UnitIcon index;
    Shape shape;
    const char* label;
    bool wide; // a kind that moves on its own: its strip window is two units wide
};

// Entries are found by their index field and not by their position, so their order is free. A
// UnitIcon value without an entry here counts as no icon and gets an empty picture.
constexpr IconEntry ICONS[] = {
    {ICON_TANK, Shape::TANK, "TANK", true},
    {ICON_HEAVY_TANK, Shape::HEAVY_TANK, "HEAVY TANK", true},
    {ICON_APC, Shape::APC, "APC", true},
    {ICON_FLAK_TANK, Shape::FLAK_TANK, "FLAK TANK", true},
    {ICON_ASSAULT_GUN, Shape::ASSAULT_GUN, "ASSAULT", true},
    {ICON_AT_GUN, Shape::AT_GUN, "AT GUN", true},
    {ICON_HOWITZER, Shape::HOWITZER, "HOWITZER", true},
    {ICON_AA_GUN, Shape::AA_GUN, "AA GUN", true},
    {ICON_VAN, Shape::VAN, "VAN", true},
    {ICON_SCOUT_VAN, Shape::SCOUT_VAN, "SCOUT", true},
    {ICON_LORRY, Shape::LORRY, "LORRY", true},
    {ICON_JEEP, Shape::JEEP, "JEEP", true},
    {ICON_ROCKET_LORRY, Shape::ROCKET_LORRY, "ROCKETS", true},
    {ICON_PLANE, Shape::PLANE, "PLANE", true},
    {ICON_TURRET, Shape::TURRET, "TURRET", true},
    {ICON_RIFLEMAN, Shape::RIFLEMAN, "RIFLE", false},
    {ICON_OFFICER, Shape::OFFICER, "OFFICER", false},
    {ICON_MEDIC, Shape::MEDIC, "MEDIC", false},
    {ICON_SAPPER, Shape::SAPPER, "SAPPER", false},
    {ICON_GUNNER, Shape::GUNNER, "GUNNER", false},
    {ICON_PARATROOPER, Shape::PARATROOPER, "PARA", false},
    {ICON_WORKER, Shape::WORKER, "WORKER", false},
    {ICON_MG_NEST, Shape::MG_NEST, "MG NEST", false},
    {ICON_CRATE, Shape::CRATE, "CRATE", false},
    {ICON_SUPPLY_DROP, Shape::SUPPLY_DROP, "DROP", false},
    {ICON_HOUSE, Shape::HOUSE, "HOUSE", false},
    {ICON_GATE, Shape::GATE, "GATE", false},
    {ICON_WAGON, Shape::WAGON, "WAGON", false},
    {ICON_GUNBOAT, Shape::GUNBOAT, "GUNBOAT", false},
    {ICON_ENGINE, Shape::ENGINE, "ENGINE", false},
    {ICON_CARRIAGE, Shape::CARRIAGE, "COACH", false},
};

// Null for a number without an entry, such as 0, since the icons start at 1. Callers must test for
// it.
const IconEntry* entryOf(int32_t index) {
    for (const IconEntry& entry : ICONS)
        if (entry.index == index)
            return &entry;
    return nullptr;
}

// The thickness is made of lines one row apart, going down from the given rows: y0 = 5 and width 2
// cover rows 5 and 6 at that end. It is measured vertically, so a steep line comes out thinner
// than a flat one.
void thickLine(SpritePicture& p, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width, uint32_t rgb) {
    for (int32_t i = 0; i < width; ++i)
        line(p, x0, y0 + i, x1, y1 + i, rgb);
}

// The hub has half the radius and is painted second, or the tyre would hide it.
void wheels(SpritePicture& p, int32_t cy, std::initializer_list<int32_t> xs, double radius) {
    for (const int32_t x : xs) {
        disc(p, x, cy, radius, EDGE_DARK);
        disc(p, x, cy, radius / 2, STEEL_DARK);
    }
}

// A vehicle drawn side on, facing right, in a strip two units wide; c is the middle column.
void drawTracked(SpritePicture& p, int32_t c, int32_t hullHalf, int32_t turretHalf, int32_t gunLength) {
    // From the ground up: tracks on rows 15 to 19, hull on 9 to 14, turret on 4 to 8. With
    // hullHalf 18 the hull runs from c - 18 to c + 17 and the track stands out 2 columns at each
    // end. A turretHalf and gunLength of 0 leave no turret and at most a dot at column c, which
    // APC and ASSAULT_GUN cover with their own upper part.
    fillRect(p, c - hullHalf - 2, 15, 2 * hullHalf + 4, 5, EDGE_DARK);
    wheels(p, 17, {c - hullHalf + 2, c - hullHalf / 2, c, c + hullHalf / 2, c + hullHalf - 2}, 2);
    fillRect(p, c - hullHalf, 9, 2 * hullHalf, 6, OLIVE);
    fillRect(p, c - turretHalf, 4, 2 * turretHalf, 5, OLIVE_DARK);
    thickLine(p, c + turretHalf, 5, c + turretHalf + gunLength, 5, 2, OLIVE_DARK);
}

void drawWheeled(SpritePicture& p, int32_t c, int32_t bodyLeft, int32_t bodyRight, int32_t bodyTop, uint32_t rgb) {
    // bodyLeft and bodyRight count from c, and the body reaches down to row 15 whatever its top,
    // so bodyTop must be less than 16. For VAN, -24 and 10 give a body from c - 24 to c + 9, a cab
    // from c + 10 to c + 19, and wheels at c - 18, c + 6 and c + 16.
    fillRect(p, c + bodyLeft, bodyTop, bodyRight - bodyLeft, 16 - bodyTop, rgb);
    fillRect(p, c + bodyRight, 9, 10, 7, rgb);                // the cab
    fillRect(p, c + bodyRight + 5, 10, 4, 3, STEEL);          // its window
    wheels(p, 17, {c + bodyLeft + 6, c + bodyRight - 4, c + bodyRight + 6}, 3);
}

// A soldier standing, facing the viewer, around column c.
void drawSoldier(SpritePicture& p, int32_t c, int32_t top, uint32_t uniform) {
    // The face goes first and the helmet covers its upper rows. With top = 1 the figure stands on
    // rows 1 to 20 and takes up columns c - 6 to c + 6.
    disc(p, c, top + 4, 3, SKIN);
    fillRect(p, c - 4, top, 9, 3, OLIVE_DARK); // helmet
    fillRect(p, c - 4, top + 8, 9, 7, uniform);
    fillRect(p, c - 6, top + 9, 2, 6, uniform); // arms
    fillRect(p, c + 5, top + 9, 2, 6, uniform);
    fillRect(p, c - 4, top + 15, 3, 5, OLIVE_DARK); // legs
    fillRect(p, c + 2, top + 15, 3, 5, OLIVE_DARK);
}

// Later strokes cover earlier ones, so the order within a case matters. Some strokes end above row
// 0, such as the mast of SCOUT_VAN at row -6, and rely on the drawing functions to cut them off at
// the edge. A Shape without a case here would leave the background empty.
void drawShape(SpritePicture& p, Shape shape, int32_t c) {
    switch (shape) {
    case Shape::TANK:
        drawTracked(p, c, 18, 7, 18);
        break;
    case Shape::HEAVY_TANK:
        drawTracked(p, c, 24, 9, 22);
        break;
    case Shape::APC:
        drawTracked(p, c, 20, 0, 0);
        fillRect(p, c - 16, 5, 30, 4, OLIVE);
        line(p, c + 8, 4, c + 20, 3, STEEL_DARK);
        break;
    case Shape::FLAK_TANK:
        drawTracked(p, c, 18, 8, 0);
        // Four parallel barrels two columns apart, each going 8 columns right and 8 rows up.
        for (int32_t i = 0; i < 4; ++i)
            line(p, c - 3 + 2 * i, 4, c + 5 + 2 * i, -4, STEEL_DARK);
        break;
    case Shape::ASSAULT_GUN:
        drawTracked(p, c, 20, 0, 0);
        fillRect(p, c - 8, 5, 20, 4, OLIVE_DARK);
        thickLine(p, c + 12, 6, c + 26, 6, 3, OLIVE_DARK);
        break;
    case Shape::AT_GUN:
        fillRect(p, c - 4, 4, 3, 12, STEEL_DARK); // shield
        thickLine(p, c - 1, 8, c + 30, 8, 2, STEEL_DARK);
        line(p, c - 4, 16, c - 26, 20, WOOD);
        wheels(p, 17, {c}, 4);
        break;
    case Shape::HOWITZER:
        // The barrel climbs 13 rows over 28 columns, which tells this gun from AT_GUN with its
        // level barrel.
        thickLine(p, c - 6, 14, c + 22, 1, 3, STEEL_DARK);
        line(p, c - 4, 16, c - 26, 20, WOOD);
        wheels(p, 17, {c}, 4);
        break;
    case Shape::AA_GUN:
        line(p, c - 16, 20, c + 16, 20, STEEL_DARK);
        line(p, c - 10, 14, c + 10, 20, STEEL_DARK);
        fillRect(p, c - 2, 10, 5, 10, STEEL_DARK);
        thickLine(p, c, 12, c + 14, -2, 2, STEEL_DARK);
        break;
    case Shape::VAN:
        drawWheeled(p, c, -24, 10, 5, OLIVE);
        break;
    case Shape::SCOUT_VAN:
        drawWheeled(p, c, -24, 10, 5, OLIVE);
        line(p, c - 20, 5, c - 24, -6, EDGE_DARK); // the radio mast
        break;
    case Shape::LORRY:
        drawWheeled(p, c, -26, 10, 10, OLIVE);
        // Six posts, from c - 24 to c + 6, stand on rows 7 to 9, just above the body's top at row
        // 10.
        for (int32_t x = c - 24; x < c + 8; x += 6)
            fillRect(p, x, 7, 2, 3, WOOD);
        break;
    case Shape::JEEP:
        fillRect(p, c - 16, 10, 30, 5, OLIVE);
        line(p, c + 4, 10, c + 2, 5, STEEL); // the windscreen
        wheels(p, 16, {c - 10, c + 9}, 4);
        break;
    case Shape::ROCKET_LORRY:
        drawWheeled(p, c, -26, 10, 11, OLIVE);
        // Each rail lies 2 rows above the last: they start at rows 10, 8 and 6 and end at rows 2,
        // 0 and -2.
        for (int32_t i = 0; i < 3; ++i)
            thickLine(p, c - 24, 10 - 2 * i, c + 6, 2 - 2 * i, 1, STEEL_DARK);
        break;
    case Shape::PLANE:
        thickLine(p, c - 26, 10, c + 24, 10, 3, STEEL);
        fillRect(p, c - 2, 1, 9, 21, STEEL_DARK); // the wings, seen from above
        fillRect(p, c - 26, 6, 4, 11, STEEL_DARK);
        disc(p, c + 25, 11, 2, EDGE_DARK);
        break;
    case Shape::TURRET:
        disc(p, c, 13, 8, OLIVE);
        thickLine(p, c + 6, 11, c + 28, 11, 2, OLIVE_DARK);
        break;
    case Shape::RIFLEMAN:
        drawSoldier(p, c, 1, OLIVE);
        line(p, c - 10, 17, c + 10, 4, WOOD);
        break;
    case Shape::OFFICER:
        drawSoldier(p, c, 1, OLIVE);
        fillRect(p, c - 5, 0, 11, 2, EDGE_DARK); // the peaked cap
        fillRect(p, c - 2, 10, 5, 2, RED);       // collar tabs
        break;
    case Shape::MEDIC:
        drawSoldier(p, c, 1, OLIVE);
        fillRect(p, c - 3, 9, 7, 5, WHITE);
        fillRect(p, c - 1, 9, 3, 5, RED);
        fillRect(p, c - 3, 10, 7, 3, RED);
        fillRect(p, c - 3, 10, 1, 3, WHITE);
        break;
    case Shape::SAPPER:
        drawSoldier(p, c, 1, OLIVE);
        line(p, c + 10, 2, c + 10, 19, WOOD);
        fillRect(p, c + 8, 17, 5, 4, STEEL);
        break;
    case Shape::GUNNER:
        // The figure stands 4 columns left of the middle, so its arm ends at c + 2 and the shell
        // at c + 8 stays clear of it.
        drawSoldier(p, c - 4, 1, OLIVE);
        fillRect(p, c + 8, 7, 5, 12, BRASS); // a shell in his arms
        fillRect(p, c + 9, 4, 3, 3, STEEL);
        break;
    case Shape::PARATROOPER:
        // The disc must be cut before the cords and the man are drawn, because the rectangle that
        // cuts it wipes everything from row 9 to row 21 between c - 12 and c + 12.
        disc(p, c, 9, 11, CANOPY);
        fillRect(p, c - 12, 9, 25, 13, BODY); // the canopy's lower half cut away
        line(p, c - 10, 9, c - 2, 15, EDGE_DARK);
        line(p, c + 10, 9, c + 2, 15, EDGE_DARK);
        disc(p, c, 15, 2, SKIN);
        fillRect(p, c - 2, 17, 5, 5, OLIVE);
        break;
    case Shape::WORKER:
        drawSoldier(p, c - 3, 1, STEEL_DARK);
        line(p, c + 6, 18, c + 12, 6, STEEL);
        ring(p, c + 12, 5, 3, 1.5, STEEL);
        break;
    case Shape::MG_NEST:
        // Discs of radius 4 every 6 columns overlap into one wall; there are six, from c - 16 to c
        // + 14.
        for (int32_t x = c - 16; x <= c + 16; x += 6)
            disc(p, x, 17, 4, WOOD);
        fillRect(p, c - 4, 9, 8, 5, STEEL_DARK);
        thickLine(p, c + 4, 10, c + 20, 7, 2, STEEL_DARK);
        break;
    case Shape::CRATE:
        fillRect(p, c - 10, 6, 21, 15, WOOD);
        line(p, c - 10, 6, c + 10, 20, OLIVE_DARK);
        line(p, c - 10, 20, c + 10, 6, OLIVE_DARK);
        outline(p, c - 10, 6, 21, 15, BRASS, OLIVE_DARK);
        break;
    case Shape::SUPPLY_DROP:
        disc(p, c, 7, 9, CANOPY);
        fillRect(p, c - 10, 7, 21, 9, BODY);
        line(p, c - 8, 7, c - 4, 13, EDGE_DARK);
        line(p, c + 8, 7, c + 4, 13, EDGE_DARK);
        fillRect(p, c - 5, 13, 11, 8, WOOD);
        break;
    case Shape::HOUSE:
        fillRect(p, c - 12, 10, 25, 11, CONCRETE);
        // Each roof slope is a fan of lines from the eaves on row 10 to column c. The upper end
        // climbs one row for every two steps, from row 9 at i = 0 to row 3 at i = 12, and the
        // second loop mirrors the first.
        for (int32_t i = 0; i <= 12; ++i)
            line(p, c - 14 + i, 10, c, 10 - i / 2 - 1, RED);
        for (int32_t i = 0; i <= 12; ++i)
            line(p, c + 14 - i, 10, c, 10 - i / 2 - 1, RED);
        fillRect(p, c - 8, 13, 4, 4, EDGE_DARK);
        fillRect(p, c + 5, 13, 4, 4, EDGE_DARK);
        break;
    case Shape::GATE:
        fillRect(p, c - 14, 8, 29, 13, CONCRETE);
        fillRect(p, c - 5, 12, 11, 9, EDGE_DARK);
        fillRect(p, c - 12, 10, 6, 2, EDGE_DARK);
        break;
    case Shape::WAGON:
        fillRect(p, c - 14, 7, 29, 10, OLIVE);
        wheels(p, 18, {c - 9, c + 9}, 3);
        break;
    case Shape::GUNBOAT:
        // Each row of the hull is one column shorter at both ends than the row above: 34 wide on
        // row 12, 22 wide on row 18.
        for (int32_t y = 12; y < 19; ++y)
            fillRect(p, c - 17 + (y - 12), y, 34 - 2 * (y - 12), 1, STEEL_DARK);
        fillRect(p, c - 6, 7, 10, 5, STEEL);
        thickLine(p, c + 4, 8, c + 16, 8, 2, EDGE_DARK);
        break;
    case Shape::ENGINE:
        fillRect(p, c - 14, 9, 20, 8, EDGE_DARK);
        fillRect(p, c + 6, 5, 9, 12, OLIVE_DARK);
        fillRect(p, c - 11, 3, 4, 6, EDGE_DARK);
        wheels(p, 18, {c - 9, c, c + 9}, 3);
        break;
    case Shape::CARRIAGE:
        fillRect(p, c - 14, 6, 29, 11, OLIVE);
        // Four windows, from c - 11 to c + 10; the last ends at c + 13, one column inside the
        // body's edge.
        for (int32_t x = c - 11; x < c + 12; x += 7)
            fillRect(p, x, 8, 4, 4, CANOPY);
        wheels(p, 18, {c - 9, c + 9}, 3);
        break;
    }
}

} // namespace

// The line carries the number, so ICON_VAN gives "icon 9". A value inserted in the middle of
// UnitIcon shifts the later numbers, and lines written before would then name other icons.
std::string iconLine(UnitIcon icon) {
    return "icon " + std::to_string(static_cast<int32_t>(icon));
}

bool isUnitIcon(int32_t index) {
    return entryOf(index) != nullptr;
}

SpritePicture unitIconPicture(int32_t index, int32_t w, int32_t h) {
    const IconEntry* entry = entryOf(index);
    // An unknown index is no error: it gives one unit of plain background, without frame or label.
    if (entry == nullptr)
        return SpritePicture(w, h, BODY);
    // With w = 40 a wide kind gets 80 columns and is drawn around column 40, a narrow one around
    // column 20.
    const int32_t width = entry->wide ? 2 * w : w;
    SpritePicture picture(width, h, BODY);
    drawShape(picture, entry->shape, width / 2);
    outline(picture, 0, 0, width, h, EDGE_LIGHT, EDGE_DARK);
    // The label sits above the status bars the window draws over the bottom rows.
    const std::string label = entry->label;
    // The label's strip starts one row higher, at h - 18, and is 9 rows deep, which leaves the
    // lowest 9 rows free. The shapes reach down to row 21, so from h = 40 on the strip does not
    // cover them.
    const int32_t labelTop = h - 17;
    fillRect(picture, 1, labelTop - 1, width - 2, 9, OLIVE_DARK);
    // Centred by the text's own width: 30 columns of text in an icon of 80 start at column 25. A
    // label wider than its icon would start left of column 0.
    drawGlyphText(picture, (width - glyphTextWidth(label)) / 2, labelTop, label, LABEL_INK);
    return picture;
}

const std::vector<uint32_t>& unitIconColours() {
    // Built on the first call and kept, so the reference stays valid until the program ends.
    static const std::vector<uint32_t> colours = {BODY,  EDGE_LIGHT, EDGE_DARK, OLIVE,  OLIVE_DARK,
                                                  STEEL, STEEL_DARK, SKIN,      WOOD,   WHITE,
                                                  RED,   CANOPY,     BRASS,     CONCRETE, LABEL_INK};
    return colours;
}
