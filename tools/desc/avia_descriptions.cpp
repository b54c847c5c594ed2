#include "tools/desc/avia_descriptions.h"

namespace {
// The graphics files: the bomber and the fighter share one.
const char* const GRAPHICS_FILES[] = {"scout", "warplane", "cargo"};
} // namespace

const std::vector<AviaKind>& aviaKinds() {
    static const std::vector<AviaKind> kinds = {
        {"spyplane",
         "scout",
         "scout",
         {"- reconnaissance plane", "file scout", "unitform none", "health 40", "scorevalue 50", "sight 6 12",
          "altitude 200", "flyspeed 4", "turnspeed 6", "falldownspeed 2", "crashtime 4", "explosion bigboom",
          "fallsmoke boom", "flysmoke none", "fuel 1500", "spyflyspeed 3"}},
        {"bomber",
         "bomber",
         "warplane",
         {"- bomber",       "file warplane",   "unitform none",         "health 120",
          "scorevalue 150", "sight 3 5",       "altitude 240",          "flyspeed 5",
          "fallspeed 3",    "turnspeed 4",     "explosion bigboom",     "bombid shell",
          "bombdamage 150", "bombspeed 6",     "bombaccuracy 16",       "bombreloadtime 10",
          "bombsnumber 6",  "bombdistance 40", "bombstartdistance 300", "bombflyspeed 4"}},
        {"transport",
         "paradrop",
         "cargo",
         {"- paratrooper transport", "file cargo", "health 80", "sight 3 4", "altitude 180", "flyspeed 3",
          "turnspeed 3", "reloadtime 12", "maxdistance 64", "dropflyspeed 2.5", "dropaltitude 120"}},
        {"boxer",
         "supplydrop",
         "cargo",
         {"- supply drop plane", "file cargo", "health 80", "sight 3 4", "altitude 180", "flyspeed 3",
          "turnspeed 3", "reloadtime 20", "maxdistance 48", "dropflyspeed 2"}},
        {"interceptor",
         "fighter",
         "warplane",
         {"- fighter", "file warplane", "health 60", "sight 4 6", "altitude 160", "flyspeed 7",
          "turnspeed 12", "shot_grn_id bullet", "shot_grn_damage 8", "shot_grn_maxdistance 256",
          "shot_grn_reload 5", "shot_air_id bullet", "shot_air_damage 12", "shot_air_maxdistance 320",
          "shot_air_ammo 200", "shot_air_maxddir 30", "shotanimation flash", "scandelay 60",
          "actiontime 40"}},
    };
    return kinds;
}

AviaHotFile aviaHotOf(const std::string& file) {
    AviaHotFile hot;
    if (file == "scout") {
        // No exit points: the reader makes the one behind the plane.
        hot.smokes = {aviaCircleBlock(6, AVIA_GRAPHICS_BLOCK_POINTS)};
    } else if (file == "warplane") {
        hot.smokes = {aviaCircleBlock(5, AVIA_GRAPHICS_BLOCK_POINTS),
                      aviaCircleBlock(9, AVIA_GRAPHICS_BLOCK_POINTS)};
        hot.guns = {aviaCircleBlock(7, AVIA_GRAPHICS_BLOCK_POINTS),
                    aviaCircleBlock(8, AVIA_GRAPHICS_BLOCK_POINTS)};
    } else {
        hot.smokes = {aviaCircleBlock(6, AVIA_GRAPHICS_BLOCK_POINTS)};
        hot.exits = {aviaCircleBlock(3, AVIA_GRAPHICS_EXIT_POINTS),
                     aviaCircleBlock(4, AVIA_GRAPHICS_EXIT_POINTS)};
    }
    return hot;
}

bool writeAviaDescriptions(const DescWriter& writer, const std::string& folder) {
    bool ok = true;
    for (const char* file : GRAPHICS_FILES)
        ok = ok && writeAviaGraphics(folder, file, aviaHotOf(file));
    std::vector<DescListEntry> list;
    for (const AviaKind& kind : aviaKinds()) {
        ok = ok && writer.writeDesc("avia", kind.name, kind.lines);
        list.push_back({kind.type, kind.name});
    }
    return ok && writer.writeList("avia", list);
}
