/*
 * Checks that a screen group hands each call to its children in the order they were added and
 * makes one command of their run results. Noting widgets write every call into a list owned by the
 * test, which shows the order, while real choices take presses and releases from the input ring.
 * Choices and nested groups can answer for the group, and the last answer that is not zero wins.
 * Results of the text lines and the scroll bar are ignored.
 */
#include "engine/input/input.h"
#include "menu/widgets/menu_choice.h"
#include "menu/widgets/screen_group.h"
#include "tests/menu/widgets/widget_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A widget that notes what is done to it and answers run with a set result.
class NotingWidget : public MenuWidget {
  public:
    NotingWidget(std::vector<std::string>& notes, std::string name, int32_t kind, int32_t result)
        : notes_(notes), name_(std::move(name)), kind_(kind), result_(result) {}
    ~NotingWidget() override { notes_.push_back(name_ + " gone"); }
    int32_t kind() const override { return kind_; }
    void activate() override { notes_.push_back(name_ + " on"); }
    void deactivate() override { notes_.push_back(name_ + " off"); }
    void draw() override { notes_.push_back(name_ + " drawn"); }
    int32_t run() override {
        notes_.push_back(name_ + " run");
        return result_;
    }

  private:
    std::vector<std::string>& notes_;
    std::string name_;
    int32_t kind_;
    int32_t result_;
};

class ScreenGroupTest : public WidgetTest {
  protected:
    // The press is run here but the release stays in the ring, so the command comes from the
    // caller's next run.
    void click(uint32_t id) {
        mouseInput.leftButton = 1;
        InputEvents::push(id, REGION_LEFT_DOWN, 1, 1);
        runAndRead(group_);
        mouseInput.leftButton = 0;
        InputEvents::push(id, REGION_LEFT_UP, 1, 1);
    }
    MemoryPack buttons_{{{10, 10, 50, 20}, {10, 40, 50, 20}, {10, 70, 50, 20}}};
    std::vector<std::string> notes_; // outlives the group, whose children note their end
    ScreenGroup group_;
};

TEST_F(ScreenGroupTest, ChildrenInListOrderAndChildMinusOneIsTheFirst) {
    // Declared outside the block, so the notes of the children's end can still be read after the
    // group is gone.
    std::vector<std::string> notes;
    {
        ScreenGroup group;
        MenuWidget* a = group.add(std::make_unique<NotingWidget>(notes, "a", MENU_KIND_PLAIN, 0));
        MenuWidget* b = group.add(std::make_unique<NotingWidget>(notes, "b", MENU_KIND_PLAIN, 0));
        // Indices are one behind the list: with two children only -1 and 0 are valid, and either
        // side of them gives null.
        EXPECT_EQ(group.child(-1), a);
        EXPECT_EQ(group.child(0), b);
        EXPECT_EQ(group.child(1), nullptr);
        EXPECT_EQ(group.child(-2), nullptr);
        group.activate();
        EXPECT_TRUE(group.isActive());
        group.draw();
        group.run();
        group.deactivate();
        EXPECT_FALSE(group.isActive());
    }
    EXPECT_EQ(notes, (std::vector<std::string>{"a on", "b on", "a drawn", "b drawn", "a run", "b run",
                                               "a off", "b off", "a gone", "b gone"}));
}

TEST_F(ScreenGroupTest, RunReturnsTheLastClickedChoicesCommand) {
    for (int32_t i = 0; i < 3; ++i)
        group_.add(std::make_unique<MenuChoice>(&buttons_.pack(), i, 20 + i, MenuChoiceStyle::NORMAL));
    group_.activate();
    // 0 means that no choice was made.
    EXPECT_EQ(runAndRead(group_), 0);
    click(21);
    EXPECT_EQ(runAndRead(group_), 21);
    // Two releases waiting: the first choice takes its own, the later one its own on the same pass.
    mouseInput.leftButton = 1;
    InputEvents::push(20, REGION_LEFT_DOWN, 1, 1);
    InputEvents::push(22, REGION_LEFT_DOWN, 1, 1);
    runAndRead(group_); // each choice takes its own press on the same pass
    mouseInput.leftButton = 0;
    InputEvents::push(20, REGION_LEFT_UP, 1, 1);
    InputEvents::push(22, REGION_LEFT_UP, 1, 1);
    // Both choices answer, 20 first and then 22, and the later answer replaces the earlier.
    EXPECT_EQ(runAndRead(group_), 22);
}

TEST_F(ScreenGroupTest, NestedGroupsAnswerAndOtherKindsAreTheirOwn) {
    group_.add(std::make_unique<NotingWidget>(notes_, "list", MENU_KIND_TEXT_LINES, 7));
    // The list ran and returned 7, but its kind does not answer for the group.
    EXPECT_EQ(group_.run(), 0);
    group_.add(std::make_unique<NotingWidget>(notes_, "inner", MENU_KIND_SCREEN_GROUP, 55));
    group_.add(std::make_unique<NotingWidget>(notes_, "bar", MENU_KIND_SCROLL_BAR, 3));
    // The bar runs after the inner group, yet its 3 does not replace 55.
    EXPECT_EQ(group_.run(), 55);
}

} // namespace
