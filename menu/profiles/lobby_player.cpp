/*
 * Converts a LobbyPlayer to and from its fixed-width record, five text fields followed by five
 * single bytes. Writer and reader take the fields in the same order with the same widths, so the
 * offsets don't depend on the texts' lengths.
 */
#include "menu/profiles/lobby_player.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// The text cut to the width, then zeros up to it.
void writeField(ByteWriter& out, const std::string& text, size_t width) {
    // The zeroed buffer supplies the padding: "abc" in a field of 16 becomes 3 letters and 13
    // zeros.
    std::vector<uint8_t> field(width, 0);
    std::memcpy(field.data(), text.data(), std::min(text.size(), width));
    out.writeBytes(field.data(), field.size());
}

// The text up to its first zero, or the whole field when it has none.
bool readField(ByteReader& in, size_t width, std::string& text) {
    std::vector<char> field(width, '\0');
    if (!in.readBytes(field.data(), field.size()))
        return false;
    text.assign(field.begin(), std::find(field.begin(), field.end(), '\0'));
    return true;
}
} // namespace

void writeLobbyPlayer(ByteWriter& out, const LobbyPlayer& player) {
    writeField(out, player.name, LOBBY_PLAYER_NAME_WIDTH);
    writeField(out, player.realname, LOBBY_PLAYER_REALNAME_WIDTH);
    writeField(out, player.clan, LOBBY_PLAYER_CLAN_WIDTH);
    writeField(out, player.webAddress, LOBBY_PLAYER_WEB_ADDRESS_WIDTH);
    writeField(out, player.info, LOBBY_PLAYER_INFO_WIDTH);
    // The texts take 32 + 20 + 16 + 25 + 25 = 118 bytes; these five bring the record to 123.
    out.writeU8(player.nation);
    out.writeU8(player.colour);
    out.writeU8(player.team);
    out.writeU8(player.ready);
    out.writeU8(player.downloadPercent);
}

bool readLobbyPlayer(ByteReader& in, LobbyPlayer& player) {
    LobbyPlayer read;
    // The chain stops at the first text that runs short; the byte reads below still run, but their
    // values are then discarded.
    bool ok = readField(in, LOBBY_PLAYER_NAME_WIDTH, read.name) &&
              readField(in, LOBBY_PLAYER_REALNAME_WIDTH, read.realname) &&
              readField(in, LOBBY_PLAYER_CLAN_WIDTH, read.clan) &&
              readField(in, LOBBY_PLAYER_WEB_ADDRESS_WIDTH, read.webAddress) &&
              readField(in, LOBBY_PLAYER_INFO_WIDTH, read.info);
    read.nation = in.readU8();
    read.colour = in.readU8();
    read.team = in.readU8();
    read.ready = in.readU8();
    read.downloadPercent = in.readU8();
    // readU8 returns no status of its own, so a shortage in the last five bytes shows only in
    // in.ok().
    if (!ok || !in.ok())
        return false;
    player = std::move(read);
    return true;
}
