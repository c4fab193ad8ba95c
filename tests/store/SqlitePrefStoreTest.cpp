/*
 * Tests the SQLite preference store for what survives: values after a restart or a kill, groups
 * whole or not at all, and unusable files moved aside for a fresh profile. The Store fixture gives
 * each test its own directory, raw SQL on the file and the captured log. Crash cases fork a child
 * that ends by _exit or SIGKILL, so no destructor can tidy up, and the parent reopens the path to
 * see what reached the disk. An SQLite connection must not be carried across a fork, so the child
 * opens its store after forking and the parent opens one only after waitpid.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/store/SqlitePrefStore.h"

namespace ds {
namespace {

namespace fs = std::filesystem;

// Members are public because the spoiling functions in one test reach them through a Store&, which
// protected access from a derived test class would not allow.
class Store : public ::testing::Test {
 public:
  void SetUp() override {
    // Process id and test name together keep tests that run in parallel apart.
    dir = fs::temp_directory_path() / ("ds_store_" + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "profile.db").string();
    Log::SetCapture(&lines);
  }
  void TearDown() override {
    Log::SetCapture(nullptr);
    fs::remove_all(dir);
  }
  // Raw SQL on the file, for states the store itself never writes.
  void Raw(const char* sql) {
    sqlite3* db = nullptr;
    // Creates the file when there is none, which the case with someone else's database relies on.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    // SQLite allocates the message, so SQLite has to free it; a null pointer is accepted.
    sqlite3_free(err);
    sqlite3_close(db);
  }
  // Finds what Open has renamed. Searching backwards from position 0 can match only at the start
  // of the name, so this is a prefix test.
  std::vector<fs::path> MovedAside() const {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind("profile.db.bad-", 0) == 0) out.push_back(e.path());
    return out;
  }
  fs::path dir;
  std::string path;
  std::vector<std::string> lines;
};

TEST_F(Store, KeepsEveryKindAcrossAProcessRestart) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto s = SqlitePrefStore::Open(path);
    // A code of its own tells a failed open from other endings; the parent accepts only 0.
    if (!s) _exit(3);
    s->SetInt("chance", 7);
    // The smallest int, written as a subtraction because 2147483648 does not fit an int as a
    // literal.
    s->SetInt("neg", -2147483647 - 1);
    s->SetFloat("music volume", 0.25f);
    s->SetString("first", "jhcYC7u0+Oy6BECpi7he1g==");
    s->SetString("korean", "창고");
    s->SetString("gone", "x");
    s->DeleteKey("gone");
    _exit(0);  // no Flush, no close: the writes are committed already
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  auto s = SqlitePrefStore::Open(path);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->GetInt("chance"), 7);
  EXPECT_EQ(s->GetInt("neg"), -2147483647 - 1);
  EXPECT_FLOAT_EQ(s->GetFloat("music volume", 1), 0.25f);
  EXPECT_EQ(s->GetString("first"), "jhcYC7u0+Oy6BECpi7he1g==");
  EXPECT_EQ(s->GetString("korean"), "창고");
  EXPECT_FALSE(s->HasKey("gone"));
  // Six keys were set and one deleted.
  EXPECT_EQ(s->Entries().size(), 5u);
  s->DeleteAll();
  s.reset();
  EXPECT_TRUE(SqlitePrefStore::Open(path)->Entries().empty());
}

TEST_F(Store, WrongKindsAndUnusableRowsReadAsDefaults) {
  {
    auto s = SqlitePrefStore::Open(path);
    s->SetInt("int", 5);
    s->SetFloat("float", 0.5f);
    s->SetString("text", "12");
  }
  // The third number is valid for SQLite but larger than a 32-bit int can hold.
  Raw("INSERT INTO prefs VALUES('null', NULL), ('blob', x'00ff'), ('huge', 9000000000)");
  auto s = SqlitePrefStore::Open(path);
  ASSERT_TRUE(s);
  // Kinds are not converted into each other: the text 12 does not read as a number, nor the int 5
  // as a float.
  EXPECT_EQ(s->GetInt("float", -1), -1);
  EXPECT_EQ(s->GetInt("text", -1), -1);
  EXPECT_FLOAT_EQ(s->GetFloat("int", 1), 1.f);
  EXPECT_EQ(s->GetString("int", "d"), "d");
  for (const char* k : {"null", "blob", "huge"}) {
    // Such a row still counts as present; only its value cannot be read, so the caller's default
    // comes back.
    EXPECT_TRUE(s->HasKey(k));
    EXPECT_EQ(s->GetInt(k, 4), 4) << k;
    EXPECT_EQ(s->GetString(k, "d"), "d") << k;
  }
  EXPECT_EQ(s->GetInt("int"), 5);  // the rest of the profile is intact
  s->SetInt("huge", 3);             // a write replaces an unusable row
  EXPECT_EQ(s->GetInt("huge"), 3);
  s->SetString("int", "now text");  // and may change the kind
  EXPECT_EQ(s->GetInt("int", -1), -1);
}

// Each case spoils the file in its own way and expects the same outcome: the old file renamed, one
// log line naming its new place, and an empty store that can be used.
TEST_F(Store, BadProfilesAreKeptAsideAndAFreshOneStarts) {
  struct Case {
    const char* name;
    std::function<void(Store&)> spoil;
  };
  const Case cases[] = {
      {"not a database", [](Store& t) { std::ofstream(t.path) << "this is no database, just some text"; }},
      {"newer schema", [](Store& t) {
         SqlitePrefStore::Open(t.path)->SetInt("chance", 3);
         t.Raw("PRAGMA user_version=9");
       }},
      {"someone else's database", [](Store& t) { t.Raw("CREATE TABLE other(a)"); }},
      {"damaged pages", [](Store& t) {
         {
           // The inner block closes the store first, so the pages are in the main file before they
           // are overwritten. 400 values of 100 bytes make it well over one page long.
           auto s = SqlitePrefStore::Open(t.path);
           for (int i = 0; i < 400; ++i) s->SetString("key" + std::to_string(i), std::string(100, 'v'));
         }
         std::fstream f(t.path, std::ios::in | std::ios::out | std::ios::binary);
         // With pages of 4096 bytes this lands 16 bytes into the second page, so the file header
         // stays intact and the file still looks like a database.
         f.seekp(4096 + 16);
         f << std::string(1500, '\x5a');
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory for each case, so the one file moved aside and the one log line can come
    // only from this case.
    fs::remove_all(dir);
    fs::create_directories(dir);
    c.spoil(*this);
    const auto before = fs::file_size(path);
    lines.clear();
    SqlitePrefStore::OpenReport report;
    auto s = SqlitePrefStore::Open(path, &report);
    ASSERT_TRUE(s) << report.error;
    // Moving a bad file aside counts as a successful open: movedTo is set while error stays empty.
    EXPECT_TRUE(report.error.empty());
    ASSERT_FALSE(report.movedTo.empty());
    const auto moved = MovedAside();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].string(), report.movedTo);
    EXPECT_GE(fs::file_size(moved[0]), before > 0 ? 1u : 0u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(report.movedTo), std::string::npos);
    EXPECT_TRUE(s->Entries().empty());
    s->SetInt("chance", 1);
    s.reset();
    EXPECT_EQ(SqlitePrefStore::Open(path)->GetInt("chance"), 1);
  }
}

TEST_F(Store, ProblemsOutsideTheFileMoveNothing) {
  SqlitePrefStore::OpenReport report;
  // A missing directory says nothing about the profile itself, so Open reports an error and
  // renames nothing.
  EXPECT_FALSE(SqlitePrefStore::Open((dir / "missing" / "profile.db").string(), &report));
  EXPECT_NE(report.error.find("cannot open"), std::string::npos);
  EXPECT_TRUE(report.movedTo.empty());

  std::string error;
  EXPECT_FALSE(SqlitePrefStore::OpenReadOnly(path, error));  // a dump never creates a profile
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(Store, FlushCheckpointsTheJournal) {
  auto s = SqlitePrefStore::Open(path);
  for (int i = 0; i < 50; ++i) s->SetInt("k" + std::to_string(i), i);
  // The writes are still in the write-ahead journal at this point; otherwise the check after Flush
  // would prove nothing.
  EXPECT_GT(fs::file_size(path + "-wal"), 0u);
  s->Flush();
  // Zero length needs a checkpoint that truncates; one that only copies the pages back would leave
  // the journal at its size.
  EXPECT_EQ(fs::file_size(path + "-wal"), 0u);
  std::string error;
  auto reader = SqlitePrefStore::OpenReadOnly(path, error);
  ASSERT_TRUE(reader) << error;
  EXPECT_EQ(reader->GetInt("k49"), 49);
}

// A child writes in a loop and reports each committed value down a pipe; it is killed at a
// random moment. Every reopen must be clean and hold at least the last reported value.
TEST_F(Store, SigkillDuringWritesKeepsEveryCommittedValue) {
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      auto s = SqlitePrefStore::Open(path);
      if (!s) _exit(3);
      // Goes on from the counter the previous round left, so the numbers keep rising over all
      // rounds.
      for (int i = s->GetInt("counter") + 1;; ++i) {
        // Written before the counter, so a stored counter i means that its text is stored too. For
        // i = 305 that is blob4 with 205 characters.
        s->SetString("blob" + std::to_string(i % 7), std::string(200 + i % 300, static_cast<char>('a' + i % 26)));
        s->SetInt("counter", i);
        if (write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
        if (i % 97 == 0) s->Flush();
      }
    }
    // While the parent held this end open, the reading loop after the kill would never meet the
    // end of the pipe.
    close(fds[1]);
    // Let it commit a varying number of writes (no sleeps: a busy machine only slows it down).
    int last = 0, v = 0;
    // The five rounds wait for 20, 57, 94, 131 and 168 values, so the kill falls at a different
    // point each time.
    for (int seen = 0; seen < 20 + 37 * round && read(fds[0], &v, sizeof v) == sizeof v; ++seen) last = v;
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // An exit by code 3 or 4 fails here. Values reported before the kill may still sit in the
    // pipe, so it is drained next and last becomes the newest one reported.
    EXPECT_TRUE(WIFSIGNALED(status));
    while (read(fds[0], &v, sizeof v) == sizeof v) last = v;
    close(fds[0]);
    ASSERT_GT(last, 0) << "the child wrote nothing before the kill";

    SqlitePrefStore::OpenReport report;
    auto s = SqlitePrefStore::Open(path, &report);
    ASSERT_TRUE(s) << report.error;
    EXPECT_TRUE(report.movedTo.empty()) << report.reason;
    const int counter = s->GetInt("counter");
    EXPECT_GE(counter, last);
    // The kill can fall between storing the counter and reporting it, so the file may be one ahead
    // of the pipe.
    EXPECT_LE(counter, last + 1);
    // A text already written for the next number sits under another key, as neighbouring numbers
    // differ modulo 7, so the one belonging to the counter is untouched.
    EXPECT_EQ(s->GetString("blob" + std::to_string(counter % 7)).size(), 200u + counter % 300);
  }
  EXPECT_TRUE(MovedAside().empty());
}

// A group reaches the disk whole or not at all: a child killed inside one leaves none of it, one
// killed after it leaves all of it; values outside the group are each their own.
TEST_F(Store, AGroupIsOnDiskWholeOrNotAtAll) {
  for (const bool finish : {false, true}) {
    SCOPED_TRACE(finish ? "killed after the group" : "killed inside the group");
    fs::remove(path);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto s = SqlitePrefStore::Open(path);
      if (!s) _exit(3);
      s->SetInt("before", 1);
      s->BeginGroup();
      s->SetInt("a", 1);
      s->BeginGroup();  // an inner group joins the outer one
      s->SetString("b", "two");
      s->EndGroup();
      // A deletion belongs to the group as well: killed before the outer EndGroup, the key must
      // still be there.
      s->DeleteKey("before");
      if (finish) s->EndGroup();
      raise(SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    auto s = SqlitePrefStore::Open(path);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->HasKey("a"), finish);
    EXPECT_EQ(s->HasKey("b"), finish);
    EXPECT_EQ(s->HasKey("before"), !finish);
  }
}

TEST_F(Store, ADroppedGroupLeavesNothingOnDiskOrInMemory) {
  auto s = SqlitePrefStore::Open(path);
  s->SetInt("kept", 1);
  s->SetInt("changed", 1);
  {
    // The guard opens the outer group and closes it at the brace. The inner drop has to be
    // remembered until then, or the outer end would store the changes.
    PrefGroup outer(*s);
    s->SetInt("changed", 2);
    s->SetInt("new", 3);
    s->DeleteKey("kept");
    s->BeginGroup();
    s->EndGroup(false);  // one inner drop drops it all
  }
  EXPECT_EQ(s->GetInt("kept"), 1);
  EXPECT_EQ(s->GetInt("changed"), 1);
  EXPECT_FALSE(s->HasKey("new"));
  // A handler that throws half-way stores none of its half.
  try {
    PrefGroup g(*s);
    s->SetInt("changed", 5);
    throw std::runtime_error("half-way");
  } catch (const std::runtime_error&) {
  }
  // The guard is destroyed while the exception unwinds, and in that case it must drop the group
  // instead of storing it.
  EXPECT_EQ(s->GetInt("changed"), 1);
  // Dropping a group on purpose is not a failed write.
  EXPECT_EQ(s->writeFailures(), 0);
  s.reset();
  auto again = SqlitePrefStore::Open(path);
  EXPECT_EQ(again->GetInt("kept"), 1);
  EXPECT_EQ(again->GetInt("changed"), 1);
  EXPECT_FALSE(again->HasKey("new"));

  MemoryPrefStore memory;  // the same rules in memory
  memory.SetInt("x", 1);
  {
    PrefGroup g(memory);
    memory.SetInt("x", 2);
    memory.SetInt("y", 2);
    memory.EndGroup(false);
    // EndGroup above already closed the guard's group, so a new one is opened for its destructor
    // to end.
    memory.BeginGroup();
  }
  EXPECT_EQ(memory.GetInt("x"), 1);
  EXPECT_FALSE(memory.HasKey("y"));
}

// The fault seam's full disk, from the third write on: SQLite meets it in its own write path. The
// refused writes still read back this run, each is reported, and the file keeps what came before.
TEST_F(Store, AFullDiskRefusesWritesAndGroupsWhole) {
  // In a child, so the fault setting in the environment ends with it and the parent reopens the
  // file without it.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("DEADSTOCK_STORE_FAULT", "full:3", 1);
    auto s = SqlitePrefStore::Open(path);
    if (!s) _exit(3);
    std::vector<std::string> told;
    s->SetFailureListener([&](const std::string& what) { told.push_back(what); });
    s->SetInt("one", 1);
    s->SetString("two", std::string(5000, 'x'));
    {
      PrefGroup g(*s);
      s->SetInt("three", 3);
      s->SetInt("four", 4);
    }
    s->SetInt("five", 5);
    const bool readsBack = s->GetInt("four") == 4 && s->GetInt("five") == 5;
    // Two reports stand against three failed writes: the group with three and four is reported
    // once, and five on its own.
    if (told.size() != 2 || s->writeFailures() != 3 || !readsBack) _exit(4);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  SqlitePrefStore::OpenReport report;
  auto s = SqlitePrefStore::Open(path, &report);
  ASSERT_TRUE(s) << report.error;
  EXPECT_TRUE(report.movedTo.empty());
  EXPECT_EQ(s->GetInt("one"), 1);
  EXPECT_EQ(s->GetString("two").size(), 5000u);
  for (const char* gone : {"three", "four", "five"}) EXPECT_FALSE(s->HasKey(gone)) << gone;
}

TEST_F(Store, ACopyKeptAsideHoldsTheProfileAsItIs) {
  auto s = SqlitePrefStore::Open(path);
  s->SetInt("level", 7);
  s->SetString("first", "not readable any more");
  std::string error;
  const std::string copy = s->KeepCopy("before-repair", error);
  ASSERT_FALSE(copy.empty()) << error;
  EXPECT_EQ(fs::path(copy).parent_path(), dir);
  EXPECT_NE(fs::path(copy).filename().string().find("profile.db.before-repair-"), std::string::npos);
  // Changed after the copy was made: the copy must still say 7, which shows that it does not share
  // the live file.
  s->SetInt("level", 1);
  auto kept = SqlitePrefStore::OpenReadOnly(copy, error);
  ASSERT_TRUE(kept) << error;
  EXPECT_EQ(kept->GetInt("level"), 7);
  EXPECT_EQ(kept->GetString("first"), "not readable any more");
}

}  // namespace
}  // namespace ds
