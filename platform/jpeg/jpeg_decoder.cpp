// The decoder behind ijlInit, ijlRead and ijlFree, on libjpeg-turbo's decompressor.
//
// The library reports a fatal error by calling error_exit, which must not return: ours jumps back to
// the read that started the library call. The functions that set the jump point hold no object with a
// destructor, and nothing they change after it is read after the jump, so the jump skips no cleanup.
#include "platform/jpeg/jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include <jpeglib.h>

struct JpegDecoderState {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    std::jmp_buf failure;
};

namespace {

JpegDecoderState& stateOf(j_common_ptr info) {
    return *static_cast<JpegDecoderState*>(info->client_data);
}

[[noreturn]] void jumpToFailure(j_common_ptr info) {
    std::longjmp(stateOf(info).failure, 1);
}

// Warnings are counted by the library (a cut or corrupt picture is patched up with a warning);
// nothing is printed.
void printNothing(j_common_ptr) {}

JpegColour colourOf(int channels) {
    switch (channels) {
    case 1:
        return JpegColour::Grey;
    case 3:
        return JpegColour::YCbCr;
    default:
        return JpegColour::Other;
    }
}

void clearOutputs(JpegProperties& properties) {
    properties.width = 0;
    properties.height = 0;
    properties.channels = 0;
    properties.colour = JpegColour::None;
}

void reportParameters(JpegProperties& properties, const jpeg_decompress_struct& info) {
    properties.width = info.image_width;
    properties.height = info.image_height;
    properties.channels = static_cast<uint32_t>(info.num_components);
    properties.colour = colourOf(info.num_components);
}

// Starts a read of the source: the library's warning count and input start afresh.
void startSource(JpegDecoderState& state, const JpegProperties& properties) {
    state.errors.num_warnings = 0;
    jpeg_mem_src(&state.info, properties.source, static_cast<unsigned long>(properties.sourceSize));
}

JpegStatus readParameters(JpegDecoderState& state, JpegProperties& properties) {
    if (setjmp(state.failure) != 0) {
        jpeg_abort_decompress(&state.info);
        return JpegStatus::BadData;
    }
    startSource(state, properties);
    jpeg_read_header(&state.info, TRUE);
    reportParameters(properties, state.info);
    const bool clean = state.errors.num_warnings == 0;
    jpeg_abort_decompress(&state.info);
    return clean ? JpegStatus::Ok : JpegStatus::BadData;
}

uint8_t* rowAt(const JpegProperties& properties, uint32_t row) {
    const uint32_t index = properties.rowOrder == JpegRowOrder::TopFirst ? row : properties.height - 1 - row;
    return properties.pixels + jpegRowSize(properties.width) * index;
}

// Decodes every row into the destination, each followed by its zero padding; false when the library
// gives fewer rows than it announced.
bool decodeRows(JpegDecoderState& state, const JpegProperties& properties) {
    const size_t used = size_t{3} * properties.width;
    const size_t padding = jpegRowSize(properties.width) - used;
    while (state.info.output_scanline < state.info.output_height) {
        uint8_t* row = rowAt(properties, state.info.output_scanline);
        JSAMPROW rows[1] = {row};
        if (jpeg_read_scanlines(&state.info, rows, 1) != 1)
            return false;
        std::memset(row + used, 0, padding);
    }
    return true;
}

JpegStatus readImage(JpegDecoderState& state, JpegProperties& properties) {
    if (setjmp(state.failure) != 0) {
        jpeg_abort_decompress(&state.info);
        return JpegStatus::BadData;
    }
    startSource(state, properties);
    jpeg_read_header(&state.info, TRUE);
    reportParameters(properties, state.info);
    if (properties.colour == JpegColour::Other) {
        jpeg_abort_decompress(&state.info);
        return JpegStatus::UnsupportedChannels;
    }
    if (properties.pixels == nullptr ||
        properties.pixelsSize < jpegImageSize(properties.width, properties.height)) {
        jpeg_abort_decompress(&state.info);
        return JpegStatus::BadArguments;
    }
    // Three channels are YCbCr whatever markers the file carries; the library converts grey too.
    if (properties.colour == JpegColour::YCbCr)
        state.info.jpeg_color_space = JCS_YCbCr;
    state.info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&state.info);
    const bool asAnnounced = state.info.output_width == properties.width &&
                             state.info.output_height == properties.height &&
                             state.info.output_components == 3;
    if (!asAnnounced || !decodeRows(state, properties)) {
        jpeg_abort_decompress(&state.info);
        return JpegStatus::BadData;
    }
    jpeg_finish_decompress(&state.info);
    return state.errors.num_warnings == 0 ? JpegStatus::Ok : JpegStatus::BadData;
}

} // namespace

JpegStatus ijlInit(JpegProperties& properties) {
    if (properties.state != nullptr)
        return JpegStatus::BadState;
    clearOutputs(properties);
    auto* state = new (std::nothrow) JpegDecoderState{};
    if (state == nullptr)
        return JpegStatus::NoMemory;
    state->info.err = jpeg_std_error(&state->errors);
    state->errors.error_exit = jumpToFailure;
    state->errors.output_message = printNothing;
    state->info.client_data = state;
    if (setjmp(state->failure) != 0) {
        // Creation fails only when the library cannot get its first memory.
        delete state;
        return JpegStatus::NoMemory;
    }
    jpeg_create_decompress(&state->info);
    properties.state = state;
    return JpegStatus::Ok;
}

JpegStatus ijlRead(JpegProperties& properties, JpegReadMode mode) {
    if (properties.state == nullptr)
        return JpegStatus::BadState;
    clearOutputs(properties);
    if (properties.source == nullptr || properties.sourceSize == 0)
        return JpegStatus::BadArguments;
    JpegDecoderState& state = *properties.state;
    return mode == JpegReadMode::Parameters ? readParameters(state, properties)
                                            : readImage(state, properties);
}

JpegStatus ijlFree(JpegProperties& properties) {
    if (properties.state == nullptr)
        return JpegStatus::BadState;
    jpeg_destroy_decompress(&properties.state->info);
    delete properties.state;
    properties.state = nullptr;
    return JpegStatus::Ok;
}
