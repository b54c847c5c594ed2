#pragma once
// Descriptions: named records read from text files that give every kind of game object its values.
#include <cstdint>

class Desc;

// One family of descriptions: a registry with a name, a list and a factory for its type words.
class DescKind {
public:
    explicit DescKind(const char* kindName);
    virtual ~DescKind() = default;
    // The kind's factory: the description class for a type word, or null.
    virtual Desc* create(const char* typeWord, const char* name) = 0;

    int loadList();        // every description named in the kind's list file; 0 at the first failure
    int linkAll();         // links every description in list order
    int loadGraphicsAll(); // the graphics of every description, a loading-screen step after each
    void freeGraphicsAll();
    void freeAll();        // empties the list

    char name[16];
    Desc* head = nullptr;
};

// The five kinds, module-wide singletons.
DescKind& animatKind();
DescKind& explosionsKind();
DescKind& shotsKind();
DescKind& unitsKind();
DescKind& aviaKind();

// The misc tables ("misc\misc", "misc\sounds"); 0 on failure.
int loadMiscDesc();
// Loads the sprites of every unit description the mission may bring onto the map; 0 on failure.
int preloadUnitGraphics();
// Animation frame data; 0 on failure.
int loadAnimations();
void freeAnimations();
