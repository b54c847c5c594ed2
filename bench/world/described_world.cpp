/*
 * Sets up the description data a benchmark world needs and takes it down again. Opening fills the
 * data folder, starts the services, then reads and links the descriptions, stopping at the first
 * failure. Closing, which the destructor also does, runs backwards from the units to the services.
 */
#include "bench/world/described_world.h"

#include "game/units/unit_registry.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/unit_desc.h"

#include <cstdio>
#include <string>

namespace {

// Frees what loadDescriptions read.
void freeDescriptions() {
    // The reverse of the order in which loadDescriptions reads the kinds.
    DescKind* descKinds[] = {&aviaKind(), &unitsKind(), &shotsKind(), &explosionsKind(), &animatKind()};
    for (DescKind* kind : descKinds) {
        kind->freeGraphicsAll();
        kind->freeAll();
    }
}

// The session's description steps: the misc tables, every kind read, every kind linked, the
// units' information files.
bool loadDescriptions(const char* bench) {
    if (!loadMiscDesc()) {
        std::fprintf(stderr, "%s bench: the misc tables did not load\n", bench);
        return false;
    }
    DescKind* kinds[] = {&animatKind(), &explosionsKind(), &shotsKind(), &unitsKind(), &aviaKind()};
    for (DescKind* kind : kinds)
        if (!kind->loadList()) {
            std::fprintf(stderr, "%s bench: a description list did not load\n", bench);
            return false;
        }
    // A second loop, so that linking starts only once every kind's list is in memory.
    for (DescKind* kind : kinds)
        if (!kind->linkAll()) {
            std::fprintf(stderr, "%s bench: the descriptions did not link\n", bench);
            return false;
        }
    return unitsKind().loadGraphicsAll();
}

} // namespace

// Only the pointer is kept for the messages, so the string must outlive this object.
DescribedWorld::DescribedWorld(const char* bench)
    : bench_(bench), folder_(("zq-" + std::string(bench) + "bench").c_str()) {}

DescribedWorld::~DescribedWorld() {
    close();
}

bool DescribedWorld::open() {
    if (!folder_.fill(true)) {
        std::fprintf(stderr, "%s bench: cannot write its data folder\n", bench_);
        return false;
    }
    // Set before the services start, so close also cleans up after a later step fails.
    opened_ = true;
    return startScaleServices() && loadDescriptions(bench_);
}

void DescribedWorld::close() {
    if (!opened_)
        return;
    // Makes a second close, such as the destructor's, return at once.
    opened_ = false;
    resetUnitRegistry();
    freeDescriptions();
    stopScaleServices();
}

UnitDesc* findUnitDesc(const char* name) {
    Desc* found = nullptr;
    // The cast also gives null for a description that is not a UnitDesc.
    return unitsKind().find(name, &found, DescNone::REFUSED) ? dynamic_cast<UnitDesc*>(found) : nullptr;
}
