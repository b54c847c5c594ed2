#pragma once
// Our JPEG decoder for the menu module: a compressed picture held in memory becomes rows of 3-byte
// blue-green-red pixels, each row padded with zero bytes to a multiple of 4 bytes, in the order the
// caller asks for. A one-channel picture is grey, a three-channel one YCbCr; any other channel count
// (CMYK, YCCK, two channels) is refused, so that a caller falls back to a picture of its own.
//
// Trust: the compressed bytes come from files and are not trusted. The decoder reads only inside
// [source, source + sourceSize), writes only inside [pixels, pixels + pixelsSize), and refuses a
// picture that is cut short or damaged anywhere, even where the library could patch it up.
//
// Use: ijlInit, then ijlRead for the parameters (width, height, channels), then the caller provides
// a destination of jpegImageSize(width, height) bytes and calls ijlRead for the image; ijlFree
// releases the decoder whether or not the reads succeeded.
#include <cstddef>
#include <cstdint>

enum class JpegStatus : uint8_t {
    Ok,
    BadState,            // ijlRead or ijlFree without ijlInit, or ijlInit twice
    NoMemory,            // the decoder could not get its memory
    BadArguments,        // no source, or a destination too small for the picture
    BadData,             // not a JPEG, cut short or damaged
    UnsupportedChannels, // a picture of other than 1 or 3 channels
};

// What to read from the source.
enum class JpegReadMode : uint8_t {
    Parameters, // the header only: fills width, height, channels and colour
    Image,      // the header and the whole picture into pixels
};

// How the picture's channels are read.
enum class JpegColour : uint8_t {
    None,  // nothing read yet
    Grey,  // one channel
    YCbCr, // three channels
    Other, // anything else: the image read refuses it
};

// The order of the rows in the destination.
enum class JpegRowOrder : uint8_t {
    TopFirst,    // the picture's top row at pixels
    BottomFirst, // the picture's bottom row at pixels, as a bottom-up bitmap holds it
};

// The library's state between ijlInit and ijlFree (defined by the decoder).
struct JpegDecoderState;

// The caller's side of a decode: the source and destination it fills in, the parameters the
// decoder reports.
struct JpegProperties {
    // In: the compressed picture.
    const uint8_t* source = nullptr;
    size_t sourceSize = 0;
    // Out, from either read.
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t channels = 0;
    JpegColour colour = JpegColour::None;
    // In, for the image read: jpegImageSize(width, height) bytes at least.
    uint8_t* pixels = nullptr;
    size_t pixelsSize = 0;
    JpegRowOrder rowOrder = JpegRowOrder::TopFirst;
    // Owned by the decoder between ijlInit and ijlFree.
    JpegDecoderState* state = nullptr;
};

// Bytes of one destination row: 3 bytes a pixel, rounded up to a multiple of 4.
constexpr size_t jpegRowSize(uint32_t width) {
    return (size_t{3} * width + 3) / 4 * 4;
}
// Bytes of a whole destination picture.
constexpr size_t jpegImageSize(uint32_t width, uint32_t height) {
    return jpegRowSize(width) * height;
}

// Prepares the decoder; the properties' outputs are cleared.
[[nodiscard]] JpegStatus ijlInit(JpegProperties& properties);
// Reads the parameters or the whole image from the source (see JpegReadMode). Both reads take the
// parameters from the source anew, so the image read needs no parameters read before it.
[[nodiscard]] JpegStatus ijlRead(JpegProperties& properties, JpegReadMode mode);
// Releases what ijlInit took; the properties can be initialised again.
JpegStatus ijlFree(JpegProperties& properties);
