// Files carried inside a savegame, and the menu's block ahead of the scrambler header.
#include "game/flow/save_file_block.h"

#include "engine/file/file_stream.h"
#include "engine/file/stream_copy.h"
#include "engine/file/stream_fields.h"
#include "engine/log/debug_log.h"
#include "game/flow/flow.h"
#include "game/flow/save_sections.h"

#include <vector>

bool saveFileBlock(SaveOut& out, const char* path) {
    FileStream file;
    if (file.open(path, OPEN_READ) == 0) {
        // An empty file also gives length 0, so loading cannot tell it from one that could not be
        // opened and creates an empty file for both.
        out.u32(0);
        return out.ok();
    }
    std::vector<uint8_t> bytes;
    const bool read = readStreamToEnd(file, bytes);
    file.close();
    // Tested before the length goes out, so no length is written without its bytes.
    if (!read || bytes.size() > SAVE_FILE_BLOCK_MOST) {
        logf("%s: %s cannot be carried in the savegame\n", SaveGame::SAVER_TAG, path);
        out.fail();
        return false;
    }
    out.u32(static_cast<uint32_t>(bytes.size()));
    out.bytes(bytes.data(), bytes.size());
    return out.ok();
}

bool loadFileBlock(SaveIn& in, const char* path) {
    const uint32_t length = in.u32();
    if (!in.within(length, SAVE_FILE_BLOCK_MOST, "a carried file is too long"))
        return false;
    std::vector<uint8_t> bytes;
    // The bytes are all in memory before the target is opened, so a savegame cut short here leaves
    // an existing file at path as it was.
    if (!readStreamBytes(in.stream(), length, bytes))
        return in.refuse("a carried file ends early");
    FileStream file;
    // Reached for length 0 too, which replaces an existing file with an empty one.
    if (file.open(path, OPEN_CREATE | OPEN_MAKE_FOLDER) == 0 || !writeStreamBytes(file, bytes))
        return in.refuse("a carried file cannot be written");
    return in.ok();
}

bool saveMenuSavBlock(SaveOut& out) {
    return saveFileBlock(out, MENU_SAV_FILE);
}
