// The interface's files read back byte by byte: the record packs' tables, the panel's palette and
// rectangles, the checked frames and fonts, the scripts' statements and every animation file.
#include "draw/glyph_font.h"
#include "draw/sprite_frame.h"
#include "engine/bytes/little_endian.h"
#include "engine/font/font.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/desc.h"
#include "tests/game/world/desc/desc_fixture.h"
#include "tools/desc/basic_descriptions.h"
#include "tools/desc/interface_descriptions.h"
#include "tools/sprite/interface_art.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace {
namespace fs = std::filesystem;

// Reads back what writeInterfaceFiles and writeBasicDescriptions put on disk and checks it at two
// levels: raw bytes against the file layouts, then the loaded descriptions. The InterfaceFilesTest
// cases write a fresh folder, load whole files into memory and pass them to unpack, checkAni or
// statements, which turn them into records, frame counts or word lists for the tests to compare. A
// file that can't be opened reads as empty, so the size checks are what report it. The last test
// loads the animations through the game's own description code and compares them with the cursor
// data they were written from.
std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The records of a record pack, checked as a loader would: count, offsets in order and inside.
std::vector<std::vector<uint8_t>> unpack(const std::vector<uint8_t>& bytes) {
    // The pack is a count, then count + 1 offsets from the start of the file, then the records.
    // Two records of 3 and 5 bytes packed right behind the table give count 2, offsets 16, 19 and
    // 24, and a file of 24 bytes.
    EXPECT_GE(bytes.size(), 4u);
    const uint32_t count = loadU32LE(bytes.data());
    EXPECT_GE(bytes.size(), 4u + 4u * (count + 1));
    std::vector<std::vector<uint8_t>> records;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t from = loadU32LE(bytes.data() + 4 + 4 * i);
        // The next offset ends this record, so no lengths are stored; equal offsets make a valid
        // empty record.
        const uint32_t to = loadU32LE(bytes.data() + 8 + 4 * i);
        EXPECT_LE(from, to);
        EXPECT_LE(to, bytes.size());
        records.emplace_back(bytes.begin() + from, bytes.begin() + to);
    }
    // The extra offset closes the last record and must equal the file size, so a cut file or
    // trailing bytes fail here.
    EXPECT_EQ(loadU32LE(bytes.data() + 4 + 4 * count), bytes.size());
    return records;
}

// The font read as the engine's font block: the tables fit, every code 1..255 has a whole glyph, the
// digits and letters have pixels, and code points past 255 lead to no page.
void checkEngineFont(const std::vector<uint8_t>& bytes) {
    Font font;
    // A failed ASSERT leaves only this helper; the calling test carries on with its next check.
    ASSERT_NE(fontOpen(&font, bytes.data(), static_cast<uint32_t>(bytes.size())), 0u);
    for (int32_t code = 1; code < 256; ++code)
        EXPECT_NE(fontGlyph(font, code), nullptr) << code;
    for (int32_t code : {'0', '9', 'A', 'z'}) {
        const SpriteFrame* glyph = fontGlyph(font, code);
        ASSERT_NE(glyph, nullptr);
        EXPECT_GT(readSpriteFrameHeader(spriteBytes(glyph)).width, 0) << code;
    }
    EXPECT_GT(font.height(), 0);
    EXPECT_LE(font.baseline(), font.height());
    // 0x401 ends in the byte 1, which has a glyph, so a lookup that dropped the high byte would be
    // caught. 0x7FFF and 0x8000 lie on both sides of the signed 16-bit limit, and 0x10000 no
    // longer fits 16 bits.
    for (int32_t codePoint : {0x100, 0x401, 0x2000, 0x7FFF, 0x8000, 0x10000})
        EXPECT_EQ(fontGlyph(font, codePoint), nullptr) << codePoint;
}

SpriteFrameHeader checkedFrame(const std::vector<uint8_t>& record) {
    // This check doesn't stop the test, and the header is returned either way, so callers can go
    // on to compare sizes.
    EXPECT_GT(checkSpriteFrame(record.data(), record.size(), SpriteEncoding::RLE7), 0u);
    return readSpriteFrameHeader(record.data());
}

class InterfaceFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's name is part of the path, so tests of one run don't share a folder even when
        // they have the same seed.
        folder = fs::temp_directory_path() /
                 ("zq_iface_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
        std::string error;
        // A fatal failure in SetUp makes the framework skip the test body, so no test reads a
        // half-written folder.
        ASSERT_TRUE(writeInterfaceFiles(folder.string(), error)) << error;
    }
    // Runs after a failed test or SetUp too, so the folder doesn't stay behind.
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST_F(InterfaceFilesTest, PanelBlockHoldsEveryEntryTheInterfaceTakes) {
    const auto records = unpack(readFile(folder / "panel.dat"));
    // Fatal, because everything below indexes the records by entry number.
    ASSERT_EQ(records.size(), static_cast<size_t>(PANEL_ENTRY_COUNT));
    EXPECT_EQ(records[PANEL_ENTRY_PALETTE].size(), PANEL_PALETTE_BYTES);
    // A whole number of rectangles is required first, as the division in the next check would hide
    // a partial one.
    ASSERT_EQ(records[PANEL_ENTRY_RECTS].size() % PANEL_RECT_BYTES, 0u);
    EXPECT_EQ(records[PANEL_ENTRY_RECTS].size() / PANEL_RECT_BYTES, static_cast<size_t>(PANEL_RECT_COUNT));
    EXPECT_GE(PANEL_RECT_COUNT, 56); // index 55 is the switch button's
    EXPECT_EQ(records[PANEL_ENTRY_TIP_RECTS].size(), TIP_RECT_COUNT * PANEL_RECT_BYTES);

    const SpriteFrameHeader panel = checkedFrame(records[PANEL_ENTRY_PICTURE]);
    EXPECT_EQ(panel.offsetX, 0);
    EXPECT_EQ(panel.offsetY, 0);
    EXPECT_EQ(panel.width, PANEL_WIDTH);
    EXPECT_EQ(panel.height, PANEL_HEIGHT);
    checkedFrame(records[PANEL_ENTRY_TIP_PICTURE]);
    // Treats the entries from the menu to the last order as one unbroken run of pictures; an entry
    // of another kind placed between them would fail here.
    for (int32_t entry = PANEL_ENTRY_MENU; entry <= PANEL_ENTRY_LAST_ORDER; ++entry)
        checkedFrame(records[static_cast<size_t>(entry)]);
    for (int32_t entry : {PANEL_ENTRY_TIP_FONT, PANEL_ENTRY_MESSAGE_FONT, PANEL_ENTRY_TIP_DIGITS,
                          PANEL_ENTRY_INTERFACE_FONT}) {
        const std::vector<uint8_t>& font = records[static_cast<size_t>(entry)];
        // Each font has to pass both the format checker and the engine's own reader.
        EXPECT_TRUE(checkGlyphFont(font.data(), font.size())) << entry;
        checkEngineFont(font);
    }
}

TEST_F(InterfaceFilesTest, RectanglesHoldTheirButtonsInsideThePanel) {
    const auto records = unpack(readFile(folder / "panel.dat"));
    const std::vector<uint8_t>& table = records[PANEL_ENTRY_RECTS];
    // Decodes rectangle i from four little-endian 32-bit values, which fill PanelRect's members in
    // their declared order. The casts to signed let a negative coordinate show up as negative in
    // the checks against 0.
    auto rect = [&](int32_t i) {
        const uint8_t* at = table.data() + PANEL_RECT_BYTES * static_cast<size_t>(i);
        return PanelRect{static_cast<int32_t>(loadU32LE(at)), static_cast<int32_t>(loadU32LE(at + 4)),
                         static_cast<int32_t>(loadU32LE(at + 8)), static_cast<int32_t>(loadU32LE(at + 12))};
    };
    for (int32_t i = 0; i < PANEL_RECT_COUNT; ++i) {
        const PanelRect r = rect(i);
        // Both edges belong to the rectangle: left equal to right is one pixel wide, and left 10
        // with right 41 is 32 wide. That is why right and bottom must stay strictly below the
        // panel's size.
        EXPECT_LE(r.left, r.right) << i;
        EXPECT_LE(r.top, r.bottom) << i;
        EXPECT_GE(r.left, 0) << i;
        EXPECT_GE(r.top, 0) << i;
        EXPECT_LT(r.right, PANEL_WIDTH) << i;
        EXPECT_LT(r.bottom, PANEL_HEIGHT) << i;
    }
    // Every order picture fits every rectangle an order button may take, and those never overlap.
    std::vector<int32_t> orderRects = {2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                       13, 32, 43, 44, 45, 46, 47, 53, 54, 55};
    const SpriteFrameHeader button = readSpriteFrameHeader(records[PANEL_ENTRY_FIRST_ORDER].data());
    for (size_t a = 0; a < orderRects.size(); ++a) {
        const PanelRect r = rect(orderRects[a]);
        EXPECT_EQ(r.right - r.left + 1, button.width) << orderRects[a];
        EXPECT_EQ(r.bottom - r.top + 1, button.height) << orderRects[a];
        // Starting at a + 1 compares each pair once and no rectangle with itself. As edges are
        // inclusive, a right edge of 20 beside a left edge of 21 only touches, while 20 beside 20
        // shares a column and fails.
        for (size_t b = a + 1; b < orderRects.size(); ++b) {
            const PanelRect o = rect(orderRects[b]);
            EXPECT_TRUE(r.right < o.left || o.right < r.left || r.bottom < o.top || o.bottom < r.top)
                << orderRects[a] << " " << orderRects[b];
        }
    }
    // The minimap's area takes the diamond of a 128 x 128 map at scale 1: 256 wide, 128 high.
    const PanelRect map = rect(PANEL_RECT_MINIMAP);
    // The width is measured on the rectangle itself, the height on the whole panel.
    EXPECT_GE(map.right - map.left + 1, 256);
    EXPECT_GE(PANEL_HEIGHT, 128 + 4);
    // Menu, save, load and pause take their first frames' size (the pause button's pictures, which are
    // also the pause sign, are wider than the other three).
    struct SmallButton {
        // rect is an index into the rectangle table, picture the number of a record in the whole
        // pack, not one counted from the menu entry.
        int32_t rect, picture;
    };
    for (const SmallButton& button :
         {SmallButton{48, 9}, SmallButton{49, 11}, SmallButton{50, 15}, SmallButton{51, 13}}) {
        const PanelRect r = rect(button.rect);
        const SpriteFrameHeader frame =
            readSpriteFrameHeader(records[static_cast<size_t>(button.picture)].data());
        EXPECT_EQ(r.right - r.left + 1, frame.width) << button.rect;
        EXPECT_EQ(r.bottom - r.top + 1, frame.height) << button.rect;
    }
}

TEST_F(InterfaceFilesTest, IconsPaletteAndZiplineFont) {
    const auto icons = unpack(readFile(folder / "icon.res"));
    ASSERT_EQ(icons.size(), static_cast<size_t>(ICON_COUNT));
    for (const auto& icon : icons)
        checkedFrame(icon);
    const SpriteFrameHeader first = readSpriteFrameHeader(icons[0].data());
    EXPECT_EQ(first.width, ICON_WIDTH);
    EXPECT_EQ(first.height, ICON_HEIGHT);
    // Icon 247 is three icons wide, so code that reads the pack can't take one width for all of
    // them.
    EXPECT_EQ(readSpriteFrameHeader(icons[247].data()).width, 3 * ICON_WIDTH);
    EXPECT_EQ(readFile(folder / "icon.pl").size(), PANEL_PALETTE_BYTES);

    const std::vector<uint8_t> font = readFile(folder / "txtzl.pck");
    EXPECT_TRUE(checkGlyphFont(font.data(), font.size()));
    // The same bytes serve the engine's font reader.
    checkEngineFont(font);
}

// Tokens of a script's statements, comments left out.
std::vector<std::vector<std::string>> statements(const std::vector<uint8_t>& bytes) {
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::vector<std::vector<std::string>> out;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> tokens;
        for (std::string w; words >> w;)
            tokens.push_back(w);
        // Blank lines are dropped, so each statement returned has a first word. A comment needs
        // the dash as a word of its own: "- text" is left out, but "-text" stays a statement.
        if (!tokens.empty() && tokens[0] != "-")
            out.push_back(tokens);
    }
    return out;
}

// Checks an ".ani" file and its frames; answers the frame count.
size_t checkAni(const fs::path& path, int32_t maxSide) {
    const std::vector<uint8_t> bytes = readFile(path);
    EXPECT_GE(bytes.size(), 8u) << path;
    // The check above doesn't stop the function, so this return keeps the header reads inside the
    // buffer. The 0 also fails the frame count check in checkAnimation.
    if (bytes.size() < 8)
        return 0;
    // The first word has 0xCA in its top byte, which is the fourth byte on disk, and the palette
    // format in its lowest; the two bytes between them are not checked.
    EXPECT_EQ(loadU32LE(bytes.data()) >> 24, 0xCAu);
    EXPECT_EQ(loadU32LE(bytes.data()) & 0xFF, 0u); // the plain palette format
    const uint32_t count = loadU32LE(bytes.data() + 4);
    EXPECT_LE(8u + 4u * count, bytes.size());
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = loadU32LE(bytes.data() + 8 + 4 * i);
        EXPECT_LT(at, bytes.size());
        if (at >= bytes.size())
            continue;
        // Offsets count from the start of the file and come without lengths, so the frame checker
        // is given all bytes up to the end of the file as its limit.
        EXPECT_GT(checkSpriteFrame(bytes.data() + at, bytes.size() - at, SpriteEncoding::RLE7), 0u) << path;
        const SpriteFrameHeader header = readSpriteFrameHeader(bytes.data() + at);
        EXPECT_LE(header.width, maxSide) << path;
        EXPECT_LE(header.height, maxSide) << path;
    }
    // replace_extension changes the path in place, so a copy is needed; "a.ani" leads to its
    // palette "a.col".
    auto col = path;
    EXPECT_EQ(readFile(col.replace_extension(".col")).size(), PANEL_PALETTE_BYTES);
    return count;
}

// Checks every file line of an animation description and answers the lines' words.
std::vector<std::vector<std::string>> checkAnimation(const fs::path& folder, const std::string& name,
                                                     int32_t maxSide) {
    // The description lies in the animat folder, but the animation files it names lie at the top
    // of the output folder.
    const auto lines = statements(readFile(folder / "animat" / name));
    for (const auto& words : lines) {
        EXPECT_LT(words[0].size(), 16u);
        const size_t frames = checkAni(folder / (words[0] + ".ani"), maxSide);
        const int variants = std::stoi(words[1]);
        EXPECT_GT(frames, 0u);
        // The variants share the frames equally: 16 frames in 8 variants are 2 each, while 12
        // frames would leave 4 over and fail.
        EXPECT_EQ(frames % static_cast<size_t>(variants), 0u) << words[0];
    }
    return lines;
}

TEST_F(InterfaceFilesTest, MouseScriptNamesEveryCursorWithAValidAnimation) {
    const auto lines = statements(readFile(folder / "misc" / "mouse"));
    std::set<std::string> named;
    std::set<std::string> listed;
    for (const DescListEntry& entry : interfaceAnimationEntries())
        listed.insert(entry.name);
    for (const auto& words : lines) {
        // A statement is the keyword, the cursor's name and its animation's name; fatal because
        // the words are indexed below.
        ASSERT_EQ(words.size(), 3u);
        EXPECT_EQ(words[0], "mouse");
        named.insert(words[1]);
        EXPECT_TRUE(listed.contains(words[2])) << words[2];
        const auto files = checkAnimation(folder, words[2], CURSOR_MAX_SIDE);
        // Sub-animations: the field cursor's own, other and hostile; the build cursor's three modes
        // each with and without a pass; the interface cursor's buttons and minimap.
        const size_t wanted = words[1] == "field" ? 4 : words[1] == "build" ? 6 : 3;
        EXPECT_EQ(files.size(), wanted) << words[1];
        if (words[1] == "scroll") {
            for (const auto& file : files)
                EXPECT_EQ(file[1], "8");
        }
    }
    // The set counts a repeated cursor once. The loop below finds missing names, while a name
    // unknown to cursorNames shows only in this count.
    EXPECT_EQ(named.size(), 31u);
    for (const char* name : cursorNames())
        EXPECT_TRUE(named.contains(name)) << name;
}

TEST_F(InterfaceFilesTest, InterfaceScriptUsesOnlyItsKeysAndValidAnimations) {
    const std::set<std::string> keys = {"clicksound",
                                        "sayunderattack",
                                        "saychatmessage",
                                        "sayaviation",
                                        "sayplanes_sel",
                                        "sayplanes_go",
                                        "sayspy_nextwp",
                                        "snd_checkgamesound",
                                        "snd_checkinterfacesound",
                                        "snd_menuopen",
                                        "snd_menuclose",
                                        "miniani",
                                        "underattackinterval",
                                        "mapack",
                                        "mapacklevel"};
    std::set<std::string> seen;
    for (const auto& words : statements(readFile(folder / "misc" / "interface"))) {
        EXPECT_TRUE(keys.contains(words[0])) << words[0];
        // Just a lower limit, since the keys take different numbers of words.
        EXPECT_GE(words.size(), 2u);
        seen.insert(words[0]);
        if (words[0] == "miniani") {
            EXPECT_EQ(checkAnimation(folder, words[1], CURSOR_MAX_SIDE).size(), 3u); // mark kinds 0..2
        } else if (words[0] == "mapack") {
            EXPECT_EQ(checkAnimation(folder, words[1], CURSOR_MAX_SIDE).size(), 1u);
        } else if (words[0] == "mapacklevel") {
            EXPECT_EQ(words.size(), 2u); // one keyword fills all 16 layers
        }
        if (words[0] == "sayplanes_sel" || words[0] == "sayplanes_go") {
            ASSERT_EQ(words.size(), 4u);
            EXPECT_GE(std::stoi(words[2]), 0);
            EXPECT_LE(std::stoi(words[2]), 4);
        }
    }
    // The loop has already rejected unknown keys; this equality adds that each known key is used
    // at least once.
    EXPECT_EQ(seen, keys);
}

} // namespace

// The game's own description step reads the basic set with the interface's animations in it.
class InterfaceAnimationsLoadTest : public DescTest {};

TEST_F(InterfaceAnimationsLoadTest, CursorAndMarkerAnimationsLoadThroughTheDescriptionStep) {
    ASSERT_TRUE(writeBasicDescriptions(root_ + "/game"));
    // Steps run from files to frames: written, remounted, listed, linked, then loaded. Each load
    // step is fatal, so the pointers below are not followed after a failed one.
    remount();
    ASSERT_TRUE(loadMiscDesc());
    ASSERT_TRUE(animatKind().loadList());
    ASSERT_TRUE(animatKind().linkAll());
    ASSERT_TRUE(loadAnimations());
    for (const CursorAnimation& cursor : cursorAnimations()) {
        Desc* desc = nullptr;
        ASSERT_TRUE(animatKind().find(cursor.animation.c_str(), &desc, DescNone::REFUSED)) << cursor.cursor;
        // The cast isn't checked at run time; it relies on animatKind() handing out only
        // AnimatDesc objects.
        const auto* animation = static_cast<AnimatDesc*>(desc);
        // Fatal, because the loop below uses the loaded count to index the source's subAnimations.
        ASSERT_EQ(animation->fileCount, static_cast<int32_t>(cursor.subAnimations.size())) << cursor.cursor;
        for (int32_t sub = 0; sub < animation->fileCount; ++sub) {
            const AniFile* file = animation->files[sub];
            EXPECT_EQ(file->frameCount, static_cast<int32_t>(cursor.subAnimations[sub].frames.size()));
            EXPECT_EQ(file->variants, cursor.cursor == "scroll" ? 8 : 1);
            EXPECT_EQ(file->speed, ANI_SPEED_ONE);
            EXPECT_EQ(file->preload, 1);
            EXPECT_NE(file->palette, nullptr);
            ASSERT_NE(file->frames, nullptr);
            for (int32_t f = 0; f < file->frameCount; ++f)
                ASSERT_NE(file->frames[f], nullptr);
        }
    }
    Desc* marks = nullptr;
    ASSERT_TRUE(animatKind().find("miniani", &marks, DescNone::REFUSED));
    const auto* markAnimation = static_cast<AnimatDesc*>(marks);
    ASSERT_EQ(markAnimation->fileCount, 3); // mark kinds 0..2
    for (int32_t kind = 0; kind < 3; ++kind) {
        // The marks run at an eighth of the speed the cursors have.
        EXPECT_EQ(markAnimation->files[kind]->speed, ANI_SPEED_ONE / 8);
        EXPECT_EQ(markAnimation->files[kind]->frameCount, 16);
    }
    Desc* marker = nullptr;
    EXPECT_TRUE(animatKind().find("mapack", &marker, DescNone::REFUSED));
    // A problem that was only logged, with the calls above still succeeding, fails the test here.
    EXPECT_TRUE(log_.linesStartingWith("---------Error").empty());
    // Comes last, after the final look at the loaded files and frames.
    freeAnimations();
}
