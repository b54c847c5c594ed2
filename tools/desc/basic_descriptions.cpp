#include "tools/desc/basic_descriptions.h"

#include "tools/desc/armour_descriptions.h"
#include "tools/desc/avia_descriptions.h"
#include "tools/desc/cgame_descriptions.h"
#include "tools/desc/desc_writer.h"
#include "tools/desc/gun_descriptions.h"
#include "tools/desc/infantry_descriptions.h"
#include "tools/desc/interface_descriptions.h"
#include "tools/desc/land_descriptions.h"
#include "tools/desc/mines_description.h"
#include "tools/desc/static_descriptions.h"
#include "tools/desc/train_descriptions.h"
#include "tools/desc/transport_descriptions.h"
#include "tools/desc/weather_descriptions.h"
#include "tools/sprite/effect_animations.h"
#include "tools/sprite/flag_animation.h"

std::vector<HitTypeLine> basicHitTypes() {
    return {{"bullet", 0, 0, "one", 4080}, {"shell", 64, 8, "all", 0}, {"flak", 48, 6, "air", 1}};
}

bool writeBasicDescriptions(const std::string& folder) {
    DescWriter w(folder);
    bool ok = w.writeHitTypes(basicHitTypes());
    ok = ok && w.writeNameList("targettypes", {"sold", "tank", "gun", "car", "air"});
    ok = ok && w.writeNameList("groundtypes", {"ground", "water", "shallows"});
    ok = ok && w.writeNameList("boomtypes", {"small", "big"});
    ok = ok && w.writeNameList("selunittypes", {"single", "group"});
    ok = ok && w.writeNameList("priceptypes", {"light", "heavy"});
    ok = ok && w.writeNameList("soundtypes", {"soldier", "tanker"});
    ok = ok && w.writeMisc(
                   {"- game settings", "winscore 1000", "loosescore 1000", "shot_armor shell 0 256",
                    "shot_damage shell 0 256", "shot_delta shell 64", "starscore 1 100",
                    // The two sides' camouflage: the soldiers' uniform greys tinted blue-grey and sand.
                    "soldclr german 150 190 330", "soldclr russian 330 230 110",
                    // How much of a hit reaches armour with open hatches or soldiers on top, and
                    // how fast the figures on the hull move.
                    "tanksonarmorprotection shell 96 160", "tanksonarmorprotection bullet 0 64",
                    "onturretanitime 12", "onarmoranitime 8",
                    // The computer player's waits for its armour, in ticks.
                    "ai_tankwaitstartattack 3 9", "ai_tankwaitrndmove 200 400", "ai_tankwaittozonemove 6 14",
                    // and for its soldiers.
                    "ai_soldwaitstartattack 3 8", "ai_soldwaitgoin 5 9", "ai_soldwaitagoin 2 4",
                    "ai_soldwaitnzgoin 5 12", "ai_soldwaitrndmove 150 300", "ai_soldwaittozonemove 5 9",
                    // A garrison stands this many thinks of unanswered fire before it goes out.
                    "ai_domwaitunload 10",
                    // The rocket lorries' waits and the weight of seen enemies a salvo needs: a
                    // handful, as small armies show them. The plane units' wait before a sortie and the
                    // trains' before a wander.
                    "ai_katyawaitfire 20 60", "ai_katyawaitrndmove 80 230", "ai_katyawaittozonemove 8 18",
                    "ai_katyaminfireunits 5", "ai_planewaittozonemove 8 18", "ai_trainwaitrndmove 80 230"});
    ok =
        ok && w.writeSounds({"- unit speech", "defaultpriority 0.5", "sayselect soldier german 1 sold_select",
                             "sayack soldier german 1 move sold_move", "diesound tanker german tank_die",
                             "scream soldier german 1 50 underattack sold_hit",
                             "sayack soldier german 1 attack_unit sold_attack",
                             "sayselect tanker german 1 tank_select", "sayack tanker german 1 move tank_move",
                             "sayack tanker german 1 attack_unit tank_attack"});
    // Network games' flags are drawn with the set's flag animation.
    ok = ok && writeCGameDescriptions(
                   w, {.flags = flagsModeLines({.captureRange = 3, .animation = FLAG_ANIMATION_NAME})});
    ok = ok && w.writeTexts({{"TANK_NAME", "Medium tank"}, {"RIFLE_NAME", "Rifleman"}});

    // Effects: the animation files are drawn by the sprite tools; explosions come before the shots
    // that name them, and the fragments an explosion throws are linked once the shots are read.
    ok = ok && writeEffectAnimations(folder);
    std::vector<DescListEntry> animations = {
        {"animat", "flash"},      {"animat", "smoke"},    {"animat", "burst"},
        {"animat", "rocketbody"}, {"animat", "dust"},     {"animat", "ripple"},
        {"animat", "explosion"},  {"animat", "raindrop"}, {"animat", "foam"}};
    ok = ok && writeArmourFlashes(w, folder, animations);
    ok = ok && writeFlagAnimationFiles(folder);
    animations.push_back({"animat", FLAG_ANIMATION_NAME});
    // The battle interface: its pictures, cursors, markers and their animations.
    std::string interfaceError;
    ok = ok && writeInterfaceFiles(folder, interfaceError);
    for (DescListEntry& entry : interfaceAnimationEntries())
        animations.push_back(std::move(entry));
    ok = ok && w.writeList("animat", animations);
    ok = ok && w.writeDesc("animat", "flash", {"- muzzle flash", "flash 8 1"});
    ok = ok && w.writeDesc("animat", "smoke", {"- smoke puff", "smoke 1 0.5"});
    ok = ok && w.writeDesc("animat", "burst", {"- shell burst", "burst 1 1"});
    ok = ok && w.writeDesc("animat", "rocketbody", {"- rocket in flight", "rocketbody 32 1"});
    ok = ok && w.writeDesc("animat", "dust", {"- dust of a footstep", "dust 1 1"});
    ok = ok && w.writeDesc("animat", "ripple", {"- rings on the water", "ripple 1 1"});
    ok = ok && w.writeDesc("animat", "explosion", {"- fire turning into smoke", "explosion 1 0.5"});
    ok = ok && w.writeDesc("animat", "raindrop", {"- a falling rain drop", "raindrop 1 1"});
    ok = ok && w.writeDesc("animat", "foam", {"- foam rings on shallow water", "foam 1 0.5"});
    ok = ok && w.writeDesc("animat", FLAG_ANIMATION_NAME, flagAnimationLines());
    std::vector<DescListEntry> explosions = {{"standart", "boom"},
                                             {"standart", "bigboom"},
                                             {"standart", "footdust"},
                                             {"standart", "footripple"},
                                             {"standart", TRAIN_SMOKE_EXPLOSION}};
    ok = ok && writeAviaExplosions(w, explosions);
    ok = ok && w.writeList("explosions", explosions);
    ok = ok && w.writeDesc("explosions", "boom",
                           {"- shell burst", "vor 0", "sound boom", "animats 1", "animat_1 explosion"});
    ok = ok &&
         w.writeDesc("explosions", "bigboom",
                     {"- rocket burst throwing fragments", "vor 1", "sound bigboom", "animats 2",
                      "animat_1 explosion", "animat_2 smoke fl_smoke 0 0 8", "addshot frag", "addshotdmg 20",
                      "addshotrnd 0.5", "addshotnum 2 4", "addshotdelay 0 6", "addshotaccuracy 16 48"});
    // The traces of walking soldiers: silent, only drawn.
    ok = ok && w.writeDesc("explosions", "footdust",
                           {"- a soldier's step on the ground", "vor 0", "animats 1", "animat_1 dust"});
    ok = ok && w.writeDesc("explosions", "footripple",
                           {"- a soldier's step in the water", "vor 0", "animats 1", "animat_1 ripple"});
    // The puffs from an engine's chimney or a gunboat's funnel: silent, only drawn.
    ok = ok && w.writeDesc("explosions", TRAIN_SMOKE_EXPLOSION,
                           {"- smoke from a chimney", "vor 0", "animats 1", "animat_1 smoke"});
    ok = ok && w.writeList("shots", {{"invis", "bullet"},
                                     {"invis", "shell"},
                                     {"rocket", "rocket"},
                                     {"invis", "frag"},
                                     {"invis", "mineboom"}});
    ok = ok && w.writeDesc("shots", "bullet", {"- rifle bullet", "hitid bullet"});
    ok = ok && w.writeDesc("shots", "shell", {"- tank shell", "hitid shell", "explosion default boom"});
    ok = ok && w.writeDesc("shots", "rocket",
                           {"- rocket", "hitid shell", "explosion default bigboom", "explosion water boom",
                            "body rocketbody", "useh 1", "sled 1 smoke", "sled2x 1 1"});
    ok = ok && w.writeDesc("shots", "frag",
                           {"- fragment", "hitid shell", "explosion default boom", "explosionrnd 0.25"});
    // Every kind of mine goes off as the same burst.
    ok =
        ok && w.writeDesc("shots", "mineboom", {"- mine going off", "hitid shell", "explosion default boom"});
    ok = ok && writeMinesDescription(w, {.vor = 0,
                                         .shot = "mineboom",
                                         .shotAuto = "mineboom",
                                         .shotSold = "mineboom",
                                         .damage = 120,
                                         .level = 1,
                                         .destroyObjs = 0,
                                         .radius = 24,
                                         .explDelay = 100});
    ok = ok && writeBasicWavesAndWeather(w);
    // Unit kinds with their generated graphics. The soldiers come first: guns name their crew
    // soldier while they are read.
    std::vector<DescListEntry> units;
    ok = ok && writeInfantryDescriptions(w, folder, units);
    ok = ok && writeArmourDescriptions(w, folder, units);
    ok = ok && writeGunDescriptions(w, folder, units);
    ok = ok && writeTransportDescriptions(w, folder, units);
    ok = ok && writeStaticDescriptions(w, folder, units);
    ok = ok && writeTrainDescriptions(w, folder, units);
    ok = ok && w.writeList("units", units);
    ok = ok && writeAviaDescriptions(w, folder);
    ok = ok && writeLandDescriptions(w);
    return ok;
}
