#include "tests/tools/desc/basic_set_fixture.h"

#include "tools/desc/basic_descriptions.h"

#include <gtest/gtest.h>

void BasicSetTest::loadBasicSet(BasicSetSteps steps) {
    ASSERT_TRUE(writeBasicDescriptions(root_ + "/game"));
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
