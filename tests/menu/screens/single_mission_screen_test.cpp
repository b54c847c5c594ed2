// The single missions: the containers of the missions folder (disk or pack archive) listed by their
// upper-case names and titles in byte order, the preview of the selected one, and its unpacking once
// chosen.
#include "engine/bytes/byte_writer.h"
#include "engine/bytes/little_endian.h"
#include "engine/file/file.h"
#include "engine/input/input.h"
#include "menu/menu_controller.h"
#include "menu/net/header_chunks.h"
#include "menu/net/mission_extra_info.h"
#include "menu/network_start.h"
#include "menu/screens/single_mission_list.h"
#include "menu/screens/single_mission_screen.h"
#include "menu/single_start.h"
#include "menu/widgets/map_list_widget.h"
#include "menu/widgets/menu_list_box.h"
#include "menu/widgets/menu_string_list.h"
#include "menu/widgets/widget_events.h"
#include "tests/menu/profiles/profiles_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/mission/container_file.h"
#include "tools/pack/fzfs_pack_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A single mission on a 64-cell map of the number, with the title (none when empty) and a description
// that names the map.
Bytes missionBytes(uint32_t mapNumber, const std::string& title, uint32_t magic = CONTAINER_MAGIC_SINGLE) {
    // The three chunks feed what the screen shows: P-INFO the map number and size, I-MISXINF the
    // title and I-DESC the description. The magic is a parameter so that a test can make a
    // container that differs from a single mission in nothing but its kind.
    ContainerFile file{.magic = magic, .version = CONTAINER_VERSION, .chunks = {}};
    ByteWriter plan;
    writePlanInfo(plan, {.mapNumber = mapNumber, .width = 64, .height = 64});
    file.chunks.push_back(makeContainerChunk("P-INFO", plan.take()));
    ByteWriter extra;
    writeMissionExtraInfo(
        extra, {.season = 0, .textKey = "", .title = title, .hasLanguageFile = 0, .languageFile = ""});
    file.chunks.push_back(makeContainerChunk("I-MISXINF", extra.take()));
    file.chunks.push_back(makeContainerChunk("I-DESC", bytesOf("Map " + std::to_string(mapNumber))));
    return encodeContainer(file);
}

std::vector<std::string> texts(MenuListBox& box) {
    std::vector<std::string> all;
    for (int32_t i = 0; i < box.list().count(); ++i)
        all.emplace_back(box.list().at(i));
    return all;
}

// The screen hands its choice on through globals: menuSelectedName, singleMenuBlock() and
// g_multiplayerLoadSave. The constructor puts them into a known state and the destructor resets
// them, so no test sees the choice of another.
class SingleMissionScreenTest : public ProfilesTest {
  protected:
    SingleMissionScreenTest() {
        strings_.parse("156 = MissionsPath\n");
        writeSettings("MissionsPath=missions\\\n");
        InputEvents::clear();
        menuSelectedName[0] = '\0';
        singleMenuBlock() = SingleMenuBlock();
        // Starts at 1 so that both outcomes can be seen: choosing a mission sets it to 0, while an
        // activation without a selection leaves it at 1.
        g_multiplayerLoadSave = 1;
    }
    ~SingleMissionScreenTest() override {
        InputEvents::clear();
        unmountAll();
        menuSelectedName[0] = '\0';
        singleMenuBlock() = SingleMenuBlock();
        g_multiplayerLoadSave = 0;
    }
    void mission(const std::string& name, uint32_t mapNumber, const std::string& title) const {
        writeFile("data/missions/" + name, missionBytes(mapNumber, title));
    }
    // The data folder is mounted at the root, so data/missions/alpha.ksm is found as
    // missions\alpha.ksm, the form that the MissionsPath setting uses.
    void mountData() const { ASSERT_TRUE(mountDirectory(path("data/").c_str(), "")); }
    // The map number "XCHNG\TOGAME\map_info" was written for, or 0 when it is not there.
    uint32_t unpackedMap() const {
        const Bytes info = readFile("XCHNG/TOGAME/map_info");
        // The map number is the first four bytes, lowest byte first. A file that is too short
        // gives 0 as well, which no test uses as a map number.
        return info.size() >= 4 ? loadU32LE(info.data()) : 0;
    }
    // Selects row `row` as a click on it would, and lets the screen read the change.
    static int32_t select(SingleMissionScreen& screen, int32_t row) {
        screen.listBox().setSelected(row);
        pushWidgetEvent(149, WIDGET_CHANGED);
        return screen.run();
    }

    // A member of the derived class, so it is built after the base class that holds root_ and
    // destroyed before it.
    WorkingFolder work_{root_};
};

TEST_F(SingleMissionScreenTest, NamesSortByTheirUpperCaseWhateverTheirDates) {
    mission("bravo.ksm", 2, "Second");
    mission("Alpha.ksm", 1, "First");
    // Only the last extension is cut off, which leaves CHARLIE.KSM, and an empty title adds no
    // colon to the row.
    mission("charlie.KSM.ksm", 3, "");
    // Bravo is days older than Alpha: the dates do not count, only the names do.
    const auto now = std::filesystem::file_time_type::clock::now();
    std::filesystem::last_write_time(path("data/missions/bravo.ksm"), now - std::chrono::hours(48));
    std::filesystem::last_write_time(path("data/missions/Alpha.ksm"), now);
    mountData();
    EXPECT_EQ(listSingleMissions("missions\\"),
              (std::vector<std::string>{"ALPHA: First", "BRAVO: Second", "CHARLIE.KSM"}));
}

TEST_F(SingleMissionScreenTest, OnlySingleMissionContainersWithPlainNamesAreListed) {
    // The river is the one file that meets every condition. Each of the others fails one: no
    // container, the multiplayer magic, a colon in the name, or another extension.
    mission("river.ksm", 1, "River");
    writeFile("data/missions/notes.ksm", "just some text, no container");
    writeFile("data/missions/duel.ksm", missionBytes(2, "Duel", CONTAINER_MAGIC_MULTI));
    // A row is turned back into its file name by cutting at the first colon, so a name that holds
    // one could not be recovered.
    mission("odd:name.ksm", 3, "Colon");
    mission("other.kss", 4, "Not a mission's extension");
    mountData();
    EXPECT_EQ(listSingleMissions("missions\\"), std::vector<std::string>{"RIVER: River"});
}

TEST_F(SingleMissionScreenTest, MissionsOfAPackArchiveAreListedAndStarted) {
    FzfsPackWriter pack;
    pack.addStored("missions\\harbour.ksm", missionBytes(8, "Harbour"));
    ASSERT_TRUE(pack.writeFile(path("addon.pak")));
    mission("field.ksm", 7, "Field");
    mountData();
    ASSERT_NE(mountPack(path("addon.pak").c_str(), ""), 0u);
    SingleMissionScreen screen;
    screen.activate();
    ASSERT_EQ(texts(screen.listBox()), (std::vector<std::string>{"FIELD: Field", "HARBOUR: Harbour"}));
    EXPECT_EQ(select(screen, 1), 0);
    pushWidgetEvent(149, WIDGET_ACTIVATED);
    // 32 is what run() returns once a mission is chosen. Only then is prepareMission() called,
    // which unpacks the container and records its name.
    ASSERT_EQ(screen.run(), 32);
    ASSERT_TRUE(screen.prepareMission());
    EXPECT_EQ(unpackedMap(), 8u);
    EXPECT_EQ(singleMenuBlock().missionFile, "HARBOUR");
    screen.deactivate();
}

TEST_F(SingleMissionScreenTest, TheListKeepsAtMostItsCapacity) {
    const Bytes bytes = missionBytes(1, "");
    // Three files more than the list can hold. The padded numbers make byte order the same as
    // number order, so with M0999 as the last one kept, M1000 to M1002 are dropped.
    for (int i = 0; i < MENU_STRING_LIST_MAX + 3; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "m%04d.ksm", i);
        writeFile(std::string("data/missions/") + name, bytes);
    }
    mountData();
    const std::vector<std::string> listed = listSingleMissions("missions\\");
    ASSERT_EQ(listed.size(), static_cast<size_t>(MENU_STRING_LIST_MAX));
    EXPECT_EQ(listed.front(), "M0000");
    EXPECT_EQ(listed.back(), "M0999") << "the first in byte order are kept";
}

TEST_F(SingleMissionScreenTest, TheSelectionIsPreviewedAndItsChangeUpdatesThePreview) {
    mission("alpha.ksm", 11, "First");
    mission("bravo.ksm", 12, "Second");
    mountData();
    SingleMissionScreen screen;
    screen.activate();
    // Activation selects the first row by itself, and the preview has to match it before any event
    // has been read.
    ASSERT_EQ(screen.listBox().selected(), 0);
    EXPECT_EQ(screen.preview().entry().mapNumber, 11u);
    EXPECT_EQ(screen.preview().entry().description, "Map 11");
    EXPECT_EQ(select(screen, 1), 0);
    // select() has already run the screen, so the preview must have moved from map 11 to map 12 by
    // now.
    EXPECT_EQ(screen.preview().entry().mapNumber, 12u);
    EXPECT_EQ(screen.preview().entry().title, "Second");
    screen.deactivate();
    EXPECT_EQ(screen.listBox().list().count(), 0) << "the list is emptied on leaving";
}

TEST_F(SingleMissionScreenTest, WithoutMissionsThePreviewIsEmptyAndStartDoesNothing) {
    makeFolder("data/missions");
    mountData();
    SingleMissionScreen screen;
    screen.activate();
    EXPECT_EQ(screen.listBox().list().count(), 0);
    // A width of 0 marks the empty entry, as the missions made here are 64 cells wide.
    EXPECT_EQ(screen.preview().entry().mapWidth, 0u);
    EXPECT_EQ(screen.preview().descriptionBox().text(), std::string());
    pushWidgetEvent(149, WIDGET_ACTIVATED);
    EXPECT_EQ(screen.run(), 0);
    screen.deactivate();
}

TEST_F(SingleMissionScreenTest, ADoubleClickWithoutASelectionChoosesNothing) {
    mission("alpha.ksm", 11, "First");
    mountData();
    SingleMissionScreen screen;
    screen.activate();
    // Activation has selected row 0, so the selection must be taken away before the double click
    // is pushed.
    screen.listBox().setSelected(-1);
    pushWidgetEvent(149, WIDGET_ACTIVATED);
    EXPECT_EQ(screen.run(), 0);
    EXPECT_STREQ(menuSelectedName, "");
    EXPECT_EQ(g_multiplayerLoadSave, 1) << "nothing chosen, nothing changed";
    // Preparing without a choice must fail with no trace: no map is unpacked and no mission name
    // is recorded.
    EXPECT_FALSE(screen.prepareMission());
    EXPECT_FALSE(exists("XCHNG/TOGAME/map_info"));
    EXPECT_EQ(singleMenuBlock().missionFile, "");
    screen.deactivate();
}

TEST_F(SingleMissionScreenTest, ATitleWithAColonStillPreviewsAndStartsItsOwnFile) {
    // One file name begins with the other, so a search by the start of the name could pick the
    // wrong container. The map numbers 21 and 22 show which one was really opened.
    mission("bridge.ksm", 21, "Bridge: at dawn: part one");
    mission("bridge2.ksm", 22, "The other bridge");
    mountData();
    SingleMissionScreen screen;
    screen.activate();
    // Whole texts are sorted: "2" comes before ":".
    ASSERT_EQ(texts(screen.listBox()),
              (std::vector<std::string>{"BRIDGE2: The other bridge", "BRIDGE: Bridge: at dawn: part one"}));
    EXPECT_EQ(screen.preview().entry().mapNumber, 22u);
    EXPECT_EQ(select(screen, 1), 0);
    EXPECT_EQ(screen.preview().entry().mapNumber, 21u);
    pushWidgetEvent(149, WIDGET_ACTIVATED);
    ASSERT_EQ(screen.run(), 32);
    EXPECT_STREQ(menuSelectedName, "BRIDGE: Bridge: at dawn: part one");
    EXPECT_EQ(g_multiplayerLoadSave, 0) << "a mission chosen here starts afresh";
    ASSERT_TRUE(screen.prepareMission());
    // The row is cut at its first colon only: "BRIDGE: Bridge: at dawn: part one" gives BRIDGE,
    // and the later colons belong to the title.
    EXPECT_EQ(singleMenuBlock().missionFile, "BRIDGE");
    EXPECT_EQ(unpackedMap(), 21u);
    screen.deactivate();
}

TEST_F(SingleMissionScreenTest, AMissionGoneSinceTheListCannotBePrepared) {
    mission("alpha.ksm", 11, "First");
    mountData();
    SingleMissionScreen screen;
    screen.activate();
    pushWidgetEvent(149, WIDGET_ACTIVATED);
    ASSERT_EQ(screen.run(), 32);
    // The mission was still there when it was chosen. The mounts go away between run() and
    // prepareMission(), which has to open the container again, and on failure it must leave no
    // unpacked map behind.
    unmountAll();
    EXPECT_FALSE(screen.prepareMission());
    EXPECT_FALSE(exists("XCHNG/TOGAME/map_info"));
    screen.deactivate();
}

} // namespace
