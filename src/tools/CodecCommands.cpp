// deadstock-tool commands on the save codecs and the profile (reading it, or writing the progress
// a player has on reaching a level). The configured cipher texts and
// digit tables are the defaults; they are never printed.
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "content/balance/PlayerProgress.h"
#include "persistence/CodecSettings.h"
#include "persistence/HanConvCode.h"
#include "persistence/ProfileDump.h"
#include "persistence/Utility.h"
#include "platform/core/Resources.h"
#include "platform/device/Config.h"
#include "platform/device/Paths.h"
#include "platform/store/SqlitePrefStore.h"
#include "tools/ToolCommand.h"

namespace ds::tool {
namespace {

// Option names keep their leading dashes as keys, so look-ups use "--config". An option given
// twice keeps its last value.
struct Args {
  std::map<std::string, std::string> options;
  std::vector<std::string> positional;
};

// "--name VALUE" or "--name=VALUE" for the allowed names; everything after "--" is positional.
std::optional<Args> Parse(const std::string& command, const std::vector<std::string>& in,
                          const std::vector<std::string>& allowed) {
  Args out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const std::string& a = in[i];
    if (a == "--") {
      // The rest goes in unexamined, so a text that itself begins with two dashes can be passed.
      out.positional.insert(out.positional.end(), in.begin() + static_cast<long>(i) + 1, in.end());
      break;
    }
    if (a.rfind("--", 0) != 0) {
      out.positional.push_back(a);
      continue;
    }
    std::string name = a, value;
    // The first '=' splits, so --key-text=a=b gives the value "a=b". An empty value after '='
    // still counts as given.
    const auto eq = a.find('=');
    bool hasValue = eq != std::string::npos;
    if (hasValue) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
    }
    bool known = false;
    for (auto& n : allowed) known = known || n == name;
    if (!known) {
      std::cerr << "deadstock-tool " << command << ": unknown option '" << name << "'\n";
      return std::nullopt;
    }
    if (!hasValue) {
      if (i + 1 >= in.size()) {
        std::cerr << "deadstock-tool " << command << ": " << name << " needs a value\n";
        return std::nullopt;
      }
      // Takes the next argument whatever it looks like, even "--", and steps past it so the loop
      // does not read it again.
      value = in[++i];
    }
    out.options[name] = value;
  }
  return out;
}

// The settings the game would use: defaults, then the config file (--config or the default one).
CodecSettings Settings(const Args& args, bool& ok) {
  // ok turns false only when Load fails; the defaults returned then are a filler, and callers stop
  // with exit code 1. Problems in single lines or settings are printed as warnings and the command
  // goes on.
  ok = true;
  auto named = args.options.find("--config");
  const std::string path = named != args.options.end() ? named->second : DefaultConfigPath();
  std::error_code ec;
  // Only the default config file may be absent. A path named with --config always goes to Load, so
  // a mistyped name can show up as an error instead of silently giving the defaults.
  if (named == args.options.end() && !std::filesystem::exists(path, ec)) return CodecSettings::Defaults();
  Config cfg;
  std::vector<Config::Problem> lineProblems;
  std::string error;
  if (!Config::Load(path, cfg, lineProblems, error)) {
    std::cerr << "deadstock-tool: " << error << "\n";
    ok = false;
    return CodecSettings::Defaults();
  }
  for (auto& p : lineProblems) std::cerr << path << ":" << p.line << ": " << p.message << "\n";
  std::vector<std::string> problems;
  CodecSettings s = CodecSettingsFromConfig(cfg, CodecSettings::Defaults(), problems);
  for (auto& p : problems) std::cerr << "deadstock-tool: " << p << "\n";
  return s;
}

// A text with spaces must be quoted in the shell: encda -- a b arrives as two texts and is
// refused.
std::optional<std::string> OneText(const std::string& command, const Args& args) {
  if (args.positional.size() != 1) {
    std::cerr << "deadstock-tool " << command << ": give exactly one text (after --)\n";
    return std::nullopt;
  }
  return args.positional[0];
}

// The result goes to standard output and messages to standard error, so the output can be piped.
// Exit code 2 means bad arguments, 1 a config that did not load or a failed conversion.
int Cipher(const std::string& command, const std::vector<std::string>& in, bool encrypt) {
  auto args = Parse(command, in, {"--key-text", "--iv-text", "--config"});
  if (!args) return 2;
  auto text = OneText(command, *args);
  if (!text) return 2;
  bool ok = true;
  const CodecSettings s = Settings(*args, ok);
  if (!ok) return 1;
  auto opt = [&](const char* name, const std::string& def) {
    auto it = args->options.find(name);
    return it == args->options.end() ? def : it->second;
  };
  std::string out, error;
  const std::string key = opt("--key-text", s.passwordText), iv = opt("--iv-text", s.ivText);
  const bool done = encrypt ? Utility::TryEncDa(*text, key, iv, out, error) : Utility::TryDecDa(*text, key, iv, out, error);
  if (!done) {
    std::cerr << "deadstock-tool " << command << ": " << error << "\n";
    return 1;
  }
  std::cout << out << "\n";
  return 0;
}

int Digits(const std::string& command, const std::vector<std::string>& in, bool encode) {
  auto args = Parse(command, in, {"--config"});
  if (!args) return 2;
  auto text = OneText(command, *args);
  if (!text) return 2;
  bool ok = true;
  const CodecSettings s = Settings(*args, ok);
  if (!ok) return 1;
  if (encode) {
    std::cout << HanConvCode::Encode(s.digits, *text) << "\n";
    return 0;
  }
  // Set by Decode when the code text stops partway through a code. The complete digits are still
  // printed, but exit code 1 tells a script that the result is partial.
  bool cut = false;
  std::cout << HanConvCode::Decode(s.digits, *text, &cut) << "\n";
  if (cut) {
    std::cerr << "deadstock-tool " << command << ": the code text ends inside a code; the digits before it are shown\n";
    return 1;
  }
  return 0;
}

// Opens the store read-only, so a listing leaves the profile as it was. Without --data-dir the
// directory comes from Paths.
int Profile(const std::vector<std::string>& in) {
  auto args = Parse("profile", in, {"--data-dir", "--config"});
  if (!args) return 2;
  if (!args->positional.empty()) {
    std::cerr << "deadstock-tool profile: takes no text\n";
    return 2;
  }
  bool ok = true;
  const CodecSettings s = Settings(*args, ok);
  if (!ok) return 1;
  auto dir = args->options.find("--data-dir");
  const std::string path = (dir != args->options.end() ? dir->second : Paths::DataDir()) + "/profile.db";
  std::string error;
  auto store = SqlitePrefStore::OpenReadOnly(path, error);
  if (!store) {
    std::cerr << "deadstock-tool profile: " << error << "\n";
    return 1;
  }
  for (const std::string& line : DumpProfile(store->Entries(), s.digits)) std::cout << line << "\n";
  return 0;
}

// Only --data-dir makes it touch a profile; without it the progress is just printed. The arguments
// are all checked before the store is opened, so a refused command writes nothing.
int WriteProgressProfile(const std::vector<std::string>& in) {
  auto args = Parse("progress", in, {"--stage", "--level", "--data-dir", "--carbine", "--config", "--resources"});
  if (!args) return 2;
  // False for a missing option, a non-number, trailing characters or a value out of range. For
  // "3x" stoi reads one character, used is 1 and the size 2, so it is refused. out may already be
  // changed on failure, so callers must return then.
  auto number = [&](const char* name, int lo, int hi, int& out) {
    auto it = args->options.find(name);
    if (it == args->options.end()) return false;
    try {
      size_t used = 0;
      out = std::stoi(it->second, &used);
      return used == it->second.size() && out >= lo && out <= hi;
    } catch (...) {
      return false;
    }
  };
  int stage = 0, level = 0;
  if (!number("--stage", 1, 4, stage) || !number("--level", 1, 14, level) || !args->positional.empty()) {
    std::cerr << "deadstock-tool progress: needs --stage 1-4 and --level 1-14\n";
    return 2;
  }
  bool ok = true;
  const CodecSettings s = Settings(*args, ok);
  if (!ok) return 1;
  // Must come before ProgressBefore, so that anything it loads is read below the chosen directory.
  if (auto r = args->options.find("--resources"); r != args->options.end()) Resources::SetRoot(r->second);
  PlayerProgress p = ProgressBefore(stage, level);
  // The count test keeps --carbine optional, since number also answers false for an absent option.
  if (args->options.count("--carbine") && !number("--carbine", 1, 99, p.carbineLevel)) {
    std::cerr << "deadstock-tool progress: --carbine needs a level 1-99\n";
    return 2;
  }
  if (auto dir = args->options.find("--data-dir"); dir != args->options.end()) {
    std::error_code ec;
    std::filesystem::create_directories(dir->second, ec);
    SqlitePrefStore::OpenReport report;
    auto store = SqlitePrefStore::Open(dir->second + "/profile.db", &report);
    if (!store) {
      std::cerr << "deadstock-tool progress: " << report.error << "\n";
      return 1;
    }
    // Process-wide keys, set before WriteProgress so that values it encrypts use the same texts as
    // encda with this config.
    CipherKeys::pKey = s.passwordText;
    CipherKeys::vKey = s.ivText;
    WriteProgress(*store, p);
  }
  std::cout << DescribeProgress(p) << "\n";
  return 0;
}

// Runs during static initialisation, before main looks for a command. The && chain registers in
// the written order and relies on Register returning true, since a false would skip the commands
// after it.
const bool g_registered =
    Register({"encda", "encda [--key-text K --iv-text V] [--config FILE] -- TEXT   the stored form of TEXT",
              [](const std::vector<std::string>& a) { return Cipher("encda", a, true); }}) &&
    Register({"decda", "decda [--key-text K --iv-text V] [--config FILE] -- BASE64   the plain text of a stored form",
              [](const std::vector<std::string>& a) { return Cipher("decda", a, false); }}) &&
    Register({"hanconv-en", "hanconv-en [--config FILE] -- DIGITS   the digit code of a balance",
              [](const std::vector<std::string>& a) { return Digits("hanconv-en", a, true); }}) &&
    Register({"hanconv-de", "hanconv-de [--config FILE] -- CODE   the digits of a digit code",
              [](const std::vector<std::string>& a) { return Digits("hanconv-de", a, false); }}) &&
    Register({"profile", "profile [--data-dir DIR] [--config FILE]   the stored values: name, key, kind, value",
              [](const std::vector<std::string>& a) { return Profile(a); }}) &&
    Register({"progress",
              "progress --stage S --level L [--data-dir DIR] [--carbine N] [--config FILE] [--resources DIR]   "
              "what a player has on reaching that level; with --data-dir, written into that profile",
              WriteProgressProfile});

}  // namespace
}  // namespace ds::tool
