/*
 * Builds the text descriptions and graphics files of the trains, the gunboat, their turrets and
 * the track worker from two tables, one of huge kinds and one of turrets. Each huge kind is spread
 * over the ways it may face, and every facing gets its own name, drawing and set of files. A
 * facing's description joins the kind's own lines with the shared lines, the turrets for its rings
 * and the names of its sibling facings. The writer at the end goes in order of dependence, first
 * the track worker, then the turrets, then the huge kinds, and stops at the first failure.
 */
#include "tools/desc/train_descriptions.h"

#include "tools/audio/demo_sound_names.h"
#include "tools/desc/infantry_descriptions.h"
#include "tools/sprite/col_writer.h"
#include "tools/sprite/soldier_graphics_writer.h"
#include "tools/sprite/sprite_pack_writer.h"
#include "tools/sprite/unit_info_writer.h"
#include "tools/sprite/unit_icons.h"

#include <array>

namespace {
// A facing number indexes both tables below, so their order must agree. Numbers two apart are
// opposite ways along one axis, which the parity test in facingName relies on.
constexpr int32_t FACINGS = 4;
// The screen ways of the four facings, as the names' suffixes say them.
constexpr std::array<const char*, FACINGS> FACING_SUFFIXES = {"", "_dl", "_ul", "_ur"};
// The arrival keys of the facings they name: down-right, down-left, up-left, up-right.
constexpr std::array<const char*, FACINGS> ARRIVAL_KEYS = {"filedownright", "filedownleft", "fileupleft",
                                                           "fileupright"};
// The second member of a TurretArt in turretLines: both gun wagon turrets share this value, while
// the gunboat's turret takes the lower one.
constexpr int32_t TURRET_RING_RAISE_WAGON = 24;
constexpr int32_t TURRET_RING_RAISE_BOAT = 10;

// The description of the kind that faces this way.
std::string facingName(const std::string& kind, HugeShape shape, int32_t facing) {
    // These shapes look the same from both ends, so opposite facings share one description.
    // trainArtKinds must count two facings for the same shapes.
    const bool symmetric = shape == HugeShape::GUN_WAGON || shape == HugeShape::CARRIAGE;
    // For "gunwagon", facings 0 and 2 give "gunwagon", and 1 and 3 give "gunwagon_y".
    if (symmetric)
        return facing % 2 == 0 ? kind : kind + "_y";
    // For "loco", facing 3 gives "loco_ur", and facing 0 has an empty suffix and gives plain
    // "loco". The index is not checked, so the facing must be 0 to 3.
    return kind + FACING_SUFFIXES[static_cast<size_t>(facing)];
}

// One kind before it is split by facing. Its lines hold only what sets it apart; hugeLines adds
// the rest for each facing.
struct TrainKindLines {
    const char* kind;
    // Also the key by which writeTrainDescriptions finds the kind's facings, so no two kinds may
    // share a shape.
    HugeShape shape;
    // Names from turretLines, in ring order: the first goes on ring 0. Empty for a kind without
    // turrets.
    std::vector<std::string> turrets;
    std::vector<std::string> lines;
};

// The machine guns of the gun wagon's sides and the gunboat's mounts.
std::vector<std::string> machineGunLines() {
    // The ammunition is not set here because it differs by carrier: the gun wagon's own lines give
    // 800 and the gunboat's 1000.
    return {"shot_id bullet",         "shot_animation mgflash",   std::string("shot_sound ") + DEMO_SOUND_MACHINE_GUN,
            "shot_damage 6 9",        "shot_range 224 288",       "shot_deadzone 16 16",
            "shot_accuracy 16 8",     "shot_reloadtime 12 8",     "shot_burstshots 4 6",
            "shot_useammo 1 1"};
}

// What every train and ship has: armour, a crew of riflemen, the track workers, a collision.
std::vector<std::string> commonLines() {
    // The gunboat gets these as well, the track worker's "art" line included; only trackLines is
    // kept from it.
    return {std::string("art ") + TRAIN_TRACK_WORKER,
            "sight 5 8",
            "targettype tank",
            "radius 20",
            "scandelay 8",
            "armor shell 40 70",
            "armor bullet 220 250",
            "crew_unit rifleman",
            "moralenoattack -20000",
            "moralerndmove -28000",
            "collisionexplosion bigboom",
            "expa_crush 20 40",
            "groundtrace footdust",
            "watertrace footripple"};
}

// The track workers: one carries sleepers, the other drives the spikes; a crater is mended in 200
// ticks by crews within 3 cells of the track.
std::vector<std::string> trackLines() {
    // The animation numbers come from the soldier constants, so a renumbering there carries over
    // to these lines.
    return {"fixrailtime 200", "fixrailradius 3", "anifixrail 1 " + std::to_string(SOLDIER_TRACK_CARRY) + " 10",
            "anifixrail 2 " + std::to_string(SOLDIER_TRACK_MAUL) + " 12"};
}

std::vector<TrainKindLines> trainKindLines() {
    // Left non-const so that the machine-gun lines can be appended before the table below copies
    // it.
    std::vector<std::string> gunWagon = {"- armoured gun wagon", "name Gun wagon", "shortname Gun wagon", iconLine(ICON_WAGON),
                                         "health 800", "crew_number 4", "stock 6", "speedfactor 0.9",
                                         "ammo1 800"};
    for (const std::string& line : machineGunLines())
        gunWagon.push_back(line);
    std::vector<std::string> gunboat = {"- river gunboat", "name Gunboat", "shortname Gunboat", iconLine(ICON_GUNBOAT), "health 700",
                                        "iscruiser 1", "walkonground 0", "walkonwater 1", "crew_number 6",
                                        "movecrew 2", "stock 8",
                                        // Slower than the engine, and slow to gather way.
                                        "engine 1.25 0.02", "ammo1 1000",
                                        std::string("smokeani ") + TRAIN_SMOKE_EXPLOSION};
    for (const std::string& line : machineGunLines())
        gunboat.push_back(line);
    // The order here decides the order in which the huge kinds are written and listed.
    return {
        // The engine runs at 2 pixels a tick and gathers speed over about 70 ticks; a driver is enough.
        {"loco",
         HugeShape::ENGINE,
         {},
         {"- armoured steam engine", "name Steam engine", "shortname Engine", iconLine(ICON_ENGINE), "health 600", "crew_number 2",
          "movecrew 1", "engine 2.0 0.03", "speedfactor 1.0", std::string("smokeani ") + TRAIN_SMOKE_EXPLOSION}},
        {"gunwagon", HugeShape::GUN_WAGON, {"wagongun", "wagonflak"}, gunWagon},
        {"carriage",
         HugeShape::CARRIAGE,
         {},
         {"- passenger carriage", "name Carriage", "shortname Carriage", iconLine(ICON_CARRIAGE), "health 400", "crew_number 1",
          "stock 16"}},
        {"gunboat", HugeShape::GUNBOAT, {"boatgun"}, gunboat},
    };
}

// Everything but the gunboat counts as a train, so a new ship shape has to be excluded here too,
// or it would get the track lines and, in trainArtKinds, only two facings.
bool isTrain(HugeShape shape) {
    return shape != HugeShape::GUNBOAT;
}

// The result depends on the facing through the name and the art: the "file" line and the turret
// directions differ between siblings, while the arrival lines are the same for all of them.
std::vector<std::string> hugeLines(const TrainKindLines& kind, const std::string& name, const HugeArt& art) {
    std::vector<std::string> lines = kind.lines;
    lines.push_back("file " + name);
    for (const std::string& line : commonLines())
        lines.push_back(line);
    if (isTrain(kind.shape))
        for (const std::string& line : trackLines())
            lines.push_back(line);
    // Asked for this facing's own art, so that the default directions belong to the picture the
    // description uses.
    const std::vector<HugeTurretRing> rings = hugeTurretRings(art);
    // Pairs turrets with rings by position and stops at the shorter list. With two rings the gun
    // wagon gets "turret_0_unit wagongun" and "turret_1_unit wagonflak".
    for (size_t i = 0; i < kind.turrets.size() && i < rings.size(); ++i) {
        lines.push_back("turret_" + std::to_string(i) + "_unit " + kind.turrets[i]);
        lines.push_back("turret_" + std::to_string(i) + "_defaultdir " + std::to_string(rings[i].defaultDirection));
    }
    // All four keys are written even for kinds with two descriptions: the carriage names
    // "carriage" for down-right and up-left, and "carriage_y" for the other two. A name may belong
    // to a description listed later, as when "loco" names "loco_dl".
    for (int32_t facing = 0; facing < FACINGS; ++facing)
        lines.push_back(std::string(ARRIVAL_KEYS[static_cast<size_t>(facing)]) + " " +
                        facingName(kind.kind, kind.shape, facing));
    return lines;
}

// The name serves as the description's name, as the base of its file names and as the reference in
// TrainKindLines::turrets, so a rename must be made in both tables.
struct TurretLines {
    const char* name;
    TurretArt art;
    // Without the "file" line, which writeTrainDescriptions adds from the name.
    std::vector<std::string> lines;
};

std::vector<TurretLines> turretLines() {
    // Starts at the underscore so that each shot can put its own number in front: "shot1" + gun
    // becomes a "shot1_sound" line.
    const std::string gun = std::string("_sound ") + DEMO_SOUND_GUN;
    const std::string mg = std::string("_sound ") + DEMO_SOUND_MACHINE_GUN;
    return {
        // A field gun that fires straight at what it sees and lobs shells far over the line.
        {"wagongun",
         {TurretShape::FIELD_GUN, TURRET_RING_RAISE_WAGON},
         {"- gun wagon's field gun turret", "name Gun turret", "shortname Turret", iconLine(ICON_TURRET), "health 150", "sight 5 8",
          "targettype tank", "turndelay 2 3", "scandelay 6", "canattackpoint 1", "moralenoattack -20000",
          "turret_type atg_gaub", "ammo1 40", "ammo2 20", "shot1_id shell", "shot1_animation gunflash",
          "shot1" + gun, "shot1_damage 100 130", "shot1_range 320 416", "shot1_deadzone 48 48",
          "shot1_speed 24 32", "shot1_accuracy 24 12", "shot1_reloadtime 70 50", "shot1_useammo 1 1",
          "shot2_id shell", "shot2_animation gunflash", "shot2" + gun, "shot2_damage 110 150",
          "shot2_range 544 704", "shot2_deadzone 192 192", "shot2_speed 16 20", "shot2_accuracy 48 24",
          "shot2_reloadtime 140 100", "shot2_useammo 1 1"}},
        // Machine guns at the ground, shells at planes, whose flight its aim leads.
        {"wagonflak",
         {TurretShape::TWIN_FLAK, TURRET_RING_RAISE_WAGON},
         {"- gun wagon's anti-aircraft turret", "name Flak turret", "shortname Flak", iconLine(ICON_TURRET), "health 120", "sight 6 9",
          "targettype tank", "turndelay 1 2", "scandelay 4", "moralenoattack -20000", "turret_type atg_zenit",
          "ammo1 400", "ammo2 120", "shot1_id bullet", "shot1_animation mgflash", "shot1" + mg,
          "shot1_damage 8 12", "shot1_range 192 256", "shot1_accuracy 16 8", "shot1_reloadtime 16 10",
          "shot1_burstshots 4 4", "shot1_useammo 1 1", "shot2_id shell", "shot2_animation gunflash",
          "shot2" + gun, "shot2_damage 30 40", "shot2_range 480 576", "shot2_deadzone 64 64",
          "shot2_speed 32 40", "shot2_accuracy 24 12", "shot2_reloadtime 24 16", "shot2_burstshots 2 4",
          "shot2_useammo 1 1"}},
        // The gunboat's twin guns: at the banks directly, or far inland over them.
        {"boatgun",
         {TurretShape::TWIN_GUN, TURRET_RING_RAISE_BOAT},
         {"- gunboat's twin gun turret", "name Twin turret", "shortname Turret", iconLine(ICON_TURRET), "health 180", "sight 6 9",
          "targettype tank", "turndelay 2 3", "scandelay 6", "canattackpoint 1", "moralenoattack -20000",
          "turret_type atg_gaub", "ammo1 60", "ammo2 30", "shot1_id shell", "shot1_animation gunflash",
          "shot1" + gun, "shot1_damage 90 120", "shot1_range 352 448", "shot1_deadzone 48 48",
          "shot1_speed 24 32", "shot1_accuracy 24 12", "shot1_reloadtime 60 45", "shot1_burstshots 2 2",
          "shot1_useammo 1 1", "shot2_id shell", "shot2_animation gunflash", "shot2" + gun,
          "shot2_damage 110 150", "shot2_range 576 736", "shot2_deadzone 192 192", "shot2_speed 16 20",
          "shot2_accuracy 48 24", "shot2_reloadtime 150 110", "shot2_useammo 1 1"}},
    };
}

// The track worker: the soldier's figure with the track work, in the own side's camouflage.
std::vector<std::string> trackWorkerLines() {
    // The "file" value must match the base name of the .rs2 file that writeTrainDescriptions
    // writes; both use the same constant.
    return {"- track worker",
            "name Track worker",
            "shortname Worker", iconLine(ICON_WORKER),
            std::string("file ") + TRAIN_TRACK_WORKER,
            "health 8",
            "targettype sold",
            std::string("camouflage ") + INFANTRY_OWN_CAMOUFLAGE,
            "anispeed stop 8 12",
            "anispeed run -1 0 -1 0"};
}

// Shared by turrets and huge kinds, which differ only in how their .inf and .hot bytes are made.
// The chain ends at the first failed write, and files written before it stay in the folder.
bool writeGraphics(const std::string& base, const std::vector<std::vector<uint8_t>>& frames,
                   const SpritePalette& palette, const std::vector<uint8_t>& inf, const std::vector<uint8_t>& hot) {
    return writeBytesFile(base + ".inf", inf) && writeBytesFile(base + ".hot", hot) &&
           writeBytesFile(base + ".pck", writeSpritePack(frames)) && writeColFile(base + ".col", writeCol(palette));
}
} // namespace

std::vector<TrainArtKind> trainArtKinds() {
    std::vector<TrainArtKind> kinds;
    for (const TrainKindLines& kind : trainKindLines()) {
        // Two for the wagons, because facingName repeats its names from facing 2 on, and going
        // further would write and list the same description twice. The engine and the gunboat take
        // four, which makes 4 + 2 + 2 + 4 = 12 descriptions.
        const int32_t facings = isTrain(kind.shape) && kind.shape != HugeShape::ENGINE ? 2 : FACINGS;
        for (int32_t facing = 0; facing < facings; ++facing)
            kinds.push_back({facingName(kind.kind, kind.shape, facing), {kind.shape, facing}, kind.turrets});
    }
    return kinds;
}

std::vector<TurretArtKind> turretArtKinds() {
    std::vector<TurretArtKind> kinds;
    for (const TurretLines& turret : turretLines())
        kinds.push_back({turret.name, turret.art});
    return kinds;
}

bool writeTrainDescriptions(const DescWriter& writer, const std::string& folder, std::vector<DescListEntry>& units) {
    const std::string base = folder + "/";
    // The worker comes first because every huge description names it in its "art" line.
    if (!writeBytesFile(base + TRAIN_TRACK_WORKER + ".rs2",
                        writeSoldierSprites(drawTrackWorkerBlocks(SOLDIER_BADGE_CREW))) ||
        !writer.writeDesc("units", TRAIN_TRACK_WORKER, trackWorkerLines()))
        return false;
    // An entry is added only once its files and description are written. After a failure, `units`
    // still holds the entries added before it.
    units.push_back({"art", TRAIN_TRACK_WORKER});
    for (const TurretLines& turret : turretLines()) {
        SpritePalette palette;
        const std::vector<std::vector<uint8_t>> frames = drawTurretFrames(turret.art, palette);
        // The same tables give both the count in the .inf file and the points in the .hot file, so
        // the two agree.
        const std::vector<UnitPointTable> barrels = turretBarrelTables(turret.art);
        std::vector<std::string> lines = turret.lines;
        lines.push_back(std::string("file ") + turret.name);
        if (!writeGraphics(base + turret.name, frames, palette,
                           writeTurretInf(static_cast<uint32_t>(barrels.size())), writeUnitHot(barrels)) ||
            !writer.writeDesc("units", turret.name, lines))
            return false;
        units.push_back({"turret", turret.name});
    }
    // Walks all facings for each kind and keeps those of its shape, since a TrainArtKind does not
    // carry the kind's lines.
    for (const TrainKindLines& kind : trainKindLines())
        for (const TrainArtKind& each : trainArtKinds()) {
            if (each.art.shape != kind.shape)
                continue;
            SpritePalette palette;
            const std::vector<std::vector<uint8_t>> frames = drawHugeFrames(each.art, palette);
            // Used for both the .inf counts and the .hot file, so that the counts describe the
            // points actually written.
            const HugeHotFile hot = hugeArtHot(each.art);
            if (!writeGraphics(base + each.name, frames, palette,
                               writeHugeInf(hugeInfCountsOf(hot, hugeArtNearMounts(each.art))), writeHugeHot(hot)) ||
                !writer.writeDesc("units", each.name, hugeLines(kind, each.name, each.art)))
                return false;
            units.push_back({"huge", each.name});
        }
    return true;
}
