#include "tools/desc/static_descriptions.h"

#include "tools/audio/demo_sound_names.h"
#include "tools/desc/enemy_kinds.h"
#include "tools/desc/infantry_descriptions.h"
#include "tools/sprite/col_writer.h"
#include "tools/sprite/crate_art_writer.h"
#include "tools/sprite/machine_pack_writer.h"
#include "tools/sprite/para_pack_writer.h"
#include "tools/sprite/soldier_graphics_writer.h"
#include "tools/sprite/sprite_encoder.h"
#include "tools/sprite/sprite_pack_writer.h"
#include "tools/sprite/unit_icons.h"

#include <cmath>

namespace {
constexpr int32_t DIRECTIONS = 32;
constexpr double TURN = 2.0 * 3.14159265358979323846;
constexpr int32_t HALF = 6; // small pictures are 13 x 13 pixels around their centre
constexpr uint32_t GUN_RGB = 0x404040;
constexpr uint32_t FLASH_RGB = 0xFFD040;
constexpr uint32_t CANOPY_RGB = 0xE0E0D0;
constexpr uint32_t CORD_RGB = 0x606060;
constexpr uint32_t HULL_RGB = 0x505848;
constexpr uint32_t ROOF_RGB = 0x384030;
constexpr uint32_t SHADOW_RGB = 0x000000;
constexpr int32_t WAGON_WIDTH = 100;
constexpr int32_t WAGON_HEIGHT = 40;
constexpr int32_t TURRET_GROUPS = 4; // 4 x 32 directions: standing, firing, two recoil steps

struct Drawn {
    SpritePicture picture;
    bool shadow;
    int32_t hotX;
    int32_t hotY;
};

Drawn centred(SpritePicture picture, bool shadow = false) {
    const int32_t hotX = picture.width / 2;
    const int32_t hotY = picture.height / 2;
    return {std::move(picture), shadow, hotX, hotY};
}

// Encodes the pictures with one palette of their colours (shadows take none) in the encoding their
// drawer reads; the palette's colour file goes to `col`.
std::vector<std::vector<uint8_t>> encodeAll(const std::vector<Drawn>& drawn, std::vector<uint8_t>& col,
                                            SpriteEncoding colourEncoding = SpriteEncoding::RLE7) {
    std::vector<const SpritePicture*> coloured;
    for (const Drawn& d : drawn)
        if (!d.shadow)
            coloured.push_back(&d.picture);
    const SpritePalette palette = buildSpritePalette(coloured);
    std::vector<std::vector<uint8_t>> items;
    for (const Drawn& d : drawn) {
        SpriteEncodeOptions options;
        options.encoding = d.shadow ? SpriteEncoding::SHADOW : colourEncoding;
        options.palette = &palette;
        options.hotX = d.hotX;
        options.hotY = d.hotY;
        items.push_back(encodeSpriteFrame(d.picture, options));
    }
    col = writeCol(palette);
    return items;
}

// A line of `length` pixels from (cx, cy) along the direction, the height halved for the slanted view.
void drawLine(SpritePicture& picture, int32_t cx, int32_t cy, int32_t direction, int32_t length,
              uint32_t rgb) {
    const double angle = TURN * direction / DIRECTIONS;
    for (int32_t step = 0; step <= length; ++step) {
        const auto x = static_cast<int32_t>(std::lround(cx + step * std::cos(angle)));
        const auto y = static_cast<int32_t>(std::lround(cy + step * std::sin(angle) / 2));
        if (x >= 0 && y >= 0 && x < picture.width && y < picture.height)
            picture.at(x, y) = rgb;
    }
}

void fillBox(SpritePicture& picture, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t rgb) {
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x)
            picture.at(x, y) = rgb;
}

SpritePicture flatShadow(int32_t width, int32_t height) {
    SpritePicture picture(width, height);
    const double rx = width / 2.0;
    const double ry = height / 2.0;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const double dx = (x + 0.5 - rx) / rx;
            const double dy = (y + 0.5 - ry) / ry;
            if (dx * dx + dy * dy <= 1.0)
                picture.at(x, y) = SHADOW_RGB;
        }
    return picture;
}

// The canopy of a paratrooper's pack: opening from a bundle to a full dome over the first frames (up
// to "paraanicenter"), then collapsing sideways on the ground; the cords meet at the hot point, where
// the soldier's head hangs.
struct Canopy {
    int32_t halfWidth; // of the dome, pixels
    int32_t height;    // of the dome
    int32_t lean;      // the collapsing dome's drift to the side
};
constexpr Canopy CANOPY_FRAMES[STATIC_PARA_FRAMES] = {{1, 1, 0}, {2, 2, 0}, {4, 2, 0}, {5, 3, 0},
                                                      {7, 3, 0}, {8, 4, 0}, {9, 4, 0}, {10, 5, 0},
                                                      {9, 3, 3}, {7, 2, 6}, {5, 1, 8}, {3, 1, 9}};
constexpr int32_t CANOPY_WIDTH = 31;
constexpr int32_t CANOPY_HEIGHT = 17;
constexpr int32_t CANOPY_HOT_X = 15;
constexpr int32_t CANOPY_HOT_Y = 16;
constexpr int32_t CORD_LENGTH = 8;

Drawn canopyPicture(const Canopy& canopy) {
    SpritePicture picture(CANOPY_WIDTH, CANOPY_HEIGHT);
    const int32_t bottom = CANOPY_HOT_Y - CORD_LENGTH;
    const int32_t centre = CANOPY_HOT_X + canopy.lean;
    for (int32_t dx = -canopy.halfWidth; dx <= canopy.halfWidth; ++dx) {
        // A dome: highest in the middle.
        const double share =
            1.0 - static_cast<double>(dx * dx) / ((canopy.halfWidth + 1) * (canopy.halfWidth + 1));
        const auto rise = static_cast<int32_t>(std::lround(canopy.height * share));
        for (int32_t y = bottom - rise; y <= bottom; ++y)
            picture.at(centre + dx, y) = y == bottom ? CORD_RGB : CANOPY_RGB;
    }
    // The cords from the dome's rim down to the harness.
    for (int32_t step = 0; step <= CORD_LENGTH; ++step) {
        const double t = static_cast<double>(step) / CORD_LENGTH;
        for (int32_t rim : {-canopy.halfWidth, canopy.halfWidth}) {
            const auto x =
                static_cast<int32_t>(std::lround(centre + rim + (CANOPY_HOT_X - centre - rim) * t));
            picture.at(x, bottom + step) = CORD_RGB;
        }
    }
    return {std::move(picture), false, CANOPY_HOT_X, CANOPY_HOT_Y};
}

// The canopy's shadow on the ground: a flat ellipse as wide as the dome.
Drawn canopyShadow(const Canopy& canopy) {
    return centred(flatShadow(2 * canopy.halfWidth + 1, canopy.halfWidth + 1), true);
}

// The wagon body seen from one of its 7 views: a hull with a roof, the roof shifted by the view.
SpritePicture wagonPicture(int32_t view) {
    SpritePicture picture(WAGON_WIDTH / 4, WAGON_HEIGHT / 4);
    fillBox(picture, 0, 2, picture.width - 1, picture.height - 1, HULL_RGB);
    fillBox(picture, 2 + view % 3, 0, picture.width - 4 + view % 3, 3, ROOF_RGB);
    return picture;
}

SpritePicture turretPicture(int32_t direction, int32_t group) {
    SpritePicture picture(2 * HALF + 1, 2 * HALF + 1);
    fillBox(picture, HALF - 2, HALF - 2, HALF + 2, HALF + 2, HULL_RGB);
    drawLine(picture, HALF, HALF, direction, HALF - group % 2, GUN_RGB);
    if (group == 1)
        drawLine(picture, HALF, HALF, direction, HALF, FLASH_RGB);
    return picture;
}

HugeRecordPoints place(int32_t x, int32_t y) {
    return {.at = {x, y}, .arcFrom = {x, y}, .arcTo = {x, y}};
}

struct StaticKind {
    const char* type;
    const char* name;
    std::vector<std::string> lines;
    bool enemyTwin = false; // the enemy has a twin of its own in the enemy's paint
};

std::vector<StaticKind> staticKinds() {
    return {
        {"machine",
         "mgnest",
         {"- machine-gun nest", "name Machine-gun nest", "shortname MG nest", iconLine(ICON_MG_NEST),
          "file mgnest", "art art",
          // The gunner kneels behind the gun in the crew soldier's gunner animation.
          "aninum " + std::to_string(SOLDIER_GUNNER_FIRE), "health 60", "radius 12", "sight 6 8",
          "targettype gun", "gunturndelay 2", "ammo1 40",
          // One round fetched from a crate per walk: a cost of 1, and 6 for the walk and the reload.
          "reload1 1 6", "canattackpoint 1",
          // Dug in, the gunner holds on longer than a soldier in the open.
          "moralenoattack -16000", "moralerndmove -26000", "shot_id bullet", "shot_animation mgflash",
          std::string("shot_sound ") + DEMO_SOUND_MACHINE_GUN, "shot_damage 5 8", "shot_range 224 288",
          "shot_deadzone 32 32", "shot_accuracy 16 8", "shot_reloadtime 14 10", "shot_burstshots 4 6",
          "shot_useammo 1 1"},
         true},
        // The crate's pictures: a soldier-like description that makes no unit.
        {"art",
         "supplydrop",
         {"- supply crate pictures", "name Supply drop", "shortname Drop", iconLine(ICON_SUPPLY_DROP),
          "file supplydrop", "anispeed stop 3 3"}},
        {"crate",
         "supply",
         {"- supply crate", "name Supply crate", "shortname Crate", iconLine(ICON_CRATE), "art supplydrop",
          "ani " + std::to_string(CRATE_ART_ANIMATION),
          // Its picture's animation runs at the standing speed of the same pair.
          "paraani " + std::to_string(CRATE_ART_ANIMATION),
          std::string("camouflage ") + INFANTRY_OWN_CAMOUFLAGE, "health 10", "ammo1 20", "ammo2 8",
          "reload1 1 10", "reload2 1 20", "canbepara 1",
          // The fixtures of the unit kinds still count the crate's supply in its "stock".
          "stock 20"}},
        {"para",
         "jumper",
         {"- paratrooper", "name Paratrooper", "shortname Para", iconLine(ICON_PARATROOPER), "file jumper",
          "art art", "paraframedelay 3", "paraanicenter 7", "fallspeed 0.5", "health 3"}},
        // The land's houses create their units by these two names.
        {"house",
         "house",
         {"- house", "name Cottage", "shortname House", iconLine(ICON_HOUSE), "health 200", "crew_number 4"}},
        {"portal",
         "__testportal",
         {"- portal", "name Bunker gate", "shortname Gate", iconLine(ICON_GATE), "health 300",
          "crew_number 8"}},
        {"turret",
         "wagonturret",
         {"- wagon turret", "name Wagon turret", "shortname Turret", iconLine(ICON_TURRET),
          "file wagonturret", "health 50", "turndelay 2 3", "turret_type atg", "shot1_id shell",
          "shot1_damage 30 40", "shot1_range 6 9", "shot2_id bullet", "shot2_range 3 5"}},
        {"huge",
         "armwagon",
         {"- armoured wagon", "name Armoured wagon", "shortname Wagon", iconLine(ICON_WAGON), "file armwagon",
          "art art", "health 400", "targettype tank", "crew_number 2", "turret_0_unit wagonturret",
          "turret_0_defaultdir 8", "engine 0.5 0.25", "speedfactor 1.5", "fixrailtime 40", "fixrailradius 3",
          "anifixrail 1 2 6", "anifixrail 2 3", "expa_crush 10 20"}},
    };
}

std::vector<uint8_t> drawMachinePack(std::vector<uint8_t>& col) {
    SpritePalette palette;
    const std::vector<std::vector<uint8_t>> frames = drawMachineFrames(palette);
    col = writeCol(palette);
    return writeSpritePack(frames);
}

std::vector<uint8_t> drawParaPack(std::vector<uint8_t>& col) {
    std::vector<Drawn> drawn;
    // The canopies first, then their shadows in the same order.
    for (const Canopy& canopy : CANOPY_FRAMES)
        drawn.push_back(canopyPicture(canopy));
    for (const Canopy& canopy : CANOPY_FRAMES)
        drawn.push_back(canopyShadow(canopy));
    // The canopy is drawn with the soldier figures by the 6-bit drawers.
    return writeParaPack(encodeAll(drawn, col, SpriteEncoding::RLE6));
}

std::vector<uint8_t> drawHugePack(std::vector<uint8_t>& col) {
    std::vector<Drawn> drawn;
    for (int32_t view = 0; view < STATIC_HUGE_SPRITES; ++view)
        drawn.push_back(centred(wagonPicture(view)));
    return writeSpritePack(encodeAll(drawn, col));
}

std::vector<uint8_t> drawTurretPack(std::vector<uint8_t>& col) {
    std::vector<Drawn> drawn;
    for (int32_t i = 0; i < STATIC_TURRET_SPRITES; ++i)
        drawn.push_back(centred(turretPicture(i % DIRECTIONS, i / DIRECTIONS % TURRET_GROUPS)));
    return writeSpritePack(encodeAll(drawn, col));
}

} // namespace

std::vector<uint8_t> machineSpritePack(std::vector<uint8_t>& col) {
    static const PackedSprites packed = PackedSprites::of(drawMachinePack);
    return packed.copyOut(col);
}

std::vector<uint8_t> machineEnemyCol() {
    SpritePalette palette;
    (void)drawMachineFrames(palette);
    return writeCol(machineEnemyPalette(palette));
}

std::vector<uint8_t> paraSpritePack(std::vector<uint8_t>& col) {
    static const PackedSprites packed = PackedSprites::of(drawParaPack);
    return packed.copyOut(col);
}

std::vector<uint8_t> hugeSpritePack(std::vector<uint8_t>& col) {
    static const PackedSprites packed = PackedSprites::of(drawHugePack);
    return packed.copyOut(col);
}

std::vector<uint8_t> turretSpritePack(std::vector<uint8_t>& col) {
    static const PackedSprites packed = PackedSprites::of(drawTurretPack);
    return packed.copyOut(col);
}

HugeHotFile hugeWagonHot() {
    HugeHotFile hot;
    hot.hotValue = 1;
    hot.boxA = WAGON_WIDTH;
    hot.boxB = 0;
    hot.boxC = 0;
    hot.boxD = WAGON_HEIGHT;
    hot.front = {40, 0};
    hot.rear = {-40, 0};
    hot.places = {place(-20, -4), place(-10, -4), place(10, -4), place(20, -4)};
    // The turret covers the front half: its arc runs from one side of the wagon to the other.
    hot.turrets = {{.at = {0, -8}, .arcFrom = {-16, -8}, .arcTo = {16, -8}}};
    hot.lists[0] = {{-30, 6}, {30, 6}};
    hot.lists[1] = {{0, 10}};
    hot.lists[2] = {{0, -12}};
    return hot;
}

bool writeStaticDescriptions(const DescWriter& writer, const std::string& folder,
                             std::vector<DescListEntry>& units) {
    const std::string base = folder + "/";
    std::vector<uint8_t> col;
    bool ok =
        writeBytesFile(base + "mgnest.pck", machineSpritePack(col)) && writeColFile(base + "mgnest.col", col);
    ok = ok && writeBytesFile(base + "mgnest.hot", writeUnitHot(machineHotTables()));
    const std::string enemyNest = base + enemyKindName("mgnest");
    ok = ok && writeBytesFile(enemyNest + ".pck", machineSpritePack(col)) &&
         writeColFile(enemyNest + ".col", machineEnemyCol()) &&
         writeBytesFile(enemyNest + ".hot", writeUnitHot(machineHotTables()));
    ok = ok && writeBytesFile(base + "supplydrop.rs2", writeSoldierSprites(drawCrateArtBlocks()));
    ok = ok && writeBytesFile(base + "jumper.pck", paraSpritePack(col)) &&
         writeColFile(base + "jumper.col", col);
    const HugeHotFile wagon = hugeWagonHot();
    ok = ok && writeBytesFile(base + "armwagon.inf", writeHugeInf(hugeInfCountsOf(wagon, 2))) &&
         writeBytesFile(base + "armwagon.hot", writeHugeHot(wagon));
    ok = ok && writeBytesFile(base + "armwagon.pck", hugeSpritePack(col)) &&
         writeColFile(base + "armwagon.col", col);
    ok = ok && writeBytesFile(base + "wagonturret.inf", writeTurretInf(1)) &&
         writeBytesFile(base + "wagonturret.hot", writeUnitHot({circlePointTable(HALF)}));
    ok = ok && writeBytesFile(base + "wagonturret.pck", turretSpritePack(col)) &&
         writeColFile(base + "wagonturret.col", col);
    if (!ok)
        return false;
    for (const StaticKind& kind : staticKinds()) {
        if (!writer.writeDesc("units", kind.name, kind.lines))
            return false;
        units.push_back({kind.type, kind.name});
        if (!kind.enemyTwin)
            continue;
        const std::string enemy = enemyKindName(kind.name);
        if (!writer.writeDesc("units", enemy, enemyKindLines(kind.lines)))
            return false;
        units.push_back({kind.type, enemy});
    }
    return true;
}
