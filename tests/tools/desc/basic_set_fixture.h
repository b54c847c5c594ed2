#pragma once
// The description tests on the basic description set: the set written by the tools into the test's
// game folder and read by the game's own loaders in the session's order, and its unit descriptions
// looked up by name.
#include "game/world/desc/desc.h"
#include "tests/game/world/desc/desc_fixture.h"

#include <string>

// The loader steps after reading and linking every kind, for the tests that need them.
struct BasicSetSteps {
    bool graphics = false;   // every unit kind's graphics
    bool animations = false; // every animation file's header, palette and timing
};

class BasicSetTest : public DescTest {
  protected:
    // Writes the basic set, mounts it, loads the misc tables, reads and links every kind, then takes
    // the further steps asked for; asserts each step and that no line was reported as an error.
    void loadBasicSet(BasicSetSteps steps = {});
    // The same in two halves, for tests that vary the written set before it is read.
    void writeBasicSet();
    void loadWrittenSet(BasicSetSteps steps = {});

    // The loaded unit description of the name as a D; null when there is none or it is another kind.
    template <class D> static D* findUnit(const std::string& name) {
        Desc* found = nullptr;
        if (!unitsKind().find(name.c_str(), &found, DescNone::REFUSED))
            return nullptr;
        return dynamic_cast<D*>(found);
    }
};
