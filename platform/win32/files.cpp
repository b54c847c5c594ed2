#include "platform/win32/files.h"

#include <cstdio>
#include <dirent.h>
#include <strings.h>

namespace {
// The entry of `folder` whose name equals `component` in any letter case; empty when none.
std::string findEntry(const std::string& folder, const std::string& component) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return {};
    std::string found;
    while (dirent* entry = readdir(dir)) {
        if (std::string(entry->d_name) == component) {
            found = entry->d_name; // an exact match wins over a case-folded one
            break;
        }
        if (found.empty() && strcasecmp(entry->d_name, component.c_str()) == 0)
            found = entry->d_name;
    }
    closedir(dir);
    return found;
}
} // namespace

std::string resolveWindowsPath(const char* name) {
    std::string path;
    std::string component;
    std::string text = name ? name : "";
    bool absolute = !text.empty() && (text[0] == '\\' || text[0] == '/');
    if (absolute)
        path = "/";
    auto append = [&](const std::string& part) {
        if (part.empty() || part == ".")
            return;
        std::string onDisk = part == ".." ? part : findEntry(path, part);
        if (onDisk.empty())
            onDisk = part;
        if (!path.empty() && path.back() != '/')
            path += '/';
        path += onDisk;
    };
    for (char c : text) {
        if (c == '\\' || c == '/') {
            append(component);
            component.clear();
        } else {
            component += c;
        }
    }
    append(component);
    return path;
}

BOOL DeleteFileA(const char* name) { return std::remove(resolveWindowsPath(name).c_str()) == 0; }
