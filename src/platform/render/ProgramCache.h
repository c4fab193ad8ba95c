#pragma once
// Linked shader programs kept on disk between runs, one file each, keyed by a hash of their
// source text and the driver's renderer and version strings: a later start loads the driver's
// own binary (glProgramBinary) instead of compiling and linking. Off until a folder is set, and
// off on a driver that offers no binary format. A file that is damaged, cut short or refused by
// the driver is ignored and written again after the program is linked the slow way.
#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ds::render {

class ProgramCache {
 public:
  static ProgramCache& Get();

  // Where the files go (created when the first one is written); empty turns the cache off.
  void SetDir(std::string dir);
  const std::string& dir() const { return dir_; }

  // The key of a program linked from these source parts under the current context's driver.
  static std::uint64_t KeyOf(const std::vector<const char*>& vs, const std::vector<const char*>& fs);

  // A linked program from the file for `key`, or 0 (no file, or one that cannot be used).
  GLuint Load(std::uint64_t key);
  // Asks the driver to keep the binary of `program`, which is about to be linked.
  void PrepareLink(GLuint program);
  // Writes the binary of the linked `program` under `key` (a temporary file, then a rename).
  void Store(std::uint64_t key, GLuint program);

  std::string FileFor(std::uint64_t key) const;

  struct Counts {
    int loaded = 0, stored = 0, rejected = 0;
  };
  const Counts& counts() const { return counts_; }

 private:
  bool Usable();  // a folder is set and the current driver offers a binary format
  std::string dir_;
  Counts counts_;
};

}  // namespace ds::render
