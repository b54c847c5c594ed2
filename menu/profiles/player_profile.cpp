/*
 * Moves one player record between memory and its gzip file. Both functions check the name before
 * building a path from it, so a refused name opens no stream. Reading reports nothing and leaves a
 * cleared record on failure, while writing returns the outcome.
 */
#include "menu/profiles/player_profile.h"

#include "engine/file/gz_file_stream.h"
#include "menu/profiles/name_list.h"
#include "menu/profiles/profiles_local.h"

#include <array>
#include <string>

namespace {
constexpr char INFO_FILE[] = "info";

std::string infoFileName(const char* name) {
    return profileFolder(name) + INFO_FILE;
}
} // namespace

void PlayerProfile::readInfo(const char* name, LobbyPlayer& record) {
    record = LobbyPlayer{};
    if (!acceptProfileName(name, "reading a profile"))
        return;
    GzFileStream stream;
    if (!stream.open(infoFileName(name).c_str(), OPEN_READ))
        return;
    std::array<uint8_t, LOBBY_PLAYER_SIZE> bytes{};
    uint32_t filled = 0;
    // A read may return fewer bytes than asked for, so the loop continues until the record is
    // full. Bytes that are never reached stay zero.
    while (filled < bytes.size()) {
        const int32_t got = stream.read(bytes.data() + filled, static_cast<uint32_t>(bytes.size() - filled));
        if (got <= 0)
            break;
        filled += static_cast<uint32_t>(got);
    }
    // The bytes of a damaged file are not trusted, not even those before the damage.
    if (stream.failed())
        return;
    ByteReader in(bytes.data(), bytes.size());
    if (!readLobbyPlayer(in, record))
        record = LobbyPlayer{};
}

bool PlayerProfile::writeInfo(const char* name, const LobbyPlayer& record) {
    if (!acceptProfileName(name, "writing a profile"))
        return false;
    ByteWriter out;
    writeLobbyPlayer(out, record);
    GzFileStream stream;
    if (!stream.open(infoFileName(name).c_str(), OPEN_CREATE))
        return false;
    const bool written = stream.write(out.bytes().data(), static_cast<uint32_t>(out.size())) ==
                         static_cast<int32_t>(out.size());
    // closeChecked stands first because && would skip it after a short write.
    return stream.closeChecked() && written;
}
