/*
 * Writes the basic description set to disk, then loads it back through the game's readers, with
 * graphics and animations on request.
 */
#include "tests/tools/desc/basic_set_fixture.h"

#include "tools/desc/basic_descriptions.h"

#include <gtest/gtest.h>

void BasicSetTest::loadBasicSet(BasicSetSteps steps) {
    writeBasicSet();
    // A failed ASSERT leaves only writeBasicSet itself, so loading must be held back here.
    if (!HasFatalFailure())
        loadWrittenSet(steps);
}

void BasicSetTest::writeBasicSet() {
    ASSERT_TRUE(writeBasicDescriptions(root_ + "/game"));
}

void BasicSetTest::loadWrittenSet(BasicSetSteps steps) {
    remount();
    ASSERT_TRUE(loadMiscDesc());
    ASSERT_TRUE(readAndLinkDescriptionKinds());
    if (steps.graphics) {
        ASSERT_TRUE(unitsKind().loadGraphicsAll());
    }
    if (steps.animations) {
        ASSERT_TRUE(loadAnimations());
    }
    EXPECT_TRUE(log_.linesStartingWith("---------Error").empty());
}
