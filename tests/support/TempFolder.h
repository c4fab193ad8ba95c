#pragma once
// A folder of the test's own below testing::TempDir(): made empty, removed with the object, so a
// test leaves nothing behind in the temp directory. Named per process, so that runs in other
// checkouts on the same machine never share it.
//
//   const test::TempFolder dir("faults_sigkill");
//   Shell(GameBinary() + " --data-dir " + dir.string());
//   SqlitePrefStore::Open((dir / "profile.db").string());
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace ds::test {

class TempFolder {
 public:
  explicit TempFolder(const std::string& name)
      : path_(std::filesystem::path(testing::TempDir()) / (name + "_" + std::to_string(::getpid()))) {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    std::filesystem::create_directories(path_, ec);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string string() const { return path_.string(); }
  std::filesystem::path operator/(const std::string& child) const { return path_ / child; }
  operator const std::filesystem::path&() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace ds::test
