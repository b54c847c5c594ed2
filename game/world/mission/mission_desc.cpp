// The mission description file: read line by line to its end, its content not used.
#include "engine/file/file_stream.h"
#include "game/world/mission/mission.h"

namespace {
constexpr int32_t LINE_SIZE = 256; // a longer line comes in pieces, which is all the same here
} // namespace

bool readMissionDesc() {
    FileStream file;
    if (!file.open(MISSION_DESC_FILE, OPEN_READ))
        return true;
    char line[LINE_SIZE];
    while (file.readLine(line, LINE_SIZE) >= 0) {
    }
    return true;
}
