#include "tools/desc/avia_descriptions.h"

#include "tools/audio/demo_sound_names.h"
#include "tools/desc/enemy_kinds.h"

#include <map>

namespace {
// The drawn aircraft by graphics file. The transport and the supply plane share the broad cargo plane.
const std::map<std::string, PlaneShape>& planeShapes() {
    static const std::map<std::string, PlaneShape> shapes = {
        // A slim, long-winged single-engine plane with two side doors for its crew.
        {"scout",
         {.noseAlong = 13.0,
          .tailAlong = -15.0,
          .bodyHalfWidth = 1.8,
          .wingAlong = 3.0,
          .wingRootChord = 4.5,
          .wingTipChord = 2.5,
          .wingHalfSpan = 21.0,
          .wingSweep = 0.5,
          .tailHalfSpan = 6.0,
          .tailChord = 2.5,
          .finHeight = 5.0,
          .engines = {0.0},
          .doorAcross = PLANE_DOOR_ACROSS,
          .bodyRgb = 0xA8B0AC,
          .wingRgb = 0x98A09C}},
        // The heavy bomber: a long fuselage, a wide wing with four engines, a tall fin.
        {"bomber",
         {.noseAlong = 24.0,
          .tailAlong = -28.0,
          .bodyHalfWidth = 4.0,
          .wingAlong = 6.0,
          .wingRootChord = 11.0,
          .wingTipChord = 5.0,
          .wingHalfSpan = 38.0,
          .wingSweep = 3.0,
          .tailHalfSpan = 12.0,
          .tailChord = 5.0,
          .finHeight = 9.0,
          .engines = {-22.0, -11.0, 11.0, 22.0},
          .bodyRgb = 0x6E6C48,
          .wingRgb = 0x62603E}},
        // The small fighter with a gun in each wing.
        {"fighter",
         {.noseAlong = 12.0,
          .tailAlong = -12.0,
          .bodyHalfWidth = 2.2,
          .wingAlong = 2.0,
          .wingRootChord = 6.0,
          .wingTipChord = 3.0,
          .wingHalfSpan = 14.0,
          .wingSweep = 2.0,
          .tailHalfSpan = 5.0,
          .tailChord = 3.0,
          .finHeight = 5.0,
          .engines = {0.0},
          .gunAcross = 7.0,
          .bodyRgb = 0x5C6A5A,
          .wingRgb = 0x505E50}},
        // The cargo plane: a broad fuselage, two engines and side doors.
        {"cargo",
         {.noseAlong = 20.0,
          .tailAlong = -22.0,
          .bodyHalfWidth = 5.5,
          .wingAlong = 5.0,
          .wingRootChord = 9.0,
          .wingTipChord = 4.0,
          .wingHalfSpan = 32.0,
          .wingSweep = 1.5,
          .tailHalfSpan = 10.0,
          .tailChord = 4.5,
          .finHeight = 8.0,
          .engines = {-10.0, 10.0},
          .doorAcross = PLANE_DOOR_ACROSS,
          .bodyRgb = 0x8C7C5A,
          .wingRgb = 0x7E6E4E}},
    };
    return shapes;
}

std::string sound(const char* key, const char* scheme) {
    return std::string(key) + " " + scheme;
}
} // namespace

const std::vector<AviaKind>& aviaKinds() {
    // Speeds in map pixels a tick (25 ticks a second), turns in degrees a tick (the turning circle is
    // speed / turn), heights in pixels, times in seconds.
    static const std::vector<AviaKind> kinds = {
        {"spyplane",
         "scout",
         "scout",
         {"- reconnaissance plane", "file scout", "unitform airplane", "health 50", "scorevalue 50",
          "sight 6 12", "altitude 140", "flyspeed 4.5", "turnspeed 3", "falldownspeed 1.5", "crashtime 240",
          "explosion " + std::string(AVIA_CRASH_EXPLOSION), "fallsmoke " + std::string(AVIA_FALL_SMOKE),
          "flysmoke none", sound("idlesound", DEMO_SOUND_PLANE_DRONE),
          sound("fallsound", DEMO_SOUND_PLANE_FALL), "fuel 1500", "spyflyspeed 3.5"}},
        {"bomber",
         "bomber",
         "bomber",
         {"- bomber", "file bomber", "unitform none", "health 160", "scorevalue 150", "sight 3 5",
          "altitude 160", "flyspeed 3.5", "fallspeed 3", "turnspeed 2.5", "falldownspeed 1.5",
          "crashtime 150", "explosion " + std::string(AVIA_CRASH_EXPLOSION),
          "fallsmoke " + std::string(AVIA_FALL_SMOKE), "flysmoke " + std::string(AVIA_FLY_SMOKE),
          sound("idlesound", DEMO_SOUND_PLANE_DRONE), sound("fallsound", DEMO_SOUND_PLANE_FALL),
          "bombid shell", "bombdamage 150", "bombspeed 6", "bombaccuracy 16", "bombreloadtime 10",
          "bombsnumber 6",
          // A stick of six bombs, 30 pixels apart, each falling 40 pixels ahead of the bomber: the run
          // starts 130 pixels short of the aim so that the stick lies across it.
          "bombdistance 40", "bombstartdistance 130", "bombflyspeed 3",
          sound("bombsound", DEMO_SOUND_BOMB_WHISTLE)}},
        {"transport",
         "paradrop",
         "cargo",
         {"- paratrooper transport", "file cargo", "health 110", "scorevalue 80", "sight 3 4", "altitude 120",
          "flyspeed 3", "turnspeed 2.5", "falldownspeed 1.5", "crashtime 150",
          "explosion " + std::string(AVIA_CRASH_EXPLOSION), "fallsmoke " + std::string(AVIA_FALL_SMOKE),
          "flysmoke " + std::string(AVIA_FLY_SMOKE), sound("idlesound", DEMO_SOUND_PLANE_DRONE),
          sound("fallsound", DEMO_SOUND_PLANE_FALL), "reloadtime 12", "maxdistance 64", "dropflyspeed 2.5",
          "dropaltitude 100",
          // Three jumpers fit into the aeroplane's four places; each comes down under a canopy.
          "unitform airplane", "para jumper"}},
        {"boxer",
         "supplydrop",
         "cargo",
         {"- supply drop plane", "file cargo", "health 110", "scorevalue 80", "sight 3 4", "altitude 120",
          "flyspeed 3", "turnspeed 2.5", "falldownspeed 1.5", "crashtime 150",
          "explosion " + std::string(AVIA_CRASH_EXPLOSION), "fallsmoke " + std::string(AVIA_FALL_SMOKE),
          "flysmoke " + std::string(AVIA_FLY_SMOKE), sound("idlesound", DEMO_SOUND_PLANE_DRONE),
          sound("fallsound", DEMO_SOUND_PLANE_FALL), "reloadtime 20", "maxdistance 48", "dropflyspeed 2",
          // Three crates fit into the aeroplane's four places; each comes down under a canopy.
          "unitform airplane", "para jumper"}},
        // The fighter strafes the ground with bullets in bursts of eight, low and slow; against planes
        // its cannon fires shells, whose burst reaches a plane near their point, led by their flight time.
        {"interceptor",
         "fighter",
         "fighter",
         {"- fighter",
          "file fighter",
          "health 80",
          "scorevalue 100",
          "sight 4 6",
          "altitude 110",
          "flyspeed 6",
          "turnspeed 5",
          "falldownspeed 2",
          "crashtime 120",
          "explosion " + std::string(AVIA_CRASH_EXPLOSION),
          "fallsmoke " + std::string(AVIA_FALL_SMOKE),
          "flysmoke none",
          sound("idlesound", DEMO_SOUND_PLANE_DRONE),
          sound("fallsound", DEMO_SOUND_PLANE_FALL),
          "shot_grn_id bullet",
          "shot_grn_damage 8",
          "shot_grn_speed 24",
          "shot_grn_accuracy 12",
          "shot_grn_reload 5",
          "shot_grn_burstshots 8",
          "shot_grn_burstreload 40",
          "shot_grn_mindistance 48",
          "shot_grn_maxdistance 256",
          "shot_grn_maxddir 20",
          "shot_grn_ammo 240",
          "shot_grn_useammo 0",
          "shot_grn_flyspeed 4.5",
          "shot_grn_altitude 60",
          sound("shot_grn_sound", DEMO_SOUND_PLANE_GUN),
          sound("shot_grn_startburstsound", DEMO_SOUND_PLANE_GUN_START),
          sound("shot_grn_endburstsound", DEMO_SOUND_PLANE_GUN_END),
          "shot_air_id shell",
          "shot_air_damage 12",
          "shot_air_speed 20",
          "shot_air_accuracy 8",
          "shot_air_reload 4",
          "shot_air_burstshots 6",
          "shot_air_burstreload 50",
          "shot_air_mindistance 64",
          "shot_air_maxdistance 320",
          "shot_air_maxddir 30",
          "shot_air_ammo 200",
          "shot_air_useammo 1",
          sound("shot_air_sound", DEMO_SOUND_PLANE_GUN),
          sound("shot_air_startburstsound", DEMO_SOUND_PLANE_GUN_START),
          sound("shot_air_endburstsound", DEMO_SOUND_PLANE_GUN_END),
          "shotanimation wingflash",
          "scandelay 60",
          "actiontime 40"}},
    };
    return kinds;
}

const PlaneShape& planeShapeOf(const std::string& file) {
    return planeShapes().at(file);
}

AviaHotFile aviaHotOf(const std::string& file) {
    return planeHotFile(planeShapeOf(file));
}

bool writeAviaExplosions(const DescWriter& writer, std::vector<DescListEntry>& explosions) {
    // The smokes go off in the air and leave no crater; the crash leaves one and is heard far.
    const struct {
        const char* name;
        std::vector<std::string> lines;
    } made[] = {
        {AVIA_FLY_SMOKE,
         {"- engine exhaust of a flying plane", "vor none", "nodamage 1", "animats 1", "animat_1 smoke"}},
        {AVIA_FALL_SMOKE,
         {"- fire and smoke of a falling plane", "vor none", "nodamage 1", "animats 2", "animat_1 flash",
          "animat_2 smoke"}},
        {AVIA_CRASH_EXPLOSION,
         {"- a plane hitting the ground", "vor 1", std::string("sound ") + DEMO_SOUND_BIG_EXPLOSION,
          "animats 2", "animat_1 burst", "animat_2 smoke"}},
    };
    for (const auto& explosion : made) {
        if (!writer.writeDesc("explosions", explosion.name, explosion.lines))
            return false;
        explosions.push_back({"standart", explosion.name});
    }
    return true;
}

bool writeAviaDescriptions(const DescWriter& writer, const std::string& folder) {
    bool ok = true;
    for (const auto& [file, shape] : planeShapes())
        ok = ok && writePlaneGraphics(folder, file, shape) &&
             writeEnemyPlaneGraphics(folder, enemyKindName(file), shape);
    std::vector<DescListEntry> list;
    for (const AviaKind& kind : aviaKinds()) {
        const std::string enemy = enemyKindName(kind.name);
        ok = ok && writer.writeDesc("avia", kind.name, kind.lines) &&
             writer.writeDesc("avia", enemy, enemyKindLines(kind.lines));
        list.push_back({kind.type, kind.name});
        list.push_back({kind.type, enemy});
    }
    return ok && writer.writeList("avia", list);
}
