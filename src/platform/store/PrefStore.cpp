#include "platform/store/PrefStore.h"

#include "platform/core/Services.h"

namespace ds {

int MemoryPrefStore::GetInt(const std::string& key, int def) {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : def;
}

float MemoryPrefStore::GetFloat(const std::string& key, float def) {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : def;
}

std::string MemoryPrefStore::GetString(const std::string& key, const std::string& def) {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : def;
}

PrefStore& Prefs() {
  if (PrefStore* s = Services::Get<PrefStore>()) return *s;
  static MemoryPrefStore fallback;
  return fallback;
}

}  // namespace ds
