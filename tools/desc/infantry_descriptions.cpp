/*
 * Builds the soldier kinds of both sides and writes their descriptions, their sprites and the
 * palette they share. A kind's lines grow in steps: its own, then the common ones with the rifle
 * sounds, then the camouflage. The enemy's kinds are copied from the finished lines, so these
 * steps have to come first. Enemy kinds borrow the first side's pictures, which is why the writer
 * gives them a description but no sprite file.
 */
#include "tools/desc/infantry_descriptions.h"

#include "tools/audio/demo_sound_names.h"
#include "tools/sprite/soldier_graphics_writer.h"
#include "tools/sprite/unit_info_writer.h"
#include "tools/sprite/unit_icons.h"

#include <cstdint>

namespace {
// Lines every soldier kind shares: walking, crouching and the animation speeds.
std::vector<std::string> soldierLines(const std::vector<std::string>& own) {
    // The kind's own lines stay in front, so the comment line that opens them also opens the
    // description.
    std::vector<std::string> lines = own;
    const std::vector<std::string> common = {
        "sight 6 9", "targettype sold", "soundtype soldier", "native german", "scoretype sold",
        "walkonwater 0", "movespeed 0.5 0.75", "crouchmovespeed 0.25 0.375", "crouchsight 4 7",
        "cancrouchexpa 8000", "anispeed stop 8 12", "anispeed fire 4 6 5 8", "anispeed run -1 0 -1 0",
        "anispeed throw 6 8", "anispeed die 6 6 8 8", "binocular 8 60",
        // Hanging under a canopy, the figure stands still.
        "paraani 0",
        // Left behind while walking on ground and in water.
        "groundtrace footdust", "watertrace footripple"};
    lines.insert(lines.end(), common.begin(), common.end());
    // A rifle's crack for every weapon that fires bullets.
    for (const std::string& line : own) {
        // The loop reads `own` while `lines` grows, so the appending cannot upset it. "shot1_id
        // bullet" has its mark at 5 and yields a "shot1_sound" line; "shot2_id frag" yields none,
        // and neither does the medic's second weapon, which has no "_id" line.
        const size_t id = line.find("_id bullet");
        if (line.rfind("shot", 0) == 0 && id != std::string::npos)
            lines.push_back(line.substr(0, id) + "_sound " + DEMO_SOUND_RIFLE);
    }
    return lines;
}

// The word after "file" must equal the entry's name: the sprites are written under the name, and
// the enemy's borrowed "file" line is built from the name too, not from this word.
std::vector<InfantryKind> ownKinds() {
    return {
        {{"guner", "rifleman"},
         soldierLines({"- rifleman",
                       "name $RIFLE_NAME",
                       "shortname Rifle", iconLine(ICON_RIFLEMAN),
                       "file rifleman",
                       "health 10",
                       "ammo1 60",
                       "ammo2 3",
                       "canbecrew 1",
                       "canbepara 1",
                       "shot1_id bullet",
                       "shot1_animation windowfire",
                       "shot1_damage 4 6",
                       "shot1_range 128 192",
                       "shot1_reloadtime 30 20",
                       "shot1_useammo 1 1",
                       "shot2_id frag",
                       "shot2_damage 20 30",
                       "shot2_range 48 64",
                       "shot2_reloadtime 90 60",
                       "shot2_useammo 2 1",
                       "reload1 1 10",
                       "reload2 2 40",
                       "canattackpoint 2"})},
        {{"guner", "officer"},
         soldierLines({"- officer", "name Officer", "shortname Officer", iconLine(ICON_OFFICER), "file officer", "health 12",
                       "ammo1 40", "canbecrew 1", "officerradius 3 5", "moraleautoincrease 300",
                       "captivevistime 250", "captivevisradius 6", "shot1_id bullet", "shot1_damage 3 5",
                       "shot1_range 96 160", "shot1_reloadtime 24 16", "shot1_useammo 1 1", "reload1 1 10"})},
        {{"medic", "medic"},
         soldierLines({"- medic", "name Medic", "shortname Medic", iconLine(ICON_MEDIC), "file medic", "health 10", "ammo2 8",
                       "canbecrew 1", "canfirefrominside 0", "shot1_id bullet", "shot1_damage 2 4",
                       "shot1_range 96 128", "shot2_damage 3 6", "shot2_range 32 64",
                       "shot2_reloadtime 60 40", "shot2_expa 100 200"})},
        {{"miner", "sapper"},
         soldierLines({"- sapper", "name Sapper", "shortname Sapper", iconLine(ICON_SAPPER), "file sapper", "health 12", "ammo2 400",
                       "canbecrew 1", "mineammo 100", "layminetime 60 40", "getminetime 80 50",
                       "shot1_id bullet", "shot1_damage 3 5", "shot1_range 96 160"})},
        {{"art", "art"},
         soldierLines({"- gun crew soldier", "name Gunner", "shortname Gunner", iconLine(ICON_GUNNER), "file art", "health 8",
                       "canbecrew 2"})},
    };
}

// The other side's squad: the same soldiers under names of their own, drawn with the pictures of
// the first side's (a borrowed "file") in the other side's camouflage.
std::vector<InfantryKind> enemyKinds(const std::vector<InfantryKind>& own) {
    std::vector<InfantryKind> kinds;
    for (const InfantryKind& kind : own) {
        // The gun crew soldier gets no twin here, so the five kinds of the first side give four
        // for the enemy.
        if (kind.entry.type == "art")
            continue;
        // The type is kept and only the name gets the prefix: the officer stays a "guner" and is
        // called "ru_officer".
        InfantryKind enemy{{kind.entry.type, std::string(INFANTRY_ENEMY_PREFIX) + kind.entry.name}, {}};
        for (const std::string& line : kind.lines) {
            // "file rifleman" becomes "file !rifleman", without the prefix, because the pictures
            // are those written for the first side. The "!" is also what borrowsPictures looks for
            // later.
            if (line.rfind("file ", 0) == 0)
                enemy.lines.push_back("file !" + kind.entry.name);
            else if (line.rfind("camouflage ", 0) == 0)
                enemy.lines.push_back(std::string("camouflage ") + INFANTRY_ENEMY_CAMOUFLAGE);
            else
                enemy.lines.push_back(line);
        }
        kinds.push_back(std::move(enemy));
    }
    return kinds;
}

std::vector<InfantryKind> makeKinds() {
    std::vector<InfantryKind> kinds = ownKinds();
    // The camouflage line must be there before the enemy's kinds are made, because enemyKinds
    // replaces such a line but does not add one.
    for (InfantryKind& kind : kinds)
        kind.lines.push_back(std::string("camouflage ") + INFANTRY_OWN_CAMOUFLAGE);
    // enemyKinds returns a vector of its own, so adding to `kinds` inside this loop is no danger
    // to the iteration, and the elements can be moved out. The first side's kinds come first in
    // the result, nine kinds in all.
    for (InfantryKind& kind : enemyKinds(kinds))
        kinds.push_back(std::move(kind));
    return kinds;
}

uint32_t badgeOf(const InfantryKind& kind) {
    const std::string& type = kind.entry.type;
    // The officer is told by name because he shares the type "guner" with the rifleman. An enemy
    // "ru_officer" would not match and would fall through to the rifle badge, but kinds that
    // borrow pictures are never asked for one.
    if (kind.entry.name == "officer")
        return SOLDIER_BADGE_OFFICER;
    if (type == "medic")
        return SOLDIER_BADGE_MEDIC;
    if (type == "miner")
        return SOLDIER_BADGE_MINER;
    if (type == "art")
        return SOLDIER_BADGE_CREW;
    return SOLDIER_BADGE_RIFLE;
}

// The gun crew's figures work at their gun; the other soldiers run, throw and fall.
std::vector<SoldierSpriteBlock> picturesOf(const InfantryKind& kind) {
    return kind.entry.type == "art" ? drawGunCrewBlocks(badgeOf(kind)) : drawSoldierBlocks(badgeOf(kind));
}

// Decides from the lines alone, with no flag in the kind, so the form of the "file" line written
// by enemyKinds and the test here must change together.
bool borrowsPictures(const InfantryKind& kind) {
    for (const std::string& line : kind.lines)
        if (line.rfind("file !", 0) == 0)
            return true;
    return false;
}
} // namespace

const std::vector<InfantryKind>& infantryKinds() {
    // Built on the first call and kept until the process ends, so callers may hold on to the
    // reference.
    static const std::vector<InfantryKind> kinds = makeKinds();
    return kinds;
}

bool writeInfantryDescriptions(const DescWriter& writer, const std::string& folder,
                               std::vector<DescListEntry>& units) {
    // The palette is one file for all soldiers, so it is written once, ahead of the kinds.
    if (!writeBytesFile(folder + "/sold.pl", writeSoldierPalette()))
        return false;
    for (const InfantryKind& kind : infantryKinds()) {
        const std::string& name = kind.entry.name;
        // The test for borrowing comes first, so nothing is drawn for the enemy's kinds.
        if (!borrowsPictures(kind) &&
            !writeBytesFile(folder + "/" + name + ".rs2", writeSoldierSprites(picturesOf(kind))))
            return false;
        if (!writer.writeDesc("units", name, kind.lines))
            return false;
        // The entry is added after the kind's files are written. On a failure `units` therefore
        // holds just the kinds finished before it, and their files remain.
        units.push_back(kind.entry);
    }
    return true;
}
