/*
 * Builds the whole of menu.sav in memory, a head with the player's name set and then a state
 * bundle of one 32-bit word per item between its two marks, and writes it to the folder in one go.
 */
#include "tools/demo/demo_menu_sav.h"

#include "engine/bytes/byte_writer.h"
#include "menu/net/state_bundle.h"
#include "menu/single_menu_sav.h"

#include <filesystem>
#include <fstream>

namespace {
constexpr const char* DEMO_MENU_PLAYER = "Player";
} // namespace

bool writeDemoSingleMenuSav(const std::string& folder, std::string& error) {
    SingleMenuBlock block;
    block.playerName = DEMO_MENU_PLAYER;
    ByteWriter out;
    const std::vector<uint8_t> head = writeSingleMenuSavHead(block);
    out.writeBytes(head.data(), head.size());
    // No campaign runs: every state file is missing, and a minimap that is missing has size 0.
    out.writeU32(STATE_BUNDLE_START);
    for (const StateBundleItem& item : STATE_BUNDLE_ITEMS)
        out.writeU32(item.minimap ? 0 : STATE_ITEM_MISSING);
    out.writeU32(STATE_BUNDLE_END);
    const std::vector<uint8_t> bytes = out.take();
    const std::filesystem::path path = std::filesystem::path(folder) / "XCHNG" / "menu.sav";
    // A failure to create the folder is not reported here: the stream then cannot open, and the
    // check after the write returns the error.
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file.good()) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}
