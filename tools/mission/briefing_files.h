#pragma once
// Writes the briefing files of an exchange folder besides the overview picture (overview_files.h):
// the parts' sprite data "partN.dat" (7-bit palette frames whose pixel values choose entries of the
// colour table a record makes) and their record texts "partN.off", one record a line: continuation,
// sprite offset, colour (0xBBGGRR) and intensity in decimal.
#include "tools/mission/exchange_file.h"

#include <cstdint>
#include <string>
#include <vector>

// A sprite of a part: width x height values row by row, 0 transparent, 1 to 255 a colour table entry;
// drawn with its top left corner `x`, `y` from the drawer's place.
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
