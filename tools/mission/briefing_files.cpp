#include "tools/mission/briefing_files.h"

#include "tools/sprite/sprite_encoder.h"

#include <stdexcept>

namespace {

// The palette whose entry i is the 5-6-5 value i, so that a pixel of colour rgbFrom565(i) is encoded
// as entry i.
const SpritePalette& valuePalette() {
    static const SpritePalette palette = [] {
        std::vector<uint16_t> entries(SPRITE_PALETTE_SIZE);
        for (size_t i = 0; i < entries.size(); ++i)
            entries[i] = static_cast<uint16_t>(i);
        return SpritePalette(entries);
    }();
    return palette;
}

std::vector<uint8_t> encodeSprite(const BriefingSpritePicture& sprite) {
    if (sprite.values.size() != static_cast<size_t>(sprite.width) * static_cast<size_t>(sprite.height))
        throw std::invalid_argument("briefing sprite: values do not match the size");
    SpritePicture picture(sprite.width, sprite.height);
    for (int32_t y = 0; y < sprite.height; ++y)
        for (int32_t x = 0; x < sprite.width; ++x) {
            const uint8_t value = sprite.values[static_cast<size_t>(y) * sprite.width + x];
            if (value != 0)
                picture.at(x, y) = rgbFrom565(value);
        }
    return encodeSpriteFrame(picture, {.encoding = SpriteEncoding::RLE7,
                                       .hotX = -sprite.x,
                                       .hotY = -sprite.y,
                                       .trim = false,
                                       .palette = &valuePalette()});
}

} // namespace

std::vector<uint8_t> encodeBriefingPartData(const std::vector<BriefingSpritePicture>& sprites,
                                            std::vector<int32_t>& offsets) {
    std::vector<uint8_t> data;
    offsets.clear();
    for (const BriefingSpritePicture& sprite : sprites) {
        offsets.push_back(static_cast<int32_t>(data.size()));
        const std::vector<uint8_t> frame = encodeSprite(sprite);
        data.insert(data.end(), frame.begin(), frame.end());
    }
    return data;
}

std::string encodeBriefingRecords(const std::vector<BriefingRecordLine>& records) {
    std::string text;
    for (const BriefingRecordLine& record : records)
        text += std::to_string(record.continuation) + " " + std::to_string(record.spriteOffset) + " " +
                std::to_string(record.colour) + " " + std::to_string(record.intensity) + "\r\n";
    return text;
}

bool writeBriefingPart(const std::string& gameFolder, int32_t index, const std::vector<uint8_t>& data,
                       const std::string& records, std::string& error) {
    const std::string name = "part" + std::to_string(index);
    return writeExchangeFile(gameFolder, name + ".dat", data, ExchangeCut::whole(), error) &&
           writeExchangeFile(gameFolder, name + ".off", std::vector<uint8_t>(records.begin(), records.end()),
                             ExchangeCut::whole(), error);
}
