#include "tools/desc/armour_descriptions.h"

#include "tools/sprite/col_writer.h"
#include "tools/sprite/sprite_encoder.h"
#include "tools/sprite/sprite_pack_writer.h"
#include "tools/sprite/unit_info_writer.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int32_t DIRECTIONS = 32;
constexpr double TURN = 2.0 * 3.14159265358979323846;
constexpr int32_t FRAME_HALF = 3; // frames are 7 x 7 pixels around their hot point
constexpr uint32_t HULL_RGB = 0x506040;
constexpr uint32_t BARREL_RGB = 0x303030;
// A second-muzzle x that says the kind has none.
constexpr int32_t NO_MUZZLE = 0x7FFFFFFF;

// Frame i: a hull square with a barrel pixel pushed along direction i % 32, so that every direction
// draws differently.
SpritePicture framePicture(int32_t frame) {
    SpritePicture picture(2 * FRAME_HALF + 1, 2 * FRAME_HALF + 1);
    for (int32_t y = FRAME_HALF - 1; y <= FRAME_HALF + 1; ++y)
        for (int32_t x = FRAME_HALF - 1; x <= FRAME_HALF + 1; ++x)
            picture.at(x, y) = HULL_RGB;
    const double angle = TURN * (frame % DIRECTIONS) / DIRECTIONS;
    const auto bx = static_cast<int32_t>(std::lround(FRAME_HALF + FRAME_HALF * std::cos(angle)));
    const auto by = static_cast<int32_t>(std::lround(FRAME_HALF + FRAME_HALF * std::sin(angle)));
    picture.at(bx, by) = BARREL_RGB;
    return picture;
}

UnitPointTable constantTable(int32_t x, int32_t y) {
    return UnitPointTable(DIRECTIONS, UnitPoint{x, y});
}

// Header tables, then the place tables and what the kind reads past them, each a circle of its own
// radius so that tables differ.
std::vector<UnitPointTable> hotTables(const ArmourKind& kind) {
    std::vector<UnitPointTable> tables;
    const bool turreted = kind.headerTables == 3;
    tables.push_back(circlePointTable(2));  // turret pivot, or samo's weapon 1 muzzle
    tables.push_back(circlePointTable(12)); // weapon 1 muzzle, or samo's weapon 2 muzzle
    if (turreted)
        tables.push_back(kind.type == "mzenit" ? circlePointTable(10) : constantTable(NO_MUZZLE, 0));
    const uint32_t more = kind.places.crew + kind.places.riders;
    const auto extra = static_cast<uint32_t>(kind.extraTables);
    for (uint32_t t = 0; t < std::max(more, extra); ++t)
        tables.push_back(circlePointTable(4 + static_cast<int32_t>(t)));
    return tables;
}

bool writeGraphics(const ArmourKind& kind, const std::string& folder) {
    std::vector<SpritePicture> pictures;
    for (int32_t i = 0; i < kind.spriteCount; ++i)
        pictures.push_back(framePicture(i));
    SpritePalette palette;
    const std::vector<std::vector<uint8_t>> frames =
        encodeWithSharedPalette(pictures, FRAME_HALF, FRAME_HALF, palette);
    const std::string base = folder + "/" + kind.type;
    return writeSpritePackFile(base + ".pck", frames) && writeColFile(base + ".col", writeCol(palette)) &&
           writeBytesFile(base + ".inf", writeUnitInf(kind.places.crew, kind.places.riders)) &&
           writeBytesFile(base + ".hot", writeUnitHot(hotTables(kind)));
}
} // namespace

const std::vector<ArmourKind>& armourKinds() {
    // The tank keeps the values the basic set always gave it and adds its graphics.
    static const std::vector<ArmourKind> kinds = {
        {"tank",
         288,
         3,
         0,
         {1, 2},
         {"- medium tank",     "name $TANK_NAME",    "shortname Tank",     "health 300",
          "sight 5 8",         "targettype tank",    "armor shell 56 120", "armor bullet 200 250",
          "dieexplosion boom", "crew_unit rifleman", "crew_number 3",      "soundtype tanker",
          "native german",     "scoretype tank",     "file tank",          "movespeed 2 3",
          "davirange auto",    "soldonarmor none",   "shot1_id shell",     "shot1_range 320 400",
          "gunturndelay 2",    "gunshotwait 4"}},
        {"tank2",
         288,
         3,
         0,
         {0, 0},
         {"- heavy tank", "name " + quoteWord("Heavy tank"), "shortname Heavy", "health 500", "sight 5 8",
          "targettype tank", "crew_number 4", "scoretype tank", "file tank2", "movespeed 1 2",
          "davirange 1 3", "soldonarmor none", "shot1_id shell", "shot1_range 352 416"}},
        {"apc",
         288,
         3,
         1,
         {0, 2},
         {"- armoured carrier", "name " + quoteWord("Armoured carrier"), "shortname APC", "health 200",
          "sight 5 8", "targettype tank", "crew_number 2", "scoretype tank", "file apc", "movespeed 3 4",
          "davirange auto", "soldonarmor none", "shot1_id bullet", "shot1_range 192 256", "havepricep all",
          "pricepspeed heavy 0.5", "stock 8"}},
        {"mzenit",
         288,
         3,
         6,
         {1, 1},
         {"- anti-aircraft tank", "name " + quoteWord("Flak tank"), "shortname Flak", "health 250",
          "sight 6 9", "targettype tank", "crew_number 3", "scoretype tank", "file mzenit", "movespeed 2 3",
          "davirange auto", "soldonarmor none", "shot1_id shell", "shot1_range 256 320", "shot2_id shell",
          "shot2_range 384 448", "airscandelay 6"}},
        {"samo",
         192,
         2,
         0,
         {1, 0},
         {"- self-propelled gun", "name " + quoteWord("Assault gun"), "shortname Assault", "health 350",
          "sight 4 7", "targettype tank", "crew_number 4", "scoretype tank", "file samo", "movespeed 2 2",
          "davirange auto", "soldonarmor none", "shot1_id shell", "shot1_range 416 480"}},
    };
    return kinds;
}

bool writeArmourDescriptions(const DescWriter& writer, const std::string& folder,
                             std::vector<DescListEntry>& units) {
    for (const ArmourKind& kind : armourKinds()) {
        if (!writeGraphics(kind, folder) || !writer.writeDesc("units", kind.type, kind.lines))
            return false;
        units.push_back({kind.type, kind.type});
    }
    return true;
}
