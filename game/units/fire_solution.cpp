#include "game/units/fire_solution.h"

FireSolution g_fireSolution;
