#include "platform/store/SqlitePrefStore.h"

#include <sqlite3.h>

#include <climits>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>

#include "platform/core/Log.h"

namespace ds {
namespace {

namespace fs = std::filesystem;

// Runs one fixed statement to its end; `row` sees each result row. Only constant SQL comes here.
bool Run(sqlite3* db, const char* sql, std::string& error, const std::function<void(sqlite3_stmt*)>& row = {}) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW && row) row(stmt);
    if (rc == SQLITE_DONE) break;
  }
  if (rc != SQLITE_DONE) error = sqlite3_errmsg(db);
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE;
}

bool IsBadFileCode(int code) {
  code &= 0xFF;
  return code == SQLITE_CORRUPT || code == SQLITE_NOTADB || code == SQLITE_FORMAT;
}

std::string Stamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Moves the profile and its journal files aside under one new name; returns that name or "".
std::string MoveAside(const std::string& path, std::string& error) {
  std::string target = path + ".bad-" + Stamp();
  std::error_code ec;
  for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n)
    target = path + ".bad-" + Stamp() + "-" + std::to_string(n);
  fs::rename(path, target, ec);
  if (ec) {
    error = "cannot move " + path + " aside: " + ec.message();
    return {};
  }
  for (const char* side : {"-wal", "-shm"}) {
    if (fs::exists(path + side, ec)) fs::rename(path + side, target + side, ec);
  }
  return target;
}

}  // namespace

SqlitePrefStore::Failure SqlitePrefStore::TryOpen(const std::string& path, bool readOnly, std::string& error) {
  path_ = path;
  const int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  int rc = sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  auto fail = [&](int code) {
    if (error.empty()) error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    return IsBadFileCode(code) ? Failure::BadFile : Failure::Other;
  };
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 2000);  // another running copy of the game may hold the write lock briefly

  auto step = [&](const char* sql, const std::function<void(sqlite3_stmt*)>& row = {}) {
    if (Run(db_, sql, error, row)) return true;
    return false;
  };
  if (!readOnly) {
    std::string mode;
    if (!step("PRAGMA journal_mode=WAL", [&](sqlite3_stmt* s) {
          if (auto* t = sqlite3_column_text(s, 0)) mode = reinterpret_cast<const char*>(t);
        }))
      return fail(sqlite3_extended_errcode(db_));
    if (mode != "wal") Log::Warn("profile: the journal stays '", mode, "' instead of WAL");
    if (!step("PRAGMA synchronous=NORMAL")) return fail(sqlite3_extended_errcode(db_));
  }

  std::string check;
  if (!step("PRAGMA integrity_check(1)", [&](sqlite3_stmt* s) {
        if (auto* t = sqlite3_column_text(s, 0)) check = reinterpret_cast<const char*>(t);
      }))
    return fail(sqlite3_extended_errcode(db_));
  if (check != "ok") {
    error = "the integrity check failed";
    return Failure::BadFile;
  }

  int version = -1, objects = 0, tables = 0;
  if (!step("PRAGMA user_version", [&](sqlite3_stmt* s) { version = sqlite3_column_int(s, 0); }) ||
      !step("SELECT count(*), count(CASE WHEN type='table' AND name='prefs' THEN 1 END) FROM sqlite_schema",
            [&](sqlite3_stmt* s) {
              objects = sqlite3_column_int(s, 0);
              tables = sqlite3_column_int(s, 1);
            }))
    return fail(sqlite3_extended_errcode(db_));

  if (version == 0 && objects == 0 && !readOnly) {
    // A new file: the table and its version in one transaction.
    if (!step("BEGIN IMMEDIATE") ||
        !step("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID") ||
        !step("PRAGMA user_version=1") || !step("COMMIT")) {
      std::string ignored;
      Run(db_, "ROLLBACK", ignored);
      return fail(sqlite3_extended_errcode(db_));
    }
  } else if (version == 0 && objects == 0) {
    // An empty file opened for reading: an empty profile.
  } else if (version != kSchemaVersion) {
    error = version > kSchemaVersion ? "it was written with a newer schema (" + std::to_string(version) + ")"
                                     : "it is not a profile (schema " + std::to_string(version) + ")";
    return Failure::BadFile;
  } else if (tables != 1) {
    error = "its table of values is missing";
    return Failure::BadFile;
  }

  if (!readOnly) {
    if (!Prepare("INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value=excluded.value",
                 &upsert_, error) ||
        !Prepare("DELETE FROM prefs WHERE key=?1", &delete_, error) || !Prepare("DELETE FROM prefs", &deleteAll_, error))
      return fail(sqlite3_extended_errcode(db_));
  }
  if (objects != 0 && !Load(error)) return fail(sqlite3_extended_errcode(db_));
  return Failure::None;
}

bool SqlitePrefStore::Prepare(const char* sql, sqlite3_stmt** stmt, std::string& error) {
  if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) == SQLITE_OK) return true;
  error = sqlite3_errmsg(db_);
  return false;
}

bool SqlitePrefStore::Load(std::string& error) {
  values_.clear();
  return Run(db_, "SELECT key, value FROM prefs", error, [this](sqlite3_stmt* s) {
    const auto* k = sqlite3_column_text(s, 0);
    if (!k) return;
    std::string key(reinterpret_cast<const char*>(k), static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
    Value v = Unusable{};
    switch (sqlite3_column_type(s, 1)) {
      case SQLITE_INTEGER: {
        const sqlite3_int64 i = sqlite3_column_int64(s, 1);
        if (i >= INT_MIN && i <= INT_MAX) v = static_cast<int>(i);
        break;
      }
      case SQLITE_FLOAT: v = static_cast<float>(sqlite3_column_double(s, 1)); break;
      case SQLITE_TEXT: {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        v = std::string(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 1)));
        break;
      }
      default: break;
    }
    values_[std::move(key)] = std::move(v);
  });
}

std::unique_ptr<SqlitePrefStore> SqlitePrefStore::Open(const std::string& path, OpenReport* report) {
  OpenReport local;
  OpenReport& r = report ? *report : local;
  r = {};
  std::unique_ptr<SqlitePrefStore> store(new SqlitePrefStore);
  std::string error;
  const Failure first = store->TryOpen(path, false, error);
  if (first == Failure::None) return store;
  store.reset();
  if (first == Failure::Other) {
    r.error = "cannot open the profile " + path + ": " + error;
    return nullptr;
  }
  r.reason = error;
  std::string moveError;
  r.movedTo = MoveAside(path, moveError);
  if (r.movedTo.empty()) {
    r.error = "the profile " + path + " is unusable (" + error + ") and " + moveError;
    return nullptr;
  }
  // Said loudly: the player's progress is not lost, but it is no longer the one being played.
  Log::Error("profile: ", path, " could not be used (", r.reason, "); it was kept as ", r.movedTo,
             " and a fresh profile was started");
  store.reset(new SqlitePrefStore);
  error.clear();
  if (store->TryOpen(path, false, error) != Failure::None) {
    r.error = "cannot create a fresh profile " + path + ": " + error;
    return nullptr;
  }
  return store;
}

std::unique_ptr<SqlitePrefStore> SqlitePrefStore::OpenReadOnly(const std::string& path, std::string& error) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    error = "no profile at " + path;
    return nullptr;
  }
  std::unique_ptr<SqlitePrefStore> store(new SqlitePrefStore);
  std::string why;
  if (store->TryOpen(path, true, why) != Failure::None) {
    error = "cannot read the profile " + path + ": " + why;
    return nullptr;
  }
  return store;
}

SqlitePrefStore::~SqlitePrefStore() { Close(); }

void SqlitePrefStore::Close() {
  if (!db_) return;
  if (upsert_) Flush();
  for (sqlite3_stmt** s : {&upsert_, &delete_, &deleteAll_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  sqlite3_close(db_);
  db_ = nullptr;
}

void SqlitePrefStore::Failed(const char* what, const std::string& key) {
  ++writeFailures_;
  Log::Error("profile: cannot ", what, " '", key, "': ", db_ ? sqlite3_errmsg(db_) : "the profile is closed");
}

template <class Bind>
void SqlitePrefStore::Write(const std::string& key, Value value, Bind bind) {
  // The value reads back this session even when the disk refuses it; the failure is logged.
  values_[key] = std::move(value);
  if (!db_ || !upsert_) return Failed("store", key);
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  bind(upsert_);
  const int rc = sqlite3_step(upsert_);
  if (rc != SQLITE_DONE) Failed("store", key);
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
}

int SqlitePrefStore::GetInt(const std::string& key, int def) {
  auto it = values_.find(key);
  const int* v = it == values_.end() ? nullptr : std::get_if<int>(&it->second);
  return v ? *v : def;
}

float SqlitePrefStore::GetFloat(const std::string& key, float def) {
  auto it = values_.find(key);
  const float* v = it == values_.end() ? nullptr : std::get_if<float>(&it->second);
  return v ? *v : def;
}

std::string SqlitePrefStore::GetString(const std::string& key, const std::string& def) {
  auto it = values_.find(key);
  const std::string* v = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
  return v ? *v : def;
}

void SqlitePrefStore::SetInt(const std::string& key, int value) {
  Write(key, value, [value](sqlite3_stmt* s) { sqlite3_bind_int(s, 2, value); });
}

void SqlitePrefStore::SetFloat(const std::string& key, float value) {
  Write(key, value, [value](sqlite3_stmt* s) { sqlite3_bind_double(s, 2, static_cast<double>(value)); });
}

void SqlitePrefStore::SetString(const std::string& key, const std::string& value) {
  Write(key, value, [&value](sqlite3_stmt* s) {
    sqlite3_bind_text(s, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  });
}

bool SqlitePrefStore::HasKey(const std::string& key) { return values_.count(key) != 0; }

void SqlitePrefStore::DeleteKey(const std::string& key) {
  values_.erase(key);
  if (!delete_) return Failed("delete", key);
  sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (sqlite3_step(delete_) != SQLITE_DONE) Failed("delete", key);
  sqlite3_reset(delete_);
  sqlite3_clear_bindings(delete_);
}

void SqlitePrefStore::DeleteAll() {
  values_.clear();
  if (!deleteAll_) return Failed("delete", "every key");
  if (sqlite3_step(deleteAll_) != SQLITE_DONE) Failed("delete", "every key");
  sqlite3_reset(deleteAll_);
}

void SqlitePrefStore::Flush() {
  if (!db_ || !upsert_) return;
  std::string error;
  if (!Run(db_, "PRAGMA wal_checkpoint(TRUNCATE)", error)) Log::Warn("profile: the checkpoint failed: ", error);
}

}  // namespace ds
