/*
 * Gives PrefGroup its begin and end calls and keeps a profile in memory for when no other store is
 * installed. Writes and deletions pass through Remember, which saves a key's old value in journal_
 * while a group is open, and then change values_. The outermost EndGroup either forgets that
 * journal or puts the old values back.
 */
#include "platform/store/PrefStore.h"

#include <exception>

#include "platform/core/Services.h"

namespace ds {

PrefGroup::PrefGroup(PrefStore& store) : store_(store), exceptions_(std::uncaught_exceptions()) {
  store_.BeginGroup();
}
PrefGroup::PrefGroup() : PrefGroup(Prefs()) {}
// The count is compared with the one taken at construction, not with zero, so a group opened in a
// destructor during unwinding is still kept when its own scope ends normally.
PrefGroup::~PrefGroup() { store_.EndGroup(std::uncaught_exceptions() <= exceptions_); }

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

void MemoryPrefStore::Remember(const std::string& key) {
  // Only a key's first change in a group is recorded: going from 1 to 2 to 3 leaves 1 in the
  // journal.
  if (depth_ == 0 || journal_.count(key)) return;
  auto it = values_.find(key);
  journal_[key] = it == values_.end() ? std::nullopt : std::optional<Value>(it->second);
}

void MemoryPrefStore::Put(const std::string& key, Value value) {
  Remember(key);
  values_[key] = std::move(value);
}

void MemoryPrefStore::DeleteKey(const std::string& key) {
  Remember(key);
  values_.erase(key);
}

void MemoryPrefStore::DeleteAll() {
  for (const auto& [key, value] : values_) Remember(key);
  values_.clear();
}

void MemoryPrefStore::BeginGroup() {
  if (depth_++ == 0) drop_ = false;
}

void MemoryPrefStore::EndGroup(bool keep) {
  if (depth_ == 0) return;
  if (!keep) drop_ = true;
  if (--depth_ > 0) return;
  ++groups_;
  if (drop_)
    for (auto& [key, old] : journal_) {
      if (old) values_[key] = *old;
      else values_.erase(key);
    }
  journal_.clear();
}

std::string MemoryPrefStore::KeepCopy(const std::string&, std::string& error) {
  error = "the profile is kept in memory only";
  return {};
}

PrefStore& Prefs() {
  if (PrefStore* s = Services::Get<PrefStore>()) return *s;
  static MemoryPrefStore fallback;
  return fallback;
}

}  // namespace ds
