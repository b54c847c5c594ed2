#pragma once
// A shared library of ours (draw back-end or module), loaded with dlopen and closed when the
// object goes.
#include <string>

class ModuleLibrary {
  public:
    ModuleLibrary() = default;
    ~ModuleLibrary() { close(); }
    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;

    // Loads with every symbol bound now and none shared with other libraries.
    bool open(const std::string& path, std::string& error);
    // The address of an export, or null with the reason in error.
    void* symbol(const char* name, std::string& error) const;
    template <class Function> bool function(const char* name, Function& out, std::string& error) const {
        out = reinterpret_cast<Function>(symbol(name, error));
        return out != nullptr;
    }
    void close();
    bool isOpen() const { return handle_ != nullptr; }
    const std::string& path() const { return path_; }

  private:
    void* handle_ = nullptr;
    std::string path_;
};

// The folder that holds the running program, where the host finds its libraries and string table.
std::string executableFolder();
