#pragma once
// The profile on disk: one SQLite file (profile.db in the data directory) holding one table of
// key -> value, the value's SQLite type giving its kind (INTEGER int, REAL float, TEXT string).
// WAL journal with synchronous NORMAL: every write outside a group is its own committed
// transaction and a group is one transaction, so a crash or a kill keeps every write and every
// group that returned; Flush checkpoints the journal into the file. Reads come from a copy in
// memory loaded at open and kept in step by every write.
//
// Test seam: the environment variable DEADSTOCK_STORE_FAULT, read when a profile is opened,
// names one disk write (counted from 1 from that open: each stored value or deletion outside a
// group, each group's commit) and what happens there:
//   kill:N   the process is killed (SIGKILL) just before write N reaches the disk;
//   full:N   from write N on the disk refuses every write, as a full disk does (SQLITE_FULL).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/store/PrefStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ds {

class SqlitePrefStore : public PrefStore {
 public:
  // The schema this build writes (PRAGMA user_version).
  static constexpr int kSchemaVersion = 1;

  // A stored value; Unusable is a row whose type fits no kind (NULL, BLOB, an integer beyond
  // int): it reads as every getter's default and is replaced by the next write.
  struct Unusable {};
  using Value = std::variant<int, float, std::string, Unusable>;

  struct OpenReport {
    std::string error;    // set when no store could be opened
    std::string movedTo;  // set when a bad profile was moved aside (and a fresh one started)
    std::string reason;   // why it was moved
  };

  // Opens `path`, creating it (and nothing else) if missing. A file that is not a database, fails
  // its integrity check or has a schema this build does not know is moved aside beside it (with
  // its -wal and -shm files: kept, never deleted) and a fresh profile takes its place. Errors that
  // say nothing about the file (a lock, no permission, a full disk) move nothing: null + error.
  static std::unique_ptr<SqlitePrefStore> Open(const std::string& path, OpenReport* report = nullptr);
  // For inspection: never creates the profile, never moves it, never writes a value (SQLite may
  // leave its empty -wal and -shm beside it). Null + error when it cannot.
  static std::unique_ptr<SqlitePrefStore> OpenReadOnly(const std::string& path, std::string& error);

  ~SqlitePrefStore() override;

  int GetInt(const std::string& key, int def = 0) override;
  void SetInt(const std::string& key, int value) override;
  float GetFloat(const std::string& key, float def = 0) override;
  void SetFloat(const std::string& key, float value) override;
  std::string GetString(const std::string& key, const std::string& def = "") override;
  void SetString(const std::string& key, const std::string& value) override;
  bool HasKey(const std::string& key) override;
  void DeleteKey(const std::string& key) override;
  void DeleteAll() override;
  void Flush() override;
  void BeginGroup() override;
  void EndGroup(bool keep = true) override;
  std::string KeepCopy(const std::string& tag, std::string& error) override;

  // Every stored row, by key.
  const std::map<std::string, Value>& Entries() const { return values_; }
  const std::string& path() const { return path_; }
  // Writes that failed since open (each was logged); the value still reads back this session.
  // A group that could not be committed counts once for each of its values.
  int writeFailures() const { return writeFailures_; }
  // Told of each failed write instead of the log (the program counts them as the run's errors).
  void SetFailureListener(std::function<void(const std::string&)> listener) { onFailure_ = std::move(listener); }
  // Disk writes this process has asked of any profile (the fault seam's count).
  static int DiskWrites();
  // Checkpoints and closes; later writes are dropped with a log line.
  void Close();

 private:
  SqlitePrefStore() = default;
  enum class Failure { None, BadFile, Other };
  Failure TryOpen(const std::string& path, bool readOnly, std::string& error);
  bool Prepare(const char* sql, sqlite3_stmt** stmt, std::string& error);
  bool Load(std::string& error);
  template <class Bind> void Write(const std::string& key, Value value, Bind bind);
  bool Step(sqlite3_stmt* stmt);
  void Remember(const std::string& key);
  void Failed(const char* what, const std::string& key, int count = 1);

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  std::map<std::string, Value> values_;
  int writeFailures_ = 0;
  std::function<void(const std::string&)> onFailure_;

  // The open group: depth, whether its transaction began, whether a value of it failed or an
  // inner group dropped it, and the values its keys held before it (to drop it in memory too).
  int groupDepth_ = 0;
  bool inTransaction_ = false;
  bool groupFailed_ = false;
  bool groupDropped_ = false;
  int groupWrites_ = 0;
  std::map<std::string, std::optional<Value>> journal_;
};

}  // namespace ds
