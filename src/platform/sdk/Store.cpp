/*
 * Sells configured products through a purchase sheet and keeps each charged order until the game
 * accepts it. InitializeStore builds the controller on a later update; InitiatePurchase opens the
 * sheet, BuyOnPurchaseSheet records the order in the ledger, and Deliver passes it to the
 * listener, where Complete leads to Consume and any other answer leaves it for DeliverLedgerLater.
 * Results reach the listener from deferred functions or a ticker, when the state may have changed,
 * so each of these compares the generation it captured and looks up the current listener.
 */
#include "platform/sdk/Store.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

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
  std::string ledgerPath;
  std::vector<Order> ledger;
  std::vector<std::string> delivered;  // orders handed to a listener in this run
  PurchaseSheetState sheet;
  Event<> sheetChanged;
  std::uint64_t sheetNumber = 0;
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
  s.ledgerPath.clear();
  s.ledger.clear();
  s.delivered.clear();
  s.sheet = {};
  s.sheetChanged.Clear();
  // Raised, not reset: callbacks queued earlier hold the old number and drop out.
  ++s.generation;
});

// True for text that fits the ledger's line format: not empty, and free of the tab that separates
// the two fields and the line breaks that end a record.
bool Plain(const std::string& v) { return !v.empty() && v.find_first_of("\t\r\n") == std::string::npos; }

// The whole ledger, written beside the old file and renamed over it once on disk.
void SaveLedger() {
  StoreState& s = S();
  if (s.ledgerPath.empty()) return;
  std::string text;
  for (const Order& o : s.ledger) text += o.transactionId + "\t" + o.productId + "\n";
  const std::string tmp = s.ledgerPath + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  bool ok = fd >= 0;
  if (ok) {
    // A short write counts as failure, and fsync must succeed before the rename; otherwise the
    // ledger's name could point at contents that never reached the disk, losing charged orders.
    ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
  }
  std::error_code ec;
  if (ok) std::filesystem::rename(tmp, s.ledgerPath, ec);
  if (!ok || ec) {
    std::filesystem::remove(tmp, ec);
    Log::Error("store: could not write the order ledger ", s.ledgerPath);
  }
}

void LoadLedger() {
  StoreState& s = S();
  s.ledger.clear();
  std::ifstream in(s.ledgerPath);
  for (std::string line; std::getline(in, line);) {
    // The first tab splits the line: A1, tab, gems gives transaction A1 and product gems. A
    // further tab lands in the product id, where Plain rejects it. Unreadable lines are skipped
    // and the rest still load.
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    Order o{line.substr(0, tab), line.substr(tab + 1)};
    if (!Plain(o.transactionId) || !Plain(o.productId)) continue;
    s.ledger.push_back(o);
    s.delivered.push_back(o.transactionId);  // an earlier run may have credited it already
  }
  if (!s.ledger.empty()) Log::Info("store: ", s.ledger.size(), " order(s) from an earlier run wait to be delivered");
}

std::string NewTransactionId() {
  // Seeded once per process. The 48 random bits, printed as 12 hex digits, make a clash between
  // ids from the same second unlikely.
  static std::mt19937_64 rng{std::random_device{}()};
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &tm);
  char tail[24];
  std::snprintf(tail, sizeof tail, "%012llx", static_cast<unsigned long long>(rng() & 0xffffffffffffULL));
  return std::string("LTS.") + stamp + "." + tail;
}

bool InLedger(const std::string& id) {
  const auto& l = S().ledger;
  return std::any_of(l.begin(), l.end(), [&](const Order& o) { return o.transactionId == id; });
}

// Saves right after the erase so that a completed order is not delivered again by the next run.
// The argument must not refer to a ledger element, because it is read after the erase; callers
// pass copies.
void Consume(const Order& order) {
  StoreState& s = S();
  std::erase_if(s.ledger, [&](const Order& o) { return o.transactionId == order.transactionId; });
  SaveLedger();
  s.receipts.push_back(order.productId);
}

// Hands one order to the listener; it stays in the ledger unless the game completes it.
void Deliver(const Order& order) {
  StoreState& s = S();
  // An order can be queued for delivery twice; if the first pass completed it, the ledger check
  // stops the second.
  if (!s.controller || !InLedger(order.transactionId)) return;
  if (!s.listener) {
    Log::Info("store: order ", order.transactionId, " (", order.productId, ") waits for the game to take it");
    return;
  }
  const bool again = std::find(s.delivered.begin(), s.delivered.end(), order.transactionId) != s.delivered.end();
  // Marked before the call, so a delivery that throws still counts and the next one is flagged as
  // redelivered.
  if (!again) s.delivered.push_back(order.transactionId);
  // The event holds only a reference to its product, so an order whose product is no longer
  // configured needs this local one, which outlives the call.
  Product fallback{{order.productId, order.productId, ProductKind::Consumable}, false, {}};
  const Product* p = s.controller->WithId(order.productId);
  const PurchaseEvent event{p ? *p : fallback, order.transactionId, again};
  const PurchaseResult r = s.listener->ProcessPurchase(event);
  if (r == PurchaseResult::Complete)
    Consume(order);
  else
    Log::Info("store: order ", order.transactionId, " stays pending");
}

// Every order in the ledger, on the next update (they may be replaced meanwhile).
void DeliverLedgerLater() {
  const std::uint64_t gen = S().generation;
  Defer([gen] {
    if (gen != S().generation) return;
    // A copy, because completing an order erases it from the ledger while this loop runs.
    const std::vector<Order> orders = S().ledger;
    for (const Order& o : orders) Deliver(o);
  });
}

void SetSheet(PurchaseSheetState next) {
  S().sheet = std::move(next);
  S().sheetChanged.Raise();
}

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
  // Adding an id again replaces the earlier definition and moves it to the end, so ids stay unique
  // for WithId, which returns the first match.
  std::erase_if(products_, [&](const ProductDefinition& p) { return p.id == id; });
  products_.push_back(d);
  return *this;
}

StoreConfig& StoreConfig::SetLocalListing(const std::string& id, const ProductMetadata& listing) {
  listings_[id] = listing;
  return *this;
}

StoreSwitches& StoreSettings() {
  (void)g_registered;
  return S().switches;
}

void InitializeStore(StoreListener* listener, const StoreConfig& config) {
  S().listener = listener;
  std::vector<Product> products;
  for (const auto& d : config.products()) {
    // Without a listing the title is the id and the price is empty. An id that Plain rejects is
    // kept but not purchasable, since its order could not be read back from the ledger.
    Product p{d, Plain(d.id), {d.id, ""}};
    if (auto it = config.listings().find(d.id); it != config.listings().end()) p.metadata = it->second;
    products.push_back(std::move(p));
  }
  const std::uint64_t gen = S().generation;
  Defer([products = std::move(products), gen]() mutable {
    StoreState& s = S();
    // The listener attached when this runs gets the answer, even if another was passed in; with
    // none attached no controller is created.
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
      if (std::find(s.switches.unavailable.begin(), s.switches.unavailable.end(), p.definition.id) !=
          s.switches.unavailable.end())
        p.availableToPurchase = false;
    s.controller = std::make_unique<StoreController>();
    s.controller->SetProducts(std::move(products));
    s.listener->OnInitialized(s.controller.get(), &s.extensions);
    // Queued from inside an update, so leftover orders arrive one update after OnInitialized, when
    // the game has its controller.
    if (!s.ledger.empty()) DeliverLedgerLater();
  });
}

void SetStoreListener(StoreListener* listener) {
  S().listener = listener;
  if (listener && S().controller && !S().ledger.empty()) DeliverLedgerLater();
}
StoreListener* CurrentStoreListener() { return S().listener; }
const std::vector<std::string>& StoreReceipts() { return S().receipts; }

void SetStoreLedger(const std::string& path) {
  S().ledgerPath = path;
  if (!path.empty()) LoadLedger();
}
const std::vector<Order>& StoreLedger() { return S().ledger; }

const PurchaseSheetState& PurchaseSheet() { return S().sheet; }
Event<>& PurchaseSheetChanged() { return S().sheetChanged; }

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
    // The address is compared before any member is touched, since another InitializeStore may have
    // replaced and destroyed this controller.
    if (gen != s.generation || s.controller.get() != this) return;
    Product* p = WithId(id);
    if (!p || !s.listener) return;
    if (!p->availableToPurchase) {
      s.listener->OnPurchaseFailed(*p, PurchaseFailureReason::ProductUnavailable);
      return;
    }
    if (s.sheet.open) {
      s.listener->OnPurchaseFailed(*p, PurchaseFailureReason::ExistingPurchasePending);
      return;
    }
    ++s.sheetNumber;
    SetSheet({true, false, id, p->metadata});
  });
}

void BuyOnPurchaseSheet() {
  StoreState& s = S();
  // A second press during processing is ignored, so one sheet charges at most once.
  if (!s.sheet.open || s.sheet.processing || !s.controller) return;
  PurchaseSheetState next = s.sheet;
  next.processing = true;
  // The outcome is fixed at the press; changing the switches during the wait does not affect this
  // purchase.
  const bool decline = s.switches.failPurchase;
  const PurchaseFailureReason reason = s.switches.failReason;
  Order order{NewTransactionId(), next.productId};
  if (!decline) {
    // Charged: the order is the store's from here on, whatever happens to the game.
    s.ledger.push_back(order);
    SaveLedger();
    Log::Info("store: order ", order.transactionId, " for ", order.productId, " charged; confirming the payment");
  }
  SetSheet(next);

  const std::uint64_t gen = s.generation, sheet = s.sheetNumber;
  auto finish = [gen, sheet, order, decline, reason] {
    StoreState& st = S();
    if (gen != st.generation || sheet != st.sheetNumber || !st.sheet.open) return;
    // Closed before the listener hears the result, so a purchase it starts in response does not
    // find this sheet still open.
    SetSheet({});
    if (!decline) {
      Deliver(order);
      return;
    }
    if (!st.listener || !st.controller) return;
    if (Product* p = st.controller->WithId(order.productId)) st.listener->OnPurchaseFailed(*p, reason);
  };
  const double wait = std::max(0.0, s.switches.processingSeconds);
  if (wait <= 0) {
    Defer(finish);
    return;
  }
  // A round trip to the store's servers takes wall-clock time, however fast the frames run.
  const auto due = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                          std::chrono::duration<double>(wait));
  // The frame's delta is ignored. With a wait of 0.5 seconds, updates before the due time return
  // true to stay listed; the first at or after it finishes the purchase and returns false.
  AddTicker([due, finish](float) {
    if (std::chrono::steady_clock::now() < due) return true;
    finish();
    return false;
  });
}

void CancelPurchaseSheet() {
  StoreState& s = S();
  // After Buy the order may already be charged, so Cancel no longer applies.
  if (!s.sheet.open || s.sheet.processing) return;
  const std::string id = s.sheet.productId;
  SetSheet({});
  const std::uint64_t gen = s.generation;
  // Captures the id rather than a product pointer, which would dangle if the controller were
  // replaced before this runs.
  Defer([id, gen] {
    StoreState& st = S();
    if (gen != st.generation || !st.listener || !st.controller) return;
    if (Product* p = st.controller->WithId(id)) st.listener->OnPurchaseFailed(*p, PurchaseFailureReason::UserCancelled);
  });
}

}  // namespace ds::sdk
