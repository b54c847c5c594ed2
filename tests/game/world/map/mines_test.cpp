// Mines on a loaded map with the basic description set: the settings file and its errors, who sets
// which mine off and with what shot, laying and clearing, what each side believes afterwards, the
// timed mines' list and its savegame block.
#include "engine/bytes/little_endian.h"
#include "engine/file/file.h"
#include "engine/file/file_stream.h"
#include "engine/random/random.h"
#include "engine/text/tokenizer.h"
#include "game/flow/flow.h"
#include "game/units/shot.h"
#include "game/units/shot_pool.h"
#include "game/units/unit_registry.h"
#include "game/units/units.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/shot_desc.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/mines.h"
#include "game/world/mission/players.h"
#include "tests/game/world/map/map_fixture.h"
#include "tools/desc/basic_descriptions.h"
#include "tools/desc/desc_writer.h"
#include "tools/desc/mines_description.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t MAP_CELLS = 48; // 40 by 40 playable cells: room for more than 1024 mines
// One bit for each of four sides, bit 0 for side 0, in the form that layMine, removeMine and the
// believers helper use.
constexpr uint8_t ALL_SIDES = 0x0F;

// The settings the tests write unless a test says otherwise; the shot is one of the basic set.
MinesDescription testMines() {
    // The three shot names differ, so a load that mixed up the keys would show. Tests depend on
    // the numbers too: a delay of 3 gives three harmless ticks and a blast on the fourth, and 120
    // divided by 50 gives the 2 points that an ignoring vehicle takes.
    return {.vor = 2,
            .shot = "mineboom",
            .shotAuto = "shell",
            .shotSold = "frag",
            .damage = 120,
            .level = 3,
            .destroyObjs = 1,
            .radius = 24,
            .explDelay = 3};
}

// The shared generator as the game steps it, kept apart from the code under test.
int32_t nextRand15(uint32_t& state) {
    // The unsigned product wraps at 32 bits by design. The mask keeps bits 16 to 30 of the new
    // state, so the draw lies in 0 to 32767 and the sign bit that the shift copies down is
    // dropped. The caller's state moves on by one step.
    state = state * 1103515245u + 12345u;
    return (static_cast<int32_t>(state) >> 16) & 0x7FFF;
}

// A start of the shared generator whose next 15-bit draw is r.
uint32_t startForDraw(int32_t r) {
    // Tries the starts in order and returns the lowest that fits. The multiplier is odd, so a step
    // maps the 32-bit states one to one and each draw from 0 to 32767 has a start; an r outside
    // that range would make the loop run forever.
    for (uint32_t start = 0;; ++start) {
        uint32_t state = start;
        if (nextRand15(state) == r)
            return start;
    }
}

// Each test gets its own written descriptions, a fresh 48 by 48 map and an empty unit registry.
// The mine code works on globals such as minesDesc, mineList, mapGrid and syncRandom, so the tests
// set and read those directly, and the destructor has to put things back for the next test.
class MinesTest : public MapTest {
  protected:
    // The order matters. The mines settings name shots, so they load after the shot descriptions;
    // initMinesFromMap comes last because it needs the loaded map and takes each timed mine's
    // countdown from explDelay.
    MinesTest() : writer_(gameFolder()) {
        EXPECT_TRUE(writeBasicDescriptions(gameFolder()));
        EXPECT_TRUE(writeMinesDescription(writer_, testMines()));
        EXPECT_NE(mountDirectory((gameFolder() + "/").c_str(), ""), 0u);
        EXPECT_TRUE(loadMiscDesc());
        for (DescKind* kind : kinds())
            EXPECT_TRUE(kind->loadList()) << kind->name;
        // Linking is a second pass, begun only when every kind has its list, so a description can
        // refer to one of a kind that loads later.
        for (DescKind* kind : kinds())
            EXPECT_TRUE(kind->linkAll()) << kind->name;
        EXPECT_TRUE(loadMinesDesc());
        resetUnitRegistry();
        EXPECT_TRUE(initShotPools());
        EXPECT_TRUE(load(namedMap(MAP_CELLS, MAP_CELLS)));
        EXPECT_TRUE(initMinesFromMap());
        savedLocalPlayer_ = Net::localPlayer;
        std::copy(std::begin(playerSideBit), std::end(playerSideBit), std::begin(savedSideBits_));
        // Drops what the setup logged, so that a test comparing the whole list of messages sees
        // only its own.
        log_.clear();
    }
    // Restores the player globals first, then tears down in dependence order: waiting shots point
    // at their descriptions, so the shot pools go before the descriptions are freed.
    ~MinesTest() override {
        Net::localPlayer = savedLocalPlayer_;
        std::copy(std::begin(savedSideBits_), std::end(savedSideBits_), std::begin(playerSideBit));
        resetMines();
        freeShotPools();
        resetUnitRegistry();
        for (DescKind* kind : kinds()) {
            kind->freeGraphicsAll();
            kind->freeAll();
        }
        freeAnimations();
        unmountAll();
    }
    // Loading, linking and freeing all walk this one list, so a kind added here takes part in all
    // three.
    static std::vector<DescKind*> kinds() {
        return {&animatKind(), &explosionsKind(), &shotsKind(), &unitsKind(), &aviaKind()};
    }
    // Rewrites "misc\mines" and reads it again; the load's answer.
    bool reloadMines(const MinesDescription& mines) {
        EXPECT_TRUE(writeMinesDescription(writer_, mines));
        return loadMinesDesc();
    }
    // A failed lookup is recorded but does not stop the test; the result is then whatever find
    // left in desc, which starts as null.
    static Desc* shotDesc(const char* name) {
        Desc* desc = nullptr;
        EXPECT_TRUE(shotsKind().find(name, &desc, DescNone::REFUSED)) << name;
        return desc;
    }
    // The name must belong to the basic set. EXPECT_NE only records a failure, and the reference
    // is formed either way.
    static Unit& unit(const char* name, uint32_t owner = 0) {
        Unit* made = createUnitByName(name, owner);
        EXPECT_NE(made, nullptr) << name;
        return *made;
    }
    // Copies the pointers of the waiting list from its head on, not the shots themselves. Nothing
    // in these tests steps the shots, so those of earlier cases stay in the list and counts have
    // to be compared with an earlier count.
    static std::vector<const Shot*> waiting() {
        std::vector<const Shot*> shots;
        for (const Shot* shot = waitingShots(); shot != nullptr; shot = shot->next)
            shots.push_back(shot);
        return shots;
    }
    static bool hasMine(int32_t x, int32_t y) { return (flagsAt(x, y) & CELL_MINE) != 0; }
    // Shifts the belief bits down so that bit 0 is side 0; 0b0101 means that sides 0 and 2 believe
    // in a mine here. Belief is stored apart from CELL_MINE and can outlive the mine.
    static uint8_t believers(int32_t x, int32_t y) {
        return static_cast<uint8_t>((flagsAt(x, y) & CELL_MINE_KNOWN_MASK) >> CELL_MINE_KNOWN_SHIFT);
    }
    // Tells the kind only, not whether a mine is there: the marks keep their kind after the mine
    // has gone off, so pair this with hasMine.
    static int32_t kindAt(int32_t x, int32_t y) {
        return (marksAt(x, y) & MARK_MINE_KIND_MASK) >> MARK_MINE_KIND_SHIFT;
    }
    // Replaces the visibility of all sides in the cell, so a side left out of the mask no longer
    // sees it.
    static void setSeen(int32_t x, int32_t y, uint8_t sides) {
        mapGrid.cellVisibility[cellIndex(x, y)] = sides;
    }
    std::vector<std::string> minesErrors() const { return logged(MINES_TAG); }

    DescWriter writer_;
    uint32_t savedLocalPlayer_ = 0;
    uint8_t savedSideBits_[PLAYER_COUNT] = {};
};

// ---- the settings file

TEST_F(MinesTest, TheWrittenSettingsAreWhatTheGameReads) {
    const MinesDescription written = testMines();
    EXPECT_EQ(minesDesc.vor, written.vor);
    // The names are resolved to description pointers during the load, so the comparison is by
    // identity with what the shots kind finds under the same name.
    EXPECT_EQ(minesDesc.shot, shotDesc("mineboom"));
    EXPECT_EQ(minesDesc.shotAuto, shotDesc("shell"));
    EXPECT_EQ(minesDesc.shotSold, shotDesc("frag"));
    EXPECT_EQ(minesDesc.damage, written.damage);
    EXPECT_EQ(minesDesc.level, written.level);
    EXPECT_EQ(minesDesc.destroyObjs, written.destroyObjs);
    EXPECT_EQ(minesDesc.radius, written.radius);
    EXPECT_EQ(minesDesc.explDelay, written.explDelay);
}

TEST_F(MinesTest, TheBasicSetNamesMineExplosionsThatExist) {
    // Writes the basic set over the fixture's own settings, so the load that follows reads the
    // mines file of the basic set instead of testMines().
    ASSERT_TRUE(writeBasicDescriptions(gameFolder()));
    ASSERT_TRUE(loadMinesDesc());
    EXPECT_NE(asShotDesc(minesDesc.shot), nullptr);
    EXPECT_NE(asShotDesc(minesDesc.shotAuto), nullptr);
    EXPECT_NE(asShotDesc(minesDesc.shotSold), nullptr);
    EXPECT_GT(minesDesc.damage, 0);
    EXPECT_GT(minesDesc.explDelay, 0);
}

TEST_F(MinesTest, ABadSettingsFileFailsTheLoadWithItsMessage) {
    // Each case writes one broken file and names the log tag and the exact message it must
    // produce. The tag is part of the case because a bad shot name is reported by the description
    // lookup under its own tag, not by the mines loader.
    const struct {
        const char* name;
        std::function<void(DescWriter&)> write;
        std::string tag;
        std::string message;
    } cases[] = {
        {"an unknown key",
         [](DescWriter& w) {
             w.writeLines(MINES_DESCRIPTION_FILE, {"damage 5", "minecount 3", "radius 2"});
         },
         MINES_TAG, "invalid minesdesc line\nminecount 3"},
        {"a missing shot key",
         [](DescWriter& w) {
             // An empty name is how these cases get a file that lacks the key; the other settings
             // stay valid, so only this key can be the cause.
             MinesDescription mines = testMines();
             mines.shot.clear();
             writeMinesDescription(w, mines);
         },
         MINES_TAG, "missing minesdesc key shot\n"},
        {"a missing shotauto key",
         [](DescWriter& w) {
             MinesDescription mines = testMines();
             mines.shotAuto.clear();
             writeMinesDescription(w, mines);
         },
         MINES_TAG, "missing minesdesc key shotauto\n"},
        {"a missing shotsold key",
         [](DescWriter& w) {
             MinesDescription mines = testMines();
             mines.shotSold.clear();
             writeMinesDescription(w, mines);
         },
         MINES_TAG, "missing minesdesc key shotsold\n"},
        {"an unknown shot name",
         [](DescWriter& w) {
             MinesDescription mines = testMines();
             mines.shotSold = "landmine";
             writeMinesDescription(w, mines);
         },
         "KZ_DESC", "Unknown shots desc landmine"},
    };
    for (const auto& c : cases) {
        // Without this a message from the case before could satisfy the search below. The search
        // itself allows other messages beside the expected one.
        log_.clear();
        c.write(writer_);
        EXPECT_FALSE(loadMinesDesc()) << c.name;
        const std::vector<std::string> errors = logged(c.tag);
        EXPECT_NE(std::find(errors.begin(), errors.end(), c.message), errors.end()) << c.name;
    }
}

TEST_F(MinesTest, AMissingSettingsFileFailsTheLoad) {
    ASSERT_EQ(std::remove(writer_.pathOf(MINES_DESCRIPTION_FILE).c_str()), 0);
    // Mounting the folder again makes the mounted files match the disk after the removal.
    unmountAll();
    ASSERT_NE(mountDirectory((gameFolder() + "/").c_str(), ""), 0u);
    EXPECT_FALSE(loadMinesDesc());
    EXPECT_EQ(minesErrors(), std::vector<std::string>{"File not found misc\\mines\n"});
    // The fixture had already loaded a valid shot, so null here shows that a failed load does not
    // leave the old pointer behind.
    EXPECT_EQ(minesDesc.shot, nullptr);
}

// ---- who sets a mine off

TEST_F(MinesTest, EachKindOfUnitSetsOffTheKindsItShould) {
    // A man on foot passes an anti-vehicle mine and a vehicle does not; anti-all takes both, and
    // inert takes neither. The timed kind ignores whoever steps on it, as its own test below shows
    // for the tank.
    const struct {
        const char* unit;
        int32_t kind;
        bool goesOff;
    } cases[] = {
        {"rifleman", MINE_KIND_ANTI_VEHICLE, false},
        {"rifleman", MINE_KIND_ANTI_ALL, true},
        {"rifleman", MINE_KIND_INERT, false},
        {"rifleman", MINE_KIND_TIMED, false},
        {"tank", MINE_KIND_ANTI_VEHICLE, true},
        {"tank", MINE_KIND_ANTI_ALL, true},
        {"tank", MINE_KIND_INERT, false},
    };
    int32_t x = 6;
    for (const auto& c : cases) {
        const int32_t y = 10;
        // Each case takes a new cell, since a mine that was passed by is still there and would
        // make layMine refuse the next one.
        ++x;
        ASSERT_TRUE(layMine(x, y, 0, c.kind));
        Unit& u = unit(c.unit);
        const uint32_t generator = syncRandom;
        const size_t shotsBefore = waiting().size();
        checkMineAtCell(x, y, u);
        EXPECT_EQ(!hasMine(x, y), c.goesOff) << c.unit << " on kind " << c.kind;
        // Shots of earlier cases are still waiting, so only the growth counts: one more for a
        // blast, none for a pass.
        EXPECT_EQ(waiting().size(), shotsBefore + (c.goesOff ? 1 : 0)) << c.unit << " on kind " << c.kind;
        EXPECT_EQ(kindAt(x, y), c.kind) << "the kind stays in the marks";
        if (!c.goesOff) {
            EXPECT_EQ(syncRandom, generator) << "a unit that passes by draws nothing";
        }
    }
}

TEST_F(MinesTest, TheMineGoesOffAsAShotFromTheCellAtItsCentre) {
    // Owner 3 makes the tank's owner differ from the default, so a shot that took over its
    // victim's owner would fail the check for UNIT_OWNER_NOBODY.
    Unit& tank = unit("tank", 3);
    const int32_t x = 12, y = 9;
    ASSERT_TRUE(layMine(x, y, 0, MINE_KIND_ANTI_VEHICLE));
    checkMineAtCell(x, y, tank);
    const std::vector<const Shot*> shots = waiting();
    ASSERT_EQ(shots.size(), 1u);
    const Shot& shot = *shots[0];
    EXPECT_EQ(shot.desc, minesDesc.shot);
    EXPECT_EQ(shot.shooterId, SHOT_SHOOTER_NONE);
    EXPECT_EQ(shot.targetId, tank.id);
    EXPECT_EQ(shot.owner, UNIT_OWNER_NOBODY);
    EXPECT_EQ(shot.damage, testMines().damage);
    // A cell is 32 pixels wide. The shot starts at the cell's corner, here 384, 288, and lands at
    // its centre, 400, 304.
    EXPECT_EQ(shot.startX, x * 32);
    EXPECT_EQ(shot.startY, y * 32);
    // Accuracy 0: the shot comes down exactly at the centre.
    EXPECT_EQ(shot.targetX, x * 32 + 16);
    EXPECT_EQ(shot.targetY, y * 32 + 16);
    EXPECT_EQ(shot.startZ, 0);
    EXPECT_EQ(shot.targetZ, 0);
    // 16 across and 16 down is 24 pixels; at speed 4 after the first step.
    EXPECT_EQ(shot.step, 1);
    // The length is the longer leg plus half the shorter, 16 + 8 = 24, not the true diagonal of
    // about 22.6. At 4 pixels a step that makes 6 steps and one more, 7 in all.
    EXPECT_EQ(shot.totalSteps, 24 / 4 + 1);
    EXPECT_EQ(shot.counter, 0);
}

TEST_F(MinesTest, AVehicleThatIgnoresMinesTakesAFiftiethOfTheDamage) {
    Desc* found = nullptr;
    ASSERT_TRUE(unitsKind().find("tank", &found, DescNone::REFUSED));
    // This is the description that all tanks share, so parsing a line into it changes tanks made
    // afterwards as well. The next test loads its descriptions anew.
    auto* tankDesc = static_cast<UnitDesc*>(found);
    for (const int32_t ignore : {0, 1}) {
        Tokenizer words;
        words.split(("ignoremines " + std::to_string(ignore)).c_str());
        ASSERT_TRUE(tankDesc->parseLine(words));
        Unit& tank = unit("tank");
        const int32_t x = 20 + ignore, y = 20;
        ASSERT_TRUE(layMine(x, y, 0, MINE_KIND_ANTI_VEHICLE));
        checkMineAtCell(x, y, tank);
        ASSERT_FALSE(waiting().empty());
        // Integer division gives 120 / 50 = 2. The first round's shot is still waiting in the
        // second round, so front() being the new one relies on new shots joining at the head of
        // the list.
        EXPECT_EQ(waiting().front()->damage, ignore != 0 ? 2 : 120) << "ignoremines " << ignore;
    }
}

TEST_F(MinesTest, ASkilledSapperNeverSetsAMineOff) {
    Unit& sapper = unit("sapper");
    std::vector<uint32_t> starts;
    // The product wraps and scatters the starts over the whole 32-bit range, instead of trying 400
    // neighbouring ones.
    for (uint32_t seed = 0; seed < 400; ++seed)
        starts.push_back(seed * 2654435761u);
    for (const int32_t r : {0, 3275, 3276})
        starts.push_back(startForDraw(r));
    // A mine goes off only on a draw below 3276 that is also above the skill. With a skill of 3276
    // or more no draw meets both, whatever the generator gives; 32767 is the top of the int16_t
    // field.
    for (const int16_t morale : {int16_t{3276}, int16_t{20000}, int16_t{32767}}) {
        sapper.morale = morale;
        ASSERT_GE(sapper.effectiveSkill(), 3276);
        for (size_t i = 0; i < starts.size(); ++i) {
            // The 403 starts fill rows of 30 cells, from column 5 to 34 and row 5 to 18. The mines
            // survive, so they are laid in the first morale round and used again in the next two.
            const int32_t x = 5 + static_cast<int32_t>(i % 30), y = 5 + static_cast<int32_t>(i / 30);
            if (!hasMine(x, y)) {
                ASSERT_TRUE(layMine(x, y, 0, MINE_KIND_ANTI_ALL));
            }
            syncRandom = starts[i];
            checkMineAtCell(x, y, sapper);
            ASSERT_TRUE(hasMine(x, y)) << "morale " << morale << " start " << starts[i];
        }
    }
    EXPECT_TRUE(waiting().empty());
}

TEST_F(MinesTest, ASapperSetsAMineOffOnlyOnADrawAboveItsSkillAndBelow3276) {
    Unit& sapper = unit("sapper");
    // With no experience the effective skill equals the morale, which lets the loop below set the
    // skill exactly; the assertion there guards this.
    sapper.experience = 0;
    // Scattered starts, and the starts of the draws at each bound.
    std::vector<uint32_t> starts;
    for (uint32_t seed = 1; seed <= 400; ++seed)
        starts.push_back(seed * 2246822519u);
    // Draws right at the bounds are too rare to leave to chance. With skill 3274 only a draw of
    // 3275 sets the mine off, so without this start the wentOff check could fail.
    for (const int32_t r : {0, 1, 999, 1000, 1001, 3274, 3275, 3276, 3277})
        starts.push_back(startForDraw(r));
    const int32_t x = 15, y = 15;
    for (const int16_t skill : {int16_t{0}, int16_t{1000}, int16_t{3274}}) {
        sapper.morale = skill;
        ASSERT_EQ(sapper.effectiveSkill(), skill);
        int32_t wentOff = 0;
        int32_t passed = 0;
        for (const uint32_t start : starts) {
            // A blast in the round before emptied the cell; after a pass the mine is still there
            // and laying again would be refused.
            if (!hasMine(x, y)) {
                ASSERT_TRUE(layMine(x, y, 0, MINE_KIND_ANTI_ALL));
            }
            syncRandom = start;
            uint32_t model = start;
            const int32_t r = nextRand15(model);
            checkMineAtCell(x, y, sapper);
            // Both bounds are strict. For skill 1000, draws of 1000 and 3276 pass, while 1001 and
            // 3275 set the mine off.
            const bool expected = r < 3276 && skill < r;
            ASSERT_EQ(!hasMine(x, y), expected) << "skill " << skill << " draw " << r;
            // The generator is compared only for a pass, because a blast creates a shot that may
            // draw further numbers.
            if (!expected) {
                ASSERT_EQ(syncRandom, model) << "one draw for a sapper that passes";
            }
            (expected ? wentOff : passed)++;
        }
        // Both outcomes were seen, so the draws lay on both sides of the bounds.
        EXPECT_GT(wentOff, 0) << "skill " << skill;
        EXPECT_GT(passed, 0) << "skill " << skill;
    }
}

TEST_F(MinesTest, ATimedMineIgnoresUnitsWhileItCountsDownThenGoesOffWithNoUnit) {
    Unit& tank = unit("tank");
    const int32_t x = 10, y = 30;
    ASSERT_TRUE(layMine(x, y, 0, MINE_KIND_TIMED));
    ASSERT_EQ(kindAt(x, y), MINE_KIND_TIMED);
    // The countdown goes 3, 2, 1, 0 in these three ticks and the mine is still there at 0. The
    // blast comes on the tick that finds the count already at 0.
    for (int32_t tick = 0; tick < testMines().explDelay; ++tick) {
        checkMineAtCell(x, y, tank);
        EXPECT_TRUE(hasMine(x, y)) << "tick " << tick;
        tickTimedMines();
        EXPECT_TRUE(hasMine(x, y)) << "tick " << tick;
    }
    EXPECT_TRUE(waiting().empty());
    tickTimedMines();
    EXPECT_FALSE(hasMine(x, y));
    ASSERT_EQ(waiting().size(), 1u);
    EXPECT_EQ(waiting().front()->targetId, SHOT_UNIT_NONE);
    EXPECT_EQ(waiting().front()->desc, minesDesc.shotAuto);
    EXPECT_EQ(mineList.find(x, y), -1);
    // Removing the last entry sets both indexes back to 0, so the list starts again from the
    // front.
    EXPECT_EQ(mineList.first, 0);
    EXPECT_EQ(mineList.end, 0);
}

TEST_F(MinesTest, AnInertTimedEntryStaysAtZeroAndIsTriedAgain) {
    // A timed mine whose cell became inert: the list keeps the entry at 0.
    const int32_t x = 8, y = 8;
    ASSERT_TRUE(layMine(x, y, 0, MINE_KIND_TIMED));
    // Changes the kind behind the list's back, so the entry and the cell disagree: the list still
    // counts a mine that the marks call inert.
    mapGrid.cellMarks[cellIndex(x, y)] |= MARK_MINE_KIND_MASK;
    for (int32_t tick = 0; tick < testMines().explDelay + 5; ++tick)
        tickTimedMines();
    EXPECT_TRUE(hasMine(x, y));
    const int32_t entry = mineList.find(x, y);
    ASSERT_GE(entry, 0);
    // After eight ticks the count has stopped at 0 and not gone below. That matters for saving,
    // since loadMines refuses a negative countdown.
    EXPECT_EQ(mineList.entries[entry].countdown, 0);
    EXPECT_TRUE(waiting().empty());
}

TEST_F(MinesTest, AShellThatDestroysMinesSetsOffThoseWithinTheRadius) {
    auto* shell = static_cast<ShotDesc*>(shotDesc("shell"));
    // The distance is the longer leg plus half the shorter, against a radius of 24. For -16, 16
    // that is 16 + 8 = 24, a hit; for 16, -17 it is 17 + 8 = 25, a miss, although the true
    // distance of about 23.3 would lie inside.
    const struct {
        const char* name;
        bool destroysMines;
        int32_t dx, dy; // from the cell's centre
        bool goesOff;
    } cases[] = {
        {"at the radius across", true, 24, 0, true},   {"one past it", true, 25, 0, false},
        {"diagonally at it", true, -16, 16, true},     {"diagonally past it", true, 16, -17, false},
        {"without the mines bit", false, 0, 0, false},
    };
    int32_t x = 5;
    for (const auto& c : cases) {
        const int32_t y = 12;
        x += 3;
        Tokenizer words;
        // Every case states the bit, set or cleared with the minus, because the shell description
        // is shared and keeps what the case before gave it.
        words.split(c.destroysMines ? "destroyland mines" : "destroyland -mines");
        ASSERT_TRUE(shell->parseLine(words));
        ASSERT_TRUE(layMine(x, y, 0, MINE_KIND_ANTI_ALL));
        Shot shot;
        shot.desc = shell;
        shot.targetX = static_cast<int16_t>(x * 32 + 16 + c.dx);
        shot.targetY = static_cast<int16_t>(y * 32 + 16 + c.dy);
        // The answer is -1 whether or not the mine goes off, so only the cell's flag tells what
        // happened.
        EXPECT_EQ(triggerMineByShot(x, y, shot), -1) << c.name;
        EXPECT_EQ(!hasMine(x, y), c.goesOff) << c.name;
    }
    // A cell without a mine answers the same.
    Shot shot;
    shot.desc = shell;
    EXPECT_EQ(triggerMineByShot(30, 30, shot), -1);
}

// ---- laying, clearing and belief

TEST_F(MinesTest, LayingIsRefusedOnBlockedMinedOrPontoonCells) {
    // Any one blocked quarter is enough to refuse a mine, as is a pontoon site or a mine already
    // there. High ground is the control: a flag that must not count as blocking.
    const struct {
        const char* name;
        uint32_t flags;
        bool laid;
    } cases[] = {
        {"a clear cell", 0, true},
        {"quarter 0 blocked", 1u << 0, false},
        {"quarter 1 blocked", 1u << 1, false},
        {"quarter 2 blocked", 1u << 2, false},
        {"quarter 3 blocked", 1u << 3, false},
        {"a pontoon site", 3u << CELL_PONTON_SITE_SHIFT, false},
        {"a mine already", CELL_MINE, false},
        {"high ground", CELL_HIGH_GROUND, true},
    };
    int32_t x = 5;
    for (const auto& c : cases) {
        const int32_t y = 20;
        ++x;
        mapGrid.cellFlags[cellIndex(x, y)] |= c.flags;
        // Taken after the case's flags are set, so that a refusal is shown to change nothing,
        // belief bits included: laying on a mined cell must not tell sides 0 and 2 about it.
        const uint32_t before = flagsAt(x, y);
        EXPECT_EQ(layMine(x, y, 0b0101, MINE_KIND_ANTI_ALL), c.laid) << c.name;
        if (c.laid) {
            EXPECT_TRUE(hasMine(x, y)) << c.name;
            EXPECT_EQ(kindAt(x, y), MINE_KIND_ANTI_ALL) << c.name;
            EXPECT_EQ(believers(x, y), 0b0101) << c.name;
        } else {
            EXPECT_EQ(flagsAt(x, y), before) << c.name;
        }
    }
    // Columns just outside the map on either side have to be refused before they are used to index
    // the grid.
    EXPECT_FALSE(layMine(-1, 5, 0, 0));
    EXPECT_FALSE(layMine(MAP_CELLS, 5, 0, 0));
}

TEST_F(MinesTest, RemovingAMineTellsTheSidesAndFreesItsTimer) {
    const int32_t x = 14, y = 14;
    EXPECT_FALSE(removeMine(x, y, ALL_SIDES));
    ASSERT_TRUE(layMine(x, y, 0b0011, MINE_KIND_TIMED));
    ASSERT_GE(mineList.find(x, y), 0);
    // The mask names the sides that see the clearing, and only their belief is taken away: 0b0011
    // without 0b0001 leaves 0b0010.
    EXPECT_TRUE(removeMine(x, y, 0b0001));
    EXPECT_FALSE(hasMine(x, y));
    EXPECT_EQ(believers(x, y), 0b0010) << "side 1 did not see it cleared";
    EXPECT_EQ(mineList.find(x, y), -1);
    EXPECT_EQ(mineList.end, 0);
}

TEST_F(MinesTest, ASideThatDidNotWitnessTheBlastKeepsItsBeliefUntilItSearches) {
    Unit& tank = unit("tank");
    const int32_t x = 25, y = 25;
    ASSERT_TRUE(layMine(x, y, 0b0011, MINE_KIND_ANTI_VEHICLE));
    // A mine two cells away that only side 0 knows of.
    ASSERT_TRUE(layMine(x + 2, y - 2, 0b0001, MINE_KIND_INERT));
    // A mine three cells away: outside the search.
    ASSERT_TRUE(layMine(x - 3, y, 0b0001, MINE_KIND_INERT));
    // Only side 0 sees the cell when the mine goes off, so only side 0 loses its belief.
    setSeen(x, y, 0b0001);
    checkMineAtCell(x, y, tank);
    ASSERT_FALSE(hasMine(x, y));
    EXPECT_EQ(believers(x, y), 0b0010) << "side 0 saw it go off; side 1 still believes";

    // Player 5 plays on side 1.
    playerSideBit[5] = 1u << 1;
    revealMinesAround(x, y, 5);
    EXPECT_EQ(believers(x, y), 0) << "the search clears the belief";
    EXPECT_EQ(believers(x + 2, y - 2), 0b0011) << "and finds the real mine";
    EXPECT_EQ(believers(x - 3, y), 0b0001) << "but not beyond two cells";

    // A search at the map's corner stays on the map.
    revealMinesAround(0, 0, 5);
    revealMinesAround(MAP_CELLS - 1, MAP_CELLS - 1, 5);
    // PLAYER_COUNT is one past the last player, so there is no side bit to look up for it; the
    // call just has to return.
    revealMinesAround(x, y, PLAYER_COUNT);
}

TEST_F(MinesTest, TheMapsTimedMinesEnterTheListRowByRow) {
    MapFiles map = namedMap(MAP_CELLS, MAP_CELLS);
    const auto mine = [&](int32_t x, int32_t y, int32_t kind) {
        // In the map's mine byte, bit 0 says that there is a mine and the kind starts at bit 5.
        // The shift binds tighter than the or.
        map.mines[map.cell(x, y)] = static_cast<uint8_t>(1 | kind << 5);
    };
    mine(30, 6, MINE_KIND_TIMED);
    mine(7, 9, MINE_KIND_TIMED);
    mine(5, 6, MINE_KIND_TIMED);
    mine(9, 6, MINE_KIND_ANTI_ALL);
    mine(12, 12, MINE_KIND_INERT);
    // The fixture has already loaded a map, which has to go before the new one comes in.
    freeMap();
    ASSERT_TRUE(load(map));
    ASSERT_TRUE(initMinesFromMap());
    ASSERT_EQ(mineList.first, 0);
    ASSERT_EQ(mineList.end, 3);
    // The mines were placed out of order on purpose. The scan goes through rows first and columns
    // within them, and skips the anti-all and inert mines, which need no countdown.
    const int32_t expected[][2] = {{5, 6}, {30, 6}, {7, 9}};
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(mineList.entries[i].x, expected[i][0]);
        EXPECT_EQ(mineList.entries[i].y, expected[i][1]);
        EXPECT_EQ(mineList.entries[i].countdown, testMines().explDelay);
    }
}

TEST_F(MinesTest, AMapWithMoreThan1023TimedMinesFailsToStart) {
    MapFiles map = namedMap(MAP_CELLS, MAP_CELLS);
    int32_t placed = 0;
    // Rows of 40 playable cells take 1024 mines in 25 full rows and 24 cells of the next, one more
    // than the list accepts.
    for (int32_t y = 4; y < MAP_CELLS - 4 && placed < 1024; ++y)
        for (int32_t x = 4; x < MAP_CELLS - 4 && placed < 1024; ++x, ++placed)
            map.mines[map.cell(x, y)] = static_cast<uint8_t>(1 | MINE_KIND_TIMED << 5);
    freeMap();
    ASSERT_TRUE(load(map));
    EXPECT_FALSE(initMinesFromMap());
}

// ---- the list

TEST_F(MinesTest, The1024thTimedMineIsRefused) {
    int32_t laid = 0;
    int32_t x = 4, y = 4;
    for (; laid < 1023; ++laid) {
        ASSERT_TRUE(layMine(x, y, 0, MINE_KIND_TIMED)) << laid;
        // Wraps to the next row at the edge of the playable cells. After 1023 mines x and y stand
        // at 27, 29, a cell still free for the refused attempt.
        if (++x == MAP_CELLS - 4) {
            x = 4;
            ++y;
        }
    }
    EXPECT_EQ(mineList.end, 1023);
    EXPECT_FALSE(layMine(x, y, 0, MINE_KIND_TIMED));
    EXPECT_FALSE(hasMine(x, y)) << "a refused timed mine is not laid";
    EXPECT_TRUE(layMine(x, y, 0, MINE_KIND_ANTI_VEHICLE)) << "other kinds need no entry";
    // Freeing an entry in front does not make room: entries are added at the end.
    ASSERT_TRUE(removeMine(4, 4, 0));
    EXPECT_EQ(mineList.first, 1);
    // Uses the next cell because x, y now holds the anti-vehicle mine and would be refused for
    // that reason, not for the full list.
    EXPECT_FALSE(layMine(x + 1, y, 0, MINE_KIND_TIMED));
}

TEST_F(MinesTest, RemovalMovesTheIndexesOverFreeEntries) {
    // Removing an entry inside the range leaves a hole; removing one at either end moves that
    // index over all free entries next to it. With 1, 2 and 3 gone, removing 0 moves first
    // straight to 4, and removing 4 as well empties the list, which resets both indexes.
    const struct {
        const char* name;
        std::vector<int32_t> removed; // entries of a list of five, in order
        int32_t first, end;
    } cases[] = {
        {"a middle entry", {2}, 0, 5},
        {"the first", {0}, 1, 5},
        {"the last", {4}, 0, 4},
        {"the first over a free one", {1, 0}, 2, 5},
        {"the last over a free one", {3, 4}, 0, 3},
        {"all but the ends, then the first", {1, 2, 3, 0}, 4, 5},
        {"all, the last last", {1, 2, 3, 0, 4}, 0, 0},
        {"all in order", {0, 1, 2, 3, 4}, 0, 0},
        {"all backwards", {4, 3, 2, 1, 0}, 0, 0},
    };
    // A list of its own, apart from the global mineList, so the index rules are tested without a
    // map.
    auto list = std::make_unique<MineList>();
    for (const auto& c : cases) {
        list->clear();
        for (int32_t i = 0; i < 5; ++i)
            ASSERT_TRUE(list->add(10 + i, 20, i + 1));
        for (int32_t i : c.removed)
            list->removeAt(i);
        EXPECT_EQ(list->first, c.first) << c.name;
        EXPECT_EQ(list->end, c.end) << c.name;
        for (int32_t i : c.removed)
            EXPECT_TRUE(list->entries[i].isFree()) << c.name;
    }
    // After the list emptied, the next entry takes index 0 again.
    ASSERT_TRUE(list->add(7, 7, 1));
    EXPECT_EQ(list->find(7, 7), 0);
}

TEST_F(MinesTest, RemovingByCellTakesTheFirstEntryOfTheCell) {
    auto list = std::make_unique<MineList>();
    list->clear();
    ASSERT_TRUE(list->add(5, 5, 1));
    ASSERT_TRUE(list->add(6, 6, 2));
    // The list itself allows two entries for one cell; the countdowns 2 and 3 tell them apart.
    // Removal and find both take the lower index first.
    ASSERT_TRUE(list->add(6, 6, 3));
    EXPECT_TRUE(list->removeCell(6, 6));
    EXPECT_TRUE(list->entries[1].isFree());
    EXPECT_EQ(list->entries[2].countdown, 3);
    EXPECT_EQ(list->find(6, 6), 2);
    EXPECT_FALSE(list->removeCell(9, 9));
}

// ---- the savegame block

class MinesSaveTest : public MinesTest {
  protected:
    // Three timed mines, the first one gone and the others counted down once.
    void fillList() {
        // Leaves first at 1, end at 3 and both remaining countdowns at 2, so the block has a free
        // entry in front and no field that matches a fresh list.
        ASSERT_TRUE(layMine(6, 7, 0, MINE_KIND_TIMED));
        ASSERT_TRUE(layMine(8, 9, 0, MINE_KIND_TIMED));
        ASSERT_TRUE(layMine(30, 31, 0, MINE_KIND_TIMED));
        ASSERT_TRUE(removeMine(6, 7, 0));
        tickTimedMines();
    }
    Bytes saved() {
        {
            // The inner scope closes the stream before the file is read back, so all bytes are on
            // disk by then.
            FileStream out;
            EXPECT_NE(out.open(path("mines.sav").c_str(), OPEN_CREATE), 0u);
            EXPECT_TRUE(saveMines(out));
        }
        return readFile("mines.sav");
    }
    bool loadFrom(const Bytes& bytes) {
        writeFile("mines.sav", bytes);
        FileStream in;
        EXPECT_NE(in.open(path("mines.sav").c_str(), OPEN_READ), 0u);
        return loadMines(in);
    }
    static void putWord(Bytes& bytes, size_t offset, int32_t value) {
        storeU32LE(bytes.data() + offset, static_cast<uint32_t>(value));
    }
    // Two index words take 8 bytes, then come 12 bytes for each entry: x, y, countdown. Word 2 of
    // entry 1 is at 8 + 12 + 8 = 28.
    static size_t entryOffset(int32_t i, int32_t word) { return 8 + 12 * static_cast<size_t>(i) + 4 * word; }
};

TEST_F(MinesSaveTest, TheBlockHoldsBothIndexesAndEveryEntryField) {
    fillList();
    const Bytes bytes = saved();
    // 8 bytes of indexes and 1024 entries of 12 bytes. The size does not depend on how many
    // entries are in use.
    ASSERT_EQ(bytes.size(), 12296u);
    EXPECT_EQ(loadU32LE(bytes.data() + 0), 1u);
    EXPECT_EQ(loadU32LE(bytes.data() + 4), 3u);
    EXPECT_EQ(loadU32LE(bytes.data() + entryOffset(0, 0)), 0u);
    EXPECT_EQ(loadU32LE(bytes.data() + entryOffset(1, 0)), 8u);
    EXPECT_EQ(loadU32LE(bytes.data() + entryOffset(1, 1)), 9u);
    EXPECT_EQ(loadU32LE(bytes.data() + entryOffset(1, 2)), static_cast<uint32_t>(testMines().explDelay - 1));
    EXPECT_EQ(loadU32LE(bytes.data() + entryOffset(2, 0)), 30u);
    EXPECT_EQ(loadU32LE(bytes.data() + entryOffset(2, 1)), 31u);
    // Entries from end on are written as zeros, which the loader also demands of them.
    for (int32_t i = 3; i < MINE_LIST_SIZE; ++i)
        for (int32_t word = 0; word < 3; ++word)
            ASSERT_EQ(loadU32LE(bytes.data() + entryOffset(i, word)), 0u) << i;
}

TEST_F(MinesSaveTest, ALoadedBlockGivesBackTheSameList) {
    fillList();
    const Bytes bytes = saved();
    // Empties only the list. The mines stay in the map's cells, and the restored entries need them
    // there to go off below.
    mineList.clear();
    ASSERT_TRUE(loadFrom(bytes));
    EXPECT_EQ(mineList.first, 1);
    EXPECT_EQ(mineList.end, 3);
    EXPECT_EQ(saved(), bytes);
    // The restored list goes on counting where it stopped.
    for (int32_t tick = 0; tick < testMines().explDelay; ++tick)
        tickTimedMines();
    EXPECT_FALSE(hasMine(8, 9));
    EXPECT_FALSE(hasMine(30, 31));
    EXPECT_EQ(mineList.end, 0);
}

TEST_F(MinesSaveTest, ADamagedBlockIsRefusedAndLeavesTheListAlone) {
    fillList();
    const Bytes good = saved();
    // The undamaged block has first 1 and end 3, so a first of 4 crosses end, entry 0 lies before
    // the range and entry 3 just after it. A countdown of 4 exceeds the delay of 3. The huge
    // column has to be caught by a range check before any cell index is computed from it.
    const struct {
        const char* name;
        std::function<void(Bytes&)> damage;
    } cases[] = {
        {"first after end", [](Bytes& b) { putWord(b, 0, 4); }},
        {"negative first", [](Bytes& b) { putWord(b, 0, -1); }},
        {"end past the list", [](Bytes& b) { putWord(b, 4, 1025); }},
        {"negative end", [](Bytes& b) { putWord(b, 4, -3); }},
        {"an entry before first", [](Bytes& b) { putWord(b, entryOffset(0, 0), 7); }},
        {"an entry at end", [](Bytes& b) { putWord(b, entryOffset(3, 2), 1); }},
        {"a cell left of the map", [](Bytes& b) { putWord(b, entryOffset(1, 0), -1); }},
        {"a cell below the map", [](Bytes& b) { putWord(b, entryOffset(2, 1), MAP_CELLS); }},
        {"a cell outside the grid", [](Bytes& b) { putWord(b, entryOffset(2, 0), 0x7FFFFFFF); }},
        {"a negative countdown", [](Bytes& b) { putWord(b, entryOffset(1, 2), -1); }},
        {"a countdown past the delay", [](Bytes& b) { putWord(b, entryOffset(1, 2), 4); }},
        {"a short block", [](Bytes& b) { b.pop_back(); }},
        {"no block", [](Bytes& b) { b.clear(); }},
    };
    for (const auto& c : cases) {
        Bytes bytes = good;
        c.damage(bytes);
        EXPECT_FALSE(loadFrom(bytes)) << c.name;
        // Saving again and comparing all bytes shows that the block is checked in full before any
        // of it reaches mineList.
        EXPECT_EQ(saved(), good) << c.name << ": the list changed";
    }
}

TEST_F(MinesSaveTest, AListEndingAtTheLastEntryLoadsAndEmptiesSafely) {
    // Built by hand, because add stops at 1023 entries and could not fill the last one. All other
    // entries are zero, as the loader requires, and the block loads though no mine lies in cell 9,
    // 9.
    Bytes bytes(MINE_LIST_BLOCK_BYTES, 0);
    putWord(bytes, 0, 1023);
    putWord(bytes, 4, 1024);
    putWord(bytes, entryOffset(1023, 0), 9);
    putWord(bytes, entryOffset(1023, 1), 9);
    putWord(bytes, entryOffset(1023, 2), 2);
    ASSERT_TRUE(loadFrom(bytes));
    EXPECT_FALSE(mineList.add(10, 10, 1)) << "no room after the last entry";
    // The only entry is the last of the array, so the step over free entries has to stop at its
    // end and not read an entry 1024.
    EXPECT_TRUE(mineList.removeCell(9, 9));
    EXPECT_EQ(mineList.first, 0);
    EXPECT_EQ(mineList.end, 0);
}

} // namespace
