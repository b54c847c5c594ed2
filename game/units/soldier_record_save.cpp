// Stored soldiers and crew places in a savegame: the same images as every other saved record of
// them, with the description named by its savegame key.
#include "engine/bytes/byte_reader.h"
#include "engine/bytes/byte_writer.h"
#include "engine/bytes/little_endian.h"
#include "game/flow/savegame.h"
#include "game/units/soldier_record.h"
#include "game/world/desc/unit_desc.h"

namespace {

// The savegame's naming of unit descriptions: the key of the writing session, and on loading the
// description the description references section entered under it.
class SaveGameDescRefs final : public UnitDescRefs {
  public:
    uint32_t refOf(const UnitDesc& desc) const override { return descSaveKey(&desc); }
    const UnitDesc* descOf(uint32_t ref) const override {
        return static_cast<const UnitDesc*>(relocatedDesc(saveRelocators().unitDescs, ref));
    }
};

bool writeImage(SaveOut& out, const ByteWriter& image) {
    out.bytes(image.bytes().data(), image.size());
    return out.ok();
}

// Reads an image of SIZE bytes whose first field is the description key. A soldier of a description
// that no longer exists could never be made a unit again: the load is refused.
template <size_t SIZE, class Record>
bool loadImage(SaveIn& in, Record& record, bool (*read)(ByteReader&, const UnitDescRefs&, Record&)) {
    uint8_t image[SIZE] = {};
    if (!in.bytes(image, SIZE))
        return false;
    const SaveGameDescRefs refs;
    const uint32_t key = loadU32LE(image);
    if (key != 0 && refs.descOf(key) == nullptr)
        return in.refuse("a stored soldier names an unknown description");
    ByteReader reader(image, SIZE);
    return read(reader, refs, record) || in.refuse("a stored soldier is short");
}

} // namespace

bool SoldierRecord::save(SaveOut& out) const {
    ByteWriter image;
    writeSoldierRecord(image, *this, SaveGameDescRefs{});
    return writeImage(out, image);
}

bool SoldierRecord::load(SaveIn& in) {
    return loadImage<SOLDIER_RECORD_SAVE_SIZE>(in, *this, readSoldierRecord);
}

bool GunCrewRecord::save(SaveOut& out) const {
    ByteWriter image;
    writeGunCrewRecord(image, *this, SaveGameDescRefs{});
    return writeImage(out, image);
}

bool GunCrewRecord::load(SaveIn& in) {
    return loadImage<GUN_CREW_RECORD_SAVE_SIZE>(in, *this, readGunCrewRecord);
}
