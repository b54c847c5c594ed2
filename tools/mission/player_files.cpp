/*
 * Encodes the players of a mission for single and network play. Single play puts everything into
 * "mis_players"; network play splits it, with the players in "mplay_info" and the nation blocks in
 * "mis_players". Both forms of "mis_players" share the plane group and drop cargo layout, and
 * fields go out one by one in file order.
 */
#include "tools/mission/player_files.h"

#include "engine/bytes/byte_writer.h"

#include <algorithm>

namespace {
constexpr size_t NAME_FIELD = 32;
constexpr size_t UNIT_TYPE_FIELD = 16;
constexpr size_t NATION_HEAD_PADDING = 4; // the bytes of the 37-byte head after the entry direction
constexpr uint32_t MPLAY_INFO_UNUSED = 0; // the word after the local index
constexpr char MIS_PLAYERS[] = "mis_players";
constexpr char MPLAY_INFO[] = "mplay_info";

// 44 bytes.
void writePlaneGroup(ByteWriter& out, const PlaneGroupRecord& group) {
    writeFixedText(out, group.type, NAME_FIELD);
    out.writeU32(group.planes);
    out.writeU32(group.allowance);
    out.writeU32(group.seconds);
}

// 70 bytes.
void writeDropCargo(ByteWriter& out, const DropCargoRecord& cargo) {
    out.writeU8(cargo.value);
    // Each type takes 16 bytes and each count one, so four of both give 2 + 64 + 4 = 70.
    out.writeU8(cargo.experiencePercent);
    for (const std::string& type : cargo.unitTypes)
        writeFixedText(out, type, UNIT_TYPE_FIELD);
    for (uint8_t count : cargo.counts)
        out.writeU8(count);
}

// Serves both player and nation records. All plane groups come before the first drop cargo, and
// neither list's size is written, so the layout relies on fixed numbers of them.
template <class Record> void writeSupport(ByteWriter& out, const Record& record) {
    for (const PlaneGroupRecord& group : record.planeGroups)
        writePlaneGroup(out, group);
    for (const DropCargoRecord& cargo : record.dropCargo)
        writeDropCargo(out, cargo);
}

std::vector<uint8_t> singlePlayersBytes(const SinglePlayers& players) {
    ByteWriter out;
    out.writeU32(static_cast<uint32_t>(players.players.size()));
    for (const SinglePlayerRecord& player : players.players) {
        writeFixedText(out, player.name, NAME_FIELD);
        out.writeU8(player.side);
        out.writeU16(player.colour);
        out.writeU8(player.nation);
        out.writeU8(player.entryDirection);
        writeSupport(out, player);
    }
    return out.take();
}

std::vector<uint8_t> mplayInfoBytes(const NetworkPlayers& players) {
    ByteWriter out;
    out.writeU32(static_cast<uint32_t>(players.localIndex));
    out.writeU32(MPLAY_INFO_UNUSED);
    // No player count is written. A record takes 32 + 4 + 1 + 1 + 2 = 40 bytes, so record k starts
    // at byte 8 + 40k.
    for (const StartPlayerRecord& player : players.startPlayers) {
        writeFixedText(out, player.name, NAME_FIELD);
        out.writeU32(player.playerId);
        out.writeU8(player.nation);
        out.writeU8(player.team);
        out.writeU16(player.colour);
    }
    return out.take();
}

std::vector<uint8_t> networkMisPlayersBytes(const NetworkPlayers& players) {
    ByteWriter out;
    out.writeU32(0); // not read in network play
    for (const NationBlockRecord& nation : players.nations) {
        writeFixedText(out, nation.name, NAME_FIELD);
        out.writeU8(nation.entryDirection);
        // Brings the head to 32 + 1 + 4 = 37 bytes, the size of the single player head (32 + 1 + 2
        // + 1 + 1), so the support data starts at the same offset in both.
        for (size_t i = 0; i < NATION_HEAD_PADDING; ++i)
            out.writeU8(0);
        writeSupport(out, nation);
    }
    return out.take();
}
} // namespace

bool writeSinglePlayers(const std::string& gameFolder, const SinglePlayers& players, ExchangeCut cut,
                        std::string& error) {
    return writeExchangeFile(gameFolder, MIS_PLAYERS, singlePlayersBytes(players), cut, error);
}

bool writeNetworkPlayers(const std::string& gameFolder, const NetworkPlayers& players,
                         ExchangeCut mplayInfoCut, ExchangeCut misPlayersCut, std::string& error) {
    // "mis_players" is attempted only after "mplay_info" succeeded; if the second write fails, the
    // first file is not taken back.
    return writeExchangeFile(gameFolder, MPLAY_INFO, mplayInfoBytes(players), mplayInfoCut, error) &&
           writeExchangeFile(gameFolder, MIS_PLAYERS, networkMisPlayersBytes(players), misPlayersCut, error);
}
