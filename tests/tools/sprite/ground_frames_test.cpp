// Craters, pontoons and fences lie on the lower sprite lists, which draw their background images as
// 6-bit runs: their frames are 6-bit frames, and decoded as such they show earth and planks in their
// own colours with the corners around a crater's hollow or a pontoon's diamond left clear.
#include "tests/draw/sprite_reference.h"
#include "tools/sprite/ground_pack_writer.h"
#include "tools/sprite/sprite_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Builds craters, pontoons and fences, decodes their frames as 6-bit runs and checks that the
// pixels are unblended and within the palette. groundCases brings the different writers' results
// into one form, so a single loop can test them, with a flag for the shapes whose corners must
// stay empty. A second test looks at the craters' colours alone.
struct GroundCase {
    std::string name;
    std::vector<std::vector<uint8_t>> frames;
    SpritePalette palette;
    bool clearCorners; // a round or diamond shape, not a bar
};

std::vector<GroundCase> groundCases() {
    std::vector<GroundCase> cases;
    // The round brackets matter: they make one entry of 8 per group, whereas braces would make a
    // list of just two numbers.
    GroundFrames craters = craterFrames(std::vector<int32_t>(CRATER_FILE_GROUPS, 8));
    cases.push_back({"crater", std::move(craters.frames), std::move(craters.palette), true});
    GroundFrames pontoons = pontoonFrames(std::vector<int32_t>(PONTOON_FILE_KINDS, 8));
    cases.push_back({"pontoon", std::move(pontoons.frames), std::move(pontoons.palette), true});
    FenceFrames fences = fenceFrames(FENCE_FILE_CLASSES);
    // Fences come as items rather than a plain frame list, so the case starts without frames and
    // each item's main frame is moved in.
    GroundCase fence{"fence", {}, std::move(fences.palette), false};
    for (FenceItem& item : fences.items)
        fence.frames.push_back(std::move(item.main));
    cases.push_back(std::move(fence));
    return cases;
}

} // namespace

TEST(GroundFrames, AreSixBitFramesThatDrawOnlyTheirShapeInTheirOwnColours) {
    for (const GroundCase& c : groundCases()) {
        int32_t checked = 0;
        for (size_t n = 0; n < c.frames.size(); ++n) {
            const std::vector<uint8_t>& frame = c.frames[n];
            // A slot may be empty and then has no header to read. The count of checked frames
            // makes sure that each kind still has at least one drawn frame.
            if (frame.empty())
                continue;
            ++checked;
            const SpriteFrameHeader header = readSpriteFrameHeader(frame.data());
            // Must hold before decoding, since the runs are read as 6-bit ones whatever the header
            // says.
            ASSERT_EQ(header.encoding, SpriteEncoding::RLE6) << c.name << " " << n;
            const std::vector<FramePixel> pixels = decodeFrame(frame, Runs::RLE6);
            ASSERT_FALSE(pixels.empty()) << c.name << " " << n;
            std::set<std::pair<int32_t, int32_t>> drawn;
            for (const FramePixel& p : pixels) {
                EXPECT_FALSE(p.blended) << c.name << " " << n;
                ASSERT_LT(p.item, c.palette.colours().size()) << c.name << " " << n;
                drawn.insert({p.x, p.y});
            }
            if (!c.clearCorners)
                continue;
            const int32_t left = header.offsetX, top = header.offsetY;
            // The last column and row are inside the frame: an offset of -20 and a width of 40 end
            // at 19.
            const int32_t right = left + header.width - 1, bottom = top + header.height - 1;
            for (const auto& corner : {std::pair{left, top}, {right, top}, {left, bottom}, {right, bottom}})
                EXPECT_EQ(drawn.count(corner), 0u)
                    << c.name << " " << n << " corner " << corner.first << "," << corner.second;
        }
        EXPECT_GT(checked, 0) << c.name;
    }
}

TEST(GroundFrames, CratersAreDugEarth) {
    const GroundFrames craters = craterFrames(std::vector<int32_t>(CRATER_FILE_GROUPS, 8));
    for (size_t n = 0; n < craters.frames.size(); ++n)
        for (const FramePixel& p : decodeFrame(craters.frames[n], Runs::RLE6)) {
            const uint32_t rgb = rgbFrom565(craters.palette.colours().at(p.item));
            const int32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
            // Strictly falling from red to blue: 120, 90, 60 passes, any grey fails.
            EXPECT_TRUE(r > g && g > b) << n << " " << std::hex << rgb;
        }
}
