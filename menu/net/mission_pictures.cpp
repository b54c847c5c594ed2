// The overview picture of a mission decoded from its JPEG, or copied from its stored form.
#include "menu/net/mission_pictures.h"

#include "engine/bytes/byte_writer.h"
#include "engine/file/file_system.h"
#include "menu/net/exchange_paths.h"
#include "platform/jpeg/jpeg.h"

#include <memory>
#include <vector>

namespace {
constexpr const char* PICTURE_FILE = "mis_mini1024";
constexpr uint32_t PICTURE_HEADER_BYTES = 12;
// The byte count is answered as an i32: a picture whose file would not fit one is not decoded.
constexpr uint64_t PICTURE_FILE_LIMIT = 0x7FFFFFFF;

// The picture's rows, top first, blue-green-red, padded to the row size; false when the JPEG is
// refused at any step. The decoder is released on every way out.
bool decodePicture(const std::vector<uint8_t>& jpeg, uint32_t& width, uint32_t& height,
                   std::vector<uint8_t>& rows) {
    JpegProperties properties;
    if (ijlInit(properties) != JpegStatus::Ok)
        return false;
    properties.source = jpeg.data();
    properties.sourceSize = jpeg.size();
    bool decoded = ijlRead(properties, JpegReadMode::Parameters) == JpegStatus::Ok && properties.width > 0 &&
                   properties.height > 0 &&
                   PICTURE_HEADER_BYTES + uint64_t{properties.height} * jpegRowSize(properties.width) <=
                       PICTURE_FILE_LIMIT;
    if (decoded) {
        width = properties.width;
        height = properties.height;
        rows.assign(jpegImageSize(width, height), 0);
        properties.pixels = rows.data();
        properties.pixelsSize = rows.size();
        properties.rowOrder = JpegRowOrder::TopFirst;
        decoded = ijlRead(properties, JpegReadMode::Image) == JpegStatus::Ok && properties.width == width &&
                  properties.height == height;
    }
    (void)ijlFree(properties);
    if (!decoded)
        rows.clear();
    return decoded;
}
} // namespace

int32_t unpackJpegChunk(ChunkFile& file, const char* chunk, const char* target, const Stream& prototype) {
    std::vector<uint8_t> jpeg;
    if (file.readAlloc(chunk, jpeg) < 0)
        return CHUNK_MISSING;
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rows;
    if (!decodePicture(jpeg, width, height, rows))
        return CHUNK_MISSING;
    ByteWriter out;
    out.writeU32(width);
    out.writeU32(height);
    out.writeU32(static_cast<uint32_t>(jpegRowSize(width)));
    out.writeBytes(rows.data(), rows.size());
    const std::vector<uint8_t>& bytes = out.bytes();
    const std::unique_ptr<Stream> stream = prototype.fileSystem().newStream();
    if (target == nullptr || stream->open(target, OPEN_CREATE) == 0)
        return CHUNK_FILE_FAILED;
    const auto size = static_cast<int32_t>(bytes.size());
    const bool written = stream->write(bytes.data(), static_cast<uint32_t>(size)) == size;
    stream->close();
    return written ? size : CHUNK_FILE_FAILED;
}

void unpackMissionPicture(ChunkFile& file, const Stream& prototype) {
    const std::string target = togamePath(PICTURE_FILE);
    if (unpackJpegChunk(file, "I-JPG1024", target.c_str(), prototype) < 1)
        (void)file.readToFile("I-MIS1024", target.c_str(), prototype, UINT32_MAX);
}
