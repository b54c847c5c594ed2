// The menu phase's start and input loop, run in the test's process on a game folder of its own.
#include "engine/file/file.h"
#include "engine/file/resource_stream.h"
#include "engine/input/input.h"
#include "engine/text/text.h"
#include "menu/menu_host.h"
#include "menu/menu_module.h"
#include "menu/widgets/menu_widget.h"
#include "tests/menu/net/exchange_loader_fixture.h"
#include "tools/pack/fzfs_pack_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// A controller that takes the events of one source and counts its runs.
class TakingWidget : public MenuWidget {
  public:
    explicit TakingWidget(uint32_t source) : source_(source) {}
    int32_t run() override {
        ++runs;
        InputEvent event{};
        if (InputEvents::pop(&event, 0) != 0 && event.source == source_) {
            InputEvents::pop(&event, 1);
            taken.push_back(event.code);
        }
        return 0;
    }
    int runs = 0;
    std::vector<uint32_t> taken;

  private:
    uint32_t source_;
};

class MenuModuleTest : public ExchangeLoaderTest {
  protected:
    MenuModuleTest() { InputEvents::clear(); }
    ~MenuModuleTest() override { InputEvents::clear(); }
};

TEST_F(MenuModuleTest, ControllerRunsOnceAFrameWithAnEmptyRing) {
    TakingWidget controller(7);
    EXPECT_FALSE(runMenuInputPasses(&controller));
    EXPECT_EQ(controller.runs, 1);
}

TEST_F(MenuModuleTest, UntakenEventIsDroppedAfterTwoPassesAndATakenOneIsNotOfferedAgain) {
    TakingWidget controller(7);
    InputEvents::push(7, 1, 0, 0);
    InputEvents::push(9, 2, 0, 0);
    InputEvents::push(7, 3, 0, 0);
    runMenuInputPasses(&controller);
    // Pass 1 takes 1; 2 is at the head after passes 1 and 2 and goes; pass 3 takes 3; pass 4 finds the
    // ring empty only after running once more for the event that was waiting.
    EXPECT_EQ(controller.taken, (std::vector<uint32_t>{1, 3}));
    EXPECT_EQ(controller.runs, 3);
    InputEvent left{};
    EXPECT_EQ(InputEvents::pop(&left, 0), 0u);
}

TEST_F(MenuModuleTest, AddOnSetThatFailsToMountLeavesItsNumberToTheNext) {
    strings_.parse("162 = AddOns\n160 = CampaignPath\n");
    writeFile("zqhost.ini", "[Game]\nCampaignPath=camp\\\n[Paths]\nAddOns=addons\\\n");
    makeFolder("addons");
    // Names sort the broken set first.
    writeFile("addons/a_broken.ksx", "not a pack at all");
    FzfsPackWriter pack;
    pack.addStored("mission.txt", {'o', 'k'});
    ASSERT_TRUE(pack.writeFile(path("addons/b_good.ksx")));
    EXPECT_EQ(mountAddOnSets(), 1);
    ResourceStream stream;
    EXPECT_NE(stream.open("camp\\001\\mission.txt", 0), 0u);
    stream.close();
    EXPECT_EQ(stream.open("camp\\002\\mission.txt", 0), 0u);
}

TEST_F(MenuModuleTest, LeaveModeAnswersZeroBeforeTouchingData) {
    ScreenDesc* screen = reinterpret_cast<ScreenDesc*>(this); // never drawn on: the start stops first
    shared_.screen = screen;
    shared_.outcome = 5;
    writeFile("menu.lng", "MNTXT_X any\n");
    const uint32_t textsBefore = textTable.count();
    EXPECT_EQ(menuInit(), 0u);
    EXPECT_EQ(textTable.count(), textsBefore);
    EXPECT_EQ(g_menuScreen, screen);
    ResourceStream stream;
    EXPECT_EQ(stream.open("menu.lng", 0), 0u) << "nothing was mounted";
}
} // namespace
