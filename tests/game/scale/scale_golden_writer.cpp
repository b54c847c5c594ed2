// Prints the golden record of the scale battles and the bench maps' plans (scale_golden.h) from the
// code as it stands: every battle's GOLDEN_TICKS ticks, then every plan.
#include "tests/game/scale/scale_golden.h"

#include <cstdio>
#include <vector>

int main() {
    std::printf(
        "# The world after every tick of the scale battles and the routes of plans on the bench maps,\n"
        "# from an honest run of the code (tests/game/scale/scale_golden.h). Made by the optimised\n"
        "# build's writer:\n"
        "#   build/default/tests/scale_golden_writer > tests/game/scale/scale_golden.txt\n"
        "# Make it again only when the rules of the battle or of the path search change on purpose,\n"
        "# never to make the golden test pass after work on speed.\n");
    for (const GoldenBattle& battle : GOLDEN_BATTLES) {
        std::vector<std::string> lines;
        if (!recordBattle(battle.setup, GOLDEN_TICKS,
                          [&](const std::string& line) { lines.push_back(line); })) {
            std::fprintf(stderr, "scale_golden_writer: the battle %s could not be built\n", battle.name);
            return 1;
        }
        std::printf("battle %s %zu\n", battle.name, lines.size());
        for (const std::string& line : lines)
            std::printf("%s\n", line.c_str());
    }
    const std::vector<std::string> plans = recordPlans();
    std::printf("plans %zu\n", plans.size());
    for (const std::string& line : plans)
        std::printf("%s\n", line.c_str());
    return 0;
}
