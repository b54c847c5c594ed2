// The savegame's copy of the mission description file, written back before the loaded mission's
// description is read again.
#include "game/flow/save_file_block.h"
#include "game/flow/save_sections.h"
#include "game/world/mission/mission.h"

bool saveMissionDescFile(SaveOut& out) {
    return saveFileBlock(out, MISSION_DESC_FILE);
}

bool loadMissionDescFile(SaveIn& in) {
    in.section("mission description");
    return loadFileBlock(in, MISSION_DESC_FILE);
}
