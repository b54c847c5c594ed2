#include "game/world/map/airfields.h"

#include "engine/bytes/byte_reader.h"
#include "engine/bytes/byte_writer.h"
#include "engine/file/file_stream.h"
#include "engine/log/error_box.h"
#include "game/world/map/map.h"
#include "game/world/map/map_exchange.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/togame_file.h"
#include "game/world/mission/players.h"

#include <algorithm>
#include <vector>

Airfields g_airfields;

namespace {
constexpr int32_t DIRECTION_COUNT = 4;
constexpr int32_t DIRECTION_MASK = DIRECTION_COUNT - 1;
// The unit step of directions 0..3: +x, +y, -x, -y.
constexpr int32_t STEP_X[DIRECTION_COUNT] = {1, 0, -1, 0};
constexpr int32_t STEP_Y[DIRECTION_COUNT] = {0, 1, 0, -1};
// The touchdown point lies a quarter cell back from the centre of its cell, against its direction.
constexpr int32_t TOUCHDOWN_BACK_PIXELS = 8;

// The file's values are any 32-bit numbers: the arithmetic on them wraps as 32-bit words do, without
// overflowing a signed type.
int32_t wrap(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

// The rectangle of the segment between two cells, ordered and widened on every side.
CellRect widenedSegment(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    return {wrap(int64_t{std::min(ax, bx)} - AIRFIELD_RUNWAY_MARGIN),
            wrap(int64_t{std::min(ay, by)} - AIRFIELD_RUNWAY_MARGIN),
            wrap(int64_t{std::max(ax, bx)} + AIRFIELD_RUNWAY_MARGIN),
            wrap(int64_t{std::max(ay, by)} + AIRFIELD_RUNWAY_MARGIN)};
}

// One 216-byte record of the map file; the derived fields computed. The origin turns the file's
// absolute positions into map cells.
Airfield decodeFileRecord(ByteReader& in, int32_t originX, int32_t originY) {
    Airfield field;
    field.p0x = wrap(int64_t{in.readI32()} - originX);
    field.p0y = wrap(int64_t{in.readI32()} - originY);
    // Only the low two bits name a direction: every later use indexes a four-entry table with it.
    field.d0 = in.readI32() & DIRECTION_MASK;
    const int32_t p1x = wrap(int64_t{in.readI32()} - originX);
    const int32_t p1y = wrap(int64_t{in.readI32()} - originY);
    field.d1 = in.readI32() & DIRECTION_MASK;
    for (int32_t i = 0; i < AIRFIELD_PARKING_PLACES; ++i) {
        ParkingPlace place;
        place.x = wrap(int64_t{in.readI32()} - originX);
        place.y = wrap(int64_t{in.readI32()} - originY);
        place.value = in.readI32();
        if (isInsideMargin(place.x, place.y))
            field.parking[field.parkingCount++] = place;
    }
    // Landings keep area A clear along the touchdown direction, take-offs runway B along the runway.
    field.areaA = (field.d1 & 1) != 0 ? widenedSegment(p1x, p1y, p1x, field.p0y)
                                      : widenedSegment(p1x, p1y, field.p0x, p1y);
    field.runwayB = (field.d0 & 1) != 0 ? widenedSegment(field.p0x, field.p0y, field.p0x, p1y)
                                        : widenedSegment(field.p0x, field.p0y, p1x, field.p0y);
    field.p1x =
        wrap(int64_t{p1x} * MAP_CELL_PIXELS + MAP_CELL_PIXELS / 2 - TOUCHDOWN_BACK_PIXELS * STEP_X[field.d1]);
    field.p1y =
        wrap(int64_t{p1y} * MAP_CELL_PIXELS + MAP_CELL_PIXELS / 2 - TOUCHDOWN_BACK_PIXELS * STEP_Y[field.d1]);
    return field;
}

void writeRect(ByteWriter& out, const CellRect& rect) {
    out.writeI32(rect.x0);
    out.writeI32(rect.y0);
    out.writeI32(rect.x1);
    out.writeI32(rect.y1);
}

CellRect readRect(ByteReader& in) {
    CellRect rect{};
    rect.x0 = in.readI32();
    rect.y0 = in.readI32();
    rect.x1 = in.readI32();
    rect.y1 = in.readI32();
    return rect;
}

// One 320-byte savegame record: the in-memory fields in order.
void writeSaveRecord(ByteWriter& out, const Airfield& field) {
    out.writeI32(field.p0x);
    out.writeI32(field.p0y);
    out.writeI32(field.d0);
    out.writeI32(field.p1x);
    out.writeI32(field.p1y);
    out.writeI32(field.d1);
    for (const ParkingPlace& place : field.parking) {
        out.writeI32(place.x);
        out.writeI32(place.y);
        out.writeI32(place.value);
        out.writeU32(place.occupant);
    }
    out.writeI32(field.parkingCount);
    writeRect(out, field.areaA);
    writeRect(out, field.runwayB);
    out.writeU32(field.runwayUsers);
}

// The record back, checked as the map load leaves it: directions 0..3, at most 16 places and every
// counted place inside the margin (the aircraft code stands on those cells). False for a damaged one.
bool readSaveRecord(ByteReader& in, Airfield& field) {
    field.p0x = in.readI32();
    field.p0y = in.readI32();
    field.d0 = in.readI32();
    field.p1x = in.readI32();
    field.p1y = in.readI32();
    field.d1 = in.readI32();
    for (ParkingPlace& place : field.parking) {
        place.x = in.readI32();
        place.y = in.readI32();
        place.value = in.readI32();
        place.occupant = in.readU32();
    }
    field.parkingCount = in.readI32();
    field.areaA = readRect(in);
    field.runwayB = readRect(in);
    field.runwayUsers = in.readU32();
    if (!in.ok() || field.d0 < 0 || field.d0 >= DIRECTION_COUNT || field.d1 < 0 ||
        field.d1 >= DIRECTION_COUNT || field.parkingCount < 0 || field.parkingCount > AIRFIELD_PARKING_PLACES)
        return false;
    for (int32_t i = 0; i < field.parkingCount; ++i)
        if (!isInsideMargin(field.parking[i].x, field.parking[i].y))
            return false;
    return true;
}
} // namespace

int32_t isAreaBlocked(uint32_t player, const CellRect& rect) {
    // Airfield rectangles come from the map file and reach past the map: only map cells are looked at.
    const int32_t x0 = std::max(rect.x0, 0);
    const int32_t y0 = std::max(rect.y0, 0);
    const int32_t x1 = std::min(rect.x1, mapInfo.width - 1);
    const int32_t y1 = std::min(rect.y1, mapInfo.height - 1);
    const uint32_t knownToPlayer =
        player < static_cast<uint32_t>(PLAYER_COUNT)
            ? (uint32_t{playerSideBit[player]} << CELL_MINE_KNOWN_SHIFT) & CELL_MINE_KNOWN_MASK
            : 0;
    for (int32_t y = y0; y <= y1; ++y) {
        for (int32_t x = x0; x <= x1; ++x) {
            const int32_t index = cellIndex(x, y);
            if (mapGrid.cellOccupancy[index] != 0 && cellHasUncrushableUnit(x, y))
                return AREA_OBSTRUCTED;
            const uint32_t flags = mapGrid.cellFlags[index];
            if ((flags & CELL_BLOCKED_QUARTERS) != 0)
                return AREA_IMPASSABLE;
            if ((flags & knownToPlayer) != 0 || hasCrater(x, y))
                return AREA_OBSTRUCTED;
        }
    }
    return AREA_CLEAR;
}

int32_t Airfield::isRunwayClear(uint32_t player, int32_t x, int32_t y) const {
    CellRect beyond = runwayB;
    switch (d0 & DIRECTION_MASK) {
    case 0:
        beyond.x0 = x + 1;
        break;
    case 1:
        beyond.y0 = y + 1;
        break;
    case 2:
        beyond.x1 = x - 1;
        break;
    default:
        beyond.y1 = y - 1;
        break;
    }
    return isAreaBlocked(player, beyond);
}

bool Airfield::hasFreeParking() const {
    for (int32_t i = 0; i < parkingCount; ++i)
        if (parking[i].occupant == 0)
            return true;
    return false;
}

int32_t Airfields::findFreeParking(int32_t indexOrX, int32_t y) const {
    if (y == 0) {
        const bool known = indexOrX >= 0 && indexOrX < AIRFIELD_COUNT;
        return known && records[indexOrX].hasFreeParking() ? indexOrX : AIRFIELD_NONE;
    }
    for (int32_t i = 0; i < AIRFIELD_COUNT; ++i) {
        const CellRect& area = records[i].areaA;
        const bool inside = indexOrX >= area.x0 && indexOrX <= area.x1 && y >= area.y0 && y <= area.y1;
        if (inside && records[i].hasFreeParking())
            return i;
    }
    return AIRFIELD_NONE;
}

bool loadAirfields() {
    g_airfields = Airfields{};
    FileStream file;
    if (!file.open(TOGAME_MAP_AIRFIELDS, OPEN_READ)) {
        showError(MAP_LOAD_TAG, "%s", AIRFIELDS_MISSING);
        return false;
    }
    std::vector<uint8_t> bytes(AIRFIELD_FILE_SIZE);
    const uint32_t got = readUpTo(file, bytes.data(), AIRFIELD_FILE_SIZE);
    if (got < AIRFIELD_FILE_SIZE) {
        showError(MAP_LOAD_TAG, AIRFIELDS_SHORT, got, AIRFIELD_FILE_SIZE);
        return false;
    }
    ByteReader in(bytes.data(), bytes.size());
    for (Airfield& field : g_airfields.records)
        field = decodeFileRecord(in, mapInfo.originX, mapInfo.originY);
    return true;
}

bool saveAirfields(Stream& stream) {
    ByteWriter out;
    for (const Airfield& field : g_airfields.records)
        writeSaveRecord(out, field);
    const auto size = static_cast<uint32_t>(out.size());
    return stream.write(out.bytes().data(), size) == static_cast<int32_t>(size);
}

bool restoreAirfields(Stream& stream) {
    std::vector<uint8_t> bytes(AIRFIELD_SAVE_SIZE);
    if (readUpTo(stream, bytes.data(), AIRFIELD_SAVE_SIZE) < AIRFIELD_SAVE_SIZE)
        return false;
    ByteReader in(bytes.data(), bytes.size());
    Airfields restored;
    for (Airfield& field : restored.records)
        if (!readSaveRecord(in, field))
            return false;
    g_airfields = restored;
    return true;
}
