// The menu's speed, measured in one run against references on the same data:
//  - one 800 x 600 menu frame: the JPEG background copied to the work screen, seven buttons of a
//    button pack drawn over it, and the whole screen presented, against a plain memcpy of the frame's
//    bytes (goal 3x);
//  - decoding an 800 x 600 background and converting it to the display's format, against
//    libjpeg-turbo's own decode of the same file into blue-green-red rows (goal 1.3x);
//  - the briefing's picture work on a 2048 x 1024 overview: reading it, scaling it to 768 x 384, cutting
//    the map diamond and encoding the sprite (goal under 20 ms).
// The mouse cursor is not part of the frame: it is drawn by the module's frame, not by a screen.
#include "bench/support/interleaved_start.h"
#include "bench/support/ratio_reporter.h"
#include "draw/draw.h"
#include "draw/screen_desc.h"
#include "draw/sprite_frame.h"
#include "engine/file/file.h"
#include "engine/frame/module_frame.h"
#include "menu/graphics/sprite_pack.h"
#include "menu/menu_host.h"
#include "menu/screens/briefing_picture.h"
#include "menu/widgets/jpeg_picture.h"
#include "menu/widgets/menu_choice.h"
#include "platform/jpeg/jpeg.h"
#include "tools/jpeg/jpeg_writer.h"
#include "tools/mission/overview_files.h"
#include "tools/sprite/sprite_encoder.h"

#include <benchmark/benchmark.h>

#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

const char MODULE_LOG_PREFIX[] = "MenuBench: ";

namespace {

// How often each benchmark is repeated; the "min" statistic in main picks the fastest of these
// runs.
constexpr int REPETITIONS = 12;
constexpr int BUTTONS = 7;
// The names serve twice: main registers the benchmarks under them and later finds their times in
// the reporter by the same text.
constexpr const char* FRAME = "menu frame";
constexpr const char* FRAME_MEMCPY = "memcpy of the frame";
constexpr const char* DECODE = "decode and convert";
constexpr const char* TURBO = "libjpeg-turbo decode";
constexpr const char* BRIEFING_PICTURE = "briefing picture";
constexpr double BRIEFING_PICTURE_GOAL_MS = 20.0;

// A background like a painted menu picture: soft gradients, a few shapes and some grain.
std::vector<uint8_t> backgroundJpeg() {
    JpegWriterPicture picture;
    picture.width = MENU_SCREEN_WIDTH;
    picture.height = MENU_SCREEN_HEIGHT;
    // The fixed seed gives the same grain, and so the same JPEG work, in each run.
    std::mt19937 random(77);
    for (int32_t y = 0; y < MENU_SCREEN_HEIGHT; ++y) {
        for (int32_t x = 0; x < MENU_SCREEN_WIDTH; ++x) {
            // The remainder 0 to 16 less 8 gives grain from -8 to 8, added alike to all three
            // channels so that it changes brightness and not hue.
            const int grain = static_cast<int>(random() % 17) - 8;
            // A disc of radius 150 around (500, 250), and blocks of 90 x 70 pixels along
            // diagonals: at (180, 350) the sum is 2 + 5 = 7, which is divisible by 7 and so lies
            // in a shape.
            const bool shape =
                ((x - 500) * (x - 500) + (y - 250) * (y - 250)) < 150 * 150 || (x / 90 + y / 70) % 7 == 0;
            const int r = std::clamp(x * 200 / 800 + (shape ? 40 : 0) + grain, 0, 255);
            const int g = std::clamp(90 + y * 100 / 600 + grain, 0, 255);
            // The clamp matters here: in a shape on the bottom row the value is 160 - 119 - 60 =
            // -19 before the grain, which would wrap to a bright blue as a byte.
            const int b = std::clamp(160 - y * 120 / 600 + (shape ? -60 : 0) + grain, 0, 255);
            picture.pixels.push_back(static_cast<uint8_t>(r));
            picture.pixels.push_back(static_cast<uint8_t>(g));
            picture.pixels.push_back(static_cast<uint8_t>(b));
        }
    }
    std::vector<uint8_t> out;
    JpegWriterOptions options;
    options.quality = 85;
    options.fullColourResolution = false; // as pictures are usually stored
    // An empty result stands for failure; start() tests for it before it mounts the folder.
    if (!writeJpeg(picture, options, out))
        out.clear();
    return out;
}

// A mission overview of 2048 x 1024: a map diamond of fields in soft colours with some grain.
std::vector<uint8_t> overviewFile() {
    OverviewPictureFile picture;
    picture.width = 2048;
    picture.height = 1024;
    picture.pixels.assign(size_t{picture.width} * picture.height * 3, 0);
    // Seeded with a constant, as the background is, so that the encoder meets the same pixels each
    // time.
    std::mt19937 random(5);
    for (uint32_t y = 0; y < picture.height; ++y)
        for (uint32_t x = 0; x < picture.width; ++x) {
            uint8_t* pixel = picture.at(x, y);
            const int grain = static_cast<int>(random() % 9) - 4;
            // Tiles of 37 x 23 pixels, of which every third along a row or column is a field with
            // 20 more red.
            const bool field = ((x / 37) + (y / 23)) % 3 == 0;
            pixel[0] = static_cast<uint8_t>(std::clamp(40 + grain + (field ? 20 : 0), 0, 255));
            pixel[1] = static_cast<uint8_t>(std::clamp(90 + static_cast<int>(y % 64) + grain, 0, 255));
            pixel[2] = static_cast<uint8_t>(std::clamp(60 + static_cast<int>(x % 50) + grain, 0, 255));
        }
    return encodeMisMini1024(picture);
}

// A button of the main menu's column: a framed, shaded bar.
std::vector<uint8_t> buttonFrame(int32_t x, int32_t y) {
    // The size is tied to the numbers below: 42 and 254 are 6 short of the height and width, 45
    // and 257 are 3 short.
    SpritePicture picture(260, 48, SPRITE_KEY_RGB);
    for (int32_t row = 0; row < picture.height; ++row) {
        for (int32_t column = 0; column < picture.width; ++column) {
            // The four 6 x 6 corners are left unpainted, so they keep what the picture was created
            // with.
            const bool corner = (row < 6 || row >= 42) && (column < 6 || column >= 254);
            if (corner)
                continue;
            const bool edge = row < 3 || row >= 45 || column < 3 || column >= 257;
            // Multiplying by 0x010101 adds the same step to each channel. Row 20 adds 40, or 0x28,
            // and gives 0x586050; the last inner row, 44, adds 0x58, which still carries into no
            // neighbouring channel.
            picture.at(column, row) =
                edge ? 0xD0B060u : 0x303828u + static_cast<uint32_t>(row * 2) * 0x010101u;
        }
    }
    SpriteEncodeOptions options;
    options.encoding = SpriteEncoding::DIRECT;
    options.trim = false;
    // The button's place travels in the frame itself, as a negated hot spot, because MenuChoice is
    // given no position. The first button, at (270, 120), gets the hot spot (-270, -120).
    options.hotX = -x;
    options.hotY = -y;
    return encodeSpriteFrame(picture, options);
}

// Everything the benchmarks share. start() builds it once, the measured methods reuse its buffers
// so that their allocation is not timed, and stop() takes it down after the last use.
struct Bench {
    Win32Window window;
    // Null until start() has run; drawFrame, copyFrame, decode, briefingPicture and stop all use
    // it unchecked, so they need a start() that succeeded.
    ScreenDesc* desc = nullptr;
    std::filesystem::path folder;
    std::vector<uint8_t> jpeg;
    // The pack is handed pointers into these buffers, so they must stay unchanged while the
    // buttons are drawn.
    std::vector<std::vector<uint8_t>> frames;
    SpritePack pack;
    std::unique_ptr<JpegPicture> background;
    std::vector<std::unique_ptr<MenuChoice>> buttons;
    std::vector<uint16_t> frameCopy;
    std::vector<uint16_t> converted;
    std::vector<uint8_t> turboRows;
    std::vector<uint8_t> overview;

    bool start() {
        desc = KZDraw_Init();
        if (desc == nullptr || desc->draw.openDirectDraw(&window, 0) != 1 ||
            desc->draw.setVideoMode(MENU_SCREEN_WIDTH, MENU_SCREEN_HEIGHT) != 1)
            return false;
        // Set before the background and the buttons are made, and cleared in stop() only after
        // both are gone.
        g_menuScreen = desc;
        jpeg = backgroundJpeg();
        // The process id keeps the folders of two runs at the same time apart.
        folder = std::filesystem::temp_directory_path() / ("zq_menu_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the folder is mounted.
        std::ofstream(folder / "menubk000.jpg", std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
        if (jpeg.empty() || mountDirectory((folder.string() + "/").c_str(), "") == 0)
            return false;
        background = std::make_unique<JpegPicture>("menubk");
        background->activate();
        // Seven bars 60 pixels apart and 48 high, leaving gaps of 12; the last starts at 120 + 360
        // = 480 and ends at 528, inside the 600 rows.
        for (int i = 0; i < BUTTONS; ++i)
            frames.push_back(buttonFrame(270, 120 + 60 * i));
        pack.create(BUTTONS);
        for (int i = 0; i < BUTTONS; ++i) {
            pack.setFrame(i, reinterpret_cast<const SpriteFrame*>(frames[static_cast<size_t>(i)].data()));
            auto button = std::make_unique<MenuChoice>(&pack, i, static_cast<uint32_t>(10 + i),
                                                       MenuChoiceStyle::NORMAL);
            button->setPictureOnly(true);
            button->activate();
            buttons.push_back(std::move(button));
        }
        // The pitch is in bytes and a pixel takes two, so a pitch of 1600 gives 800 pixels a row
        // and 480000 in all. A wider pitch brings its padding along.
        frameCopy.resize(static_cast<size_t>(desc->pitch / 2) * MENU_SCREEN_HEIGHT);
        converted.resize(frameCopy.size());
        turboRows.resize(jpegImageSize(MENU_SCREEN_WIDTH, MENU_SCREEN_HEIGHT));
        overview = overviewFile();
        // The file written above carries the number 000, so the background must have settled on
        // index 0.
        return background->pictureIndex() == 0;
    }

    void stop() {
        // The buttons were made with a pointer to the pack, so they go first; the folder is
        // deleted only once it is no longer mounted.
        buttons.clear();
        background.reset();
        unmountAll();
        std::filesystem::remove_all(folder);
        g_menuScreen = nullptr;
        desc->draw.closeDirectDraw();
    }

    // The background covers the screen, so it has to be drawn before the buttons. The whole screen
    // is presented each time, to match the full frame that copyFrame copies.
    void drawFrame() {
        background->draw();
        for (const std::unique_ptr<MenuChoice>& button : buttons)
            button->draw();
        desc->draw.presentRect(0, 0, MENU_SCREEN_WIDTH, MENU_SCREEN_HEIGHT);
    }

    void copyFrame() {
        // The buffer holds 16-bit pixels, so its size is doubled to give bytes.
        std::memcpy(frameCopy.data(), desc->workBuffer, frameCopy.size() * 2);
        // Nothing reads the copy, so without this the compiler could drop the memcpy being
        // measured.
        benchmark::DoNotOptimize(frameCopy.data());
    }

    // Decodes from memory, so no file access is timed; the stride is passed in pixels, not bytes.
    bool decode() {
        return decodeJpegPicture(jpeg.data(), jpeg.size(), converted.data(), desc->pitch / 2,
                                 MENU_SCREEN_WIDTH, MENU_SCREEN_HEIGHT);
    }

    // What the briefing's activation does with its picture; the sprite's size.
    size_t briefingPicture() {
        BriefingPictureSource source;
        // A size of 0 reports the failure, and main's final check turns it into a failing exit
        // code.
        if (!readBriefingPicture(overview, source))
            return 0;
        std::vector<uint16_t> pixels = scaleBriefingPicture(source);
        // Changes the pixels in place, so it belongs between the scaling that makes them and the
        // encoding that reads them.
        convertBriefingPicture(pixels, *desc);
        return encodeBriefingPicture(pixels).size();
    }

    // The library's own decode of the same file into rows of blue, green and red.
    bool turboDecode() {
        jpeg_decompress_struct info;
        jpeg_error_mgr errors;
        // The error manager must be in place before the decompressor is created. The library's
        // standard one ends the process on a fatal error, so no such error comes back to this
        // method.
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
        if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
            jpeg_destroy_decompress(&info);
            return false;
        }
        // Reading the header sets the default output format, so the choice of blue, green and red
        // must come after it and before decompression starts.
        info.out_color_space = JCS_EXT_BGR;
        jpeg_start_decompress(&info);
        // The output width is settled by jpeg_start_decompress, so it is read only now.
        const size_t rowBytes = jpegRowSize(info.output_width);
        while (info.output_scanline < info.output_height) {
            // The library advances output_scanline with each row it delivers, so the target is
            // worked out afresh for each call.
            JSAMPROW row = turboRows.data() + rowBytes * info.output_scanline;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        return true;
    }
};

Bench bench;

void frameBench(benchmark::State& state) {
    for (auto _ : state)
        bench.drawFrame();
}

void memcpyBench(benchmark::State& state) {
    for (auto _ : state)
        bench.copyFrame();
}

void decodeBench(benchmark::State& state) {
    // The result only keeps the call from being optimised away here; main checks once, after the
    // runs, that decoding succeeds.
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.decode());
}

void briefingPictureBench(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.briefingPicture());
}

void turboBench(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.turboDecode());
}

} // namespace

int main(int argc, char** argv) {
    initializeInterleaved(argc, argv);
    if (!bench.start()) {
        std::fprintf(stderr, "bench_menu: cannot set up the screen and the background\n");
        return 1;
    }
    for (benchmark::internal::Benchmark* registered :
         {benchmark::RegisterBenchmark(FRAME, frameBench),
          benchmark::RegisterBenchmark(FRAME_MEMCPY, memcpyBench),
          benchmark::RegisterBenchmark(DECODE, decodeBench), benchmark::RegisterBenchmark(TURBO, turboBench),
          benchmark::RegisterBenchmark(BRIEFING_PICTURE, briefingPictureBench)})
        registered->Repetitions(REPETITIONS)
            ->ReportAggregatesOnly(true)
            ->ComputeStatistics("min", [](const std::vector<double>& times) {
                return *std::min_element(times.begin(), times.end());
            });
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Has to run before stop(), which closes the screen whose description decode() and
    // briefingPicture() use.
    const bool decodes = bench.decode() && bench.turboDecode() && bench.briefingPicture() > 0;
    bench.stop();

    // Turns the reporter's seconds into milliseconds, with 0 for a name it does not hold. The
    // tests below use that 0 to leave a line out and to avoid dividing by it.
    auto ms = [&](const char* name) {
        const auto found = reporter.seconds.find(name);
        return found == reporter.seconds.end() ? 0.0 : found->second * 1000.0;
    };
    if (ms(FRAME_MEMCPY) > 0)
        std::printf(
            "\nmenu frame %.3f ms (background, %d buttons, present), memcpy %.3f ms, frame/memcpy %.2f "
            "(goal <= 3.0)\n",
            ms(FRAME), BUTTONS, ms(FRAME_MEMCPY), ms(FRAME) / ms(FRAME_MEMCPY));
    if (ms(TURBO) > 0)
        std::printf(
            "background decode and convert %.3f ms, libjpeg-turbo decode %.3f ms, ratio %.2f (goal <= 1.3)\n",
            ms(DECODE), ms(TURBO), ms(DECODE) / ms(TURBO));
    if (ms(BRIEFING_PICTURE) > 0)
        std::printf(
            "briefing picture from 2048 x 1024 (read, scale, diamond, encode) %.3f ms (goal < %.0f ms)\n",
            ms(BRIEFING_PICTURE), BRIEFING_PICTURE_GOAL_MS);
    // The exit code tells only whether the three decoding checks passed; a missed speed goal shows
    // in the printed lines alone.
    return decodes ? 0 : 1;
}
