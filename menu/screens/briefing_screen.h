#pragma once
// BriefingScreen: the briefing of the mission about to start: the mission's map cut to a diamond, its
// description typed out in a box, its spoken briefing, and up to four parts, each an animation over the
// map with its own text and speech. Each activation reads everything anew from the exchange folder;
// each deactivation frees it and brings the menu music back.
#include "menu/screens/briefing_content.h"
#include "menu/widgets/menu_text_block.h"
#include "menu/widgets/screen_group.h"

#include <cstdint>

class MenuChoice;
class MenuPage;
class MenuTypewriter;

class BriefingScreen : public ScreenGroup {
  public:
    BriefingScreen();
    ~BriefingScreen() override;
    void activate() override;
    void deactivate() override;
    void draw() override;
    // 102 (start the game) and 103 (back) for the controller; the briefing's own commands answer 0.
    int32_t run() override;

    const BriefingContent& content() const { return content_; }
    int32_t currentPart() const { return currentPart_; }
    int32_t selectedPart() const { return selectedPart_; }
    const MenuTypewriter& textBox() const { return *textBox_; }
    // The button of part k (1 to 4); null when the panel has no buttons.
    MenuChoice* partButton(int32_t part) const;

  private:
    void load();
    // Each briefing button follows its own animation; with fewer than two there is nothing to choose.
    void greyPartButtons();
    // Speech from the exchange folder, or the music when it cannot be played.
    static void playSpeech(const std::string& file);
    void showText(int32_t piece);
    void showPart(int32_t part);
    void animateParts(uint32_t now);
    int32_t nextLoadedPart(int32_t part) const;

    MenuPage* page_ = nullptr;
    MenuTypewriter* textBox_ = nullptr;
    MenuTextBlock texts_;
    int32_t currentPart_ = 0;
    BriefingContent content_;
    int32_t selectedPart_ = 0;
};
