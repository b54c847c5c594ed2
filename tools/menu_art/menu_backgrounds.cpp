/*
 * Paints three pictures in code and compresses them as JPEG: two battlefields that share their
 * painters and differ in their Scene, and a map table. A battlefield is built from back to front
 * on one Canvas, and each step reads or covers what the earlier ones left, so the order matters.
 * Land, tank and trees use the same ridge formula, which puts them on one hill line. The pictures
 * are drawn at the first request and kept for the rest of the run.
 */
#include "tools/menu_art/menu_backgrounds.h"

#include "tools/jpeg/jpeg_writer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

constexpr int32_t W = MENU_BACKGROUND_WIDTH;
constexpr int32_t H = MENU_BACKGROUND_HEIGHT;
constexpr int JPEG_QUALITY = 72;

struct Rgb {
    double r, g, b;
};

// Painters pass amounts outside 0 to 1 and rely on the clamp: the sky below row 360 stays at the
// horizon colour, and the hills' fades stop at their target.
Rgb lerp(const Rgb& a, const Rgb& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The picture being painted, held as the JPEG writer takes it (3 bytes a pixel): a fresh buffer costs
// its first touch of every page, so it stays as small as the result.
class Canvas {
  public:
    Canvas() {
        picture_.width = W;
        picture_.height = H;
        picture_.colour = JpegWriterColour::Rgb;
        picture_.pixels.resize(static_cast<size_t>(W * H * 3));
    }
    // Neither get nor set checks its coordinates, so callers must stay within W by H; blend and
    // darken clip for themselves.
    Rgb get(int32_t x, int32_t y) const {
        const uint8_t* p = picture_.pixels.data() + static_cast<size_t>(y * W + x) * 3;
        return {double(p[0]), double(p[1]), double(p[2])};
    }
    void set(int32_t x, int32_t y, const Rgb& colour) {
        uint8_t* p = picture_.pixels.data() + static_cast<size_t>(y * W + x) * 3;
        p[0] = channel(colour.r);
        p[1] = channel(colour.g);
        p[2] = channel(colour.b);
    }
    // Mixes a colour in by `amount` (0 none, 1 all).
    void blend(int32_t x, int32_t y, const Rgb& colour, double amount) {
        if (x >= 0 && y >= 0 && x < W && y < H)
            set(x, y, lerp(get(x, y), colour, amount));
    }
    void darken(int32_t x0, int32_t y0, int32_t x1, int32_t y1, double keep) {
        for (int32_t y = std::max(y0, 0); y < std::min(y1, H); ++y)
            for (int32_t x = std::max(x0, 0); x < std::min(x1, W); ++x) {
                const Rgb p = get(x, y);
                set(x, y, {p.r * keep, p.g * keep, p.b * keep});
            }
    }
    const JpegWriterPicture& picture() const { return picture_; }

  private:
    // Clamped first, as casting a double outside the byte's range is undefined. Fractions are cut
    // off: 71.9 is stored as 71.
    static uint8_t channel(double value) { return static_cast<uint8_t>(std::clamp(value, 0.0, 255.0)); }

    JpegWriterPicture picture_;
};

struct Scene {
    Rgb skyTop, skyHorizon, farHills, nearHills, fieldFar, fieldNear, glow;
    double sunX, sunY;
    int32_t seed;
};

// A ridge line from a few waves: smooth, different for each seed.
double ridge(double x, double base, double height, int32_t seed) {
    // The weights add up to 1, so the line stays within `height` of `base`: with 395 and 28 it
    // lies between rows 367 and 423.
    return base - height * (0.55 * std::sin(x * 0.011 + seed) + 0.3 * std::sin(x * 0.027 + 2.0 * seed) +
                            0.15 * std::sin(x * 0.061 + 3.0 * seed));
}

void paintSky(Canvas& canvas, const Scene& scene) {
    for (int32_t y = 0; y < H; ++y) {
        const Rgb row = lerp(scene.skyTop, scene.skyHorizon, y / 360.0);
        for (int32_t x = 0; x < W; ++x) {
            // Rows count 1.6 times, so the glow is wider than tall. It mixes in at 0.85 at the sun
            // and about 0.31 at 140 columns beside it.
            const double d = std::hypot(x - scene.sunX, (y - scene.sunY) * 1.6);
            canvas.set(x, y, lerp(row, scene.glow, 0.85 * std::exp(-d / 140.0)));
        }
    }
    // Soft clouds: flat ellipses of light.
    const double clouds[][3] = {{160, 140, 120}, {420, 110, 160}, {640, 170, 110}, {300, 200, 90}};
    for (const auto& cloud : clouds)
        for (int32_t y = static_cast<int32_t>(cloud[1]) - 30; y < cloud[1] + 30; ++y)
            for (int32_t x = static_cast<int32_t>(cloud[0] - cloud[2]); x < cloud[0] + cloud[2]; ++x) {
                // The ellipse reaches 22 rows up and down, so the 30 walked contain it. The light
                // falls from 0.45 in the middle to nothing at the rim, which leaves no edge.
                const double dx = (x - cloud[0]) / cloud[2], dy = (y - cloud[1]) / 22.0;
                const double inside = 1.0 - (dx * dx + dy * dy);
                if (inside > 0)
                    canvas.blend(x, y, lerp(scene.glow, {235, 235, 240}, 0.5), 0.45 * inside);
            }
}

void paintLand(Canvas& canvas, const Scene& scene) {
    std::vector<int32_t> far(W), nearTop(W);
    for (int32_t x = 0; x < W; ++x) {
        far[static_cast<size_t>(x)] = static_cast<int32_t>(ridge(x, 340, 40, scene.seed));
        nearTop[static_cast<size_t>(x)] = static_cast<int32_t>(ridge(x, 395, 28, scene.seed + 5));
    }
    // Row by row, so that the canvas is walked in memory order.
    for (int32_t y = 0; y < H; ++y) {
        // 0 at row 440 and 1 at row 600. The furrows' phase advances 0.75 a row at the top of the
        // field but about 0.15 near row 600, so a furrow grows from some 8 rows to some 42.
        const double depth = (y - 440) / 160.0;
        // Furrows: faint bands that widen toward the viewer.
        const double furrow = 1 + 0.06 * std::sin((y - 440) * (0.25 - 0.1 * depth) * 3.0);
        Rgb field = lerp(scene.fieldFar, scene.fieldNear, depth);
        field = {field.r * furrow, field.g * furrow, field.b * furrow};
        for (int32_t x = 0; x < W; ++x) {
            const int32_t farTop = far[static_cast<size_t>(x)], top = nearTop[static_cast<size_t>(x)];
            Rgb p = canvas.get(x, y);
            // The near hill is tested first, so it covers the far one where they overlap; pixels
            // above both keep the sky already on the canvas.
            if (y >= top)
                p = lerp(scene.nearHills, scene.fieldFar, (y - top) / 50.0);
            else if (y >= farTop)
                p = lerp(scene.farHills, scene.skyHorizon, 0.25 - (y - farTop) / 400.0);
            // The near ridge never drops below row 423, so the field meets only hill here. Ten
            // rows of mixing hide the seam: row 445 is half hill, half field.
            if (y >= 440)
                p = y < 450 ? lerp(p, field, (y - 440) / 10.0) : field;
            canvas.set(x, y, p);
        }
    }
}

// A tank's outline on the near ridge, dark against the sky: hull, turret, gun, wheels.
void paintTank(Canvas& canvas, double left, double ground, const Rgb& shade) {
    auto box = [&](double x0, double y0, double x1, double y1) {
        for (int32_t y = static_cast<int32_t>(y0); y < y1; ++y)
            for (int32_t x = static_cast<int32_t>(x0); x < x1; ++x)
                canvas.blend(x, y, shade, 0.92);
    };
    box(left, ground - 22, left + 96, ground - 6);        // hull
    box(left + 6, ground - 8, left + 90, ground);         // tracks
    box(left + 30, ground - 36, left + 70, ground - 22);  // turret
    box(left + 70, ground - 32, left + 122, ground - 28); // gun
    box(left + 44, ground - 42, left + 50, ground - 36);  // hatch
    for (int32_t wheel = 0; wheel < 6; ++wheel)
        for (int32_t y = -3; y <= 3; ++y)
            for (int32_t x = -3; x <= 3; ++x)
                if (x * x + y * y <= 9)
                    canvas.blend(static_cast<int32_t>(left + 14 + wheel * 14 + x),
                                 static_cast<int32_t>(ground - 4 + y), {70, 66, 56}, 0.5);
}

// A tree: trunk and a round crown.
void paintTree(Canvas& canvas, double x0, double ground, double size, const Rgb& shade) {
    for (int32_t y = static_cast<int32_t>(ground - size * 2); y < ground; ++y)
        for (int32_t x = static_cast<int32_t>(x0 - size); x < x0 + size; ++x) {
            // The crown's lower end is half a size above the ground, and the trunk, one size tall,
            // runs up into it. A single test for both blends a shared pixel once, so the overlap
            // is not darker.
            const double dx = (x - x0) / size, dy = (y - (ground - size * 1.3)) / (size * 0.8);
            const bool crown = dx * dx + dy * dy <= 1.0;
            const bool trunk = std::abs(x - x0) < size * 0.12 && y > ground - size;
            if (crown || trunk)
                canvas.blend(x, y, shade, 0.9);
        }
}

// The band behind the page titles and captions: the sky darkened, fading out below the captions'
// rows so that no edge runs through a caption, under a thin brass line at the top.
void paintTitleBand(Canvas& canvas) {
    constexpr int32_t DARK_TO = 70, CLEAR_AT = 104;
    constexpr double KEEP = 0.42;
    for (int32_t y = 0; y < CLEAR_AT; ++y) {
        // Row 87, halfway down the fade, keeps 0.42 + 0.58 * 17 / 34 = 0.71 of its light.
        const double keep = y < DARK_TO ? KEEP : KEEP + (1 - KEEP) * (y - DARK_TO) / (CLEAR_AT - DARK_TO);
        canvas.darken(0, y, W, y + 1, keep);
    }
    for (int32_t x = 0; x < W; ++x) {
        canvas.set(x, 6, {200, 160, 80});
        canvas.set(x, 7, {90, 70, 30});
    }
}

Canvas battlefield(const Scene& scene) {
    Canvas canvas;
    paintSky(canvas, scene);
    paintLand(canvas, scene);
    const Rgb silhouette = lerp(scene.nearHills, {10, 10, 8}, 0.75);
    const double tankX = scene.seed % 2 == 0 ? 520 : 380;
    // The 395, 28 and seed + 5 must match the near ridge in paintLand, or the tank floats or
    // sinks. The height is taken near the hull's middle, 50 columns in, and the 4 added rows set
    // the tracks into the slope.
    paintTank(canvas, tankX, ridge(tankX + 50, 395, 28, scene.seed + 5) + 4, silhouette);
    for (double x : {60.0, 110.0, 700.0, 760.0, 300.0})
        paintTree(canvas, x + scene.seed * 7, ridge(x, 395, 28, scene.seed + 5) + 6, 16 + std::fmod(x, 9.0),
                  silhouette);
    paintTitleBand(canvas);
    return canvas;
}

// A map table: olive paper darker toward the edges, a grid of squares, the contour rings of two hills,
// a compass rose at the lower right.
Canvas mapTable() {
    Canvas canvas;
    const Rgb paper{118, 112, 78}, edge{40, 38, 26}, line{88, 84, 58}, contour{146, 132, 90};
    constexpr double HILLS[2][3] = {{260, 380, 1.4}, {560, 300, 1.2}}; // centre, squeeze of y
    constexpr double RING_SPACING = 34;
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            // The squared distance from 400, 300 is the mix: the corner 0, 0 gives 0.64 + 0.36 =
            // 1, the full edge colour.
            const double vx = (x - 400.0) / 500.0, vy = (y - 300.0) / 500.0;
            Rgb p = lerp(paper, edge, vx * vx + vy * vy);
            if (x % 50 == 0 || y % 50 == 0)
                p = lerp(p, line, 0.7);
            for (const auto& hill : HILLS) {
                const double d = std::sqrt((x - hill[0]) * (x - hill[0]) +
                                           (y - hill[1]) * (y - hill[1]) * hill[2] * hill[2]);
                // A remainder near 0 or near 34 is a contour: a dot at the summit, then rings at
                // 34, 68, 102 and 136. With y squeezed by 1.4, the first ring is 34 columns but
                // only some 24 rows from the centre.
                const double phase = std::fmod(d, RING_SPACING);
                if (d < 5 * RING_SPACING && (phase < 1.2 || phase > RING_SPACING - 0.2))
                    p = lerp(p, contour, 0.8);
            }
            canvas.set(x, y, p);
        }
    for (int32_t y = 500; y < 590; ++y)
        for (int32_t x = 700; x < 790; ++x) {
            const double dx = x - 745.0, dy = y - 545.0;
            // Two thin diamonds, one lying and one upright, cross into a star with four arms of 40
            // pixels.
            if (std::abs(dx) + std::abs(dy) * 4 < 40 || std::abs(dy) + std::abs(dx) * 4 < 40)
                canvas.set(x, y, {60, 40, 24});
        }
    return canvas;
}

MenuBackground encoded(const std::string& file, const Canvas& canvas) {
    JpegWriterOptions options;
    options.quality = JPEG_QUALITY;
    options.fullColourResolution = false;
    MenuBackground background{file, {}};
    if (!writeJpeg(canvas.picture(), options, background.jpeg))
        throw std::runtime_error("cannot compress " + file);
    return background;
}

std::vector<MenuBackground> drawBackgrounds() {
    // The values follow Scene's member order. The seed, last, shapes the ridges, shifts the trees
    // by 7 columns per unit and places the tank by its parity: 1 puts it at 380 and 4 at 520, both
    // away from the sun.
    const Scene dawn{{40, 60, 110},
                     {226, 196, 150},
                     {92, 100, 112},
                     {58, 72, 44},
                     {96, 104, 58},
                     {70, 62, 38},
                     {255, 220, 160},
                     600,
                     300,
                     1};
    const Scene dusk{{24, 26, 60}, {200, 110, 70}, {70, 60, 80}, {44, 48, 34}, {84, 80, 50},
                     {56, 46, 32}, {255, 150, 80}, 230,          320,          4};
    return {encoded("mainbk000.jpg", battlefield(dawn)), encoded("mainbk001.jpg", battlefield(dusk)),
            encoded("brfbk000.jpg", mapTable())};
}

} // namespace

const std::vector<MenuBackground>& menuBackgrounds() {
    // If drawing throws, the static stays unset, so the exception reaches the caller and the next
    // call draws again.
    static const std::vector<MenuBackground> made = drawBackgrounds();
    return made;
}
