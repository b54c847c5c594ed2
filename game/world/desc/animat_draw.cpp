// Effects on the battlefield: each frame the view asks every animation instance in or near the view
// for its draw item, and the draw queue's pass draws the instance's current frame. An instance plays
// its file's frames at the file's speed from the tick it was placed until its duration is over.
#include "game/units/anim_pool.h"
#include "game/view/draw_queue/flist.h"
#include "game/view/view.h"
#include "game/world/desc/animat_desc.h"

namespace {

// Planes marked where a frame will be drawn: restored and presented now and again next frame.
constexpr uint32_t EFFECT_QUEUE_PLANES = 0x58;

// The file an instance plays, or null for an index the description does not have.
const AniFile* instanceFile(const AnimatDesc& desc, const AnimatInstance& instance) {
    if (instance.file >= desc.fileCount)
        return nullptr;
    return desc.files[instance.file];
}

// The frame of the file an instance shows at an age; -1 when the file holds no such frame.
int32_t frameAtAge(const AniFile& file, const AnimatInstance& instance, uint16_t age) {
    const int64_t frame =
        int64_t{instance.variant} * file.framesPerVariant + int64_t{age} * file.speed / ANI_SPEED_ONE;
    return frame < file.frameCount ? static_cast<int32_t>(frame) : -1;
}

} // namespace

int32_t AnimatDesc::queueFrame(const AnimatInstance& instance, uint16_t index, int32_t cameraX,
                               int32_t cameraY, bool seen) const {
    const AniFile* file = instanceFile(*this, instance);
    if (file == nullptr)
        return 0;
    const auto age = static_cast<uint16_t>(clockNow() - instance.startTick);
    if (age >= file->duration)
        return 0;
    // An instance its owner draws, in a cell the local side does not see, stays off the screen.
    if (!seen && (instance.layers & ANIMAT_STANDALONE_BIT) == 0)
        return 1;
    FListItem item;
    item.flags = static_cast<uint16_t>(instance.layers & ~ANIMAT_STANDALONE_BIT);
    item.x = static_cast<int16_t>(instance.screenX - cameraX);
    item.y = static_cast<int16_t>(instance.screenY - cameraY);
    item.row = static_cast<int16_t>(instance.depth - cameraY);
    item.id = index;
    item.extra = age;
    MapView::markEffectFrame(*file, frameAtAge(*file, instance, age), item.x, item.y, EFFECT_QUEUE_PLANES);
    FList::add(item, FLIST_ANIMAT_ITEM);
    return 1;
}

void AnimatDesc::drawFrame(const AnimatInstance& instance, const FListItem& item) const {
    const AniFile* file = instanceFile(*this, instance);
    if (file == nullptr)
        return;
    const int32_t frame = frameAtAge(*file, instance, item.extra);
    MapView::drawEffectFrame(*file, frame, item.x, item.y, item.row);
    MapView::markEffectFrame(*file, frame, item.x, item.y, file->markMode);
}
