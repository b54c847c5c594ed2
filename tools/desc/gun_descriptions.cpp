/*
 * Keeps a table of gun kinds and writes each of them twice, under its own name and under the
 * enemy's. The lines in the table name no sounds; these are added once on the way out, before the
 * enemy's lines are derived from the result, so both twins carry them. The twins also share the
 * bytes of the hot points and of the sprite pack, and differ in the colour file, the name and the
 * description. Packs are drawn through a table keyed by the layout, so asking again for the same
 * gun gives a copy.
 */
#include "tools/desc/gun_descriptions.h"

#include "tools/audio/demo_sound_names.h"
#include "tools/desc/enemy_kinds.h"
#include "tools/sprite/col_writer.h"
#include "tools/sprite/memo_table.h"
#include "tools/sprite/sprite_pack_writer.h"
#include "tools/sprite/unit_icons.h"

namespace {
// Ranges, dead zones and speeds are in pixels (a cell is 32), reloads in ticks; pairs run from a new
// crew's value to a fully skilled one's.
std::vector<GunKind> makeGunKinds() {
    // Each entry gives type, name, layout and lines, in the order of GunKind's fields. As an
    // example of the units, the anti-tank gun's "shot_range 288 352" reaches 9 cells with a new
    // crew and 11 with a skilled one.
    return {
        {"atg",
         "pak",
         GUN_LAYOUT,
         {"- anti-tank gun",
          "name Anti-tank gun",
          "shortname AT gun",
          iconLine(ICON_AT_GUN),
          "file pak",
          "art art",
          "health 60",
          "selector 16",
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
          "ammo1 24",
          "shot_id shell",
          "shot_animation gunflash",
          "shot_damage 90 120",
          "shot_range 288 352",
          "shot_deadzone 32 32",
          "shot_speed 24 32",
          "shot_accuracy 20 10",
          "shot_reloadtime 60 40",
          "shot_expa 100 200",
          "shot_useammo 1 1",
          "newtypegaub 0"}},
        {"gaub",
         "howitzer",
         HOWITZER_LAYOUT,
         {"- howitzer",
          "name Howitzer",
          "shortname Howitzer",
          iconLine(ICON_HOWITZER),
          "file howitzer",
          "art art",
          "health 80",
          "selector 16",
          "sight 4 6",
          "targettype gun",
          "engine whell",
          "movespeed 0.2 0.3",
          "turndelay 6 8",
          "gunturndelay 5",
          "soldtomove 2",
          "maxgund 4",
          "twosoldbonus burstreload",
          "canbetowed heavy",
          "stock 2",
          "ammo1 16",
          "shot_id shell",
          "shot_animation gunflash",
          "shot_damage 120 160",
          "shot_range 640 800",
          "shot_deadzone 160 160",
          "shot_speed 16 20",
          "shot_accuracy 48 24",
          "shot_reloadtime 150 110",
          "shot_burstshots 2 3",
          "shot_burstreloadtime 300 220",
          "shot_expa 100 200",
          "shot_useammo 1 1"}},
        // Against the ground the anti-aircraft gun fires bursts of bullets, at planes shells, whose
        // flight its aim leads by their speed.
        {"szenit",
         "flak",
         SZENIT_LAYOUT,
         {"- anti-aircraft gun",
          "name Anti-aircraft gun",
          "shortname AA gun",
          iconLine(ICON_AA_GUN),
          "file flak",
          "art art",
          "health 50",
          "selector 16",
          "sight 6 9",
          "targettype gun",
          "engine whell",
          "movespeed 0.25 0.5",
          "turndelay 2 3",
          "gunturndelay 1",
          "twosoldbonus accuracy",
          "canbetowed light",
          "ammo1 200",
          "ammo2 60",
          "shot_id bullet",
          "shot_animation mgflash",
          "shot_damage 8 12",
          "shot_range 192 256",
          "shot_accuracy 16 8",
          "shot_reloadtime 16 10",
          "shot_burstshots 4 4",
          "shot_useammo 1 1",
          "shot1_id shell",
          "shot1_animation gunflash",
          "shot1_damage 30 40",
          "shot1_range 480 576",
          "shot1_deadzone 64 64",
          "shot1_speed 32 40",
          "shot1_accuracy 24 12",
          "shot1_reloadtime 24 16",
          "shot1_burstshots 2 4",
          "shot1_useammo 2 1"}},
    };
}

// A gun's lines with the sound of each weapon: a gun's shot for shells, a machine gun's burst for
// bullets.
std::vector<std::string> withShotSounds(std::vector<std::string> lines) {
    // The count is taken before the loop, so only the lines passed in are examined while the sound
    // lines gather at the end.
    const size_t count = lines.size();
    for (size_t i = 0; i < count; ++i) {
        // A copy, not a reference: the push_back below may reallocate the vector, and a reference
        // into it would then dangle.
        const std::string line = lines[i];
        const size_t id = line.find("_id ");
        // For "shot1_id shell" the mark is found at 5, so "shot1" becomes the start of
        // "shot1_sound" and the word from 9 on, "shell", picks the gun's sound. Any other word
        // gets the machine gun's.
        if (line.rfind("shot", 0) == 0 && id != std::string::npos)
            lines.push_back(line.substr(0, id) + "_sound " +
                            (line.substr(id + 4) == "shell" ? DEMO_SOUND_GUN : DEMO_SOUND_MACHINE_GUN));
    }
    return lines;
}

std::vector<uint8_t> drawGunPack(const GunSpriteLayout& layout, std::vector<uint8_t>& col) {
    SpritePalette palette;
    // Drawing fills the palette, so the colour file can be written only after the frames are
    // drawn.
    const std::vector<std::vector<uint8_t>> frames = drawGunFrames(layout.look, palette);
    col = writeCol(palette);
    return writeSpritePack(frames);
}
} // namespace

const std::vector<GunKind>& gunKinds() {
    static const std::vector<GunKind> kinds = makeGunKinds();
    return kinds;
}

std::vector<uint8_t> gunSpritePack(const GunSpriteLayout& layout, std::vector<uint8_t>& col) {
    // The whole layout is the key, although the drawing reads nothing of it but the look.
    static MemoTable<GunSpriteLayout, PackedSprites> packs;
    // Both lambdas hold references to this call's variables, so they must be run before it
    // returns.
    const auto draw = [&layout](std::vector<uint8_t>& c) { return drawGunPack(layout, c); };
    return packs.get(layout, [&draw] { return PackedSprites::of(draw); }).copyOut(col);
}

std::vector<uint8_t> gunEnemyCol(const GunSpriteLayout& layout) {
    // The frames are dropped, since only the palette they leave behind is wanted. Unlike the pack,
    // this result is not kept, so each call draws again.
    SpritePalette palette;
    (void)drawGunFrames(layout.look, palette);
    return writeCol(gunEnemyPalette(palette));
}

UnitPointTable gunTowPoints() {
    // The tow points are the first of a look's hot tables. No kind is asked for: the anti-tank
    // gun's points are the answer for every gun.
    return gunHotTables(GunLook::ANTI_TANK)[0];
}

bool writeGunDescriptions(const DescWriter& writer, const std::string& folder,
                          std::vector<DescListEntry>& units) {
    for (const GunKind& kind : gunKinds()) {
        std::vector<uint8_t> col;
        // This call also fills `col`, which has to happen before the colour file is written below.
        const std::vector<uint8_t> pack = gunSpritePack(kind.layout, col);
        const std::vector<uint8_t> hot = writeUnitHot(gunHotTables(kind.layout.look));
        const std::vector<std::string> lines = withShotSounds(kind.lines);
        const std::string enemy = enemyKindName(kind.name);
        const std::string base = folder + "/" + kind.name;
        const std::string enemyBase = folder + "/" + enemy;
        // The chain stops at the first failure. Files already written stay in the folder, and
        // `units` keeps the entries of the kinds finished before.
        if (!writeBytesFile(base + ".hot", hot) || !writeBytesFile(base + ".pck", pack) ||
            !writeColFile(base + ".col", col) || !writer.writeDesc("units", kind.name, lines) ||
            !writeBytesFile(enemyBase + ".hot", hot) || !writeBytesFile(enemyBase + ".pck", pack) ||
            !writeColFile(enemyBase + ".col", gunEnemyCol(kind.layout)) ||
            !writer.writeDesc("units", enemy, enemyKindLines(lines)))
            return false;
        // Both entries are added only once all eight files of the pair are written, so the list
        // never names a gun whose files failed. The twin keeps the type and differs by name.
        units.push_back({kind.type, kind.name});
        units.push_back({kind.type, enemy});
    }
    return true;
}
