/*
 * Turns bridge types into the bytes of one pack, optionally with one chosen fault, and bridge
 * stages into description lines. writeBridgePack serialises each present type through record,
 * which builds the sprite block, then lays an offset table in front of the joined records. Faults
 * inside a record are made while it is built; faults in the pack's offsets or length are applied
 * once everything is laid out, because they patch words already written. straightBridgeType makes
 * a ready input for the pack by marking a footprint grid and drawing matching sprites from the
 * same cells. bridgeDescriptionLines works on its own and shares only the number of stages.
 */
#include "tools/sprite/bridge_pack_writer.h"

#include "draw/sprite_frame.h"
#include "engine/bytes/byte_writer.h"
#include "engine/bytes/little_endian.h"
#include "tools/sprite/sprite_encoder.h"
#include "tools/sprite/sprite_picture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {
constexpr uint32_t WORD_BYTES = 4;
constexpr uint32_t PALETTE_BYTES = SPRITE_PALETTE_SIZE * 2;
constexpr uint32_t GRID_BYTES = BRIDGE_FILE_GRID_SIZE * BRIDGE_FILE_GRID_SIZE;
// Ten offsets of 4 bytes make 40, which is also the smallest offset a present sprite can have.
constexpr uint32_t SPRITE_TABLE_BYTES = WORD_BYTES * BRIDGE_FILE_SPRITES;
// Where the sprite block begins in a record.
constexpr uint32_t BLOCK_AT = PALETTE_BYTES + WORD_BYTES + GRID_BYTES;
// A diamond of the view: one cell.
constexpr int32_t DIAMOND_WIDTH = 64;
constexpr int32_t DIAMOND_HEIGHT = 32;
constexpr int32_t CELL_STEP_X = 32; // screen step of one cell along +x
constexpr int32_t CELL_STEP_Y = 16;

// Offsets count from the block's start, so the first frame follows the table at 40. An empty
// sprite writes 0 and adds nothing: sizes 100, 0, 50 give offsets 40, 0, 140. The table is written
// in full before any frame, so both loops must walk the sprites in the same order.
std::vector<uint8_t> spriteBlock(const BridgeTypeFile& type) {
    ByteWriter out;
    uint32_t offset = SPRITE_TABLE_BYTES;
    for (const std::vector<uint8_t>& sprite : type.sprites) {
        out.writeU32(sprite.empty() ? 0 : offset);
        offset += static_cast<uint32_t>(sprite.size());
    }
    for (const std::vector<uint8_t>& sprite : type.sprites)
        out.writeBytes(sprite.data(), sprite.size());
    return out.take();
}

// The place of the first present sprite's offset in the block's table; throws when there is none.
size_t firstSprite(const BridgeTypeFile& type) {
    for (size_t i = 0; i < type.sprites.size(); ++i) {
        if (!type.sprites[i].empty())
            return i;
    }
    throw std::invalid_argument("the damage needs a bridge type with a sprite");
}

// Damages the sprite block of a record as asked.
void damageBlock(std::vector<uint8_t>& block, const BridgeTypeFile& type, BridgePackFault fault) {
    if (fault != BridgePackFault::SPRITE_OUTSIDE_BLOCK && fault != BridgePackFault::SPRITE_IN_TABLE &&
        fault != BridgePackFault::BROKEN_SPRITE)
        return;
    // Looked up only after the early return, so the other faults also work on a type without
    // sprites.
    const size_t i = firstSprite(type);
    uint8_t* entry = block.data() + WORD_BYTES * i;
    switch (fault) {
    case BridgePackFault::SPRITE_OUTSIDE_BLOCK:
        // An offset equal to the block's size points just past its last byte.
        storeU32LE(entry, static_cast<uint32_t>(block.size()));
        break;
    case BridgePackFault::SPRITE_IN_TABLE:
        // Offset 4 is the second word of the table, where no frame can start.
        storeU32LE(entry, WORD_BYTES);
        break;
    default: {
        // One row more than the frame holds: its last row count lies past the frame.
        uint8_t* frame = block.data() + loadU32LE(entry);
        storeU16LE(frame + 6, static_cast<uint16_t>(loadU16LE(frame + 6) + 1000));
        break;
    }
    }
}

// The order of the writes is the file layout: 512 palette bytes, the 4-byte class and 1444 grid
// bytes put the sprite block at BLOCK_AT, 1960. A new field before the block must be added to
// BLOCK_AT too, since the cuts are measured from it.
std::vector<uint8_t> record(const BridgeTypeFile& type, BridgePackFault fault) {
    ByteWriter out;
    for (uint16_t colour : type.palette)
        out.writeU16(colour);
    out.writeI32(type.subTypeClass);
    out.writeBytes(type.grid.halves.data(), type.grid.halves.size());
    std::vector<uint8_t> block = spriteBlock(type);
    damageBlock(block, type, fault);
    out.writeBytes(block.data(), block.size());
    std::vector<uint8_t> bytes = out.take();
    // A whole record has at least the full table, so this can only shorten it: 1960 + 40 - 1 =
    // 1999 bytes, one short of the table's end.
    if (fault == BridgePackFault::SHORT_RECORD)
        bytes.resize(BLOCK_AT + SPRITE_TABLE_BYTES - 1);
    return bytes;
}

// %g keeps six significant digits and drops trailing zeros: 1.0 becomes "1" and 0.25 stays "0.25".
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The words of one stage's effect for an "addexplosion" line; "none" keeps a stage without
// explosion in step with the others.
std::string effectWords(const BridgeEffectDesc& effect) {
    if (effect.explosion.empty())
        return "none ;";
    return effect.explosion + " " + effect.method + " " + number(effect.chance) + " " +
           std::to_string(effect.minDistance) + " " + std::to_string(effect.maxDistance);
}

// Doubling the coordinates and adding 1 measures from pixel centres in whole numbers, which keeps
// the diamond symmetric. Row 0 has down = 31, so across may be at most 2 and only x = 31 and 32
// pass; row 15 has down = 1 and takes x = 1 to 62.
bool inDiamond(int32_t x, int32_t y) {
    const int32_t across = std::abs(2 * x + 1 - DIAMOND_WIDTH);
    const int32_t down = std::abs(2 * y + 1 - DIAMOND_HEIGHT);
    return across + 2 * down <= DIAMOND_WIDTH;
}

// The diamonds of the cells 0..length-1 along the axis from the reference cell that `show` keeps, in
// `colour`; hotX is where the reference cell's diamond corner lies in the picture (its top row is 0).
template <typename Show>
SpritePicture deckPicture(int32_t length, BridgeAxis axis, uint32_t colour, int32_t& hotX, Show show) {
    // Each further cell adds half a diamond in both directions: 3 cells need 64 + 2 * 32 = 128 by
    // 32 + 2 * 16 = 64 pixels. Cells that are not shown still count, so pictures of one length
    // line up.
    SpritePicture picture(DIAMOND_WIDTH + CELL_STEP_X * (length - 1),
                          DIAMOND_HEIGHT + CELL_STEP_Y * (length - 1));
    // A cell along +x lies half a diamond right and down, along +y half a diamond left and down.
    const int32_t stepX = axis == BridgeAxis::X ? CELL_STEP_X : -CELL_STEP_X;
    // Along +y the cells run left, so the reference cell starts at the right: with 3 cells hotX is
    // 64 and cell 2 lands at x = 0.
    hotX = axis == BridgeAxis::X ? 0 : CELL_STEP_X * (length - 1);
    for (int32_t cell = 0; cell < length; ++cell) {
        if (!show(cell))
            continue;
        for (int32_t y = 0; y < DIAMOND_HEIGHT; ++y) {
            for (int32_t x = 0; x < DIAMOND_WIDTH; ++x) {
                if (inDiamond(x, y))
                    picture.at(hotX + cell * stepX + x, cell * CELL_STEP_Y + y) = colour;
            }
        }
    }
    return picture;
}

// Scales each 8-bit channel by (4 - stage) / 4, rounding down: stage 0 keeps the colour, and a
// channel of 200 becomes 100 in stage 2 and 50 in stage 3.
uint32_t darker(uint32_t colour, int32_t stage) {
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t channel = (colour >> shift) & 0xFF;
        result |= (channel * static_cast<uint32_t>(BRIDGE_FILE_STAGES - stage) / BRIDGE_FILE_STAGES) << shift;
    }
    // Never the transparent key.
    return result == SPRITE_KEY_RGB ? result ^ 1 : result;
}
} // namespace

void BridgeGrid::markCell(int32_t dx, int32_t dy, uint8_t bits, uint8_t passableStages) {
    if (dx < -BRIDGE_FILE_GRID_ORIGIN || dy < -BRIDGE_FILE_GRID_ORIGIN || dx > BRIDGE_FILE_GRID_ORIGIN ||
        dy > BRIDGE_FILE_GRID_ORIGIN)
        throw std::invalid_argument("a bridge cell lies outside the grid");
    // The stage mask sits in the high four bits above the grid bits: bits 0x0D with stages 0x7
    // give 0x7D. The value replaces whatever the four half-cells held before.
    const auto value = static_cast<uint8_t>(bits | (passableStages << BRIDGE_HALF_PASSABLE_SHIFT));
    // Two half-cells per cell: dx = -9 gives column 0 and dx = 9 gives column 36, so the second
    // half at 37 still fits the grid of 38.
    const int32_t column = 2 * (dx + BRIDGE_FILE_GRID_ORIGIN);
    const int32_t row = 2 * (dy + BRIDGE_FILE_GRID_ORIGIN);
    for (int32_t half = 0; half < 4; ++half)
        at(column + (half & 1), row + (half >> 1)) = value;
}

std::vector<uint8_t> writeBridgePack(const std::vector<std::optional<BridgeTypeFile>>& types,
                                     const BridgePackDamage& damage) {
    if (types.size() > BRIDGE_FILE_TYPES)
        throw std::invalid_argument("more than 64 bridge types");
    // The size test comes first because it guards the index into types.
    if (damage.fault != BridgePackFault::NONE && (damage.type >= types.size() || !types[damage.type]))
        throw std::invalid_argument("the damage names a bridge type without record");
    std::vector<std::vector<uint8_t>> records;
    for (size_t t = 0; t < types.size(); ++t)
        records.push_back(types[t]
                              ? record(*types[t], t == damage.type ? damage.fault : BridgePackFault::NONE)
                              : std::vector<uint8_t>{});

    ByteWriter out;
    out.writeU32(static_cast<uint32_t>(types.size()));
    // Positions of the offset words in the output, not their values, so that a fault can find and
    // patch them later.
    std::vector<size_t> starts;
    // The first record follows the count and one offset more than there are types: for 2 types, 4
    // + 4 * 3 = 16. A type without record adds no bytes, which leaves its two offsets equal.
    auto offset = static_cast<uint32_t>(WORD_BYTES + WORD_BYTES * (types.size() + 1));
    for (const std::vector<uint8_t>& bytes : records) {
        starts.push_back(out.size());
        out.writeU32(offset);
        offset += static_cast<uint32_t>(bytes.size());
    }
    starts.push_back(out.size());
    out.writeU32(offset);
    for (const std::vector<uint8_t>& bytes : records)
        out.writeBytes(bytes.data(), bytes.size());

    // Without a fault this index may be out of range, for example with no types at all; only the
    // fault branches use it.
    const size_t t = damage.type;
    switch (damage.fault) {
    case BridgePackFault::EQUAL_OFFSETS: {
        // The type's end moves back onto its start; its bytes stay where they were.
        const uint32_t start = loadU32LE(out.bytes().data() + starts[t]);
        (void)out.patchU32(starts[t + 1], start);
        break;
    }
    case BridgePackFault::END_BEFORE_START: {
        // The end word is also the next type's start, so that type's record moves with it.
        const uint32_t start = loadU32LE(out.bytes().data() + starts[t]);
        (void)out.patchU32(starts[t + 1], start - 1);
        break;
    }
    default:
        break;
    }
    std::vector<uint8_t> bytes = out.take();
    // Cuts halfway through the type's sprite table, 20 bytes into it, and drops all later records;
    // the offset table still describes the whole file.
    if (damage.fault == BridgePackFault::FILE_CUT) {
        const uint32_t start = loadU32LE(bytes.data() + starts[t]);
        bytes.resize(start + BLOCK_AT + SPRITE_TABLE_BYTES / 2);
    }
    return bytes;
}

std::vector<std::string> bridgeDescriptionLines(
    int32_t level,
    const std::vector<std::pair<int32_t, std::array<BridgeStageDesc, BRIDGE_FILE_STAGES>>>& types) {
    std::vector<std::string> lines{"level " + std::to_string(level)};
    for (const auto& [t, stages] : types) {
        const std::string head = " obj " + std::to_string(t);
        std::string hp = "hp" + head;
        for (const BridgeStageDesc& stage : stages)
            hp += " " + std::to_string(stage.hp);
        lines.push_back(hp);

        // A key is written when at least one stage uses it; the other stages then say "none", so
        // that each value keeps its stage's place.
        bool anyType = false, anyHit = false, anyDamage = false, anyHitSound = false, anyDamageSound = false;
        for (const BridgeStageDesc& stage : stages) {
            anyType |= !stage.explosionType.empty();
            anyHit |= !stage.onHit.explosion.empty();
            anyDamage |= !stage.onDamage.explosion.empty();
            anyHitSound |= !stage.onHit.sound.empty();
            anyDamageSound |= !stage.onDamage.sound.empty();
        }
        std::string boom = "explosiontype" + head;
        std::string hit = "onhit_addexplosion" + head;
        std::string damage = "ondmg_addexplosion" + head;
        std::string hitSound = "onhit_sound" + head;
        std::string damageSound = "ondmg_sound" + head;
        for (const BridgeStageDesc& stage : stages) {
            boom += " " + (stage.explosionType.empty() ? std::string("none") : stage.explosionType);
            hit += " " + effectWords(stage.onHit);
            damage += " " + effectWords(stage.onDamage);
            hitSound += " " + (stage.onHit.sound.empty() ? std::string("none") : stage.onHit.sound) + " ;";
            damageSound +=
                " " + (stage.onDamage.sound.empty() ? std::string("none") : stage.onDamage.sound) + " ;";
        }
        if (anyType)
            lines.push_back(boom);
        if (anyHit)
            lines.push_back(hit);
        if (anyDamage)
            lines.push_back(damage);
        if (anyHitSound)
            lines.push_back(hitSound);
        if (anyDamageSound)
            lines.push_back(damageSound);
    }
    return lines;
}

BridgeTypeFile straightBridgeType(int32_t length, int32_t firstBrokenSpan, uint32_t colour,
                                  int32_t subTypeClass, BridgeAxis axis) {
    // Cell 0 is the reference cell at 9, so the tenth cell, k = 9, is the last that markCell
    // accepts.
    if (length < 1 || length > BRIDGE_FILE_GRID_ORIGIN + 1)
        throw std::invalid_argument("a straight bridge is 1 to 10 cells long");
    BridgeTypeFile type;
    type.subTypeClass = subTypeClass;
    constexpr uint8_t STAGES_0_1 = 0x3;
    constexpr uint8_t STAGES_0_2 = 0x7;
    const bool alongX = axis == BridgeAxis::X;
    for (int32_t k = 0; k < length; ++k) {
        const int32_t dx = alongX ? k : 0;
        const int32_t dy = alongX ? 0 : k;
        // With firstBrokenSpan 2, cells 0 and 1 get 0x7D and later ones 0x3D; stage 3 has no bit
        // in either mask and so blocks everywhere.
        type.grid.markCell(dx, dy, BRIDGE_HALF_QUARTER | BRIDGE_HALF_BUILDING | BRIDGE_HALF_DECK,
                           k < firstBrokenSpan ? STAGES_0_2 : STAGES_0_1);
        // The railing: the two quarters of the next cell across that touch the deck.
        const int32_t column = 2 * (dx + (alongX ? 0 : 1) + BRIDGE_FILE_GRID_ORIGIN);
        const int32_t row = 2 * (dy + (alongX ? 1 : 0) + BRIDGE_FILE_GRID_ORIGIN);
        // With no stage bits set, the railing's quarters are passable in no stage.
        type.grid.at(column, row) = BRIDGE_HALF_QUARTER;
        type.grid.at(alongX ? column + 1 : column, alongX ? row : row + 1) = BRIDGE_HALF_QUARTER;
    }

    int32_t hotX = 0;
    std::vector<SpritePicture> pictures;
    pictures.push_back(deckPicture(length, axis, colour, hotX, [](int32_t) { return true; }));
    for (int32_t stage = 0; stage < static_cast<int32_t>(BRIDGE_FILE_STAGES); ++stage) {
        // A fallen bridge keeps its abutments; a broken one loses the spans that block in stage 2.
        pictures.push_back(deckPicture(length, axis, darker(colour, stage), hotX, [&](int32_t cell) {
            if (stage == 3)
                return cell == 0 || cell == length - 1;
            // A picture keeps at least its first cell, so that every frame has pixels.
            return stage < 2 || cell < std::max(firstBrokenSpan, 1);
        }));
    }
    // Pointers into pictures, taken only now that it no longer grows; an earlier push_back could
    // have moved them.
    std::vector<const SpritePicture*> coloured;
    for (const SpritePicture& picture : pictures)
        coloured.push_back(&picture);
    // A record has room for one palette, so it is built from all five pictures together.
    const SpritePalette palette = buildSpritePalette(coloured);
    type.palette = palette.table();
    // Each call of deckPicture set hotX to the same value, as length and axis did not change, so
    // one hot point serves all frames.
    const SpriteEncodeOptions plain{.encoding = SpriteEncoding::RLE6, .hotX = hotX, .palette = &palette};
    const SpriteEncodeOptions shadow{.encoding = SpriteEncoding::SHADOW, .hotX = hotX};
    // Picture 0 fills sprites 0 and 1, and the picture of stage s fills 2s + 2 and 2s + 3.
    for (size_t i = 0; i < pictures.size(); ++i) {
        type.sprites[2 * i] = encodeSpriteFrame(pictures[i], plain);
        type.sprites[2 * i + 1] = encodeSpriteFrame(pictures[i], shadow);
    }
    return type;
}
