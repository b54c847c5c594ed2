/*
 * Prints the benchmark's closing tables to standard output from figures that the runs have already
 * gathered; nothing is measured here. The armoured report gives one line per battle, fits a line
 * through the load times and sets the largest battle against its goals. The mixed report builds
 * rows from pairs of battles, a mixed one and an armoured one of the same size, first per unit and
 * then per further unit between two sizes. A figure of 0 means not measured throughout, and that
 * state is carried beside the numbers so that an absent figure cannot pass a goal. The maps hold
 * pointers to figures owned by the battles, so both reports must run before those battles are
 * destroyed.
 */
#include "bench/savegame/savegame_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// The armoured battles' goals, measured against zlib's default level on the same bytes.
constexpr double SIZE_GOAL = 1.5;
// Serves two ratios: the save against zlib's compression, and the load's added part against zlib's
// inflation.
constexpr double TIME_GOAL = 3.0;
// The mixed battle's goal: each figure per unit within this factor of the armoured battle's.
constexpr double MIX_GOAL = 1.5;

// Gives 0 when the divisor was not measured, so the tables print a plain 0 and not an infinity or
// NaN. Callers must therefore tell a real ratio from this 0 by a separate flag.
double ratio(double part, double whole) {
    return whole > 0 ? part / whole : 0;
}

// The flag is tested before the goal because an unmeasured ratio is 0, which would otherwise count
// as met. A figure equal to the goal is met.
const char* verdict(double figure, double goal, bool measured) {
    return !measured ? "not measured" : figure <= goal ? "met" : "NOT met";
}

// Load linear in units: the cost of each further vehicle between two sizes, and the least-squares
// line through the fastest loads (Google Benchmark's oN fit has no constant term, and the session's
// start costs the same at every size).
void printLoadLine(const std::map<int32_t, const BattleFigures*>& battles) {
    std::vector<std::pair<double, double>> points; // vehicles, seconds
    // The map iterates in ascending order of its unique keys, so the points are sorted by vehicles
    // and no two share a count. The divisions below rely on that.
    for (const auto& [vehicles, figures] : battles)
        if (figures->loadSeconds > 0)
            points.emplace_back(vehicles, figures->loadSeconds);
    // Starts at the second point, so with no points or one it prints nothing. For example, loads
    // of 0.010 s at 500 vehicles and 0.015 s at 1,000 give 1e6 * 0.005 / 500 = 10 us per further
    // vehicle.
    for (size_t i = 1; i < points.size(); ++i)
        std::printf("load from %.0f to %.0f vehicles: %.1f us per further vehicle\n", points[i - 1].first,
                    points[i].first,
                    1e6 * (points[i].second - points[i - 1].second) /
                        (points[i].first - points[i - 1].first));
    // A single point has no variance, and the slope would be 0 divided by 0.
    if (points.size() < 2)
        return;
    double meanN = 0;
    double meanT = 0;
    for (const auto& [n, t] : points) {
        meanN += n / static_cast<double>(points.size());
        meanT += t / static_cast<double>(points.size());
    }
    // Sums over the points, not averages: the common divisor would cancel in the slope.
    double covariance = 0;
    double variance = 0;
    for (const auto& [n, t] : points) {
        covariance += (n - meanN) * (t - meanT);
        variance += (n - meanN) * (n - meanN);
    }
    const double slope = covariance / variance;
    // The least-squares line passes through the point of both means, which fixes the constant once
    // the slope is known.
    const double constant = meanT - slope * meanN;
    // The deviation is relative to the measured time, which is above 0 because unmeasured loads
    // were left out of the points.
    double worst = 0;
    for (const auto& [n, t] : points)
        worst = std::max(worst, std::abs(t - (constant + slope * n)) / t);
    std::printf("load fitted: %.1f ms + %.1f us per vehicle; farthest load from the line: %.1f%%\n",
                1e3 * constant, 1e6 * slope, 100 * worst);
}

void printArmourGoals(int32_t vehicles, const BattleFigures& f) {
    const double sizeRatio = ratio(static_cast<double>(f.diskBytes), static_cast<double>(f.zlibBytes));
    const double saveRatio = ratio(f.saveSeconds, f.zlibCompressSeconds);
    // The start from the mission is subtracted so that only the savegame's own share of the load
    // is held against the inflation; its verdict therefore needs all three times.
    const double addedRatio = ratio(f.loadSeconds - f.missionStartSeconds, f.zlibInflateSeconds);
    std::printf("goals at %d vehicles:\n", vehicles);
    std::printf("  size on disk / zlib's size        %7.3f  goal <= %.1f  %s\n", sizeRatio, SIZE_GOAL,
                verdict(sizeRatio, SIZE_GOAL, f.zlibBytes > 0 && f.diskBytes > 0));
    std::printf("  save / zlib's compression         %7.3f  goal <= %.1f  %s\n", saveRatio, TIME_GOAL,
                verdict(saveRatio, TIME_GOAL, f.saveSeconds > 0 && f.zlibCompressSeconds > 0));
    std::printf("  load's added part / zlib's inflate %6.3f  goal <= %.1f  %s\n", addedRatio, TIME_GOAL,
                verdict(addedRatio, TIME_GOAL,
                        f.loadSeconds > 0 && f.missionStartSeconds > 0 && f.zlibInflateSeconds > 0));
    std::printf(
        "  whole load / zlib's inflate       %7.1f  (no goal: descriptions, graphics and the map view\n"
        "                                             load alike from a mission)\n",
        ratio(f.loadSeconds, f.zlibInflateSeconds));
}

// Whether a row of the mix against the vehicles has figures to compare.
enum class RowState { MEASURED, MISSING, NO_GROWTH };

// One figure of the mix per unit (or per further unit) against the armoured battle's.
struct PerUnitRow {
    const char* name;
    const char* unit;
    // 1 for byte counts, 1e6 for times, which are kept in seconds and printed in microseconds.
    double scale; // from the figure per unit to the unit printed
    // This and the armoured value are totals, or growths between two sizes; printRows divides them
    // by the units.
    double mix;
    double armour;
    RowState state;
};

// The figures of the battles that a row reads: each may be missing.
struct RowSources {
    const BattleFigures* mix;
    const BattleFigures* armour;
    // Setting either of the two smaller battles turns the row into one per further unit.
    const BattleFigures* mixFrom = nullptr; // per further unit: the smaller battles
    const BattleFigures* armourFrom = nullptr;
};

// A figure of a battle, and whether it was measured.
using Figure = std::pair<double, bool>;
using FigureOf = Figure (*)(const BattleFigures&);

// A missing battle reads as an unmeasured figure, so the row needs no null checks of its own.
Figure figureOf(const BattleFigures* figures, FigureOf read) {
    return figures != nullptr ? read(*figures) : Figure{0, false};
}

// The row of a figure: per unit of the larger battles alone, per further unit when the smaller ones
// are given.
PerUnitRow makeRow(const char* name, const char* unit, double scale, const RowSources& from, FigureOf read) {
    const Figure mix = figureOf(from.mix, read);
    const Figure armour = figureOf(from.armour, read);
    // One smaller battle is enough to ask for growth: if its counterpart is null, the row becomes
    // MISSING and does not fall back to a cost per unit.
    const bool further = from.mixFrom != nullptr || from.armourFrom != nullptr;
    // Without smaller battles the subtrahend is a 0 marked as measured, so the growth is the whole
    // figure and the row is not taken for missing.
    const Figure mixFrom = further ? figureOf(from.mixFrom, read) : Figure{0, true};
    const Figure armourFrom = further ? figureOf(from.armourFrom, read) : Figure{0, true};
    const double mixGrowth = mix.first - mixFrom.first;
    const double armourGrowth = armour.first - armourFrom.first;
    const bool measured = mix.second && armour.second && mixFrom.second && armourFrom.second;
    // Missing is tested first, since an unmeasured 0 could also look like no growth. NO_GROWTH can
    // occur in a row per unit as well, when the load's added part is 0 or less.
    const RowState state = !measured                             ? RowState::MISSING
                           : mixGrowth <= 0 || armourGrowth <= 0 ? RowState::NO_GROWTH
                                                                 : RowState::MEASURED;
    return {name, unit, scale, mixGrowth, armourGrowth, state};
}

const char* rowVerdict(const PerUnitRow& row, double factor) {
    switch (row.state) {
    case RowState::MISSING:
        return "not measured";
    case RowState::NO_GROWTH:
        return "no growth to compare";
    case RowState::MEASURED:
        break;
    }
    return verdict(factor, MIX_GOAL, true);
}

// The units are the divisor and must be above 0: the battle's size, or the difference of two
// sizes. If a save takes 0.018 s at 1,000 units and 0.030 s at 2,000, the row per further unit
// shows 1e6 * 0.012 / 1,000 = 12 us.
void printRows(const RowSources& from, int32_t units) {
    // The readers capture nothing, which lets them convert to the plain function pointer FigureOf.
    const FigureOf raw = [](const BattleFigures& f) {
        return Figure{static_cast<double>(f.rawBytes), f.rawBytes > 0};
    };
    const FigureOf disk = [](const BattleFigures& f) {
        return Figure{static_cast<double>(f.diskBytes), f.diskBytes > 0};
    };
    const FigureOf save = [](const BattleFigures& f) { return Figure{f.saveSeconds, f.saveSeconds > 0}; };
    const FigureOf load = [](const BattleFigures& f) { return Figure{f.loadSeconds, f.loadSeconds > 0}; };
    // A difference of two times, so it counts as measured only when both are; its value alone
    // could not tell.
    const FigureOf added = [](const BattleFigures& f) {
        return Figure{f.loadSeconds - f.missionStartSeconds, f.loadSeconds > 0 && f.missionStartSeconds > 0};
    };
    const PerUnitRow rows[] = {
        makeRow("savegame raw", "bytes", 1, from, raw),
        makeRow("savegame on disk", "bytes", 1, from, disk),
        makeRow("save", "us", 1e6, from, save),
        makeRow("load", "us", 1e6, from, load),
        makeRow("load's added part", "us", 1e6, from, added),
    };
    std::printf("  %-20s %10s %10s %-5s %8s\n", "", "mix", "vehicles", "", "mix/veh");
    for (const PerUnitRow& row : rows) {
        const double mix = row.scale * row.mix / units;
        const double armour = row.scale * row.armour / units;
        // Only a MEASURED row has two positive values to divide; the others print 0 and rowVerdict
        // gives the reason.
        const double factor = row.state == RowState::MEASURED ? ratio(mix, armour) : 0;
        std::printf("  %-20s %10.2f %10.2f %-5s %8.3f  goal <= %.1f  %s\n", row.name, mix, armour, row.unit,
                    factor, MIX_GOAL, rowVerdict(row, factor));
    }
}

// Null when no armoured battle of this size was made, as when the benchmarks are filtered; the
// rows then say not measured.
const BattleFigures* armourOf(const std::map<int32_t, const BattleFigures*>& armour, int32_t vehicles) {
    const auto found = armour.find(vehicles);
    return found != armour.end() ? found->second : nullptr;
}

void printMixBattle(int32_t units, const MixReportFigures& mix) {
    const BattleFigures& f = *mix.figures;
    const MixedFieldPlacement& p = mix.placed;
    std::printf("  %d units: put on the field before the first tick %d trains of %d wagons, %d garrisoned\n"
                "    houses, %d planes launched; at the save %d units in the unit list (turrets count apart\n"
                "    from their wagons), %d planes in the air, shots %s\n",
                units, p.trains, p.wagons, p.garrisonedHouses, p.planesInAir, f.unitsAtSave, f.planesAtSave,
                f.shotsAtSave ? "flying" : "none");
}

} // namespace

void printArmourReport(const std::map<int32_t, const BattleFigures*>& battles) {
    // Also guards the rbegin below, which must not be dereferenced on an empty map.
    if (battles.empty())
        return;
    std::printf(
        "\nsavegames of armoured battles on the 512 x 512 open field, saved after %d ticks (fastest runs)\n",
        PLAY_TICKS);
    std::printf("%6s %6s %6s %9s %9s %9s %9s %9s %9s %9s %7s %9s %9s\n", "units", "in list", "shots",
                "raw KiB", "disk KiB", "zlib KiB", "size/zl", "save ms", "zl pk ms", "load ms", "start ms",
                "added ms", "zl in ms");
    for (const auto& [vehicles, figures] : battles) {
        const BattleFigures& f = *figures;
        std::printf("%6d %6d %6s %9.1f %9.1f %9.1f %9.3f %9.1f %9.1f %9.1f %7.1f %9.1f %9.2f\n", vehicles,
                    f.unitsAtSave, f.shotsAtSave ? "flying" : "none", f.rawBytes / 1024.0,
                    f.diskBytes / 1024.0, f.zlibBytes / 1024.0,
                    ratio(static_cast<double>(f.diskBytes), static_cast<double>(f.zlibBytes)),
                    1e3 * f.saveSeconds, 1e3 * f.zlibCompressSeconds, 1e3 * f.loadSeconds,
                    1e3 * f.missionStartSeconds, 1e3 * (f.loadSeconds - f.missionStartSeconds),
                    1e3 * f.zlibInflateSeconds);
    }
    std::printf(
        "in list: units in the unit list at the save (crews ride inside their vehicles); raw: head and\n"
        "body uncompressed; disk: the savegame file; zlib: zlib's default level on the raw bytes;\n"
        "save: SaveGame::write; zl pk / zl in: zlib's compression / inflation of the raw bytes;\n"
        "load: the session's start from the savegame; start: the same battle's start from its\n"
        "mission; added: load minus start, the part of the load the savegame adds.\n");
    printLoadLine(battles);
    // The map is ordered by size, so its last entry is the largest battle; the goals are printed
    // for that one alone.
    const auto largest = battles.rbegin();
    printArmourGoals(largest->first, *largest->second);
}

void printMixReport(const std::map<int32_t, MixReportFigures>& mix,
                    const std::map<int32_t, const BattleFigures*>& armour) {
    if (mix.empty())
        return;
    std::printf(
        "\nsavegames of the demo's mix on the 512 x 512 open field, saved after %d ticks (fastest runs)\n",
        PLAY_TICKS);
    std::printf("  every 100 units of a side: %d soldiers, %d towed guns, %d vehicles, %d farmhouses (half\n"
                "  garrisoned), %d wagons, %d planes in the air\n",
                MIXED_FIELD_SHARES.soldiers, MIXED_FIELD_SHARES.guns, MIXED_FIELD_SHARES.vehicles,
                MIXED_FIELD_SHARES.houses, MIXED_FIELD_SHARES.wagons, MIXED_FIELD_SHARES.planes);
    for (const auto& [units, figures] : mix)
        printMixBattle(units, figures);
    const auto& [largest, largestFigures] = *mix.rbegin();
    std::printf("per unit at %d units, against the armoured battle of %d vehicles:\n", largest, largest);
    printRows({.mix = largestFigures.figures, .armour = armourOf(armour, largest)}, largest);
    // With a single size the smallest and the largest are the same battle, and the difference used
    // as divisor would be 0.
    if (mix.size() > 1) {
        const auto& [smallest, smallestFigures] = *mix.begin();
        std::printf(
            "per further unit from %d to %d units, against the armoured battles of %d and %d vehicles:\n",
            smallest, largest, smallest, largest);
        printRows({.mix = largestFigures.figures,
                   .armour = armourOf(armour, largest),
                   .mixFrom = smallestFigures.figures,
                   .armourFrom = armourOf(armour, smallest)},
                  largest - smallest);
    }
    std::printf(
        "load: the session's start from the savegame; load's added part: load minus the battle's start\n"
        "from its mission (for the mix with its trains, garrisons and sorties put on the field, as before\n"
        "the first tick); a figure not measured is 0; no growth: a figure did not grow from the smaller\n"
        "battle to the larger, or the load's added part is not above 0.\n");
}
