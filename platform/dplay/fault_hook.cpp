#include "platform/dplay/fault_hook.h"

DPlayFaultHook::DPlayFaultHook(const DPlayFaults& faults) : faults_(faults), state_(faults.seed) {
    // xorshift stays at 0 forever; any other fixed start keeps what each seed damages stable.
    if (state_ == 0) {
        state_ = 0x9E3779B9u;
    }
}

uint32_t DPlayFaultHook::draw() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_ % 1000;
}

DPlayFaultVerdict DPlayFaultHook::next() {
    DPlayFaultVerdict verdict;
    ++stats_.sent;
    // Three draws for every message whatever the outcome, so one decision never shifts the others.
    const uint32_t lose = draw();
    const uint32_t duplicate = draw();
    const uint32_t reorder = draw();
    if (lose < faults_.losePerMille) {
        verdict.lose = true;
        ++stats_.lost;
        return verdict;
    }
    if (duplicate < faults_.duplicatePerMille) {
        verdict.duplicate = true;
        ++stats_.duplicated;
    }
    if (reorder < faults_.reorderPerMille) {
        verdict.holdBack = true;
        ++stats_.reordered;
    }
    return verdict;
}
