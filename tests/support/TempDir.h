#pragma once

#include <filesystem>

namespace kivo::test {

// A fresh, empty folder under the system's temporary folder, removed with everything in it
// when this goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const std::filesystem::path& Path() const { return _path; }

  private:
    std::filesystem::path _path;
};

}  // namespace kivo::test
