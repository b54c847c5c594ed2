/*
 * Runs the briefing page: text box, map, animated parts, speech and music. load fills content_,
 * which the drawing, the buttons and the texts all read, so it comes before them on activation and
 * on a repeat. selectedPart_ is 0 while the whole briefing plays and 1 to 4 for a single chosen
 * part, whereas currentPart_ is the zero-based part being animated in the whole briefing. run
 * turns button commands into these changes, and deactivate drops the content and brings back the
 * menu music.
 */
#include "menu/screens/briefing_screen.h"

#include "draw/screen_desc.h"
#include "draw/sprite_frame.h"
#include "menu/graphics/menu_graphics.h"
#include "menu/menu_host.h"
#include "menu/net/exchange_paths.h"
#include "menu/sound/menu_sound.h"
#include "menu/widgets/menu_choice.h"
#include "menu/widgets/menu_frame.h"
#include "menu/widgets/menu_page.h"
#include "menu/widgets/menu_typewriter.h"
#include "platform/win32/win32.h"

#include <memory>

namespace {
constexpr const char* BACKGROUND = "brfbk";
constexpr int32_t FIRST_COMMAND = MENU_PAGE_BRIEFING;
constexpr int32_t COMMAND_AGAIN = 104;
constexpr int32_t COMMAND_NEXT_PAGE = 105;
constexpr int32_t COMMAND_FIRST_PART = 106;
constexpr int32_t FIRST_PART_BUTTON = 4;
// Fewer parts than this leave nothing to choose between.
constexpr int32_t PARTS_TO_CHOOSE = 2;
constexpr int32_t FRAME[4] = {30, 20, 760, 160};
// The text box lies inside the frame's edge.
constexpr int32_t BOX_INSET = 5;
constexpr int32_t TITLE_X = 595;
constexpr int32_t TITLE_Y = 165;
constexpr const char* MUSIC = "briefing";
constexpr const char* MENU_MUSIC = "backwav";
constexpr const char* SPEECH = "briefing.apm";
} // namespace

BriefingScreen::BriefingScreen() {
    page_ = static_cast<MenuPage*>(
        add(std::make_unique<MenuPage>(BACKGROUND, &menuPack(PACK_NBRIF_BT), FIRST_COMMAND)));
    add(std::make_unique<MenuFrame>(FRAME[0], FRAME[1], FRAME[2], FRAME[3]));
    // FRAME holds left, top, right and bottom, so the box starts at (35, 25) and measures 720 x
    // 130.
    textBox_ = static_cast<MenuTypewriter*>(add(std::make_unique<MenuTypewriter>(
        FRAME[0] + BOX_INSET, FRAME[1] + BOX_INSET, FRAME[2] - FRAME[0] - 2 * BOX_INSET,
        FRAME[3] - FRAME[1] - 2 * BOX_INSET, menuFont(FONT_PHERMES), 0, 0)));
    loadPageTexts(texts_, FIRST_COMMAND);
}

BriefingScreen::~BriefingScreen() = default;

MenuChoice* BriefingScreen::partButton(int32_t part) const {
    // Parts count from 1 here, so part 1 is child 4. The cast gives null for a child of another
    // type, which callers must check.
    return dynamic_cast<MenuChoice*>(page_->child(FIRST_PART_BUTTON + part - 1));
}

void BriefingScreen::load() {
    loadBriefing(EXCHANGE_TOGAME, content_, g_menuScreen);
    selectedPart_ = 0;
    // The whole briefing begins with the first part there is.
    currentPart_ = content_.partCount > 0 ? nextLoadedPart(BRIEFING_PART_COUNT - 1) : 0;
}

int32_t BriefingScreen::nextLoadedPart(int32_t part) const {
    // The search wraps and tries the given part last, so a lone loaded part follows itself. With
    // parts 0 and 2 loaded, 0 leads to 2 and 2 back to 0; starting from 3 tries part 0 first.
    for (int32_t step = 1; step <= BRIEFING_PART_COUNT; ++step) {
        const int32_t next = (part + step) % BRIEFING_PART_COUNT;
        if (content_.parts[static_cast<size_t>(next)].loaded())
            return next;
    }
    return part;
}

void BriefingScreen::greyPartButtons() {
    for (int32_t part = 1; part <= BRIEFING_PART_COUNT; ++part) {
        MenuChoice* button = partButton(part);
        if (button != nullptr)
            button->setEnabled(content_.partCount >= PARTS_TO_CHOOSE &&
                               content_.parts[static_cast<size_t>(part - 1)].loaded());
    }
}

void BriefingScreen::playSpeech(const std::string& file) {
    // When the speech does not start, the music is resumed here so that the page is not left
    // silent.
    if (menuSound.playSpeech(togamePath(file.c_str()).c_str()) != MENU_SPEECH_PLAYS)
        menuSound.resume(true);
}

void BriefingScreen::showText(int32_t piece) {
    // Piece 0 is the text of the whole briefing and piece k that of part k; a piece the file lacks
    // empties the box.
    const bool shown = piece >= 0 && piece < static_cast<int32_t>(content_.texts.size());
    textBox_->setText(shown ? content_.texts[static_cast<size_t>(piece)].c_str() : "");
}

void BriefingScreen::activate() {
    // The content must be there first, because showText and greyPartButtons read it.
    load();
    showText(0);
    menuSound.pause(true);
    menuSound.loadMusic(MUSIC);
    menuSound.resume(true);
    playSpeech(SPEECH);
    ScreenGroup::activate();
    greyPartButtons();
}

void BriefingScreen::deactivate() {
    content_.clear();
    selectedPart_ = 0;
    currentPart_ = 0;
    menuSound.stopSpeech();
    menuSound.pause(true);
    menuSound.loadMusic(MENU_MUSIC);
    menuSound.resume(true);
    ScreenGroup::deactivate();
}

void BriefingScreen::animateParts(uint32_t now) {
    if (content_.partCount <= 0)
        return;
    if (selectedPart_ == 0) {
        // A finished cycle hands over to the next loaded part. A chosen part ignores that result
        // below and so repeats.
        if (content_.parts[static_cast<size_t>(currentPart_)].animate(now))
            currentPart_ = nextLoadedPart(currentPart_);
        return;
    }
    (void)content_.parts[static_cast<size_t>(selectedPart_ - 1)].animate(now);
}

void BriefingScreen::draw() {
    ScreenGroup::draw();
    // The map is drawn before the parts, which lie over it. The loaded flag also guards the sprite
    // pointer, since mapSprite is empty without a picture.
    if (content_.loaded && g_menuScreen != nullptr && g_menuScreen->draw.drawSpriteRle7Direct != nullptr)
        g_menuScreen->draw.drawSpriteRle7Direct(
            BRIEFING_MAP_X, BRIEFING_MAP_Y, reinterpret_cast<const SpriteFrame*>(content_.mapSprite.data()));
    menuPack(PACK_NBRAMKA_BK).draw(0);
    textBox_->draw();
    animateParts(GetTickCount());
    menuFont(FONT_PLASTILIN_S).drawText(TITLE_X, TITLE_Y, texts_.text(0), MENU_ALIGN_LEFT);
}

void BriefingScreen::showPart(int32_t part) {
    // The index needs part to be 1 to 4, which the command range in run ensures. A part that is
    // not loaded changes nothing.
    if (!content_.loaded || !content_.parts[static_cast<size_t>(part - 1)].loaded())
        return;
    textBox_->deactivate();
    showText(part);
    selectedPart_ = part;
    // The same part object also plays in the whole briefing and may have stopped midway, so it is
    // set back to its first frame.
    content_.parts[static_cast<size_t>(part - 1)].restart();
    menuSound.stopSpeech();
    // File names count from 0: part 2 speaks "part1.apm".
    playSpeech(briefingPartFile(part - 1, ".apm"));
    textBox_->activate();
}

int32_t BriefingScreen::run() {
    const int32_t command = ScreenGroup::run();
    if (command == COMMAND_AGAIN) {
        // Loading again also sets selectedPart_ to 0, which returns from a single part to the
        // whole briefing.
        load();
        greyPartButtons();
        textBox_->deactivate();
        menuSound.stopSpeech();
        showText(0);
        playSpeech(SPEECH);
        textBox_->activate();
        return 0;
    }
    if (command == COMMAND_NEXT_PAGE) {
        if (textBox_ != nullptr)
            textBox_->nextPage();
        return 0;
    }
    // Commands 106 to 109 choose parts 1 to 4. Handled commands return 0; others go on to the
    // caller.
    if (command >= COMMAND_FIRST_PART && command < COMMAND_FIRST_PART + BRIEFING_PART_COUNT) {
        showPart(command - COMMAND_FIRST_PART + 1);
        return 0;
    }
    return command;
}
