#include "tools/mission/briefing_files.h"

#include "tools/jpeg/jpeg_writer.h"
#include "tools/menu_sound/apm_writer.h"
#include "tools/mission/exchange_file.h"
#include "tools/sprite/sprite_encoder.h"

#include <algorithm>

namespace {
constexpr const char* DESCRIPTION_FILE = "mis_desc";
constexpr const char* SPEECH_FILE = "briefing.apm";
constexpr char TEXT_START = '%';
constexpr char PART_MARK = '~';
// Grey levels 0 to 2 share the 5-6-5 black of palette index 0, which a one-colour run leaves
// transparent: a drawn pixel is never darker than this.
constexpr uint8_t DARKEST_DRAWN = 4;
constexpr int JPEG_QUALITY = 90;

uint32_t greyOf(uint8_t level) {
    return uint32_t{level} << 16 | uint32_t{level} << 8 | level;
}

// Index i holds grey level i, so that the palette index of a grey pixel is its level (the first of the
// levels that share its 5-6-5 colour).
const SpritePalette& greyPalette() {
    static const SpritePalette palette = [] {
        std::vector<uint16_t> colours;
        for (uint32_t level = 0; level < SPRITE_PALETTE_SIZE; ++level)
            colours.push_back(rgbTo565(greyOf(static_cast<uint8_t>(level))));
        return SpritePalette(std::move(colours));
    }();
    return palette;
}

std::string partFile(size_t part, const char* extension) {
    return "part" + std::to_string(part) + extension;
}

bool usableText(const std::string& text, const std::string& what, std::string& error) {
    if (text.empty() || text.find(PART_MARK) != std::string::npos) {
        error = what + " is empty or holds a '~'";
        return false;
    }
    return true;
}

bool checkBriefing(const MissionBriefing& briefing, std::string& error) {
    if (briefing.parts.size() > BRIEFING_MAX_PARTS) {
        error = "a briefing has at most 4 parts";
        return false;
    }
    if (!usableText(briefing.description, "the briefing's description", error))
        return false;
    for (size_t part = 0; part < briefing.parts.size(); ++part) {
        const std::string name = "part " + std::to_string(part + 1);
        if (!usableText(briefing.parts[part].text, name + "'s text", error))
            return false;
        if (briefing.parts[part].frames.empty()) {
            error = name + " has no frame";
            return false;
        }
    }
    return true;
}

std::vector<uint8_t> textBytes(const std::string& text) {
    return {text.begin(), text.end()};
}

bool writeSpeech(const std::string& gameFolder, const std::string& name, const Pcm16& samples,
                 std::string& error) {
    return writeExchangeFile(gameFolder, name, apmFileBytes({.data = encodeApmData(samples)}),
                             ExchangeCut::whole(), error);
}
} // namespace

std::vector<uint8_t> encodeBriefingShape(const BriefingShape& shape, int32_t x, int32_t y) {
    SpritePicture picture(shape.width, shape.height);
    for (int32_t row = 0; row < shape.height; ++row)
        for (int32_t column = 0; column < shape.width; ++column) {
            const uint8_t value = shape.values[static_cast<size_t>(row) * shape.width + column];
            if (value != 0)
                picture.at(column, row) = greyOf(std::max(value, DARKEST_DRAWN));
        }
    // The drawer's point is the map picture's corner: the shape's corner lies (x, y) from it.
    return encodeSpriteFrame(
        picture, {.encoding = SpriteEncoding::RLE7, .hotX = -x, .hotY = -y, .palette = &greyPalette()});
}

BriefingPartFiles encodeBriefingPart(const BriefingPart& part) {
    BriefingPartFiles files;
    for (const BriefingFrame& frame : part.frames) {
        uint32_t continuation = 0;
        for (const BriefingSprite& sprite : frame) {
            const size_t offset = files.sprites.size();
            const std::vector<uint8_t> bytes = encodeBriefingShape(sprite.shape, sprite.x, sprite.y);
            files.sprites.insert(files.sprites.end(), bytes.begin(), bytes.end());
            files.records += std::to_string(continuation) + " " + std::to_string(offset) + " " +
                             std::to_string(sprite.colour & 0xFFFFFFu) + " " +
                             std::to_string(sprite.intensity) + "\r\n";
            continuation = 1;
        }
    }
    return files;
}

std::string briefingDescriptionText(const MissionBriefing& briefing) {
    std::string text = TEXT_START + briefing.description;
    for (const BriefingPart& part : briefing.parts)
        text += PART_MARK + part.text;
    return text;
}

bool writeMissionBriefing(const std::string& gameFolder, const MissionBriefing& briefing,
                          std::string& error) {
    if (!checkBriefing(briefing, error))
        return false;
    if (!writeExchangeFile(gameFolder, DESCRIPTION_FILE, textBytes(briefingDescriptionText(briefing)),
                           ExchangeCut::whole(), error) ||
        !writeSpeech(gameFolder, SPEECH_FILE, briefing.speech, error))
        return false;
    for (size_t index = 0; index < briefing.parts.size(); ++index) {
        const BriefingPart& part = briefing.parts[index];
        const BriefingPartFiles files = encodeBriefingPart(part);
        if (!writeExchangeFile(gameFolder, partFile(index, ".dat"), files.sprites, ExchangeCut::whole(),
                               error) ||
            !writeExchangeFile(gameFolder, partFile(index, ".off"), textBytes(files.records),
                               ExchangeCut::whole(), error) ||
            !writeSpeech(gameFolder, partFile(index, ".apm"), part.speech, error))
            return false;
    }
    return true;
}

bool encodeBriefingOverview(const OverviewPictureFile& picture, std::vector<uint8_t>& jpeg) {
    JpegWriterPicture rgb{
        .width = picture.width, .height = picture.height, .colour = JpegWriterColour::Rgb, .pixels = {}};
    rgb.pixels.resize(picture.pixels.size());
    // The overview stores blue, green, red; the compressor takes red first.
    for (size_t at = 0; at + 2 < picture.pixels.size(); at += 3) {
        rgb.pixels[at] = picture.pixels[at + 2];
        rgb.pixels[at + 1] = picture.pixels[at + 1];
        rgb.pixels[at + 2] = picture.pixels[at];
    }
    return writeJpeg(rgb, {.quality = JPEG_QUALITY}, jpeg);
}
