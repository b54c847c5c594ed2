// Fuzz target of the platform's JPEG decoder. The input is the compressed picture. A read either
// fails or reports a picture of 1 or 3 channels whose rows fill the destination exactly, each padded
// with zero bytes; the image read agrees with the parameters read.
#include "platform/jpeg/jpeg.h"

#include <cstdlib>
#include <vector>

namespace {
// Larger pictures are left unread: the target's memory, not the decoder's limit.
constexpr uint64_t MOST_PIXELS = uint64_t{1} << 22;
constexpr uint8_t UNWRITTEN = 0xA5;

void checkRows(const JpegProperties& properties, const std::vector<uint8_t>& pixels) {
    const size_t used = size_t{3} * properties.width;
    const size_t rowSize = jpegRowSize(properties.width);
    for (uint32_t y = 0; y < properties.height; ++y) {
        for (size_t i = used; i < rowSize; ++i) {
            if (pixels[rowSize * y + i] != 0)
                std::abort();
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    JpegProperties properties;
    if (ijlInit(properties) != JpegStatus::Ok)
        std::abort();
    properties.source = data;
    properties.sourceSize = size;
    const JpegStatus parameters = ijlRead(properties, JpegReadMode::Parameters);
    const uint32_t width = properties.width;
    const uint32_t height = properties.height;
    const uint32_t channels = properties.channels;
    if (parameters == JpegStatus::Ok && (width == 0 || height == 0 || channels == 0))
        std::abort();
    if (parameters == JpegStatus::Ok && uint64_t{width} * height <= MOST_PIXELS) {
        std::vector<uint8_t> pixels(jpegImageSize(width, height), UNWRITTEN);
        properties.pixels = pixels.data();
        properties.pixelsSize = pixels.size();
        properties.rowOrder = (data[size / 2] & 1) != 0 ? JpegRowOrder::BottomFirst : JpegRowOrder::TopFirst;
        const JpegStatus image = ijlRead(properties, JpegReadMode::Image);
        if (properties.width != width || properties.height != height || properties.channels != channels)
            std::abort();
        if (image == JpegStatus::Ok) {
            if (channels != 1 && channels != 3)
                std::abort();
            checkRows(properties, pixels);
        }
        if ((channels == 1 || channels == 3) == (image == JpegStatus::UnsupportedChannels))
            std::abort();
    }
    if (ijlFree(properties) != JpegStatus::Ok)
        std::abort();
    return 0;
}
