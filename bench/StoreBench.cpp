// Profile writes through PrefStore beside the same upsert through raw sqlite3 calls on the same
// settings (WAL, synchronous NORMAL, one autocommit transaction per write).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/store/SqlitePrefStore.h"

namespace {

namespace fs = std::filesystem;

// Gives a path in a folder named after the process id, so two runs at once don't share files.
// Anything left under that name is deleted first, since the library may call a benchmark function
// several times to settle its iteration count.
std::string FreshPath(const char* name) {
  const fs::path dir = fs::temp_directory_path() / ("ds_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path p = dir / name;
  // The empty suffix is the database itself; its WAL and shared-memory files must go with it, or
  // old pages could meet a new database.
  for (const char* side : {"", "-wal", "-shm"}) fs::remove(p.string() + side);
  return p.string();
}

void BM_StoreWrite(benchmark::State& state) {
  auto store = ds::SqlitePrefStore::Open(FreshPath("store.db"));
  int i = 0;
  for (auto _ : state) store->SetInt("chance", ++i);
  // Outside the timed loop, so its cost is not in the result.
  store->Flush();
}
BENCHMARK(BM_StoreWrite)->Unit(benchmark::kMicrosecond);

void BM_RawSqliteUpsert(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(FreshPath("raw.db").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                   "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* upsert = nullptr;
  // Prepared once, so the loop doesn't time SQL parsing. The first pass inserts the row and later
  // ones update it.
  sqlite3_prepare_v2(db, "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value=excluded.value",
                     -1, &upsert, nullptr);
  const std::string key = "chance";
  int i = 0;
  for (auto _ : state) {
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so key must outlive the loop.
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert, 2, ++i);
    sqlite3_step(upsert);
    // Without the reset, the next pass's binds would be refused with SQLITE_MISUSE.
    sqlite3_reset(upsert);
  }
  // Must come before the close, which fails with SQLITE_BUSY while a statement is open.
  sqlite3_finalize(upsert);
  sqlite3_close(db);
}
BENCHMARK(BM_RawSqliteUpsert)->Unit(benchmark::kMicrosecond);

// The starting profile's eleven values as one group (one commit) and as eleven commits.
void BM_StoreGroupOfEleven(benchmark::State& state) {
  auto store = ds::SqlitePrefStore::Open(FreshPath("group.db"));
  int i = 0;
  for (auto _ : state) {
    // Lives for one pass, so each iteration covers eleven writes, k0 to k10.
    ds::PrefGroup group(*store);
    for (int k = 0; k < 11; ++k) store->SetInt("k" + std::to_string(k), ++i);
  }
  store->Flush();
}
BENCHMARK(BM_StoreGroupOfEleven)->Unit(benchmark::kMicrosecond);

void BM_StoreElevenSingleWrites(benchmark::State& state) {
  auto store = ds::SqlitePrefStore::Open(FreshPath("single.db"));
  int i = 0;
  // One iteration is again eleven writes, so its time compares directly with the grouped one.
  for (auto _ : state)
    for (int k = 0; k < 11; ++k) store->SetInt("k" + std::to_string(k), ++i);
  store->Flush();
}
BENCHMARK(BM_StoreElevenSingleWrites)->Unit(benchmark::kMicrosecond);

// Reads come from memory; the raw twin is a prepared select.
void BM_StoreRead(benchmark::State& state) {
  auto store = ds::SqlitePrefStore::Open(FreshPath("read.db"));
  store->SetInt("chance", 7);
  for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("chance"));
}
BENCHMARK(BM_StoreRead);

void BM_RawSqliteSelect(benchmark::State& state) {
  // Opened first because the read-only connection below cannot create the file.
  auto store = ds::SqlitePrefStore::Open(FreshPath("select.db"));
  store->SetInt("chance", 7);
  sqlite3* db = nullptr;
  sqlite3_open_v2(store->path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key=?1", -1, &select, nullptr);
  for (auto _ : state) {
    sqlite3_bind_text(select, 1, "chance", 6, SQLITE_STATIC);
    sqlite3_step(select);
    // Read before the reset, which ends the current row.
    benchmark::DoNotOptimize(sqlite3_column_int(select, 0));
    sqlite3_reset(select);
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
}
BENCHMARK(BM_RawSqliteSelect);

}  // namespace

BENCHMARK_MAIN();
