/*
 * Turns the single-player menu block into bytes and back, for a save head in one of two layouts.
 * The stream reader picks the layout from the first word, decodes into a local copy and hands that
 * over only when the head was good. The upgrade holds the whole file in memory, decodes the old
 * head, encodes a new one and appends the remaining bytes unchanged. Writer and readers share one
 * field order and have to change together.
 */
#include "menu/single_menu_sav.h"

#include "engine/bytes/byte_reader.h"
#include "engine/bytes/byte_writer.h"
#include "engine/file/file_stream.h"
#include "engine/file/stream_copy.h"
#include "engine/file/stream_fields.h"
#include "menu/fixed_text.h"

namespace {

// 300 bytes: 32 of player name, 256 of mission file and three 4-byte words.
constexpr uint32_t BLOCK_BYTES_AFTER_VERSION = SINGLE_MENU_BLOCK_BYTES - 4;

// The block's fields after its version word.
void writeBlockBody(ByteWriter& out, const SingleMenuBlock& block) {
    writeFieldText(out, block.playerName, SINGLE_MENU_NAME_BYTES);
    writeFieldText(out, block.missionFile, SINGLE_MENU_MISSION_BYTES);
    out.writeU32(block.campaign);
    out.writeU32(block.mission);
    out.writeU32(block.difficulty);
}

// Player name, mission file name, campaign and mission: the fields both forms share, in their order.
[[nodiscard]] bool readSharedFields(ByteReader& in, SingleMenuBlock& block) {
    if (!readFieldText(in, SINGLE_MENU_NAME_BYTES, block.playerName) ||
        !readFieldText(in, SINGLE_MENU_MISSION_BYTES, block.missionFile))
        return false;
    block.campaign = in.readU32();
    block.mission = in.readU32();
    return in.ok();
}

// Takes exactly 300 bytes: a shorter input fails ok(), a longer one leaves bytes over. The version
// stays as the caller set it.
[[nodiscard]] bool readBlockBody(const std::vector<uint8_t>& bytes, SingleMenuBlock& block) {
    ByteReader in(bytes.data(), bytes.size());
    if (!readSharedFields(in, block))
        return false;
    block.difficulty = in.readU32();
    return in.ok() && in.remaining() == 0;
}

[[nodiscard]] bool readOlderBlock(const std::vector<uint8_t>& bytes, SingleMenuBlock& block) {
    ByteReader in(bytes.data(), bytes.size());
    if (!readSharedFields(in, block) || in.remaining() != 0)
        return false;
    // The older bytes hold neither value. A version below 271 would make the block, once written,
    // read back as a version word alone.
    block.version = SINGLE_MENU_VERSION;
    block.difficulty = SINGLE_MENU_DEFAULT_DIFFICULTY;
    return true;
}

// The older form's head: its first word was already read as `first`.
[[nodiscard]] bool readOlderHead(Stream& stream, uint32_t first, SingleMenuBlock& block) {
    std::vector<uint8_t> rest;
    // Without a marker, the first word is really the first four bytes of the player name. It goes
    // back in front of the 292 bytes read here, giving the 296 that readOlderBlock wants.
    if (!readStreamBytes(stream, OLD_SINGLE_MENU_BLOCK_BYTES - 4, rest))
        return false;
    ByteWriter whole;
    whole.writeU32(first);
    whole.writeBytes(rest.data(), rest.size());
    return readOlderBlock(whole.take(), block);
}

} // namespace

std::vector<uint8_t> writeSingleMenuBlock(const SingleMenuBlock& block) {
    ByteWriter out;
    out.writeU32(block.version);
    writeBlockBody(out, block);
    return out.take();
}

bool readSingleMenuBlock(const std::vector<uint8_t>& bytes, SingleMenuBlock& block) {
    if (bytes.size() != SINGLE_MENU_BLOCK_BYTES)
        return false;
    SingleMenuBlock read;
    read.version = ByteReader(bytes.data(), bytes.size()).readU32();
    if (!readBlockBody(std::vector<uint8_t>(bytes.begin() + 4, bytes.end()), read))
        return false;
    block = read;
    return true;
}

std::vector<uint8_t> writeSingleMenuSavHead(const SingleMenuBlock& block) {
    ByteWriter out;
    out.writeU32(SINGLE_MENU_SAV_MARKER);
    const std::vector<uint8_t> body = writeSingleMenuBlock(block);
    out.writeBytes(body.data(), body.size());
    return out.take();
}

bool writeSingleMenuSavHead(Stream& stream, const SingleMenuBlock& block) {
    return writeStreamBytes(stream, writeSingleMenuSavHead(block));
}

bool readSingleMenuSavHead(Stream& stream, SingleMenuBlock& block, SingleMenuSavForm& form) {
    uint32_t first = 0;
    if (!readStreamU32(stream, first))
        return false;
    // Starts from the caller's values, not the defaults: a head below version 271 carries no other
    // fields, and these must survive the assignment at the end.
    SingleMenuBlock read = block;
    if (first != SINGLE_MENU_SAV_MARKER) {
        if (!readOlderHead(stream, first, read))
            return false;
        block = read;
        form = SINGLE_MENU_SAV_OLDER;
        return true;
    }
    if (!readStreamU32(stream, read.version))
        return false;
    // With version 270 the head ends here, after 8 bytes; with 271 another 300 follow and the head
    // is 308 bytes long.
    if (read.version >= SINGLE_MENU_FULL_BLOCK_VERSION) {
        std::vector<uint8_t> body;
        if (!readStreamBytes(stream, BLOCK_BYTES_AFTER_VERSION, body) || !readBlockBody(body, read))
            return false;
    }
    block = read;
    form = SINGLE_MENU_SAV_CURRENT;
    return true;
}

bool upgradeSingleMenuSav(const char* name) {
    std::vector<uint8_t> bytes;
    {
        // The inner scope destroys the reading stream before the same name is opened for writing.
        FileStream file;
        if (file.open(name, OPEN_READ) == 0 || !readStreamToEnd(file, bytes))
            return false;
    }
    if (bytes.size() >= 4 && ByteReader(bytes.data(), 4).readU32() == SINGLE_MENU_SAV_MARKER)
        return true;
    if (bytes.size() < OLD_SINGLE_MENU_BLOCK_BYTES)
        return false;
    SingleMenuBlock block;
    if (!readOlderBlock(std::vector<uint8_t>(bytes.begin(), bytes.begin() + OLD_SINGLE_MENU_BLOCK_BYTES),
                        block))
        return false;
    // The head grows from 296 to 308 bytes, so a file of 1000 bytes becomes 1012. It is built
    // completely before the file is opened for writing.
    std::vector<uint8_t> upgraded = writeSingleMenuSavHead(block);
    upgraded.insert(upgraded.end(), bytes.begin() + OLD_SINGLE_MENU_BLOCK_BYTES, bytes.end());
    FileStream file;
    return file.open(name, OPEN_CREATE) != 0 && writeStreamBytes(file, upgraded);
}
