#pragma once
// Writes a mission's briefing into an exchange folder, as the menu's briefing screen reads it after the
// mission loader unpacked it: the texts ("mis_desc": a leading '%', the description, then each part's
// text after a '~'), up to four animated parts ("part<i>.dat" holding sprite frames of 7-bit palette
// runs, "part<i>.off" one text line per sprite drawn), the spoken briefing ("briefing.apm") and each
// part's speech ("part<i>.apm"); and the overview picture as the JPEG that a container carries.
#include "menu/screens/briefing_picture.h"
#include "tools/audio/sound_synth.h"
#include "tools/mission/overview_files.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t BRIEFING_MAX_PARTS = 4;

// A picture of intensities: 0 transparent, 1 .. 255 the share of the sprite's colour a pixel shows.
struct BriefingShape {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> values; // row by row
};

// One sprite of a frame: the shape with its top left corner at (x, y) of the map picture, the colour
// (0xBBGGRR) that its pixels scale and the intensity (0 .. 255) of the whole sprite.
struct BriefingSprite {
    BriefingShape shape;
    int32_t x = 0;
    int32_t y = 0;
    uint32_t colour = 0;
    uint8_t intensity = 255;
};
// The sprites drawn together as one frame of the animation.
using BriefingFrame = std::vector<BriefingSprite>;

struct BriefingPartScene {
    std::string text; // shown while the part runs; neither empty nor holding a '~'
    std::vector<BriefingFrame> frames;
    Pcm16 speech;
};

struct MissionBriefing {
    std::string description; // neither empty nor holding a '~'
    Pcm16 speech;
    std::vector<BriefingPartScene> parts; // at most BRIEFING_MAX_PARTS
};

// The bytes of a shape as one sprite frame of 7-bit palette runs whose pixel values are the
// intensities (in steps of 4, none below 4 but the transparent 0), placed at (x, y) of the map.
std::vector<uint8_t> encodeBriefingShape(const BriefingShape& shape, int32_t x, int32_t y);

// A part's two files: the frames' sprites one after the other, and per sprite the line
// "continuation spriteOffset colour intensity" (continuation 0 for a frame's first sprite, 1 after).
struct BriefingPartFiles {
    std::vector<uint8_t> sprites;
    std::string records;
};
BriefingPartFiles encodeBriefingPart(const BriefingPartScene& part);
// "mis_desc" of the briefing: "%", the description, then "~" and each part's text.
std::string briefingDescriptionText(const MissionBriefing& briefing);

// Writes every file of the briefing into gameFolder's TOGAME folder; false, with a reason, when a text
// is empty or holds a '~' (the reader would cut it there), there are too many parts, a part has no
// frame, or a file cannot be written.
[[nodiscard]] bool writeMissionBriefing(const std::string& gameFolder, const MissionBriefing& briefing,
                                        std::string& error);

// The overview picture as the JPEG of a container's "I-JPG1024" chunk; false when it cannot be
// compressed.
[[nodiscard]] bool encodeBriefingOverview(const OverviewPictureFile& picture, std::vector<uint8_t>& jpeg);

// The raw pieces, for files a test shapes by hand (any record values, damaged offsets).
// A sprite whose values are the colour table entries themselves: width x height values row by row,
// 0 transparent; drawn with its top left corner `x`, `y` from the drawer's place.
struct BriefingSpritePicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> values;
    int32_t x = 0;
    int32_t y = 0;
};

// The sprites one after the other; `offsets` gets where each begins.
std::vector<uint8_t> encodeBriefingPartData(const std::vector<BriefingSpritePicture>& sprites,
                                            std::vector<int32_t>& offsets);

// One line of a ".off" file, as written (a test may give any values).
struct BriefingRecordLine {
    int64_t continuation = 0;
    int64_t spriteOffset = 0;
    int64_t colour = 0;
    int64_t intensity = 255;
};

// The text of a ".off" file: one line per record, ended by CR LF.
std::string encodeBriefingRecords(const std::vector<BriefingRecordLine>& records);

// Writes "part<index>.dat" and "part<index>.off" into gameFolder's TOGAME folder; false, with a
// reason, on failure.
[[nodiscard]] bool writeBriefingPart(const std::string& gameFolder, int32_t index,
                                     const std::vector<uint8_t>& data, const std::string& records,
                                     std::string& error);
