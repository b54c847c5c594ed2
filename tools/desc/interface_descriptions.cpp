/*
 * Writes the battle interface's graphics, animations and scripts into one folder and lists the
 * animation descriptions for the "animat" list. The list entries, the mouse script and the
 * animation files all draw on cursorAnimations, so their names agree as long as that table is
 * their one source. The writer carries a single flag through its steps: after the first failure
 * nothing more is written, and the reason is given at the end.
 */
#include "tools/desc/interface_descriptions.h"

#include "tools/audio/demo_sound_names.h"
#include "tools/pack/record_pack_writer.h"
#include "tools/sprite/ani_writer.h"
#include "tools/sprite/col_writer.h"
#include "tools/sprite/interface_art.h"
#include "tools/sprite/menu_art.h"
#include "tools/sprite/message_box_art.h"

#include <fstream>

namespace {
constexpr uint8_t ANI_FORMAT_PLAIN = 0;
// This name and the next are each used for the list entry, the description file and the script
// line, which must agree.
constexpr const char* MINIMAP_MARKS = "miniani";
constexpr const char* ORDER_MARKER = "mapack";

// The line that names one animation file in its description: file, variants, speed, and preloaded,
// since cursors and markers are shown from the first frame on.
std::string fileLine(const InterfaceAnimation& animation) {
    // An animation with file "cur", 2 variants and speed "4" gives "cur 2 4 1".
    return animation.file + " " + std::to_string(animation.variants) + " " + animation.speed + " 1";
}

bool writeAnimationFiles(const std::string& folder, const InterfaceAnimation& animation) {
    const std::string base = folder + "/" + animation.file;
    return writeAniFile(base + ".ani", ANI_FORMAT_PLAIN, animation.frames) &&
           writeColFile(base + ".col", animation.col);
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    // If the file could not be opened, the stream is already in a failed state: the write does
    // nothing and the result below is false.
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file.good();
}
} // namespace

std::vector<DescListEntry> interfaceAnimationEntries() {
    std::vector<DescListEntry> entries;
    // One entry for each cursor's whole animation; its sub-animations are named inside that
    // description and get no entries.
    for (const CursorAnimation& cursor : cursorAnimations())
        entries.push_back({"animat", cursor.animation});
    entries.push_back({"animat", MINIMAP_MARKS});
    entries.push_back({"animat", ORDER_MARKER});
    return entries;
}

std::vector<std::string> interfaceScriptLines() {
    const std::string click = DEMO_SOUND_CLICK;
    std::vector<std::string> lines = {"- sounds and markers of the battle interface", "clicksound " + click};
    // Voices: every nation gets the speech the demo has, planes of every kind alike.
    static const char* const NATIONS[] = {"german", "japanese", "british", "american", "russian"};
    // Each nation gets 14 lines: three here, two for each of the five plane kinds 0 to 4, and one
    // for the spy, which makes 70 for the five nations.
    for (const char* nation : NATIONS) {
        const std::string n = nation;
        lines.push_back("sayunderattack " + n + " " + DEMO_SOUND_SOLDIER_HIT);
        lines.push_back("saychatmessage " + n + " " + click);
        lines.push_back("sayaviation " + n + " " + DEMO_SOUND_TANKER_SELECT);
        for (int32_t kind = 0; kind < 5; ++kind) {
            lines.push_back("sayplanes_sel " + n + " " + std::to_string(kind) + " " +
                            DEMO_SOUND_TANKER_SELECT);
            lines.push_back("sayplanes_go " + n + " " + std::to_string(kind) + " " + DEMO_SOUND_TANKER_MOVE);
        }
        lines.push_back("sayspy_nextwp " + n + " " + DEMO_SOUND_SOLDIER_MOVE);
    }
    lines.push_back("snd_checkgamesound " + std::string(DEMO_SOUND_GUN));
    lines.push_back("snd_checkinterfacesound " + click);
    lines.push_back("snd_menuopen " + click);
    lines.push_back("snd_menuclose " + click);
    // The first word is the key and the second the animation's name. They happen to be the same
    // word, here and for "mapack", so renaming the animation must leave the key alone.
    lines.push_back(std::string("miniani ") + MINIMAP_MARKS);
    lines.push_back("underattackinterval 10");
    lines.push_back(std::string("mapack ") + ORDER_MARKER);
    lines.push_back("mapacklevel fl_select");
    return lines;
}

std::vector<std::string> mouseScriptLines() {
    std::vector<std::string> lines = {"- the mouse cursors: cursor name, animation"};
    for (const CursorAnimation& cursor : cursorAnimations())
        lines.push_back("mouse " + cursor.cursor + " " + cursor.animation);
    return lines;
}

bool writeInterfaceFiles(const std::string& folder, std::string& error) {
    const DescWriter w(folder);
    // The && chain stops at the first file that fails, and `ok` then holds back every write below.
    bool ok = writeRecordPackFile(folder + "/panel.dat", panelRecords()) &&
              writeRecordPackFile(folder + "/icon.res", iconRecords()) &&
              writeBytes(folder + "/icon.pl", iconPalette()) &&
              writeBytes(folder + "/txtzl.pck", ziplineFont()) &&
              writeRecordPackFile(folder + "/msgb.dat", messageBoxRecords()) &&
              writeRecordPackFile(folder + "/menu.dat", menuRecords());
    for (const CursorAnimation& cursor : cursorAnimations()) {
        std::vector<std::string> lines = {"- mouse cursor " + cursor.cursor + ", one file per sub-animation"};
        // The lines follow the order of the sub-animations. They are still gathered after a
        // failure, but then go nowhere, since the description is written only while `ok` holds.
        for (const InterfaceAnimation& sub : cursor.subAnimations) {
            ok = ok && writeAnimationFiles(folder, sub);
            lines.push_back(fileLine(sub));
        }
        ok = ok && w.writeDesc("animat", cursor.animation, lines);
    }
    std::vector<std::string> marks = {"- minimap alert marks, one file per mark kind"};
    for (const InterfaceAnimation& kind : minimapMarkAnimations()) {
        ok = ok && writeAnimationFiles(folder, kind);
        marks.push_back(fileLine(kind));
    }
    ok = ok && w.writeDesc("animat", MINIMAP_MARKS, marks);
    const InterfaceAnimation& marker = orderMarkerAnimation();
    // The marker is a single animation, so its description has one file line after the comment.
    ok = ok && writeAnimationFiles(folder, marker) &&
         w.writeDesc("animat", ORDER_MARKER, {"- order marker", fileLine(marker)});
    ok = ok && w.writeLines("misc\\interface", interfaceScriptLines()) &&
         w.writeLines("misc\\mouse", mouseScriptLines());
    // The reason names the folder, not the file that failed. On success `error` is left as the
    // caller had it.
    if (!ok)
        error = "cannot write the interface files in " + folder;
    return ok;
}
