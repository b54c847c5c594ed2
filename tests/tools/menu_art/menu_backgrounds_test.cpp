// The menu's JPEG backgrounds: numbered from 000 without gaps for each prefix the pages use, each one
// decodes with the menu's JPEG decoder into 800 x 600 colour pixels, and stays small.
#include "platform/jpeg/jpeg.h"
#include "tools/menu_art/menu_backgrounds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

struct Decoded {
    uint32_t width = 0, height = 0, channels = 0;
    std::vector<uint8_t> pixels; // blue, green, red rows from the top, padded to 4 bytes
};

bool decode(const std::vector<uint8_t>& jpeg, Decoded& out) {
    JpegProperties properties;
    properties.source = jpeg.data();
    properties.sourceSize = jpeg.size();
    if (ijlInit(properties) != JpegStatus::Ok)
        return false;
    bool ok = ijlRead(properties, JpegReadMode::Parameters) == JpegStatus::Ok;
    if (ok) {
        out.width = properties.width;
        out.height = properties.height;
        out.channels = properties.channels;
        out.pixels.resize(jpegImageSize(properties.width, properties.height));
        properties.pixels = out.pixels.data();
        properties.pixelsSize = out.pixels.size();
        ok = ijlRead(properties, JpegReadMode::Image) == JpegStatus::Ok;
    }
    return ijlFree(properties) == JpegStatus::Ok && ok;
}

// The mean brightness of rows [top, bottom).
double brightness(const Decoded& picture, uint32_t top, uint32_t bottom) {
    double sum = 0;
    for (uint32_t y = top; y < bottom; ++y)
        for (uint32_t x = 0; x < picture.width; ++x) {
            const uint8_t* p = picture.pixels.data() + y * jpegRowSize(picture.width) + 3 * x;
            sum += (p[0] + p[1] + p[2]) / 3.0;
        }
    return sum / (double(bottom - top) * picture.width);
}

TEST(MenuBackgrounds, PrefixesOfThePagesAreNumberedFromZero) {
    std::set<std::string> files;
    for (const MenuBackground& background : menuBackgrounds())
        files.insert(background.file);
    // A page counts its pictures from 000 until a number is missing.
    for (const char* prefix : {"mainbk", "brfbk"}) {
        size_t count = 0;
        char name[32];
        for (;; ++count) {
            std::snprintf(name, sizeof name, "%s%03zu.jpg", prefix, count);
            if (files.count(name) == 0)
                break;
        }
        EXPECT_GE(count, std::string(prefix) == "mainbk" ? 2u : 1u) << prefix;
    }
}

TEST(MenuBackgrounds, EachDecodesToAnEightHundredBySixHundredColourPicture) {
    for (const MenuBackground& background : menuBackgrounds()) {
        Decoded picture;
        ASSERT_TRUE(decode(background.jpeg, picture)) << background.file;
        EXPECT_EQ(picture.width, 800u) << background.file;
        EXPECT_EQ(picture.height, 600u) << background.file;
        EXPECT_EQ(picture.channels, 3u) << background.file;
        EXPECT_LT(background.jpeg.size(), 64u * 1024u) << background.file;
        // Not a flat picture: the sky, the land and the title band differ.
        EXPECT_GT(std::abs(brightness(picture, 100, 200) - brightness(picture, 500, 600)), 10.0)
            << background.file;
    }
}

TEST(MenuBackgrounds, PageTitlesStandOnADarkBand) {
    for (const MenuBackground& background : menuBackgrounds()) {
        if (background.file.rfind("mainbk", 0) != 0)
            continue;
        Decoded picture;
        ASSERT_TRUE(decode(background.jpeg, picture)) << background.file;
        EXPECT_LT(brightness(picture, 20, 88), brightness(picture, 100, 300) - 40) << background.file;
    }
}

} // namespace
