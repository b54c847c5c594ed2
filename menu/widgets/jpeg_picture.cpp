#include "menu/widgets/jpeg_picture.h"

#include "draw/screen_desc.h"
#include "engine/data/data.h"
#include "engine/file/resource_stream.h"
#include "engine/log/debug_log.h"
#include "menu/graphics/pixel_format.h"
#include "menu/menu_host.h"
#include "platform/jpeg/jpeg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

// The picture buffer every background shares: the work screen's size, in the display's format.
std::vector<uint16_t> g_pictureBuffer;
int32_t g_pictureBufferPitch = 0; // pixels a row
int32_t g_pictureUsers = 0;
// The picture whose pixels the buffer holds; null when none.
const JpegPicture* g_shownPicture = nullptr;
std::map<std::string, int32_t> g_pictureCounts;
// The decoder's rows of a picture, kept between pictures so that each decode writes into memory that is
// already there.
std::vector<uint8_t> g_decodedRows;

std::string pictureName(const std::string& prefix, int32_t index) {
    char name[512];
    std::snprintf(name, sizeof name, "%s%03d.jpg", prefix.c_str(), index);
    return name;
}

bool pictureExists(const std::string& name) {
    ResourceStream stream;
    return stream.open(name.c_str(), OPEN_READ) != 0;
}

// The buffer for the screen as it is now.
bool preparePictureBuffer() {
    if (g_menuScreen == nullptr || g_menuScreen->pitch <= 0 || g_menuScreen->height <= 0)
        return false;
    const int32_t pitch = g_menuScreen->pitch / 2;
    const size_t pixels = static_cast<size_t>(pitch) * static_cast<size_t>(g_menuScreen->height);
    if (g_pictureBuffer.size() != pixels || g_pictureBufferPitch != pitch) {
        g_pictureBuffer.assign(pixels, 0);
        g_pictureBufferPitch = pitch;
    }
    return true;
}

// Each channel's share of a display pixel, by its 8-bit value.
struct ChannelTables {
    uint16_t red[256];
    uint16_t green[256];
    uint16_t blue[256];
};

ChannelTables channelTables(const ScreenDesc& screen) {
    ChannelTables tables;
    for (int value = 0; value < 256; ++value) {
        const auto v = static_cast<uint8_t>(value);
        tables.red[value] = displayColour(screen, v, 0, 0);
        tables.green[value] = displayColour(screen, 0, v, 0);
        tables.blue[value] = displayColour(screen, 0, 0, v);
    }
    return tables;
}

// Rows of 3-byte blue-green-red pixels into the display's format.
void convertRows(const uint8_t* source, size_t sourceRow, uint16_t* pixels, int32_t pitch, int32_t width,
                 int32_t height, const ChannelTables& tables) {
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* from = source + static_cast<size_t>(y) * sourceRow;
        uint16_t* to = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        for (int32_t x = 0; x < width; ++x, from += 3)
            to[x] = tables.blue[from[0]] | tables.green[from[1]] | tables.red[from[2]];
    }
}

// Decodes into `decoded` (rows from the top); false when the decoder refuses the picture.
bool decodeRows(const uint8_t* bytes, size_t size, std::vector<uint8_t>& decoded, JpegProperties& picture) {
    picture.source = bytes;
    picture.sourceSize = size;
    if (ijlInit(picture) != JpegStatus::Ok)
        return false;
    bool decodedWhole = false;
    if (ijlRead(picture, JpegReadMode::Parameters) == JpegStatus::Ok && picture.width > 0 &&
        picture.height > 0 && jpegImageSize(picture.width, picture.height) <= JPEG_PICTURE_MAX_BYTES) {
        decoded.resize(jpegImageSize(picture.width, picture.height));
        picture.pixels = decoded.data();
        picture.pixelsSize = decoded.size();
        picture.rowOrder = JpegRowOrder::TopFirst;
        decodedWhole = ijlRead(picture, JpegReadMode::Image) == JpegStatus::Ok;
    }
    ijlFree(picture);
    return decodedWhole;
}

} // namespace

bool decodeJpegPicture(const uint8_t* bytes, size_t size, uint16_t* pixels, int32_t pitch, int32_t width,
                       int32_t height) {
    if (g_menuScreen == nullptr)
        return false;
    JpegProperties picture;
    if (!decodeRows(bytes, size, g_decodedRows, picture))
        return false;
    const int32_t columns = std::min(width, static_cast<int32_t>(picture.width));
    const int32_t rows = std::min(height, static_cast<int32_t>(picture.height));
    convertRows(g_decodedRows.data(), jpegRowSize(picture.width), pixels, pitch, columns, rows,
                channelTables(*g_menuScreen));
    return true;
}

int32_t jpegPictureCount(const std::string& prefix) {
    const auto known = g_pictureCounts.find(prefix);
    if (known != g_pictureCounts.end())
        return known->second;
    int32_t count = 0;
    while (pictureExists(pictureName(prefix, count)))
        ++count;
    g_pictureCounts.emplace(prefix, count);
    return count;
}

void resetJpegPictures() {
    g_pictureCounts.clear();
    g_shownPicture = nullptr;
}

JpegPicture::JpegPicture(const char* prefix) : prefix_(prefix != nullptr ? prefix : "") {
    ++g_pictureUsers;
    count_ = jpegPictureCount(prefix_);
}

JpegPicture::~JpegPicture() {
    // A later picture made at this address must not pass for the one in the buffer.
    if (g_shownPicture == this)
        g_shownPicture = nullptr;
    if (--g_pictureUsers == 0) {
        g_pictureBuffer.clear();
        g_pictureBuffer.shrink_to_fit();
        g_pictureBufferPitch = 0;
        g_decodedRows.clear();
        g_decodedRows.shrink_to_fit();
    }
}

void JpegPicture::activate() {
    MenuWidget::activate();
    if (g_shownPicture == this || count_ <= 0)
        return;
    const int32_t index = std::rand() % count_;
    index_ = load(index) ? index : JPEG_PICTURE_NONE;
    // The buffer no longer holds another page's picture, whether or not this one came in.
    g_shownPicture = index_ != JPEG_PICTURE_NONE ? this : nullptr;
}

bool JpegPicture::load(int32_t index) {
    if (!preparePictureBuffer())
        return false;
    const std::string name = pictureName(prefix_, index);
    std::vector<uint8_t> bytes;
    if (!readWholeFile(name.c_str(), bytes))
        return false;
    if (!decodeJpegPicture(bytes.data(), bytes.size(), g_pictureBuffer.data(), g_pictureBufferPitch,
                           g_menuScreen->width, g_menuScreen->height)) {
        logf("Can't decode %s\n", name.c_str());
        return false;
    }
    return true;
}

void JpegPicture::draw() {
    if (index_ == JPEG_PICTURE_NONE || g_menuScreen == nullptr || g_pictureBuffer.empty())
        return;
    ScreenDesc& screen = *g_menuScreen;
    screen.draw.copyImageRect(0, 0, g_pictureBufferPitch, g_pictureBuffer.data(), 0, 0, screen.pitch / 2,
                              screen.workBuffer, screen.width, screen.height);
}
