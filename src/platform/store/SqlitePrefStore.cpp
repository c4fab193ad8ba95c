/*
 * Keeps the profile in one SQLite database and answers reads from values_, a map filled at open.
 * Open runs TryOpen, which checks the file, creates the table in an empty one, prepares the
 * statements and loads the rows; a bad file is moved aside and TryOpen runs once more. A setter
 * changes the map first, then runs upsert_ through Step, which commits alone or joins the open
 * group's transaction. EndGroup commits or rolls back, and on a drop restores the map from
 * journal_. The fault plan counts these disk writes and can kill the process or fail them.
 */
#include "platform/store/SqlitePrefStore.h"

#include <sqlite3.h>

#include <signal.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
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
  // Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
  // 0xFF is 11, SQLITE_CORRUPT.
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
  // A rename would replace an existing file, so a taken name gets -2, -3 and so on. The -wal name
  // is checked too, since the journal moves under the same name.
  for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n)
    target = path + ".bad-" + Stamp() + "-" + std::to_string(n);
  fs::rename(path, target, ec);
  if (ec) {
    error = "cannot move " + path + " aside: " + ec.message();
    return {};
  }
  // SQLite finds the journal by the database's name plus -wal, so it has to follow the file: it
  // may hold commits not yet in the main file, and left behind it would sit beside the fresh
  // profile.
  for (const char* side : {"-wal", "-shm"}) {
    if (fs::exists(path + side, ec)) fs::rename(path + side, target + side, ec);
  }
  return target;
}

// ---- the fault seam (see the header) ----

struct FaultPlan {
  enum Kind { None, Kill, Full } kind = None;
  int at = 0;
};

std::atomic<int> g_diskWrites{0};
std::atomic<bool> g_diskFull{false};

FaultPlan ReadFaultPlan() {
  FaultPlan plan;
  const char* setting = std::getenv("DEADSTOCK_STORE_FAULT");
  if (!setting || !*setting) return plan;
  const std::string text = setting;
  // For kill:3, kind is "kill" and at is 3. Without a colon kind is the whole text and at is 0,
  // and atoi gives 0 for text that is no number, so both end in the warning.
  const auto colon = text.find(':');
  const std::string kind = text.substr(0, colon);
  const int at = colon == std::string::npos ? 0 : std::atoi(text.c_str() + colon + 1);
  if ((kind == "kill" || kind == "full") && at > 0) {
    plan.kind = kind == "kill" ? FaultPlan::Kill : FaultPlan::Full;
    plan.at = at;
  } else {
    Log::Warn("profile: DEADSTOCK_STORE_FAULT wants kill:N or full:N; ignored");
  }
  return plan;
}

// Read again at each open, so that a process (a test's child) can set it before it opens.
FaultPlan g_plan;
const FaultPlan& Plan() { return g_plan; }

// Called just before each disk write of a profile.
void BeforeDiskWrite() {
  // With full:3, writes 1 and 2 return early and write 3 sets g_diskFull before its statement
  // runs, so that write already fails. exchange returns the old value, which keeps the warning to
  // one line. A kill fires on the exact number, while a full disk lasts from its number on.
  const int n = ++g_diskWrites;
  const FaultPlan& plan = Plan();
  if (plan.kind == FaultPlan::None || n < plan.at) return;
  if (plan.kind == FaultPlan::Kill && n == plan.at) ::raise(SIGKILL);
  if (plan.kind == FaultPlan::Full && !g_diskFull.exchange(true))
    Log::Warn("profile: the disk is full from write ", n, " on (DEADSTOCK_STORE_FAULT)");
}

// A VFS over the default one whose file writes fail with SQLITE_FULL while g_diskFull is set:
// SQLite meets the full disk where it would meet a real one, inside its own write path.
namespace fullvfs {

// SQLite allocates szOsFile bytes for each open file and sees only base, which therefore comes
// first; the default VFS's own file object lies in the rest of that block.
struct File {
  sqlite3_file base;
  sqlite3_file* real;  // the default VFS's file, right after this struct
};
sqlite3_vfs* g_base = nullptr;
sqlite3_vfs g_vfs;
sqlite3_io_methods g_methods;

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) { return Real(f)->pMethods->xRead(Real(f), buf, n, off); }
int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
  if (g_diskFull) return SQLITE_FULL;
  return Real(f)->pMethods->xWrite(Real(f), buf, n, off);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); }
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
int Fetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out) { return Real(f)->pMethods->xFetch(Real(f), off, n, out); }
int Unfetch(sqlite3_file* f, sqlite3_int64 off, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), off, p); }

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  File* file = reinterpret_cast<File*>(f);
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  const int rc = g_base->xOpen(g_base, name, file->real, flags, outFlags);
  // SQLite calls xClose on a file whose pMethods is set, even after a failed xOpen, so the wrapper
  // sets its own only when the real file has some to forward to.
  file->base.pMethods = file->real->pMethods ? &g_methods : nullptr;
  return rc;
}

// The name of the VFS to open profiles with: null (the default) unless the fault plan wants a full disk.
const char* Name() {
  if (Plan().kind != FaultPlan::Full) return nullptr;
  static const char* name = [] () -> const char* {
    g_base = sqlite3_vfs_find(nullptr);
    if (!g_base) return nullptr;
    g_methods = {3,        Close,      Read,    Write,      Truncate,   Sync,     FileSize,
                 Lock,     Unlock,     CheckReservedLock,   FileControl, SectorSize, DeviceCharacteristics,
                 ShmMap,   ShmLock,    ShmBarrier,          ShmUnmap,   Fetch,    Unfetch};
    g_vfs = *g_base;  // the other calls go to the default VFS, which finds its state in pAppData
    g_vfs.zName = "deadstock-full-disk";
    g_vfs.szOsFile = static_cast<int>(sizeof(File)) + g_base->szOsFile;
    g_vfs.xOpen = Open;
    g_vfs.pNext = nullptr;
    if (sqlite3_vfs_register(&g_vfs, 0) != SQLITE_OK) return nullptr;
    return g_vfs.zName;
  }();
  return name;
}

}  // namespace fullvfs

}  // namespace

int SqlitePrefStore::DiskWrites() { return g_diskWrites; }

// A failure leaves db_ as it is; the caller destroys the store, and that closes it. BadFile says
// the file itself is at fault and lets Open move it aside, while Other leaves it where it is.
SqlitePrefStore::Failure SqlitePrefStore::TryOpen(const std::string& path, bool readOnly, std::string& error) {
  path_ = path;
  const int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  // NOMUTEX leaves out the connection's own lock, so two threads must not use one store at the
  // same time.
  int rc = sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, readOnly ? nullptr : fullvfs::Name());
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
  // count skips NULL, so the CASE counts only a table named prefs. user_version is 0 in a database
  // that never set it, so version 0 alone does not tell a new file from a foreign one: objects
  // does.
  if (!step("PRAGMA user_version", [&](sqlite3_stmt* s) { version = sqlite3_column_int(s, 0); }) ||
      !step("SELECT count(*), count(CASE WHEN type='table' AND name='prefs' THEN 1 END) FROM sqlite_schema",
            [&](sqlite3_stmt* s) {
              objects = sqlite3_column_int(s, 0);
              tables = sqlite3_column_int(s, 1);
            }))
    return fail(sqlite3_extended_errcode(db_));

  // Were the table to reach the disk without its version, the next open would find objects with
  // version 0 and take the file for something other than a profile.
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

  // A read-only store leaves these statements null, and the null upsert_ is what Write,
  // BeginGroup, Flush and Close test for.
  if (!readOnly) {
    if (!Prepare("INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value=excluded.value",
                 &upsert_, error) ||
        !Prepare("DELETE FROM prefs WHERE key=?1", &delete_, error) || !Prepare("DELETE FROM prefs", &deleteAll_, error))
      return fail(sqlite3_extended_errcode(db_));
  }
  // objects was counted before the table was created, so a new profile skips the load, as does an
  // empty file opened for reading, which has no table to select from.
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
    // The length comes from sqlite3_column_bytes after the text is fetched, so a zero byte inside
    // a key or a value does not cut it short.
    std::string key(reinterpret_cast<const char*>(k), static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
    Value v = Unusable{};
    // The value column is declared without a type, so SQLite stores what was bound unchanged: a
    // float 2 comes back as REAL and the text 12 as TEXT, and the kind survives a restart.
    switch (sqlite3_column_type(s, 1)) {
      case SQLITE_INTEGER: {
        const sqlite3_int64 i = sqlite3_column_int64(s, 1);
        // 2147483647 loads as an int; 2147483648 stays Unusable, so HasKey finds the key while the
        // getters return their default.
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
  g_plan = ReadFaultPlan();
  if (g_plan.kind != FaultPlan::None) {
    g_diskWrites = 0;  // counted from the open that set the plan
    g_diskFull = false;
  }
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
  // The depth is set to 1 so that a single EndGroup closes the outermost group however deep the
  // nesting is. It comes before Flush, which does nothing while a transaction is open.
  if (groupDepth_ > 0) {
    Log::Error("profile: closed inside a group of values; the group is dropped");
    groupDepth_ = 1;
    EndGroup(false);
  }
  if (upsert_) Flush();
  if (upsert_) Log::Debug("profile: ", g_diskWrites.load(), " disk writes in this process");
  // sqlite3_close refuses a connection that still has unfinalized statements, so they go first.
  // values_ is kept, so reads still answer after closing.
  for (sqlite3_stmt** s : {&upsert_, &delete_, &deleteAll_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  sqlite3_close(db_);
  db_ = nullptr;
}

void SqlitePrefStore::Failed(const char* what, const std::string& key, int count) {
  writeFailures_ += count;
  const std::string message = std::string("profile: cannot ") + what + " '" + key +
                              "': " + (db_ ? sqlite3_errmsg(db_) : "the profile is closed");
  if (onFailure_) onFailure_(message);
  else Log::Error(message);
}

void SqlitePrefStore::Remember(const std::string& key) {
  // The first change of a key in the group wins; later ones would overwrite the value from before
  // the group. nullopt marks a key that did not exist, which a drop erases again.
  if (groupDepth_ == 0 || journal_.count(key)) return;
  auto it = values_.find(key);
  journal_[key] = it == values_.end() ? std::nullopt : std::optional<Value>(it->second);
}

// One write statement; inside a group it joins the group's transaction.
// Outside a group the caller reports a failure; a group reports its own once, when it ends.
bool SqlitePrefStore::Step(sqlite3_stmt* stmt) {
  if (groupDepth_ > 0) {
    ++groupWrites_;
    // A group whose transaction could not begin (or already failed) stores none of its values:
    // on their own they would reach the disk one by one.
    if (!stmt || !inTransaction_ || groupFailed_) {
      groupFailed_ = true;
      return false;
    }
  } else {
    if (!stmt) return false;
    BeforeDiskWrite();
  }
  const int rc = sqlite3_step(stmt);
  // The reset readies the statement for its next use after success and failure alike. The bindings
  // are cleared because the texts were bound with SQLITE_STATIC and point at strings the caller
  // owns, which may be gone once the setter has returned.
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  if (rc == SQLITE_DONE) return true;
  if (groupDepth_ > 0) groupFailed_ = true;
  return false;
}

template <class Bind>
void SqlitePrefStore::Write(const std::string& key, Value value, Bind bind) {
  // The value reads back this session even when the disk refuses it; the failure is logged.
  Remember(key);
  values_[key] = std::move(value);
  if (db_ && upsert_) {
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    bind(upsert_);
  }
  if (!Step(db_ ? upsert_ : nullptr) && groupDepth_ == 0) Failed("store", key);
}

void SqlitePrefStore::BeginGroup() {
  if (groupDepth_++ > 0) return;
  groupFailed_ = false;
  groupDropped_ = false;
  groupWrites_ = 0;
  journal_.clear();
  inTransaction_ = false;
  // On a closed or read-only store the group still runs, without a transaction, so the journal can
  // restore the map; the first write in it marks it failed.
  if (!db_ || !upsert_) return;
  std::string error;
  // IMMEDIATE takes the write lock now, so a wait for another process happens here, up to the busy
  // timeout, and not at a later write or at the commit.
  inTransaction_ = Run(db_, "BEGIN IMMEDIATE", error);
  if (!inTransaction_) Log::Error("profile: cannot begin a group of values: ", error);
}

void SqlitePrefStore::EndGroup(bool keep) {
  if (groupDepth_ == 0) {
    Log::Error("profile: a group of values ended that never began");
    return;
  }
  if (!keep) groupDropped_ = true;
  if (--groupDepth_ > 0) return;
  std::string error;
  if (inTransaction_) {
    // A group without writes rolls back, so it is not counted as a disk write. A kept group of
    // five values is counted once, at its commit.
    if (groupDropped_ || groupFailed_ || groupWrites_ == 0) {
      Run(db_, "ROLLBACK", error);
    } else {
      BeforeDiskWrite();
      if (!Run(db_, "COMMIT", error)) {
        groupFailed_ = true;
        // Some failures end the transaction by themselves; any other leaves it open.
        if (!sqlite3_get_autocommit(db_)) Run(db_, "ROLLBACK", error);
      }
    }
    inTransaction_ = false;
  }
  // A dropped group reports nothing, as none of it was to stay. A group that failed but was kept
  // leaves its new values in the map, though the disk still has the old ones.
  if (groupFailed_ && !groupDropped_)
    Failed("store a group of", std::to_string(groupWrites_) + " values", std::max(1, groupWrites_));
  if (groupDropped_) {
    for (auto& [key, old] : journal_) {
      if (old) values_[key] = *old;
      else values_.erase(key);
    }
  }
  journal_.clear();
}

std::string SqlitePrefStore::KeepCopy(const std::string& tag, std::string& error) {
  if (!db_) {
    error = "the profile is closed";
    return {};
  }
  std::string target = path_ + "." + tag + "-" + Stamp();
  std::error_code ec;
  for (int n = 2; fs::exists(target, ec); ++n) target = path_ + "." + tag + "-" + Stamp() + "-" + std::to_string(n);
  sqlite3* copy = nullptr;
  int rc = sqlite3_open_v2(target.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) {
    // The backup API reads through the open connection, so it includes commits that are still in
    // the -wal file; copying the main file alone would miss them.
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", db_, "main");
    if (backup) {
      // -1 copies all pages in one call and ends with SQLITE_DONE on success, which is turned into
      // SQLITE_OK for the checks below.
      rc = sqlite3_backup_step(backup, -1);
      sqlite3_backup_finish(backup);
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
    } else {
      rc = sqlite3_errcode(copy);
    }
  }
  // A backup leaves its errors in the destination connection, so the message is taken from copy
  // before it is closed. The half-written file is then removed.
  if (rc != SQLITE_OK) error = copy ? sqlite3_errmsg(copy) : sqlite3_errstr(rc);
  sqlite3_close(copy);
  if (rc != SQLITE_OK) {
    fs::remove(target, ec);
    return {};
  }
  return target;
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
  Remember(key);
  values_.erase(key);
  if (db_ && delete_) sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (!Step(db_ ? delete_ : nullptr) && groupDepth_ == 0) Failed("delete", key);
}

void SqlitePrefStore::DeleteAll() {
  // Each key goes into the journal before the clear, so a dropped group brings them all back. On
  // disk this is one statement and counts as one write, however many keys there are.
  for (const auto& entry : values_) Remember(entry.first);
  values_.clear();
  if (!Step(db_ ? deleteAll_ : nullptr) && groupDepth_ == 0) Failed("delete", "every key");
}

void SqlitePrefStore::Flush() {
  // A checkpoint cannot run inside the connection's own write transaction, so a Flush within a
  // group does nothing.
  if (!db_ || !upsert_ || inTransaction_) return;
  std::string error;
  if (!Run(db_, "PRAGMA wal_checkpoint(TRUNCATE)", error)) Log::Warn("profile: the checkpoint failed: ", error);
}

}  // namespace ds
