#include "tools/desc/transport_descriptions.h"

#include "tools/audio/demo_sound_names.h"
#include "tools/desc/avia_descriptions.h"
#include "tools/desc/enemy_kinds.h"
#include "tools/desc/infantry_descriptions.h"
#include "tools/sprite/col_writer.h"
#include "tools/sprite/enemy_paint.h"
#include "tools/sprite/katya_pack_writer.h"
#include "tools/sprite/lorry_pack_writer.h"
#include "tools/sprite/memo_table.h"
#include "tools/sprite/obstacle_stand_writer.h"
#include "tools/sprite/soldier_graphics_writer.h"
#include "tools/sprite/sprite_encoder.h"
#include "tools/sprite/sprite_pack_writer.h"
#include "tools/sprite/transport_pack_writer.h"
#include "tools/sprite/unit_icons.h"

#include <cmath>

namespace {
constexpr int32_t DIRECTIONS = 32;
constexpr int32_t HALF = 5; // pictures are 11 x 11 pixels around the vehicle's centre
constexpr double TURN = 2.0 * 3.14159265358979323846;
constexpr uint32_t WHEEL_RGB = 0x202020;
constexpr uint32_t CAB_RGB = 0xC0C0A0;

// The body along the direction (its length shrinks as the view slants), the cab at its front end;
// later groups darken the wheels' place a little so that frames differ.
SpritePicture vehiclePicture(int32_t direction, int32_t group, uint32_t bodyRgb) {
    SpritePicture picture(2 * HALF + 1, 2 * HALF + 1);
    const double angle = TURN * direction / DIRECTIONS;
    const double dx = std::cos(angle);
    const double dy = std::sin(angle) / 2; // the ground is seen at a slant
    for (int32_t step = -(HALF - 1); step <= HALF - 1; ++step) {
        const auto x = static_cast<int32_t>(std::lround(HALF + step * dx));
        const auto y = static_cast<int32_t>(std::lround(HALF + step * dy));
        picture.at(x, y) = step >= HALF - 2 ? CAB_RGB : bodyRgb;
        if (y + 1 < picture.height && step % 3 == group % 3)
            picture.at(x, y + 1) = WHEEL_RGB;
    }
    return picture;
}

// A worker's animation pair and its speed, as the lorry's animation keys take them.
std::string pair(int32_t animationPair, int32_t speed) {
    return std::to_string(animationPair) + " " + std::to_string(speed);
}

// Which writer draws a kind's pictures: the small generic vehicle, or the van's, the jeep's, the
// lorry's and the rocket lorry's own.
enum class TransportArt { GENERIC, VAN, JEEP, LORRY, KATYA };

struct TransportKind {
    const char* type;
    const char* name;
    int32_t sprites; // 0: no graphics of its own
    uint32_t bodyRgb;
    std::vector<UnitPointTable> hot;
    std::vector<std::string> lines;
    TransportArt art = TransportArt::GENERIC;
};

std::vector<TransportKind> transportKinds() {
    return {
        {"furg",
         "van",
         VAN_LADDER_PACK_FRAMES,
         VAN_PAINT_RGB,
         vanHotTables(),
         {"- van with a ladder",
          "name Van",
          "shortname Van",
          iconLine(ICON_VAN),
          "file van",
          "health 80",
          "selector 20",
          "sight 4 6",
          "targettype car",
          "engine whell",
          "movespeed 1.0 1.5",
          "turndelay 2 3",
          "crew_number 1",
          "crew_unit rifleman",
          "healdelay 40 80",
          "expa_heal 1 3",
          "havepricep light",
          "pricepspeed light 0.75",
          "crewpickupdir 8",
          "passpickupdir 16",
          "haveladder 1",
          "laddershowtime 30",
          "stock 6"},
         TransportArt::VAN},
        // The scout van borrows the van's pictures; it stays hidden until an enemy comes within
        // 160 pixels.
        {"furg",
         "scoutvan",
         0,
         0,
         {},
         {"- scout van", "name Scout van", "shortname Scout", iconLine(ICON_SCOUT_VAN), "file !van",
          "health 60", "selector 20", "sight 7 9", "targettype car", "engine whell", "movespeed 1.5 2.0",
          "turndelay 1 2", "crew_number 1", "crew_unit rifleman", "stock 2", "spyfurg 160"}},
        // The supply lorry: its workers are the gun crew soldier, who carries crates, digs and hammers
        // (the pairs of its work animations, with their speeds); it builds tank traps and barbed wire.
        {"gruz",
         "lorry",
         LORRY_PACK_FRAMES,
         LORRY_PAINT_RGB,
         {},
         {"- supply lorry",
          "name Supply lorry",
          "shortname Lorry",
          iconLine(ICON_LORRY),
          "file lorry",
          "health 90",
          "selector 20",
          "sight 4 6",
          "targettype car",
          "engine whell",
          "movespeed 0.8 1.2",
          "turndelay 3 4",
          "crew_number 1",
          "crew_unit rifleman",
          "ammo1 200",
          "ammo2 100",
          std::string("camouflage ") + INFANTRY_OWN_CAMOUFLAGE,
          "art art",
          "anireload 1 " + pair(SOLDIER_WORKER_CARRY, 8),
          "anireload 2 " + pair(SOLDIER_WORKER_CARRY, 8),
          "anibuildez1 1 " + pair(SOLDIER_WORKER_DIG, 10),
          "anibuildez1 2 " + pair(SOLDIER_WORKER_HAMMER, 12),
          "anibuildez2 1 " + pair(SOLDIER_WORKER_HAMMER, 12),
          "anibuildez2 2 " + pair(SOLDIER_WORKER_DIG, 10),
          "anifixmost 1 " + pair(SOLDIER_WORKER_HAMMER, 14),
          "anifixmost 2 " + pair(SOLDIER_WORKER_HAMMER, 12),
          "anibuildpont 1 " + pair(SOLDIER_WORKER_CARRY, 8),
          "anibuildpont 2 " + pair(SOLDIER_WORKER_HAMMER, 12),
          "ez1 " + std::to_string(OBSTACLE_TANK_TRAP),
          "ez2 " + std::to_string(OBSTACLE_BARBED_WIRE),
          "ez1buildtime 200 125",
          "ez1buildcost 10",
          "ez2buildtime 125 75",
          "ez2buildcost 5",
          "pontbuildtime 300 200",
          "pontbuildcost 20",
          "fixrailcost 10",
          "fixrailtime 150",
          "fixrailradius 3",
          "scanrange " + std::to_string(BASIC_LORRY_SCAN_RANGE),
          "ammoregendelay 10 5 25 15",
          "expa_reload 40 80",
          std::string("idlesnd_reload ") + DEMO_SOUND_WORK_RELOAD,
          std::string("idlesnd_buildez ") + DEMO_SOUND_WORK_OBSTACLE,
          std::string("idlesnd_fixmost ") + DEMO_SOUND_WORK_BRIDGE,
          std::string("idlesnd_buildpont ") + DEMO_SOUND_WORK_PONTOON},
         TransportArt::LORRY},
        {"jeep",
         "jeep",
         JEEP_PACK_FRAMES,
         JEEP_PAINT_RGB,
         jeepHotTables(),
         {"- jeep", "name Jeep", "shortname Jeep", iconLine(ICON_JEEP), "file jeep", "health 40",
          "selector 20", "sight 5 7", "targettype car", "engine whell", "movespeed 1.5 2.0", "turndelay 1 2",
          "crew_number 1", "crew_unit rifleman", "stock 4", "bonus_shotrange 16", "bonus_shotdeadzone 0"},
         TransportArt::JEEP},
        {"katya",
         "katyusha",
         KATYA_PACK_FRAMES,
         KATYA_PAINT_RGB,
         katyaHotTables(),
         // Ranges in map pixels, times in ticks: a salvo of single rockets from far behind the line.
         {"- rocket lorry",
          "name Rocket lorry",
          "shortname Rockets",
          iconLine(ICON_ROCKET_LORRY),
          "file katyusha",
          "health 70",
          "selector 20",
          "sight 4 6",
          "targettype car",
          "engine whell",
          "movespeed 0.8 1.2",
          "turndelay 3 4",
          "movedamagehp 20",
          "crew_number 2",
          "crew_unit rifleman",
          "ammo1 32",
          "siegespeed 8",
          "katyatypegaub 0",
          std::string("siegesound ") + DEMO_SOUND_RACK_DOWN,
          std::string("unsiegesound ") + DEMO_SOUND_RACK_UP,
          "shot_id rocket",
          "shot_damage 60 90",
          "shot_range 480 640",
          "shot_deadzone 160 160",
          "shot_accuracy 48 32",
          "shot_speed 6 8",
          "shot_reloadtime 12 8",
          "shot_useammo 1 1",
          "shot_animation rocketflash",
          "shot_animat smoke",
          std::string("shot_sound ") + DEMO_SOUND_ROCKET_LAUNCH},
         TransportArt::KATYA},
        {"plane",
         "airplane",
         0,
         0,
         {},
         // The reconnaissance plane on its airfield: a pilot and an observer, room for a few passengers;
         // it taxis at a walk, stands ten seconds after a landing and crushes only what lies under it.
         {"- aeroplane on the airfield", "name Aeroplane", "shortname Plane", iconLine(ICON_PLANE),
          "health 50", "sight 3 4", "selector 16", "targettype air", "engine whell", "movespeed 0.6 0.9",
          "crew_number 2", "crew_unit rifleman", "stock 4", "planeform scout", "reloadtime 250",
          "bigpressrange 0", std::string("collisionexplosion ") + AVIA_CRASH_EXPLOSION}},
    };
}

std::vector<std::vector<uint8_t>> drawKindFrames(const TransportKind& kind, SpritePalette& palette) {
    switch (kind.art) {
    case TransportArt::VAN:
        return drawVanFrames(kind.sprites > VAN_PACK_FRAMES, palette);
    case TransportArt::LORRY:
        return drawLorryFrames(palette);
    case TransportArt::KATYA:
        return drawKatyaFrames(palette);
    default:
        return drawJeepFrames(palette);
    }
}

SpritePalette enemyPaletteOf(const TransportKind& kind, const SpritePalette& own) {
    switch (kind.art) {
    case TransportArt::VAN:
        return vanEnemyPalette(own);
    case TransportArt::LORRY:
        return lorryEnemyPalette(own);
    case TransportArt::KATYA:
        return katyaEnemyPalette(own);
    default:
        return jeepEnemyPalette(own);
    }
}

// The van's, the jeep's, the lorry's and the rocket lorry's packs come from their own writers, the other
// kinds' from the generic one; the enemy's twin (`enemy`) has the same pictures under its own name in
// the enemy's paint.
bool writeKindGraphics(const std::string& folder, const TransportKind& kind, bool enemy) {
    const std::string file = enemy ? enemyKindName(kind.name) : std::string(kind.name);
    if (kind.art == TransportArt::GENERIC)
        return writeTransportGraphics(folder, file, kind.sprites,
                                      enemy ? enemyRedOf(kind.bodyRgb) : kind.bodyRgb, kind.hot);
    SpritePalette palette;
    const std::vector<std::vector<uint8_t>> frames = drawKindFrames(kind, palette);
    const std::string base = folder + "/" + file;
    return (kind.hot.empty() || writeBytesFile(base + ".hot", writeUnitHot(kind.hot))) &&
           writeBytesFile(base + ".pck", writeSpritePack(frames)) &&
           writeColFile(base + ".col", writeCol(enemy ? enemyPaletteOf(kind, palette) : palette));
}

std::vector<uint8_t> drawTransportPack(int32_t count, uint32_t bodyRgb, std::vector<uint8_t>& col) {
    std::vector<SpritePicture> pictures;
    for (int32_t i = 0; i < count; ++i)
        pictures.push_back(vehiclePicture(i % DIRECTIONS, i / DIRECTIONS, bodyRgb));
    SpritePalette palette;
    const std::vector<std::vector<uint8_t>> items = encodeWithSharedPalette(pictures, HALF, HALF, palette);
    col = writeCol(palette);
    return writeSpritePack(items);
}
} // namespace

std::vector<uint8_t> transportSpritePack(int32_t count, uint32_t bodyRgb, std::vector<uint8_t>& col) {
    static MemoTable<std::pair<int32_t, uint32_t>, PackedSprites> packs;
    const auto draw = [count, bodyRgb](std::vector<uint8_t>& c) {
        return drawTransportPack(count, bodyRgb, c);
    };
    return packs.get({count, bodyRgb}, [&draw] { return PackedSprites::of(draw); }).copyOut(col);
}

bool writeTransportGraphics(const std::string& folder, const std::string& file, int32_t count,
                            uint32_t bodyRgb, const std::vector<UnitPointTable>& hot) {
    std::vector<uint8_t> col;
    const std::vector<uint8_t> pack = transportSpritePack(count, bodyRgb, col);
    const std::string base = folder + "/" + file;
    if (!hot.empty() && !writeBytesFile(base + ".hot", writeUnitHot(hot)))
        return false;
    return writeBytesFile(base + ".pck", pack) && writeColFile(base + ".col", col);
}

bool writeTransportDescriptions(const DescWriter& writer, const std::string& folder,
                                std::vector<DescListEntry>& units) {
    for (const TransportKind& kind : transportKinds()) {
        const std::string enemy = enemyKindName(kind.name);
        if (kind.sprites > 0 &&
            (!writeKindGraphics(folder, kind, false) || !writeKindGraphics(folder, kind, true)))
            return false;
        if (!writer.writeDesc("units", kind.name, kind.lines) ||
            !writer.writeDesc("units", enemy, enemyKindLines(kind.lines)))
            return false;
        units.push_back({kind.type, kind.name});
        units.push_back({kind.type, enemy});
    }
    return true;
}
