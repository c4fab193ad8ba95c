/*
 * Saves linked GL programs as files and turns them back into programs on a later run. A caller
 * takes a key from KeyOf and tries Load; on 0 it links the program itself, with PrepareLink before
 * the link and Store after it. Load checks a file against its header before the driver gets the
 * bytes, and deletes one that fails. These four calls query the driver, so they need a current GL
 * context.
 */
#include "platform/render/ProgramCache.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"

namespace ds::render {
namespace {

// A file: this header, then the driver's binary.
struct Header {
  // The fields fill 32 bytes without padding (4+4+8+4+4+8), so the struct is copied to and from
  // the file as it stands, in the machine's byte order.
  char magic[4] = {'D', 'S', 'P', 'C'};
  std::uint32_t layout = 1;  // bumped when this header changes
  std::uint64_t key = 0;
  std::uint32_t format = 0;  // the driver's binary format
  std::uint32_t size = 0;    // bytes of binary after the header
  std::uint64_t sum = 0;     // hash of those bytes: a damaged file is refused before the driver sees it
};
// Must equal the default of Header::layout: Store writes that default and Load compares with this,
// so changing one alone gets every new file refused.
constexpr std::uint32_t kLayout = 1;
// Far beyond any program of ours: a size field past this is damage, not a program.
constexpr std::uint32_t kMaxBinary = 64u << 20;

constexpr std::uint64_t kFnvOffset = 1469598103934665603ull;
// Takes the running hash and returns the new one, so calls chain over several pieces.
std::uint64_t Fnv(std::uint64_t h, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}
std::uint64_t Fnv(std::uint64_t h, const char* s) {
  // A null string hashes like an empty one.
  h = Fnv(h, s ? s : "", s ? std::strlen(s) : 0);
  return Fnv(h, "\0", 1);  // so "ab"+"c" and "a"+"bc" differ
}
const char* GlText(GLenum name) {
  const GLubyte* s = glGetString(name);
  return s ? reinterpret_cast<const char*>(s) : "";
}

}  // namespace

ProgramCache& ProgramCache::Get() {
  static ProgramCache cache;
  return cache;
}

void ProgramCache::SetDir(std::string dir) { dir_ = std::move(dir); }

std::uint64_t ProgramCache::KeyOf(const std::vector<const char*>& vs, const std::vector<const char*>& fs) {
  std::uint64_t h = kFnvOffset;
  // With the driver's strings in the key, a driver update gives new keys, and the old binaries are
  // no longer looked up.
  for (GLenum s : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION}) h = Fnv(h, GlText(s));
  // The labels mark where the lists begin, so moving a part from the end of vs to the start of fs
  // changes the key.
  h = Fnv(h, "vertex");
  for (const char* part : vs) h = Fnv(h, part);
  h = Fnv(h, "fragment");
  for (const char* part : fs) h = Fnv(h, part);
  return h;
}

std::string ProgramCache::FileFor(std::uint64_t key) const {
  char name[32];
  // Sixteen hex digits and the suffix take 21 bytes with the terminator; key 255 gives
  // 00000000000000ff.bin.
  std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(key));
  return dir_ + "/" + name;
}

bool ProgramCache::Usable() {
  if (dir_.empty()) return false;
  GLint formats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  return formats > 0;
}

GLuint ProgramCache::Load(std::uint64_t key) {
  if (!Usable()) return 0;
  const std::string path = FileFor(key);
  std::ifstream in(path, std::ios::binary);
  if (!in) return 0;  // not made yet
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto refuse = [&](const char* why) -> GLuint {
    Log::Info("shader cache: ", path, " ", why, "; the program is linked again and the file rewritten");
    // Deleting the file makes the next Load a plain miss until Store writes a new one; a failed
    // delete is ignored.
    ++counts_.rejected;
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return 0;
  };
  Header h;
  if (bytes.size() < sizeof h) return refuse("is cut short");
  std::memcpy(&h, bytes.data(), sizeof h);
  if (std::memcmp(h.magic, "DSPC", 4) != 0 || h.layout != kLayout) return refuse("is not a program file of this version");
  // Catches a file that was copied or renamed to another key's name.
  if (h.key != key) return refuse("holds another program");
  // A size field of 1000 needs a file of exactly 1032 bytes, so the hash below stays inside the
  // buffer.
  if (h.size > kMaxBinary || bytes.size() != sizeof h + h.size) return refuse("has the wrong length");
  const char* binary = bytes.data() + sizeof h;
  if (Fnv(kFnvOffset, binary, h.size) != h.sum) return refuse("is damaged");
  GLuint p = glCreateProgram();
  glProgramBinary(p, h.format, binary, static_cast<GLsizei>(h.size));
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  // A driver may turn down even an intact binary, and reports it through the link status.
  if (!ok) {
    glDeleteProgram(p);
    return refuse("was refused by the driver");
  }
  ++counts_.loaded;
  return p;
}

void ProgramCache::PrepareLink(GLuint program) {
  // The hint only takes effect at the next link, hence the call before it.
  if (Usable()) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
}

void ProgramCache::Store(std::uint64_t key, GLuint program) {
  if (!Usable()) return;
  GLint length = 0;
  glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0 || static_cast<std::uint32_t>(length) > kMaxBinary) return;
  std::string bytes(sizeof(Header) + static_cast<size_t>(length), '\0');
  Header h;
  GLenum format = 0;
  GLsizei written = 0;
  glGetProgramBinary(program, length, &written, &format, bytes.data() + sizeof h);
  if (written <= 0) return;
  h.key = key;
  h.format = format;
  // The driver may write fewer bytes than it announced; the size, hash and resize all follow what
  // was written.
  h.size = static_cast<std::uint32_t>(written);
  h.sum = Fnv(kFnvOffset, bytes.data() + sizeof h, h.size);
  bytes.resize(sizeof h + h.size);
  std::memcpy(bytes.data(), &h, sizeof h);

  // A run that stops half-way leaves a stray temporary file, never a half-written program file.
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  const std::string path = FileFor(key);
  // The process id keeps two running copies from writing the same temporary file.
  const std::string temp = path + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the test flushes the buffer, so a full disk shows up here and not after the
    // rename.
    out.close();
    if (!out) {
      Log::Debug("shader cache: cannot write ", temp);
      std::filesystem::remove(temp, ec);
      return;
    }
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    Log::Debug("shader cache: cannot put ", path, " in place: ", ec.message());
    std::filesystem::remove(temp, ec);
    return;
  }
  ++counts_.stored;
}

}  // namespace ds::render
