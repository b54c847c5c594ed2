#pragma once
// Folders for tests: a fresh folder that is removed with everything in it at the end, and a guard
// that makes a folder the working folder and gives the previous one back on every way out of a test
// (a failed ASSERT returns from the test body early).
#include <filesystem>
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

class WorkingFolder {
  public:
    explicit WorkingFolder(const std::filesystem::path& folder);
    ~WorkingFolder();
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

  private:
    std::filesystem::path previous_;
};

// The whole content of a file, empty when it cannot be read.
std::string readTextFile(const std::string& path);
