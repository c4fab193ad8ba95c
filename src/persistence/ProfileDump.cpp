/*
 * Renders a profile's entries as sorted, tab-separated text lines. Each key is looked up in the
 * catalogue: a match is shown under its name and kind as the game would read it, anything else by
 * its storage type. Ints and floats are printed, balances are decoded, and other strings are
 * reduced to their length.
 */
#include "persistence/ProfileDump.h"

#include <algorithm>
#include <cstdio>

#include "persistence/HanConvCode.h"
#include "persistence/StoredValues.h"

namespace ds {
namespace {

std::string FloatText(float f) {
  char buf[32];
  // Nine significant digits tell any two floats apart: 0.5 prints as 0.5, 0.1f as 0.100000001.
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
  return buf;
}

const char* StorageName(const SqlitePrefStore::Value& v) {
  // The case numbers follow the order of the alternatives in Value; a change there must be
  // repeated here.
  switch (v.index()) {
    case 0: return "int";
    case 1: return "float";
    case 2: return "string";
    default: return "unusable";
  }
}

// A key from a tampered file must not forge lines or columns.
std::string Escaped(const std::string& key) {
  std::string out;
  for (unsigned char c : key) {
    // Doubling the backslash keeps a key holding a real tab distinct from one holding a backslash
    // and a t.
    if (c == '\\') out += "\\\\";
    else if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else out += static_cast<char>(c);
  }
  return out;
}

std::string Length(const std::string& s) { return "[" + std::to_string(s.size()) + " chars]"; }

// What the game reads for a value of `kind`: a value of another kind reads as the default.
std::string Render(StoredKind kind, const SqlitePrefStore::Value& v, const DigitTables& digits) {
  const int* i = std::get_if<int>(&v);
  const float* f = std::get_if<float>(&v);
  const std::string* s = std::get_if<std::string>(&v);
  // Kind and storage type must both fit; an int stored under an Enc key falls through to the last
  // line.
  if (kind == StoredKind::Int && i) return std::to_string(*i);
  if (kind == StoredKind::Float && f) return FloatText(*f);
  if (kind == StoredKind::Enc && s) return Length(*s);
  if (kind == StoredKind::Code && s) {
    bool cut = false;
    std::string out = HanConvCode::Decode(digits, *s, &cut);
    return cut ? out + " (the code is cut short)" : out;
  }
  return std::string("(stored as ") + StorageName(v) + "; reads as the default)";
}

}  // namespace

std::vector<std::string> DumpProfile(const std::map<std::string, SqlitePrefStore::Value>& entries,
                                     const DigitTables& digits) {
  std::vector<std::string> lines;
  for (const auto& [key, value] : entries) {
    if (auto m = MatchStoredKey(key)) {
      std::string name = m->value->name;
      // Card 2 of requestRecord becomes requestRecord[2].
      if (m->index >= 0) name += "[" + std::to_string(m->index) + "]";
      lines.push_back(name + "\t" + Escaped(key) + "\t" + KindName(m->value->kind) + "\t" + Render(m->value->kind, value, digits));
      continue;
    }
    std::string shown;
    if (auto* i = std::get_if<int>(&value)) shown = std::to_string(*i);
    else if (auto* f = std::get_if<float>(&value)) shown = FloatText(*f);
    else if (auto* s = std::get_if<std::string>(&value)) shown = Length(*s);
    else shown = "(unusable)";
    lines.push_back("-\t" + Escaped(key) + "\t" + StorageName(value) + "\t" + shown);
  }
  // The map is ordered by key, the output by name; '-' sorts before letters, so unknown keys come
  // first.
  std::sort(lines.begin(), lines.end());
  return lines;
}

}  // namespace ds
