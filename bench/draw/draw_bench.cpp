// The draw back-end's speed, measured in one run against references on the same data:
//  - the direct-colour drawer, SDL's RLE colour-key blit of the very same 5-6-5 pixels, and the
//    7-bit palette drawer on palette runs of the same pictures, each drawing one set of 2,000
//    sprites of 64 x 64 into the 1024 x 768 work ring;
//  - a full-frame present, a full screen of terrain tiles drawn into the background ring, and a
//    full frame presented through a light map, each against a plain memcpy of the frame's bytes.
// After the runs it prints sprites per millisecond and the ratios.
#include "bench/draw/bench_sprites.h"
#include "bench/support/interleaved_start.h"
#include "bench/support/ratio_reporter.h"
#include "draw/draw.h"
#include "draw/draw_local.h"
#include "platform/ddraw/ddraw.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

const char* const DIRECT = "drawSpriteRle7Direct";
const char* const SDL_BLIT = "SDL_BlitSurface RLE colour key";
const char* const PALETTE = "drawSpriteRle7";
const char* const MEMCPY = "memcpy of a full frame";
const char* const PRESENT = "presentRect of a full frame";
const char* const TERRAIN = "drawTerrainTileA over a full screen";
const char* const LIT = "presentRectLit of a full frame";

constexpr int32_t TILE_BYTES = 1024;
constexpr int32_t TILE_KINDS = 16;

// Everything the contestants share, made once.
struct Bench {
    ScreenDesc* desc = nullptr;
    BenchSprites sprites;
    std::vector<uint16_t> palette;
    SDL_Surface* target = nullptr; // the work ring itself, seen by SDL
    std::vector<SDL_Surface*> keyed;
    Win32Window window;
    std::vector<uint16_t> frameCopy;
    std::vector<uint8_t> tiles; // TILE_KINDS tiles of palette indices

    bool start() {
        desc = KZDraw_Init();
        desc->draw.setPixelFormatMasks(0xF800, 0x07E0, 0x001F);
        sprites = makeBenchSprites(SCREEN_WIDTH, SCREEN_HEIGHT);
        const auto table = sprites.palette.table();
        palette.assign(table.begin(), table.end());
        target = SDL_CreateRGBSurfaceWithFormatFrom(desc->workBuffer, SCREEN_WIDTH, SCREEN_HEIGHT, 16,
                                                    SCREEN_PITCH, SDL_PIXELFORMAT_RGB565);
        if (target == nullptr)
            return false;
        for (std::vector<uint16_t>& pixels : sprites.pixels565) {
            SDL_Surface* surface =
                SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), BENCH_SPRITE_SIZE, BENCH_SPRITE_SIZE, 16,
                                                   BENCH_SPRITE_SIZE * 2, SDL_PIXELFORMAT_RGB565);
            if (surface == nullptr || SDL_SetColorKey(surface, SDL_TRUE, 0xF81F) != 0 ||
                SDL_SetSurfaceRLE(surface, 1) != 0)
                return false;
            keyed.push_back(surface);
        }
        frameCopy.resize(static_cast<size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT);
        // A shade table of 64 light levels, tiles of random indices, and a night light map: most
        // cells lit between the corners, some in full light, some dark.
        uint32_t seed = 12345;
        auto next = [&seed]() {
            seed = seed * 1103515245u + 12345u;
            return seed >> 16;
        };
        for (int32_t level = 0; level < 64; ++level) {
            for (int32_t i = 0; i < 256; ++i)
                desc->shadeTable[level][i] = static_cast<uint16_t>(next());
        }
        tiles.resize(static_cast<size_t>(TILE_BYTES) * TILE_KINDS);
        for (uint8_t& index : tiles)
            index = static_cast<uint8_t>(next());
        for (auto& row : desc->lightMap) {
            for (uint8_t& value : row) {
                const uint32_t kind = next() % 8;
                value = static_cast<uint8_t>(kind == 0 ? 128 : kind == 1 ? 0 : 20 + next() % 100);
            }
        }
        return desc->draw.openDirectDraw(&window, 0) == 1 &&
               desc->draw.setVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT) == 1;
    }

    void stop() {
        for (SDL_Surface* surface : keyed)
            SDL_FreeSurface(surface);
        SDL_FreeSurface(target);
        desc->draw.closeDirectDraw();
    }

    void clear() {
        std::fill(desc->workBuffer, desc->workBuffer + SCREEN_WIDTH * SCREEN_HEIGHT, uint16_t{0x2104});
    }

    void drawDirect() {
        for (const BenchPlace& place : sprites.places)
            desc->draw.drawSpriteRle7Direct(
                place.x, place.y,
                reinterpret_cast<const SpriteFrame*>(sprites.directFrames[place.picture].data()));
    }

    void drawPalette() {
        for (const BenchPlace& place : sprites.places)
            desc->draw.drawSpriteRle7(
                place.x, place.y, palette.data(),
                reinterpret_cast<const SpriteFrame*>(sprites.paletteFrames[place.picture].data()));
    }

    void drawSdl() {
        for (const BenchPlace& place : sprites.places) {
            SDL_Rect at{place.x, place.y, BENCH_SPRITE_SIZE, BENCH_SPRITE_SIZE};
            SDL_BlitSurface(keyed[place.picture], nullptr, target, &at);
        }
    }

    // Diamonds 64 x 32 in rows 16 apart, every second row shifted by 32, from above the screen's
    // top to below its bottom: every pixel of the screen is covered once.
    void drawTerrain() {
        int32_t kind = 0;
        for (int32_t row = 0, y = -16; y <= SCREEN_HEIGHT; ++row, y += 16) {
            for (int32_t x = (row % 2) * 32; x <= SCREEN_WIDTH + 32; x += 64, kind = (kind + 1) % TILE_KINDS)
                desc->draw.drawTerrainTileA(x, y, 10 + kind, 20, 30 - kind, 15,
                                            tiles.data() + kind * TILE_BYTES);
        }
    }

    // The three contestants leave the same frame behind.
    bool sameFrames() {
        std::vector<std::vector<uint16_t>> frames;
        for (void (Bench::*draw)() : {&Bench::drawDirect, &Bench::drawSdl, &Bench::drawPalette}) {
            clear();
            (this->*draw)();
            frames.emplace_back(desc->workBuffer, desc->workBuffer + SCREEN_WIDTH * SCREEN_HEIGHT);
        }
        return frames[0] == frames[1] && frames[1] == frames[2];
    }
};

Bench bench;

void sprites(benchmark::State& state, void (Bench::*draw)()) {
    bench.clear();
    for (auto _ : state) {
        (bench.*draw)();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * BENCH_DRAWS);
}

void copyFrame(benchmark::State& state) {
    for (auto _ : state) {
        std::memcpy(bench.frameCopy.data(), bench.desc->workBuffer,
                    static_cast<size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT * 2);
        benchmark::ClobberMemory();
    }
}

void presentFrame(benchmark::State& state) {
    for (auto _ : state) {
        bench.desc->draw.presentRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
        benchmark::ClobberMemory();
    }
}

void terrainScreen(benchmark::State& state) {
    for (auto _ : state) {
        bench.drawTerrain();
        benchmark::ClobberMemory();
    }
}

void presentLitFrame(benchmark::State& state) {
    for (auto _ : state) {
        bench.desc->draw.presentRectLit(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);
        benchmark::ClobberMemory();
    }
}

// Repeated and interleaved so that the machine's drift falls on every contestant alike; the ratios
// use each one's fastest repetition, the one least disturbed by whatever else the machine ran.
constexpr int REPETITIONS = 9;

} // namespace

int main(int argc, char** argv) {
    initializeInterleaved(argc, argv);
    if (!bench.start()) {
        std::fprintf(stderr, "bench_draw: cannot set up: %s\n", SDL_GetError());
        return 1;
    }
    const bool same = bench.sameFrames();
    for (benchmark::internal::Benchmark* registered :
         {benchmark::RegisterBenchmark(DIRECT, sprites, &Bench::drawDirect),
          benchmark::RegisterBenchmark(SDL_BLIT, sprites, &Bench::drawSdl),
          benchmark::RegisterBenchmark(PALETTE, sprites, &Bench::drawPalette),
          benchmark::RegisterBenchmark(MEMCPY, copyFrame),
          benchmark::RegisterBenchmark(PRESENT, presentFrame),
          benchmark::RegisterBenchmark(TERRAIN, terrainScreen),
          benchmark::RegisterBenchmark(LIT, presentLitFrame)})
        registered->Repetitions(REPETITIONS)
            ->ReportAggregatesOnly(true)
            ->ComputeStatistics("min", [](const std::vector<double>& times) {
                return *std::min_element(times.begin(), times.end());
            });
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bench.stop();

    auto perMs = [&](const char* name) {
        const auto found = reporter.seconds.find(name);
        return found == reporter.seconds.end() || found->second <= 0 ? 0.0
                                                                     : BENCH_DRAWS / (found->second * 1000.0);
    };
    auto ms = [&](const char* name) {
        const auto found = reporter.seconds.find(name);
        return found == reporter.seconds.end() ? 0.0 : found->second * 1000.0;
    };
    const double direct = perMs(DIRECT);
    const double sdl = perMs(SDL_BLIT);
    const double palette = perMs(PALETTE);
    std::printf("\n%d sprites of %dx%d into the %dx%d ring; the three leave %s frames\n", BENCH_DRAWS,
                BENCH_SPRITE_SIZE, BENCH_SPRITE_SIZE, SCREEN_WIDTH, SCREEN_HEIGHT,
                same ? "identical" : "DIFFERENT");
    std::printf("sprites per ms: direct %.1f, SDL %.1f, palette %.1f\n", direct, sdl, palette);
    if (sdl > 0)
        std::printf("direct/SDL %.2f (goal >= 1.2), palette/SDL %.2f\n", direct / sdl, palette / sdl);
    if (ms(MEMCPY) > 0)
        std::printf("full-frame present %.3f ms, memcpy %.3f ms, present/memcpy %.2f (goal <= 2.0)\n",
                    ms(PRESENT), ms(MEMCPY), ms(PRESENT) / ms(MEMCPY));
    if (ms(MEMCPY) > 0) {
        std::printf("full screen of terrain tiles %.3f ms, terrain/memcpy %.2f\n", ms(TERRAIN),
                    ms(TERRAIN) / ms(MEMCPY));
        std::printf("full-frame lit present %.3f ms, lit/memcpy %.2f\n", ms(LIT), ms(LIT) / ms(MEMCPY));
    }
    return same ? 0 : 1;
}
