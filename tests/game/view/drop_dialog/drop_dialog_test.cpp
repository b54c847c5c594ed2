// The wait-for-players dialog with "pdrop.dat" from our writer, on a screen where the in-game menu can
// open too: the rows, names and check boxes it builds from the turn driver's values, the frames of the
// boxes, the clicks that count, the countdown and the vote at its end on the injected clock, the
// place of the window, and a pack that is missing.
#include "draw/image_target.h"
#include "draw/sprite_frame.h"
#include "game/flow/net.h"
#include "game/flow/net_drv.h"
#include "game/view/controls/check_button.h"
#include "game/view/controls/static_text.h"
#include "game/view/drop_dialog/drop_dialog.h"
#include "game/view/screen/countdown_timer.h"
#include "game/view/user_palette.h"
#include "game/world/mission/players.h"
#include "tests/game/view/menu/menu_fixture.h"
#include "tools/sprite/drop_dialog_art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

namespace {

constexpr uint32_t START = 1000;

uint32_t bit(int32_t peer) {
    return 1u << static_cast<uint32_t>(peer);
}

// The back-end's hit-mask writer for the recording screen, which draws nothing: every pixel of the
// frame's box inside the clip takes the value (our check boxes are opaque all over).
void stampFrameBox(int32_t x, int32_t y, const SpriteFrame* frame, int32_t value, ImageTarget* image,
                   uint8_t* mask) {
    const SpriteFrameHeader header = readSpriteFrameHeader(frame->header);
    const int32_t left = std::max(x + header.offsetX, image->clipLeft);
    const int32_t top = std::max(y + header.offsetY, image->clipTop);
    const int32_t right = std::min(x + header.offsetX + header.width - 1, image->clipRight);
    const int32_t bottom = std::min(y + header.offsetY + header.height - 1, image->clipBottom);
    for (int32_t row = top; row <= bottom; ++row)
        for (int32_t column = left; column <= right; ++column)
            mask[row * image->pitch + column] = static_cast<uint8_t>(value);
}

// Peers 0..5 of a game; peer p plays player 2p, so that peers and players differ. The local machine
// is peer 0.
class DropDialogTest : public MenuTest {
  protected:
    static constexpr int32_t PEERS = 6;

    DropDialogTest() {
        screen_.table().drawSpriteSilhouette8 = stampFrameBox;
        EXPECT_TRUE(writeRecordPackFile(path(DROP_DIALOG_FILE), dropDialogRecords()));
        mount();
        now() = START;
        for (int32_t slot = 0; slot < Net::PEER_SLOTS; ++slot)
            Net::playerOfSlot[slot] = -1;
        for (int32_t peer = 0; peer < PEERS; ++peer) {
            const int32_t player = 2 * peer;
            Net::playerOfSlot[peer] = player;
            players[player].kind = PLAYER_HUMAN;
            std::snprintf(players[player].name, sizeof players[player].name, "Player%d", player);
        }
        Net::localPlayer = 0;
        netDrv.presentMask = bit(PEERS) - 1;
        netDrv.ownIndex = 0;
    }
    ~DropDialogTest() override {
        DropDialog::hide();
        countdownTimer.hide(0xFFFFFFFFu);
        netDrv.presentMask = 0;
        netDrv.silentMask = 0;
        netDrv.silentRecent = 0;
        for (NetPeer& peer : netDrv.peers)
            peer.reported = 0;
        for (int32_t slot = 0; slot < Net::PEER_SLOTS; ++slot)
            Net::playerOfSlot[slot] = -1;
        for (Player& player : players) {
            player.kind = PLAYER_NONE;
            player.name[0] = '\0';
        }
    }

    // The driver's silence as computeSilent leaves it: the silent peers are the recently silent ones.
    static void silence(uint32_t mask) {
        netDrv.silentMask = mask;
        netDrv.silentRecent = mask;
    }
    // One frame of the dialog at the clock's time: the driver reads the vote, the window updates, and
    // the control events of the frame before are handled first, as the interface does.
    static void frame() {
        pump();
        (void)DropDialog::voteMask();
        if (DropDialogWindow* window = DropDialog::window())
            window->tick(0, 0);
    }
    static DropDialogWindow* dialog() { return DropDialog::window(); }
    static CheckButton* box(int32_t row, int32_t column) {
        return dialog() != nullptr ? dynamic_cast<CheckButton*>(dialog()->findControl(dropBoxId(row, column)))
                                   : nullptr;
    }
    static StaticText* label(int32_t row) {
        return dialog() != nullptr ? dynamic_cast<StaticText*>(dialog()->findControl(dropLabelId(row)))
                                   : nullptr;
    }
    // The (row, column) of every check box of the dialog.
    static std::set<std::pair<int32_t, int32_t>> boxes() {
        std::set<std::pair<int32_t, int32_t>> found;
        for (int32_t row = 0; row < DROP_PEERS; ++row)
            for (int32_t column = 0; column < DROP_PEERS; ++column)
                if (box(row, column) != nullptr)
                    found.insert({row, column});
        return found;
    }
    // The rows that have a name.
    static std::set<int32_t> rows() {
        std::set<int32_t> found;
        for (int32_t row = 0; row < DROP_PEERS; ++row)
            if (label(row) != nullptr)
                found.insert(row);
        return found;
    }
    // A left click in the middle of a box, as the mouse gives it, and the frame that handles it.
    static void click(int32_t row, int32_t column) {
        CheckButton* target = box(row, column);
        ASSERT_NE(target, nullptr) << "no box at row " << row << ", column " << column;
        const int32_t x = target->x + PDROP_ART_BOX_SIDE / 2;
        const int32_t y = target->y + PDROP_ART_BOX_SIDE / 2;
        Screen::dispatchMouse({WINDOW_ID_DROP, REGION_LEFT_DOWN, x, y});
        Screen::dispatchMouse({WINDOW_ID_DROP, REGION_LEFT_UP, x, y});
        frame();
    }
};

TEST_F(DropDialogTest, SilentPeersGetBoxesOnlyInTheColumnsOfThePeersStillHeard) {
    silence(bit(2) | bit(3));
    DropDialog::show();
    frame();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(rows(), (std::set<int32_t>{0, 1, 2, 3, 4, 5}));
    // Rows 2 and 3 vote in columns 0, 1, 4 and 5: neither in its own column nor in the other's.
    std::set<std::pair<int32_t, int32_t>> expected;
    for (int32_t row : {2, 3})
        for (int32_t column : {0, 1, 4, 5})
            expected.insert({row, column});
    EXPECT_EQ(boxes(), expected);

    // Peer 3 is heard again: its row loses its boxes and its column gets one in row 2.
    silence(bit(2));
    frame();
    expected.clear();
    for (int32_t column : {0, 1, 3, 4, 5})
        expected.insert({2, column});
    EXPECT_EQ(boxes(), expected);
}

TEST_F(DropDialogTest, NamesShowInThePlayersColoursInTheirRowsRectangles) {
    silence(bit(1));
    DropDialog::show();
    frame();
    const std::vector<PanelRect> rects = dropDialogRects();
    for (int32_t row = 0; row < PEERS; ++row) {
        StaticText* name = label(row);
        ASSERT_NE(name, nullptr) << row;
        EXPECT_EQ(std::string(name->text()), "Player" + std::to_string(2 * row));
        EXPECT_EQ(name->colours, userPalette(USER_PALETTE_PLAYER_FIRST + 2 * row)) << row;
        const PanelRect& r = rects[static_cast<size_t>(dropLabelId(row))];
        EXPECT_EQ(name->x, r.left) << row;
        EXPECT_EQ(name->y, r.top) << row;
    }
}

TEST_F(DropDialogTest, PlayersThatAreNotHumanHaveNoRowAndNoColumn) {
    struct Case {
        const char* name;
        uint8_t kind;
        bool seated;
    };
    const Case cases[] = {{"human", PLAYER_HUMAN, true},
                          {"human who left", PLAYER_LEFT, true},
                          {"computer", PLAYER_COMPUTER, false},
                          {"nobody", PLAYER_NONE, false},
                          {"removed", PLAYER_REMOVED, false}};
    for (const Case& c : cases) {
        players[2 * 4].kind = c.kind; // peer 4's player
        silence(bit(1));
        DropDialog::show();
        frame();
        EXPECT_EQ(rows().count(4), c.seated ? 1u : 0u) << c.name;
        EXPECT_EQ(box(1, 4) != nullptr, c.seated) << c.name;
        EXPECT_NE(box(1, 0), nullptr) << c.name;
        DropDialog::hide();
    }
}

TEST_F(DropDialogTest, PeersThatLeftTheGameHaveNoRowAndNoColumn) {
    silence(bit(1));
    netDrv.presentMask &= ~bit(5);
    DropDialog::show();
    frame();
    EXPECT_EQ(rows(), (std::set<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(box(1, 5), nullptr);
    EXPECT_NE(box(1, 4), nullptr);
}

TEST_F(DropDialogTest, TheLocalColumnShowsTheVoteAndTheOthersShowWhatTheirMachinesReport) {
    silence(bit(2) | bit(3));
    netDrv.peers[1].reported = bit(3); // peer 1 votes 3 out
    netDrv.peers[4].reported = bit(2) | bit(3);
    DropDialog::show();
    frame();
    EXPECT_EQ(box(2, 0)->currentFrame, DROP_BOX_LOCAL);
    EXPECT_EQ(box(2, 1)->currentFrame, DROP_BOX_OTHER);
    EXPECT_EQ(box(3, 1)->currentFrame, DROP_BOX_OTHER_VOTED);
    EXPECT_EQ(box(2, 4)->currentFrame, DROP_BOX_OTHER_VOTED);
    EXPECT_EQ(box(2, 5)->currentFrame, DROP_BOX_OTHER);
    click(2, 0);
    EXPECT_EQ(box(2, 0)->currentFrame, DROP_BOX_LOCAL_TICKED);
    EXPECT_EQ(box(3, 0)->currentFrame, DROP_BOX_LOCAL);
}

TEST_F(DropDialogTest, OnlyTheLocalPlayersColumnTakesClicks) {
    silence(bit(2) | bit(3));
    DropDialog::show();
    frame();
    click(2, 0);
    EXPECT_EQ(DropDialog::voteMask(), bit(2));
    click(3, 0);
    EXPECT_EQ(DropDialog::voteMask(), bit(2) | bit(3));
    for (int32_t column : {1, 4, 5}) {
        click(2, column);
        click(3, column);
        EXPECT_EQ(DropDialog::voteMask(), bit(2) | bit(3)) << "column " << column;
    }
    EXPECT_EQ(box(2, 1)->currentFrame, DROP_BOX_OTHER);
    click(2, 0);
    EXPECT_EQ(DropDialog::voteMask(), bit(3));
    // The events of the boxes were all taken by the dialog.
    EXPECT_TRUE(pump().empty());

    // Another machine's dialog: peer 4 is the local one there.
    DropDialog::hide();
    Net::localPlayer = 8;
    DropDialog::show();
    frame();
    click(2, 0);
    EXPECT_EQ(DropDialog::voteMask(), 0u);
    click(2, 4);
    EXPECT_EQ(DropDialog::voteMask(), bit(2));
}

TEST_F(DropDialogTest, AfterSixtySecondsTheVoteIsExactlyTheSilentPeersStillPresent) {
    silence(bit(2) | bit(3));
    DropDialog::show();
    frame();
    click(2, 0); // a vote for 2 alone
    now() = START + DROP_VOTE_MS - 1;
    frame();
    EXPECT_EQ(DropDialog::voteMask(), bit(2));
    // Peer 3 left meanwhile, but the driver has not computed the silence again.
    netDrv.presentMask &= ~bit(3);
    now() = START + DROP_VOTE_MS;
    frame();
    EXPECT_EQ(DropDialog::voteMask(), bit(2));
    netDrv.presentMask |= bit(3);
    click(2, 0); // unticked at the end: the next frame votes again
    EXPECT_EQ(DropDialog::voteMask(), bit(2) | bit(3));
    EXPECT_EQ(countdownTimer.value, 0);
}

TEST_F(DropDialogTest, TheCountdownShowsInTheDialogsCornerWithOwnerBitFourAndGoesWithIt) {
    silence(bit(1));
    showCountdownTimer(2, 500, 170); // the game mode's second countdown
    DropDialog::show();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(countdownTimer.onScreen());
    EXPECT_EQ(countdownTimer.ownerBits, 2u | DROP_COUNTDOWN_OWNER);
    EXPECT_EQ(countdownTimer.value, 1500);
    EXPECT_EQ(countdownTimer.colourIndex, DROP_COUNTDOWN_COLOUR);
    now() = START + 20000;
    frame();
    EXPECT_EQ(countdownTimer.value, 1000);
    // The game mode's countdown below it changes nothing while the dialog's is shown.
    showCountdownTimer(2, 400, 170);
    EXPECT_EQ(countdownTimer.value, 1000);
    DropDialog::hide();
    EXPECT_EQ(countdownTimer.ownerBits, 2u);
    countdownTimer.hide(2);
    EXPECT_FALSE(countdownTimer.onScreen());

    // Alone, it lies on its own layer in the dialog's top-right corner, and leaves with it.
    DropDialog::show();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(countdownTimer.layer, LAYER_DROP_COUNTDOWN);
    EXPECT_EQ(countdownTimer.x, dialog()->right - DROP_COUNTDOWN_INSET_X);
    EXPECT_EQ(countdownTimer.y, dialog()->top + DROP_COUNTDOWN_INSET_Y);
    EXPECT_GT(countdownTimer.x, dialog()->left + dialog()->width() / 2);
    DropDialog::hide();
    EXPECT_FALSE(countdownTimer.onScreen());
    EXPECT_EQ(countdownTimer.ownerBits, 0u);
}

TEST_F(DropDialogTest, TheWindowIsCentredOnItsLayerAndLeavesWithItsControlsAndPack) {
    silence(bit(1));
    DropDialog::show();
    frame();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(Screen::findWindowById(WINDOW_ID_DROP), dialog());
    EXPECT_EQ(dialog()->layer, LAYER_DROP_DIALOG);
    // 432 x 296 on 1024 x 768: x = 296 down to 288, y = 236 down to 232.
    EXPECT_EQ(dialog()->rect(), (PixelRect{288, 232, 288 + PDROP_ART_WIDTH - 1, 232 + PDROP_ART_HEIGHT - 1}));
    EXPECT_EQ(dialog()->modal, 0u);
    EXPECT_NE(dialog()->controlsTop, nullptr);
    DropDialogWindow* window = dialog();
    DropDialog::hide();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_FALSE(DropDialog::isOpen());
    EXPECT_EQ(Screen::findWindowById(WINDOW_ID_DROP), nullptr);
    EXPECT_EQ(window->controlsTop, nullptr);
    // Hiding again does nothing; showing again starts a new vote with the whole minute.
    DropDialog::hide();
    now() = START + 5000;
    DropDialog::show();
    frame();
    EXPECT_EQ(DropDialog::voteMask(), 0u);
    EXPECT_EQ(countdownTimer.value, 1500);
}

TEST_F(DropDialogTest, ShowingAgainWhileOpenKeepsTheVoteAndTheDeadline) {
    silence(bit(1));
    DropDialog::show();
    frame();
    click(1, 0);
    now() = START + 30000;
    DropDialog::show();
    frame();
    EXPECT_EQ(DropDialog::voteMask(), bit(1));
    EXPECT_EQ(countdownTimer.value, 750);
}

TEST_F(DropDialogTest, OpeningClosesTheInGameMenu) {
    ASSERT_NE(open(MENU_PAGE_CLOSED), nullptr);
    ASSERT_NE(Screen::findWindowByLayer(MENU_LAYER_FIRST), nullptr);
    silence(bit(1));
    DropDialog::show();
    EXPECT_EQ(menu(), nullptr);
    EXPECT_EQ(Screen::findWindowByLayer(MENU_LAYER_FIRST), nullptr);
    EXPECT_FALSE(isMenuOpen());
    EXPECT_NE(dialog(), nullptr);
    // The dialog is not modal: the battle's windows below it still take input.
    EXPECT_EQ(Screen::topWindow(), dialog());
}

TEST_F(DropDialogTest, WithoutItsPackTheDialogStillCountsDownAndVotes) {
    writeFile(DROP_DIALOG_FILE, "damaged");
    mount();
    silence(bit(1) | bit(2));
    DropDialog::show();
    EXPECT_TRUE(DropDialog::isOpen());
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(Screen::findWindowById(WINDOW_ID_DROP), nullptr);
    EXPECT_TRUE(countdownTimer.onScreen());
    EXPECT_EQ(countdownTimer.x, COUNTDOWN_X);
    EXPECT_EQ(countdownTimer.y, COUNTDOWN_Y);
    now() = START + DROP_VOTE_MS - 1;
    EXPECT_EQ(DropDialog::voteMask(), 0u);
    EXPECT_EQ(countdownTimer.value, 0);
    now() = START + DROP_VOTE_MS;
    EXPECT_EQ(DropDialog::voteMask(), bit(1) | bit(2));
    DropDialog::hide();
    EXPECT_FALSE(countdownTimer.onScreen());
    EXPECT_EQ(DropDialog::voteMask(), 0u);
}

} // namespace
