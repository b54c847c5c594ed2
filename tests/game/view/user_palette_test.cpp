// The interface colour table of "user.pl": the colours as stored, the players' colours at 64 + p,
// rebuilt by the palette registry, and short or missing files that change nothing.
#include "game/view/user_palette.h"

#include "draw/screen_desc.h"
#include "engine/file/file.h"
#include "engine/frame/host_records.h"
#include "engine/palette/palette.h"
#include "game/view/view.h"
#include "game/world/mission/players.h"
#include "tests/engine/file/file_fixture.h"
#include "tools/sprite/user_palette_writer.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// Colours that differ from entry to entry, so that a misplaced entry shows.
UserColours numberedColours(uint16_t seed) {
    UserColours colours{};
    // The factor 257 is odd, so the 256 values stay distinct even where the sum wraps at 16 bits:
    // with seed 3, entry 255 is 65538 and is stored as 2.
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i] = static_cast<uint16_t>(seed + i * 257);
    return colours;
}

// hostContext points at members of the fixture, so the destructor frees the palettes first and
// then clears the pointer before those members go away.
class UserPaletteTest : public FileTest {
  protected:
    UserPaletteTest() {
        makeFolder("game");
        screen_ = std::make_unique<ScreenDesc>();
        shared_.screen = screen_.get();
        context_.shared = &shared_;
        hostContext = &context_;
        setPictureColourScale(1.0f);
        setPaletteSources({});
        resetUserPalette();
        for (int32_t p = 0; p < PLAYER_COUNT; ++p)
            players[p].colour = static_cast<uint16_t>(0xF000 + p);
    }
    ~UserPaletteTest() override {
        freePalettes();
        resetUserPalette();
        unmountAll();
        hostContext = nullptr;
        for (Player& player : players)
            player.colour = 0;
    }

    void writePalette(const Bytes& bytes) const { writeFile("game/user.pl", bytes); }
    // mountDirectory answers 0 when it fails. The trailing slash makes the folder itself the root
    // of the file names.
    void mount() const { ASSERT_NE(mountDirectory((path("game") + "/").c_str(), ""), 0u); }

    std::unique_ptr<ScreenDesc> screen_;
    SharedRecord shared_{};
    HostContext context_{};
};

TEST_F(UserPaletteTest, TableHoldsTheStoredColoursWithThePlayersColoursAt64) {
    const UserColours colours = numberedColours(3);
    writePalette(writeUserPalette(colours));
    mount();
    ASSERT_TRUE(loadUserPalette());
    ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_ALL));
    for (int32_t i = 0; i < USER_PALETTE_COLOURS; ++i) {
        EXPECT_EQ(userPaletteStored(i), colours[i]) << i;
        // Only the table handed out carries the players' colours; the stored copy keeps the
        // file's. Entry 67 reads 0xF003 in the table but 3 + 67 * 257 = 17222 as stored.
        const bool player = i >= 64 && i < 64 + PLAYER_COUNT;
        EXPECT_EQ(*userPalette(i), player ? 0xF000 + (i - 64) : colours[i]) << i;
    }
    // One step past either end of the 256 entries gives null, not a neighbouring colour.
    EXPECT_EQ(userPalette(-1), nullptr);
    EXPECT_EQ(userPalette(256), nullptr);
}

TEST_F(UserPaletteTest, RegistryRebuildsTheTableWithTheCurrentPlayersColours) {
    writePalette(writeUserPalette(numberedColours(9)));
    mount();
    ASSERT_TRUE(loadUserPalette());
    ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_ALL));
    players[3].colour = 0x07E0;
    // Rebuilding the picture group alone is enough to pick up the new colour of player 3, at 64 +
    // 3 = 67. The file is not loaded again.
    ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_PICTURES));
    EXPECT_EQ(*userPalette(67), 0x07E0);
}

TEST_F(UserPaletteTest, ShortOrMissingFileCountsAsMissingAndChangesNothing) {
    const UserColours first = numberedColours(5);
    writePalette(writeUserPalette(first));
    mount();
    ASSERT_TRUE(loadUserPalette());
    ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_ALL));
    struct Case {
        const char* name;
        size_t bytes; // SIZE_MAX: no file
    };
    // A whole file has 256 * 2 = 512 bytes, so 511 is the longest length that must still be
    // refused.
    const Case cases[] = {
        {"no file", SIZE_MAX}, {"empty", 0}, {"one colour short", 510}, {"one byte short", 511}};
    for (const Case& c : cases) {
        unmountAll();
        // The file of the previous case has to go, or the case without a file would find it.
        std::remove(path("game/user.pl").c_str());
        if (c.bytes != SIZE_MAX) {
            Bytes bytes = writeUserPalette(numberedColours(77));
            bytes.resize(c.bytes);
            writePalette(bytes);
        }
        mount();
        EXPECT_FALSE(loadUserPalette()) << c.name;
        ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_ALL));
        // Entry 10 has to stay 5 + 10 * 257 = 2575. The rejected file, with seed 77, would give
        // 2647, so a partial load would show.
        EXPECT_EQ(userPaletteStored(10), first[10]) << c.name;
        EXPECT_EQ(*userPalette(10), first[10]) << c.name;
    }
}

TEST_F(UserPaletteTest, GeneratorNeedsRoomForTheWholeTable) {
    // One entry short, 510 bytes: the generator answers 0 instead of filling a part.
    uint16_t small[USER_PALETTE_COLOURS - 1] = {};
    EXPECT_EQ(generateUserPalette("", small, sizeof small), 0);
    uint16_t whole[USER_PALETTE_COLOURS] = {};
    EXPECT_EQ(generateUserPalette("", whole, sizeof whole), USER_PALETTE_BYTES);
    // The generator puts in the players' colours itself: entry 76 belongs to player 12.
    EXPECT_EQ(whole[64 + 12], 0xF000 + 12);
}

} // namespace
