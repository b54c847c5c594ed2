// The savegame's copy of the mission's ambient sound sources: the file is written back and its
// sources are made again from it.
#include "game/flow/save_file_block.h"
#include "game/flow/save_sections.h"
#include "game/view/view.h"

bool saveWooferBlock(SaveOut& out) {
    return saveFileBlock(out, MIS_WOOFERS_FILE);
}

bool loadWooferBlock(SaveIn& in) {
    in.section("woofers");
    if (!loadFileBlock(in, MIS_WOOFERS_FILE))
        return false;
    // The sources are the local player's sound only: without them (reported) the battle goes on.
    (void)loadWoofers();
    return true;
}
