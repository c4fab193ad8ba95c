#include "services/PurchaseController.h"

#include <cstdio>
#include <ctime>

#include "platform/net/Http.h"
#include "platform/store/PrefStore.h"
#include "services/AdsController.h"
#include "state/ServiceHooks.h"

namespace ds {

sdk::StoreController* PurchaseController::storeController = nullptr;
sdk::StoreExtensions* PurchaseController::storeExtensions = nullptr;
std::string PurchaseController::logEndpoint = "http://127.0.0.1:8787/App/QB/W_data.php";

namespace {

const bool g_registered = ProcessState::Register([] {
  PurchaseController::storeController = nullptr;
  PurchaseController::storeExtensions = nullptr;
  PurchaseController::logEndpoint = PurchaseController::EndpointFromOption("");
});

constexpr int kBonus[6] = {2, 15, 40, 120, 30, 70};
constexpr int kUnknownProductGold = 14;

}  // namespace

std::string PurchaseController::EndpointFromOption(const std::string& option) {
  if (option.empty()) return std::string("http://127.0.0.1:8787") + kLogPath;
  const size_t scheme = option.find("://");
  const size_t pathStart = option.find('/', scheme == std::string::npos ? 0 : scheme + 3);
  if (pathStart == std::string::npos) return option + kLogPath;
  if (pathStart == option.size() - 1) return option.substr(0, pathStart) + kLogPath;
  return option;
}

int PurchaseController::GoldFor(const std::string& productId) const {
  for (size_t i = 0; i < products.size() && i < 6; ++i) {
    if (products[i] != productId) continue;
    // The integer after the first '_'. A malformed identifier gives no base amount (and says
    // so) rather than stopping the purchase half-way.
    int base = 0;
    const size_t us = productId.find('_');
    bool parsed = false;
    if (us != std::string::npos) {
      size_t j = us + 1;
      long long v = 0;
      while (j < productId.size() && productId[j] >= '0' && productId[j] <= '9' && v < 100000000) {
        v = v * 10 + (productId[j] - '0');
        ++j;
      }
      parsed = j > us + 1 && (j == productId.size() || productId[j] == '_');
      if (parsed) base = static_cast<int>(v);
    }
    if (!parsed) Log::Warn("purchase: no gold amount in the product id '", productId, "'");
    return base + kBonus[i];
  }
  return kUnknownProductGold;
}

void PurchaseController::OnStart() {
  (void)g_registered;
  if (!storeController) {
    InitializePurchasing();
  } else {
    // The store outlives scenes; this scene's controller hears its later results.
    sdk::SetStoreListener(this);
  }
}

void PurchaseController::OnRemove() {
  if (sdk::CurrentStoreListener() == this) sdk::SetStoreListener(nullptr);
}

void PurchaseController::InitializePurchasing() {
  if (IsInitialized()) return;
  sdk::StoreConfig config;
  for (const auto& id : products) config.AddProduct(id, sdk::ProductKind::Consumable, {{sdk::kLocalStoreName, id}});
  sdk::InitializeStore(this, config);
}

void PurchaseController::BuyProductID(const std::string& productId) {
  if (!IsInitialized()) {
    Log::Info("BuyProductID FAIL. Not initialized.");
    return;
  }
  const sdk::Product* product = storeController->WithId(productId);
  if (!product || !product->availableToPurchase) {
    Log::Info("BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
    return;
  }
  Log::Info("Purchasing product asychronously: '", product->definition.id, "'");
  storeController->InitiatePurchase(product);
}

void PurchaseController::OnInitialized(sdk::StoreController* controller, sdk::StoreExtensions* extensions) {
  Log::Info("OnInitialized: PASS");
  storeController = controller;
  storeExtensions = extensions;
}

void PurchaseController::OnInitializeFailed(sdk::InitFailureReason reason) {
  Log::Info("OnInitializeFailed InitializationFailureReason:", sdk::Name(reason));
}

sdk::PurchaseResult PurchaseController::ProcessPurchase(const sdk::PurchaseEvent& e) {
  const std::string id = e.purchasedProduct.definition.id;
  resultStr = "ProcessPurchase: PASS. Product: '" + id + "'";
  const int gold = GoldFor(id);
  // The banner flag and the gold credit of one purchase are stored together.
  PrefGroup credit;
  if (products.empty() || id != products[0]) {
    if (Prefs().GetInt(menuTexts[1], 0) == 0) {
      if (AdsController* ads = AdsController::Instance.Get()) ads->HideBanner();
      Prefs().SetInt(menuTexts[1], 1);
    }
  }
  Hooks().gainGold(gold);
  StartRoutine(DataSave(resultStr));  // its first step only starts the post
  return sdk::PurchaseResult::Complete;
}

void PurchaseController::OnPurchaseFailed(const sdk::Product& product, sdk::PurchaseFailureReason reason) {
  Log::Info("OnPurchaseFailed: FAIL. Product: '", product.definition.storeSpecificId,
            "', PurchaseFailureReason: ", sdk::Name(reason));
}

std::string PurchaseController::LogLine(const std::tm& tm, const std::string& userdata) const {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y.%m.%d.%I.%M.%S", &tm);  // %I: the 12-hour clock, 01-12
  return std::string(stamp) + " [" + rcpt + "]\n" + userdata + "\n";
}

Routine PurchaseController::DataSave(std::string userdata) {
  auto req = net::PostForm(logEndpoint, {{"dataWrite", LogLine(Hooks().LocalTime(), userdata)}});
  co_await Until([&] { return req->done; });  // by reference: see net/Http.h
  Log::Info("Data Save..", req->text);
}

}  // namespace ds
