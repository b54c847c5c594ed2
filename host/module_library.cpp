/*
 * Holds one dlopen handle together with its path, and finds the folder of the running program.
 * Opening closes the library held before, and a failed open leaves neither handle nor path.
 * Addresses looked up through the handle must not be used once it is closed.
 */
#include "host/module_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <vector>

bool ModuleLibrary::open(const std::string& path, std::string& error) {
    close();
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* reason = dlerror();
        error = reason ? reason : "cannot load " + path;
        return false;
    }
    path_ = path;
    return true;
}

void* ModuleLibrary::symbol(const char* name, std::string& error) const {
    if (handle_ == nullptr) {
        error = std::string("no library loaded to find ") + name + " in";
        return nullptr;
    }
    // Drops an older pending error, so that the text read after a failed dlsym belongs to this
    // lookup.
    dlerror();
    void* address = dlsym(handle_, name);
    if (address == nullptr) {
        const char* reason = dlerror();
        error = reason ? reason : path_ + " has no " + name;
    }
    return address;
}

void ModuleLibrary::close() {
    if (handle_ != nullptr)
        dlclose(handle_);
    handle_ = nullptr;
    path_.clear();
}

std::string executableFolder() {
    std::vector<char> buffer(4096);
    for (;;) {
        ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return ".";
        // readlink cuts a long path without an error, so a completely filled buffer counts as cut.
        if (static_cast<size_t>(length) < buffer.size()) {
            std::string path(buffer.data(), static_cast<size_t>(length));
            size_t slash = path.rfind('/');
            // "/opt/game/host" gives "/opt/game", and "/host" gives "/" rather than an empty
            // string.
            return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        }
        buffer.resize(buffer.size() * 2); // the path may have been cut: try a larger buffer
    }
}
