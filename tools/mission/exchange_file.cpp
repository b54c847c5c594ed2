/*
 * Moves whole byte vectors between memory and an exchange folder, and holds two small encoders
 * shared by the record writers. Callers encode the full file first, as the cut shortens only what
 * reaches the disk. Reading reports no error, so a missing file and an empty one look alike.
 */
#include "tools/mission/exchange_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

bool writeExchangeFile(const std::string& gameFolder, const std::string& name,
                       const std::vector<uint8_t>& bytes, ExchangeCut cut, std::string& error) {
    const fs::path path = fs::path(gameFolder) / TOGAME_FOLDER / name;
    std::error_code ec;
    if (cut.kind == ExchangeCut::Kind::MISSING) {
        fs::remove(path, ec);
        return true;
    }
    // A failure here is not reported at once: the stream below then cannot open, and the check
    // after the write catches it.
    fs::create_directories(path.parent_path(), ec);
    // The minimum keeps a long cut inside the data: 50 bytes asked of a 24-byte file write 24.
    const size_t count =
        cut.kind == ExchangeCut::Kind::FIRST_BYTES ? std::min(cut.bytes, bytes.size()) : bytes.size();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(count));
    if (!file.good()) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

std::vector<uint8_t> readExchangeFile(const std::string& gameFolder, const char* folder,
                                      const std::string& name) {
    std::ifstream file(fs::path(gameFolder) / folder / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void writeFixedText(ByteWriter& out, const std::string& text, size_t width) {
    const size_t length = std::min(text.size(), width);
    out.writeBytes(text.data(), length);
    for (size_t i = length; i < width; ++i)
        out.writeU8(0);
}

std::vector<uint8_t> encodeWords(const std::vector<uint32_t>& values) {
    ByteWriter out;
    for (uint32_t value : values)
        out.writeU32(value);
    return out.take();
}
