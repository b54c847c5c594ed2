/*
 * Gives description tests a temporary game folder to work in. The constructor mounts it, loadMisc
 * writes the misc tables, mounts again and loads them, and the destructor empties the five
 * description kinds before unmounting. The log filters then let a test check just the errors it
 * caused itself.
 */
#include "tests/game/world/desc/desc_fixture.h"

#include "engine/file/file.h"
#include "engine/text/tokenizer.h"
#include "game/world/desc/desc.h"

DescTest::DescTest() : writer_(root_ + "/game") {
    remount();
}

// The kinds are emptied in the reverse of the order readAndLinkDescriptionKinds loads them.
DescTest::~DescTest() {
    DescKind* kinds[] = {&aviaKind(), &unitsKind(), &shotsKind(), &explosionsKind(), &animatKind()};
    for (DescKind* kind : kinds) {
        kind->freeGraphicsAll();
        kind->freeAll();
    }
    // The loaded animation frames too: a later test of the process reads its own list.
    freeAnimations();
    unmountAll();
}

void DescTest::remount() {
    unmountAll();
    makeFolder("game");
    mountDirectory((root_ + "/game/").c_str(), "");
}

void DescTest::writeMiscFiles() {
    writer_.writeHitTypes(
        {{"bullet", 0, 0, "one", 5090}, {"shell", 64, 8, "all", 0}, {"flak", 32, 4, "air", 0}});
    writer_.writeNameList("targettypes",
                          {"sold", "tank", "gun", "car", "air", "house", "ship", "train", "bunker", "boat"});
    // Boom types are numbered on from these three, so "small" is 3 and "big" is 4; adding a ground
    // type shifts both.
    writer_.writeNameList("groundtypes", {"ground", "water", "shallows"});
    writer_.writeNameList("boomtypes", {"small", "big"});
    writer_.writeNameList("selunittypes", {"single", "group"});
    writer_.writeNameList("priceptypes", {"light", "heavy"});
    writer_.writeNameList("soundtypes", {"soldier", "tanker"});
    writer_.writeMisc({"- game settings"});
    writer_.writeSounds({"- unit speech"});
}

void DescTest::loadMisc() {
    writeMiscFiles();
    remount();
    ASSERT_TRUE(loadMiscDesc());
    // Drops what loading logged, so errors() starts from an empty log.
    log_.clear();
}

std::vector<std::string> DescTest::errors(const std::string& tag) const {
    std::vector<std::string> found;
    // The two extra characters cut below are the colon and space; a line's trailing newline stays
    // in the result.
    for (const std::string& line : log_.linesStartingWith(tag + ": "))
        found.push_back(line.substr(tag.size() + 2));
    return found;
}

bool DescTest::reported(const std::string& tag, const std::string& text) const {
    for (const std::string& line : errors(tag))
        if (line == text)
            return true;
    return false;
}

Tokenizer statement(const std::string& line) {
    Tokenizer words;
    words.split(line.c_str());
    return words;
}

bool readAndLinkDescriptionKinds() {
    DescKind* kinds[] = {&animatKind(), &explosionsKind(), &shotsKind(), &unitsKind(), &aviaKind()};
    for (DescKind* kind : kinds)
        if (!kind->loadList())
            return false;
    // Linking waits until all lists are read, so no kind is linked against an unread one.
    for (DescKind* kind : kinds)
        if (!kind->linkAll())
            return false;
    return true;
}
