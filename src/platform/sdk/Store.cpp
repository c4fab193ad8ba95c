#include "platform/sdk/Store.h"

#include <algorithm>
#include <memory>

#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/sdk/Sdk.h"

namespace ds::sdk {
namespace {

struct StoreState {
  StoreSwitches switches;
  StoreListener* listener = nullptr;
  std::unique_ptr<StoreController> controller;
  StoreExtensions extensions;
  std::vector<std::string> receipts;
  std::uint64_t generation = 0;  // results of a store from before a reset are dropped
};
StoreState& S() {
  static StoreState s;
  return s;
}

const bool g_registered = ProcessState::Register([] {
  StoreState& s = S();
  s.switches = {};
  s.listener = nullptr;
  s.controller.reset();
  s.receipts.clear();
  ++s.generation;
});

}  // namespace

const char* Name(InitFailureReason r) {
  switch (r) {
    case InitFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case InitFailureReason::NoProductsAvailable: return "NoProductsAvailable";
    case InitFailureReason::AppNotKnown: return "AppNotKnown";
  }
  return "Unknown";
}

const char* Name(PurchaseFailureReason r) {
  switch (r) {
    case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
    case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
    case PurchaseFailureReason::SignatureInvalid: return "SignatureInvalid";
    case PurchaseFailureReason::UserCancelled: return "UserCancelled";
    case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
    case PurchaseFailureReason::DuplicateTransaction: return "DuplicateTransaction";
    case PurchaseFailureReason::Unknown: return "Unknown";
  }
  return "Unknown";
}

StoreConfig& StoreConfig::AddProduct(const std::string& id, ProductKind kind,
                                     const std::map<std::string, std::string>& storeIds) {
  ProductDefinition d;
  d.id = id;
  d.kind = kind;
  auto it = storeIds.find(kLocalStoreName);
  d.storeSpecificId = it != storeIds.end() ? it->second : id;
  std::erase_if(products_, [&](const ProductDefinition& p) { return p.id == id; });
  products_.push_back(d);
  return *this;
}

StoreSwitches& StoreSettings() {
  (void)g_registered;
  return S().switches;
}

void InitializeStore(StoreListener* listener, const StoreConfig& config) {
  S().listener = listener;
  std::vector<Product> products;
  for (const auto& d : config.products()) products.push_back(Product{d, true});
  const std::uint64_t gen = S().generation;
  Defer([products = std::move(products), gen]() mutable {
    StoreState& s = S();
    if (gen != s.generation || !s.listener) return;
    if (s.switches.failInit) {
      s.listener->OnInitializeFailed(InitFailureReason::PurchasingUnavailable);
      return;
    }
    if (products.empty()) {
      s.listener->OnInitializeFailed(InitFailureReason::NoProductsAvailable);
      return;
    }
    for (auto& p : products)
      p.availableToPurchase = std::find(s.switches.unavailable.begin(), s.switches.unavailable.end(),
                                        p.definition.id) == s.switches.unavailable.end();
    s.controller = std::make_unique<StoreController>();
    s.controller->SetProducts(std::move(products));
    s.listener->OnInitialized(s.controller.get(), &s.extensions);
  });
}

void SetStoreListener(StoreListener* listener) { S().listener = listener; }
StoreListener* CurrentStoreListener() { return S().listener; }
const std::vector<std::string>& StoreReceipts() { return S().receipts; }

Product* StoreController::WithId(const std::string& id) {
  for (auto& p : products_)
    if (p.definition.id == id) return &p;
  return nullptr;
}

void StoreController::InitiatePurchase(const Product* product) {
  if (!product) return;
  const std::string id = product->definition.id;
  const std::uint64_t gen = S().generation;
  Defer([this, id, gen] {
    StoreState& s = S();
    if (gen != s.generation || s.controller.get() != this) return;
    Product* p = WithId(id);
    if (!p) return;
    if (!s.listener) {
      Log::Warn("store: a purchase of ", id, " finished with no listener; it stays unconfirmed");
      return;
    }
    if (!p->availableToPurchase) {
      s.listener->OnPurchaseFailed(*p, PurchaseFailureReason::ProductUnavailable);
      return;
    }
    if (s.switches.failPurchase) {
      s.listener->OnPurchaseFailed(*p, s.switches.failReason);
      return;
    }
    const PurchaseResult r = s.listener->ProcessPurchase(PurchaseEvent{*p});
    if (r == PurchaseResult::Complete) s.receipts.push_back(id);
  });
}

}  // namespace ds::sdk
