// Fuzz target of the sprite pack loader, for packs stored plain and packed with gzip, and of the
// sprite tables made from what it loads and from a shared block of offsets (CData). The loader must
// refuse the pack or hand out items inside its block; the sprite table must refuse the items or
// give sprites of known encodings only, each a frame that the drawers' walk reads whole.
//
// The input is a pack input (see fuzz_folder.h). The item count, which the game knows from elsewhere,
// is taken from the first offset of the pack as its writer makes it (the table ends where the first
// item begins), and kept small.
#include "tests/fuzz/frame_walk.h"
#include "tests/fuzz/fuzz_folder.h"

#include "engine/bytes/little_endian.h"
#include "engine/data/data.h"
#include "engine/file/file.h"
#include "engine/frame/module_frame.h"
#include "engine/heap/tagged_heap.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

const char MODULE_LOG_PREFIX[] = "fuzz: ";

namespace {
constexpr char PACK_NAME[] = "sprites.pck";
constexpr int32_t MAX_ITEMS = 1024;

int32_t itemCountOf(const std::vector<uint8_t>& unpacked) {
    if (unpacked.size() < 4)
        return 1;
    const uint32_t tableEnd = loadU32LE(unpacked.data());
    return static_cast<int32_t>(std::clamp<uint32_t>(tableEnd / 4, 1, MAX_ITEMS + 1) - 1);
}

bool knownEncoding(uint8_t tag) {
    switch (static_cast<SpriteEncoding>(tag)) {
    case SpriteEncoding::RLE7:
    case SpriteEncoding::RLE6:
    case SpriteEncoding::SHADOW:
    case SpriteEncoding::DIRECT:
    case SpriteEncoding::ALPHA:
        return true;
    default:
        return false;
    }
}

// Makes the sprite table of the items and walks every sprite it gives.
void walkSpriteTable(const uint8_t* block, size_t blockSize, const std::vector<const uint8_t*>& items) {
    const auto count = static_cast<int32_t>(items.size());
    std::vector<const SpriteFrame*> sprites(items.size(), nullptr);
    if (!makeSpriteTable(PACK_NAME, block, blockSize, items.data(), count, sprites.data()))
        return;
    for (const SpriteFrame* sprite : sprites) {
        if (sprite == nullptr)
            continue;
        const uint8_t* bytes = spriteBytes(sprite);
        if (bytes < block || bytes >= block + blockSize)
            std::abort();
        const size_t room = static_cast<size_t>(block + blockSize - bytes);
        const auto encoding = static_cast<SpriteEncoding>(spriteEncodingTag(sprite));
        const size_t frameSize = room < SPRITE_HEADER_BYTES ? 0 : checkSpriteFrame(bytes, room, encoding);
        if (!knownEncoding(spriteEncodingTag(sprite)) || frameSize == 0)
            std::abort();
        fuzz_walk::walkAcceptedFrame(bytes, frameSize, encoding);
    }
}

void fuzzPack(int32_t count) {
    std::vector<const uint8_t*> items(static_cast<size_t>(count), nullptr);
    void* block = KZ_pck_load(PACK_NAME, items.data(), count);
    if (block == nullptr)
        return;
    const auto* begin = static_cast<const uint8_t*>(block);
    const auto blockSize = static_cast<size_t>(KZ_mem_size(block));
    for (const uint8_t* item : items) {
        if (item != nullptr && (item < begin || item >= begin + blockSize))
            std::abort();
    }
    walkSpriteTable(begin, blockSize, items);
    KZ_mem_free(block);
}

// The same file as a shared block that starts with the items' offsets from its first byte.
void fuzzSharedBlock(int32_t count) {
    CData* shared = CData::find(PACK_NAME, CDATA_OFFSET_TABLE);
    if (shared == nullptr)
        std::abort();
    if (shared->acquire()) {
        std::vector<const uint8_t*> items(static_cast<size_t>(count), nullptr);
        shared->resolveOffsets(items.data(), 0, count);
        walkSpriteTable(shared->data, shared->dataSize, items);
    }
    shared->release();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    clearFuzzFolder();
    const std::vector<uint8_t> file = packInputBytes(data, size);
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t skipped = input.starts_with(GZIP_INPUT_PREFIX) ? GZIP_INPUT_PREFIX.size() : 0;
    const std::vector<uint8_t> unpacked(data + skipped, data + size);
    if (writeFuzzFile(PACK_NAME, file.data(), file.size()).empty())
        std::abort();
    unmountAll();
    if (mountDirectory((fuzzFolder() + "/").c_str(), "") == 0)
        std::abort();
    const int32_t count = itemCountOf(unpacked);
    fuzzPack(count);
    fuzzSharedBlock(count);
    unmountAll();
    return 0;
}
