// The cursor table: "misc\mouse" fills the 31 named cursors with animation descriptions, and each
// draw picks the frame of the cursor answer at the pointer from them.
#include "game/view/interface/mouse_cursor.h"

#include "engine/file/resource_stream.h"
#include "engine/log/error_box.h"
#include "engine/text/tokenizer.h"
#include "game/view/interface/mouse_cursor_local.h"
#include "game/view/view.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/desc_script.h"

#include <algorithm>
#include <cstring>

MouseCursorState g_mouseCursor;

namespace {
constexpr char MOUSE_FILE[] = "misc\\mouse";
constexpr char MOUSE_TAG[] = "I_MOUSE";
constexpr char MOUSE_KEY[] = "mouse";
constexpr char BAD_LINE[] = "Invalid mosue desc line\n%s\n";
constexpr char BAD_CURSOR[] = "invalid mousecur %s";
constexpr char FILE_NOT_FOUND[] = "File not found %s\n";
constexpr int32_t MOUSE_STATEMENT_WORDS = 3; // "mouse", the cursor name, the animation name

constexpr const char* CURSOR_NAMES[MOUSE_CURSOR_COUNT] = {
    "interface", "scroll",      "field",        "trainmove", "move",         "cratereload", "heal",
    "reload",    "goin",        "pricep",       "pickup",    "attackunit",   "katyafire",   "gaubfire",
    "fixmost",   "fixrail",     "planemove",    "planespy",  "planedescent", "planebomb",   "planepatrol",
    "planekill", "attackpoint", "unload",       "amove",     "rotate",       "build",       "giveunits",
    "laymine",   "binocular",   "planechangeaf"};

// The frame of one cursor, sub-animation and direction; empty when any of them lies outside what the
// animation holds, so that no index ever passes the frame table.
MouseCursorFrame frameOf(int32_t index, int32_t subAnimation, int32_t direction, uint32_t timeMs) {
    const AnimatDesc* animation = mouseCursorAnimation(index);
    if (animation == nullptr || subAnimation < 0 || subAnimation >= animation->fileCount)
        return {};
    const AniFile* file = animation->files[subAnimation];
    if (file == nullptr || file->frames == nullptr || file->frameCount <= 0)
        return {};
    const int32_t stride = file->framesPerVariant;
    const int32_t perDirection = stride > 0 ? stride : file->frameCount;
    const int32_t directions = stride > 0 ? std::max(file->variants, 1) : 1;
    if (direction < 0 || direction >= directions)
        return {};
    const auto frame = static_cast<int64_t>((timeMs / MOUSE_FRAME_MS) % static_cast<uint32_t>(perDirection));
    const int64_t at = ((int64_t{file->speed} * frame) >> 10) + int64_t{stride} * direction;
    if (at < 0 || at >= file->frameCount || file->frames[at] == nullptr)
        return {};
    return {.file = file, .index = static_cast<int32_t>(at), .sprite = file->frames[at]};
}
} // namespace

int32_t mouseCursorIndex(const char* name) {
    for (int32_t i = 0; i < MOUSE_CURSOR_COUNT; ++i)
        if (std::strcmp(CURSOR_NAMES[i], name) == 0)
            return i;
    return -1;
}

const AnimatDesc* mouseCursorAnimation(int32_t index) {
    if (index < 0 || index >= MOUSE_CURSOR_COUNT)
        return nullptr;
    return g_mouseCursor.animations[index];
}

MouseCursorFrame mouseCursorFrame(const CursorAnswer& answer, uint32_t timeMs) {
    // A cursor without an animation is drawn as cursor 0 in the answer's sub-animation and direction;
    // whatever does not fit shows cursor 0 as it first stands, or nothing.
    const int32_t index = mouseCursorAnimation(answer.index) != nullptr ? answer.index : 0;
    MouseCursorFrame chosen = frameOf(index, answer.subAnimation, answer.direction, timeMs);
    if (chosen.sprite == nullptr)
        chosen = frameOf(0, 0, 0, timeMs);
    return chosen;
}

void MouseCursor::set(int32_t index, int32_t subAnimation, int32_t direction) {
    g_mouseCursor.choice = {.index = index, .subAnimation = subAnimation, .direction = direction};
}

void MouseCursor::reset() {
    std::fill(std::begin(g_mouseCursor.animations), std::end(g_mouseCursor.animations), nullptr);
    g_mouseCursor.choice = CursorAnswer{};
    g_mouseCursor.sprite = nullptr;
    g_mouseCursor.palette = nullptr;
    g_mouseCursor.drawn = false;
    g_mouseCursor.covered = {0, 0, -1, -1};
}

bool loadMouseCursors() {
    // The animations and the pixels of an earlier session are gone: nothing of them may be drawn or
    // restored.
    MouseCursor::reset();
    DescScript script;
    ResourceStream dataFiles;
    // Without the file no cursor would ever be drawn and the battle could not be played: the start
    // fails and says why.
    if (!script.open(MOUSE_FILE, dataFiles)) {
        showError(MOUSE_TAG, FILE_NOT_FOUND, MOUSE_FILE);
        return false;
    }
    Tokenizer words;
    char line[DESC_LINE_SIZE] = {};
    while (script.readLine(words, line)) {
        if (words.count == 0)
            continue;
        if (words.count < MOUSE_STATEMENT_WORDS || std::strcmp(words.lowerText[0], MOUSE_KEY) != 0) {
            showError(MOUSE_TAG, BAD_LINE, line);
            return false;
        }
        const int32_t index = mouseCursorIndex(words.lowerText[1]);
        if (index < 0) {
            showError(MOUSE_TAG, BAD_CURSOR, words.text[1]);
            return false;
        }
        Desc* animation = nullptr;
        if (!findAnimat(words.lowerText[2], &animation, DescNone::REFUSED))
            return false;
        g_mouseCursor.animations[index] = dynamic_cast<const AnimatDesc*>(animation);
    }
    return true;
}
