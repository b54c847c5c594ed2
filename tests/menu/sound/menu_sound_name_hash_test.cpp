// The groups' name hash: from 0x12345678, each byte taken as a signed 8-bit value, rotate left by 4
// then add.
#include "menu/sound/menu_sound.h"

#include <gtest/gtest.h>

namespace {

struct HashCase {
    const char* label;
    const char* name;
    uint32_t hash;
};

// Worked by hand: rotl(0x12345678, 4) = 0x23456781.
constexpr HashCase CASES[] = {
    {"empty name keeps the start", "", 0x12345678u},
    {"one letter", "a", 0x23456781u + 0x61u},
    {"two letters rotate the first", "ab", 0x34567E22u + 0x62u},
    {"capital differs", "A", 0x23456781u + 0x41u},
    {"a byte above 127 counts negative", "\xE9", 0x23456781u - 23u},
};

uint32_t byHand(const char* name) {
    uint32_t hash = 0x12345678u;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(name); *c != 0; c++) {
        const int32_t value = *c < 128 ? *c : *c - 256;
        hash = ((hash << 4) | (hash >> 28)) + static_cast<uint32_t>(value);
    }
    return hash;
}

TEST(MenuSoundNameHash, EachByteRotatesAndAddsAsASignedValue) {
    for (const HashCase& c : CASES) {
        EXPECT_EQ(menuSoundNameHash(c.name), c.hash) << c.label;
    }
}

// Past eight letters the first one has come round the whole word once.
TEST(MenuSoundNameHash, LongNamesFollowTheSameRule) {
    for (const char* name : {"push", "checkbox_close", "mouse_click", "aaaaaaaaaaaaaaaaaaaaaaaa"})
        EXPECT_EQ(menuSoundNameHash(name), byHand(name)) << name;
    EXPECT_NE(menuSoundNameHash("push"), menuSoundNameHash("Push"));
}

} // namespace
