// Frames of animation files on the map view: effects, muzzle flashes and the bodies of shots. Each
// file names the draw routine and the palette its frames are drawn with, and the planes its frames
// mark, so that the view restores exactly what an effect covered.
#include "draw/screen_desc.h"
#include "game/view/screen/screen.h"
#include "game/view/view.h"
#include "game/world/desc/animat_desc.h"

namespace {

// The draw routines animation files name by their draw table slot.
enum EffectSlot : int32_t {
    EFFECT_SLOT_PLAIN = 32,
    EFFECT_SLOT_SHADED = 33,
    EFFECT_SLOT_SHADED_ALT = 34,
    EFFECT_SLOT_WIDE = 35,
    EFFECT_SLOT_SHADOW = 36,
    EFFECT_SLOT_TINTED = 37,
};

// The frame of the file, or null for a file without frames or an index outside them.
const SpriteFrame* effectFrame(const AniFile& file, int32_t frame) {
    if (file.frames == nullptr || frame < 0 || frame >= file.frameCount)
        return nullptr;
    return file.frames[frame];
}

} // namespace

void MapView::markEffectFrame(const AniFile& file, int32_t frame, int32_t x, int32_t y, uint32_t mode) {
    const SpriteFrame* sprite = effectFrame(file, frame);
    if (sprite != nullptr)
        Screen::screenGrid().markSpriteRect(static_cast<uint8_t>(mode), x, y, sprite);
}

void MapView::drawEffectFrame(const AniFile& file, int32_t frame, int32_t x, int32_t y, int32_t depth,
                              int32_t colourBlock) {
    const SpriteFrame* sprite = effectFrame(file, frame);
    ScreenDesc* screen = Screen::desc();
    if (sprite == nullptr || screen == nullptr)
        return;
    DrawTable& draw = screen->draw;
    const uint8_t* block = file.colourBlock(colourBlock);
    const auto* palette = reinterpret_cast<const uint16_t*>(block != nullptr ? block : file.palette);
    // A file whose format has a palette draws nothing until its palette is there.
    if (palette == nullptr && file.drawSlot != EFFECT_SLOT_SHADOW)
        return;
    switch (file.drawSlot) {
    case EFFECT_SLOT_PLAIN:
        draw.drawSpriteRle7Sorted(x, y, depth, palette, sprite);
        break;
    case EFFECT_SLOT_SHADED:
        draw.drawSpriteRle6Sorted(x, y, depth, palette, sprite);
        break;
    case EFFECT_SLOT_SHADED_ALT:
        draw.drawSpriteRle6SortedSeeThrough(x, y, depth, palette, sprite);
        break;
    case EFFECT_SLOT_WIDE:
        draw.drawSpriteRle7SortedAlpha(x, y, depth, reinterpret_cast<const uint32_t*>(file.palette), sprite);
        break;
    case EFFECT_SLOT_SHADOW:
        draw.drawSpriteShadow(x, y, depth, sprite);
        break;
    case EFFECT_SLOT_TINTED:
        draw.drawSpriteRle7Additive(x, y, depth, palette, sprite);
        break;
    default:
        // A file whose header was not read has no routine yet.
        break;
    }
}
