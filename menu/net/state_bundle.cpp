#include "menu/net/state_bundle.h"

#include "engine/bytes/byte_writer.h"
#include "engine/file/file_stream.h"
#include "engine/file/stream_fields.h"
#include "menu/net/exchange_paths.h"

#include <array>
#include <cstddef>
#include <vector>

namespace {

constexpr size_t ITEM_COUNT = std::size(STATE_BUNDLE_ITEMS);

struct ReadItem {
    uint32_t size = 0;
    std::vector<uint8_t> bytes;
};

// The whole file, or false when it cannot be opened or read whole.
bool readStateFile(const char* file, std::vector<uint8_t>& bytes) {
    FileStream stream;
    if (!stream.open(statePath(file).c_str(), OPEN_READ))
        return false;
    const int32_t size = stream.size();
    if (size < 0)
        return false;
    return readStreamBytes(stream, static_cast<uint32_t>(size), bytes);
}

bool writeU32(Stream& stream, uint32_t value) {
    ByteWriter out;
    out.writeU32(value);
    return writeStreamBytes(stream, out.bytes());
}

bool writeItem(Stream& stream, const StateBundleItem& item) {
    std::vector<uint8_t> bytes;
    if (!readStateFile(item.file, bytes))
        return writeU32(stream, item.minimap ? 0 : STATE_ITEM_MISSING);
    return writeU32(stream, static_cast<uint32_t>(bytes.size())) && writeStreamBytes(stream, bytes);
}

// Every item of a sound bundle, or false when the bundle is damaged anywhere up to its end marker.
bool readBundle(Stream& stream, std::array<ReadItem, ITEM_COUNT>& items) {
    uint32_t marker = 0;
    if (!readStreamU32(stream, marker) || marker != STATE_BUNDLE_START)
        return false;
    for (ReadItem& item : items) {
        if (!readStreamU32(stream, item.size))
            return false;
        // A missing file carries no bytes; readStreamBytes refuses a size past the stream's end before
        // it allocates, and reads a stream of unknown size in pieces.
        if (item.size != STATE_ITEM_MISSING && !readStreamBytes(stream, item.size, item.bytes))
            return false;
    }
    return readStreamU32(stream, marker) && marker == STATE_BUNDLE_END;
}

bool createStateFile(const char* file, const std::vector<uint8_t>& bytes) {
    FileStream stream;
    if (!stream.open(statePath(file).c_str(), OPEN_CREATE | OPEN_MAKE_FOLDER))
        return false;
    return writeStreamBytes(stream, bytes);
}

} // namespace

int writeStateFiles(Stream& stream) {
    bool written = writeU32(stream, STATE_BUNDLE_START);
    for (const StateBundleItem& item : STATE_BUNDLE_ITEMS)
        written = written && writeItem(stream, item);
    written = written && writeU32(stream, STATE_BUNDLE_END);
    return written ? 1 : 0;
}

bool readStateFiles(Stream& stream) {
    std::array<ReadItem, ITEM_COUNT> items;
    if (!readBundle(stream, items))
        return false;
    bool written = true;
    for (size_t i = 0; i < ITEM_COUNT; ++i) {
        const StateBundleItem& item = STATE_BUNDLE_ITEMS[i];
        if (item.minimap && items[i].size == 0)
            continue;
        written = createStateFile(item.file, items[i].bytes) && written;
    }
    return written;
}
