/*
 * Turns the result that the last game left in the shared record into a row of a rating table, and
 * shows that table beside a button panel. Activation copies the outcome and play time into result
 * slot 0, reads the menu block, picks the table's file from it, inserts the row, and only then
 * settles the continue button and the music. The pick of the file also decides whether the game
 * counts as single or campaign, which the continue rule depends on. Deactivation puts the ordinary
 * menu music back.
 */
#include "menu/screens/mission_end_screen.h"

#include "engine/file/plain_file_name.h"
#include "engine/frame/module_frame.h"
#include "engine/log/debug_log.h"
#include "menu/current_player.h"
#include "menu/graphics/menu_graphics.h"
#include "menu/net/mapmis.h"
#include "menu/net/single_menu_sav_file.h"
#include "menu/single_start.h"
#include "menu/sound/menu_sound.h"
#include "menu/widgets/menu_choice.h"
#include "menu/widgets/menu_frame.h"
#include "menu/widgets/menu_page.h"
#include "menu/widgets/rating_table.h"
#include "menu/widgets/results_list.h"

#include <cstring>
#include <memory>
#include <string>

namespace {
constexpr const char* BACKGROUND = "mainbk";
constexpr int32_t FIRST_COMMAND = 93;
constexpr int32_t CONTINUE_BUTTON = 0;
constexpr int32_t ROWS_FRAME[4] = {70, 100, 305, 420};
constexpr int32_t DETAILS_FRAME[4] = {380, 100, 715, 490};
constexpr int32_t TITLE[2] = {542, 70};
constexpr int32_t TITLE_TEXT = 0;
// A next-mission value from here on names no next mission.
constexpr int32_t NO_NEXT_MISSION = 256;
constexpr int32_t CAMPAIGN_PLAYED = 1;
constexpr int32_t CAMPAIGN_WON = 2;
constexpr const char* VICTORY_MUSIC = "winwav";
constexpr const char* DEFEAT_MUSIC = "loosewav";
constexpr const char* MENU_MUSIC = "backwav";

// Null when there is no host context or it holds no record, so the caller tests the result before
// using it.
SharedRecord* sharedRecord() {
    return hostContext != nullptr ? hostContext->shared : nullptr;
}

void logLine(const std::string& text) {
    if (debugLog != nullptr)
        debugLog->printf("MENU: %s\n", text.c_str());
}
} // namespace

MissionEndScreen::MissionEndScreen() {
    auto* page = static_cast<MenuPage*>(
        add(std::make_unique<MenuPage>(BACKGROUND, &menuPack(PACK_RS_BT), FIRST_COMMAND)));
    // The cast gives null when child 0 is missing or is no MenuChoice, so later uses of continue_
    // test it.
    continue_ = dynamic_cast<MenuChoice*>(page->child(CONTINUE_BUTTON));
    loadPageTexts(texts_, FIRST_COMMAND);
    add(std::make_unique<MenuFrame>(ROWS_FRAME[0], ROWS_FRAME[1], ROWS_FRAME[2], ROWS_FRAME[3]));
    add(std::make_unique<MenuFrame>(DETAILS_FRAME[0], DETAILS_FRAME[1], DETAILS_FRAME[2], DETAILS_FRAME[3]));
    results_ = static_cast<ResultsList*>(add(std::make_unique<ResultsList>(RESULTS_MISSION_END_OFFSET)));
}

MissionEndScreen::~MissionEndScreen() = default;

// A mission file in the menu block means a single mission; an empty one means a campaign, whose
// table is named from the campaign and mission numbers. It must run after the menu block is read
// and before offerContinue, which reads the isSingle_ set here.
std::string MissionEndScreen::tableName() {
    const SingleMenuBlock& block = singleMenuBlock();
    const int32_t difficulty = static_cast<int32_t>(block.difficulty);
    if (!block.missionFile.empty()) {
        isSingle_ = true;
        return singleRatingFileName(block.missionFile, difficulty);
    }
    // Only a first answer: offerContinue raises it to CAMPAIGN_WON after a victory with no next
    // mission.
    campaignState_ = CAMPAIGN_PLAYED;
    return campaignRatingFileName(mapmisCampaign(), mapmisMission(), difficulty);
}

// With a next mission, say 5, only a victory keeps the button. At 256 or above a single mission
// keeps it whatever the outcome, a campaign victory keeps it and sets the state to 2, and another
// campaign outcome loses it.
void MissionEndScreen::offerContinue(int32_t outcome, int32_t nextMission) {
    bool offered = true;
    if (nextMission < NO_NEXT_MISSION)
        offered = outcome == OUTCOME_VICTORY;
    else if (!isSingle_ && outcome == OUTCOME_VICTORY)
        campaignState_ = CAMPAIGN_WON;
    else if (!isSingle_)
        offered = false;
    if (!offered && continue_ != nullptr) {
        continue_->setEnabled(false);
        continue_->setPressed(true);
    }
}

void MissionEndScreen::playOutcomeMusic(int32_t outcome) {
    const char* music = outcome == OUTCOME_VICTORY  ? VICTORY_MUSIC
                        : outcome == OUTCOME_DEFEAT ? DEFEAT_MUSIC
                                                    : nullptr;
    // An outcome that is neither victory nor defeat leaves the current music alone.
    if (music == nullptr)
        return;
    menuSound.pause(true);
    menuSound.loadMusic(music);
    menuSound.resume(true);
}

void MissionEndScreen::activate() {
    // The screen is reused: what the last game was must not carry over into this one.
    isSingle_ = false;
    campaignState_ = 0;
    ScreenGroup::activate();
    SharedRecord* shared = sharedRecord();
    if (shared == nullptr)
        return;
    // A reference, so the values set below go into the shared record itself, and the same
    // filled-in result is what the table receives.
    PlayerResult& result = shared->results[0];
    result.menuOutcome = static_cast<uint32_t>(shared->outcome);
    result.menuPlaySeconds = shared->playSeconds;
    // The length is bounded by the field's size because the name may fill it without a terminator.
    setCurrentPlayerName(std::string(result.name, strnlen(result.name, sizeof result.name)));
    // This fills the block that tableName reads, so it has to come first.
    if (!readSingleMenuSavFile(singleMenuBlock())) {
        logLine("no readable \"XCHNG\\menu.sav\" after the game: its result is not rated");
        return;
    }
    const std::string name = tableName();
    // The mission's name comes from a file: a table is kept only inside the ratings folder.
    if (isPlainFileName(name)) {
        results_->setFile(name.c_str());
        results_->setHighlight(ratingTable.insert(result));
    } else {
        logLine("the mission's name \"" + name + "\" makes no rating file: its result is not rated");
    }
    // Reached even when the table name was refused: an unrated game still gets its continue rule
    // and its music.
    offerContinue(shared->outcome, shared->nextMission);
    playOutcomeMusic(shared->outcome);
}

void MissionEndScreen::deactivate() {
    ScreenGroup::deactivate();
    menuSound.pause(true);
    menuSound.loadMusic(MENU_MUSIC);
    menuSound.resume(true);
}

void MissionEndScreen::draw() {
    ScreenGroup::draw();
    menuFont(FONT_PLASTILIN_S).drawCentred(TITLE[0], TITLE[1], texts_.text(TITLE_TEXT));
}

int32_t MissionEndScreen::run() {
    return ScreenGroup::run();
}
