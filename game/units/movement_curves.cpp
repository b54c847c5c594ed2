#include "game/units/movement_curves.h"

#include "engine/bytes/byte_reader.h"
#include "engine/data/data.h"
#include "engine/file/file.h"
#include "engine/heap/tagged_heap.h"

#include <algorithm>
#include <vector>

namespace {
MovementCurve g_curves[CURVE_COUNT];

// The largest file of 81 records: a count byte and up to 255 points each.
constexpr uint32_t CURVE_FILE_LIMIT = CURVE_COUNT * (1 + 255 * CURVE_POINT_BYTES);

// The file's bytes, at most the largest well-formed file; false when it cannot be opened or read.
bool readCurveFile(std::vector<uint8_t>& bytes) {
    ResourceStream stream;
    if (KZ_file_open(CURVE_FILE, stream, FILE_OPEN_QUIET) == 0)
        return false;
    const int32_t size = stream.size();
    if (size < 0)
        return false;
    bytes.resize(std::min<uint32_t>(static_cast<uint32_t>(size), CURVE_FILE_LIMIT));
    return bytes.empty() || (stream.read(bytes.data(), static_cast<uint32_t>(bytes.size())) ==
                                 static_cast<int32_t>(bytes.size()) &&
                             !stream.failed());
}

// One record into its curve; false when the bytes end inside it or the points cannot be had.
bool readCurve(ByteReader& in, int32_t index) {
    const uint8_t count = in.readU8();
    if (!in.ok() || in.remaining() < count * size_t{CURVE_POINT_BYTES})
        return false;
    MovementCurve& curve = g_curves[index];
    if (count == 0)
        return true;
    auto* points = static_cast<CurvePoint*>(KZ_mem_alloc(count * CURVE_POINT_BYTES, "curve %i:%i",
                                                         index % CURVES_PER_GROUP, index / CURVES_PER_GROUP));
    if (points == nullptr)
        return false;
    for (uint8_t i = 0; i < count; ++i)
        points[i] = {static_cast<int16_t>(in.readU16()), static_cast<int16_t>(in.readU16()),
                     static_cast<int16_t>(in.readU16())};
    curve = {count, points};
    return true;
}
} // namespace

const MovementCurve& movementCurve(int32_t group, int32_t curve) {
    return g_curves[group * CURVES_PER_GROUP + curve];
}

bool loadCurves() {
    freeCurves();
    std::vector<uint8_t> bytes;
    if (!readCurveFile(bytes))
        return false;
    ByteReader in(bytes.data(), bytes.size());
    for (int32_t index = 0; index < CURVE_COUNT; ++index) {
        if (!readCurve(in, index)) {
            // A short file would leave vehicles without their curves: the start fails.
            reportDamagedFile(CURVE_FILE);
            freeCurves();
            return false;
        }
    }
    return true;
}

void freeCurves() {
    for (MovementCurve& curve : g_curves) {
        if (curve.points != nullptr)
            KZ_mem_free(curve.points);
        curve = {};
    }
}
