#include "menu/net/copy_file_rect.h"

#include "engine/file/file_system.h"

#include <memory>
#include <vector>

namespace {

// Byte offset of a cell and the bytes up to the end of a rectangle's last row, in 64 bits so that no
// product of file-given numbers wraps.
uint64_t cellOffset(uint64_t x, uint64_t y, uint64_t stride, uint64_t bytesPerCell) {
    return (y * stride + x) * bytesPerCell;
}

// The rectangle's rows, each `width` cells at x of rows `stride` cells long, lie within `size` bytes.
bool rowsInside(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint32_t stride,
                uint32_t bytesPerCell, int32_t size) {
    if (uint64_t{x} + width > stride)
        return false;
    if (width == 0 || height == 0)
        return true;
    const uint64_t end = cellOffset(uint64_t{x} + width, uint64_t{y} + height - 1, stride, bytesPerCell);
    return size >= 0 && end <= static_cast<uint64_t>(size);
}

} // namespace

int copyFileRect(const char* source, const Stream& sourcePrototype, const char* target,
                 const Stream& targetPrototype, const FileRect& rect) {
    if (rect.bytesPerCell == 0)
        return 0;
    std::unique_ptr<Stream> in = sourcePrototype.fileSystem().newStream();
    if (!in->open(source, OPEN_READ))
        return 0;
    if (!rowsInside(rect.sourceX, rect.sourceY, rect.width, rect.height, rect.sourceStride, rect.bytesPerCell,
                    in->size()))
        return 0;

    // A target made anew is as wide as the rectangle and filled from its start.
    const bool created = rect.targetStride == 0;
    const uint32_t targetStride = created ? rect.width : rect.targetStride;
    if (created && (rect.targetX != 0 || rect.targetY != 0))
        return 0;
    std::unique_ptr<Stream> out = targetPrototype.fileSystem().newStream();
    if (!out->open(target, created ? OPEN_CREATE : OPEN_WRITE))
        return 0;
    if (!created && !rowsInside(rect.targetX, rect.targetY, rect.width, rect.height, targetStride,
                                rect.bytesPerCell, out->size()))
        return 0;
    if (rect.width == 0 || rect.height == 0)
        return 1;

    // Both offsets are inside files whose sizes are 32-bit, so they fit a seek.
    const auto sourceStart =
        static_cast<int32_t>(cellOffset(rect.sourceX, rect.sourceY, rect.sourceStride, rect.bytesPerCell));
    const auto targetStart =
        static_cast<int32_t>(cellOffset(rect.targetX, rect.targetY, targetStride, rect.bytesPerCell));
    if (in->seek(sourceStart, STREAM_SEEK_START) < 0 || out->seek(targetStart, STREAM_SEEK_START) < 0)
        return 0;
    const uint32_t rowBytes = rect.width * rect.bytesPerCell;
    const auto sourceGap = static_cast<int32_t>((rect.sourceStride - rect.width) * rect.bytesPerCell);
    const auto targetGap = static_cast<int32_t>((targetStride - rect.width) * rect.bytesPerCell);
    std::vector<uint8_t> scratch(rowBytes);
    for (uint32_t row = 0; row < rect.height; ++row) {
        if (in->readUpTo(scratch.data(), rowBytes) != rowBytes || in->failed())
            return 0;
        if (out->write(scratch.data(), rowBytes) != static_cast<int32_t>(rowBytes))
            return 0;
        if (row + 1 == rect.height)
            break;
        if (in->seek(sourceGap, STREAM_SEEK_CURRENT) < 0 || out->seek(targetGap, STREAM_SEEK_CURRENT) < 0)
            return 0;
    }
    return 1;
}
