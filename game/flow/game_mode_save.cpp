// The game mode's savegame section: kills and losses per player and unit class, the scores, the local
// player's end code and exit wish; 824 bytes. The capture-the-flags mode writes its own state after
// them (flags_mode_save.cpp).
#include "game/flow/flow.h"

namespace {

// The name a refusal of this section gives in the log.
constexpr char SECTION_NAME[] = "game mode";

void saveTable(SaveOut& out, const uint32_t (&table)[GAME_STAT_PLAYERS][GAME_STAT_CLASSES]) {
    for (const auto& row : table)
        for (const uint32_t value : row)
            out.u32(value);
}

void loadTable(SaveIn& in, uint32_t (&table)[GAME_STAT_PLAYERS][GAME_STAT_CLASSES]) {
    for (auto& row : table)
        for (uint32_t& value : row)
            value = in.u32();
}

} // namespace

bool CGame::saveState(SaveOut& out) {
    saveTable(out, kills);
    saveTable(out, losses);
    for (const int32_t value : score)
        out.i32(value);
    out.i32(result);
    out.i32(exitRequest);
    return out.ok();
}

bool CGame::loadState(SaveIn& in) {
    in.section(SECTION_NAME);
    loadTable(in, kills);
    loadTable(in, losses);
    for (int32_t& value : score)
        value = in.i32();
    const uint32_t code = in.u32();
    const uint32_t exit = in.u32();
    if (!in.within(code, GAME_RESULT_UNDECIDED, "an end code out of range") ||
        !in.within(exit, GAME_EXIT_RESTART, "an exit wish out of range"))
        return false;
    result = static_cast<int32_t>(code);
    exitRequest = static_cast<int32_t>(exit);
    return in.ok();
}

// The single mode keeps no references.
bool CGame::relocate() {
    return true;
}
