// Any stored text, however damaged, decodes to some text or to "" with a log line; never a
// crash, never invalid UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>

#include "persistence/CodecSettings.h"
#include "persistence/Utility.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (ds::Log::SetLevel(ds::Log::Level::Off), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string plain = ds::Utility::DecDa(text);
  for (std::size_t i = 0; i < plain.size();) {
    const std::size_t len = ds::Utf8SequenceLength(plain, i);
    if (len == 0) __builtin_trap();
    i += len;
  }
  if (!plain.empty() && plain.back() == '\0') __builtin_trap();
  // What decodes must encode back to a text that decodes to the same plain text.
  if (ds::Utility::DecDa(ds::Utility::EncDa(plain)) != plain) __builtin_trap();
  return 0;
}
