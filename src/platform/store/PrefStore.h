#pragma once
// The persistent key-value store of the player's profile. A missing key, or a value of another
// kind under the key, reads as the default.
//
// Values that belong together are written as a group: everything between BeginGroup() and
// EndGroup() reaches the disk together or not at all, whatever happens in between (a kill, a full
// disk). Groups nest; an inner group joins the outermost one. Use PrefGroup rather than the calls.
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace ds {

class PrefStore {
 public:
  virtual ~PrefStore() = default;
  virtual int GetInt(const std::string& key, int def = 0) = 0;
  virtual void SetInt(const std::string& key, int value) = 0;
  virtual float GetFloat(const std::string& key, float def = 0) = 0;
  virtual void SetFloat(const std::string& key, float value) = 0;
  virtual std::string GetString(const std::string& key, const std::string& def = "") = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  virtual bool HasKey(const std::string& key) = 0;
  virtual void DeleteKey(const std::string& key) = 0;
  virtual void DeleteAll() = 0;
  virtual void Flush() = 0;

  // keep = false drops the whole group, on disk and in what reads back (the outermost group
  // decides: one inner drop drops it all).
  virtual void BeginGroup() = 0;
  virtual void EndGroup(bool keep = true) = 0;
  // Copies the profile as it is on disk beside it, under a name that carries `tag`; returns the
  // copy's path, or "" (and the reason in `error`) when no copy could be made.
  virtual std::string KeepCopy(const std::string& tag, std::string& error) = 0;
};

// One group for the life of the object. A group left by an exception is dropped, so a handler
// that fails half-way stores nothing of its half.
class PrefGroup {
 public:
  explicit PrefGroup(PrefStore& store);
  PrefGroup();  // on Prefs()
  ~PrefGroup();
  PrefGroup(const PrefGroup&) = delete;
  PrefGroup& operator=(const PrefGroup&) = delete;

 private:
  PrefStore& store_;
  int exceptions_;
};

// Kept in memory only: tests, and the fallback when no store was installed.
class MemoryPrefStore : public PrefStore {
 public:
  int GetInt(const std::string& key, int def = 0) override;
  void SetInt(const std::string& key, int value) override { Put(key, value); }
  float GetFloat(const std::string& key, float def = 0) override;
  void SetFloat(const std::string& key, float value) override { Put(key, value); }
  std::string GetString(const std::string& key, const std::string& def = "") override;
  void SetString(const std::string& key, const std::string& value) override { Put(key, value); }
  bool HasKey(const std::string& key) override { return values_.count(key) != 0; }
  void DeleteKey(const std::string& key) override;
  void DeleteAll() override;
  void Flush() override { ++flushes_; }
  void BeginGroup() override;
  void EndGroup(bool keep = true) override;
  std::string KeepCopy(const std::string& tag, std::string& error) override;
  int flushCount() const { return flushes_; }
  int groupCount() const { return groups_; }  // outermost groups ended, kept or not

 private:
  using Value = std::variant<int, float, std::string>;
  void Put(const std::string& key, Value value);
  void Remember(const std::string& key);
  std::map<std::string, Value> values_;
  std::map<std::string, std::optional<Value>> journal_;  // values before the open group
  int flushes_ = 0;
  int depth_ = 0;
  bool drop_ = false;
  int groups_ = 0;
};

// The profile store the game reads and writes: the one installed with Services::Set<PrefStore>,
// or a process-wide in-memory one.
PrefStore& Prefs();

}  // namespace ds
