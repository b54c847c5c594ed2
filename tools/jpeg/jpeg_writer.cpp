// The compressor behind writeJpeg. As in the platform's decoder, a fatal library error jumps back to
// the function that set the jump point, which holds no object with a destructor.
#include "tools/jpeg/jpeg_writer.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

// Everything the library changes lives here, outside the function that sets the jump point.
struct CompressState {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    std::jmp_buf failure;
    unsigned char* bytes = nullptr; // the library's output buffer (malloc)
    unsigned long size = 0;
};

[[noreturn]] void jumpToFailure(j_common_ptr info) {
    std::longjmp(static_cast<CompressState*>(info->client_data)->failure, 1);
}

void printNothing(j_common_ptr) {}

J_COLOR_SPACE inputSpace(JpegWriterColour colour) {
    switch (colour) {
    case JpegWriterColour::Grey:
        return JCS_GRAYSCALE;
    case JpegWriterColour::TwoChannel:
        return JCS_UNKNOWN;
    case JpegWriterColour::Rgb:
        return JCS_RGB;
    case JpegWriterColour::Cmyk:
        return JCS_CMYK;
    }
    return JCS_UNKNOWN;
}

void setParameters(CompressState& state, const JpegWriterPicture& picture, const JpegWriterOptions& options) {
    jpeg_compress_struct& info = state.info;
    info.image_width = picture.width;
    info.image_height = picture.height;
    info.input_components = static_cast<int>(jpegWriterChannels(picture.colour));
    info.in_color_space = inputSpace(picture.colour);
    jpeg_set_defaults(&info);
    // The defaults guess the stored space from the input space, except for channels they do not know.
    if (picture.colour == JpegWriterColour::TwoChannel)
        jpeg_set_colorspace(&info, JCS_UNKNOWN);
    jpeg_set_quality(&info, options.quality, TRUE);
    if (options.fullColourResolution) {
        for (int c = 0; c < info.num_components; ++c) {
            info.comp_info[c].h_samp_factor = 1;
            info.comp_info[c].v_samp_factor = 1;
        }
    }
    if (options.progressive)
        jpeg_simple_progression(&info);
}

bool compress(CompressState& state, const JpegWriterPicture& picture, const JpegWriterOptions& options) {
    if (setjmp(state.failure) != 0)
        return false;
    jpeg_create_compress(&state.info);
    jpeg_mem_dest(&state.info, &state.bytes, &state.size);
    setParameters(state, picture, options);
    jpeg_start_compress(&state.info, TRUE);
    const size_t rowBytes = size_t{jpegWriterChannels(picture.colour)} * picture.width;
    while (state.info.next_scanline < state.info.image_height) {
        // The library only reads the rows it is given.
        JSAMPROW rows[1] = {
            const_cast<JSAMPLE*>(picture.pixels.data() + rowBytes * state.info.next_scanline)};
        jpeg_write_scanlines(&state.info, rows, 1);
    }
    jpeg_finish_compress(&state.info);
    return true;
}

} // namespace

uint32_t jpegWriterChannels(JpegWriterColour colour) {
    switch (colour) {
    case JpegWriterColour::Grey:
        return 1;
    case JpegWriterColour::TwoChannel:
        return 2;
    case JpegWriterColour::Rgb:
        return 3;
    case JpegWriterColour::Cmyk:
        return 4;
    }
    return 0;
}

bool writeJpeg(const JpegWriterPicture& picture, const JpegWriterOptions& options,
               std::vector<uint8_t>& out) {
    out.clear();
    const uint64_t expected = uint64_t{jpegWriterChannels(picture.colour)} * picture.width * picture.height;
    if (picture.width == 0 || picture.height == 0 || picture.pixels.size() != expected)
        return false;
    CompressState state{};
    state.info.err = jpeg_std_error(&state.errors);
    state.errors.error_exit = jumpToFailure;
    state.errors.output_message = printNothing;
    state.info.client_data = &state;
    const bool written = compress(state, picture, options);
    // Also after a failed creation, which leaves the library's memory unset.
    jpeg_destroy_compress(&state.info);
    if (written)
        out.assign(state.bytes, state.bytes + state.size);
    std::free(state.bytes);
    return written;
}
