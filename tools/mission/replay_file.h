#pragma once
// Writes replay files ("XCHNG\STATE\replayer" under a game folder) as the game records them: the
// head that the menu writes ahead of a recording, then camera and pack records. The game skips the
// head; this writer fills it with zero bytes.
//
// Records (little-endian), each opened by a 4-byte tag:
//   "SOP>"  i32 camera x, i32 camera y, u32 tick
//   "TKP>"  u32 pause word, u8 peer, u16 length, length bytes of the pack
#include "engine/bytes/byte_writer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr const char* REPLAY_FILE_PATH = "XCHNG/STATE/replayer";
constexpr size_t REPLAY_HEAD_BYTES = 805;

class ReplayWriter {
  public:
    // Starts with the head, or with nothing for the records alone.
    explicit ReplayWriter(bool withHead = true);
    ReplayWriter& camera(int32_t x, int32_t y, uint32_t tick);
    ReplayWriter& pack(uint32_t pause, uint8_t peer, const std::vector<uint8_t>& bytes);
    const std::vector<uint8_t>& bytes() const { return out_.bytes(); }

  private:
    ByteWriter out_;
};

// Writes bytes to gameFolder/REPLAY_FILE_PATH, making the folders; false, with a reason, on failure.
[[nodiscard]] bool writeReplayFile(const std::string& gameFolder, const std::vector<uint8_t>& bytes,
                                   std::string& error);
