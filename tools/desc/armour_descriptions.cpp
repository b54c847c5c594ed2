/*
 * Builds the five armoured vehicles of the demo set from one table and writes their pictures,
 * palettes, place tables and description lines, once in the own side's paint and once in the
 * enemy's. The table is made on first use, when shared lines and weapon sounds are added to what a
 * kind states itself. From a table row come both the text of the description and, through a small
 * drawing recipe, the graphics, so the two agree on places and tables. The muzzle flashes that the
 * weapons name are written by a separate call with its own list. Both writers append list entries
 * as they go and stop at the first failure.
 */
#include "tools/desc/armour_descriptions.h"

#include "tools/audio/demo_sound_names.h"
#include "tools/desc/enemy_kinds.h"
#include "tools/sprite/col_writer.h"
#include "tools/sprite/muzzle_flash_writer.h"
#include "tools/sprite/sprite_pack_writer.h"
#include "tools/sprite/unit_icons.h"
#include "tools/sprite/unit_info_writer.h"

namespace {
// The kind's graphics files under a base name: the own side's in its own paint, the enemy's (`enemy`)
// the same pictures in the enemy's paint.
bool writeGraphics(const ArmourKind& kind, const std::string& folder, const std::string& name, bool enemy) {
    // The recipe comes from the kind alone and knows nothing of the side, so both sides get
    // identical frames, places and hot tables. The ".col" file is where own and enemy graphics
    // differ.
    const ArmourArt art = armourArt(kind);
    // Filled by the drawing call below, so the frames have to be drawn before the ".col" file can
    // be made from it.
    SpritePalette palette;
    const std::vector<std::vector<uint8_t>> frames = drawArmourFrames(art, palette);
    // The table's sprite count and the drawing code are kept apart; a kind whose numbers no longer
    // match what is drawn is refused here, before a file of it is written. The assault gun, for
    // one, has to yield exactly 192 frames and the medium tank 288.
    if (static_cast<int32_t>(frames.size()) != kind.spriteCount)
        return false;
    // The name is the type for the own side and the enemy's name for the other, so the two sets
    // lie side by side in one folder: "tank" gives "tank.pck", "tank.col", "tank.inf" and
    // "tank.hot".
    const std::string base = folder + "/" + name;
    // The chain stops at the first file that fails, and files written before it stay on disk. The
    // places in ".inf" are the same numbers that the recipe hands to the ".hot" tables, so a
    // change in the table reaches both.
    return writeSpritePackFile(base + ".pck", frames) &&
           writeColFile(base + ".col", writeCol(enemy ? enemyArmourPalette(palette) : palette)) &&
           writeBytesFile(base + ".inf", writeUnitInf(kind.places.crew, kind.places.riders)) &&
           writeBytesFile(base + ".hot", writeUnitHot(armourHotTables(art)));
}

// What every armoured kind of the set shares: crew soldiers of the basic set riding and drawn on the
// hull, the same target preferences (tanks first, then guns and cars, soldiers last), a scan about
// twice a second, an alarm reach, the march state and the burning wreck's explosion.
std::vector<std::string> armourLines(std::vector<std::string> own) {
    // These lines go to all five kinds unchanged. A value that has to differ for one vehicle must
    // move out of here into the kinds' own lines, or that vehicle's description would hold the key
    // twice.
    const std::vector<std::string> common = {
        "targettype tank",   "crew_unit rifleman",  "soldonarmor rifleman", "soundtype tanker",
        "native german",     "scoretype tank",      "dieexplosion boom",    "scandelay 12",
        "alarmrange 6 10",   "attackpref tank 160", "attackpref gun 96",    "attackpref car 64",
        "attackpref sold 0", "canattackpoint 1",    "marchenabled 1",       "marchsightbonus 25",
        "turndelay 2 1",     "movecrew 1",          "attackcrew 1"};
    // Each weapon sounds as what it fires: a gun's shell or a machine gun's bullets.
    const size_t ownLines = own.size();
    // The count is taken before the loop because the loop appends to the same vector; the sound
    // lines it adds are not scanned again.
    for (size_t i = 0; i < ownLines; ++i) {
        // A copy, not a reference: appending may move the vector's storage, and the copy stays
        // valid through it.
        const std::string line = own[i];
        // Finds the end of the weapon's prefix. In "shot1_id shell" the match is at 5, so the
        // first five characters give "shot1" and the text from 9 on, past the four characters of
        // "_id ", gives "shell"; the new line starts with "shot1_sound".
        const size_t id = line.find("_id ");
        // The search from position 0 is a prefix test, which keeps out other lines that might hold
        // "_id ". The shot name is compared whole, so anything other than exactly "shell" gets the
        // machine gun's sound. The flak tank fires shells from both weapons and gets the gun's
        // sound twice; the carrier gets the machine gun's twice.
        if (line.rfind("shot", 0) == 0 && id != std::string::npos)
            own.push_back(line.substr(0, id) + "_sound " +
                          (line.substr(id + 4) == "shell" ? DEMO_SOUND_GUN : DEMO_SOUND_MACHINE_GUN));
    }
    // The kind's own lines stay in front, so the title line that begins with "- " remains the
    // first of the description.
    own.insert(own.end(), common.begin(), common.end());
    // The engine hums while the vehicle is manned, louder while it moves.
    own.push_back(std::string("idlesnd_idle ") + DEMO_SOUND_ENGINE_IDLE);
    own.push_back(std::string("idlesnd_move ") + DEMO_SOUND_ENGINE_MOVE);
    return own;
}
} // namespace

// The rows are positional: type, sprite count, header tables, extra tables, crew and rider places,
// lines. The "file" line must repeat the type, since the graphics are written under that name. The
// places are not the crew size: the medium tank has "crew_number 3" but one crew place and two
// rider places. The table is built once, on the first call, and the returned reference stays valid
// until the program ends.
const std::vector<ArmourKind>& armourKinds() {
    // Ranges are map pixels and times ticks; a gun's shell needs a few hits to stop a tank, a machine
    // gun's bullets hurt soldiers and cars but hardly scratch armour.
    static const std::vector<ArmourKind> kinds = {
        {"tank",
         288,
         3,
         0,
         {1, 2},
         armourLines({"- medium tank",
                      "name $TANK_NAME",
                      "shortname Tank",
                      iconLine(ICON_TANK),
                      "file tank",
                      "health 300",
                      "selector 24",
                      "sight 5 8",
                      "armor shell 30 60",
                      "armor bullet 200 250",
                      "crew_number 3",
                      "movespeed 2 3",
                      "davirange auto",
                      "gunturndelay 2",
                      "gunshotwait 4",
                      "ammo1 40",
                      "ammo2 600",
                      "shot1_id shell",
                      "shot1_animation gunflash",
                      "shot1_damage 110 140",
                      "shot1_range 320 400",
                      "shot1_deadzone 32 32",
                      "shot1_speed 24 32",
                      "shot1_accuracy 24 12",
                      "shot1_reloadtime 75 50",
                      "shot1_expa 100 200",
                      "shot1_useammo 1 1",
                      "shot2_id bullet",
                      "shot2_animation mgflash",
                      "shot2_damage 5 8",
                      "shot2_range 192 256",
                      "shot2_accuracy 16 8",
                      "shot2_reloadtime 12 8",
                      "shot2_expa 20 40",
                      "shot2_useammo 2 1"})},
        {"tank2",
         288,
         3,
         0,
         {0, 0},
         armourLines({"- heavy tank",
                      "name " + quoteWord("Heavy tank"),
                      "shortname Heavy",
                      iconLine(ICON_HEAVY_TANK),
                      "file tank2",
                      "health 500",
                      "selector 24",
                      "sight 5 8",
                      "armor shell 40 70",
                      "armor bullet 220 250",
                      "crew_number 4",
                      "movespeed 1 2",
                      "davirange 8 12",
                      "gunturndelay 3",
                      "gunshotwait 6",
                      "ammo1 30",
                      "ammo2 600",
                      "shot1_id shell",
                      "shot1_animation gunflash",
                      "shot1_damage 130 160",
                      "shot1_range 352 416",
                      "shot1_deadzone 32 32",
                      "shot1_speed 24 32",
                      "shot1_accuracy 24 12",
                      "shot1_reloadtime 90 60",
                      "shot1_expa 100 200",
                      "shot1_useammo 1 1",
                      "shot2_id bullet",
                      "shot2_animation mgflash",
                      "shot2_damage 6 9",
                      "shot2_range 224 288",
                      "shot2_accuracy 16 8",
                      "shot2_reloadtime 10 8",
                      "shot2_expa 20 40",
                      "shot2_useammo 2 1"})},
        {"apc",
         288,
         3,
         1,
         {0, 2},
         armourLines({"- armoured carrier",
                      "name " + quoteWord("Armoured carrier"),
                      "shortname APC",
                      iconLine(ICON_APC),
                      "file apc",
                      "health 200",
                      "selector 24",
                      "sight 5 8",
                      "armor shell 10 20",
                      "armor bullet 160 220",
                      "crew_number 2",
                      "stock 8",
                      "movespeed 3 4",
                      "davirange auto",
                      "gunturndelay 1",
                      "gunshotwait 2",
                      "havepricep all",
                      "pricepspeed heavy 0.5",
                      "pricepspeed light 0.75",
                      "ammo1 800",
                      "ammo2 800",
                      "shot1_id bullet",
                      "shot1_animation mgflash",
                      "shot1_damage 10 14",
                      "shot1_range 192 256",
                      "shot1_accuracy 16 8",
                      "shot1_reloadtime 10 8",
                      "shot1_expa 20 40",
                      "shot1_useammo 1 1",
                      "shot2_id bullet",
                      "shot2_animation mgflash",
                      "shot2_damage 6 8",
                      "shot2_range 160 224",
                      "shot2_accuracy 16 8",
                      "shot2_reloadtime 12 8",
                      "shot2_expa 20 40",
                      "shot2_useammo 2 1"})},
        // The flak tank's "shot2_" keys are its anti-aircraft gun; its ground weapon 2 stays empty.
        {"mzenit",
         288,
         3,
         6,
         {1, 1},
         armourLines({"- anti-aircraft tank",
                      "name " + quoteWord("Flak tank"),
                      "shortname Flak",
                      iconLine(ICON_FLAK_TANK),
                      "file mzenit",
                      "health 250",
                      "selector 24",
                      "sight 6 9",
                      "armor shell 20 40",
                      "armor bullet 180 230",
                      "crew_number 3",
                      "stock 1",
                      "movespeed 2 3",
                      "davirange auto",
                      "gunturndelay 1",
                      "gunshotwait 0",
                      "airscandelay 6",
                      "ammo1 200",
                      "ammo2 200",
                      "shot1_id shell",
                      "shot1_animation gunflash",
                      "shot1_damage 110 130",
                      "shot1_range 256 320",
                      "shot1_deadzone 16 16",
                      "shot1_speed 32 40",
                      "shot1_accuracy 24 12",
                      "shot1_reloadtime 40 30",
                      "shot1_expa 40 80",
                      "shot1_useammo 1 1",
                      "shot2_id shell",
                      "shot2_animation gunflash",
                      "shot2_damage 40 60",
                      "shot2_range 384 448",
                      "shot2_speed 32 40",
                      "shot2_reloadtime 20 15",
                      "shot2_useammo 2 1"})},
        {"samo",
         192,
         2,
         0,
         {1, 0},
         armourLines({"- self-propelled gun",
                      "name " + quoteWord("Assault gun"),
                      "shortname Assault",
                      iconLine(ICON_ASSAULT_GUN),
                      "file samo",
                      "health 350",
                      "selector 24",
                      "sight 4 7",
                      "armor shell 40 70",
                      "armor bullet 210 250",
                      "crew_number 4",
                      "movespeed 2 2",
                      "davirange auto",
                      "ammo1 30",
                      "ammo2 400",
                      "shot1_id shell",
                      "shot1_animation gunflash",
                      "shot1_damage 150 180",
                      "shot1_range 416 480",
                      "shot1_deadzone 64 64",
                      "shot1_speed 24 32",
                      "shot1_accuracy 20 10",
                      "shot1_reloadtime 110 80",
                      "shot1_expa 100 200",
                      "shot1_useammo 1 1",
                      "shot2_id bullet",
                      "shot2_animation mgflash",
                      "shot2_damage 5 8",
                      "shot2_range 160 224",
                      "shot2_accuracy 16 8",
                      "shot2_reloadtime 12 8",
                      "shot2_expa 20 40",
                      "shot2_useammo 2 1"})},
    };
    return kinds;
}

std::string enemyArmourName(const std::string& type) {
    return enemyKindName(type);
}

// Works on the finished lines, with the shared ones and the sounds already in, so a change to a
// kind or to the shared list carries over to the enemy's version.
std::vector<std::string> enemyArmourLines(const ArmourKind& kind) {
    return enemyKindLines(kind.lines);
}

// A kind's two list entries are added after all its files for both sides are written. On failure
// the function returns at once: `units` keeps the entries of the kinds before it, and the failed
// kind may have left some files but no entry. A full run adds ten entries, two for each of the
// five kinds.
bool writeArmourDescriptions(const DescWriter& writer, const std::string& folder,
                             std::vector<DescListEntry>& units) {
    for (const ArmourKind& kind : armourKinds()) {
        const std::string enemy = enemyArmourName(kind.type);
        if (!writeGraphics(kind, folder, kind.type, false) ||
            !writer.writeDesc("units", kind.type, kind.lines) || !writeGraphics(kind, folder, enemy, true) ||
            !writer.writeDesc("units", enemy, enemyArmourLines(kind)))
            return false;
        units.push_back({kind.type, kind.type});
        // The enemy's entry keeps the own kind's type word and differs in its name alone, so both
        // are listed as the same type of vehicle.
        units.push_back({kind.type, enemy});
    }
    return true;
}

// Turns a table row into the drawing recipe. The shape starts at the default, which "tank",
// "tank2" and "apc" keep; "mzenit" is picked by its type and "samo" by its two header tables. A
// new kind with two header tables would therefore be drawn as a hull without further change here.
ArmourArt armourArt(const ArmourKind& kind) {
    ArmourArt art;
    if (kind.type == "mzenit")
        art.shape = ArmourShape::FLAK;
    else if (kind.headerTables == 2)
        art.shape = ArmourShape::HULL;
    // The medium tank's machine gun sits beside its cannon in the turret; the others carry one in the
    // hull's front.
    art.hullGun = kind.type == "tank2" || kind.type == "apc" || kind.type == "samo";
    art.crewPlaces = kind.places.crew;
    art.riderPlaces = kind.places.riders;
    art.extraTables = kind.extraTables;
    return art;
}

// The pictures are written first, then one description and one list entry for each flash. The
// flash names have to cover the "shotN_animation" words in the table, "gunflash" and "mgflash".
// After a failure `animations` still holds the entries added before it.
bool writeArmourFlashes(const DescWriter& writer, const std::string& folder,
                        std::vector<DescListEntry>& animations) {
    if (!writeMuzzleFlashes(folder))
        return false;
    for (const MuzzleFlash& flash : muzzleFlashes()) {
        // 32 directions at one frame a tick, read with the description so that a shot shows it at once.
        if (!writer.writeDesc("animat", flash.name, {"- muzzle flash of the armour", flash.name + " 32 1 1"}))
            return false;
        animations.push_back({"animat", flash.name});
    }
    return true;
}
