/*
 * Turns animation description lines into shared file records, loads their frames and palettes, and
 * starts running instances on the map. Parsing puts each named file once into one linked list, and
 * several descriptions may point at the same record. loadAnimations then walks that list and reads
 * header, format, palette and timing; frames come along then if preload was set, or later through
 * requestFrames. Parsing has to be finished before loadAnimations, because the preload and drawing
 * flags are gathered from every line that names a file. spawn takes a pool instance and stamps it
 * with the description's clock, and freeAnimations gives the whole list back.
 */
#include "game/world/desc/animat_desc.h"

#include "draw/sprite_frame.h"
#include "engine/bytes/little_endian.h"
#include "engine/data/data.h"
#include "engine/file/resource_stream.h"
#include "engine/heap/tagged_heap.h"
#include "engine/log/error_box.h"
#include "engine/palette/palette.h"
#include "engine/text/tokenizer.h"
#include "game/units/anim_pool.h"
#include "game/units/fire_solution.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/desc_keys.h"
#include "game/world/desc/misc_tables.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {
constexpr char ANIMATION_TAG[] = "ANIMATION";
// Room for a name of up to ANI_NAME_SIZE - 1 characters, the dot, a three letter extension and the
// closing zero.
constexpr int32_t FILE_NAME_SIZE = ANI_NAME_SIZE + 8;

// The DrawTable routines and palettes of the format codes.
constexpr int32_t DRAW_SLOT_PLAIN = 32;
constexpr int32_t DRAW_SLOT_SHADED = 33;
constexpr int32_t DRAW_SLOT_SHADED_ALT = 34;
constexpr int32_t DRAW_SLOT_WIDE = 35;
constexpr int32_t DRAW_SLOT_DIRECT = 36;
constexpr int32_t DRAW_SLOT_TINTED = 37;
constexpr uint32_t PALETTE_BYTES_SMALL = 512;
constexpr uint32_t PALETTE_BYTES_WIDE = 1024;
constexpr uint32_t MARK_MODE_PALETTE = 2;
constexpr uint32_t MARK_MODE_DIRECT = 4;

// The runs each drawing routine walks: a frame of other runs would be read past its rows.
SpriteEncoding encodingOfSlot(int32_t slot) {
    // Must be kept in step with selectFormat: a new slot that walks other runs needs its own case
    // here, or loadFrames will refuse its files. The plain and the tinted slot share the default.
    switch (slot) {
    case DRAW_SLOT_SHADED:
    case DRAW_SLOT_SHADED_ALT:
        return SpriteEncoding::RLE6;
    case DRAW_SLOT_WIDE:
        return SpriteEncoding::ALPHA;
    case DRAW_SLOT_DIRECT:
        return SpriteEncoding::SHADOW;
    default:
        return SpriteEncoding::RLE7;
    }
}

// Head of the list that owns the records, newest first. Descriptions hold bare pointers into it.
AniFile* g_aniFiles = nullptr;
// Advanced only by countAnimatFrame; the clock of descriptions marked async.
uint32_t g_animatFrames = 0;

void fileNameOf(const AniFile& file, const char* extension, char (&out)[FILE_NAME_SIZE]) {
    std::snprintf(out, sizeof out, "%s.%s", file.name, extension);
}

// Frames per variant and the ticks of one play: the longest play whose frames do not pass the
// variant's. A file without a variants word has one variant.
void computeTiming(AniFile& file) {
    // With 24 frames, 3 variants and a speed of one and a half frames per tick, a variant has 8
    // frames. The division gives 5 ticks, which reach only frame 7, so the first loop goes to 6;
    // those reach 9, so the second loop steps back to 5.
    int32_t perVariant = file.frameCount;
    file.framesPerVariant = 0;
    if (file.variants > 1) {
        perVariant = file.frameCount / file.variants;
        file.framesPerVariant = perVariant;
    }
    // 64 bits keep the products below from overflowing. The speed is above zero because parseFile
    // refuses anything else.
    const int64_t speed = file.speed;
    int64_t duration = int64_t{perVariant} * ANI_SPEED_ONE / speed;
    while (duration * speed / ANI_SPEED_ONE < perVariant)
        ++duration;
    while (duration > 0 && duration * speed / ANI_SPEED_ONE > perVariant)
        --duration;
    file.duration = static_cast<int32_t>(duration);
}

bool haveWords(const Tokenizer& words, int needed) {
    if (words.count >= needed)
        return true;
    showError(ANIMATION_TAG, "to few params (%i) for %s", words.count, words.lowerText[0]);
    return false;
}

// parseLine takes a first word that matches no key here for a file name, so a key added to this
// table can no longer be used as the name of an animation file.
constexpr DescKey<AnimatDesc> ANIMAT_KEYS[] = {
    {.key = "async", .form = KeyForm::INT, .member = &AnimatDesc::async},
    {.key = "screenfx", .form = KeyForm::FLAG, .member = &AnimatDesc::screenFx},
};
static_assert(keyTableIsValid(ANIMAT_KEYS));
} // namespace

AniFile* firstAniFile() {
    return g_aniFiles;
}

// The comparison is exact in case; parseFile passes the lowered word, so names that differ only in
// case meet in one record.
AniFile* findAniFile(const char* name) {
    for (AniFile* file = g_aniFiles; file != nullptr; file = file->next)
        if (std::strcmp(file->name, name) == 0)
            return file;
    return nullptr;
}

// Fills in how the file is drawn and how large its palette is. False means the format cannot be
// drawn, and loadInfo then stops before touching frames or palette.
bool AniFile::selectFormat(uint32_t format) {
    markMode = MARK_MODE_PALETTE;
    switch (static_cast<AniFormat>(format)) {
    case AniFormat::PLAIN:
        drawSlot = DRAW_SLOT_PLAIN;
        paletteBytes = PALETTE_BYTES_SMALL;
        paletteKind = PALETTE_KIND_ANIMATION;
        return true;
    case AniFormat::SHADED:
    case AniFormat::SHADED_LIGHT:
        // altDraw is read here once, so a line that sets it after loadInfo has run does not change
        // the slot.
        drawSlot = altDraw != 0 ? DRAW_SLOT_SHADED_ALT : DRAW_SLOT_SHADED;
        paletteBytes = PALETTE_BYTES_SMALL;
        paletteKind = format == static_cast<uint32_t>(AniFormat::SHADED) ? PALETTE_KIND_ANIMATION
                                                                         : PALETTE_KIND_ANIMATION_GREY;
        return true;
    case AniFormat::WIDE_PALETTE:
        drawSlot = DRAW_SLOT_WIDE;
        paletteBytes = PALETTE_BYTES_WIDE;
        paletteKind = PALETTE_KIND_ANIMATION_ALPHA;
        return true;
    case AniFormat::DIRECT:
        drawSlot = DRAW_SLOT_DIRECT;
        // Zero tells loadInfo that there is no palette file to read.
        paletteBytes = 0;
        markMode = MARK_MODE_DIRECT;
        return true;
    case AniFormat::TINTED:
        drawSlot = DRAW_SLOT_TINTED;
        paletteBytes = PALETTE_BYTES_SMALL;
        paletteKind = PALETTE_KIND_ANIMATION;
        return true;
    case AniFormat::BRIGHT:
        showError(ANIMATION_TAG, "%s\nBright animats not supported yet", name);
        return false;
    case AniFormat::DEEP:
        showError(ANIMATION_TAG, "%s\n16bpp animats not supported yet", name);
        return false;
    }
    // Reached by format numbers outside the enumeration, since the cast above accepts any value.
    showError(ANIMATION_TAG, "%s\nUnknown ani format", name);
    return false;
}

// Needs frameCount and drawSlot from loadInfo. The frames field is set only after every check has
// passed, so a failure frees the block and leaves the record as it was.
bool AniFile::loadFrames() {
    char fileName[FILE_NAME_SIZE];
    fileNameOf(*this, "ani", fileName);
    std::vector<uint8_t> bytes;
    if (!readWholeFile(fileName, bytes))
        return false;
    // The count and every offset must lie inside the file before a frame is looked at.
    const size_t size = bytes.size();
    // Each later test hangs on this flag: with a file shorter than the header, neither the count
    // is read nor the size subtracted from.
    bool whole = size >= ANI_HEADER_BYTES;
    const uint32_t count = whole ? loadU32LE(bytes.data() + 4) : 0;
    // The count was read with the header already: a file that changed since is refused.
    whole = whole && count <= (size - ANI_HEADER_BYTES) / 4 && count == static_cast<uint32_t>(frameCount);
    // Offsets count from the start of the file. With 2 frames the table takes 8 bytes, so the
    // lowest offset accepted is ANI_HEADER_BYTES + 8.
    const size_t tableEnd = ANI_HEADER_BYTES + size_t{count} * 4;
    for (uint32_t i = 0; whole && i < count; ++i) {
        const uint32_t offset = loadU32LE(bytes.data() + ANI_HEADER_BYTES + size_t{i} * 4);
        whole = offset >= tableEnd && offset < size;
    }
    const size_t dataBytes = whole ? size - ANI_HEADER_BYTES : 0;
    const size_t tableBytes = size_t{count} * sizeof(const SpriteFrame*);
    // The sum must fit in 32 bits because the allocation size is cut to that width below.
    if (!whole || tableBytes + dataBytes > UINT32_MAX) {
        reportDamagedFile(fileName);
        return false;
    }
    // One block: the frame pointers, then the file from its count on.
    void* block = KZ_mem_alloc(static_cast<uint32_t>(tableBytes + dataBytes), "anidata");
    if (block == nullptr)
        return false;
    auto* table = static_cast<const SpriteFrame**>(block);
    uint8_t* data = static_cast<uint8_t*>(block) + tableBytes;
    std::memcpy(data, bytes.data() + ANI_HEADER_BYTES, dataBytes);
    std::vector<const uint8_t*> items(count);
    // The copy starts after the header while the offsets include it, so the header's size is taken
    // off each one.
    for (uint32_t i = 0; i < count; ++i)
        items[i] = data + (loadU32LE(bytes.data() + ANI_HEADER_BYTES + size_t{i} * 4) - ANI_HEADER_BYTES);
    if (!makeSpriteTable(fileName, data, dataBytes, items.data(), static_cast<int32_t>(count), table)) {
        KZ_mem_free(block);
        return false;
    }
    const auto drawn = static_cast<uint8_t>(encodingOfSlot(drawSlot));
    for (uint32_t i = 0; i < count; ++i) {
        // Entries may be null and are passed over; a single frame with other runs refuses the
        // whole file.
        if (table[i] != nullptr && spriteEncodingTag(table[i]) != drawn) {
            reportDamagedFile(fileName);
            KZ_mem_free(block);
            return false;
        }
    }
    // The table sits at the start of the block, so freeing frames in release also frees the file
    // data behind it.
    frames = table;
    frameCount = static_cast<int32_t>(count);
    return true;
}

// Reads the header, then chooses the format, loads frames if asked for, loads the palette and
// works out the timing. Each step uses what the one before it set.
bool AniFile::loadInfo() {
    char fileName[FILE_NAME_SIZE];
    fileNameOf(*this, "ani", fileName);
    uint8_t header[ANI_HEADER_BYTES];
    {
        // The inner scope ends the stream before loadFrames reads the same file again.
        ResourceStream stream;
        if (KZ_file_open(fileName, stream, FILE_OPEN_SHOW_ERROR) == 0)
            return false;
        if (stream.read(header, sizeof header) != static_cast<int32_t>(sizeof header) || stream.failed()) {
            reportDamagedFile(fileName);
            return false;
        }
    }
    // The word is little endian: its low byte, the first in the file, is the format, and its top
    // byte, the fourth, is the magic.
    const uint32_t word = loadU32LE(header);
    if (word >> 24 != ANI_MAGIC) {
        showError(ANIMATION_TAG, "not-ani file %s", name);
        return false;
    }
    const uint32_t count = loadU32LE(header + 4);
    // A larger count would turn negative in the signed frameCount.
    if (count > static_cast<uint32_t>(INT32_MAX)) {
        reportDamagedFile(fileName);
        return false;
    }
    frameCount = static_cast<int32_t>(count);
    // The format first: the frames are checked against the runs its routine draws.
    if (!selectFormat(word & 0xFF))
        return false;
    if (preload != 0 && frames == nullptr && !loadFrames())
        return false;
    if (paletteBytes != 0 && palette == nullptr) {
        palette = static_cast<uint8_t*>(KZ_mem_alloc(paletteBytes, "anipal"));
        if (palette == nullptr)
            return false;
        char paletteName[FILE_NAME_SIZE];
        fileNameOf(*this, "col", paletteName);
        // On failure the buffer stays in palette, where release finds it, unregisters it and frees
        // it.
        if (!registerPalette(paletteKind, paletteName, palette))
            return false;
    }
    computeTiming(*this);
    // Set last, since loadData takes it as leave to call loadFrames at once.
    infoLoaded = true;
    return true;
}

// Before the header is known the request is only noted in preload, and loadInfo carries it out.
// True therefore does not promise that frames is set yet, and a damaged file may show up only in
// loadInfo.
bool AniFile::loadData() {
    if (frames != nullptr)
        return true;
    if (infoLoaded)
        return loadFrames();
    preload = 1;
    return true;
}

uint16_t tintAnimatColour(uint16_t colour, uint16_t tint) {
    const int32_t red = (colour >> 11 & 0x1F) * 8;
    const int32_t green = (colour >> 5 & 0x3F) * 4;
    const int32_t blue = (colour & 0x1F) * 8;
    const int32_t grey = (red + green + blue) / 3;
    // A channel more than 15 away from the average marks a real colour, which stays as it is.
    if (std::abs(red - grey) > 15 || std::abs(green - grey) > 15 || std::abs(blue - grey) > 15)
        return colour;
    const auto scaled = [grey](int32_t channel) {
        // A grey of 200 gives the tint itself and brighter ones go above it. For white, 248 * 249
        // * 0.005 is 308, hence the clamp.
        return std::clamp(
            static_cast<int32_t>(static_cast<float>(channel) * static_cast<float>(grey) * 0.005f), 0, 255);
    };
    const int32_t tintRed = scaled((tint >> 11 & 0x1F) * 8);
    const int32_t tintGreen = scaled((tint >> 5 & 0x3F) * 4);
    const int32_t tintBlue = scaled((tint & 0x1F) * 8);
    return static_cast<uint16_t>((tintRed >> 3) << 11 | (tintGreen >> 2) << 5 | (tintBlue >> 3));
}

// Replaces the palette by n blocks of 512 bytes followed by the n colours. For n = 4 that is 2056
// bytes, with the colours from byte 2048 on. The caller supplies at least n colours. A second call
// is refused, because paletteBytes is no longer 512.
bool AniFile::setColorPalette(int32_t n, const uint16_t* colours) {
    if (palette == nullptr || paletteBytes != PALETTE_BYTES_SMALL || n < 1 || n > ANI_PALETTE_COLOURS)
        return false;
    const uint32_t bytes = static_cast<uint32_t>(n) * (PALETTE_BYTES_SMALL + 2);
    auto* block = static_cast<uint8_t*>(KZ_mem_alloc(bytes, "anicolorpal"));
    if (block == nullptr)
        return false;
    uint8_t* tints = block + static_cast<size_t>(n) * PALETTE_BYTES_SMALL;
    // Block 0 stays untinted; the first colour is stored with the others but tints nothing.
    std::memcpy(block, palette, PALETTE_BYTES_SMALL);
    for (int32_t k = 0; k < n; ++k)
        storeU16LE(tints + 2 * k, colours[k]);
    for (int32_t k = 1; k < n; ++k)
        for (int32_t i = 0; i < ANI_PALETTE_COLOURS; ++i)
            storeU16LE(block + k * PALETTE_BYTES_SMALL + 2 * i,
                       tintAnimatColour(loadU16LE(palette + 2 * i), colours[k]));
    char paletteName[FILE_NAME_SIZE];
    fileNameOf(*this, "col", paletteName);
    // Registered under the animation kind, so that the palette system rebuilds it with the others;
    // a failed registration may still have left its entry.
    if (!registerPalette(PALETTE_KIND_ANIMATION, paletteName, block)) {
        unregisterPalette(block);
        KZ_mem_free(block);
        return false;
    }
    // The old palette goes only after the new one is registered, so every failure above leaves the
    // record with a working palette.
    unregisterPalette(palette);
    KZ_mem_free(palette);
    palette = block;
    paletteBytes = bytes;
    paletteKind = PALETTE_KIND_ANIMATION;
    return true;
}

// Null means there is no such block. Block 0 is the palette as loaded, whatever its format.
const uint8_t* AniFile::colourBlock(int32_t k) const {
    if (palette == nullptr || k < 0)
        return nullptr;
    if (k == 0)
        return palette;
    // Only a palette that setColorPalette replaced holds more than one block: n blocks and n colours.
    constexpr uint32_t tintedBlockBytes = PALETTE_BYTES_SMALL + 2;
    // The remainder tells a tinted palette from a wide one: 1024 leaves 510 when divided by 514,
    // while 2056 divides evenly into 4 blocks, so k may go up to 3.
    if (paletteBytes <= PALETTE_BYTES_SMALL || paletteBytes % tintedBlockBytes != 0)
        return nullptr;
    if (static_cast<uint32_t>(k) >= paletteBytes / tintedBlockBytes)
        return nullptr;
    return palette + static_cast<size_t>(k) * PALETTE_BYTES_SMALL;
}

// The record itself stays in the list. With infoLoaded cleared, a later loadData only sets preload
// again until loadInfo has run.
void AniFile::release() {
    KZ_mem_free(const_cast<SpriteFrame**>(frames));
    frames = nullptr;
    // The palette system holds this pointer, so it has to let go before the memory is freed.
    if (palette != nullptr)
        unregisterPalette(palette);
    KZ_mem_free(palette);
    palette = nullptr;
    infoLoaded = false;
}

// Stops at the first file that fails; those before it in the list stay loaded.
bool loadAnimations() {
    for (AniFile* file = g_aniFiles; file != nullptr; file = file->next)
        if (!file->loadInfo())
            return false;
    return true;
}

// Afterwards the file pointers in any description still alive lead nowhere, so descriptions must
// not be used for drawing or spawning any more.
void freeAnimations() {
    while (g_aniFiles != nullptr) {
        AniFile* file = g_aniFiles;
        // The next record is taken first, because this one's memory is gone at the end of the
        // turn.
        g_aniFiles = file->next;
        file->release();
        // The record was built in place on the tagged heap, so its destructor is called by hand
        // before the block is freed.
        file->~AniFile();
        KZ_mem_free(file);
    }
}

AnimatDesc::AnimatDesc(const char* descName) : Desc(descName) {}

// An empty line counts as read. The file name case runs only when the key table has no answer for
// the first word.
bool AnimatDesc::parseLine(Tokenizer& words) {
    if (words.count == 0)
        return true;
    return answerOr(dispatchKey(ANIMAT_KEYS, *this, words.lowerText[0], words, haveWords),
                    [&] { return parseFile(words); });
}

// The words are name, variants, speed, preload and alternative drawing; all but the name may be
// left out. Variants and speed count only on the line that first names the file, and later lines
// share the record with its values.
bool AnimatDesc::parseFile(const Tokenizer& words) {
    const char* fileName = words.lowerText[0];
    // A name cut to the field could match another file, and a 33rd file has no place: both refused.
    if (std::strlen(fileName) >= static_cast<size_t>(ANI_NAME_SIZE)) {
        showError(ANIMATION_TAG, "%s\nAnimation file name too long", fileName);
        return false;
    }
    if (fileCount >= ANIMAT_MAX_FILES) {
        showError(ANIMATION_TAG, "%s\nToo many animation files", name);
        return false;
    }
    const uint8_t preload = words.count > 3 && words.intValue[3] != 0 ? 1 : 0;
    const uint8_t altDraw = words.count > 4 && words.intValue[4] != 0 ? 1 : 0;
    AniFile* file = findAniFile(fileName);
    if (file == nullptr) {
        const int32_t variants = words.count > 1 ? words.intValue[1] : 0;
        // Rounding toward zero can turn a tiny positive speed into 0, which the test below
        // refuses.
        const int32_t speed = words.count > 2
                                  ? scaleReal(words.floatValue[2], ANI_SPEED_ONE, Rounding::TOWARD_ZERO)
                                  : ANI_SPEED_ONE;
        // The play's length divides by the speed, and a negative count of variants has no frames.
        if (speed <= 0 || variants < 0) {
            showError(ANIMATION_TAG, "%s\nBad animation speed or variants", fileName);
            return false;
        }
        void* block = KZ_mem_alloc(sizeof(AniFile), "ani %s", fileName);
        if (block == nullptr)
            return false;
        file = new (block) AniFile{};
        std::strcpy(file->name, fileName);
        file->variants = variants;
        file->speed = speed;
        file->next = g_aniFiles;
        g_aniFiles = file;
    }
    // Flags are only ever added: one line asking for preload is enough for every description that
    // shares the file.
    file->preload |= preload;
    file->altDraw |= altDraw;
    // The position in this array is the file number that spawn and animatFileTicks take. Naming a
    // file twice uses two places.
    files[fileCount++] = file;
    return true;
}

bool AnimatDesc::requestFrames() {
    for (int32_t i = 0; i < fileCount; ++i)
        if (!files[i]->loadData())
            return false;
    return true;
}

// Both counters are cut to 16 bits and wrap, so an age must be taken in 16 bits too: from a start
// at 65530 to a clock of 4 is 10 ticks.
uint16_t AnimatDesc::clockNow() const {
    return static_cast<uint16_t>(async != 0 ? g_animatFrames : g_unitTick);
}

// Null when the place, file or layer is out of range or the pool gives no instance. The variant is
// not checked, only cut to a byte.
AnimatInstance* AnimatDesc::spawn(int32_t x, int32_t y, int32_t height, int32_t file, int32_t variant,
                                  int32_t layer, bool standalone) const {
    if (x < 0 || y < 0 || file < 0 || file >= fileCount || layer < 0 || layer >= ANIMAT_LAYER_COUNT)
        return nullptr;
    AnimatInstance* instance = takeAnimat(x / ANIMAT_CELL_UNITS, y / ANIMAT_CELL_UNITS, this);
    if (instance == nullptr)
        return nullptr;
    // For x 100, y 300 and height 50 the depth is 200 and screenY 150. The height moves the
    // picture up but leaves the depth at that of the ground point.
    const int32_t depth = (x + y) / 2;
    // Negative when y is larger than x, and then stored wrapped: 100 - 300 becomes 65336, to be
    // read back as signed 16 bits.
    instance->screenX = static_cast<uint16_t>(x - y);
    instance->screenY = static_cast<uint16_t>(depth - height);
    instance->depth = static_cast<uint16_t>(depth);
    instance->file = static_cast<uint8_t>(file);
    instance->variant = static_cast<uint8_t>(variant);
    // One bit per layer, so layer 2 is stored as 4, with the standalone mark beside it.
    instance->layers = static_cast<uint8_t>((1 << layer) | (standalone ? ANIMAT_STANDALONE_BIT : 0));
    instance->startTick = clockNow();
    return instance;
}

void AnimRef::clear() {
    *this = AnimRef{};
}

// Reads a name, an optional layer name and up to four numbers, and returns the index of the next
// unread word, or -1. The fields are written only at the end, so a refused line leaves the
// reference unchanged. In the words "name layer 5 ; next" the 5 becomes dx, the other numbers keep
// their defaults, and 4 is returned.
int AnimRef::parse(int index, const Tokenizer& words, int32_t defaultLayer, int32_t defaultDx,
                   int32_t defaultDy, int32_t defaultDz, int32_t defaultStandalone) {
    if (index < 0 || index >= words.count)
        return -1;
    Desc* found = nullptr;
    if (!findAnimat(words.lowerText[index], &found, DescNone::ALLOWED))
        return -1;
    // The search may succeed with null, which stands for no animation; a description of another
    // type is refused.
    auto* animat = dynamic_cast<AnimatDesc*>(found);
    if (found != nullptr && animat == nullptr)
        return -1;
    int next = index + 1;
    int32_t layerValue = defaultLayer;
    // A ";" straight after the name keeps the default layer and is left for the loop below, which
    // steps over it and ends.
    if (next < words.count && std::strcmp(words.lowerText[next], ";") != 0) {
        layerValue = layerFlagByName(words.lowerText[next]);
        if (layerValue < 0)
            return -1;
        ++next;
    }
    int32_t values[4] = {defaultDx, defaultDy, defaultDz, defaultStandalone};
    for (int32_t& value : values) {
        if (next >= words.count)
            break;
        if (std::strcmp(words.lowerText[next], ";") == 0) {
            ++next;
            break;
        }
        value = words.intValue[next++];
    }
    animation = animat;
    layer = static_cast<uint8_t>(layerValue);
    dx = static_cast<int16_t>(values[0]);
    dy = static_cast<int16_t>(values[1]);
    dz = static_cast<int16_t>(values[2]);
    standalone = static_cast<uint8_t>(values[3]);
    return next;
}

void countAnimatFrame() {
    ++g_animatFrames;
}

uint32_t animatFrameCounter() {
    return g_animatFrames;
}

// What the instance pool and the fire ask of an animation description.
bool loadAnimatFrames(Desc& animat) {
    auto* desc = dynamic_cast<AnimatDesc*>(&animat);
    // A description of another kind has no frames to load, which counts as success.
    return desc == nullptr || desc->requestFrames();
}

uint16_t animatClockNow(const Desc* animat) {
    const auto* desc = dynamic_cast<const AnimatDesc*>(animat);
    // Null and other kinds of description run on the unit clock.
    return desc != nullptr ? desc->clockNow() : static_cast<uint16_t>(g_unitTick);
}

int32_t animatFileTicks(const Desc* animat, int32_t file) {
    const auto* desc = dynamic_cast<const AnimatDesc*>(animat);
    if (desc == nullptr || file < 0 || file >= desc->fileCount)
        return 0;
    // Worked out by loadInfo, so it holds only once loadAnimations has passed this file.
    return desc->files[file]->duration;
}

// No statement of an animation description marks its effects as trampled: what lies on the map
// stays until its file has played once, whoever drives over it.
bool animatTrampled(const Desc*) {
    return false;
}

int32_t animatFileCount(const Desc& animation) {
    const auto* desc = dynamic_cast<const AnimatDesc*>(&animation);
    return desc != nullptr ? desc->fileCount : 0;
}

uint16_t spawnAnimat(const Desc& animation, int32_t x, int32_t y, int32_t z, int32_t file, int32_t variant,
                     uint8_t layer, uint8_t standalone) {
    const auto* desc = dynamic_cast<const AnimatDesc*>(&animation);
    if (desc == nullptr)
        return ANIMAT_NONE;
    const AnimatInstance* instance = desc->spawn(x, y, z, file, variant, layer, standalone != 0);
    if (instance == nullptr)
        return ANIMAT_NONE;
    // The handle is the instance's distance from the first in the pool, which relies on the pool
    // being one array.
    return static_cast<uint16_t>(instance - animatAt(0));
}
