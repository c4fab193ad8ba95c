#pragma once
// Sells gold through the purchase service: registers the products, starts purchases, credits
// the gold when the store confirms one, turns the banner off for good after the first purchase
// of any product but the first, and posts one line per purchase to the purchase log.
#include <array>
#include <ctime>
#include <string>
#include <vector>

#include "persistence/StoredKeys.h"
#include "platform/core/Core.h"
#include "platform/sdk/Store.h"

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

  // Scene values: store product ids "<name>_<gold>[_...]", at least six.
  std::vector<std::string> products = {"gold_10", "gold_50", "gold_100", "gold_300", "gold_80", "gold_150"};
  // [0] a marker, [1] the key of the stored noBannerAds.
  std::array<std::string, 2> menuTexts = {"Default", keys::kNoBannerAds};
  std::string rcpt = "Default";
  std::string resultStr;

  // The gold a purchased identifier gives (base amount + the bonus of its position).
  int GoldFor(const std::string& productId) const;

  void OnStart() override;
  void OnRemove() override;

  void InitializePurchasing();
  void BuyConsumable(const std::string& prod) { BuyProductID(prod); }
  void BuyNonConsumable(const std::string& prod) { BuyProductID(prod); }
  void BuyProductID(const std::string& productId);

  // Store listener.
  void OnInitialized(sdk::StoreController* controller, sdk::StoreExtensions* extensions) override;
  void OnInitializeFailed(sdk::InitFailureReason reason) override;
  sdk::PurchaseResult ProcessPurchase(const sdk::PurchaseEvent& e) override;
  void OnPurchaseFailed(const sdk::Product& product, sdk::PurchaseFailureReason reason) override;

  // The purchase log's line for `userdata` at the local time `tm`.
  std::string LogLine(const std::tm& tm, const std::string& userdata) const;

 private:
  bool IsInitialized() const { return storeController && storeExtensions; }
  Routine DataSave(std::string userdata);
};

}  // namespace ds
