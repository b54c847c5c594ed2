/*
 * Fills a BriefingContent from the files of one folder. loadBriefing clears the old content, cuts
 * the text file into pieces, turns the picture into a map sprite and then loads the parts in turn.
 * Files are read through readBriefingFile, so an empty one counts as missing, and one whose
 * contents are refused is logged by name.
 */
#include "menu/screens/briefing_content.h"

#include "engine/file/stream_copy.h"
#include "engine/frame/module_frame.h"
#include "engine/log/debug_log.h"
#include "menu/screens/briefing_picture.h"
#include "menu/screens/briefing_texts.h"

namespace {

void logDamaged(const std::string& name) {
    if (debugLog != nullptr)
        debugLog->printf("MENU: damaged briefing file %s: not shown\n", name.c_str());
}

// The file's bytes; false when it cannot be read or is empty.
bool readBriefingFile(const std::string& name, std::vector<uint8_t>& bytes) {
    bytes.clear();
    return readDiskFile(name.c_str(), bytes) && !bytes.empty();
}

// The map sprite of the picture file; false when the file is missing, empty or damaged.
bool loadMapSprite(const std::string& name, std::vector<uint8_t>& sprite, const ScreenDesc* display) {
    std::vector<uint8_t> bytes;
    if (!readBriefingFile(name, bytes))
        return false;
    BriefingPictureSource source;
    if (!readBriefingPicture(bytes, source)) {
        logDamaged(name);
        return false;
    }
    // The steps depend on their order: the converter expects 5-6-5 pixels, and the encoder takes
    // them ready for the display. source points into bytes, so bytes must stay alive until the
    // scaling is done.
    std::vector<uint16_t> pixels = scaleBriefingPicture(source);
    if (display != nullptr)
        convertBriefingPicture(pixels, *display);
    sprite = encodeBriefingPicture(pixels);
    return !sprite.empty();
}

void loadPart(const std::string& folder, int32_t index, BriefingPart& part) {
    part.reset();
    std::vector<uint8_t> data;
    std::vector<uint8_t> offsets;
    const std::string dataName = folder + briefingPartFile(index, ".dat");
    const std::string offsetName = folder + briefingPartFile(index, ".off");
    // A part needs both files; when either is missing it stays reset, without a log line.
    if (!readBriefingFile(dataName, data) || !readBriefingFile(offsetName, offsets))
        return;
    if (!part.load(std::move(data), offsets))
        logDamaged(offsetName);
}

} // namespace

void BriefingContent::clear() {
    texts.clear();
    mapSprite.clear();
    mapSprite.shrink_to_fit();
    loaded = false;
    partCount = 0;
    for (BriefingPart& part : parts)
        part.reset();
}

std::string briefingPartFile(int32_t part, const char* extension) {
    return "part" + std::to_string(part) + extension;
}

void loadBriefing(const std::string& folder, BriefingContent& content, const ScreenDesc* display) {
    content.clear();
    std::vector<uint8_t> text;
    if (readBriefingFile(folder + BRIEFING_TEXT_FILE, text))
        content.texts = cutBriefingTexts(text);
    if (!loadMapSprite(folder + BRIEFING_PICTURE_FILE, content.mapSprite, display))
        return;
    for (int32_t i = 0; i < BRIEFING_PART_COUNT; ++i) {
        loadPart(folder, i, content.parts[static_cast<size_t>(i)]);
        // This is a count, not an index limit: with parts 0 and 2 loaded it is 2, so users must
        // still ask each part whether it is loaded.
        if (content.parts[static_cast<size_t>(i)].loaded())
            ++content.partCount;
    }
    content.loaded = true;
}
