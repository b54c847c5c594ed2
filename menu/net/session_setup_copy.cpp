/*
 * Packs a SessionSetup into consecutive 32-bit words and unpacks it again. Both functions walk the
 * fields in the same order, so a change to one needs the same change in the other and in
 * SESSION_SETUP_COPY_BYTES.
 */
#include "menu/net/session_setup_copy.h"

#include "engine/bytes/byte_reader.h"
#include "engine/bytes/byte_writer.h"

std::vector<uint8_t> writeSessionSetupCopy(const SessionSetup& setup) {
    ByteWriter out;
    out.writeU32(setup.reserved);
    out.writeI32(setup.network);
    out.writeU32(setup.difficulty);
    // Three words before, these six and six after make 15, and 15 x 4 = 60 bytes.
    for (uint32_t word : setup.flagsOptions)
        out.writeU32(word);
    out.writeU32(setup.loadSave);
    out.writeU32(setup.replayMode);
    out.writeU32(setup.tickMs);
    out.writeU32(setup.turnTicks);
    out.writeU32(setup.seed);
    out.writeU32(setup.scrambleNetSaves);
    return out.take();
}

bool readSessionSetupCopy(const std::vector<uint8_t>& bytes, SessionSetup& setup) {
    if (bytes.size() != SESSION_SETUP_COPY_BYTES)
        return false;
    ByteReader in(bytes.data(), bytes.size());
    // Decoding into a local keeps the caller's setup intact if a read fails.
    SessionSetup read{};
    read.reserved = in.readU32();
    read.network = in.readI32();
    read.difficulty = in.readU32();
    for (uint32_t& word : read.flagsOptions)
        word = in.readU32();
    read.loadSave = in.readU32();
    read.replayMode = in.readU32();
    read.tickMs = in.readU32();
    read.turnTicks = in.readU32();
    read.seed = in.readU32();
    read.scrambleNetSaves = in.readU32();
    if (!in.ok())
        return false;
    setup = read;
    return true;
}
