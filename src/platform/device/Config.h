#pragma once
// config.ini: the player's settings file (XDG_CONFIG_HOME/deadstock/config.ini, or --config FILE).
//
//   # comment            ; comment
//   [section]
//   key = value          (blanks around key and value are dropped; "quotes" keep them)
//
// Keys before any section belong to the section "". A line that is none of these is reported
// with its line number and skipped; the rest of the file still counts. A key given twice keeps
// the later value. Values may be secrets, so problems never quote them.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ds {

inline constexpr std::size_t kMaxConfigBytes = 1 << 20;

class Config {
 public:
  struct Problem {
    int line;             // 1-based
    std::string message;  // e.g. "a line needs 'key = value'"
  };

  static Config Parse(std::string_view text, std::vector<Problem>* problems = nullptr);
  // False (with `error`) when the file cannot be read; a missing file is an error too, so callers
  // that treat "no file" as fine check for it first. Only a regular file of at most
  // kMaxConfigBytes is read (checked before reading: a device, a FIFO or a directory is refused).
  static bool Load(const std::string& path, Config& out, std::vector<Problem>& problems, std::string& error);

  std::optional<std::string> Get(const std::string& section, const std::string& key) const;
  std::string GetOr(const std::string& section, const std::string& key, const std::string& def) const;
  bool Has(const std::string& section, const std::string& key) const { return Get(section, key).has_value(); }
  void Set(const std::string& section, const std::string& key, const std::string& value);
  bool empty() const { return values_.empty(); }

 private:
  std::map<std::string, std::map<std::string, std::string>> values_;
};

// The config the program loaded at start-up (empty until SetAppConfig); read by any set-up step.
const Config& AppConfig();
void SetAppConfig(Config config);

// The default place of the config file: Paths::ConfigDir() + "/config.ini".
std::string DefaultConfigPath();

}  // namespace ds
