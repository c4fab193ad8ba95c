#pragma once
// Sells gold through the purchase service: registers the products, starts purchases (the gold
// window's "BuyGold" with the package number), credits the gold when the store confirms an order,
// turns the banner off for good after the first purchase of any product but the first, and sends
// one line per credited order to the purchase log.
//
// An order is credited once: its transaction id is stored with the credit, so the same order
// delivered again (after a quit or a kill before the store heard "complete") pays nothing more.
// A log line waits in the profile until the endpoint has taken it, and is tried again later.
#include <array>
#include <ctime>
#include <string>
#include <vector>

#include "persistence/StoredKeys.h"
#include "platform/core/Core.h"
#include "platform/net/Http.h"
#include "platform/sdk/Store.h"
#include "services/Products.h"

namespace ds {

class PurchaseController : public Component, public sdk::StoreListener {
 public:
  // Handed over by the service once initialised; empty until then. Process-wide.
  static sdk::StoreController* storeController;
  static sdk::StoreExtensions* storeExtensions;
  // Where DataSave posts (the purchase-log endpoint; the path is the endpoint's own).
  static inline const char* kLogPath = "/App/QB/W_data.php";
  static std::string logEndpoint;
  // Builds the endpoint's address from the configured one: a bare host (with or without "/")
  // gets the log path; a full address is kept as it is.
  static std::string EndpointFromOption(const std::string& option);
  // The wait before a failed log post is tried again; it doubles up to maxRetrySeconds, and a
  // new purchase tries at once.
  static float retrySeconds;
  static float maxRetrySeconds;
  // The deadlines of each log post (the web client's defaults unless a test shortens them).
  static net::PostOptions logPost;
  // The profile key of the credited orders and their log lines.
  static constexpr const char* kOrdersKey = "purchase.orders";
  static constexpr size_t kKeptOrders = 200;  // logged orders remembered, newest kept
  // The store is started (or listened to again) this long after the scene starts: the menu pays
  // the level's reward 0.1 s after its start, and a wallet change before that would drop the
  // level's extras, so an order waiting from an earlier run is credited after it.
  static constexpr float kSettleSeconds = 0.5f;

  // Scene values: store product ids "<name>_<gold>[_...]", at least six (the product table's).
  std::vector<std::string> products = GoldProductIds();
  // [0] a marker, [1] the key of the stored noBannerAds.
  std::array<std::string, 2> menuTexts = {"Default", keys::kNoBannerAds};
  // The receipt written into a log line of a purchase that carries no transaction id.
  std::string rcpt = "Default";
  std::string resultStr;
  Weak<Node> notice;  // the scene's notice banner, for what the player must know

  // The gold a purchased identifier gives (base amount + the bonus of its position).
  int GoldFor(const std::string& productId) const { return GoldForProduct(products, productId); }

  void OnCreate() override;
  void OnStart() override;
  void OnRemove() override;

  void InitializePurchasing();
  // Package `number` (from 1) of the gold window: products[number - 1].
  void BuyGold(int number);
  void BuyConsumable(const std::string& prod) { BuyProductID(prod); }
  void BuyNonConsumable(const std::string& prod) { BuyProductID(prod); }
  void BuyProductID(const std::string& productId);

  // Store listener.
  void OnInitialized(sdk::StoreController* controller, sdk::StoreExtensions* extensions) override;
  void OnInitializeFailed(sdk::InitFailureReason reason) override;
  sdk::PurchaseResult ProcessPurchase(const sdk::PurchaseEvent& e) override;
  void OnPurchaseFailed(const sdk::Product& product, sdk::PurchaseFailureReason reason) override;

  // The purchase log's line for `userdata` at the local time `tm`, with `receipt` (rcpt when
  // not given).
  std::string LogLine(const std::tm& tm, const std::string& userdata) const { return LogLine(tm, rcpt, userdata); }
  std::string LogLine(const std::tm& tm, const std::string& receipt, const std::string& userdata) const;

  // The credited orders as stored: transaction id, whether the log has it, the line it waits with.
  struct OrderRecord {
    std::string transactionId;
    bool logged = false;
    std::string line;
  };
  static std::vector<OrderRecord> StoredOrders();
  static bool Credited(const std::string& transactionId);
  static int UnloggedOrders();

 private:
  bool IsInitialized() const { return storeController && storeExtensions; }
  static void StoreOrders(const std::vector<OrderRecord>& orders);
  void Notify(const char* en, const char* ko);
  void SendLog();
  Routine Begin();
  Routine DataSave();
  bool sending_ = false;
  bool kick_ = false;  // a new line came while the sender waits: try now
};

}  // namespace ds
