/*
 * Turns settings text into a two-level map, section to key to value, and holds the one config
 * shared by the whole process. Load reads a file of limited size and hands its text to Parse,
 * which works line by line and carries the current section along. A bad line is noted in the
 * problem list, when there is one, and parsing goes on. The shared config starts empty and is
 * replaced whole by SetAppConfig.
 */
#include "platform/device/Config.h"

#include "platform/core/FileRead.h"
#include "platform/core/ProcessState.h"
#include "platform/device/Paths.h"

namespace ds {
namespace {

// The result is a view into the caller's text, so it must not outlive it. '\r' counts as blank,
// which lets files with CRLF line ends parse the same.
std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

Config g_appConfig;
const bool g_reset = ProcessState::Register([] { g_appConfig = Config(); });

}  // namespace

Config Config::Parse(std::string_view text, std::vector<Problem>* problems) {
  Config cfg;
  std::string section;
  int lineNo = 0;
  auto report = [&](std::string message) {
    if (problems) problems->push_back({lineNo, std::move(message)});
  };
  while (!text.empty()) {
    ++lineNo;
    const std::size_t nl = text.find('\n');
    std::string_view line = Trim(text.substr(0, nl));
    // The last line may have no '\n'. npos + 1 would wrap to 0, remove nothing and loop forever,
    // hence the separate case.
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    // The BOM goes before the tests below, or a '[' or '#' opening the file would not be seen as
    // the first character.
    if (lineNo == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line = Trim(line.substr(3));  // a BOM from some editors
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    if (line.front() == '[') {
      // A lone "[" ends here too, so size() - 2 below cannot wrap. A rejected header leaves the
      // previous section in force for the keys that follow.
      if (line.back() != ']') {
        report("a section header needs a closing ']'");
        continue;
      }
      std::string_view name = Trim(line.substr(1, line.size() - 2));
      if (name.empty()) {
        report("a section header needs a name");
        continue;
      }
      section = std::string(name);
      continue;
    }
    // The first '=' splits the line, so a value may hold more of them: "a = b=c" gives "b=c".
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      report("a line needs 'key = value'");
      continue;
    }
    std::string_view key = Trim(line.substr(0, eq));
    std::string_view value = Trim(line.substr(eq + 1));
    if (key.empty()) {
      report("a line needs a key before '='");
      continue;
    }
    // One pair of quotes comes off after trimming, so blanks inside them survive. The size test
    // keeps a single '"' from counting as both ends.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // The section's entry is made here, not at its header, so a header without keys leaves no
    // trace in the map.
    auto& slot = cfg.values_[section];
    if (slot.count(std::string(key))) report("the key '" + std::string(key) + "' was given before; the later value counts");
    slot[std::string(key)] = std::string(value);
  }
  return cfg;
}

bool Config::Load(const std::string& path, Config& out, std::vector<Problem>& problems, std::string& error) {
  FileReadResult file = ReadTextFile(path, kMaxConfigBytes);
  if (!file.ok) {
    error = "cannot read the config file " + path + ": " + file.error;
    return false;
  }
  // Reached only after a good read: on failure `out` keeps its old contents.
  out = Parse(file.text, &problems);
  return true;
}

std::optional<std::string> Config::Get(const std::string& section, const std::string& key) const {
  auto s = values_.find(section);
  if (s == values_.end()) return std::nullopt;
  auto k = s->second.find(key);
  if (k == s->second.end()) return std::nullopt;
  return k->second;
}

std::string Config::GetOr(const std::string& section, const std::string& key, const std::string& def) const {
  auto v = Get(section, key);
  return v ? *v : def;
}

void Config::Set(const std::string& section, const std::string& key, const std::string& value) {
  values_[section][key] = value;
}

const Config& AppConfig() { return g_appConfig; }
void SetAppConfig(Config config) { g_appConfig = std::move(config); }

std::string DefaultConfigPath() { return Paths::ConfigDir() + "/config.ini"; }

}  // namespace ds
