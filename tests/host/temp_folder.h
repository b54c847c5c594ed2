#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it at the end.
#include <string>

class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// The whole content of a file, empty when it cannot be read.
std::string readTextFile(const std::string& path);
