// The savegame file's head as the check before an in-game load reads it: a file is accepted only when
// it inflates with a right check value and holds a menu block within it, a scrambler header, and the
// magic with this program's version (or the old form without magic); anything else is refused before
// the battle ends.
#include "engine/file/memory_stream.h"
#include "game/flow/savegame_file.h"
#include "game/flow/savegame_names.h"
#include "tests/support/temp_folder.h"
#include "tools/save/savegame_image.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Least significant byte first, the order in which the savegame's words are read: 0x4321 becomes
// 21 43 00 00.
std::vector<uint8_t> u32(uint32_t value) {
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
            static_cast<uint8_t>(value >> 24)};
}

void append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
}

// The defaults describe a form that is accepted, so a test case names only the field in which it
// differs.
struct Image {
    bool network = false;
    uint32_t scrambled = 0;
    bool magic = true;
    uint32_t version = SAVE_VERSION;
};

// A savegame of the form asked for, with a 3-byte menu block and a body of magic, version and a word.
std::vector<uint8_t> makeImage(const Image& form) {
    // The image is built in file order: the network head if asked for, the length word 3 with its
    // 3 bytes, two words for the scrambler header, then the body. In single play the length is at
    // offset 0 and the block at 4 to 6.
    std::vector<uint8_t> bytes;
    if (form.network)
        bytes.assign(SAVE_NETWORK_HEAD_BYTES, 7);
    append(bytes, u32(3));
    append(bytes, {1, 2, 3});
    append(bytes, u32(0));
    append(bytes, u32(0x4321));
    std::vector<uint8_t> body;
    if (form.magic) {
        append(body, u32(SAVE_MAGIC));
        append(body, u32(form.version));
    }
    append(body, u32(40));
    SavegameHead head;
    // The head is read before there is a body, to learn where the scrambler header and the body
    // lie. EXPECT is used because ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(readSavegameHead(bytes, form.network, head));
    // The flag is set twice: in head, which is handed on to setPlainSavegameBody, and in the
    // image, where a reader finds it. One byte is enough there because the word was written as 0.
    head.scrambleFlag = form.scrambled;
    bytes[head.scramblerAt] = static_cast<uint8_t>(form.scrambled);
    setPlainSavegameBody(bytes, head, body);
    return bytes;
}

TEST(SavegameFileTest, TheHeadCheckTakesEveryFormThisProgramReads) {
    TempFolder folder;
    const struct {
        const char* name;
        Image form;
        bool accepted;
    } cases[] = {
        {"single play", {}, true},
        {"network, whose 20 head bytes are passed over", {.network = true}, true},
        {"scrambled", {.scrambled = 1}, true},
        {"old form without magic", {.magic = false}, true},
        {"magic with version 0", {.version = 0}, true},
        {"another version", {.version = 0x209}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file("check.kss");
        // The image is written over the same path in each pass, so a failed write has to stop the
        // test; otherwise the check would judge the previous case's file.
        ASSERT_TRUE(writeSavegameImage(path, makeImage(c.form)));
        EXPECT_EQ(checkSavegameFile(path.c_str(), c.form.network), c.accepted);
    }
}

TEST(SavegameFileTest, TheHeadCheckRefusesDamage) {
    TempFolder folder;
    const std::string path = folder.file("damaged.kss");
    const std::vector<uint8_t> good = makeImage({});
    SavegameHead head;
    ASSERT_TRUE(readSavegameHead(good, false, head));
    // The cuts are made in the unpacked image: 5 bytes keep the length word and one of the block's
    // three bytes.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"cut in the menu block", std::vector<uint8_t>(good.begin(), good.begin() + 5)},
        {"cut in the scrambler header",
         std::vector<uint8_t>(good.begin(), good.begin() + static_cast<ptrdiff_t>(head.scramblerAt + 4))},
        {"cut in the magic",
         std::vector<uint8_t>(good.begin(), good.begin() + static_cast<ptrdiff_t>(head.bodyAt + 2))},
        {"menu block longer than the file",
         [&] {
             std::vector<uint8_t> bytes = good;
             // Changes the length word from 3 to 0x1003, or 4099 bytes, far more than the image
             // holds.
             bytes[1] = 0x10;
             return bytes;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The damaged image is packed afresh, so it inflates correctly and the refusal has to come
        // from the head check itself.
        ASSERT_TRUE(writeSavegameImage(path, c.bytes));
        EXPECT_FALSE(checkSavegameFile(path.c_str(), false));
    }
    // A packed file whose check value is wrong fails to inflate.
    ASSERT_TRUE(writeSavegameImage(path, good));
    std::vector<uint8_t> packed;
    {
        // The inner block closes the file before it is written again below.
        std::ifstream file(path, std::ios::binary);
        packed.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // The image inside is still the good one; only the packed file is changed, by a single bit.
    packed[packed.size() - 7] ^= 0x40;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
    EXPECT_FALSE(checkSavegameFile(path.c_str(), false));
    EXPECT_FALSE(checkSavegameFile(folder.file("missing.kss").c_str(), false));
}

TEST(SavegameFileTest, TheVersionDecidesTheClockForm) {
    // The first row's stream ends right after the version, so the parser must succeed without
    // asking for another word, and firstWord stays 0. Without magic the word 40 has already been
    // consumed by the test for it, so it is handed back as firstWord instead of being lost.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool read;
        uint32_t version;
        uint32_t firstWord;
    } cases[] = {
        {"current form",
         [] {
             std::vector<uint8_t> bytes = u32(SAVE_MAGIC);
             append(bytes, u32(SAVE_VERSION));
             return bytes;
         }(),
         true, SAVE_VERSION, 0},
        {"no magic: the word read begins the old clock", u32(40), true, 0, 40},
        {"magic and version 0: the old clock follows",
         [] {
             std::vector<uint8_t> bytes = u32(SAVE_MAGIC);
             append(bytes, u32(0));
             append(bytes, u32(25));
             return bytes;
         }(),
         true, 0, 25},
        {"another version",
         [] {
             std::vector<uint8_t> bytes = u32(SAVE_MAGIC);
             append(bytes, u32(7));
             return bytes;
         }(),
         false, 7, 0},
        {"nothing", {}, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryStream stream(c.bytes);
        SaveIn in(stream, 0);
        // Fresh zeros in each pass, so that a value from the row before cannot satisfy a
        // comparison.
        uint32_t version = 0;
        uint32_t firstWord = 0;
        EXPECT_EQ(parseSavegameVersion(in, version, firstWord), c.read);
        // After a refusal the two outputs are not compared; the numbers in those rows are only
        // there to fill them.
        if (c.read) {
            EXPECT_EQ(version, c.version);
            EXPECT_EQ(firstWord, c.firstWord);
        }
    }
}

} // namespace

TEST(SavegameFileTest, TheReplayCopyTakesTheSavegamesNameWithoutItsExtension) {
    // Only a final .kss or .kms in lower case is removed, and only once: a.b.kss gives a.b. A name
    // that is nothing but the extension stays whole, so the stem does not become empty.
    const struct {
        const char* file;
        const char* stem;
    } rows[] = {{"BATTLE.kss", "BATTLE"}, {"BATTLE.kms", "BATTLE"}, {"a.b.kss", "a.b"},
                {"BATTLE", "BATTLE"},     {".kss", ".kss"},         {"BATTLE.KSS", "BATTLE.KSS"},
                {"BATTLE.kss.txt", "BATTLE.kss.txt"}};
    for (const auto& row : rows)
        EXPECT_EQ(savegameStem(row.file), row.stem) << row.file;
}
