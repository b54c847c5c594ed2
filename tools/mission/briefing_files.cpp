/*
 * Turns a briefing into the files of the exchange folder. A briefing is checked as a whole first,
 * then its texts and speech are written, then each part is encoded into sprite bytes and record
 * lines and saved with its own speech. Sprite frames lie end to end in one buffer, and the record
 * lines find them by byte offset, so both must come from the same pass. The overview picture takes
 * a separate path, through the JPEG compressor.
 */
#include "tools/mission/briefing_files.h"

#include "tools/jpeg/jpeg_writer.h"
#include "tools/menu_sound/apm_writer.h"
#include "tools/mission/exchange_file.h"
#include "tools/sprite/sprite_encoder.h"

#include <algorithm>
#include <stdexcept>

namespace {
constexpr const char* DESCRIPTION_FILE = "mis_desc";
constexpr const char* SPEECH_FILE = "briefing.apm";
constexpr char TEXT_START = '%';
constexpr char PART_MARK = '~';
// Grey levels 0 to 2 share the 5-6-5 black of palette index 0, which a one-colour run leaves
// transparent: a drawn pixel is never darker than this.
constexpr uint8_t DARKEST_DRAWN = 4;
constexpr int JPEG_QUALITY = 90;

// Repeats the level in all three colour bytes: 0x40 gives 0x404040.
uint32_t greyOf(uint8_t level) {
    return uint32_t{level} << 16 | uint32_t{level} << 8 | level;
}

// Index i holds grey level i, so that the palette index of a grey pixel is its level (the first of the
// levels that share its 5-6-5 colour).
const SpritePalette& greyPalette() {
    // Built on first use and kept for the program's life, as the encoder is handed its address.
    static const SpritePalette palette = [] {
        std::vector<uint16_t> colours;
        for (uint32_t level = 0; level < SPRITE_PALETTE_SIZE; ++level)
            colours.push_back(rgbTo565(greyOf(static_cast<uint8_t>(level))));
        return SpritePalette(std::move(colours));
    }();
    return palette;
}

// Part 2 with ".apm" gives "part2.apm"; the number has to match the one writeBriefingPart puts in
// its names, since a part's three files belong together.
std::string partFile(size_t part, const char* extension) {
    return "part" + std::to_string(part) + extension;
}

// The error text starts with `what`, so the caller passes a phrase that names the text, such as
// "part 2's text".
bool usableText(const std::string& text, const std::string& what, std::string& error) {
    if (text.empty() || text.find(PART_MARK) != std::string::npos) {
        error = what + " is empty or holds a '~'";
        return false;
    }
    return true;
}

// Runs before anything is written, so a refused briefing leaves no files behind. Messages count
// parts from 1, while the file names count from 0.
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

// No samples still make a file: the header alone, with a byte count of 0.
bool writeSpeech(const std::string& gameFolder, const std::string& name, const Pcm16& samples,
                 std::string& error) {
    return writeExchangeFile(gameFolder, name, apmFileBytes({.data = encodeApmData(samples)}),
                             ExchangeCut::whole(), error);
}
// The palette whose entry i is the 5-6-5 value i, so that a pixel of colour rgbFrom565(i) is encoded
// as entry i.
const SpritePalette& valuePalette() {
    // Entries are plain numbers read as 5-6-5 colours, so entry 255 is red 0, green 7, blue 31.
    // Every entry differs, which keeps the way back from colour to index unambiguous.
    static const SpritePalette palette = [] {
        std::vector<uint16_t> entries(SPRITE_PALETTE_SIZE);
        for (size_t i = 0; i < entries.size(); ++i)
            entries[i] = static_cast<uint16_t>(i);
        return SpritePalette(entries);
    }();
    return palette;
}

std::vector<uint8_t> encodeSprite(const BriefingSpritePicture& sprite) {
    // The loop below indexes values by width and height, so a mismatch has to stop here.
    if (sprite.values.size() != static_cast<size_t>(sprite.width) * static_cast<size_t>(sprite.height))
        throw std::invalid_argument("briefing sprite: values do not match the size");
    SpritePicture picture(sprite.width, sprite.height);
    for (int32_t y = 0; y < sprite.height; ++y)
        for (int32_t x = 0; x < sprite.width; ++x) {
            const uint8_t value = sprite.values[static_cast<size_t>(y) * sprite.width + x];
            if (value != 0)
                picture.at(x, y) = rgbFrom565(value);
        }
    // The hot spot is the drawer's point measured from the sprite's corner, hence the signs: a
    // sprite at (30, 12) gets the hot spot (-30, -12).
    return encodeSpriteFrame(picture, {.encoding = SpriteEncoding::RLE7,
                                       .hotX = -sprite.x,
                                       .hotY = -sprite.y,
                                       .trim = false,
                                       .palette = &valuePalette()});
}

} // namespace

// shape.values must hold width x height entries, as they are indexed directly. Pixels of value 0
// are skipped and keep the new picture's initial state, while 1 to 3 are raised to 4: a value of 2
// is drawn as grey 0x040404.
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

// The offset is taken before the sprite's bytes are appended. For a frame of two sprites of 100
// and 60 bytes, followed by a frame of one, the lines begin "0 0", "1 100" and "0 160". A frame
// without sprites adds no line and so leaves no trace in the records.
BriefingPartFiles encodeBriefingPart(const BriefingPartScene& part) {
    BriefingPartFiles files;
    std::vector<BriefingRecordLine> lines;
    for (const BriefingFrame& frame : part.frames) {
        int64_t continuation = 0;
        for (const BriefingSprite& sprite : frame) {
            const auto offset = static_cast<int64_t>(files.sprites.size());
            const std::vector<uint8_t> bytes = encodeBriefingShape(sprite.shape, sprite.x, sprite.y);
            files.sprites.insert(files.sprites.end(), bytes.begin(), bytes.end());
            // The mask drops the top byte, so 0xFF102030 is recorded as 0x102030.
            lines.push_back({continuation, offset, sprite.colour & 0xFFFFFFu, sprite.intensity});
            continuation = 1;
        }
    }
    files.records = encodeBriefingRecords(lines);
    return files;
}

// Description "A" with part texts "B" and "C" gives "%A~B~C". The marks are not escaped, so the
// texts have to be free of '~' beforehand.
std::string briefingDescriptionText(const MissionBriefing& briefing) {
    std::string text = TEXT_START + briefing.description;
    for (const BriefingPartScene& part : briefing.parts)
        text += PART_MARK + part.text;
    return text;
}

// Stops at the first failure; files written before it stay in the folder.
bool writeMissionBriefing(const std::string& gameFolder, const MissionBriefing& briefing,
                          std::string& error) {
    if (!checkBriefing(briefing, error))
        return false;
    if (!writeExchangeFile(gameFolder, DESCRIPTION_FILE, textBytes(briefingDescriptionText(briefing)),
                           ExchangeCut::whole(), error) ||
        !writeSpeech(gameFolder, SPEECH_FILE, briefing.speech, error))
        return false;
    for (size_t index = 0; index < briefing.parts.size(); ++index) {
        const BriefingPartScene& part = briefing.parts[index];
        const BriefingPartFiles files = encodeBriefingPart(part);
        if (!writeBriefingPart(gameFolder, static_cast<int32_t>(index), files.sprites, files.records,
                               error) ||
            !writeSpeech(gameFolder, partFile(index, ".apm"), part.speech, error))
            return false;
    }
    return true;
}

// The pixel bytes are taken in threes, and the size is passed on as given. Bytes 10, 20, 30 become
// 30, 20, 10; one or two bytes left over at the end are not copied and stay 0.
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

// Sprites of 40 and 25 bytes give the offsets 0 and 40 and 65 bytes of data. Earlier contents of
// `offsets` are discarded.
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

// Numbers are written in decimal and unchecked, colour included: continuation 1, offset 160,
// colour 255 and intensity 200 become "1 160 255 200". No records give an empty text.
std::string encodeBriefingRecords(const std::vector<BriefingRecordLine>& records) {
    std::string text;
    for (const BriefingRecordLine& record : records)
        text += std::to_string(record.continuation) + " " + std::to_string(record.spriteOffset) + " " +
                std::to_string(record.colour) + " " + std::to_string(record.intensity) + "\r\n";
    return text;
}

// The ".off" file is tried only once the ".dat" file is written, so `error` tells of the first
// failure.
bool writeBriefingPart(const std::string& gameFolder, int32_t index, const std::vector<uint8_t>& data,
                       const std::string& records, std::string& error) {
    const std::string name = "part" + std::to_string(index);
    return writeExchangeFile(gameFolder, name + ".dat", data, ExchangeCut::whole(), error) &&
           writeExchangeFile(gameFolder, name + ".off", std::vector<uint8_t>(records.begin(), records.end()),
                             ExchangeCut::whole(), error);
}
