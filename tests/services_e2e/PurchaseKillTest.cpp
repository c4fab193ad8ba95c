// The real game binary killed between the purchase sheet's Buy and the credit: the store keeps
// the charged order, the next start credits it exactly once, and the companion server's log
// holds exactly one line for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "persistence/CodecSettings.h"
#include "persistence/HanConvCode.h"
#include "persistence/StoredKeys.h"
#include "platform/store/SqlitePrefStore.h"
#include "services/Products.h"
#include "services/PurchaseController.h"
#include "support/Proc.h"
#include "support/ServerProcess.h"
#include "support/TempFolder.h"

namespace ds {
namespace {

namespace fs = std::filesystem;
using test::GameBinary;

// What the profile on disk says: the gold balance and whether the order was credited.
struct Profile {
  int gold = -1;
  bool credited = false;
};
Profile ReadProfile(const fs::path& dir, const std::string& order) {
  Profile p;
  SqlitePrefStore::OpenReport report;
  auto store = SqlitePrefStore::Open((dir / "profile.db").string(), &report);
  EXPECT_TRUE(store) << report.error;
  if (!store) return p;
  std::string digits;
  for (char c : HanConvCode::Decode(CodecSettings::Defaults().digits, store->GetString(keys::kGoldBalance)))
    if (c >= '0' && c <= '9') digits += c;
  p.gold = digits.empty() ? -1 : std::stoi(digits);
  p.credited = store->GetString(PurchaseController::kOrdersKey).find(order) != std::string::npos;
  return p;
}

std::string FirstOrder(const fs::path& ledger) {
  std::ifstream in(ledger);
  std::string line;
  std::getline(in, line);
  return line.substr(0, line.find('\t'));
}

int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST(PurchaseKill, KilledBetweenBuyAndTheCreditTheOrderIsCreditedOnceAtTheNextStart) {
  const test::TempFolder dir("services_kill");
  test::ServerProcess server;
  ASSERT_GT(server.port, 0);
  const std::string endpoint = "http://127.0.0.1:" + std::to_string(server.port);
  const GoldProduct& product = GoldProducts()[3];

  // A player opens the gold window, picks the fourth package and presses Buy on the sheet.
  const fs::path script = dir / "buy.txt";
  std::ofstream(script) << "wait 1\n"
                           "press-path Canvas/TopBar/Gold/Button GoldPlus\n"
                           "press-path Canvas/GoldWin/Button Gold4\n"
                           "press-path Canvas/ServiceOverlays/Purchase/Buy\n"
                           "wait 600\n";
  const pid_t pid = test::Spawn({GameBinary(), "--headless", "--scene", "Menu", "--data-dir", dir.string(), "--script",
                                 script.string(), "--purchase-log-endpoint", endpoint});
  ASSERT_GT(pid, 0);
  // Killed once the store has charged the order and while it confirms the payment.
  const fs::path ledger = dir / "store-orders.txt";
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (FirstOrder(ledger).empty() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(kill(pid, SIGKILL), 0);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  const std::string order = FirstOrder(ledger);
  ASSERT_FALSE(order.empty()) << "the script never reached Buy";
  const Profile killed = ReadProfile(dir, order);
  ASSERT_FALSE(killed.credited) << "killed after the credit, not between Buy and the credit";
  ASSERT_GE(killed.gold, 0);

  // The next start pays the order once; the one after pays nothing.
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE("start " + std::to_string(start + 2));
    const auto r = test::Shell(GameBinary() + " --headless --scene Menu --seconds 3 --data-dir " +
                               test::Quote(dir.string()) + " --purchase-log-endpoint " + endpoint + " 2>&1");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("\"errors\":0"), std::string::npos) << r.out;
    const Profile after = ReadProfile(dir, order);
    EXPECT_TRUE(after.credited);
    EXPECT_EQ(after.gold, killed.gold + product.gold);
    EXPECT_TRUE(FirstOrder(ledger).empty()) << "the store consumed the order";
  }
  const std::string log = test::ReadFile(server.logFile);
  EXPECT_EQ(Lines(log), 1) << log;
  EXPECT_NE(log.find("[" + order + "]\\nProcessPurchase: PASS. Product: '" + product.id + "'"), std::string::npos) << log;
}

}  // namespace
}  // namespace ds
