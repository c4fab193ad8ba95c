/*
 * Turns the argument list into an options value or one error message. Options that take a value
 * map to a setter, which checks the text and stores it or returns a complaint; plain flags map to
 * the bool they switch on. Arguments are read left to right up to the first bad one, and conflicts
 * between options are looked at once all have been read. Files and addresses are not opened here,
 * only required to be non-empty. Callers must look at the error first, since options read before a
 * bad one are already stored.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace ds {
namespace {

// True only when the whole string is one number that fits the type, so "12x" and an empty string
// fail. After a failure the output may already have been written, so callers use it only on true.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
  if (s.empty()) return false;
  if constexpr (std::is_floating_point_v<T>) {
    try {
      size_t used = 0;
      // stod throws when there is no number or it is out of range, hence the catch. It stops
      // quietly at trailing text, so "1.5s" uses 3 of 4 characters and is refused, and it accepts
      // "inf" and "nan", which the finite test turns away.
      out = static_cast<T>(std::stod(s, &used));
      return used == s.size() && std::isfinite(out);
    } catch (...) {
      return false;
    }
  } else {
    // from_chars takes no leading space or plus sign, and no minus for an unsigned type, so a seed
    // of -1 is refused and does not wrap to a huge number.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
  }
}

bool ValidPlay(const std::string& v) {
  if (v == "survival") return true;
  // Both ends belong to the range, and text after the number makes it fail.
  auto num = [](const std::string& s, int lo, int hi) {
    int n = 0;
    return ParseNumber(s, n) && n >= lo && n <= hi;
  };
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test; 8 is the length of "request:".
  if (v.rfind("request:", 0) == 0) return num(v.substr(8), 0, 3);
  if (v.rfind("stage:", 0) == 0) {
    // "stage:2:14" leaves "2:14", which splits into 2 and 14. "stage:2" has no second colon and
    // fails, and "stage:2:3:4" fails because "3:4" is not a number.
    const std::string rest = v.substr(6);
    const size_t colon = rest.find(':');
    return colon != std::string::npos && num(rest.substr(0, colon), 1, 4) && num(rest.substr(colon + 1), 1, 14);
  }
  return false;
}

// The length is tested before the fixed positions are read, which keeps them in range. Hours end
// at 23 and seconds at 59, so 24:00:00 is refused.
bool ValidClock(const std::string& v) {
  // YYYY-MM-DDTHH:MM:SS
  if (v.size() != 19 || v[4] != '-' || v[7] != '-' || v[10] != 'T' || v[13] != ':' || v[16] != ':') return false;
  // With every remaining position known to be a digit, the stoi calls below cannot throw, and a
  // month written "+1" or " 1" does not slip through as 1.
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})
    if (v[i] < '0' || v[i] > '9') return false;
  const int mo = std::stoi(v.substr(5, 2)), d = std::stoi(v.substr(8, 2));
  const int h = std::stoi(v.substr(11, 2)), mi = std::stoi(v.substr(14, 2)), s = std::stoi(v.substr(17, 2));
  return mo >= 1 && mo <= 12 && d >= 1 && d <= 31 && h < 24 && mi < 60 && s < 60;
}

}  // namespace

// Written by hand and tied to nothing: a new option needs its line here as well as an entry in one
// of the two maps in ParseOptions.
std::string UsageText() {
  return "usage: deadstock [options]\n"
         "  --headless               no window and no audio device\n"
         "  --offscreen              draw the frames without a display (no window shown, sound off)\n"
         "  --seconds S              stop after S seconds of frames\n"
         "  --frames N               stop after N frames\n"
         "  --seed N                 seed the random source\n"
         "  --data-dir DIR           where the profile lives\n"
         "  --config FILE            the config file to read\n"
         "  --scene Intro|Menu|Game  the scene to start in\n"
         "  --resources DIR          the folder of level files and other text resources\n"
         "  --lang en|ko             the language\n"
         "  --window WxH             the window size (default 1280x720)\n"
         "  --fullscreen             a full-screen window\n"
         "  --screenshot-at S:FILE   save a PNG of the screen at S seconds (repeatable)\n"
         "  --play stage:S:L|request:N|survival   start that play through the menu\n"
         "  --game stage:S:L|request:N|survival   start that play straight in the Game scene\n"
         "  --view 0|1               top-down (0) or behind the soldier (1)\n"
         "  --autoplay               a bot steers the pads\n"
         "  --until menu             stop when the Menu scene is back after the play\n"
         "  --audio on|off           sound on or off\n"
         "  --quality low|medium|high   the picture's quality for this run (the options panel stores one)\n"
         "  --clock YYYY-MM-DDTHH:MM:SS   start the local clock at that time\n"
         "  --purchase-log-endpoint URL   where purchases are logged\n"
         "  --date-endpoint URL      the date check of the daily reward\n"
         "  --log-file FILE          also write the log to FILE\n"
         "  --script FILE            play the actions of FILE, one a line (docs/CONTROLS.md), then stop\n"
         "  --dump-ui                at exit, print path<TAB>shown<TAB>text for every text on screen\n"
         "  --verbose                debug log lines\n"
         "  --help, --version\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  using Setter = std::function<std::string(const std::string&)>;  // returns an error or ""
  // The setter keeps a reference to a field of the result, which is declared before the maps and
  // so outlives them.
  auto text = [](std::string& field) -> Setter {
    return [&field](const std::string& v) -> std::string {
      // An inline "--config=" arrives here as an empty value.
      if (v.empty()) return "needs a value";
      field = v;
      return "";
    };
  };
  auto oneOf = [](std::string& field, std::vector<std::string> allowed) -> Setter {
    // The list is captured by copy, because the parameter is gone by the time the setter runs; the
    // field is captured by reference so that the result itself changes.
    return [&field, allowed](const std::string& v) -> std::string {
      for (auto& a : allowed)
        if (a == v) {
          field = v;
          return "";
        }
      std::string list;
      for (auto& a : allowed) list += (list.empty() ? "" : ", ") + a;
      return "must be one of " + list;
    };
  };
  // A repeated option overwrites its earlier value, except for screenshots, which add up.
  const std::map<std::string, Setter> withValue = {
      {"--seconds", [&](const std::string& v) -> std::string {
         double s = 0;
         if (!ParseNumber(v, s) || s < 0) return "must be a number of seconds, 0 or more";
         o.seconds = s;
         return "";
       }},
      {"--frames", [&](const std::string& v) -> std::string {
         long long n = 0;
         if (!ParseNumber(v, n) || n < 0) return "must be a whole number, 0 or more";
         o.frames = n;
         return "";
       }},
      {"--seed", [&](const std::string& v) -> std::string {
         std::uint64_t n = 0;
         if (!ParseNumber(v, n)) return "must be a whole number, 0 or more";
         o.seed = n;
         return "";
       }},
      {"--data-dir", text(o.dataDir)},
      {"--config", text(o.config)},
      {"--resources", text(o.resources)},
      {"--scene", oneOf(o.scene, {"Intro", "Menu", "Game"})},
      {"--lang", oneOf(o.lang, {"en", "ko"})},
      {"--audio", oneOf(o.audio, {"on", "off"})},
      {"--quality", oneOf(o.quality, {"low", "medium", "high"})},
      {"--until", oneOf(o.until, {"menu"})},
      {"--window", [&](const std::string& v) -> std::string {
         // "1280x720" splits at the x into 1280 and 720. Without an x, or with a side missing, it
         // fails, and neither side may exceed 16384. The fields are written only after both sides
         // pass, so a bad size never leaves half of itself behind.
         const size_t x = v.find('x');
         int w = 0, h = 0;
         if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) || !ParseNumber(v.substr(x + 1), h) ||
             w < 320 || h < 240 || w > 16384 || h > 16384)
           return "must be WIDTHxHEIGHT, at least 320x240";
         o.windowWidth = w;
         o.windowHeight = h;
         return "";
       }},
      {"--screenshot-at", [&](const std::string& v) -> std::string {
         // Split at the first colon, so the file name may hold more of them: "2.5:a:b.png" gives
         // 2.5 and "a:b.png". An empty name is refused.
         const size_t c = v.find(':');
         double s = 0;
         if (c == std::string::npos || !ParseNumber(v.substr(0, c), s) || s < 0 || c + 1 >= v.size())
           return "must be SECONDS:FILE";
         o.screenshots.push_back({s, v.substr(c + 1)});
         return "";
       }},
      {"--play", [&](const std::string& v) -> std::string {
         if (!ValidPlay(v)) return "must be stage:S:L (S 1-4, L 1-14), request:N (N 0-3) or survival";
         o.play = v;
         return "";
       }},
      {"--game", [&](const std::string& v) -> std::string {
         if (!ValidPlay(v)) return "must be stage:S:L (S 1-4, L 1-14), request:N (N 0-3) or survival";
         o.game = v;
         return "";
       }},
      {"--view", [&](const std::string& v) -> std::string {
         if (v != "0" && v != "1") return "must be 0 (top-down) or 1 (behind the soldier)";
         // The value is known to be a single "0" or "1", so subtracting the character gives the
         // number.
         o.view = v[0] - '0';
         return "";
       }},
      {"--clock", [&](const std::string& v) -> std::string {
         if (!ValidClock(v)) return "must be YYYY-MM-DDTHH:MM:SS";
         o.clock = v;
         return "";
       }},
      {"--purchase-log-endpoint", text(o.purchaseLogEndpoint)},
      {"--date-endpoint", text(o.dateEndpoint)},
      {"--log-file", text(o.logFile)},
      {"--script", text(o.script)},
  };
  const std::map<std::string, bool*> flags = {
      {"--headless", &o.headless}, {"--offscreen", &o.offscreen}, {"--fullscreen", &o.fullscreen},
      {"--autoplay", &o.autoplay}, {"--verbose", &o.verbose},     {"--help", &o.help},
      {"--version", &o.version},   {"--dump-ui", &o.dumpUi},
  };

  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::string value;
    bool inlineValue = false;
    // "--scene=Menu" becomes "--scene" and "Menu". The cut is at the first equals sign, so a value
    // may contain others, as a URL with a query does. The separate flag records that a value was
    // given, which an empty string could not tell.
    if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      inlineValue = true;
    }
    if (auto f = flags.find(arg); f != flags.end()) {
      // A flag can only be switched on: "--headless=0" is an error, not a way to turn it off.
      if (inlineValue) {
        r.error = arg + " takes no value";
        return r;
      }
      *f->second = true;
      continue;
    }
    auto s = withValue.find(arg);
    if (s == withValue.end()) {
      r.error = "unknown option: " + arg;
      return r;
    }
    if (!inlineValue) {
      if (i + 1 >= args.size()) {
        r.error = arg + " needs a value";
        return r;
      }
      // The next argument is taken whatever it looks like, and the index moves past it so it is
      // not read as an option. That way "--seconds -1" gets the setter's message about the range,
      // not "unknown option".
      value = args[++i];
    }
    // The setter's complaint is framed by the option and the value, as in "--audio must be one of
    // on, off (got 'loud')".
    if (std::string e = s->second(value); !e.empty()) {
      r.error = arg + " " + e + " (got '" + value + "')";
      return r;
    }
  }
  // These wait until the loop is done because options may come in either order. None of them
  // returns early, so when several apply, the last message is the one reported.
  if (!o.until.empty() && o.play.empty()) r.error = "--until menu needs --play";
  if (!o.game.empty() && !o.play.empty()) r.error = "--game and --play are two ways to start a play: pick one";
  if (!o.script.empty() && !o.play.empty()) r.error = "--script and --play both drive the menu: pick one";
  if (o.headless && o.offscreen) r.error = "--headless draws nothing and --offscreen draws without a display: pick one";
  return r;
}

}  // namespace ds
