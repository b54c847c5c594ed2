#include "game/world/desc/desc.h"

#include <cstring>

DescKind::DescKind(const char* kindName) {
    std::memset(name, 0, sizeof name);
    std::strncpy(name, kindName, sizeof name - 1);
}
