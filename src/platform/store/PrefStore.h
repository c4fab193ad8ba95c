#pragma once
// The persistent key-value store of the player's profile. A missing key, or a value of another
// kind under the key, reads as the default.
#include <map>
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
};

// Kept in memory only: tests, and the fallback when no store was installed.
class MemoryPrefStore : public PrefStore {
 public:
  int GetInt(const std::string& key, int def = 0) override;
  void SetInt(const std::string& key, int value) override { values_[key] = value; }
  float GetFloat(const std::string& key, float def = 0) override;
  void SetFloat(const std::string& key, float value) override { values_[key] = value; }
  std::string GetString(const std::string& key, const std::string& def = "") override;
  void SetString(const std::string& key, const std::string& value) override { values_[key] = value; }
  bool HasKey(const std::string& key) override { return values_.count(key) != 0; }
  void DeleteKey(const std::string& key) override { values_.erase(key); }
  void DeleteAll() override { values_.clear(); }
  void Flush() override { ++flushes_; }
  int flushCount() const { return flushes_; }

 private:
  std::map<std::string, std::variant<int, float, std::string>> values_;
  int flushes_ = 0;
};

// The profile store the game reads and writes: the one installed with Services::Set<PrefStore>,
// or a process-wide in-memory one.
PrefStore& Prefs();

}  // namespace ds
