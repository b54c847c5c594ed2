// The bank against its files: a header whose count or records run past its end, an offset table that
// does not fit the data file, a variant naming a sample past the table, and a sample whose end lies
// before its start plus the 12-byte block header or past the file. A damaged header or table leaves no
// effects; a damaged sample is skipped and the rest of its record still plays. Each is logged.
#include "tests/menu/sound/menu_sound_fixture.h"

#include <functional>
#include <set>

namespace {

// Four samples; "push" is sample 0, "pull" the run of samples 2 and 3.
struct Bank {
    SoundPackFile pack = levelPack(4);
    SoundTableFile table = {
        .schemes = {{.name = "push", .samples = {0}}, {.name = "pull", .samples = {2, 0}}}};
    std::optional<size_t> headerBytes = std::nullopt; // the header cut to this many bytes
    std::optional<size_t> dataBytes = std::nullopt;   // the data cut to this many bytes
};

struct DamageCase {
    const char* label;
    std::function<void(Bank&)> damage;
    std::set<int16_t> push; // levels heard for "push"
    std::set<int16_t> pull;
    const char* logged; // a line that says what was wrong; null: nothing is logged
};

uint32_t packBytes(const SoundPackFile& pack) {
    return static_cast<uint32_t>(encodeSoundPack(pack).size());
}

const std::set<int16_t> SILENT = {0};

std::vector<DamageCase> damageCases() {
    return {
        {"a whole bank", [](Bank&) {}, {levelOf(0)}, {levelOf(2), levelOf(3)}, nullptr},
        {"header without its count", [](Bank& bank) { bank.headerBytes = 3; }, SILENT, SILENT,
         "MENUSOUND: header bank\\hdr has no record count\n"},
        {"header counting records past the file", [](Bank& bank) { bank.table.countOverride = 1000; }, SILENT,
         SILENT, "MENUSOUND: header bank\\hdr counts 1000 records, the file holds at most 2\n"},
        {"header cut inside the second record", [](Bank& bank) { bank.headerBytes = 4 + 72 + 70; }, SILENT,
         SILENT, "MENUSOUND: header bank\\hdr ends inside record 1\n"},
        {"variant count past the file",
         [](Bank& bank) { bank.table.schemes[1].variantCountOverride = 0x40000000; }, SILENT, SILENT,
         "MENUSOUND: header bank\\hdr ends inside record 1\n"},
        {"data counting samples past the file", [](Bank& bank) { bank.pack.countOverride = 1000; }, SILENT,
         SILENT, "MENUSOUND: data bank\\rus of 584 bytes is too short for its 1000 samples\n"},
        {"data without its count", [](Bank& bank) { bank.dataBytes = 2; }, SILENT, SILENT,
         "MENUSOUND: data bank\\rus of 2 bytes is too short for its 0 samples\n"},
        {"sample index past the table",
         [](Bank& bank) { bank.table.schemes[0].samples = {4}; },
         SILENT,
         {levelOf(2), levelOf(3)},
         "MENUSOUND: push variant 0 names sample 4 of 4\n"},
        {"variant run past the table",
         [](Bank& bank) {
             bank.table.schemes[1].samples = {3, 1};
         },
         {levelOf(0)},
         {levelOf(3)},
         "MENUSOUND: pull variant 1 names sample 4 of 4\n"},
        {"end before start plus its block header",
         [](Bank& bank) { bank.pack.offsetOverrides[1] = soundBlockOffset(bank.pack, 0) + 11; },
         SILENT,
         {levelOf(2), levelOf(3)},
         "MENUSOUND: sample 0 of bank\\rus runs from 24 to 35 in 584 bytes\n"},
        {"end before start",
         [](Bank& bank) { bank.pack.offsetOverrides[3] = 0; },
         {levelOf(0)},
         SILENT,
         "MENUSOUND: sample 2 of bank\\rus runs from 304 to 0 in 584 bytes\n"},
        {"end past the file",
         [](Bank& bank) { bank.pack.offsetOverrides[4] = packBytes(bank.pack) + 1; },
         {levelOf(0)},
         {levelOf(2)},
         "MENUSOUND: sample 3 of bank\\rus runs from 444 to 585 in 584 bytes\n"},
    };
}

class MenuSoundBankDamageTest : public MenuSoundTest {
  protected:
    void writeDamaged(const Bank& bank) {
        std::vector<uint8_t> header = encodeSoundTable(bank.table);
        std::vector<uint8_t> data = encodeSoundPack(bank.pack);
        if (bank.headerBytes)
            header.resize(*bank.headerBytes);
        if (bank.dataBytes)
            data.resize(*bank.dataBytes);
        writeBankFile("hdr", header);
        writeBankFile("rus", data);
    }
    // The levels heard over plays of the name.
    std::set<int16_t> heardOver(const char* name, int plays) {
        std::set<int16_t> levels;
        for (int i = 0; i < plays; i++) {
            sound_.playSound(name);
            levels.insert(render(4)[0]);
            device_.stopAll();
        }
        return levels;
    }
    bool logged(const std::string& line) const {
        for (const std::string& written : log_.lines())
            if (written == line)
                return true;
        return false;
    }
};

TEST_F(MenuSoundBankDamageTest, EachDamageIsLoggedAndSilencesOnlyWhatItTouches) {
    ASSERT_EQ(packBytes(levelPack(4)), 584u) << "the cases' numbers are worked out for this pack";
    for (const DamageCase& c : damageCases()) {
        SCOPED_TRACE(c.label);
        Bank bank;
        c.damage(bank);
        writeDamaged(bank);
        log_.clear();
        sound_.init(&device_);
        EXPECT_EQ(heardOver("push", 20), c.push);
        EXPECT_EQ(heardOver("pull", 20), c.pull);
        if (c.logged != nullptr)
            EXPECT_TRUE(logged(c.logged)) << "expected the line: " << c.logged;
        else
            EXPECT_TRUE(log_.linesStartingWith("MENUSOUND").empty());
        sound_.release();
    }
}

TEST_F(MenuSoundBankDamageTest, ANameFillingAllSixtyFourBytesIsReadWhole) {
    const std::string name(MENU_SOUND_NAME_BYTES, 'x');
    writeBank(levelPack(1), {.schemes = {{.name = name, .samples = {0}}}});
    sound_.init(&device_);
    EXPECT_EQ(heardOver(name.substr(0, 63).c_str(), 1), SILENT);
    EXPECT_EQ(heardOver(name.c_str(), 1), std::set<int16_t>{levelOf(0)});
}

} // namespace
