// A whole battle frame at 1024 x 768: the screen manager's frame (the map view's terrain and objects
// passes, then the presentation of the changed blocks) through the real 1024 draw back-end, on a
// 512 x 512 map paved with terrain tiles, with 500 armoured vehicles on the screen whose turrets turn
// every frame and half of which move; then the same with 1000 vehicles closer together.
//
// The world: the basic description set written by the project's writers into a folder of its own,
// read and linked as the session reads it; the "tank" description's sprite pack and palettes are
// replaced by full-size art (a hull of about 50 x 30 pixels, a turret with its barrel, 6-bit frames,
// shadow masks) so that the sprite drawers do the work of a real battle. The tiles come from the terrain
// tile writer. Houses are left out: they need the land objects and their sprite packs of a whole
// mission.
//
// The world tick is not measured here (bench_world does that): between two frames the benchmark
// turns every turret one step and moves half of the vehicles a pixel inside their cells, as a battle
// does between two frames, without the orders and the route search. The frame then finds the changes
// itself: every vehicle's invalidate and queue run through the map view's draw queue, and its layers
// draw whatever the armour kinds draw.
//
// Frames measured, each as ms per frame (manual time around the frame alone):
//   jump      the camera jumps between two armies of 500 (1000) vehicles: everything is redrawn;
//   typical   the camera stands still, the vehicles move and turn;
//   scroll    the camera moves by one block every frame (16 px right, 8 down, 16 left, 8 up);
// each as the screen manager's whole frame, split by a window that the screen manager calls right
// after the map and right after presenting the blocks (map view, present), and as "<kind>_passes":
// the same frames driven by the map view's own passes, the terrain (camera and terrain pass) apart
// from the objects (fog grid, restore from the background, the units' invalidate, queue and layers).
// Before the measurements one jump frame and one typical frame count their draw calls.
// The goal is at most 4 ms for the whole frame on one core: "budget_share" = measured / 4 ms.
#include "bench/support/interleaved_start.h"
#include "draw/draw.h"
#include "draw/screen_desc.h"
#include "engine/file/file.h"
#include "engine/frame/host_records.h"
#include "engine/frame/module_frame.h"
#include "engine/input/input.h"
#include "engine/palette/palette.h"
#include "engine/random/random.h"
#include "game/flow/flow.h"
#include "game/flow/net.h"
#include "game/kinds/armour/gun_vehicle_unit.h"
#include "game/kinds/kinds.h"
#include "game/session/session.h"
#include "game/units/avia_list.h"
#include "game/units/mission_unit_record.h"
#include "game/units/movement_curves.h"
#include "game/units/order_pool.h"
#include "game/units/session_values.h"
#include "game/units/unit_registry.h"
#include "game/units/units.h"
#include "game/view/map_view/map_view.h"
#include "game/view/screen/area.h"
#include "game/view/screen/screen.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/land/rhombs.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"
#include "platform/ddraw/ddraw.h"
#include "platform/win32/win32.h"
#include "tests/game/scale/bench_maps.h"
#include "tests/support/two_sides.h"
#include "tools/desc/basic_descriptions.h"
#include "tools/desc/circle_file_writer.h"
#include "tools/desc/curve_file_writer.h"
#include "tools/sprite/col_writer.h"
#include "tools/sprite/rhombs_writer.h"
#include "tools/sprite/sprite_encoder.h"
#include "tools/sprite/sprite_pack_writer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

const char MODULE_LOG_PREFIX[] = "BattleFrameBench: ";

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t WIDTH = 1024;
constexpr int32_t HEIGHT = 768;
constexpr double BUDGET_MS = 4.0;
constexpr int32_t LATTICE_LEFT = 20;
constexpr int32_t LATTICE_TOP = 24;
// The vehicles of one army spread over the screen: columns by rows, this many screen pixels apart.
struct Lattice {
    int32_t vehicles;
    int32_t columns, rows;
    int32_t stepX, stepY;
};
constexpr Lattice LATTICES[] = {{500, 25, 20, 40, 36}, {1000, 40, 25, 25, 29}};
static_assert(LATTICES[0].columns * LATTICES[0].rows == LATTICES[0].vehicles &&
              LATTICES[1].columns * LATTICES[1].rows == LATTICES[1].vehicles);
constexpr int32_t JUMP_X = 2048;  // the second army's view lies this far to the right
constexpr int32_t MOVE_REACH = 4; // grid pixels a moving vehicle goes either way of its place
constexpr int32_t SCROLL_STEP_X = 16;
constexpr int32_t SCROLL_STEP_Y = 8;
constexpr int32_t DIRECTIONS = 32;
constexpr double TURN = 2.0 * 3.14159265358979323846;
constexpr uint8_t CREW_ENTRY[MISSION_CREW_ENTRY_SIZE] = {0, 100, 100, 50, 0, MISSION_MORALE_NEUTRAL};

// ---- The art of the "tank" description ----

constexpr uint32_t KEY = SPRITE_KEY_RGB;
constexpr int32_t FRAME_SIZE = 72; // pictures are drawn around their centre and trimmed
constexpr int32_t FRAME_HOT = FRAME_SIZE / 2;
constexpr int32_t TANK_FRAMES = 288;
constexpr int32_t TANK_PALETTES = 24; // two per player colour
constexpr size_t RLE6_COLOURS = 64;   // what a 6-bit frame can index

// A rectangle on the ground, in map pixels, turned to the direction and moved `along` and `across`
// it: every picture pixel whose map offset lies inside takes the colour.
void fillBox(SpritePicture& picture, int32_t direction, double length, double width, double along,
             double across, uint32_t rgb) {
    const double angle = TURN * direction / DIRECTIONS;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    for (int32_t y = 0; y < FRAME_SIZE; ++y)
        for (int32_t x = 0; x < FRAME_SIZE; ++x) {
            // A screen offset (sx, sy) is the map offset (sy + sx / 2, sy - sx / 2).
            const double sx = x - FRAME_HOT;
            const double sy = y - FRAME_HOT;
            const double u = sy + sx / 2;
            const double v = sy - sx / 2;
            const double a = u * c + v * s - along;
            const double b = -u * s + v * c - across;
            if (std::abs(a) <= length / 2 && std::abs(b) <= width / 2)
                picture.at(x, y) = rgb;
        }
}

SpritePicture tankPicture(int32_t frame) {
    SpritePicture picture(FRAME_SIZE, FRAME_SIZE, KEY);
    const int32_t block = frame / DIRECTIONS;
    const int32_t d = frame % DIRECTIONS;
    switch (block) {
    case 0: // the base under the hull: the tracks
        fillBox(picture, d, 34, 22, 0, 0, 0x303028);
        break;
    case 1: // the hull, intact
    case 2: // the hull, disabled
        fillBox(picture, d, 32, 20, 0, 0, block == 1 ? 0x607048 : 0x505040);
        fillBox(picture, d, 28, 14, 0, 0, block == 1 ? 0x708058 : 0x606048);
        fillBox(picture, d, 4, 4, 12, 0, 0x404030);
        break;
    case 3: // the wreck
        fillBox(picture, d, 30, 18, 0, 0, 0x383430);
        fillBox(picture, d, 10, 8, -6, 2, 0x282420);
        break;
    case 4: // the part of the wreck lying on the ground
        fillBox(picture, d, 36, 26, 0, 0, 0x201c18);
        break;
    case 6: // the turret with its barrel
    case 7: // the wreck's turret
        fillBox(picture, d, 14, 12, 0, 0, block == 6 ? 0x587040 : 0x302c28);
        fillBox(picture, d, 18, 2, 14, 0, 0x404038);
        break;
    default:
        break;
    }
    return picture;
}

// The shadows are masks: every opaque pixel darkens the ground.
SpritePicture shadowPicture(int32_t frame) {
    SpritePicture picture(FRAME_SIZE, FRAME_SIZE, KEY);
    const int32_t d = frame % DIRECTIONS;
    if (frame / DIRECTIONS == 5)
        fillBox(picture, d, 34, 22, 3, -3, 0x000000);
    else
        fillBox(picture, d, 18, 10, 8, -4, 0x000000);
    return picture;
}

bool writeTankArt(const std::string& folder) {
    std::vector<SpritePicture> pictures;
    std::vector<const SpritePicture*> coloured;
    pictures.reserve(TANK_FRAMES);
    for (int32_t i = 0; i < TANK_FRAMES; ++i) {
        const int32_t block = i / DIRECTIONS;
        const bool shadow = block == 5 || block == 8;
        pictures.push_back(shadow ? shadowPicture(i) : tankPicture(i));
        if (!shadow)
            coloured.push_back(&pictures.back());
    }
    const SpritePalette palette = buildSpritePalette(coloured, KEY, RLE6_COLOURS);
    std::vector<std::vector<uint8_t>> frames;
    for (int32_t i = 0; i < TANK_FRAMES; ++i) {
        const int32_t block = i / DIRECTIONS;
        const bool shadow = block == 5 || block == 8;
        SpriteEncodeOptions options;
        options.encoding = shadow ? SpriteEncoding::SHADOW : SpriteEncoding::RLE6;
        options.hotX = FRAME_HOT;
        options.hotY = FRAME_HOT;
        options.palette = shadow ? nullptr : &palette;
        frames.push_back(encodeSpriteFrame(pictures[static_cast<size_t>(i)], options));
    }
    // The palettes of every player colour and blink phase; the same colours will do for the speed.
    std::vector<uint8_t> palettes;
    const std::vector<uint8_t> one = writeCol(palette);
    for (int32_t p = 0; p < TANK_PALETTES; ++p)
        palettes.insert(palettes.end(), one.begin(), one.end());
    return writeSpritePackFile(folder + "/tank.pck", frames) && writeColFile(folder + "/tank.col", palettes);
}

// Four tiles of grass and earth, checkered and plain, spread over the whole map.
bool writeTerrain(const std::string& folder) {
    RhombColours colours{};
    colours[0] = rgbTo565(0x4a6a30);
    colours[1] = rgbTo565(0x557a38);
    colours[2] = rgbTo565(0x6a6040);
    colours[3] = rgbTo565(0x3e5a28);
    std::vector<RhombTile> tiles = {checkerRhomb(0, 1, 4), checkerRhomb(1, 3, 8), checkerRhomb(2, 0, 2),
                                    flatRhomb(3)};
    return writeRhombsFiles(folder, tiles, colours);
}

// ---- The screen, the world and the frame ----

// A window on top of the map whose calls from the screen manager mark the phases of a frame: right
// after the map view's redraw, and right after the changed blocks were presented.
class PhaseClock : public Area {
  public:
    PhaseClock() {
        left = 0;
        top = 0;
        right = -1;
        bottom = -1;
    }
    void afterMapDrawn() override { mapDrawn = Clock::now(); }
    void present() override { presented = Clock::now(); }

    Clock::time_point mapDrawn;
    Clock::time_point presented;
};

struct Vehicle {
    GunVehicleUnit* unit;
    int32_t baseX, baseY; // grid pixels
    int32_t stepX, stepY; // grid pixels per step along its hull direction, for the moving ones
    bool moving;
};

// The draw calls of one frame, counted by wrappers around the back-end's slots; installed only for
// the census frame before the measurements, never while a frame is timed.
struct DrawCensus {
    int32_t sprites = 0; // draw slots 33 and 34: hulls, wrecks, turrets and figures
    int32_t shadows = 0; // draw slot 36
    int32_t tiles = 0;   // draw slot 15
};
DrawCensus g_census;
DrawTable g_realDraw;

void countSprite(int32_t x, int32_t y, int32_t depth, const uint16_t* palette, const SpriteFrame* frame) {
    ++g_census.sprites;
    g_realDraw.drawSpriteRle6Sorted(x, y, depth, palette, frame);
}
void countSpriteSeeThrough(int32_t x, int32_t y, int32_t depth, const uint16_t* palette,
                           const SpriteFrame* frame) {
    ++g_census.sprites;
    g_realDraw.drawSpriteRle6SortedSeeThrough(x, y, depth, palette, frame);
}
void countShadow(int32_t x, int32_t y, int32_t flags, const SpriteFrame* frame) {
    ++g_census.shadows;
    g_realDraw.drawSpriteShadow(x, y, flags, frame);
}
void countTile(int32_t x, int32_t y, int32_t left, int32_t right, int32_t top, int32_t bottom,
               const uint8_t* tile) {
    ++g_census.tiles;
    g_realDraw.drawTerrainTileA(x, y, left, right, top, bottom, tile);
}

double millis(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

class BattleFrame {
  public:
    ~BattleFrame() { close(); }

    [[nodiscard]] bool open(const Lattice& lattice) {
        lattice_ = lattice;
        char pattern[] = "/tmp/zq-framebench-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return fail("no temporary folder");
        folder_ = pattern;
        if (!writeBasicDescriptions(folder_) || !writeTankArt(folder_) || !writeTerrain(folder_) ||
            !writeCurveFile(folder_ + "/" + CURVE_FILE, straightCurves()) ||
            !writeCircleFile(folder_ + "/" + VIS_CIRCLE_FILE, realCircles()) ||
            mountDirectory((folder_ + "/").c_str(), "") == 0)
            return fail("cannot write its data folder");
        opened_ = true;
        // The back-end first: the palettes and the terrain shade table are filled in its format.
        if (!openDisplay() || !startServices() || !loadDescriptions())
            return false;
        Desc* found = nullptr;
        if (!unitsKind().find("tank", &found, DescNone::REFUSED) || found == nullptr)
            return fail("no \"tank\" description");
        tank_ = static_cast<const UnitDesc*>(found);

        buildBenchMap(BenchMap::OPEN);
        for (int32_t y = 0; y < mapInfo.height; ++y)
            for (int32_t x = 0; x < mapInfo.width; ++x) {
                const uint32_t light = 24 + static_cast<uint32_t>((x * 7 + y * 3) % 8);
                mapGrid.cellRhombs[cellIndex(x, y)] =
                    (light << RHOMB_BRIGHTNESS_SHIFT) | static_cast<uint32_t>((x / 3 + y / 5 + x * y) % 4);
            }
        if (!loadRhombs())
            return fail("the terrain tiles did not load");

        if (!openView())
            return false;
        homeX_ = MapView::cameraX();
        homeY_ = MapView::cameraY();
        for (int32_t army = 0; army < 2; ++army)
            if (!placeArmy(homeX_ + army * JUMP_X, homeY_, army))
                return false;
        // Every side sees the whole map: nothing is under the fog.
        std::fill(std::begin(mapGrid.cellVisibility), std::end(mapGrid.cellVisibility), uint8_t{0xFF});
        // The colour effects come on as the session turns them on: every registered palette is filled.
        if (!reapplyPalettes(PALETTE_GROUP_ALL))
            return fail("the palettes did not load");
        return true;
    }

    void close() {
        if (viewOpen_) {
            Screen::removeWindow(phases_);
            MapView::done();
            viewOpen_ = false;
        }
        if (opened_) {
            opened_ = false;
            resetUnitRegistry();
            freeRhombs();
            DescKind* descKinds[] = {&aviaKind(), &unitsKind(), &shotsKind(), &explosionsKind(),
                                     &animatKind()};
            for (DescKind* kind : descKinds) {
                kind->freeGraphicsAll();
                kind->freeAll();
            }
            AviaList::clear();
            freeShotPools();
            g_orderPool.free();
            freeCurves();
            freeVisCircles();
            unmountAll();
            miscTables = MiscTables{};
            freePalettes();
        }
        if (displayOpen_) {
            desc_->draw.closeDirectDraw();
            hostContext = nullptr;
            displayOpen_ = false;
        }
        std::error_code ignored;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, ignored);
        folder_.clear();
    }

    // What the world does between two frames: every turret turns a step, the moving half goes a step
    // to and fro along its hull.
    void stepWorld() {
        ++step_;
        const int32_t phase = step_ % (4 * MOVE_REACH);
        const int32_t offset = phase < 2 * MOVE_REACH ? phase - MOVE_REACH : 3 * MOVE_REACH - phase;
        for (Vehicle& v : vehicles_) {
            v.unit->turretDir = static_cast<uint8_t>((v.unit->turretDir + 1) % DIRECTIONS);
            if (!v.moving)
                continue;
            const int32_t cellLeft = v.unit->cellX * CELL_PIXELS;
            const int32_t cellTop = v.unit->cellY * CELL_PIXELS;
            const int32_t x = std::clamp(v.baseX + v.stepX * offset, cellLeft, cellLeft + CELL_PIXELS - 1);
            const int32_t y = std::clamp(v.baseY + v.stepY * offset, cellTop, cellTop + CELL_PIXELS - 1);
            v.unit->subX = static_cast<int16_t>((x - cellLeft) << 8);
            v.unit->subY = static_cast<int16_t>((y - cellTop) << 8);
        }
        ++session.tickCount;
    }

    // One frame of the screen manager; its time.
    Clock::duration frame() {
        const Clock::time_point begin = Clock::now();
        Screen::redraw(0);
        const Clock::time_point end = Clock::now();
        lastMap_ = phases_.mapDrawn - begin;
        lastPresent_ = phases_.presented - phases_.mapDrawn;
        return end - begin;
    }

    // The draw calls of one frame.
    DrawCensus census() {
        g_realDraw = desc_->draw;
        desc_->draw.drawSpriteRle6Sorted = countSprite;
        desc_->draw.drawSpriteRle6SortedSeeThrough = countSpriteSeeThrough;
        desc_->draw.drawSpriteShadow = countShadow;
        desc_->draw.drawTerrainTileA = countTile;
        g_census = {};
        (void)frame();
        desc_->draw = g_realDraw;
        return g_census;
    }

    // The camera at a view; the next frame applies it.
    void cameraTo(int32_t x, int32_t y) { MapView::setCamera(x, y); }
    int32_t homeX() const { return homeX_; }
    int32_t homeY() const { return homeY_; }
    Clock::duration lastMap() const { return lastMap_; }
    Clock::duration lastPresent() const { return lastPresent_; }
    int32_t onScreen() const {
        int32_t count = 0;
        for (const Vehicle& v : vehicles_) {
            const int32_t sx = v.unit->pixelX() - v.unit->pixelY() - MapView::cameraX();
            const int32_t sy = (v.unit->pixelX() + v.unit->pixelY()) / 2 - MapView::cameraY();
            count += sx >= 0 && sx < WIDTH && sy >= 0 && sy < HEIGHT;
        }
        return count;
    }

  private:
    static bool fail(const char* why) {
        std::fprintf(stderr, "battle frame bench: %s\n", why);
        return false;
    }

    static bool startServices() {
        resetUnitRegistry();
        if (!g_orderPool.init() || !initShotPools() || !AviaList::init() || !loadCurves() ||
            !loadVisCircles())
            return fail("the unit services did not start");
        syncRandom = START_SEED;
        g_experienceCap = UNIT_EXPERIENCE_CAP;
        opposeFirstTwoPlayers();
        return true;
    }

    // The session's description steps: the misc tables, every kind read and linked, the graphics.
    static bool loadDescriptions() {
        if (!loadMiscDesc())
            return fail("the misc tables did not load");
        DescKind* kinds[] = {&animatKind(), &explosionsKind(), &shotsKind(), &unitsKind(), &aviaKind()};
        for (DescKind* kind : kinds)
            if (!kind->loadList())
                return fail("a description list did not load");
        for (DescKind* kind : kinds)
            if (!kind->linkAll())
                return fail("the descriptions did not link");
        if (!unitsKind().loadGraphicsAll())
            return fail("the units' graphics did not load");
        return true;
    }

    bool openDisplay() {
        desc_ = KZDraw_Init();
        if (desc_ == nullptr || desc_->width != WIDTH || desc_->height != HEIGHT)
            return fail("the draw back-end is not 1024 x 768");
        desc_->draw.setPixelFormatMasks(0xF800, 0x07E0, 0x001F);
        window_.width = WIDTH;
        window_.height = HEIGHT;
        if (desc_->draw.openDirectDraw(&window_, 0) != 1 || desc_->draw.setVideoMode(WIDTH, HEIGHT) != 1)
            return fail("the 1024 x 768 display did not open");
        shared_.screen = desc_;
        appWindow_.active = 1;
        context_.shared = &shared_;
        context_.window = &appWindow_;
        hostContext = &context_;
        displayOpen_ = true;
        return true;
    }

    bool openView() {
        session = SessionState{};
        mouseInput = MouseInput{};
        if (!Screen::init() || !MapView::init())
            return fail("the screen manager or the map view did not start");
        Screen::addWindow(phases_, 0);
        viewOpen_ = true;
        return true;
    }

    // The lattice's vehicles of alternating owners over the view whose top-left corner is at world
    // pixel (cameraX, cameraY); of every four, two move (one of each owner).
    bool placeArmy(int32_t cameraX, int32_t cameraY, int32_t army) {
        for (int32_t row = 0; row < lattice_.rows; ++row)
            for (int32_t column = 0; column < lattice_.columns; ++column) {
                const int32_t n = row * lattice_.columns + column;
                const int32_t wx = cameraX + LATTICE_LEFT + column * lattice_.stepX;
                const int32_t wy = cameraY + LATTICE_TOP + row * lattice_.stepY;
                // The screen offset (wx, wy) is the grid point (wy + wx / 2, wy - wx / 2).
                const int32_t gx = wy + (wx >> 1);
                const int32_t gy = wy - (wx >> 1);
                const auto owner = static_cast<uint32_t>(n % 2);
                const uint32_t direction = static_cast<uint32_t>((n * 7 + army * 3) % DIRECTIONS);
                Unit* unit = createUnit(tank_, owner);
                auto* vehicle = dynamic_cast<GunVehicleUnit*>(unit);
                if (vehicle == nullptr)
                    return fail("a tank was not made");
                unit->initFromRecord({.health = static_cast<uint16_t>(tank_->health),
                                      .ammo1 = static_cast<uint16_t>(tank_->ammo1),
                                      .ammo2 = static_cast<uint16_t>(tank_->ammo2),
                                      .x = static_cast<uint32_t>(gx),
                                      .y = static_cast<uint32_t>(gy),
                                      .direction = direction});
                unit->putOnMap();
                for (int32_t member = 0; member < tank_->crewNumber; ++member)
                    unit->container.addRecord(nullptr, tank_->crewUnit, CREW_ENTRY, true);
                vehicle->turretDir = static_cast<uint8_t>((direction + n) % DIRECTIONS);
                const double angle = TURN * direction / DIRECTIONS;
                vehicles_.push_back({vehicle, unit->pixelX(), unit->pixelY(),
                                     static_cast<int32_t>(std::lround(std::cos(angle))),
                                     static_cast<int32_t>(std::lround(std::sin(angle))), (n / 2) % 2 == 1});
            }
        return true;
    }

    Lattice lattice_{};
    std::string folder_;
    bool opened_ = false;
    bool displayOpen_ = false;
    bool viewOpen_ = false;
    const UnitDesc* tank_ = nullptr;
    ScreenDesc* desc_ = nullptr;
    Win32Window window_{};
    AppWindow appWindow_{};
    SharedRecord shared_{};
    HostContext context_{};
    PhaseClock phases_;
    std::vector<Vehicle> vehicles_;
    int32_t homeX_ = 0;
    int32_t homeY_ = 0;
    uint32_t step_ = 0;
    Clock::duration lastMap_{};
    Clock::duration lastPresent_{};
};

BattleFrame* g_battle = nullptr;

// What the report at the end prints, by frame: the fastest repetition of the whole frame with its
// split, and the fastest repetition of the frame driven by its passes.
struct FrameFigures {
    double frameMs = 0;
    double mapMs = 0;
    double presentMs = 0;
    double passesMs = 0;
    double terrainMs = 0;
    double objectsMs = 0;
};
std::map<std::string, FrameFigures> g_figures;
int32_t g_vehicles = 0; // of each army in the battle being measured

// The figures of a frame kind in the battle being measured.
FrameFigures& figuresOf(const char* kind) {
    return g_figures[std::to_string(g_vehicles) + "/" + kind];
}

// Settles the view at home: the first frame there is a jump, the next one a typical frame.
void settleAtHome() {
    g_battle->cameraTo(g_battle->homeX(), g_battle->homeY());
    g_battle->stepWorld();
    (void)g_battle->frame();
    g_battle->stepWorld();
    (void)g_battle->frame();
}

enum class Camera { JUMP, STILL, SCROLL };

// The camera's part before frame `count`: a jump between the two armies, nothing, or a scroll of one
// block right, down, left and up in turn.
void moveCamera(Camera camera, int64_t count) {
    static constexpr int32_t SCROLLS[4][2] = {
        {SCROLL_STEP_X, 0}, {0, SCROLL_STEP_Y}, {-SCROLL_STEP_X, 0}, {0, -SCROLL_STEP_Y}};
    if (camera == Camera::JUMP) {
        const int32_t army = static_cast<int32_t>((count + 1) % 2);
        g_battle->cameraTo(g_battle->homeX() + army * JUMP_X, g_battle->homeY());
    } else if (camera == Camera::SCROLL) {
        const auto& step = SCROLLS[count % 4];
        MapView::scrollBy(step[0], step[1]);
    }
}

// Frames of one kind: the world steps, the camera does its part, the screen manager's frame is timed.
void frames(benchmark::State& state, Camera camera, const char* name) {
    settleAtHome();
    int64_t count = 0;
    double total = 0;
    double map = 0;
    double present = 0;
    for (auto _ : state) {
        g_battle->stepWorld();
        moveCamera(camera, count);
        const double ms = millis(g_battle->frame());
        total += ms;
        map += millis(g_battle->lastMap());
        present += millis(g_battle->lastPresent());
        ++count;
        state.SetIterationTime(ms / 1000.0);
    }
    settleAtHome();
    const double n = static_cast<double>(std::max<int64_t>(count, 1));
    FrameFigures& f = figuresOf(name);
    if (f.frameMs == 0 || total / n < f.frameMs) {
        f.frameMs = total / n;
        f.mapMs = map / n;
        f.presentMs = present / n;
    }
    state.counters["ms_per_frame"] = total / n;
    state.counters["budget_share"] = total / n / BUDGET_MS;
    state.counters["map_ms"] = map / n;
    state.counters["present_ms"] = present / n;
    state.counters["on_screen"] = g_battle->onScreen();
    state.SetItemsProcessed(count);
}

// The same frames' map work split by the map view's own passes, called in the order of its redraw:
// the terrain (the camera and the terrain pass) and the objects (the fog grid, the restore from the
// background, the units' invalidate, queue and layer passes). The screen manager presents the changed
// blocks only inside its frame, so these frames present nothing; the whole frame gives that time.
void passes(benchmark::State& state, Camera camera, const char* name) {
    settleAtHome();
    int64_t count = 0;
    double terrain = 0;
    double objects = 0;
    for (auto _ : state) {
        g_battle->stepWorld();
        moveCamera(camera, count);
        const Clock::time_point begin = Clock::now();
        MapView::applyCamera();
        MapView::terrainPass();
        const Clock::time_point between = Clock::now();
        MapView::objectsPass();
        const Clock::time_point end = Clock::now();
        terrain += millis(between - begin);
        objects += millis(end - between);
        ++count;
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    }
    settleAtHome();
    const double n = static_cast<double>(std::max<int64_t>(count, 1));
    FrameFigures& f = figuresOf(name);
    if (f.passesMs == 0 || (terrain + objects) / n < f.passesMs) {
        f.passesMs = (terrain + objects) / n;
        f.terrainMs = terrain / n;
        f.objectsMs = objects / n;
    }
    state.counters["terrain_ms"] = terrain / n;
    state.counters["objects_ms"] = objects / n;
    state.SetItemsProcessed(count);
}

struct FrameKind {
    const char* name;
    Camera camera;
};
constexpr FrameKind FRAME_KINDS[] = {
    {"jump", Camera::JUMP}, {"typical", Camera::STILL}, {"scroll", Camera::SCROLL}};

// Repeated and interleaved so that the machine's drift falls on every frame kind alike; the report
// uses each one's fastest repetition, the one least disturbed by whatever else the machine ran.
constexpr int REPETITIONS = 5;

void printReport() {
    std::printf("\nbattle frame at %d x %d, %d armoured vehicles on screen (turrets turning, half moving); "
                "fastest of %d repetitions\n",
                WIDTH, HEIGHT, g_vehicles, REPETITIONS);
    double worst = 0;
    for (const FrameKind& kind : FRAME_KINDS) {
        const FrameFigures& f = figuresOf(kind.name);
        if (f.frameMs <= 0)
            continue;
        worst = std::max(worst, f.frameMs);
        std::printf("  %-8s %6.3f ms/frame  budget_share %.2f  (map view %.3f ms, present %.3f ms)\n",
                    kind.name, f.frameMs, f.frameMs / BUDGET_MS, f.mapMs, f.presentMs);
        // The three phases come from different runs (the whole frame and the frame by its passes), so
        // their shares are taken of their own sum.
        const double phases = f.terrainMs + f.objectsMs + f.presentMs;
        if (f.passesMs > 0 && phases > 0)
            std::printf("           terrain %.3f ms (%.0f %%), objects %.3f ms (%.0f %%), present %.3f ms "
                        "(%.0f %%)\n",
                        f.terrainMs, 100 * f.terrainMs / phases, f.objectsMs, 100 * f.objectsMs / phases,
                        f.presentMs, 100 * f.presentMs / phases);
    }
    if (worst > 0)
        std::printf("goal: every frame within %.0f ms on one core: %s (worst %.3f ms)\n", BUDGET_MS,
                    worst <= BUDGET_MS ? "met" : "NOT MET", worst);
}

// Measures the battle of one lattice: its draw census, then every frame kind; false when the battle
// could not be built.
bool measure(const Lattice& lattice) {
    BattleFrame battle;
    if (!battle.open(lattice))
        return false;
    g_battle = &battle;
    g_vehicles = lattice.vehicles;
    // What a frame draws, counted once before the measurements: a jump back home, then a still frame.
    battle.cameraTo(battle.homeX() + JUMP_X, battle.homeY());
    battle.stepWorld();
    (void)battle.frame();
    battle.cameraTo(battle.homeX(), battle.homeY());
    battle.stepWorld();
    const DrawCensus jump = battle.census();
    battle.stepWorld();
    const DrawCensus still = battle.census();
    std::printf(
        "%d vehicles: draw calls of a jump frame: %d terrain tiles, %d sprites, %d shadows; of a typical "
        "frame: %d tiles, %d sprites, %d shadows\n",
        lattice.vehicles, jump.tiles, jump.sprites, jump.shadows, still.tiles, still.sprites, still.shadows);
    for (const FrameKind& kind : FRAME_KINDS) {
        const std::string frameName = "battle_frame_" + std::to_string(lattice.vehicles) + "/" + kind.name;
        const std::string passesName = frameName + "_passes";
        for (auto* b : {benchmark::RegisterBenchmark(frameName.c_str(), frames, kind.camera, kind.name),
                        benchmark::RegisterBenchmark(passesName.c_str(), passes, kind.camera, kind.name)})
            b->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(REPETITIONS)
                ->ReportAggregatesOnly(true);
    }
    // A reporter of its own for each battle: the library's default one does not survive a second run.
    // Coloured on a terminal only, as the default one is.
    benchmark::ConsoleReporter reporter(isatty(fileno(stdout)) != 0 ? benchmark::ConsoleReporter::OO_Color
                                                                    : benchmark::ConsoleReporter::OO_None);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::ClearRegisteredBenchmarks();
    printReport();
    g_battle = nullptr;
    battle.close();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    initializeInterleaved(argc, argv);
    for (const Lattice& lattice : LATTICES)
        if (!measure(lattice))
            return 1;
    return 0;
}
