#pragma once
// The savegame benchmark's clock: the process's processor time, since the machine is shared and the
// wall clock would count the time other programs took from this one. The program does nothing else
// while it is read.
#include <algorithm>
#include <time.h>

inline double processorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

inline double secondsSince(double begin) {
    return processorSeconds() - begin;
}

// Keeps the fastest time of every run of a figure, over repetitions too; 0 is not measured.
inline void keepFastest(double& figure, double seconds) {
    figure = figure == 0 ? seconds : std::min(figure, seconds);
}
