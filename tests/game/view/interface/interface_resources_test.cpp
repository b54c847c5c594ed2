// The interface resources: every entry of "panel.dat" and "icon.res" checked where it is taken, the
// interface palette filled through the registry, and the settings of "misc\interface".
#include "game/view/interface/interface_resources.h"

#include "draw/screen_desc.h"
#include "engine/file/file.h"
#include "engine/font/font.h"
#include "engine/frame/host_records.h"
#include "engine/palette/palette.h"
#include "game/view/screen/file_rect.h"
#include "game/view/screen/screen_element.h"
#include "game/view/view.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/desc.h"
#include "tests/engine/file/file_fixture.h"
#include "tests/game/world/desc/desc_fixture.h"
#include "tools/desc/interface_descriptions.h"
#include "tools/pack/record_pack_writer.h"
#include "tools/sprite/loadscr_writer.h"
#include "tools/sprite/sprite_encoder.h"
#include "tools/sprite/user_palette_writer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Records = std::vector<std::vector<uint8_t>>;

// The sum wraps at 16 bits: with seed 11, entry 255 is 67076 - 65536 = 1540. As 263 is odd, the
// 256 values of a table are still all different, so a shifted or swapped entry shows.
UserColours numberedColours(uint16_t seed) {
    UserColours colours{};
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i] = static_cast<uint16_t>(seed + i * 263);
    return colours;
}

// A one-colour picture of the size, as a 7-bit frame.
std::vector<uint8_t> frame(int32_t width, int32_t height) {
    const SpritePalette palette({0, rgbTo565(0x20A040)});
    SpriteEncodeOptions options;
    options.palette = &palette;
    // Trimming is off so that the frame keeps the requested size; the tests recognise frames by
    // their width.
    options.trim = false;
    return encodeSpriteFrame(SpritePicture(width, height, 0x20A040), options);
}

std::vector<uint8_t> font() {
    return writeTextFont(loadScreenGlyphs(), 7, 9);
}

// Rectangle i is (i, 2i, 10i + 5, 3i + 7): a misplaced record shows.
std::vector<uint8_t> rectTable(size_t count) {
    // Each corner is written as four bytes, lowest first, which makes 16 bytes a rectangle.
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < count; ++i) {
        const int32_t n = static_cast<int32_t>(i);
        for (int32_t value : {n, 2 * n, 10 * n + 5, 3 * n + 7})
            for (int32_t b = 0; b < 4; ++b)
                bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * b)));
    }
    return bytes;
}

// Rewrites rectangle `index` of a rectangle table's bytes.
void putRect(std::vector<uint8_t>& table, size_t index, const std::vector<int32_t>& corners) {
    // Corner c of the rectangle starts at byte 16 * index + 4 * c, so rectangle 31 starts at 496.
    // at() throws if the index lies outside the table, so a wrong test cannot write past it.
    for (size_t c = 0; c < corners.size(); ++c)
        for (size_t b = 0; b < 4; ++b)
            table.at(16 * index + 4 * c + b) =
                static_cast<uint8_t>(static_cast<uint32_t>(corners[c]) >> (8 * b));
}

// A sound panel: palette, rectangles, the panel, tooltip entries, an unknown entry 5, the three fonts,
// the four buttons' frames and one order picture.
Records panelRecordsOf() {
    Records records(18);
    records[0] = writeUserPalette(numberedColours(11));
    records[1] = rectTable(PANEL_RECTS_USED);
    records[2] = frame(64, 20);
    records[3] = rectTable(3);
    records[4] = frame(30, 12);
    records[5] = {};
    records[6] = font();
    records[7] = font();
    records[8] = font();
    // These frames are as wide as their entry number, so a width of 12 proves that entry 12 was
    // returned and not a neighbour.
    for (size_t i = 9; i <= 16; ++i)
        records[i] = frame(static_cast<int32_t>(i), 8);
    records[17] = frame(40, 36);
    return records;
}

Records iconRecordsOf() {
    // The middle entry is empty on purpose: it must keep its place, so that the last icon stays
    // number 2.
    return {frame(40, 32), {}, frame(8, 8)};
}

class InterfaceResourcesTest : public FileTest {
  protected:
    // hostContext is a global that points at members of this fixture, so it is filled before any
    // load. Picture scale and palette sources are set to a known start for the same reason.
    InterfaceResourcesTest() {
        makeFolder("game");
        screen_ = std::make_unique<ScreenDesc>();
        shared_.screen = screen_.get();
        context_.shared = &shared_;
        hostContext = &context_;
        setPictureColourScale(1.0f);
        setPaletteSources({});
    }
    // The resources go first and the files they came from are unmounted after them. hostContext is
    // cleared last, just before the members it points at are destroyed.
    ~InterfaceResourcesTest() override {
        freeInterfaceResources();
        freePalettes();
        unmountAll();
        hostContext = nullptr;
    }

    // Every file the load reads, sound; `script` is the text of "misc\interface".
    void writeAll(const std::string& script = "") {
        // The packs are built from panel_ and icons_ at the time of the call, so a test has to
        // change those records before it writes.
        writeFile("game/panel.dat", writeRecordPack(panel_));
        writeFile("game/icon.res", writeRecordPack(icons_));
        writeFile("game/icon.pl", writeUserPalette(numberedColours(5)));
        writeFile("game/txtzl.pck", font());
        writeFile("game/misc/interface", script);
    }
    // A failed assertion leaves only this helper; the load that follows then fails for want of
    // files.
    void mount() const { ASSERT_NE(mountDirectory((path("game") + "/").c_str(), ""), 0u); }
    // Writes the files with the script and loads them.
    bool loadWith(const std::string& script) {
        writeAll(script);
        mount();
        return loadInterfaceResources();
    }
    // Returns the messages logged under one tag with the tag cut off; the + 2 skips the colon and
    // the space.
    std::vector<std::string> errors(const std::string& tag) const {
        std::vector<std::string> found;
        for (const std::string& line : log_.linesStartingWith(tag + ": "))
            found.push_back(line.substr(tag.size() + 2));
        return found;
    }
    // A failed load must look like one that never happened, so every kind of resource is asked
    // for, not just the damaged one.
    void expectNothingLoaded(const std::string& what) const {
        EXPECT_EQ(interfaceFont(), nullptr) << what;
        EXPECT_EQ(messageFont(), nullptr) << what;
        EXPECT_EQ(digitFont(), nullptr) << what;
        EXPECT_EQ(ziplineWindowFont(), nullptr) << what;
        EXPECT_EQ(panelPicture(PANEL_PICTURE), nullptr) << what;
        EXPECT_EQ(panelRects(), nullptr) << what;
        EXPECT_EQ(iconPicture(0), nullptr) << what;
        EXPECT_EQ(interfacePalette(), nullptr) << what;
    }

    Records panel_ = panelRecordsOf();
    Records icons_ = iconRecordsOf();
    std::unique_ptr<ScreenDesc> screen_;
    SharedRecord shared_{};
    HostContext context_{};
};

TEST_F(InterfaceResourcesTest, SoundFilesGiveEveryEntryTheInterfaceTakes) {
    ASSERT_TRUE(loadWith(""));
    for (int32_t entry : PANEL_PICTURES)
        EXPECT_NE(panelPicture(entry), nullptr) << entry;
    EXPECT_EQ(spriteWidth(panelPicture(12)), 12);
    EXPECT_NE(panelPicture(17), nullptr); // an order picture past the fixed entries
    // The tooltip's entries and the fonts are no pictures of the panel, whatever their bytes.
    for (int32_t entry : {0, 1, 3, 4, 5, 6, 7, 8, 18, -1})
        EXPECT_EQ(panelPicture(entry), nullptr) << entry;
    uint32_t size = 0;
    ASSERT_NE(panelEntry(3, &size), nullptr);
    // The three tooltip rectangles of entry 3 are 48 bytes. They are available as raw bytes even
    // though the entry is refused as a picture.
    EXPECT_EQ(size, 3 * PANEL_RECT_BYTES);
    EXPECT_EQ(panelEntry(18, &size), nullptr);
    ASSERT_EQ(panelRectCount(), PANEL_RECTS_USED);
    // By the table's formula rectangle 54 is (54, 2 * 54, 10 * 54 + 5, 3 * 54 + 7), which is (54,
    // 108, 545, 169).
    EXPECT_EQ(*panelRect(54), (PixelRect{54, 108, 545, 169}));
    EXPECT_EQ(panelRect(PANEL_RECTS_USED), nullptr);
    EXPECT_EQ(panelRect(-1), nullptr);
    ASSERT_NE(interfaceFont(), nullptr);
    EXPECT_NE(fontGlyph(*interfaceFont(), 'A'), nullptr);
    ASSERT_NE(digitFont(), nullptr);
    for (int32_t code = '0'; code <= '9'; ++code)
        EXPECT_NE(fontGlyph(*digitFont(), code), nullptr) << code;
    EXPECT_NE(messageFont(), nullptr);
    ASSERT_NE(ziplineWindowFont(), nullptr);
    EXPECT_NE(fontGlyph(*ziplineWindowFont(), 'Z'), nullptr);
    // The count includes the empty entry, so a valid index can still give a null icon and callers
    // have to check.
    ASSERT_EQ(iconCount(), 3);
    EXPECT_NE(iconPicture(0), nullptr);
    EXPECT_EQ(iconPicture(1), nullptr); // an empty entry is no icon
    EXPECT_EQ(spriteWidth(iconPicture(2)), 8);
    EXPECT_EQ(iconPicture(3), nullptr);

    freeInterfaceResources();
    expectNothingLoaded("after the free");
}

TEST_F(InterfaceResourcesTest, RegistryFillsTheInterfacePaletteFromTheFirstPanelEntry) {
    ASSERT_TRUE(loadWith(""));
    ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_ALL));
    // The two palettes are written with different seeds, 11 in the panel and 5 in icon.pl, so a
    // mix-up differs in every entry.
    const UserColours panelColours = numberedColours(11);
    const UserColours iconColours = numberedColours(5);
    for (size_t i = 0; i < 256; ++i) {
        EXPECT_EQ(interfacePalette()[i], panelColours[i]) << i;
        EXPECT_EQ(iconDisplayPalette()[i], iconColours[i]) << i;
    }
    // 255 colours are 510 bytes, one colour less than a palette needs. The generator must answer 0
    // for it and not write past the buffer.
    uint16_t small[255] = {};
    EXPECT_EQ(generateInterfacePalette("", small, sizeof small), 0);
    freeInterfaceResources();
    uint16_t whole[256] = {};
    // This buffer is large enough, so the 0 can come only from the freed resources.
    EXPECT_EQ(generateInterfacePalette("", whole, sizeof whole), 0); // nothing to copy once freed
}

// A damaged or missing entry fails the whole load and keeps nothing.
TEST_F(InterfaceResourcesTest, DamagedEntriesFailTheLoad) {
    struct Case {
        const char* name;
        std::function<void(Records& panel, Records& icons)> damage;
    };
    // Each case spoils one thing in otherwise sound files. The palette is refused at 510 and at
    // 514 bytes, so exactly 512, or 256 colours, is required.
    const Case cases[] = {
        {"palette one colour short", [](Records& p, Records&) { p[0].resize(510); }},
        {"palette one colour long", [](Records& p, Records&) { p[0].resize(514); }},
        {"rectangle table one record short",
         [](Records& p, Records&) { p[1] = rectTable(PANEL_RECTS_USED - 1); }},
        {"rectangle table with a part record", [](Records& p, Records&) { p[1].resize(p[1].size() + 8); }},
        {"panel picture cut", [](Records& p, Records&) { p[2].resize(p[2].size() - 1); }},
        {"button frame empty", [](Records& p, Records&) { p[13].clear(); }},
        {"button frame not a frame", [](Records& p, Records&) { p[15] = rectTable(2); }},
        {"tooltip entry empty", [](Records& p, Records&) { p[3].clear(); }},
        {"interface font cut", [](Records& p, Records&) { p[8].resize(p[8].size() - 3); }},
        {"message font too short for its tables", [](Records& p, Records&) { p[6].resize(100); }},
        {"digit font without digits",
         [](Records& p, Records&) {
             // The font stays well formed and only loses its digits, so the failure comes from the
             // check of the glyphs and not from a broken layout.
             GlyphFontSource letters = loadScreenGlyphs();
             for (int code = '0'; code <= '9'; ++code)
                 letters.glyphs[static_cast<size_t>(code)].clear();
             p[7] = writeTextFont(letters, 7, 9);
         }},
        {"panel without its last button", [](Records& p, Records&) { p.resize(16); }},
        {"icon not a frame", [](Records&, Records& i) { i[2].resize(i[2].size() - 2); }},
    };
    for (const Case& c : cases) {
        // Damage is done to fresh records each time; otherwise every case after the first would
        // fail because of earlier damage.
        panel_ = panelRecordsOf();
        icons_ = iconRecordsOf();
        c.damage(panel_, icons_);
        // The old mount is dropped before the files are rewritten, so that loadWith reads the new
        // ones through a fresh mount.
        unmountAll();
        EXPECT_FALSE(loadWith("")) << c.name;
        expectNothingLoaded(c.name);
    }
}

// The panel's rectangles enter held to the range of interface files: the panel, the minimap and the
// window layout add and subtract them, which far-off numbers would overflow.
TEST_F(InterfaceResourcesTest, PanelRectanglesAreHeldToTheRangeOfInterfaceFiles) {
    // Each corner is limited on its own and the corners are not sorted: a rectangle whose right
    // edge lies left of its left edge stays that way.
    putRect(panel_[1], 0, {INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN});
    // The first two values lie just outside the range and are pulled to its ends, while the limits
    // themselves pass unchanged.
    putRect(panel_[1], 31, {-32769, 32768, FILE_COORD_MIN, FILE_COORD_MAX});
    ASSERT_TRUE(loadWith(""));
    ASSERT_NE(panelRect(31), nullptr);
    EXPECT_EQ(*panelRect(0), (PixelRect{FILE_COORD_MIN, FILE_COORD_MAX, FILE_COORD_MAX, FILE_COORD_MIN}));
    EXPECT_EQ(*panelRect(31), (PixelRect{FILE_COORD_MIN, FILE_COORD_MAX, FILE_COORD_MIN, FILE_COORD_MAX}));
    EXPECT_EQ(*panelRect(1), (PixelRect{1, 2, 15, 10})); // valid ones read as written
}

TEST_F(InterfaceResourcesTest, MissingFilesFailTheLoad) {
    for (const char* file : {"panel.dat", "icon.res", "icon.pl", "txtzl.pck", "misc/interface"}) {
        unmountAll();
        // Writes the full set again, which brings back the file removed in the round before, so
        // exactly one is missing each time.
        writeAll();
        std::remove(path(std::string("game/") + file).c_str());
        mount();
        EXPECT_FALSE(loadInterfaceResources()) << file;
        expectNothingLoaded(file);
    }
    unmountAll();
    writeAll();
    // The file exists but holds no palette, so finding it is not enough for the load to succeed.
    writeFile("game/icon.pl", std::string());
    mount();
    EXPECT_FALSE(loadInterfaceResources()) << "empty icon palette";
}

TEST_F(InterfaceResourcesTest, PlaneSoundsOfEveryNationHaveTheirOwnEntry) {
    ASSERT_TRUE(loadWith("sayplanes_sel japanese 2 sel_j 0.7\n"
                         "sayplanes_go russian 4 go_r 0.8\n"
                         "sayplanes_sel martian 1 sel_x 0.9\n"
                         "sayunderattack russian attack_r 0.6\n"
                         "saychatmessage american chat_a 0.3\n"));
    const InterfaceSounds& sounds = interfaceSettings().sounds;
    // A nation has five consecutive entries, so the index is 5 * nation + plane number. Japanese
    // is 1, which gives 5 + 2 = 7, and russian is 4, which gives 20 + 4 = 24.
    EXPECT_FLOAT_EQ(sounds.planesSelected[7].volume, 0.7f);
    EXPECT_FLOAT_EQ(planeSound(sounds.planesSelected, 1, 2)->volume, 0.7f);
    EXPECT_FLOAT_EQ(sounds.planesSent[24].volume, 0.8f);
    EXPECT_FLOAT_EQ(sounds.planesSelected[1].volume, 0.9f); // an unknown nation counts as german
    EXPECT_FLOAT_EQ(nationSound(sounds.underAttack, 4).volume, 0.6f);
    EXPECT_FLOAT_EQ(nationSound(sounds.chatMessage, 3).volume, 0.3f);
    EXPECT_FLOAT_EQ(nationSound(sounds.chatMessage, 9).volume, 0.0f); // out of range: german's
    // A plane number outside 0 to 4 gives null instead of a fallback: 5 * 1 + 5 would already be
    // the first entry of the next nation.
    EXPECT_EQ(planeSound(sounds.planesSelected, 1, 5), nullptr);
    // The two sayplanes_sel lines may touch entries 7 and 1 only; the line for planes sent goes to
    // a table of its own.
    for (int32_t entry = 0; entry < PLANE_SOUND_ENTRIES; ++entry) {
        if (entry != 7 && entry != 1) {
            EXPECT_FLOAT_EQ(sounds.planesSelected[entry].volume, 0.0f) << entry;
        }
    }
}

TEST_F(InterfaceResourcesTest, DefaultWeightsAndTheForcedCheckSound) {
    struct Case {
        const char* line;
        // A plain function pointer is enough, since the lambdas capture nothing; each one picks
        // the sound its line should have filled.
        const SoundRef& (*ref)(const InterfaceSounds&);
        float volume;
        uint8_t forced;
    };
    // Without a number the volume is 0.5 for some keys and 1.5 for others. Only snd_checkgamesound
    // written without options is forced; the last case gives them, so 0.25 is kept and forced is
    // 0.
    const Case cases[] = {
        {"clicksound click", [](const InterfaceSounds& s) -> const SoundRef& { return s.click; }, 0.5f, 0},
        {"sayaviation british planes",
         [](const InterfaceSounds& s) -> const SoundRef& { return s.aviation[2]; }, 0.5f, 0},
        {"sayspy_nextwp german next",
         [](const InterfaceSounds& s) -> const SoundRef& { return s.spyNextWaypoint[0]; }, 0.5f, 0},
        {"sayplanes_go german 0 go",
         [](const InterfaceSounds& s) -> const SoundRef& { return s.planesSent[0]; }, 0.5f, 0},
        {"snd_checkgamesound test", [](const InterfaceSounds& s) -> const SoundRef& { return s.checkGame; },
         1.5f, 1},
        {"snd_checkinterfacesound test",
         [](const InterfaceSounds& s) -> const SoundRef& { return s.checkInterface; }, 1.5f, 0},
        {"snd_menuopen open", [](const InterfaceSounds& s) -> const SoundRef& { return s.menuOpen; }, 1.5f,
         0},
        {"snd_menuclose close", [](const InterfaceSounds& s) -> const SoundRef& { return s.menuClose; }, 1.5f,
         0},
        {"snd_checkgamesound test 0.25 load 0 0",
         [](const InterfaceSounds& s) -> const SoundRef& { return s.checkGame; }, 0.25f, 0},
    };
    for (const Case& c : cases) {
        // Starts without the settings of the case before, so a line that was ignored cannot pass
        // on old values.
        freeInterfaceResources();
        unmountAll();
        ASSERT_TRUE(loadWith(std::string(c.line) + "\n")) << c.line;
        const SoundRef& ref = c.ref(interfaceSettings().sounds);
        EXPECT_FLOAT_EQ(ref.volume, c.volume) << c.line;
        EXPECT_EQ(ref.forced, c.forced) << c.line;
    }
}

TEST_F(InterfaceResourcesTest, IntervalAndMarkerLayers) {
    ASSERT_TRUE(loadWith(""));
    EXPECT_EQ(interfaceSettings().underAttackInterval, UNDER_ATTACK_INTERVAL_DEFAULT);
    freeInterfaceResources();
    unmountAll();
    ASSERT_TRUE(loadWith("underattackinterval 25\nmapacklevel fl_smoke\n"));
    EXPECT_EQ(interfaceSettings().underAttackInterval, 25);
    // A single mapacklevel statement sets the layer of every marker, not just of one.
    for (int32_t layer : interfaceSettings().markerLayers)
        EXPECT_EQ(layer, 6);
}

// A bad statement ends the reading, fails the load and leaves the defaults; only a key the file does
// not have shows the interface's own error.
TEST_F(InterfaceResourcesTest, BadStatementsFailTheLoad) {
    struct Case {
        const char* line;
        bool invalidLine; // "Invalid interface desc line" under "I_GRAPH"
    };
    // A plane number outside 0 to 4, or none at all, is reported like an unknown key. Where the
    // key is known and only its reference, keep word or layer name is wrong, the load fails
    // without a message under I_GRAPH.
    const Case cases[] = {
        {"clicksoundx click", true},
        {"sayplanes_sel german 5 sel", true},
        {"sayplanes_sel german -1 sel", true},
        {"sayplanes_sel german", true},
        {"clicksound", false},                  // no reference
        {"clicksound click 0.5 always", false}, // a wrong keep word
        {"mapacklevel fl_nowhere", false},
        {"miniani nothing_here", false},
        {"mapack nothing_here", false},
    };
    for (const Case& c : cases) {
        freeInterfaceResources();
        unmountAll();
        // The log is emptied so that the count of messages below belongs to this case alone.
        log_.clear();
        // The valid first line is read before the bad one. Finding the default interval
        // afterwards, and not 3, shows that settings already taken are dropped as well.
        EXPECT_FALSE(loadWith(std::string("underattackinterval 3\n") + c.line + "\n")) << c.line;
        EXPECT_EQ(interfaceSettings().underAttackInterval, UNDER_ATTACK_INTERVAL_DEFAULT) << c.line;
        expectNothingLoaded(c.line);
        const std::vector<std::string> shown = errors("I_GRAPH");
        if (c.invalidLine) {
            ASSERT_EQ(shown.size(), 1u) << c.line;
            // The message quotes the offending line with its line end, not the valid line before
            // it.
            EXPECT_EQ(shown[0], std::string("Invalid interface desc line\n") + c.line + "\n") << c.line;
        } else {
            EXPECT_TRUE(shown.empty()) << c.line;
        }
    }
}

// The interface files every game folder gets load whole, with the marker animations found among the
// animation descriptions.
class InterfaceFilesLoadTest : public DescTest {
  protected:
    ~InterfaceFilesLoadTest() override {
        freeInterfaceResources();
        freePalettes();
    }
};

TEST_F(InterfaceFilesLoadTest, WrittenFilesLoadWithTheirMarkerAnimations) {
    std::string error;
    ASSERT_TRUE(writeInterfaceFiles(root_ + "/game", error)) << error;
    ASSERT_TRUE(writer_.writeList("animat", interfaceAnimationEntries()));
    // Mounts the folder again after both writers are done, so the new interface files and the
    // animation list can be found.
    remount();
    // The animation descriptions are loaded first because the interface script refers to them by
    // name; an unknown name makes the interface load fail, as the bad statements above show.
    ASSERT_TRUE(animatKind().loadList());
    ASSERT_TRUE(loadInterfaceResources());
    const InterfaceSettings& settings = interfaceSettings();
    ASSERT_NE(settings.miniani, nullptr);
    EXPECT_GE(settings.miniani->fileCount, 3); // one file per mark kind
    EXPECT_NE(settings.mapack, nullptr);
    for (int32_t layer : settings.markerLayers)
        EXPECT_EQ(layer, 5); // fl_select
    // The written table may hold more rectangles than the interface uses, so only the lower bound
    // is checked.
    EXPECT_GE(panelRectCount(), PANEL_RECTS_USED);
    for (int32_t entry : PANEL_PICTURES)
        EXPECT_NE(panelPicture(entry), nullptr) << entry;
    ASSERT_NE(digitFont(), nullptr);
    EXPECT_NE(fontGlyph(*digitFont(), '7'), nullptr);
    EXPECT_NE(ziplineWindowFont(), nullptr);
    EXPECT_GT(iconCount(), 0);
}

} // namespace
