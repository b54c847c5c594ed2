#pragma once
// JpegPicture: the full-screen background of a menu page, one of the numbered pictures "%s%03d.jpg"
// of its prefix (000, 001, ... up to the first missing number), chosen at random each time the page
// becomes the one shown. All backgrounds share one screen-sized picture buffer in the display's pixel
// format: a picture is decoded only when another page's picture was activated in between, never when
// the same page comes back.
//
// Trust: picture files are data. A picture that cannot be read or decoded, or that is larger than
// JPEG_PICTURE_MAX_BYTES once decoded, leaves the page without a background (nothing drawn).
#include "menu/widgets/menu_widget.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t JPEG_PICTURE_NONE = -1;
// The most a decoded picture (3-byte pixels) may take: a 4096 x 4096 picture fits.
constexpr size_t JPEG_PICTURE_MAX_BYTES = size_t{64} << 20;

class JpegPicture : public MenuWidget {
  public:
    explicit JpegPicture(const char* prefix);
    ~JpegPicture() override;

    int32_t kind() const override { return MENU_KIND_JPEG_PICTURE; }
    // Picks and decodes a picture unless this page's picture is the one in the buffer.
    void activate() override;
    // The whole buffer onto the work screen, when a picture is loaded.
    void draw() override;

    int32_t pictureCount() const { return count_; }
    int32_t pictureIndex() const { return index_; }
    const std::string& prefix() const { return prefix_; }

  private:
    [[nodiscard]] bool load(int32_t index);

    std::string prefix_;
    int32_t index_ = JPEG_PICTURE_NONE;
    int32_t count_ = 0;
};

// The number of pictures "%s%03d.jpg" of a prefix, counted through the file index the first time and
// remembered for the phase.
int32_t jpegPictureCount(const std::string& prefix);
// Decodes a JPEG held in memory into a picture of the display's format (`pitch` pixels a row, `width`
// by `height` pixels, the picture's top-left at the buffer's), cut to that size; the rest of the
// buffer is left as it is. False when the bytes are no picture the decoder takes.
[[nodiscard]] bool decodeJpegPicture(const uint8_t* bytes, size_t size, uint16_t* pixels, int32_t pitch,
                                     int32_t width, int32_t height);
// Forgets the counted prefixes and the picture in the buffer (a new menu phase, a new data path).
void resetJpegPictures();
