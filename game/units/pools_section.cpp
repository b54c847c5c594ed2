// The savegame's pools section: the shot pool and the effect pool, each as its saved image
// (shot_pool.h, anim_pool.h), with descriptions named by their keys.
#include "engine/bytes/byte_reader.h"
#include "engine/bytes/byte_writer.h"
#include "game/flow/save_sections.h"
#include "game/units/anim_pool.h"
#include "game/units/units.h"
#include "game/world/desc/desc.h"

#include <vector>

namespace {

// Descriptions by their savegame keys, read back through one of the load's relocators.
class RelocatedDescRefs final : public DescRefs {
  public:
    explicit RelocatedDescRefs(const Relocator& relocator) : relocator_(relocator) {}
    uint32_t refOf(const Desc& desc) const override { return descSaveKey(&desc); }
    const Desc* descOf(uint32_t ref) const override { return relocatedDesc(relocator_, ref); }

  private:
    const Relocator& relocator_;
};

// A saved image of a known size, whole or not at all.
bool readImage(SaveIn& in, std::vector<uint8_t>& image, uint32_t size) {
    image.resize(size);
    return in.bytes(image.data(), image.size());
}

bool shotsInUseHaveDescriptions() {
    for (const Shot* head : {waitingShots(), flyingShots()})
        for (const Shot* shot = head; shot != nullptr; shot = shot->next)
            if (shot->desc == nullptr)
                return false;
    return true;
}

} // namespace

bool savePools(SaveOut& out) {
    ByteWriter writer;
    writeShotPool(writer, RelocatedDescRefs(saveRelocators().shotDescs));
    writeAnimatPool(writer, RelocatedDescRefs(saveRelocators().animatDescs));
    out.bytes(writer.bytes().data(), writer.size());
    return out.ok();
}

bool loadPools(SaveIn& in) {
    in.section("pools");
    if (!initShotPools())
        return in.refuse("no memory for the shot and effect pools");
    std::vector<uint8_t> image;
    if (!readImage(in, image, SHOT_POOL_IMAGE_SIZE))
        return false;
    ByteReader shots(image.data(), image.size());
    if (!readShotPool(shots, RelocatedDescRefs(saveRelocators().shotDescs)))
        return in.refuse("a shot record, reference or list is damaged");
    if (!shotsInUseHaveDescriptions())
        return in.refuse("a shot in use has no description");
    if (!readImage(in, image, ANIMAT_POOL_IMAGE_SIZE))
        return false;
    ByteReader effects(image.data(), image.size());
    if (!readAnimatPool(effects, RelocatedDescRefs(saveRelocators().animatDescs)))
        return in.refuse("an effect record, reference or chain is damaged");
    rebaseFrameTimedAnimats(savedNetTick());
    return true;
}
