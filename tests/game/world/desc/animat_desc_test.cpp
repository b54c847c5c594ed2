// Animation descriptions: their statements, the shared animation files and their ".ani" loading,
// animation references embedded in other descriptions, and placing instances on the map.
#include "draw/sprite_frame.h"
#include "engine/bytes/little_endian.h"
#include "engine/text/tokenizer.h"
#include "game/units/anim_pool.h"
#include "game/units/fire_solution.h"
#include "game/units/unit_registry.h"
#include "game/view/draw_queue/flist.h"
#include "game/view/screen/screen.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "tests/game/view/block_snapshot.h"
#include "tests/game/view/recording_draw_table.h"
#include "tests/game/world/desc/desc_fixture.h"
#include "tools/sprite/ani_writer.h"
#include "tools/sprite/sprite_encoder.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t FRAME_RGB = 0x336699;

// A frame of the given width and runs that the loader's check accepts.
Bytes frameOf(int32_t width, SpriteEncoding encoding = SpriteEncoding::RLE7) {
    // One entry is enough for each palette because the pictures have a single colour. They are
    // static since the options take only their addresses, and every call can share them.
    static const SpritePalette palette({rgbTo565(FRAME_RGB)});
    static const SpriteAlphaPalette alphaPalette({alphaEntry(rgbTo565(FRAME_RGB), 0)});
    SpriteEncodeOptions options;
    options.encoding = encoding;
    // Trimming stays off so that a frame keeps the width asked for, which the loading test
    // compares.
    options.trim = false;
    options.palette = &palette;
    options.alphaPalette = &alphaPalette;
    return encodeSpriteFrame(SpritePicture(width, 2, encoding == SpriteEncoding::SHADOW ? 0 : FRAME_RGB),
                             options);
}

// Frame i is i + 1 pixels wide, so a loaded frame can be told from its neighbours by its width and
// a mixed-up order would show.
std::vector<Bytes> framesOf(int32_t count, SpriteEncoding encoding = SpriteEncoding::RLE7) {
    std::vector<Bytes> frames;
    for (int32_t i = 0; i < count; ++i)
        frames.push_back(frameOf(i + 1, encoding));
    return frames;
}

class AnimatDescTest : public DescTest {
  protected:
    AnimatDescTest() { loadMisc(); }
    // Descriptions hold plain pointers to the shared animation files, so the descriptions go first
    // and the files after them.
    ~AnimatDescTest() override {
        animatKind().freeAll();
        freeAnimations();
    }

    // Loads the animat kind of the descriptions, each with its statements.
    void loadAnimats(const std::vector<std::pair<std::string, std::vector<std::string>>>& descs) {
        std::vector<DescListEntry> list;
        for (const auto& [name, lines] : descs) {
            list.push_back({"animat", name});
            writer_.writeDesc("animat", name, lines);
        }
        // The list and every description are written before the remount, and the kind is loaded
        // after it. Tests write their animation files before calling this helper for the same
        // reason. A failed ASSERT leaves only this helper, not the test that called it.
        writer_.writeList("animat", list);
        remount();
        ASSERT_TRUE(animatKind().loadList());
    }
    // An ".ani" file and its ".col" palette in the game folder.
    void writeAni(const std::string& name, uint8_t format, const std::vector<Bytes>& frames) {
        writeFile("game/" + name + ".ani", ::writeAni(format, frames));
        // 1024 bytes cover the largest palette among the formats tested, that of format 2. The
        // formats with 512 bytes take just that much of it.
        writeFile("game/" + name + ".col", Bytes(1024, 0x11));
    }
    // The cast is checked, so the answer is also null when the kind made some other type of
    // description, and the callers' null checks catch both failures.
    static AnimatDesc* animat(const char* name) {
        Desc* desc = nullptr;
        EXPECT_TRUE(animatKind().find(name, &desc, DescNone::REFUSED));
        return dynamic_cast<AnimatDesc*>(desc);
    }
    // An error under the tag was shown and a line of the log holds the text (a message may span
    // lines).
    bool mentioned(const std::string& tag, const std::string& text) const {
        if (log_.linesStartingWith(tag + ": ").empty())
            return false;
        return std::any_of(log_.lines().begin(), log_.lines().end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
};

TEST_F(AnimatDescTest, KindMakesAnimationDescriptions) {
    loadAnimats({{"fire", {}}});
    AnimatDesc* fire = animat("fire");
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->async, 0);
    EXPECT_EQ(fire->fileCount, 0);
    EXPECT_EQ(fire->screenFx, 0);
}

TEST_F(AnimatDescTest, StatementsFillTheDescription) {
    // A line whose first word is no known keyword names a file, followed by its variants, speed,
    // preload flag and alternative drawing flag. The screenfx value is reduced to 0 or 1, so 7 is
    // stored as 1, while async keeps its number.
    loadAnimats({{"fire", {"async 3", "screenfx 7", "flame 4 0.5", "glow 1 2.7 1 1"}},
                 {"cold", {"screenfx 0", "async 0"}}});
    AnimatDesc* fire = animat("fire");
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->async, 3);
    EXPECT_EQ(fire->screenFx, 1);
    ASSERT_EQ(fire->fileCount, 2);
    struct Case {
        const char* name;
        int32_t variants, speed;
        uint8_t preload, altDraw;
    };
    // Speeds are kept in 1024ths of a frame per tick, with the fraction cut off: 0.5 becomes 512,
    // and 2.7 becomes 2764 from 2764.8.
    const Case cases[] = {{"flame", 4, 512, 0, 0}, {"glow", 1, 2764, 1, 1}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].name);
        const AniFile* file = fire->files[i];
        ASSERT_NE(file, nullptr);
        EXPECT_STREQ(file->name, cases[i].name);
        EXPECT_EQ(file->variants, cases[i].variants);
        EXPECT_EQ(file->speed, cases[i].speed);
        EXPECT_EQ(file->preload, cases[i].preload);
        EXPECT_EQ(file->altDraw, cases[i].altDraw);
        EXPECT_EQ(findAniFile(cases[i].name), file);
    }
    EXPECT_EQ(animat("cold")->screenFx, 0);
}

TEST_F(AnimatDescTest, DescriptionsNamingOneFileShareIt) {
    // The names differ in case on purpose: "Smoke" and "smoke" must lead to one file. The second
    // description names it twice and gets two entries pointing to the same object. Its last line
    // has preload 0, which must not clear the flag set by the line before.
    loadAnimats({{"first", {"Smoke 4 0.5"}}, {"second", {"smoke 8 2 1", "smoke 9 3 0 1"}}});
    AniFile* smoke = findAniFile("smoke");
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(animat("first")->files[0], smoke);
    EXPECT_EQ(animat("second")->files[0], smoke);
    EXPECT_EQ(animat("second")->files[1], smoke);
    // The first statement's values stay; the flags of every statement are added.
    EXPECT_EQ(smoke->variants, 4);
    EXPECT_EQ(smoke->speed, 512);
    EXPECT_EQ(smoke->preload, 1);
    EXPECT_EQ(smoke->altDraw, 1);
    int listed = 0;
    // Walks the list of all known files, since equal pointers in the descriptions alone would not
    // show whether a spare entry had been added to it.
    for (AniFile* file = firstAniFile(); file != nullptr; file = file->next)
        ++listed;
    EXPECT_EQ(listed, 1);
}

TEST_F(AnimatDescTest, StatementsThatDoNotFitAreRefused) {
    std::vector<std::string> many;
    for (int i = 0; i < ANIMAT_MAX_FILES + 1; ++i)
        many.push_back("f" + std::to_string(i) + " 1");
    // The speed of 0.0001 is about 0.1 in 1024ths and so is cut to 0, a speed at which no frame
    // would ever follow the first.
    const std::vector<std::string> cases[] = {
        {"averyveryverylongname 1"}, // longer than the name field
        many,                        // one file past the list
        {"slow 1 0.0001"},           // no frame in 1024 ticks: the play would not end
        {"back 1 -2"},
        {"split -1 1"},
    };
    for (const std::vector<std::string>& lines : cases) {
        SCOPED_TRACE(lines.back());
        // The list is written by hand because loadAnimats asserts that loading succeeds, and here
        // it has to fail.
        writer_.writeList("animat", {{"animat", "bad"}});
        writer_.writeDesc("animat", "bad", lines);
        remount();
        EXPECT_FALSE(animatKind().loadList());
        EXPECT_TRUE(mentioned("KZ_DESC", "desc line"));
        // Descriptions, files and log are all emptied between the cases, so that neither a
        // leftover file nor the message of the previous case can make the next one pass.
        animatKind().freeAll();
        freeAnimations();
        log_.clear();
    }
}

class AnimRefTest : public AnimatDescTest {
  protected:
    // A description without files is enough, since parsing a reference needs only to find it by
    // name.
    AnimRefTest() { loadAnimats({{"fire", {}}}); }
};

TEST_F(AnimRefTest, ParsesNameLayerAndOffsets) {
    struct Case {
        const char* line;
        int answer;
        bool animation;
        int layer, dx, dy, dz, standalone;
    };
    // Defaults: layer 2, offsets 10 20 30, standalone 1.
    const Case cases[] = {
        {"anim fire", 2, true, 2, 10, 20, 30, 1},
        {"anim fire fl_smoke 1 2 3 0", 7, true, 6, 1, 2, 3, 0},
        {"anim fire fl_smoke 1 2 3 0 ; more", 7, true, 6, 1, 2, 3, 0},
        {"anim fire fl_gun 5 ; more", 5, true, 3, 5, 20, 30, 1},
        {"anim fire ; 7", 3, true, 2, 10, 20, 30, 1},
        {"anim fire fl_shadow", 3, true, 1, 10, 20, 30, 1},
        {"anim fire fl_lay -4 -5", 5, true, 0, -4, -5, 30, 1},
        {"anim none fl_tank 1", 4, false, 2, 1, 20, 30, 1},
        {"anim none", 2, false, 2, 10, 20, 30, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Tokenizer words = statement(c.line);
        AnimRef ref{};
        ref.clear();
        // Parsing starts at word 1, past the keyword. The following five arguments are the
        // defaults for the layer, the three offsets and the standalone flag.
        ASSERT_EQ(ref.parse(1, words, 2, 10, 20, 30, 1), c.answer);
        // The name "none" is a valid reference to no animation: the pointer is null, but the
        // answer is a word index as usual and the remaining values are still read.
        EXPECT_EQ(ref.animation, c.animation ? animat("fire") : nullptr);
        EXPECT_EQ(ref.layer, c.layer);
        EXPECT_EQ(ref.dx, c.dx);
        EXPECT_EQ(ref.dy, c.dy);
        EXPECT_EQ(ref.dz, c.dz);
        EXPECT_EQ(ref.standalone, c.standalone);
    }
}

TEST_F(AnimRefTest, MissingOrUnknownPartsAnswerMinusOne) {
    // The three lines fail at different points: no name at all, a name that is unknown, and a good
    // name followed by an unknown layer.
    const char* cases[] = {"anim", "anim ghost", "anim fire fl_nowhere 1 2"};
    for (const char* line : cases) {
        SCOPED_TRACE(line);
        Tokenizer words = statement(line);
        AnimRef ref{};
        ref.clear();
        // A value that no argument supplies, so that any write to the offset would show. In the
        // third line the name has already been found when the layer fails, and the offset must
        // still be untouched.
        ref.dx = 99;
        EXPECT_EQ(ref.parse(1, words, 0, 0, 0, 0, 0), -1);
        EXPECT_EQ(ref.dx, 99); // nothing stored
    }
    EXPECT_TRUE(mentioned("KZ_DESC", "Unknown animat desc ghost"));
    EXPECT_TRUE(mentioned("KZ_DESC_MISC", "Invalid FList ID fl_nowhere"));
}

TEST_F(AnimRefTest, ClearEmptiesTheReference) {
    // Every field starts out different from its cleared value, so a field left out by clear()
    // would be noticed.
    AnimRef ref{animat("fire"), 3, 1, 4, 5, 6};
    ref.clear();
    EXPECT_EQ(ref.animation, nullptr);
    EXPECT_EQ(ref.layer, 0);
    EXPECT_EQ(ref.standalone, 0);
    EXPECT_EQ(ref.dx, 0);
    EXPECT_EQ(ref.dy, 0);
    EXPECT_EQ(ref.dz, 0);
}

TEST_F(AnimatDescTest, WrittenFileLoadsBack) {
    const std::vector<Bytes> frames = framesOf(16);
    writeAni("puff", 0, frames);
    loadAnimats({{"puff", {"puff 4 0.5"}}});
    AniFile* puff = findAniFile("puff");
    ASSERT_NE(puff, nullptr);
    // This step reads the header and sets up the palette. From 16 frames in 4 variants come 4
    // frames each, and at 512/1024 of a frame per tick these last 4 x 1024 / 512 = 8 ticks. All of
    // that is known before any frame is in memory.
    ASSERT_TRUE(loadAnimations());
    EXPECT_EQ(puff->frames, nullptr); // not preloaded: the frames wait for the first lookup
    EXPECT_EQ(puff->frameCount, 16);
    EXPECT_EQ(puff->framesPerVariant, 4);
    EXPECT_EQ(puff->duration, 8);
    EXPECT_EQ(puff->drawSlot, 32);
    EXPECT_NE(puff->palette, nullptr);
    // The palette file holds 1024 bytes, but format 0 takes 512 of them, which is 256 colours of
    // 16 bits.
    EXPECT_EQ(puff->paletteBytes, 512u);

    Desc* found = nullptr;
    // findAnimat, unlike the find of the kind used by the fixture's animat(), brings in frames
    // that were left waiting. Code that goes on to use the frames has to look the description up
    // this way.
    ASSERT_TRUE(findAnimat("puff", &found, DescNone::REFUSED));
    ASSERT_NE(puff->frames, nullptr);
    for (int32_t i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(puff->frames[i], nullptr);
        EXPECT_EQ(spriteWidth(puff->frames[i]), i + 1);
        // The frames are compared byte for byte with what the encoder made, not just by their
        // width.
        EXPECT_TRUE(std::equal(frames[i].begin(), frames[i].end(), spriteBytes(puff->frames[i])));
    }
    EXPECT_EQ(animatFileTicks(found, 0), 8);
}

TEST_F(AnimatDescTest, PreloadedFramesComeWithTheHeader) {
    writeAni("early", 3, framesOf(3, SpriteEncoding::SHADOW));
    writeAni("asked", 3, framesOf(2, SpriteEncoding::SHADOW));
    // "early" asks for its frames in its statement; "asked" is a bare name with the preload flag
    // off, so that the lookup below is what turns it on.
    loadAnimats({{"early", {"early 1 1 1"}}, {"asked", {"asked"}}});
    // A lookup before the header is read asks for the frames with it.
    Desc* found = nullptr;
    ASSERT_TRUE(findAnimat("asked", &found, DescNone::REFUSED));
    EXPECT_EQ(findAniFile("asked")->preload, 1);
    // The early lookup succeeds but can only leave the request behind: the frames arrive with
    // loadAnimations.
    EXPECT_EQ(findAniFile("asked")->frames, nullptr);
    ASSERT_TRUE(loadAnimations());
    for (const char* name : {"early", "asked"}) {
        SCOPED_TRACE(name);
        const AniFile* file = findAniFile(name);
        EXPECT_NE(file->frames, nullptr);
        EXPECT_EQ(file->palette, nullptr); // format 3 has none
        EXPECT_EQ(file->markMode, 4u);
        EXPECT_EQ(file->drawSlot, 36);
    }
}

TEST_F(AnimatDescTest, FormatCodesChooseRoutineAndPalette) {
    struct Case {
        uint8_t format;
        uint8_t altDraw;
        int32_t slot;
        uint32_t paletteBytes, paletteKind, markMode;
        SpriteEncoding runs; // what the routine draws
    };
    // The alternative drawing flag moves the slot from 33 to 34 for formats 1 and 7. These two
    // share their routines and differ in the kind of palette. Format 3 stands apart with no
    // palette and another mark mode.
    const Case cases[] = {
        {0, 0, 32, 512, 5, 2, SpriteEncoding::RLE7},  {1, 0, 33, 512, 5, 2, SpriteEncoding::RLE6},
        {1, 1, 34, 512, 5, 2, SpriteEncoding::RLE6},  {2, 0, 35, 1024, 6, 2, SpriteEncoding::ALPHA},
        {3, 0, 36, 0, 0, 4, SpriteEncoding::SHADOW},  {4, 0, 37, 512, 5, 2, SpriteEncoding::RLE7},
        {7, 0, 33, 512, 10, 2, SpriteEncoding::RLE6}, {7, 1, 34, 512, 10, 2, SpriteEncoding::RLE6},
    };
    for (const Case& c : cases) {
        // Joins the two values into one number for the failure message: 71 is format 7 with the
        // alternative flag set.
        SCOPED_TRACE(static_cast<int>(c.format) * 10 + c.altDraw);
        writeAni("f", c.format, framesOf(2, c.runs));
        // Preloading is on, so the frames are read and checked against the format's routine inside
        // loadAnimations.
        loadAnimats({{"f", {std::string("f 1 1 1 ") + (c.altDraw != 0 ? "1" : "0")}}});
        ASSERT_TRUE(loadAnimations());
        const AniFile* file = findAniFile("f");
        EXPECT_EQ(file->drawSlot, c.slot);
        EXPECT_EQ(file->paletteBytes, c.paletteBytes);
        EXPECT_EQ(file->palette != nullptr, c.paletteBytes != 0);
        // Without a palette there is no kind to compare, so format 3 skips this check.
        if (c.paletteBytes != 0) {
            EXPECT_EQ(file->paletteKind, c.paletteKind);
        }
        EXPECT_EQ(file->markMode, c.markMode);
        EXPECT_NE(file->frames, nullptr);
        // The name is used again in every round. If the file were kept, its first values would
        // stay and the flags of the later statements would be added to them, so each case has to
        // start with no files known.
        animatKind().freeAll();
        freeAnimations();
    }
}

TEST_F(AnimatDescTest, PlayLastsAsLongAsTheVariantsFrames) {
    struct Case {
        int32_t frames;
        const char* statement;
        int32_t perVariant, duration;
    };
    // With a single variant, given as 1, as 0 or not at all, the frames per variant read 0 and the
    // whole file is played. At 307/1024, tick 23 still shows frame 6, the last of 7 (23 x 307 /
    // 1024 = 6.9), and tick 24 would reach 7, hence 24. Three frames over four variants give 0
    // each by integer division, and so a duration of 0.
    const Case cases[] = {
        {16, "t 4 0.5", 4, 8}, {10, "t 1 1", 0, 10}, {10, "t", 0, 10}, // no variants word: one variant
        {10, "t 0 3", 0, 3},   // 3 frames a tick: the last tick shows the tenth frame
        {7, "t 1 0.3", 0, 24}, // 307/1024 a tick
        {3, "t 4 1", 0, 0},    // more variants than frames: nothing to play
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        writeAni("t", 0, framesOf(c.frames));
        loadAnimats({{"t", {c.statement}}});
        ASSERT_TRUE(loadAnimations());
        EXPECT_EQ(findAniFile("t")->framesPerVariant, c.perVariant);
        EXPECT_EQ(findAniFile("t")->duration, c.duration);
        animatKind().freeAll();
        freeAnimations();
    }
}

TEST_F(AnimatDescTest, DamagedFilesAreRefused) {
    const Bytes good = ::writeAni(0, framesOf(2));
    // Takes the good file and overwrites one 32-bit word, low byte first. The cases rely on the
    // layout: the format word at 0, the frame count at 4 and the frame offsets from 8 on, so 12 is
    // the offset of the second frame.
    auto withU32 = [&](size_t at, uint32_t value) {
        Bytes bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
        return bytes;
    };
    // Losing the last three bytes leaves the header and the offsets intact, so the damage lies at
    // the end of the last frame.
    Bytes cutFrame = good;
    cutFrame.resize(cutFrame.size() - 3);
    struct Case {
        const char* what;
        Bytes bytes;
        const char* tag;
        const char* message;
    };
    // Two tags are told apart: a wrong mark or a format that is not handled is reported under
    // ANIMATION, and contents that do not hold together under KZFILE. The last two files are well
    // formed, but their frames are encoded for another routine than the one the format chooses,
    // which counts as damage too.
    const Case cases[] = {
        {"not an animation", withU32(0, 0xCB000000), "ANIMATION", "not-ani file d"},
        {"bright", withU32(0, 0xCA000005), "ANIMATION", "Bright animats not supported yet"},
        {"deep", withU32(0, 0xCA000006), "ANIMATION", "16bpp animats not supported yet"},
        {"unknown", withU32(0, 0xCA000008), "ANIMATION", "Unknown ani format"},
        {"short header", Bytes{0x00, 0x00, 0x00, 0xCA, 0x02}, "KZFILE", "Damaged file d.ani"},
        {"count past the file", withU32(4, 1000), "KZFILE", "Damaged file d.ani"},
        {"huge count", withU32(4, 0xFFFFFFF0u), "KZFILE", "Damaged file d.ani"},
        {"offset past the file", withU32(12, 100000), "KZFILE", "Damaged file d.ani"},
        {"offset inside the table", withU32(8, 4), "KZFILE", "Damaged file d.ani"},
        {"frame cut short", cutFrame, "KZFILE", "Damaged file d.ani"},
        {"frames of other runs", ::writeAni(0, framesOf(2, SpriteEncoding::DIRECT)), "KZFILE",
         "Damaged file d.ani"},
        {"shadow routine, colour frames", ::writeAni(3, framesOf(2)), "KZFILE", "Damaged file d.ani"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("game/d.ani", c.bytes);
        writeFile("game/d.col", Bytes(512, 0));
        loadAnimats({{"d", {"d 1 1 1"}}});
        // Cleared after the descriptions are loaded, so the messages checked below come from
        // loading the animation itself.
        log_.clear();
        EXPECT_FALSE(loadAnimations());
        EXPECT_TRUE(mentioned(c.tag, c.message));
        // A refused file leaves no frames behind, not even those before the damaged one.
        EXPECT_EQ(findAniFile("d")->frames, nullptr);
        animatKind().freeAll();
        freeAnimations();
    }
}

TEST_F(AnimatDescTest, DamagedFramesFoundAtTheFirstLookupFailIt) {
    Bytes bytes = ::writeAni(0, framesOf(2));
    writeFile("game/late.ani", bytes);
    writeFile("game/late.col", Bytes(512, 0));
    // No preload flag: the header is read at the start and the frames only at the first lookup,
    // which gives the test time to exchange the file in between.
    loadAnimats({{"late", {"late 1"}}});
    // The file is still whole at this point, so the start succeeds. The shortened file is written
    // afterwards, and the remount comes before the lookup that has to read it.
    ASSERT_TRUE(loadAnimations());
    bytes.resize(bytes.size() - 3);
    writeFile("game/late.ani", bytes);
    remount();
    Desc* found = nullptr;
    EXPECT_FALSE(findAnimat("late", &found, DescNone::REFUSED));
    EXPECT_TRUE(mentioned("KZFILE", "Damaged file late.ani"));
    EXPECT_EQ(findAniFile("late")->frames, nullptr);
}

TEST_F(AnimatDescTest, MissingFileFailsTheStart) {
    loadAnimats({{"gone", {"gone 1"}}});
    // The file is missing although the frames were not asked for: the header is needed at the
    // start in any case.
    EXPECT_FALSE(loadAnimations());
    EXPECT_TRUE(mentioned("KZFILE", "gone.ani"));
}

// A colour close to grey is replaced by the tint, scaled by grey x 0.005, so a grey of 200 gives
// the tint unchanged, darker greys dim it and lighter ones brighten it up to the limit of 255. The
// result is cut back to 16 bits: 158 in red is 158 / 8 = 19, which is 0x9800. A channel 6 from the
// average still counts as grey, one 22 away does not.
TEST(AnimatTintTest, NearGreyColoursTakeTheTint) {
    struct Case {
        uint16_t colour, tint, expected;
    };
    const uint16_t grey200 = 0xCE59; // 200 200 200 (r 25*8, g 50*4, b 25*8)
    const uint16_t red = 0xF800;     // 248 0 0
    const Case cases[] = {
        {grey200, red, 0xF800},   // 248 * 200 * 0.005 = 248
        {0x8410, red, 0x9800},    // 128 grey: 248 * 0.64 = 158
        {0xFFFF, 0xFFFF, 0xFFFF}, // 249 grey: 248 * 1.245 passes 255, limited
        {0x0000, red, 0x0000},    // black is grey 0
        {0xF800, 0x07E0, 0xF800}, // red is no grey: kept
        {0x8C10, red, 0xA000},    // 136 128 128, average 130: near enough; 248 * 0.65 = 161
        {0xA410, red, 0xA410},    // 160 128 128, average 138: red 22 off, kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        EXPECT_EQ(tintAnimatColour(c.colour, c.tint), c.expected);
    }
}

TEST_F(AnimatDescTest, ColourPalettesFollowTheFilesOwn) {
    writeAni("flag", 0, framesOf(1));
    Bytes col(512, 0);
    // One grey that takes a tint, one pure red that is kept, and black, which stays black under
    // any tint.
    const uint16_t own[3] = {0xCE59, 0xF800, 0x0000};
    for (int i = 0; i < 3; ++i) {
        // Palette colours are stored low byte first, the order loadU16LE reads them back in below.
        col[2 * i] = static_cast<uint8_t>(own[i]);
        col[2 * i + 1] = static_cast<uint8_t>(own[i] >> 8);
    }
    writeFile("game/flag.col", col);
    loadAnimats({{"flag", {"flag 1"}}});
    ASSERT_TRUE(loadAnimations());
    AniFile* flag = findAniFile("flag");
    // The palette system fills the palette; here it is filled directly.
    std::memcpy(flag->palette, col.data(), col.size());
    const uint16_t colours[3] = {0x1234, 0x001F, 0x07E0};
    // Before the colours only the file's own palette is a block.
    EXPECT_EQ(flag->colourBlock(0), flag->palette);
    EXPECT_EQ(flag->colourBlock(1), nullptr);
    // A count of 0 is refused, and the call after it still succeeds, so the refusal leaves the
    // file usable.
    EXPECT_FALSE(flag->setColorPalette(0, colours));
    ASSERT_TRUE(flag->setColorPalette(3, colours));
    // Each colour needs a block of 512 bytes and 2 bytes for the colour itself: 3 x 512 + 3 x 2 =
    // 1542.
    EXPECT_EQ(flag->paletteBytes, 3u * 514u);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(flag->colourBlock(k), flag->palette + k * 512) << k;
    // The colours after the blocks are no block, nor is any number outside them.
    EXPECT_EQ(flag->colourBlock(3), nullptr);
    EXPECT_EQ(flag->colourBlock(-1), nullptr);
    // Reads through flag->palette at each call instead of keeping the address, so it holds even if
    // the larger palette lives in a new buffer.
    auto at = [&](int palette, int index) { return loadU16LE(flag->palette + palette * 512 + 2 * index); };
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // Block 0 keeps the file's own colours, so the first colour of the list tints nothing and
        // is merely stored; tinting starts with block 1 and the second colour.
        EXPECT_EQ(at(k, 0), k == 0 ? own[0] : tintAnimatColour(own[0], colours[k]));
        EXPECT_EQ(at(k, 1), own[1]);
        EXPECT_EQ(at(k, 2), 0);
        EXPECT_EQ(loadU16LE(flag->palette + 3 * 512 + 2 * k), colours[k]);
    }
    // Makes sure that the tint really changed the grey. If tinting did nothing, the comparisons
    // above would still agree with each other.
    EXPECT_NE(at(1, 0), own[0]);
}

// A 16 x 16 map with an empty animation pool, the game tick at 0x12345.
class AnimatOnMapTest : public AnimatDescTest {
  protected:
    static constexpr int32_t CELLS = 16;
    AnimatOnMapTest() {
        mapInfo = MapInfo{};
        mapInfo.width = CELLS;
        mapInfo.height = CELLS;
        std::fill(std::begin(mapGrid.cellAnimats), std::end(mapGrid.cellAnimats), CELL_NO_ANIMAT);
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(initAnimatPool());
        savedTick_ = g_unitTick;
        // The tick is larger than 16 bits on purpose: an instance stores only the low half,
        // 0x2345, and the tests check for that.
        g_unitTick = 0x12345;
    }
    // Runs before the base class frees the descriptions, so the instances are gone before what
    // they point to. The cells hold pool indices and are reset too, or they would name instances
    // of a pool that no longer exists.
    ~AnimatOnMapTest() override {
        freeAnimatPool();
        g_unitTick = savedTick_;
        std::fill(std::begin(mapGrid.cellAnimats), std::end(mapGrid.cellAnimats), CELL_NO_ANIMAT);
        mapInfo = MapInfo{};
    }
    uint32_t savedTick_ = 0;
};

class AnimatSpawnTest : public AnimatOnMapTest {
  protected:
    // No animation files are written or loaded: placing an instance works from the description
    // alone. "flash" has two files and follows the game tick, while "flag" is asynchronous.
    AnimatSpawnTest() { loadAnimats({{"flash", {"a 1", "b 1"}}, {"flag", {"async 1", "c 1"}}}); }
};

TEST_F(AnimatSpawnTest, SpawnPlacesAnInstanceAtTheHeadOfItsCell) {
    const AnimatDesc* flash = animat("flash");
    // The screen point comes from x - y and half of x + y less the height: 100 - 40 = 60 and 140 /
    // 2 - 10 = 60. The depth is the same half sum without the height, 70. With 32 units to a cell,
    // the point lies in cell (3, 1).
    AnimatInstance* instance = flash->spawn(100, 40, 10, 1, 3, 6, true);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(mapGrid.cellAnimats[cellIndex(3, 1)], instance - animatAt(0));
    EXPECT_EQ(instance->desc, flash);
    EXPECT_EQ(instance->screenX, 60);
    EXPECT_EQ(instance->screenY, 60);
    EXPECT_EQ(instance->depth, 70);
    EXPECT_EQ(instance->file, 1);
    EXPECT_EQ(instance->variant, 3);
    // Layer 6 is kept as bit 6, 0x40, and the top bit, 0x80, marks a standalone instance. This is
    // why layer 7 is not available.
    EXPECT_EQ(instance->layers, 0x40 | 0x80);
    EXPECT_EQ(instance->startTick, 0x2345);

    // Screen values wrap to 16 bits; a second instance goes before the first.
    AnimatInstance* second = flash->spawn(0, 40, 50, 0, 0, 2, false);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->screenX, static_cast<uint16_t>(-40));
    EXPECT_EQ(second->screenY, static_cast<uint16_t>(20 - 50));
    EXPECT_EQ(second->layers, 0x04);
    // The point (110, 60) falls in cell (3, 1) like the first instance, whereas the second one
    // went to cell (0, 1). The new instance becomes the head of the cell's chain, and its next
    // index leads to the first.
    const uint16_t index = spawnAnimat(*flash, 110, 60, 0, 0, 0, 1, 0);
    ASSERT_NE(index, ANIMAT_NONE);
    EXPECT_EQ(mapGrid.cellAnimats[cellIndex(3, 1)], index);
    EXPECT_EQ(animatAt(index)->next, instance - animatAt(0));
    EXPECT_EQ(animatFileCount(*flash), 2);
}

TEST_F(AnimatSpawnTest, NothingIsPlacedOutsideTheMapOrTheDescription) {
    const AnimatDesc* flash = animat("flash");
    struct Case {
        const char* what;
        int32_t x, y, file, layer;
    };
    // Points just outside the low edges matter because -1 / 32 and -31 / 32 are both 0 in integer
    // division: a test of the cell number alone would place them in the first row or column.
    const Case cases[] = {
        {"left of the map", -1, 40, 0, 0},
        {"above the map", 40, -31, 0, 0},
        {"right of the map", CELLS * 32, 40, 0, 0},
        {"below the map", 40, CELLS * 32 + 5, 0, 0},
        {"no such file", 40, 40, 2, 0},
        {"negative file", 40, 40, -1, 0},
        {"layer on the standalone bit", 40, 40, 0, 7},
        {"negative layer", 40, 40, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(flash->spawn(c.x, c.y, 0, c.file, 0, c.layer, false), nullptr);
        // A layer of -1 turns into 255 in the narrower argument and has to be refused in that form
        // as well.
        EXPECT_EQ(spawnAnimat(*flash, c.x, c.y, 0, c.file, 0, static_cast<uint8_t>(c.layer), 0), ANIMAT_NONE);
    }
    // The free list still begins at entry 0, so none of the refused calls took an entry from the
    // pool.
    EXPECT_EQ(freeAnimatHead(), 0);
    // The last point of the map, (511, 511), is still accepted, which fixes the upper edge
    // exactly.
    EXPECT_NE(flash->spawn(CELLS * 32 - 1, CELLS * 32 - 1, 0, 0, 0, 0, false), nullptr);
}

TEST_F(AnimatSpawnTest, EmptyPoolPlacesNothing) {
    const AnimatDesc* flash = animat("flash");
    // The remainder keeps x within the map's 512 units however large the pool is, so each of these
    // calls must succeed until the pool runs out.
    for (int32_t i = 0; i < ANIMAT_POOL_SIZE; ++i)
        ASSERT_NE(flash->spawn(i % (CELLS * 32), 0, 0, 0, 0, 0, false), nullptr);
    EXPECT_EQ(flash->spawn(40, 40, 0, 0, 0, 0, false), nullptr);
    EXPECT_EQ(spawnAnimat(*flash, 40, 40, 0, 0, 0, 0, 0), ANIMAT_NONE);
}

TEST_F(AnimatSpawnTest, AsynchronousAnimationsRunOnTheFrameCounter) {
    const AnimatDesc* flag = animat("flag");
    const AnimatDesc* flash = animat("flash");
    // Cut to 16 bits because that is the width in which an instance stores its start.
    const uint16_t frames = static_cast<uint16_t>(animatFrameCounter());
    AnimatInstance* instance = flag->spawn(40, 40, 0, 0, 0, 0, true);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->startTick, frames);
    // The game tick stands still in a pause; the flag's clock goes on with the frames.
    countAnimatFrame();
    countAnimatFrame();
    EXPECT_EQ(animatClockNow(flag), static_cast<uint16_t>(frames + 2));
    // Two frames have been counted without a game tick passing, so this clock still reads the low
    // half of 0x12345. A null description is answered with the game's clock as well.
    EXPECT_EQ(animatClockNow(flash), 0x2345);
    EXPECT_EQ(animatClockNow(nullptr), 0x2345);
}

// Drawing the instances: the view queues an instance's frame as an item of its layers, and the
// item's pass draws the frame the instance's age shows through the file's routine.
class AnimatDrawTest : public AnimatOnMapTest {
  protected:
    static constexpr int32_t CAMERA_X = 20;
    static constexpr int32_t CAMERA_Y = 10;
    AnimatDrawTest() {
        screen_.attachToHost();
        // The grid counts in blocks, so the 1024 x 768 pixels of the display are shifted down by
        // the block sizes.
        Screen::screenGrid().setSize(1024 >> BLOCK_WIDTH_SHIFT, 768 >> BLOCK_HEIGHT_SHIFT);
        EXPECT_TRUE(FList::init(64));
        // 16 frames in 4 variants at half a frame a tick: each play lasts 8 ticks.
        writeAni("puff", 0, framesOf(16));
        loadAnimats({{"puff", {"puff 4 0.5"}}});
        EXPECT_TRUE(loadAnimations());
        Desc* found = nullptr;
        // The file is not preloaded, so this lookup is also what reads the frames the tests expect
        // to see drawn.
        EXPECT_TRUE(findAnimat("puff", &found, DescNone::REFUSED));
        puff_ = dynamic_cast<AnimatDesc*>(found);
    }
    // The draw queue is released first; the base classes then free the instances and, last, the
    // descriptions and frames.
    ~AnimatDrawTest() override {
        FList::free();
        Screen::screenGrid().clear();
    }
    // Queues the instance of the pool index and draws the queue; the queue's answer.
    int32_t queueAndDraw(uint16_t index, bool seen) {
        // The answer is 1 while the instance should be kept and 0 once its play is over. The two
        // drawing calls follow in either case, so an item wrongly queued would be seen in the
        // recorded calls.
        const int32_t answer = puff_->queueFrame(*animatAt(index), index, CAMERA_X, CAMERA_Y, seen);
        FList::drawFirstLayer();
        FList::drawLayers();
        return answer;
    }

    RecordingScreen screen_;
    AnimatDesc* puff_ = nullptr;
};

TEST_F(AnimatDrawTest, TheFrameOfTheInstancesAgeIsDrawnAtItsViewPoint) {
    ASSERT_NE(puff_, nullptr);
    // Variant 2 starts at frame 2 x 4 = 8, and half a frame per tick shows each frame for two
    // ticks: ages 0 and 1 draw frame 8, ages 6 and 7 draw frame 11.
    const uint16_t index = spawnAnimat(*puff_, 100, 60, 10, 0, 2, 1, 0);
    ASSERT_NE(index, ANIMAT_NONE);
    const AniFile* file = findAniFile("puff");
    // Screen point (40, 70), depth 80, less the camera.
    for (int32_t age = 0; age < 8; ++age) {
        SCOPED_TRACE(age);
        g_unitTick = 0x12345 + static_cast<uint32_t>(age);
        screen_.clear();
        ASSERT_EQ(queueAndDraw(index, true), 1);
        ASSERT_EQ(screen_.count(SLOT_DRAW_SPRITE_RLE7_SORTED), 1u);
        const DrawCall& call = *screen_.last(SLOT_DRAW_SPRITE_RLE7_SORTED);
        EXPECT_EQ(call.arg(0), 40 - CAMERA_X);
        EXPECT_EQ(call.arg(1), 70 - CAMERA_Y);
        // The depth is moved by the camera's vertical position as well: 80 - 10 = 70.
        EXPECT_EQ(call.arg(2), 80 - CAMERA_Y);
        EXPECT_EQ(call.pointer<uint8_t>(3), file->palette);
        EXPECT_EQ(call.pointer<SpriteFrame>(4), file->frames[2 * 4 + age / 2]);
    }
    // Its time is over: the view is told to free it, and nothing is drawn.
    g_unitTick = 0x12345 + 8;
    screen_.clear();
    EXPECT_EQ(queueAndDraw(index, true), 0);
    EXPECT_EQ(screen_.count(), 0u);
}

TEST_F(AnimatDrawTest, AnInstanceInAnUnseenCellIsDrawnOnlyWhenStandalone) {
    ASSERT_NE(puff_, nullptr);
    const uint16_t owned = spawnAnimat(*puff_, 100, 60, 10, 0, 0, 1, 0);
    AnimatInstance* standalone = puff_->spawn(200, 60, 10, 0, 0, 1, true);
    ASSERT_NE(owned, ANIMAT_NONE);
    ASSERT_NE(standalone, nullptr);
    // Nothing is drawn, and still the answer is 1: being out of sight must not end the instance,
    // since 0 would tell the view to free it.
    EXPECT_EQ(queueAndDraw(owned, false), 1);
    EXPECT_EQ(screen_.count(), 0u);
    EXPECT_EQ(BlockSnapshot::of(Screen::screenGrid()).countMarked(0xFF), 0u);
    // queueFrame works with pool indices, so the pointer from spawn() is turned into one by its
    // distance from the first entry.
    EXPECT_EQ(queueAndDraw(static_cast<uint16_t>(standalone - animatAt(0)), false), 1);
    EXPECT_EQ(screen_.count(SLOT_DRAW_SPRITE_RLE7_SORTED), 1u);
    // Its blocks are marked for this frame and the next, and as drawn.
    const BlockSnapshot blocks = BlockSnapshot::of(Screen::screenGrid());
    EXPECT_GT(blocks.countMarked(0x58), 0u);
    EXPECT_GT(blocks.countMarked(0x02), 0u);
}

} // namespace
