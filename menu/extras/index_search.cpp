/*
 * Walks the file index by position and stops at each entry whose prefix and name together match
 * the mask. start() resets the state and takes the first step; next() resumes after the position
 * it last stopped at.
 */
#include "menu/extras/index_search.h"

#include "engine/file/file.h"
#include "menu/extras/wildcard_match.h"

#include <cstring>

bool IndexSearch::start(const char* mask) {
    close();
    if (mask == nullptr)
        return false;
    mask_ = mask;
    started_ = true;
    return next();
}

void IndexSearch::close() {
    mask_.clear();
    started_ = false;
    position_ = -1;
    name_ = "";
}

bool IndexSearch::next() {
    if (!started_)
        return false;
    std::string joined;
    while (position_ + 1 < FILE_INDEX_POSITIONS) {
        ++position_;
        const char* prefix = nullptr;
        const char* name = nullptr;
        if (!indexedFileName(position_, &prefix, &name))
            continue;
        // The mask sees the joined text: prefix "data/" with name "gfx/a.spr" is tested as
        // "data/gfx/a.spr", while name() then gives "a.spr".
        joined.assign(prefix).append(name);
        if (!wildcardMatch(mask_.c_str(), joined.c_str()))
            continue;
        name_ = name;
        for (const char* at = name; *at != '\0'; ++at) {
            if (*at == '/' || *at == '\\')
                name_ = at + 1;
        }
        return true;
    }
    // Parked at the end, so further calls fail without another scan until start() or close()
    // resets the position.
    position_ = FILE_INDEX_POSITIONS;
    name_ = "";
    return false;
}

const char* IndexSearch::name() const {
    return name_;
}
