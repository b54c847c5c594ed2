// The zipline strip on the demo's interface files: which windows a selection makes and where, the
// wrap onto the next line, double windows, the pick frame, the place and journey digits, the clicks'
// events, the tooltip record and the rebuild only on change.
#include "game/view/zipline/zipline_strips.h"
#include "game/view/zipline/zipline_window.h"

#include "draw/sprite_frame.h"
#include "engine/file/file.h"
#include "engine/font/font.h"
#include "engine/input/input.h"
#include "engine/palette/palette.h"
#include "game/flow/net.h"
#include "game/session/session.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/view/interface/interface_resources.h"
#include "game/view/interface/interface_state.h"
#include "game/view/screen/screen.h"
#include "game/view/screen/window_ids.h"
#include "game/view/user_palette.h"
#include "game/view/view.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/unit_desc.h"
#include "tests/game/view/recording_draw_table.h"
#include "tests/game/world/desc/desc_fixture.h"
#include "tools/desc/interface_descriptions.h"
#include "tools/sprite/unit_icons.h"
#include "tools/sprite/user_palette_writer.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

// The strip's unit: the demo's icon 0.
constexpr int32_t ICON_WIDTH = 48;
constexpr int32_t ICON_HEIGHT = 40;

// Takes a bit number, so the UDF_ constants can be passed straight in. The shift is done on a
// 64-bit one because bit 31 and above would not fit a plain int: flag(40) is a valid mask here.
constexpr uint64_t flag(int bit) {
    return uint64_t{1} << bit;
}

// A selected unit whose occupants and their place words the test gives.
class StripUnit : public Unit {
  public:
    std::vector<OccupantInfo> occupants;
    std::vector<int32_t> placeWords; // one per occupant; 0 past the end
    int32_t picked = -1;             // the occupant index the interface shows as picked

    bool isVisibleToLocalPlayer() override { return true; }
    // Fills the interface's own buffer rather than handing over a list: room is reserved for the
    // full count, the records are copied in, and then the count and the picked index are set. When
    // no room is given, the method leaves before either is set, so no count is published for
    // records that were not written.
    void listOccupants() override {
        OccupantInfo* list = InterfaceState::reserveOccupants(static_cast<int32_t>(occupants.size()));
        if (list == nullptr)
            return;
        for (size_t i = 0; i < occupants.size(); ++i)
            list[i] = occupants[i];
        InterfaceState::setOccupantCount(static_cast<int32_t>(occupants.size()));
        InterfaceState::setSelectedOccupant(picked);
    }
    // Place words are matched to occupants by position but asked for by id, so the occupant's
    // index has to be found first. The first match wins, which means the ids within one unit must
    // differ. A list shorter than the occupants simply yields 0 for the rest.
    int32_t occupantPlaceTag(uint32_t id) override {
        for (size_t i = 0; i < occupants.size() && i < placeWords.size(); ++i)
            if (occupants[i].id == id)
                return placeWords[i];
        return 0;
    }
};

// A building: its strip window shows the building's name and bar.
class StripBuilding final : public StripUnit {
  public:
    BuildingStripInfo building{};
    // Copies the record as it stands at the time of the call, so a test can alter the building
    // between two frames and see the new name or state in the strip.
    bool buildingStripInfo(BuildingStripInfo& info) override {
        info = building;
        return true;
    }
};

class ZiplineTest : public DescTest {
  protected:
    // The order matters: the interface files, the animation list and the user palette are written
    // first, the remount follows, and the list, the resources and the palettes are loaded after
    // it. The palettes are reapplied once the pictures and the user colours are both there.
    void SetUp() override {
        screen_.attachToHost();
        session = SessionState{};
        HotRegions::clear();
        InputEvents::clear();
        ASSERT_TRUE(Screen::init());
        setPictureColourScale(1.0f);
        setPaletteSources({});
        std::string error;
        ASSERT_TRUE(writeInterfaceFiles(root_ + "/game", error)) << error;
        ASSERT_TRUE(writer_.writeList("animat", interfaceAnimationEntries()));
        writeFile("game/user.pl", writeUserPalette(demoUserColours()));
        remount();
        ASSERT_TRUE(animatKind().loadList());
        ASSERT_TRUE(loadInterfaceResources());
        ASSERT_TRUE(loadUserPalette());
        ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_ALL));
        // The global unit list is set aside and replaced by an empty one, so the units a test
        // makes with select() are the whole list while it runs.
        savedList_ = unitList;
        unitList = nullptr;
        Net::localPlayer = 0;
        InterfaceState::start();
        soldier_ = makeDesc<UnitDesc>("rifleman", flag(UDF_SOLDIER), ICON_RIFLEMAN, "Rifle");
        vehicle_ = makeDesc<MovingUnitDesc>("tank", flag(UDF_VEHICLE), ICON_TANK, "Tank");
        plain_ = makeDesc<UnitDesc>("nameless", 0, UNIT_ICON_NONE, "Nameless");
    }
    // Runs before the fixture's members are destroyed. The strip is taken down and the old unit
    // list put back while the test's units and descriptions still exist; otherwise the global list
    // would go on pointing at units freed with the fixture.
    void TearDown() override {
        createZiplines(false);
        InterfaceState::stop();
        unitList = savedList_;
        freeInterfaceResources();
        resetUserPalette();
        freePalettes();
        ASSERT_TRUE(Screen::init());
        HotRegions::clear();
        InputEvents::clear();
    }

    // The description is owned by descs_, and the returned pointer stays good however many more
    // are added, since each object is allocated on its own. The health of 20 and ammunition of 10
    // are the full amounts that percentages are taken from: an occupant with health 5 is at 25
    // percent.
    template <class D> UnitDesc* makeDesc(const char* name, uint64_t flags, int32_t icon, const char* shortName) {
        auto& desc = descs_.emplace_back(std::make_unique<D>(name));
        desc->classFlags |= flag(UDF_UNIT) | flags;
        desc->icon = icon;
        desc->health = 20;
        desc->ammo1 = 10;
        std::snprintf(desc->shortName, sizeof desc->shortName, "%s", shortName);
        std::snprintf(desc->displayName, sizeof desc->displayName, "%s", name);
        return desc.get();
    }
    // Puts the new unit at the head of the unit list with the selected bit set. Owner 0 matches
    // the local player chosen in SetUp. The list links raw pointers, while units_ keeps the
    // ownership. The cast back to U is sound because the element was made as a U just above.
    template <class U = StripUnit> U& select(UnitDesc* desc) {
        auto& unit = units_.emplace_back(std::make_unique<U>());
        unit->desc = desc;
        unit->owner = 0;
        unit->health = 15;
        unit->state |= UNIT_SELECTED;
        unit->nextUnit = unitList;
        unitList = unit.get();
        return static_cast<U&>(*unit);
    }
    // Half of the full values makeDesc sets: 10 of 20 health and 5 of 10 ammunition. Tests that
    // need other figures change the record before or after they hand it over.
    static OccupantInfo occupant(const UnitDesc* desc, uint32_t id) {
        OccupantInfo info;
        info.desc = desc;
        info.id = id;
        info.health = 10;
        info.ammo1 = 5;
        return info;
    }
    // The interface's frame step as far as the strip goes.
    static void frame() {
        InterfaceState::update(false);
        refreshZiplines();
    }
    // Window ids run on from WINDOW_ID_ZIPLINE: index 0 is the selected unit's own window, and
    // occupant k has index k + 1. The answer is null when no window has that id, which the tests
    // use to show that a window is gone.
    static Zipline* window(int32_t index) {
        return static_cast<Zipline*>(Screen::findWindowById(WINDOW_ID_ZIPLINE + static_cast<uint32_t>(index)));
    }
    // Draws a window whole and answers the icon pictures and font glyphs it drew, in order.
    std::vector<const SpriteFrame*> drawnFrames(Zipline& w) {
        screen_.clear();
        // The clip is opened to the window's whole rectangle, so nothing it draws is left out
        // because of an earlier, smaller clip.
        w.setClip(w.left, w.top, w.right, w.bottom);
        w.drawContents();
        std::vector<const SpriteFrame*> frames;
        // Argument 2 of this slot's call is the frame pointer, which is all the callers need to
        // recognise a picture.
        for (const DrawCall& call : screen_.callsOf(SLOT_DRAW_SPRITE_TO_IMAGE))
            frames.push_back(call.pointer<SpriteFrame>(2));
        return frames;
    }
    // Reads text back by comparing each drawn frame's address with the font's glyphs for codes 33
    // to 126. Frames that are no glyph, such as icons, add nothing, and spaces are dropped, so a
    // two-word name would come back as one word.
    std::string drawnText(Zipline& w) {
        std::string text;
        for (const SpriteFrame* frame : drawnFrames(w))
            for (int code = ' '; code < 127; ++code)
                if (fontGlyph(*ziplineWindowFont(), static_cast<char>(code)) == frame && code != ' ') {
                    text.push_back(static_cast<char>(code));
                    break;
                }
        return text;
    }
    static bool drew(const std::vector<const SpriteFrame*>& frames, int32_t icon) {
        for (const SpriteFrame* frame : frames)
            if (frame == iconPicture(icon))
                return true;
        return false;
    }

    RecordingScreen screen_;
    UnitDesc* soldier_ = nullptr;
    UnitDesc* vehicle_ = nullptr;
    UnitDesc* plain_ = nullptr;

  private:
    Unit* savedList_ = nullptr;
    // Declared before units_, so it is destroyed after it: the units hold raw pointers to these
    // descriptions.
    std::deque<std::unique_ptr<UnitDesc>> descs_;
    std::deque<std::unique_ptr<StripUnit>> units_;
};

TEST_F(ZiplineTest, ASelectedVehicleWithoutOccupantsShowsNoStrip) {
    select(vehicle_);
    frame();
    // The count includes the unit's own window, so 0 means that without occupants not even that
    // one is made.
    EXPECT_EQ(ziplineWindowCount(), 0);
    EXPECT_EQ(window(0), nullptr);
}

TEST_F(ZiplineTest, ManyOccupantsWrapOneIconLowerStartingLeftOfTheScreen) {
    StripUnit& carrier = select(vehicle_);
    for (uint32_t i = 0; i < 30; ++i)
        carrier.occupants.push_back(occupant(soldier_, 100 + i));
    frame();
    ASSERT_EQ(ziplineWindowCount(), 31);
    ASSERT_NE(window(0), nullptr);
    // Rectangles include their last pixel: three icons of 48 give a width of 144, hence a right
    // edge of 143.
    EXPECT_EQ(window(0)->rect(), (PixelRect{0, 0, 3 * ICON_WIDTH - 1, ICON_HEIGHT - 1}));
    EXPECT_EQ(window(0)->layer, LAYER_ZIPLINE);
    // 1024 pixels hold the unit's window and 18 soldiers (144 + 18 x 48 = 1008); the 19th would
    // reach 1056 and starts the next line at 1008 - 1024.
    for (int32_t k = 0; k < 30; ++k) {
        const Zipline* w = window(1 + k);
        ASSERT_NE(w, nullptr) << k;
        EXPECT_EQ(w->layer, LAYER_ZIPLINE_OCCUPANT + k);
        // Occupant 18, the nineteenth, stands at -16 on the second line, occupant 19 at 32, and
        // the last, occupant 29, at -16 + 11 x 48 = 512.
        const int32_t x = k < 18 ? 3 * ICON_WIDTH + k * ICON_WIDTH : -16 + (k - 18) * ICON_WIDTH;
        const int32_t y = k < 18 ? 0 : ICON_HEIGHT;
        EXPECT_EQ(w->rect(), (PixelRect{x, y, x + ICON_WIDTH - 1, y + ICON_HEIGHT - 1})) << k;
        EXPECT_EQ(w->info.id, 100u + static_cast<uint32_t>(k));
    }
    // Drawn and presented, nothing reaches outside the display.
    screen_.clear();
    Screen::redraw(1);
    // Counts the calls that had a rectangle to check. Without it the loop would also pass if
    // nothing had been drawn. The window at -16 hangs over the left edge, so its drawing has to be
    // clipped to stay inside.
    int32_t onScreen = 0;
    for (const DrawCall& call : screen_.calls())
        if (const std::optional<ScreenRect> rect = screenRectOf(call)) {
            EXPECT_TRUE(rect->within(screen_.screen())) << call.name << " " << rect->left << "," << rect->top;
            ++onScreen;
        }
    EXPECT_GT(onScreen, 0);
}

TEST_F(ZiplineTest, AMovingKindTakesADoubleWindowAndAKindWithoutIconShowsItsShortName) {
    StripUnit& carrier = select(vehicle_);
    // The order puts the double window first, so the two after it show that its extra width is
    // passed on: the first occupant starts at 144, the second at 144 + 96 = 240 and the third at
    // 288.
    carrier.occupants = {occupant(vehicle_, 7), occupant(plain_, 8), occupant(soldier_, 9)};
    frame();
    ASSERT_EQ(ziplineWindowCount(), 4);
    EXPECT_EQ(window(1)->width(), 2 * ICON_WIDTH);
    EXPECT_EQ(window(2)->left, 3 * ICON_WIDTH + 2 * ICON_WIDTH);
    EXPECT_EQ(window(2)->width(), ICON_WIDTH);
    EXPECT_EQ(window(3)->left, 3 * ICON_WIDTH + 3 * ICON_WIDTH);
    EXPECT_TRUE(drew(drawnFrames(*window(1)), ICON_TANK));
    EXPECT_EQ(drawnText(*window(2)), "Nameless");
    EXPECT_TRUE(drew(drawnFrames(*window(2)), ZIPLINE_ICON_NAME_OCCUPANT));
    // The vehicle's own window: its short name on the wide background.
    EXPECT_EQ(drawnText(*window(0)), "Tank");
    EXPECT_TRUE(drew(drawnFrames(*window(0)), ZIPLINE_ICON_NAME_UNIT));
}

TEST_F(ZiplineTest, AHouseOccupantsFrameShowsOnlyWhileAnOccupantIsPicked) {
    UnitDesc* building = makeDesc<UnitDesc>("cottage", flag(UDF_HOUSE), UNIT_ICON_NONE, "House");
    StripBuilding& house = select<StripBuilding>(building);
    // The house index 3 comes back in the low bits of the window's badge, beside the bit that
    // marks the unit's own window.
    house.building = {.houseIndex = 3, .abandoned = false, .name = "Cottage", .barHealth = 50, .barSpan = 200};
    house.occupants = {occupant(soldier_, 21), occupant(soldier_, 22)};
    // Level 2 (word 3) picked, level 0 (word 1) not.
    house.placeWords = {3 + static_cast<int32_t>(ZIPLINE_BADGE_LEVEL_SELECTED), 1};
    frame();
    ASSERT_EQ(ziplineWindowCount(), 3);
    // The place word is one more than the level drawn, 3 for "2" and 1 for "0", which leaves the
    // word 0 free to mean that there is no place to show.
    EXPECT_EQ(window(0)->badge, ZIPLINE_BADGE_SELF | 3u);
    EXPECT_EQ(drawnText(*window(0)), "Cottage");
    EXPECT_EQ(drawnText(*window(1)), "2");
    EXPECT_EQ(drawnText(*window(2)), "0");
    // The word already carries the selected bit here, yet picked is -1, so that bit alone brings
    // no frame.
    EXPECT_FALSE(drew(drawnFrames(*window(1)), ZIPLINE_ICON_FRAME_ICON));

    house.picked = 0;
    frame();
    ASSERT_EQ(ziplineWindowCount(), 3);
    EXPECT_TRUE(drew(drawnFrames(*window(1)), ZIPLINE_ICON_FRAME_ICON));
    EXPECT_FALSE(drew(drawnFrames(*window(2)), ZIPLINE_ICON_FRAME_ICON));

    // A given-up building shows its ruin's name, which the unit reports.
    house.building.abandoned = true;
    house.building.name = "Ruin";
    frame();
    // Being abandoned adds a bit to the badge and leaves the house index in place.
    EXPECT_EQ(window(0)->badge, ZIPLINE_BADGE_SELF | ZIPLINE_BADGE_ABANDONED | 3u);
    EXPECT_EQ(drawnText(*window(0)), "Ruin");
}

TEST_F(ZiplineTest, AJourneysShareShowsAsTwoDigitsUntilItsLastStep) {
    StripUnit& portal = select(plain_);
    portal.occupants = {occupant(soldier_, 31)};
    const struct {
        int32_t word;
        const char* digits;
    } cases[] = {
        {static_cast<int32_t>(ZIPLINE_BADGE_JOURNEY) + 99, "99"},
        {static_cast<int32_t>(ZIPLINE_BADGE_JOURNEY) + 7, "7"},
        {static_cast<int32_t>(ZIPLINE_BADGE_JOURNEY), "0"},
        {0, ""},
    };
    // Only the place word differs from one case to the next, so each step also needs the strip to
    // notice that change by itself. A journey at 0 draws "0" while the bare word 0 draws nothing:
    // the journey bit makes the difference. There is no leading zero, as the 7 shows.
    for (const auto& c : cases) {
        portal.placeWords = {c.word};
        frame();
        ASSERT_EQ(ziplineWindowCount(), 2);
        EXPECT_EQ(window(1)->badge, static_cast<uint32_t>(c.word));
        EXPECT_EQ(drawnText(*window(1)), c.digits) << c.word;
    }
}

TEST_F(ZiplineTest, ARightClickPostsTheRecordIdAndALeftClickItWithTheHighBitsSet) {
    StripUnit& carrier = select(vehicle_);
    // The id fits in 16 bits, so it survives whole in the low half when a left click sets the
    // upper half: 0x1234 becomes 0xFFFF1234, a negative number as int32_t.
    carrier.occupants = {occupant(soldier_, 0x1234)};
    frame();
    ASSERT_NE(window(1), nullptr);
    const struct {
        uint32_t kind;
        int32_t value;
    } cases[] = {
        {REGION_RIGHT_DOWN, 0x1234},
        {REGION_LEFT_DOWN, static_cast<int32_t>(0xFFFF1234u)},
    };
    for (const auto& c : cases) {
        InputEvents::clear();
        window(1)->onMouse(InputEvent{0, c.kind, 5, 5});
        InputEvent posted{};
        ASSERT_EQ(InputEvents::pop(&posted, 1), 1u);
        EXPECT_EQ(posted.source, SOURCE_CONTROL);
        EXPECT_EQ(posted.code, WINDOW_ID_ZIPLINE + 1);
        EXPECT_EQ(posted.x, 0); // code 0, no argument
        EXPECT_EQ(posted.y, c.value);
    }
    // A move over the window posts nothing.
    InputEvents::clear();
    window(1)->onMouse(InputEvent{0, REGION_ENTER, 5, 5});
    InputEvent none{};
    EXPECT_EQ(InputEvents::pop(&none, 1), 0u);
}

TEST_F(ZiplineTest, TheTooltipShowsTheOccupantsFigures) {
    StripUnit& carrier = select(vehicle_);
    OccupantInfo info = occupant(soldier_, 5);
    info.health = 5;      // a quarter of 20
    info.skill = 16384;   // half
    info.rawSkill = 8192; // a quarter
    info.ammo1 = 10;      // full
    info.morale = 0;
    carrier.occupants = {info};
    frame();
    HintAnswer answer;
    // The point is counted from the window's own corner: this window starts at x 144, and (3, 3)
    // still hits it, while x -1 misses and answers 0.
    ASSERT_EQ(window(1)->hintAt(3, 3, &answer), 1);
    EXPECT_EQ(answer.kind, HINT_UNIT);
    ASSERT_NE(answer.status, nullptr);
    const UnitStatusInfo& status = *answer.status;
    EXPECT_STREQ(status.name, "rifleman");
    EXPECT_EQ(status.health, 5);
    EXPECT_EQ(status.healthPercent, 25);
    // Health and ammunition are shown in percent, but skill and experience in thousandths: half
    // gives 500 and a quarter 250.
    EXPECT_EQ(status.skill, 500);
    EXPECT_EQ(status.experience, 250);
    EXPECT_EQ(status.ammo1, 10);
    EXPECT_EQ(status.ammo1Percent, 100);
    EXPECT_EQ(status.ammo2, STATUS_VALUE_NONE); // the kind carries no second ammunition
    EXPECT_EQ(status.ammo2Percent, STATUS_PERCENT_NONE);
    // Integer division gives 504, so a morale of 0 is not shown as 0.
    EXPECT_EQ(status.morale, 32767 / 65);
    EXPECT_EQ(window(1)->hintAt(-1, 3, &answer), 0);
}

TEST_F(ZiplineTest, TheStripIsBuiltAgainOnlyWhenWhatItShowsChanges) {
    StripUnit& carrier = select(vehicle_);
    carrier.occupants = {occupant(soldier_, 1), occupant(soldier_, 2)};
    frame();
    const Zipline* before = window(1);
    ASSERT_NE(before, nullptr);
    frame();
    EXPECT_EQ(window(1), before); // nothing changed: the same windows stay
    carrier.occupants[1].health = 3;
    frame();
    ASSERT_NE(window(2), nullptr);
    // The window is looked up again after the frame instead of through a kept pointer, because a
    // rebuild replaces the windows.
    EXPECT_EQ(window(2)->info.health, 3);
    carrier.occupants.pop_back();
    frame();
    EXPECT_EQ(ziplineWindowCount(), 2);
    EXPECT_EQ(window(2), nullptr);
    // Deselected, the strip goes.
    carrier.state &= static_cast<uint16_t>(~UNIT_SELECTED);
    frame();
    EXPECT_EQ(ziplineWindowCount(), 0);
    EXPECT_EQ(window(0), nullptr);
}

} // namespace
