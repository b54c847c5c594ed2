#include "game/world/desc/unit_graphics.h"

#include "engine/bytes/byte_reader.h"
#include "engine/bytes/little_endian.h"
#include "engine/data/data.h"
#include "engine/data/sprite_pack.h"
#include "engine/file/resource_stream.h"
#include "engine/heap/tagged_heap.h"
#include "engine/palette/palette.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/unit_desc.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr char COLOUR_TAG[] = "tankpal";
// The palette registry may rebuild a colour block for more players than the mission had when the
// block was made, so every block holds the most variants the registry ever writes.
constexpr uint32_t COLOUR_BLOCK_BYTES = PLAYER_COLOUR_VARIANTS_MAX * UNIT_COLOUR_SCHEME_BYTES;

// The bytes of item data in "<file>.pck" read with `count` items: the last word of its offset table
// less the table. False when the word cannot be read.
bool packDataBytes(const char* name, int32_t count, size_t& bytes) {
    uint8_t word[SPRITE_PACK_WORD_SIZE];
    const auto tableEnd = spritePackDataStart(static_cast<uint32_t>(count));
    const auto lastWord = static_cast<int32_t>(tableEnd - SPRITE_PACK_WORD_SIZE);
    if (KZ_file_read(name, lastWord, word, sizeof word, sizeof word) == 0)
        return false;
    const uint32_t end = loadU32LE(word);
    if (end < tableEnd)
        return false;
    bytes = end - tableEnd;
    return true;
}
} // namespace

bool unitFileName(const UnitDesc& desc, const char* extension, char (&out)[UNIT_FILE_PATH_SIZE]) {
    out[0] = '\0';
    if (desc.fileName[0] == '\0')
        return false;
    const int written = std::snprintf(out, sizeof out, "%s.%s", desc.fileName, extension);
    if (written < 0 || written >= static_cast<int>(sizeof out)) {
        out[0] = '\0';
        return false;
    }
    return true;
}

bool loadUnitColourBlock(const UnitDesc& desc, UnitGraphics& graphics) {
    char name[UNIT_FILE_PATH_SIZE];
    if (!unitFileName(desc, "col", name))
        return false;
    // The registry reads the colours only once effects are on: a missing file must fail the load now.
    {
        ResourceStream stream;
        if (KZ_file_open(name, stream, FILE_OPEN_SHOW_ERROR) == 0)
            return false;
    }
    auto* block = static_cast<uint8_t*>(KZ_mem_alloc(COLOUR_BLOCK_BYTES, "%s", COLOUR_TAG));
    if (block == nullptr)
        return false;
    std::memset(block, 0, COLOUR_BLOCK_BYTES);
    if (!registerPalette(PALETTE_KIND_UNIT_PLAYERS, name, block)) {
        // A failed first fill leaves the entry registered: it must not outlive the block.
        unregisterPalette(block);
        KZ_mem_free(block);
        return false;
    }
    graphics.colourBlock = block;
    return true;
}

bool loadUnitPack(const UnitDesc& desc, int32_t count, UnitGraphics& graphics) {
    char name[UNIT_FILE_PATH_SIZE];
    if (count <= 0 || !unitFileName(desc, "pck", name))
        return false;
    std::vector<const uint8_t*> items(static_cast<size_t>(count));
    auto* block = static_cast<uint8_t*>(KZ_pck_load(name, items.data(), count));
    if (block == nullptr)
        return false;
    size_t dataBytes = 0;
    if (!packDataBytes(name, count, dataBytes) || dataBytes > static_cast<size_t>(KZ_mem_size(block))) {
        reportDamagedFile(name);
        KZ_mem_free(block);
        return false;
    }
    auto* sprites = static_cast<const SpriteFrame**>(
        KZ_mem_alloc(static_cast<uint32_t>(sizeof(const SpriteFrame*) * items.size()), "spr %s", desc.name));
    if (sprites == nullptr) {
        KZ_mem_free(block);
        return false;
    }
    if (!makeSpriteTable(name, block, dataBytes, items.data(), count, sprites)) {
        KZ_mem_free(sprites);
        KZ_mem_free(block);
        return false;
    }
    graphics.sprites = sprites;
    graphics.spriteCount = count;
    graphics.packData = block;
    return true;
}

bool loadOwnUnitGraphics(const UnitDesc& desc, int32_t count, UnitGraphics& graphics) {
    UnitGraphics loaded;
    if (!loadUnitColourBlock(desc, loaded))
        return false;
    if (!loadUnitPack(desc, count, loaded)) {
        loaded.owned = true;
        freeUnitGraphics(loaded);
        return false;
    }
    loaded.owned = true;
    freeUnitGraphics(graphics);
    graphics = loaded;
    return true;
}

void freeUnitGraphics(UnitGraphics& graphics) {
    if (graphics.owned) {
        if (graphics.colourBlock != nullptr) {
            unregisterPalette(graphics.colourBlock);
            KZ_mem_free(graphics.colourBlock);
        }
        KZ_mem_free(graphics.sprites);
        KZ_mem_free(graphics.packData);
    }
    graphics = UnitGraphics{};
}

UnitGraphics borrowedUnitGraphics(const UnitGraphics& source) {
    UnitGraphics copy = source;
    copy.owned = false;
    return copy;
}

bool loadUnitInfoFile(const char* name, std::vector<uint8_t>& bytes) {
    bytes.clear();
    {
        ResourceStream stream;
        if (KZ_file_open(name, stream, FILE_OPEN_SHOW_ERROR) == 0)
            return false;
    }
    uint32_t size = 0;
    void* block = KZ_file_load(name, 0, FILE_COUNT_REST, &size);
    if (block == nullptr) {
        // The file is there: empty, or its bytes could not be read whole.
        reportDamagedFile(name);
        return false;
    }
    const auto* data = static_cast<const uint8_t*>(block);
    bytes.assign(data, data + size);
    KZ_mem_free(block);
    return true;
}

void readUnitPoints(ByteReader& reader, UnitHotPoint* points, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        points[i].x = reader.readI32();
        points[i].y = reader.readI32();
    }
}

void announceUnitGraphics(UnitDesc& source) {
    unitsKind().notifyGraphicsLoaded(source);
}
