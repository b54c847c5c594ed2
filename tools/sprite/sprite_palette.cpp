/*
 * Turns the pixels of a set of pictures into palettes of at most 256 entries, then maps colours
 * back to entry numbers. A builder counts the distinct colours, or colour and weight pairs, of the
 * visible pixels and keeps them as they are when they fit; otherwise the median cut groups them
 * and each group's mean becomes an entry. Lookups reduce a colour the way the builders did, so a
 * colour kept exactly finds an equal entry, and others get the nearest.
 */
#include "tools/sprite/sprite_palette.h"

#include "engine/bytes/byte_writer.h"

#include <algorithm>
#include <limits>
#include <map>
#include <stdexcept>

namespace {

// A colour (and weight) with the number of pixels that use it, as the median cut sorts them.
struct CutPoint {
    std::array<int32_t, 4> value;
    uint64_t count;
};

using CutValue = std::array<int32_t, 4>;

// Splits the points into at most `boxes` boxes, always the box with the widest spread along one of
// its dimensions, at the pixel-weighted median; answers the pixel-weighted mean of every box.
std::vector<CutValue> medianCut(std::vector<CutPoint> points, size_t boxes, int dims) {
    // A half-open range of `points`. No box is empty, given at least one point, and the division
    // by the count below relies on that.
    struct Box {
        size_t begin;
        size_t end;
    };
    // Gives the largest spread and sets the axis it lies on; on a tie the lower dimension wins.
    auto widest = [&](const Box& box, int& axis) {
        int32_t best = -1;
        for (int d = 0; d < dims; ++d) {
            int32_t low = std::numeric_limits<int32_t>::max();
            int32_t high = std::numeric_limits<int32_t>::min();
            for (size_t i = box.begin; i < box.end; ++i) {
                low = std::min(low, points[i].value[d]);
                high = std::max(high, points[i].value[d]);
            }
            if (high - low > best) {
                best = high - low;
                axis = d;
            }
        }
        return best;
    };
    std::vector<Box> cut{{0, points.size()}};
    while (cut.size() < boxes) {
        size_t chosen = cut.size();
        int chosenAxis = 0;
        int32_t chosenSpread = 0;
        for (size_t b = 0; b < cut.size(); ++b) {
            int axis = 0;
            // A single point cannot be split, so it counts as no spread and is never chosen.
            const int32_t spread = cut[b].end - cut[b].begin > 1 ? widest(cut[b], axis) : 0;
            if (spread > chosenSpread) {
                chosen = b;
                chosenAxis = axis;
                chosenSpread = spread;
            }
        }
        // No box has any spread left, so the result has fewer means than asked for.
        if (chosen == cut.size())
            break;
        const Box box = cut[chosen];
        std::sort(
            points.begin() + box.begin, points.begin() + box.end,
            [&](const CutPoint& a, const CutPoint& b) { return a.value[chosenAxis] < b.value[chosenAxis]; });
        uint64_t total = 0;
        for (size_t i = box.begin; i < box.end; ++i)
            total += points[i].count;
        uint64_t seen = 0;
        size_t middle = box.begin + 1;
        // Stops at the point where half the pixels are reached, but before the last point, so both
        // halves get at least one. Counts 5, 2, 1 (total 8) cut after the first point, since 2 * 5
        // >= 8; counts 1, 1, 6 run to the end and cut after the second.
        for (size_t i = box.begin; i + 1 < box.end; ++i) {
            seen += points[i].count;
            middle = i + 1;
            if (2 * seen >= total)
                break;
        }
        cut[chosen] = {box.begin, middle};
        cut.push_back({middle, box.end});
    }
    std::vector<CutValue> means;
    for (const Box& box : cut) {
        std::array<uint64_t, 4> sum{};
        uint64_t total = 0;
        for (size_t i = box.begin; i < box.end; ++i) {
            for (int d = 0; d < dims; ++d)
                sum[d] += static_cast<uint64_t>(points[i].value[d]) * points[i].count;
            total += points[i].count;
        }
        CutValue mean{};
        // Adding half the total rounds to nearest: value 10 on 3 pixels and 13 on 1 give (43 + 2)
        // / 4 = 11. Dimensions past `dims` stay 0.
        for (int d = 0; d < dims; ++d)
            mean[d] = static_cast<int32_t>((sum[d] + total / 2) / total);
        means.push_back(mean);
    }
    return means;
}

CutValue channels(uint16_t colour) {
    return {(colour >> 11) & 31, (colour >> 5) & 63, colour & 31, 0};
}

// Needs values within 5, 6 and 5 bits, as nothing is masked; means of in-range channels stay in
// range.
uint16_t fromChannels(const CutValue& value) {
    return static_cast<uint16_t>((value[0] << 11) | (value[1] << 5) | value[2]);
}

// Distance of two 5-6-5 colours with every channel on the same scale (and the weight on a similar one).
int64_t distance(const CutValue& a, const CutValue& b) {
    // Doubling takes 0 to 31 up to 0 to 62, close to green's 0 to 63.
    const int64_t red = (a[0] - b[0]) * 2;
    const int64_t green = a[1] - b[1];
    const int64_t blue = (a[2] - b[2]) * 2;
    const int64_t weight = (a[3] - b[3]) * 2;
    return red * red + green * green + blue * blue + weight * weight;
}

// Linear search in which the first of equally near entries wins. The byte holds the index because
// a palette has at most 256 entries; an empty list gives 0.
template <typename Entry, typename Channels>
uint8_t nearest(const std::vector<Entry>& entries, const CutValue& wanted, Channels channelsOf) {
    size_t best = 0;
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    for (size_t i = 0; i < entries.size(); ++i) {
        const int64_t d = distance(channelsOf(entries[i]), wanted);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return static_cast<uint8_t>(best);
}

// The 5-6-5 colour an alpha entry was made from is lost to the weighting; the weighted colour and
// the weight stand for it when entries are compared.
CutValue alphaChannels(uint32_t entry) {
    CutValue value = channels(static_cast<uint16_t>(entry & 0xFFFFu));
    value[3] = static_cast<int32_t>(entry >> 19);
    return value;
}

// Half-transparent pixels are visited too; only the key colour and alpha 0 are left out.
template <typename Visit>
void eachOpaquePixel(const std::vector<const SpritePicture*>& pictures, uint32_t key, Visit visit) {
    for (const SpritePicture* picture : pictures) {
        if (picture == nullptr)
            continue;
        for (int32_t y = 0; y < picture->height; ++y) {
            for (int32_t x = 0; x < picture->width; ++x) {
                if (!picture->transparentAt(x, y, key))
                    visit(*picture, x, y);
            }
        }
    }
}

} // namespace

SpritePalette::SpritePalette(std::vector<uint16_t> colours) : colours_(std::move(colours)) {
    if (colours_.empty() || colours_.size() > SPRITE_PALETTE_SIZE)
        throw std::invalid_argument("a palette holds 1 to 256 colours");
}

std::array<uint16_t, SPRITE_PALETTE_SIZE> SpritePalette::table() const {
    std::array<uint16_t, SPRITE_PALETTE_SIZE> entries{};
    std::copy(colours_.begin(), colours_.end(), entries.begin());
    return entries;
}

// The cache is keyed by the 5-6-5 value, so all 24-bit colours that round to it share one search.
// It fills in although the method is const, and stays valid because no method changes the colours
// afterwards.
uint8_t SpritePalette::indexOf(uint32_t rgb) const {
    const uint16_t colour = rgbTo565(rgb);
    const auto known = found_.find(colour);
    if (known != found_.end())
        return known->second;
    const auto exact = std::find(colours_.begin(), colours_.end(), colour);
    const uint8_t index = exact != colours_.end() ? static_cast<uint8_t>(exact - colours_.begin())
                                                  : nearest(colours_, channels(colour), channels);
    found_.emplace(colour, index);
    return index;
}

SpriteAlphaPalette::SpriteAlphaPalette(std::vector<uint32_t> entries) : entries_(std::move(entries)) {
    if (entries_.empty() || entries_.size() > SPRITE_PALETTE_SIZE)
        throw std::invalid_argument("an alpha palette holds 1 to 256 entries");
}

std::array<uint32_t, SPRITE_PALETTE_SIZE> SpriteAlphaPalette::table() const {
    std::array<uint32_t, SPRITE_PALETTE_SIZE> entries{};
    std::copy(entries_.begin(), entries_.end(), entries.begin());
    return entries;
}

uint8_t SpriteAlphaPalette::indexOf(uint32_t rgb, uint32_t weight) const {
    const uint32_t entry = alphaEntry(rgbTo565(rgb), weight);
    const auto known = found_.find(entry);
    if (known != found_.end())
        return known->second;
    const auto exact = std::find(entries_.begin(), entries_.end(), entry);
    const uint8_t index = exact != entries_.end() ? static_cast<uint8_t>(exact - entries_.begin())
                                                  : nearest(entries_, alphaChannels(entry), alphaChannels);
    found_.emplace(entry, index);
    return index;
}

// Rounded to nearest: alpha 128 gives (127 * 31 + 127) / 255 = 15. Alpha 1 to 4 also reaches 31,
// so such faint pixels count as clear when the alpha palette is built.
uint32_t groundWeight(uint8_t alpha) {
    return ((255u - alpha) * 31u + 127u) / 255u;
}

uint32_t alphaEntry(uint16_t colour, uint32_t weight) {
    // Each channel times (32 - weight) / 32 in the 5-6-5 spread layout: green above, red and blue below.
    constexpr uint32_t SPREAD = (0x07E0u << 16) | 0xF81Fu;
    // The gaps between the spread channels take the product, so one multiplication scales all
    // three; the top bit is 26, so even times 32 fits in 32 bits. The second mask drops the
    // fractions. White at weight 16 goes from 0x07E0F81F to 0x03E0780F, folds to 0x7BEF and gives
    // 0x807BEF with the weight.
    const uint32_t spread = ((uint32_t{colour} << 16) | colour) & SPREAD;
    const uint32_t scaled = ((spread * (32u - weight)) >> 5) & SPREAD;
    return ((scaled | (scaled >> 16)) & 0xFFFFu) | (weight << 19);
}

SpritePalette buildSpritePalette(const std::vector<const SpritePicture*>& pictures, uint32_t key,
                                 size_t maxColours) {
    maxColours = std::clamp<size_t>(maxColours, 1, SPRITE_PALETTE_SIZE);
    // The ordered map makes the palette depend on the colours and their counts only, not on the
    // order of pixels or pictures.
    std::map<uint16_t, uint64_t> counts;
    eachOpaquePixel(pictures, key, [&](const SpritePicture& picture, int32_t x, int32_t y) {
        ++counts[rgbTo565(picture.at(x, y))];
    });
    if (counts.empty())
        return SpritePalette({0});
    std::vector<uint16_t> colours;
    if (counts.size() <= maxColours) {
        for (const auto& [colour, count] : counts)
            colours.push_back(colour);
        return SpritePalette(std::move(colours));
    }
    std::vector<CutPoint> points;
    for (const auto& [colour, count] : counts)
        points.push_back({channels(colour), count});
    for (const CutValue& mean : medianCut(std::move(points), maxColours, 3))
        colours.push_back(fromChannels(mean));
    return SpritePalette(std::move(colours));
}

SpriteAlphaPalette buildSpriteAlphaPalette(const std::vector<const SpritePicture*>& pictures, uint32_t key,
                                           size_t maxEntries) {
    maxEntries = std::clamp<size_t>(maxEntries, 1, SPRITE_PALETTE_SIZE);
    std::map<std::pair<uint16_t, uint32_t>, uint64_t> counts;
    eachOpaquePixel(pictures, key, [&](const SpritePicture& picture, int32_t x, int32_t y) {
        const uint32_t weight = groundWeight(picture.alphaAt(x, y));
        if (weight < 31)
            ++counts[{rgbTo565(picture.at(x, y)), weight}];
    });
    std::vector<uint32_t> entries;
    if (counts.empty())
        return SpriteAlphaPalette({alphaEntry(0, 0)});
    // Different pairs can darken to one entry, as blue 0 and blue 1 do at weight 30; the lookup
    // then answers with the first.
    if (counts.size() <= maxEntries) {
        for (const auto& [pair, count] : counts)
            entries.push_back(alphaEntry(pair.first, pair.second));
        return SpriteAlphaPalette(std::move(entries));
    }
    std::vector<CutPoint> points;
    for (const auto& [pair, count] : counts) {
        // The cut works on the unweighted colour with the weight as fourth dimension; the colour
        // is weighted only once the mean is known. Means of weights below 31 stay below 31.
        CutValue value = channels(pair.first);
        value[3] = static_cast<int32_t>(pair.second);
        points.push_back({value, count});
    }
    for (const CutValue& mean : medianCut(std::move(points), maxEntries, 4))
        entries.push_back(alphaEntry(fromChannels(mean), static_cast<uint32_t>(mean[3])));
    return SpriteAlphaPalette(std::move(entries));
}

std::vector<uint8_t> writePaletteBytes(const SpritePalette& palette) {
    ByteWriter writer;
    for (uint16_t colour : palette.table())
        writer.writeU16(colour);
    return writer.take();
}
