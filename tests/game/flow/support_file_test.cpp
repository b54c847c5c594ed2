// The mission's support entries as the game reads "XCHNG\TOGAME\mis_support" from the writer's files:
// each line's crew and then passenger records follow that line; lines and records that name no unit
// description are skipped alike on every peer; a file that cannot hold what it announces, ends early
// or is missing fails the mission's start.
#include "game/flow/arrival.h"
#include "game/flow/flow.h"
#include "tests/game/flow/support_world.h"
#include "tests/game/kinds/van_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
namespace sw = support_world;

// Writes a mission's support entries to the game folder, loads them with the game's reader and
// compares the resulting table as text. The read cases expect a table and a number of logged
// skips; the fail cases expect a refused load, a log line and no entries left. Both tables of
// cases share one log and the static support state, so the log is cleared before each load and a
// successful load is freed before the next.
class SupportFileTest : public VanWorld {
  protected:
    ~SupportFileTest() override { freeSupport(); }

    // Each table entry's lines as "name(crew names|passenger names)", "-" for an empty entry.
    static std::vector<std::string> tableLines() {
        std::vector<std::string> text;
        for (const SupportEntry* entry : Support::table) {
            // A slot without an entry and an entry without lines read the same, so one expected
            // table serves both failed loads and empty missions.
            if (entry == nullptr || entry->lines.empty()) {
                text.emplace_back("-");
                continue;
            }
            std::string lines;
            for (const SupportUnitLine& line : entry->lines) {
                lines += std::string(line.desc->name) + "(";
                // Each name is followed by a space and the bar is written even without occupants,
                // so expected texts need the same spacing: "fx_van(fx_gunner |)" for one crew
                // member.
                for (const SupportMember& member : line.crew)
                    lines += std::string(member.desc->name) + " ";
                lines += "|";
                for (const SupportMember& member : line.passengers)
                    lines += std::string(member.desc->name) + " ";
                lines += ")";
            }
            text.push_back(lines);
        }
        return text;
    }
    static std::vector<std::string> expectedTable(const std::vector<std::pair<int32_t, std::string>>& set) {
        // Slots the case does not mention are expected empty, so a line that lands in the wrong
        // entry fails too.
        std::vector<std::string> text(SUPPORT_ENTRY_COUNT, "-");
        for (const auto& [number, lines] : set)
            text[number] = lines;
        return text;
    }
};

struct ReadCase {
    const char* name;
    MissionSupport support;
    std::vector<std::pair<int32_t, std::string>> table;
    // Log lines expected from the reader; a line skipped together with its crew counts once.
    int32_t skippedLines;
};

SupportLineEntry badIndexLine() {
    SupportLineEntry line = sw::line("fx_van", 0, {"fx_gunner"});
    // The index replaces what the name would give, while the crew record stays in the file for the
    // reader to step over.
    line.nameIndex = 999;
    return line;
}

SupportLineEntry badCrewLine() {
    SupportLineEntry line = sw::line("fx_van", 0, {"fx_gunner", "fx_gunner"});
    // Only the first of the two crew records is spoiled, so one gunner must remain on the van.
    line.crew[0].nameIndex = 999;
    return line;
}

// In the second case the bad line brings a gunner as crew. If the reader skipped the line but not
// that record, the following bytes would be taken for the wrong thing and the plain fx_gunner line
// would not come out.
const ReadCase READ_CASES[] = {
    {"a line's crew and then its passengers follow it, before the next line",
     {.entries = {{},
                  {},
                  {},
                  {.lines = {sw::line("fx_van", 0, {"fx_gunner"}, {"fx_gunner", "fx_rifleman"}),
                             sw::line("fx_atg")}}}},
     {{3, "fx_van(fx_gunner |fx_gunner fx_rifleman )fx_atg(|)"}},
     0},
    {"a line whose name index lies past the names is skipped with its records",
     {.entries = {{.lines = {badIndexLine(), sw::line("fx_gunner")}}}},
     {{0, "fx_gunner(|)"}},
     1},
    {"a line naming no unit description is skipped",
     {.entries = {{.lines = {sw::line("nosuchunit", 0, {"fx_gunner"}), sw::line("fx_atg")}}}},
     {{0, "fx_atg(|)"}},
     1},
    {"a crew record naming nothing is dropped, its line kept",
     {.entries = {{.lines = {badCrewLine()}}}},
     {{0, "fx_van(fx_gunner |)"}},
     1},
};

TEST_F(SupportFileTest, TheReaderTakesEachLineWithItsRecordsAndSkipsWhatNamesNothing) {
    for (const ReadCase& c : READ_CASES) {
        SCOPED_TRACE(c.name);
        log_.clear();
        ASSERT_TRUE(sw::loadEntries(path(GAME), c.support));
        EXPECT_EQ(tableLines(), expectedTable(c.table));
        EXPECT_EQ(static_cast<int32_t>(log_.linesStartingWith("RESERV: support entry").size()),
                  c.skippedLines);
        freeSupport();
    }
}

struct FailCase {
    const char* name;
    MissionSupport support;
    // How much of the written file reaches the reader: all of it, its first bytes, or no file.
    ExchangeCut cut;
    // The start of the log line that the failed load must leave.
    const char* box;
};

SupportEntryRecord overCountedEntry() {
    SupportEntryRecord entry{.lines = {sw::line("fx_gunner")}};
    // The file holds one line but announces 1000.
    entry.lineCount = 1000;
    return entry;
}

// More lines than a savegame can count for one entry, each of them in the file.
SupportEntryRecord tooManyLinesEntry() {
    // The count is true to the file here, so only the limit on lines can refuse it.
    return SupportEntryRecord{
        .lines = std::vector<SupportLineEntry>(SUPPORT_LINES_MOST + 1, sw::line("fx_gunner"))};
}

SupportEntryRecord overCrewedEntry() {
    SupportEntryRecord entry{.lines = {sw::line("fx_van")}};
    // The van has no crew records at all, so the announced 200 run past the end of the file.
    entry.lines[0].crewCount = 200;
    return entry;
}

const FailCase FAIL_CASES[] = {
    {"a missing file", {}, ExchangeCut::missing(), "RESERV: no togame.support"},
    {"a file that ends inside its 64 entries",
     {},
     ExchangeCut::firstBytes(100),
     "RESERV: damaged togame.support"},
    {"a line count the file cannot hold",
     {.entries = {overCountedEntry()}},
     ExchangeCut::whole(),
     "RESERV: damaged togame.support"},
    {"more lines than an entry counts",
     {.entries = {tooManyLinesEntry()}},
     ExchangeCut::whole(),
     "RESERV: damaged togame.support"},
    {"a crew count the file cannot hold",
     {.entries = {{}, overCrewedEntry()}},
     ExchangeCut::whole(),
     "RESERV: damaged togame.support"},
};

TEST_F(SupportFileTest, AFileThatCannotHoldItsEntriesFailsTheStart) {
    for (const FailCase& c : FAIL_CASES) {
        SCOPED_TRACE(c.name);
        log_.clear();
        EXPECT_FALSE(sw::loadEntries(path(GAME), c.support, c.cut));
        EXPECT_FALSE(log_.linesStartingWith(c.box).empty());
        // This also lets the next case start clean without a call to freeSupport.
        EXPECT_TRUE(Support::entries.empty()) << "nothing of a failed read is kept";
        EXPECT_EQ(tableLines(), expectedTable({}));
    }
}

TEST_F(SupportFileTest, TheVisitorSeesEveryLineCrewAndPassengerDescription) {
    ASSERT_TRUE(sw::loadEntries(
        path(GAME), {.entries = {{.lines = {sw::line("fx_van", 0, {"fx_gunner"}, {"fx_rifleman"})}},
                                 {.lines = {sw::line("fx_atg")}}}}));
    // Static, so the lambda can use it without a capture; it is cleared because it would keep
    // names from an earlier run of the test.
    static std::vector<std::string> seen;
    seen.clear();
    EXPECT_TRUE(visitSupportUnitDescs([](UnitDesc& desc) {
        seen.emplace_back(desc.name);
        return true;
    }));
    // Sorting leaves the order of the visits open; only the set of descriptions is checked.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"fx_atg", "fx_gunner", "fx_rifleman", "fx_van"}));
    // A visitor that answers false makes the whole visit answer false.
    EXPECT_FALSE(visitSupportUnitDescs([](UnitDesc&) { return false; }));
}

} // namespace
