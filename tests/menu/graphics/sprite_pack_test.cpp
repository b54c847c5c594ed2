// Menu picture packs: named at start, loaded on first use, every offset and frame checked at load.
#include "draw/sprite_frame.h"
#include "engine/bytes/little_endian.h"
#include "menu/graphics/sprite_pack.h"
#include "tests/menu/graphics/menu_graphics_fixture.h"

#include <functional>

namespace {

class SpritePackTest : public MenuGraphicsTest {
  protected:
    // Three frames: a square, a line and a dot.
    static std::vector<std::vector<uint8_t>> threeFrames() {
        return {directFrame(2, 2, {0x1111, 0x2222, 0x3333, 0x4444}, 5, 6),
                directFrame(3, 1, {0x5555, 0x5555, 0x5555}, 7, 8), directFrame(1, 1, {0x6666}, 9, 10)};
    }

    // Counts the log's reports of damaged files, so a test can tell one report from none or from
    // several.
    size_t damagedLines() const {
        size_t found = 0;
        for (const std::string& line : log_.lines())
            found += line.find("Damaged file") != std::string::npos ? 1 : 0;
        return found;
    }
};

TEST_F(SpritePackTest, ANamedPackLoadsAtItsFirstFrameAndDrawsWhereItsHeaderSays) {
    writeFile("main_bk.pck", menuPackBytes(threeFrames()));
    mount();
    SpritePack pack;
    // With false the name is only remembered, and the call succeeds without loading anything.
    EXPECT_TRUE(pack.load("main_bk.pck", false));
    EXPECT_FALSE(pack.isLoaded());
    ASSERT_NE(pack.frame(1), nullptr);
    EXPECT_TRUE(pack.isLoaded());
    // Valid indices run from 0 to 2; one past the end and a negative one both give null.
    EXPECT_EQ(pack.frame(3), nullptr);
    EXPECT_EQ(pack.frame(-1), nullptr);
    pack.draw(0);
    EXPECT_EQ(work(5, 6), 0x1111);
    EXPECT_EQ(work(6, 7), 0x4444);
    // The square covers columns 5 and 6, so the pixel to its right must keep the ground.
    EXPECT_EQ(work(7, 7), MENU_TEST_GROUND);
    pack.draw(2, 100, 1);
    // The draw offset is added to the frame's own position: 9 + 100 and 10 + 1.
    EXPECT_EQ(work(109, 11), 0x6666);
}

TEST_F(SpritePackTest, TheCountIsReadWithoutLoadingThePack) {
    writeFile("sp1_bt.pck", menuPackBytes(threeFrames()));
    mount();
    SpritePack pack;
    (void)pack.load("sp1_bt.pck", false);
    EXPECT_EQ(pack.count(), 3);
    EXPECT_FALSE(pack.isLoaded());
    EXPECT_NE(pack.frame(0), nullptr);
    // The count must be the same whether it comes from the file or from the loaded pack.
    EXPECT_EQ(pack.count(), 3);
}

TEST_F(SpritePackTest, AMissingPackStaysEmptyAndIsNotReported) {
    mount();
    SpritePack pack;
    (void)pack.load("ramka.pck", false);
    EXPECT_EQ(pack.count(), 0);
    EXPECT_EQ(pack.frame(0), nullptr);
    pack.draw(0);
    // Asked again after the draw, because the failed load must leave the pack empty and usable.
    EXPECT_EQ(pack.count(), 0);
    EXPECT_EQ(damagedLines(), 0u);
}

// A damage done to a good pack's bytes.
struct Damage {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> apply;
};

// Each entry breaks one rule of the format. With three frames the offsets stand at bytes 0, 4 and
// 8, and a frame is reached through its own offset. Behind its header, each row has a two-byte
// length and then its runs, so + 2 reaches the first run byte. The last frame has a single pixel,
// so a run of 5 overruns its row.
const Damage DAMAGES[] = {
    {"shorter than one offset", [](std::vector<uint8_t>& b) { b.resize(3); }},
    {"first offset zero", [](std::vector<uint8_t>& b) { storeU32LE(b.data(), 0); }},
    {"first offset not a multiple of four", [](std::vector<uint8_t>& b) { storeU32LE(b.data(), 13); }},
    {"first offset past the file", [](std::vector<uint8_t>& b) { storeU32LE(b.data(), 4 * 100000); }},
    {"an offset inside the table", [](std::vector<uint8_t>& b) { storeU32LE(b.data() + 4, 4); }},
    {"an offset past the file",
     [](std::vector<uint8_t>& b) { storeU32LE(b.data() + 8, static_cast<uint32_t>(b.size())); }},
    {"a frame running past the file", [](std::vector<uint8_t>& b) { b.resize(b.size() - 2); }},
    {"a frame header cut short",
     [](std::vector<uint8_t>& b) { storeU32LE(b.data() + 8, static_cast<uint32_t>(b.size() - 4)); }},
    {"a row claiming more bytes than the file",
     [](std::vector<uint8_t>& b) {
         // The first row's length becomes 28672 bytes, far more than this small pack holds.
         storeU16LE(b.data() + loadU32LE(b.data()) + SPRITE_HEADER_BYTES, 0x7000);
     }},
    {"a literal run longer than its row",
     [](std::vector<uint8_t>& b) { b[loadU32LE(b.data() + 8) + SPRITE_HEADER_BYTES + 2] = 0x05; }},
    {"a literal run of no pixels",
     [](std::vector<uint8_t>& b) { b[loadU32LE(b.data() + 8) + SPRITE_HEADER_BYTES + 2] = 0x00; }},
    {"runs wider than the frame",
     [](std::vector<uint8_t>& b) { storeU16LE(b.data() + loadU32LE(b.data() + 4) + 4, 2); }},
    {"an encoding no menu drawer reads", [](std::vector<uint8_t>& b) { b[loadU32LE(b.data()) + 8] = 0xA2; }},
};

TEST_F(SpritePackTest, ADamagedPackIsRefusedWholeLoggedAndLeftEmpty) {
    for (const Damage& damage : DAMAGES) {
        std::vector<uint8_t> bytes = menuPackBytes(threeFrames());
        damage.apply(bytes);
        // The entry's place in the table makes the file name unique, and the second loop builds
        // the same name from it. This needs the loop variable to be a reference to the entry. The
        // files are all written before the one mount, which indexes them.
        const std::string name = std::string("damaged") + std::to_string(&damage - DAMAGES) + ".pck";
        writeFile(name, bytes);
    }
    mount();
    for (const Damage& damage : DAMAGES) {
        const std::string name = std::string("damaged") + std::to_string(&damage - DAMAGES) + ".pck";
        // Cleared for each pack, so the count below covers only its own reports.
        log_.clear();
        SpritePack pack;
        (void)pack.load(name.c_str(), false);
        // Frame 0 is refused even where the damage lies in another frame: one bad frame rejects
        // the whole pack.
        EXPECT_EQ(pack.frame(0), nullptr) << damage.name;
        EXPECT_EQ(pack.count(), 0) << damage.name;
        // A refused pack counts as loaded, so later calls do not read the file again. That keeps
        // the log at one report although both frame() and count() were called.
        EXPECT_TRUE(pack.isLoaded()) << damage.name;
        EXPECT_EQ(damagedLines(), 1u) << damage.name;
    }
}

TEST_F(SpritePackTest, ACreatedPackPointsIntoOtherPacks) {
    writeFile("msgbox_bt.pck", menuPackBytes(threeFrames()));
    mount();
    SpritePack source;
    (void)source.load("msgbox_bt.pck", true);
    SpritePack buttons;
    buttons.create(2);
    // The slot takes the source's frame pointer, so the source must live as long as the buttons
    // are drawn. Here it is declared first and therefore destroyed last.
    buttons.setFrame(1, source.frame(2));
    buttons.setFrame(2, source.frame(0)); // past the count: ignored
    EXPECT_EQ(buttons.count(), 2);
    // A slot that was not filled gives null.
    EXPECT_EQ(buttons.frame(0), nullptr);
    EXPECT_EQ(buttons.frame(1), source.frame(2));
    buttons.draw(1);
    EXPECT_EQ(work(9, 10), 0x6666);
}

TEST_F(SpritePackTest, LoadingNowTakesTheGivenNameAndForgetsTheRememberedOne) {
    writeFile("a.pck", menuPackBytes(threeFrames()));
    writeFile("b.pck", menuPackBytes({directFrame(1, 1, {0x7777}, 1, 1)}));
    mount();
    SpritePack pack;
    (void)pack.load("a.pck", false);
    (void)pack.load("b.pck", true);
    // One frame means b.pck; a.pck would give three.
    EXPECT_EQ(pack.count(), 1);
    pack.free();
    // Both files are still mounted, so a count of 0 shows that neither name is remembered after
    // free().
    EXPECT_EQ(pack.count(), 0);
    EXPECT_EQ(pack.frame(0), nullptr);
}

} // namespace
