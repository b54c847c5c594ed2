#include "tools/desc/gun_descriptions.h"

#include "tools/audio/demo_sound_names.h"
#include "tools/sprite/col_writer.h"
#include "tools/sprite/memo_table.h"
#include "tools/sprite/sprite_encoder.h"
#include "tools/sprite/sprite_pack_writer.h"

#include <cmath>

namespace {
constexpr int32_t DIRECTIONS = 32;
constexpr int32_t HALF = 6; // pictures are 13 x 13 pixels around the gun's centre
constexpr double TURN = 2.0 * 3.14159265358979323846;
constexpr int32_t TOW_RADIUS = 14;
constexpr int32_t MUZZLE_RADIUS = 9;
constexpr int32_t CREW_RADIUS = 12;
constexpr uint32_t WHEEL_RGB = 0x303030;
constexpr uint32_t BARREL_RGB = 0x607040;
constexpr uint32_t SHIELD_RGB = 0x708050;
constexpr uint32_t WRECK_RGB = 0x403828;
constexpr uint32_t SHADOW_RGB = 0x000000;

struct Drawn {
    SpritePicture picture;
    bool shadow;
};

// A line of `length` pixels from the centre along the direction, the height halved for the
// slanted view.
void drawBarrel(SpritePicture& picture, int32_t direction, int32_t length, uint32_t rgb) {
    const double angle = TURN * direction / DIRECTIONS;
    for (int32_t step = 0; step <= length; ++step) {
        const auto x = static_cast<int32_t>(std::lround(HALF + step * std::cos(angle)));
        const auto y = static_cast<int32_t>(std::lround(HALF + step * std::sin(angle) / 2));
        picture.at(x, y) = rgb;
    }
}

// The gun standing: wheels, a shield and the barrel; later groups recoil the barrel a little.
SpritePicture gunPicture(int32_t direction, int32_t group) {
    SpritePicture picture(2 * HALF + 1, 2 * HALF + 1);
    for (int32_t x = HALF - 2; x <= HALF + 2; ++x)
        picture.at(x, HALF + 1) = WHEEL_RGB;
    picture.at(HALF, HALF) = SHIELD_RGB;
    drawBarrel(picture, direction, HALF - group % 3, BARREL_RGB);
    return picture;
}

// What a destroyed gun leaves: a bent, burnt barrel beside its axle.
SpritePicture wreckPicture(int32_t direction) {
    SpritePicture picture(2 * HALF + 1, 2 * HALF + 1);
    for (int32_t x = HALF - 2; x <= HALF + 1; ++x)
        picture.at(x, HALF + 1) = WRECK_RGB;
    drawBarrel(picture, (direction + 3) % DIRECTIONS, HALF / 2, WRECK_RGB);
    return picture;
}

// A flat ellipse under the wreck.
SpritePicture shadowPicture() {
    SpritePicture picture(2 * HALF + 1, 2 * HALF + 1);
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x) {
            const int32_t dx = x - HALF;
            const int32_t dy = 2 * (y - HALF - 1);
            if (dx * dx + dy * dy <= (HALF - 2) * (HALF - 2))
                picture.at(x, y) = SHADOW_RGB;
        }
    return picture;
}

struct GunKind {
    const char* type;
    const char* name;
    const GunSpriteLayout* layout;
    int32_t extraTables; // point tables after the tow points
    std::vector<std::string> lines;
};

std::vector<GunKind> gunKinds() {
    return {
        {"atg",
         "pak",
         &GUN_LAYOUT,
         2,
         {"- anti-tank gun",
          "name Anti-tank gun",
          "shortname AT gun",
          "file pak",
          "art art",
          "health 60",
          "sight 5 8",
          "targettype gun",
          "engine whell",
          "movespeed 0.25 0.5",
          "turndelay 4 6",
          "gunturndelay 3",
          "soldtomove 2",
          "solddirection 0 -6 14 14",
          "twosoldbonus reload",
          "canbetowed light",
          "stock 2",
          "protection shell 96 160",
          "shot_id shell",
          "shot_damage 40 60",
          "shot_range 6 9",
          "shot_reloadtime 40 60",
          "shot1_id bullet",
          "shot1_range 2 4",
          "newtypegaub 0"}},
        {"gaub",
         "howitzer",
         &GUN_LAYOUT,
         2,
         {"- howitzer",
          "name Howitzer",
          "shortname Howitzer",
          "file howitzer",
          "art art",
          "health 80",
          "sight 4 6",
          "targettype gun",
          "engine whell",
          "movespeed 0.2 0.3",
          "turndelay 6 8",
          "gunturndelay 5",
          "soldtomove 3",
          "maxgund 4",
          "twosoldbonus burstreload",
          "canbetowed heavy",
          "stock 1",
          "shot_id shell",
          "shot_damage 80 120",
          "shot_range 10 16",
          "shot_deadzone 3 3",
          "shot_reloadtime 120 160"}},
        {"szenit",
         "flak",
         &SZENIT_LAYOUT,
         4,
         {"- anti-aircraft gun",
          "name Anti-aircraft gun",
          "shortname AA gun",
          "file flak",
          "art art",
          "health 50",
          "sight 6 9",
          "targettype gun",
          "engine whell",
          "movespeed 0.25 0.5",
          "turndelay 2 3",
          "gunturndelay 1",
          "twosoldbonus accuracy",
          "canbetowed all",
          "shot_id bullet",
          "shot_damage 10 20",
          "shot_range 4 8",
          "shot_burstshots 4 4",
          "shot1_id shell",
          "shot1_damage 20 30",
          "shot1_range 8 12",
          "shot1_burstshots 2 4"}},
    };
}

// A gun's lines with the sound of each weapon: a gun's shot for shells, a machine gun's burst for
// bullets.
std::vector<std::string> withShotSounds(std::vector<std::string> lines) {
    const size_t count = lines.size();
    for (size_t i = 0; i < count; ++i) {
        const std::string line = lines[i];
        const size_t id = line.find("_id ");
        if (line.rfind("shot", 0) == 0 && id != std::string::npos)
            lines.push_back(line.substr(0, id) + "_sound " +
                            (line.substr(id + 4) == "shell" ? DEMO_SOUND_GUN : DEMO_SOUND_MACHINE_GUN));
    }
    return lines;
}

std::vector<uint8_t> drawGunPack(const GunSpriteLayout& layout, std::vector<uint8_t>& col) {
    std::vector<Drawn> drawn;
    for (int32_t i = 0; i < layout.count; ++i) {
        const int32_t direction = i % DIRECTIONS;
        if (i >= layout.wreckFirst && i < layout.wreckFirst + DIRECTIONS)
            drawn.push_back({wreckPicture(direction), false});
        else if (i >= layout.shadowFirst && i < layout.shadowFirst + DIRECTIONS)
            drawn.push_back({shadowPicture(), true});
        else
            drawn.push_back({gunPicture(direction, i / DIRECTIONS), false});
    }
    std::vector<const SpritePicture*> coloured;
    for (const Drawn& d : drawn)
        if (!d.shadow)
            coloured.push_back(&d.picture);
    const SpritePalette palette = buildSpritePalette(coloured);
    std::vector<std::vector<uint8_t>> items;
    for (const Drawn& d : drawn) {
        SpriteEncodeOptions options;
        options.encoding = d.shadow ? SpriteEncoding::SHADOW : SpriteEncoding::RLE7;
        options.palette = &palette;
        options.hotX = HALF;
        options.hotY = HALF;
        items.push_back(encodeSpriteFrame(d.picture, options));
    }
    col = writeCol(palette);
    return writeSpritePack(items);
}
} // namespace

std::vector<uint8_t> gunSpritePack(const GunSpriteLayout& layout, std::vector<uint8_t>& col) {
    static MemoTable<GunSpriteLayout, PackedSprites> packs;
    const auto draw = [&layout](std::vector<uint8_t>& c) { return drawGunPack(layout, c); };
    return packs.get(layout, [&draw] { return PackedSprites::of(draw); }).copyOut(col);
}

UnitPointTable gunTowPoints() {
    // The trail of the gun points away from the barrel: the hitch is behind it.
    return circlePointTable(TOW_RADIUS, DIRECTIONS / 2);
}

bool writeGunDescriptions(const DescWriter& writer, const std::string& folder,
                          std::vector<DescListEntry>& units) {
    for (const GunKind& kind : gunKinds()) {
        std::vector<UnitPointTable> tables = {gunTowPoints()};
        for (int32_t t = 0; t < kind.extraTables; ++t)
            tables.push_back(t % 2 == 0 ? circlePointTable(MUZZLE_RADIUS, 0)
                                        : circlePointTable(CREW_RADIUS, DIRECTIONS / 4 + t));
        std::vector<uint8_t> col;
        const std::vector<uint8_t> pack = gunSpritePack(*kind.layout, col);
        const std::string base = folder + "/" + kind.name;
        if (!writeBytesFile(base + ".hot", writeUnitHot(tables)) || !writeBytesFile(base + ".pck", pack) ||
            !writeColFile(base + ".col", col) ||
            !writer.writeDesc("units", kind.name, withShotSounds(kind.lines)))
            return false;
        units.push_back({kind.type, kind.name});
    }
    return true;
}
