#include "tools/sprite/armour_pack_writer.h"

#include "tools/sprite/iso_drawing.h"
#include "tools/sprite/memo_table.h"
#include "tools/sprite/picture_shapes.h"
#include "tools/sprite/sprite_encoder.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
constexpr int32_t DIRECTIONS = 32;

// Every picture is drawn on one canvas around the vehicle's ground point.
constexpr int32_t CANVAS_WIDTH = 96;
constexpr int32_t CANVAS_HEIGHT = 80;
constexpr int32_t HOT_X = 48;
constexpr int32_t HOT_Y = 48;

// The hull in map pixels: half its length and width; its deck stands this many screen pixels above
// the ground. A hull of 24 by 14 map pixels covers about 38 by 20 screen pixels.
constexpr double HULL_HALF_LENGTH = 12.0;
constexpr double HULL_HALF_WIDTH = 7.0;
constexpr int32_t DECK_RAISE = 5;
constexpr double TURRET_RADIUS = 5.5;
constexpr int32_t TURRET_TOP_RAISE = DECK_RAISE + 3;
constexpr int32_t BARREL_RAISE = DECK_RAISE + 2;
constexpr double BARREL_LENGTH = 17.0;
constexpr double PIVOT_BACK = 2.0; // the turret sits a little behind the hull's middle
// The flak tank's four barrels: lowered they reach as far as a gun; raised they climb steeply.
constexpr double FLAK_LOW_LENGTH = 14.0;
constexpr double FLAK_HIGH_LENGTH = 7.0;
constexpr int32_t FLAK_HIGH_CLIMB = 12;
constexpr std::array<double, 4> FLAK_ACROSS = {-1.5, 1.5, -1.5, 1.5};
constexpr std::array<int32_t, 4> FLAK_UP = {2, 2, 0, 0};
// The assault gun's gun and every hull machine gun leave the hull's front.
constexpr double HULL_GUN_LENGTH = 21.0;
constexpr int32_t HULL_GUN_RAISE = DECK_RAISE - 1;
constexpr double HULL_MG_LENGTH = HULL_HALF_LENGTH + 3.0;
constexpr double HULL_MG_ACROSS = 3.5;
constexpr int32_t HULL_MG_RAISE = 3;
// A hitched gun trails behind the carrier.
constexpr double HITCH_BACK = HULL_HALF_LENGTH + 4.0;
// Shadows fall to the lower right, the turret's further than the hull's.
constexpr int32_t HULL_SHADOW_DX = 7;
constexpr int32_t HULL_SHADOW_DY = 4;
constexpr int32_t TURRET_SHADOW_DX = 11;
constexpr int32_t TURRET_SHADOW_DY = 6;

constexpr uint32_t TRACK_RGB = 0x302C28;
constexpr uint32_t SPROCKET_RGB = 0x585048;
constexpr uint32_t BARREL_RGB = 0x284040;
constexpr uint32_t SCORCH_RGB = 0x181410;
constexpr uint32_t DAMAGED_SIDE_RGB = 0x006058;
constexpr uint32_t WRECK_SIDE_RGB = 0x3A3430;
constexpr uint32_t WRECK_DECK_RGB = 0x4C4238;
constexpr uint32_t WRECK_TURRET_RGB = 0x5A5048;
constexpr uint32_t DEBRIS_RGB = 0x403428;
constexpr uint32_t SCORCH_EDGE_RGB = 0x2A221C;
constexpr uint32_t SHADOW_MARK = 0x000000;

// Deck spots of the figures in map pixels from the hull's middle (along, across): crew first, then
// riders, the eight places of a hull.
constexpr std::array<std::array<double, 2>, 8> DECK_SPOTS = {
    {{-7, -3.5}, {-7, 3.5}, {-10, -4}, {-10, 4}, {-3, -5.5}, {-3, 5.5}, {4, -5.5}, {4, 5.5}}};

using Vec = IsoVec;
constexpr IsoHot HOT = {HOT_X, HOT_Y};

Vec along(int32_t d) {
    return isoAlong(d);
}

Vec screenAt(int32_t d, double a, double c, double up = 0.0) {
    return isoScreenAt(d, a, c, up);
}

UnitPoint rounded(Vec v) {
    return isoRounded(v);
}

SpritePicture canvas() {
    return SpritePicture(CANVAS_WIDTH, CANVAS_HEIGHT);
}

void fillPolygon(SpritePicture& picture, const std::vector<Vec>& corners, uint32_t rgb) {
    isoFillPolygon(picture, HOT, corners, rgb);
}

std::vector<Vec> box(int32_t d, double a, double c, double halfLength, double halfWidth, double up) {
    return isoBox(d, a, c, halfLength, halfWidth, up);
}

// A regular octagon of the radius on the ground plan, raised.
std::vector<Vec> octagon(double radius, double up) {
    std::vector<Vec> corners;
    for (int32_t k = 0; k < 8; ++k)
        corners.push_back(screenAt(4 * k + 2, radius, 0.0, up));
    return corners;
}

void drawLine(SpritePicture& picture, Vec from, Vec to, uint32_t rgb) {
    isoDrawLine(picture, HOT, from, to, rgb);
}

struct HullColours {
    uint32_t side;
    uint32_t deck;
    bool scorched;
};

// The hull from the ground to its deck, with its fixed guns.
SpritePicture hullPicture(const ArmourArt& art, int32_t d, const HullColours& colours) {
    SpritePicture picture = canvas();
    for (int32_t up = 1; up < DECK_RAISE; ++up)
        fillPolygon(picture, box(d, 0, 0, HULL_HALF_LENGTH, HULL_HALF_WIDTH, up), colours.side);
    fillPolygon(picture, box(d, 0, 0, HULL_HALF_LENGTH, HULL_HALF_WIDTH, DECK_RAISE), colours.deck);
    // The driver's hatch marks the front.
    fillPolygon(picture, box(d, HULL_HALF_LENGTH - 2.5, -2.5, 1.5, 2.0, DECK_RAISE), colours.side);
    if (art.shape == ArmourShape::HULL) {
        // A casemate on the deck, the gun leaving its front.
        fillPolygon(picture, box(d, 1.0, 0, 6.0, 5.0, DECK_RAISE + 3), colours.side);
        fillPolygon(picture, box(d, 1.0, 0, 6.0, 5.0, DECK_RAISE + 4), colours.deck);
        drawLine(picture, screenAt(d, 5.0, 0, HULL_GUN_RAISE + 2),
                 screenAt(d, HULL_GUN_LENGTH, 0, HULL_GUN_RAISE), BARREL_RGB);
    }
    if (art.hullGun)
        drawLine(picture, screenAt(d, HULL_HALF_LENGTH - 1.0, HULL_MG_ACROSS, HULL_MG_RAISE),
                 screenAt(d, HULL_MG_LENGTH, HULL_MG_ACROSS, HULL_MG_RAISE), BARREL_RGB);
    if (colours.scorched) {
        // Burnt patches on the deck.
        fillPolygon(picture, box(d, 4.0, 2.0, 2.0, 1.5, DECK_RAISE), SCORCH_RGB);
        fillPolygon(picture, box(d, -5.0, -3.0, 1.5, 2.0, DECK_RAISE), SCORCH_RGB);
        fillPolygon(picture, box(d, -1.0, 4.0, 1.0, 1.0, DECK_RAISE), SCORCH_RGB);
    }
    return picture;
}

// The tracks under the hull.
SpritePicture basePicture(int32_t d) {
    SpritePicture picture = canvas();
    for (int32_t up = 0; up <= 2; ++up)
        fillPolygon(picture, box(d, 0, 0, HULL_HALF_LENGTH + 1.0, HULL_HALF_WIDTH + 1.0, up), TRACK_RGB);
    // The drive sprockets at the front tell front from back.
    for (double side : {-HULL_HALF_WIDTH, HULL_HALF_WIDTH})
        fillPolygon(picture, box(d, HULL_HALF_LENGTH - 0.5, side, 1.5, 1.5, 2), SPROCKET_RGB);
    return picture;
}

// The scorched ground under a wreck: a blot of soot around the ground point, black in the middle and
// brown toward its ragged edge, flattened as the ground is seen at a slant.
void scorchGround(SpritePicture& picture) {
    constexpr double HALF_WIDTH = 27.0;
    constexpr double HALF_HEIGHT = 14.0;
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x) {
            const double dx = (x - HOT_X) / HALF_WIDTH;
            const double dy = (y - HOT_Y) / HALF_HEIGHT;
            const double angle = std::atan2(dy, dx);
            const double edge = 0.85 + 0.1 * std::sin(5 * angle) + 0.06 * std::sin(13 * angle + 1.0);
            const double d = std::sqrt(dx * dx + dy * dy) / edge;
            const double grain = pixelScatter(x, y);
            if (d >= 1.0 || (d > 0.75 && grain < (d - 0.75) * 4.0))
                continue;
            picture.at(x, y) =
                d < 0.45 ? SCORCH_RGB : (d < 0.75 || grain < 0.5 ? SCORCH_EDGE_RGB : DEBRIS_RGB);
        }
}

// The wreck's debris and scorched ground around it.
SpritePicture groundPicture(int32_t d) {
    SpritePicture picture = canvas();
    scorchGround(picture);
    const std::array<std::array<double, 2>, 4> pieces = {{{HULL_HALF_LENGTH + 7.0, 3.0},
                                                          {-HULL_HALF_LENGTH - 6.0, -2.0},
                                                          {2.0, HULL_HALF_WIDTH + 6.0},
                                                          {-4.0, -HULL_HALF_WIDTH - 5.0}}};
    for (const auto& piece : pieces)
        fillPolygon(picture, box(d + 5, piece[0], piece[1], 2.0, 1.2, 0), DEBRIS_RGB);
    return picture;
}

SpritePicture hullShadow(int32_t d) {
    SpritePicture picture = canvas();
    // The hull's outline with the bow's point ahead of it.
    const double length = HULL_HALF_LENGTH + 1.0;
    const double width = HULL_HALF_WIDTH + 1.0;
    std::vector<Vec> corners = {screenAt(d, length, -width), screenAt(d, length + 3.0, 0),
                                screenAt(d, length, width), screenAt(d, -length, width),
                                screenAt(d, -length, -width)};
    for (Vec& v : corners)
        v = {v.x + HULL_SHADOW_DX, v.y + HULL_SHADOW_DY};
    fillPolygon(picture, corners, SHADOW_MARK);
    return picture;
}

// The flak tank's barrel b (0..3) of a set: root and end as screen offsets from the pivot.
void flakBarrel(int32_t t, int32_t set, int32_t b, Vec& root, Vec& end) {
    const double across = FLAK_ACROSS[static_cast<size_t>(b)];
    const int32_t up = BARREL_RAISE + FLAK_UP[static_cast<size_t>(b)];
    root = screenAt(t, 2.0, across, up);
    end = set == 0 ? screenAt(t, FLAK_LOW_LENGTH, across, up)
                   : screenAt(t, FLAK_HIGH_LENGTH, across, up + FLAK_HIGH_CLIMB);
}

// A turret turned to t: set 0 or 1 chooses the flak tank's barrels; a wreck's turret is burnt and its
// barrel droops.
SpritePicture turretPicture(const ArmourArt& art, int32_t t, int32_t set, bool wreck) {
    SpritePicture picture = canvas();
    const uint32_t side = wreck ? WRECK_SIDE_RGB : ARMOUR_SIDE_RGB;
    const uint32_t top = wreck ? WRECK_TURRET_RGB : ARMOUR_TURRET_RGB;
    const bool barrelsBehind = along(t).x + along(t).y < 0; // pointing away from the viewer
    const auto barrels = [&] {
        if (art.shape == ArmourShape::FLAK) {
            for (int32_t b = 0; b < 4; ++b) {
                Vec root{}, end{};
                flakBarrel(t, set, b, root, end);
                drawLine(picture, root, end, BARREL_RGB);
            }
        } else {
            const int32_t droop = wreck ? BARREL_RAISE - 3 : BARREL_RAISE;
            const double length = wreck ? BARREL_LENGTH - 4.0 : BARREL_LENGTH;
            drawLine(picture, screenAt(t, TURRET_RADIUS - 1.0, 0, BARREL_RAISE),
                     screenAt(t, length, 0, droop), BARREL_RGB);
        }
    };
    if (barrelsBehind)
        barrels();
    for (int32_t up = DECK_RAISE; up < TURRET_TOP_RAISE; ++up)
        fillPolygon(picture, octagon(TURRET_RADIUS, up), side);
    fillPolygon(picture, octagon(TURRET_RADIUS, TURRET_TOP_RAISE), top);
    // The commander's hatch shows which way the turret faces.
    fillPolygon(picture, box(t, -2.0, 1.5, 1.2, 1.2, TURRET_TOP_RAISE), wreck ? SCORCH_RGB : side);
    if (!barrelsBehind)
        barrels();
    return picture;
}

SpritePicture turretShadow(const ArmourArt& art, int32_t t) {
    SpritePicture picture = canvas();
    std::vector<Vec> corners = octagon(TURRET_RADIUS, 0);
    for (Vec& v : corners)
        v = {v.x + TURRET_SHADOW_DX, v.y + TURRET_SHADOW_DY};
    fillPolygon(picture, corners, SHADOW_MARK);
    const double length = art.shape == ArmourShape::FLAK ? FLAK_LOW_LENGTH : BARREL_LENGTH;
    const Vec shift{TURRET_SHADOW_DX, TURRET_SHADOW_DY};
    const Vec root = screenAt(t, TURRET_RADIUS, 0);
    const Vec end = screenAt(t, length, 0);
    drawLine(picture, {root.x + shift.x, root.y + shift.y}, {end.x + shift.x, end.y + shift.y}, SHADOW_MARK);
    return picture;
}

UnitPointTable tableOf(const auto& point) {
    UnitPointTable table;
    for (int32_t d = 0; d < DIRECTIONS; ++d)
        table.push_back(point(d));
    return table;
}

UnitPoint pivot(int32_t d) {
    return rounded(screenAt(d, -PIVOT_BACK, 0));
}

// The drawing and encoding behind drawArmourFrames, which keeps what this makes.
std::vector<std::vector<uint8_t>> drawFrames(const ArmourArt& art, SpritePalette& palette) {
    std::vector<SpritePicture> coloured; // frames 0..159 and the turret's, in pack order
    std::vector<SpritePicture> hullShadows;
    std::vector<SpritePicture> turretShadows;
    const HullColours intact{ARMOUR_SIDE_RGB, ARMOUR_DECK_RGB, false};
    const HullColours disabled{DAMAGED_SIDE_RGB, ARMOUR_DECK_RGB, true};
    const HullColours wreck{WRECK_SIDE_RGB, WRECK_DECK_RGB, true};
    for (int32_t d = 0; d < DIRECTIONS; ++d)
        coloured.push_back(basePicture(d));
    for (const HullColours* colours : {&intact, &disabled, &wreck})
        for (int32_t d = 0; d < DIRECTIONS; ++d)
            coloured.push_back(hullPicture(art, d, *colours));
    for (int32_t d = 0; d < DIRECTIONS; ++d)
        coloured.push_back(groundPicture(d));
    for (int32_t d = 0; d < DIRECTIONS; ++d)
        hullShadows.push_back(hullShadow(d));
    const bool turret = art.shape != ArmourShape::HULL;
    if (turret) {
        for (int32_t set = 0; set < 2; ++set)
            for (int32_t t = 0; t < DIRECTIONS; ++t)
                coloured.push_back(turretPicture(art, t, set, art.shape != ArmourShape::FLAK && set == 1));
        for (int32_t t = 0; t < DIRECTIONS; ++t)
            turretShadows.push_back(turretShadow(art, t));
    }
    std::vector<const SpritePicture*> all;
    for (const SpritePicture& picture : coloured)
        all.push_back(&picture);
    palette = buildSpritePalette(all);

    SpriteEncodeOptions colour;
    colour.encoding = SpriteEncoding::RLE6;
    colour.palette = &palette;
    colour.hotX = HOT_X;
    colour.hotY = HOT_Y;
    SpriteEncodeOptions shadow;
    shadow.encoding = SpriteEncoding::SHADOW;
    shadow.hotX = HOT_X;
    shadow.hotY = HOT_Y;
    constexpr size_t HULL_BLOCKS = 5 * DIRECTIONS; // base, intact, disabled, wreck, wreck on the ground
    std::vector<std::vector<uint8_t>> frames;
    for (size_t i = 0; i < HULL_BLOCKS; ++i)
        frames.push_back(encodeSpriteFrame(coloured[i], colour));
    for (const SpritePicture& picture : hullShadows)
        frames.push_back(encodeSpriteFrame(picture, shadow));
    for (size_t i = HULL_BLOCKS; i < coloured.size(); ++i)
        frames.push_back(encodeSpriteFrame(coloured[i], colour));
    for (const SpritePicture& picture : turretShadows)
        frames.push_back(encodeSpriteFrame(picture, shadow));
    return frames;
}

// The frames of one look with the palette they were encoded through.
struct DrawnArmour {
    std::vector<std::vector<uint8_t>> frames;
    SpritePalette palette;
};
} // namespace

SpritePalette enemyArmourPalette(const SpritePalette& own) {
    std::vector<uint16_t> colours;
    for (uint16_t colour : own.colours()) {
        const uint32_t rgb = rgbFrom565(colour);
        const auto r = static_cast<int32_t>((rgb >> 16) & 0xFF);
        const auto g = static_cast<int32_t>((rgb >> 8) & 0xFF);
        const auto b = static_cast<int32_t>(rgb & 0xFF);
        if (g > r + 40 && b > r + 40) {
            // The paint's light and shade carry over: the blue gives the red, the green a little warmth.
            const int32_t red = std::min(255, b * 5 / 4 + 24);
            colours.push_back(rgbTo565(static_cast<uint32_t>(red << 16 | (g / 4 + 8) << 8 | (g / 5 + 8))));
        } else
            colours.push_back(colour);
    }
    return SpritePalette(colours);
}

std::vector<std::vector<uint8_t>> drawArmourFrames(const ArmourArt& art, SpritePalette& palette) {
    static MemoTable<ArmourArt, DrawnArmour> drawn;
    const DrawnArmour& made = drawn.get(art, [&art] {
        DrawnArmour armour;
        armour.frames = drawFrames(art, armour.palette);
        return armour;
    });
    palette = made.palette;
    return made.frames;
}

std::vector<UnitPointTable> armourHotTables(const ArmourArt& art) {
    std::vector<UnitPointTable> tables;
    const bool turret = art.shape != ArmourShape::HULL;
    const auto hullMg = [](int32_t d) {
        return rounded(screenAt(d, HULL_MG_LENGTH, HULL_MG_ACROSS, HULL_MG_RAISE + 1));
    };
    const auto none = [](int32_t) { return UnitPoint{ARMOUR_NO_POINT, 0}; };
    if (turret) {
        tables.push_back(tableOf(pivot));
        tables.push_back(
            tableOf([](int32_t t) { return rounded(screenAt(t, BARREL_LENGTH, 0, BARREL_RAISE + 1)); }));
        tables.push_back(art.hullGun ? tableOf(hullMg) : tableOf(none));
    } else {
        tables.push_back(
            tableOf([](int32_t d) { return rounded(screenAt(d, HULL_GUN_LENGTH, 0, HULL_GUN_RAISE + 1)); }));
        tables.push_back(art.hullGun ? tableOf(hullMg) : tableOf(none));
    }
    const size_t header = tables.size();
    const size_t places = std::min<size_t>(art.crewPlaces + art.riderPlaces, DECK_SPOTS.size());
    for (size_t k = 0;
         k < std::max<size_t>(art.crewPlaces + art.riderPlaces, static_cast<size_t>(art.extraTables)); ++k) {
        const auto& spot = DECK_SPOTS[std::min(k, places == 0 ? 0 : places - 1)];
        tables.push_back(tableOf([&](int32_t d) {
            const Vec at = screenAt(d, spot[0], spot[1], DECK_RAISE);
            const UnitPoint from = turret ? pivot(d) : UnitPoint{0, 0};
            return UnitPoint{static_cast<int32_t>(std::lround(at.x)) - from.x,
                             static_cast<int32_t>(std::lround(at.y)) - from.y};
        }));
    }
    if (art.shape == ArmourShape::FLAK) {
        // The eight barrel muzzles (set x 4 + barrel) from byte 256 on, over the header's muzzle tables.
        tables.resize(std::max<size_t>(tables.size(), 9));
        for (int32_t set = 0; set < 2; ++set)
            for (int32_t b = 0; b < 4; ++b)
                tables[static_cast<size_t>(1 + set * 4 + b)] = tableOf([&](int32_t t) {
                    Vec root{}, end{};
                    flakBarrel(t, set, b, root, end);
                    return rounded({end.x, end.y - 1.0});
                });
    }
    if (art.shape == ArmourShape::TURRET && art.extraTables > 0 && tables.size() > header)
        // The carrier's hitch lies where its place tables start: behind the hull, on the ground.
        tables[header] = tableOf([](int32_t d) { return rounded(screenAt(d, -HITCH_BACK, 0)); });
    return tables;
}
