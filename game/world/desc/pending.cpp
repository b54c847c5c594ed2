// Placeholders of the description framework, until descriptions are read from their files.
#include "game/world/desc/desc.h"

namespace {
// A kind whose list stays empty until the factories exist.
class PendingKind final : public DescKind {
public:
    using DescKind::DescKind;
    Desc* create(const char*, const char*) override { return nullptr; }
};
} // namespace

int DescKind::loadList() { return 1; }
int DescKind::linkAll() { return 1; }
int DescKind::loadGraphicsAll() { return 1; }
void DescKind::freeGraphicsAll() {}
void DescKind::freeAll() {}

DescKind& animatKind() {
    static PendingKind kind("animat");
    return kind;
}
DescKind& explosionsKind() {
    static PendingKind kind("explosions");
    return kind;
}
DescKind& shotsKind() {
    static PendingKind kind("shots");
    return kind;
}
DescKind& unitsKind() {
    static PendingKind kind("units");
    return kind;
}
DescKind& aviaKind() {
    static PendingKind kind("avia");
    return kind;
}

int loadMiscDesc() { return 1; }
int preloadUnitGraphics() { return 1; }
int loadAnimations() { return 1; }
void freeAnimations() {}
