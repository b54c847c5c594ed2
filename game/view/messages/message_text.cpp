/*
 * Turns a text into font and colour runs, measures them, and draws them glyph by glyph at a
 * strength that depends on their age. build and buildChat both fill the chunks and end in layOut,
 * which sets the rectangle and the start time; show comes after a successful build. From then on
 * tick derives the level from the clock, and the drawing methods pass it on through fadeValue. A
 * shown line has to come from new, because tick deletes it.
 */
#include "game/view/messages/message_text.h"

#include "draw/screen_desc.h"
#include "engine/font/font.h"
#include "game/flow/flow.h"
#include "game/view/interface/interface_resources.h"
#include "game/view/screen/screen.h"
#include "game/view/screen/window.h"
#include "game/view/view.h"
#include "game/world/mission/players.h"
#include "platform/win32/win32.h"

#include <string>
#include <utility>

namespace {

// Chunks keep this pointer, so a font set here has to outlive the lines built with it.
const Font* g_fontOverride = nullptr;
int32_t g_nextLayer = MESSAGE_LAYER_FIRST;

// A glyph of a chunk onto the screen: the chunk's colours, the line's fade.
struct GlyphPaint {
    const uint16_t* colours;
    int32_t fade;
    ImageTarget* target; // null: the screen
    int32_t offsetX;     // subtracted from screen positions for a window picture
    int32_t offsetY;
};

// user1 is the GlyphPaint of the drawing call. With a target, screen positions become picture
// positions: x 210 in a window whose left is 200 lands in column 10.
void paintGlyph(int32_t x, int32_t y, const SpriteFrame* glyph, void* user1, void*) {
    const auto* paint = static_cast<const GlyphPaint*>(user1);
    ScreenDesc* screen = Screen::desc();
    if (screen == nullptr)
        return;
    if (paint->target == nullptr)
        screen->draw.drawSpriteRle7Blend(x, y, paint->fade, paint->colours, glyph);
    else
        screen->draw.drawSpriteRle7WeightedToImage(x - paint->offsetX, y - paint->offsetY, paint->fade,
                                                   paint->colours, glyph, paint->target);
}

} // namespace

void setMessageTextFont(const Font* font) {
    g_fontOverride = font;
}

const Font* messageTextFont() {
    return g_fontOverride != nullptr ? g_fontOverride : messageFont();
}

// After layer 299 comes 60 again, so the 241st line shares a layer number with the first.
int32_t nextMessageLayer() {
    const int32_t layer = g_nextLayer;
    g_nextLayer = g_nextLayer >= MESSAGE_LAYER_LAST ? MESSAGE_LAYER_FIRST : g_nextLayer + 1;
    return layer;
}

bool MessageText::build(int32_t atX, int32_t baselineY, const char* text, const uint32_t (&values)[10]) {
    // The font is checked before the text is interpreted, so a build that fails here plays no
    // sounds.
    const Font* font = messageTextFont();
    if (font == nullptr)
        return false;
    chunks = interpretMarkup(text, font, values);
    return layOut(atX, baselineY);
}

bool MessageText::buildChat(int32_t atX, int32_t baselineY, uint32_t sender, const char* text) {
    const Font* font = messageTextFont();
    if (font == nullptr)
        return false;
    // The chunks that the markup of a chat line gives for a plain name and text, made directly so
    // that nothing the sender chose (its name or its text) is read as markup.
    const bool named = sender < static_cast<uint32_t>(MARKUP_PLAYER_NAMED);
    // Sender 3 gets entry 67; sender 12 or above gets entry 76 and the name "err", without an
    // index into players.
    const uint32_t coloured =
        sender < static_cast<uint32_t>(MARKUP_PLAYER_LAST) ? sender : MARKUP_PLAYER_LAST;
    std::string name(named ? players[sender].name : MARKUP_NO_PLAYER);
    std::string said = " ";
    said.append(text != nullptr ? text : "");
    // The leading space counts towards the limit.
    if (said.size() > static_cast<size_t>(MARKUP_LINE_MAX))
        said.resize(static_cast<size_t>(MARKUP_LINE_MAX));
    chunks = {{name + ":", font, MARKUP_PLAYER_COLOUR_FIRST + static_cast<int32_t>(coloured)},
              {std::move(said), font, MARKUP_DEFAULT_COLOUR}};
    return layOut(atX, baselineY);
}

bool MessageText::layOut(int32_t atX, int32_t baselineY) {
    if (chunks.empty())
        return false;
    x = atX;
    y = baselineY;
    PixelRect covered{atX, baselineY, atX, baselineY};
    int32_t pen = atX;
    for (const MarkupChunk& chunk : chunks) {
        if (chunk.font == nullptr)
            continue;
        TextRect measured{};
        // The returned pen is where the next chunk starts, so a chunk skipped below for its empty
        // rectangle still moves the pen.
        pen = measureTextRect(pen, baselineY, chunk.text.c_str(), *chunk.font, &measured, ALIGN_LEFT,
                              MESSAGE_TEXT_SPACING);
        if (measured.right < measured.left || measured.bottom < measured.top)
            continue;
        covered.left = measured.left < covered.left ? measured.left : covered.left;
        covered.top = measured.top < covered.top ? measured.top : covered.top;
        covered.right = measured.right > covered.right ? measured.right : covered.right;
        covered.bottom = measured.bottom > covered.bottom ? measured.bottom : covered.bottom;
    }
    const PixelRect widened = roundRectToBlocks(covered.left, covered.top, covered.right, covered.bottom);
    left = widened.left;
    top = widened.top;
    right = widened.right;
    bottom = widened.bottom;
    // 127 is capped in fadeValue, which gives 0: the line is drawn in full even before its first
    // tick.
    level = MESSAGE_FADE_NEW;
    startTime = timeGetTime();
    return true;
}

void MessageText::show() {
    Screen::addElement(*this, nextMessageLayer());
}

void MessageText::tick(uint32_t) {
    // The unsigned difference survives the wrap of timeGetTime: from 0xFFFFFFF0 to 0x10 is 32 ms.
    const int64_t age = static_cast<int64_t>(static_cast<uint32_t>(timeGetTime() - startTime));
    const int64_t displayTime = messageLog.displayTime;
    if (age < displayTime) {
        level = MESSAGE_FADE_FULL;
        return;
    }
    // 1792 ms past the display time gives 31 - 28 = 3, still drawn; 1856 ms gives 2 and the line
    // goes.
    const int64_t faded = MESSAGE_FADE_FULL - ((age - displayTime) >> MESSAGE_FADE_STEP_SHIFT);
    if (faded >= MESSAGE_FADE_GONE) {
        level = static_cast<int32_t>(faded);
        invalidate();
        return;
    }
    // The screen has to let go of the element before it is freed, and no member may be touched
    // afterwards.
    Screen::removeElement(*this);
    delete this;
}

void MessageText::drawPicture() {
    int32_t pen = x;
    for (const MarkupChunk& chunk : chunks) {
        if (chunk.font == nullptr)
            continue;
        GlyphPaint paint{userPalette(chunk.colour), fadeValue(), nullptr, 0, 0};
        pen = drawTextWith(pen, y, chunk.text.c_str(), *chunk.font, &paint, paintGlyph, nullptr, ALIGN_LEFT,
                           MESSAGE_TEXT_SPACING);
    }
}

void MessageText::drawPictureInto(Window& window) {
    if (window.clipEmpty())
        return;
    int32_t pen = x;
    for (const MarkupChunk& chunk : chunks) {
        if (chunk.font == nullptr)
            continue;
        // The pen runs in screen coordinates as in drawPicture; the window's corner is taken off
        // in paintGlyph.
        GlyphPaint paint{userPalette(chunk.colour), fadeValue(), &window.target, window.left, window.top};
        pen = drawTextWith(pen, y, chunk.text.c_str(), *chunk.font, &paint, paintGlyph, nullptr, ALIGN_LEFT,
                           MESSAGE_TEXT_SPACING);
    }
}
