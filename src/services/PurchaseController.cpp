/*
 * Keeps a paid order, its gold and its log line in step. Begin either initialises the store or
 * takes over as listener of the one already running; a buy request goes to the store, and its
 * outcome comes back later through ProcessPurchase or OnPurchaseFailed. ProcessPurchase credits
 * the gold and stores an unlogged order record, and SendLog starts DataSave, which posts such
 * records and marks them logged. The stored order list is what crediting and logging share, while
 * the store pointers are static and outlast a scene's controller.
 */
#include "services/PurchaseController.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <variant>

#include "platform/net/Http.h"
#include "platform/store/PrefStore.h"
#include "services/AdsController.h"
#include "state/ServiceHooks.h"

namespace ds {

sdk::StoreController* PurchaseController::storeController = nullptr;
sdk::StoreExtensions* PurchaseController::storeExtensions = nullptr;
std::string PurchaseController::logEndpoint = "http://127.0.0.1:8787/App/QB/W_data.php";
float PurchaseController::retrySeconds = 5;
float PurchaseController::maxRetrySeconds = 60;
net::PostOptions PurchaseController::logPost;

namespace {

// Sets the statics to the same values as their definitions above, so a changed default has to be
// changed in both places.
const bool g_registered = ProcessState::Register([] {
  PurchaseController::storeController = nullptr;
  PurchaseController::storeExtensions = nullptr;
  PurchaseController::logEndpoint = PurchaseController::EndpointFromOption("");
  PurchaseController::retrySeconds = 5;
  PurchaseController::maxRetrySeconds = 60;
  PurchaseController::logPost = {};
});

// Stored as records split by RS, fields by US: neither occurs in an id or a log line.
constexpr char kRecord = '\x1e';
constexpr char kField = '\x1f';

// Empty pieces are kept, also at the end: a logged order's line is empty, and its record must
// still split into three fields. An empty input gives one empty piece, not none.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t end = s.find(sep, start);
    out.push_back(s.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

}  // namespace

std::string PurchaseController::EndpointFromOption(const std::string& option) {
  if (option.empty()) return std::string("http://127.0.0.1:8787") + kLogPath;
  const size_t scheme = option.find("://");
  // The search starts behind "://" so that its slashes are not taken for the path. "host" and
  // "host/" both become "host" plus kLogPath, while "host/x" is returned unchanged.
  const size_t pathStart = option.find('/', scheme == std::string::npos ? 0 : scheme + 3);
  if (pathStart == std::string::npos) return option + kLogPath;
  if (pathStart == option.size() - 1) return option.substr(0, pathStart) + kLogPath;
  return option;
}

std::vector<PurchaseController::OrderRecord> PurchaseController::StoredOrders() {
  std::vector<OrderRecord> out;
  const std::string text = Prefs().GetString(kOrdersKey, "");
  // Without this return, Split would yield one empty record and a profile with no orders would be
  // reported as damaged.
  if (text.empty()) return out;
  for (const std::string& rec : Split(text, kRecord)) {
    const auto f = Split(rec, kField);
    if (f.size() != 3) {
      Log::Warn("purchase: a stored order record is damaged and skipped");
      continue;
    }
    out.push_back({f[0], f[1] == "1", f[2]});
  }
  return out;
}

// Rewrites the whole list, so callers pass every order to be kept, oldest first. Separators are
// removed from the line because one inside it would break the record apart when read back.
void PurchaseController::StoreOrders(const std::vector<OrderRecord>& orders) {
  std::string text;
  for (size_t i = 0; i < orders.size(); ++i) {
    std::string line = orders[i].line;
    std::erase_if(line, [](char c) { return c == kRecord || c == kField; });
    if (i) text += kRecord;
    text += orders[i].transactionId + kField + (orders[i].logged ? "1" : "0") + kField + line;
  }
  Prefs().SetString(kOrdersKey, text);
}

bool PurchaseController::Credited(const std::string& transactionId) {
  // Orders without a transaction id cannot be told apart, so none of them counts as a repeat.
  if (transactionId.empty()) return false;
  const auto orders = StoredOrders();
  return std::any_of(orders.begin(), orders.end(), [&](const OrderRecord& o) { return o.transactionId == transactionId; });
}

int PurchaseController::UnloggedOrders() {
  const auto orders = StoredOrders();
  return static_cast<int>(std::count_if(orders.begin(), orders.end(), [](const OrderRecord& o) { return !o.logged; }));
}

void PurchaseController::OnCreate() {
  (void)g_registered;
  // The gold window's package buttons send this to the node this controller sits on.
  RegisterOp("BuyGold", [this](const Arg& a) {
    if (auto* n = std::get_if<int>(&a)) BuyGold(*n);
  });
}

void PurchaseController::OnStart() { StartRoutine(Begin()); }

Routine PurchaseController::Begin() {
  co_await RealSeconds(kSettleSeconds);  // real time: a level quit from its pause leaves time stopped
  if (!storeController) {
    InitializePurchasing();
  } else {
    // The store outlives scenes; this scene's controller hears its later results (and is handed
    // the orders still waiting).
    sdk::SetStoreListener(this);
  }
  if (UnloggedOrders() > 0) SendLog();
}

void PurchaseController::OnRemove() {
  // The next scene's controller may already be the listener; clearing it unconditionally would cut
  // that one off from its results.
  if (sdk::CurrentStoreListener() == this) sdk::SetStoreListener(nullptr);
}

void PurchaseController::Notify(const char* en, const char* ko) {
  Node* n = notice.Get();
  if (!n) return;
  n->Show();
  Hooks().showNotice(*n, 40, Hooks().Korean() ? ko : en, 0, 3);
}

void PurchaseController::InitializePurchasing() {
  if (IsInitialized()) return;
  sdk::StoreConfig config;
  for (const auto& id : products) config.AddProduct(id, sdk::ProductKind::Consumable, {{sdk::kLocalStoreName, id}});
  // What the local store's sheet shows: the product table's amounts and prices.
  for (const GoldProduct& p : GoldProducts())
    config.SetLocalListing(p.id, {std::to_string(GoldFor(p.id)) + (Hooks().Korean() ? " 골드" : " Gold"), p.priceText});
  sdk::InitializeStore(this, config);
}

void PurchaseController::BuyGold(int number) {
  if (number < 1 || number > static_cast<int>(products.size())) {
    Log::Warn("purchase: there is no gold package ", number);
    return;
  }
  BuyConsumable(products[static_cast<size_t>(number - 1)]);
}

void PurchaseController::BuyProductID(const std::string& productId) {
  if (!IsInitialized()) {
    Log::Info("BuyProductID FAIL. Not initialized.");
    Notify("The store is not available.\nPlease try again later.", "스토어에 연결할 수 없습니다.\n나중에 다시 시도해 주세요.");
    InitializePurchasing();  // so that a later press may find it ready
    return;
  }
  const sdk::Product* product = storeController->WithId(productId);
  if (!product || !product->availableToPurchase) {
    Log::Info("BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
    Notify("This package cannot be bought now.", "지금은 구매할 수 없는 상품입니다.");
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

// The store pointers stay null here, so the next BuyProductID call finds the store not ready and
// starts the initialisation again.
void PurchaseController::OnInitializeFailed(sdk::InitFailureReason reason) {
  Log::Info("OnInitializeFailed InitializationFailureReason:", sdk::Name(reason));
}

sdk::PurchaseResult PurchaseController::ProcessPurchase(const sdk::PurchaseEvent& e) {
  const std::string id = e.purchasedProduct.definition.id;
  const std::string& order = e.transactionId;
  // Must come before any gold is added: this check is what makes a repeated delivery pay nothing.
  if (Credited(order)) {
    // Delivered again after the credit (the store never heard "complete"): nothing more to pay.
    Log::Info("purchase: order ", order, " was credited before; confirming it");
    return sdk::PurchaseResult::Complete;
  }
  resultStr = "ProcessPurchase: PASS. Product: '" + id + "'";
  // With the default table "gold_35" sits in the second row and gives 35 + 15 = 50; an id outside
  // the first six rows gives kUnknownProductGold.
  const int gold = GoldFor(id);
  {
    // The credit: the gold, the order's record with its log line and the banner switch, stored
    // together in one transaction: after a crash at any of these writes all or none are there.
    PrefGroup credit;
    // The wallet goes first. If it refuses, the function leaves before the order is recorded, so a
    // later delivery is not mistaken for a credited one.
    if (!Hooks().gainGold(gold)) {
      Log::Warn("purchase: the wallet did not take ", gold, " gold for order ", order, "; the store keeps it");
      Notify("Your gold could not be added yet.\nIt will be added later.", "골드를 아직 넣지 못했습니다.\n나중에 다시 지급됩니다.");
      return sdk::PurchaseResult::Pending;
    }
    auto orders = StoredOrders();
    orders.push_back({order, false, LogLine(Hooks().LocalTime(), order.empty() ? rcpt : order, resultStr)});
    StoreOrders(orders);
    // The first product leaves the banner alone, and with an empty product list every purchase
    // turns it off. The stored switch is set even when no AdsController exists to hide a banner
    // now.
    if (products.empty() || id != products[0]) {
      if (Prefs().GetInt(menuTexts[1], 0) == 0) {
        if (AdsController* ads = AdsController::Instance.Get()) ads->HideBanner();
        Prefs().SetInt(menuTexts[1], 1);
      }
    }
  }
  // Placed after the credit's scope has ended, so sending starts from a stored record and a
  // failing log post cannot undo the gold.
  SendLog();
  return sdk::PurchaseResult::Complete;
}

void PurchaseController::OnPurchaseFailed(const sdk::Product& product, sdk::PurchaseFailureReason reason) {
  Log::Info("OnPurchaseFailed: FAIL. Product: '", product.definition.storeSpecificId,
            "', PurchaseFailureReason: ", sdk::Name(reason));
  switch (reason) {
    case sdk::PurchaseFailureReason::UserCancelled:
      Notify("Purchase cancelled.", "구매가 취소되었습니다.");
      break;
    case sdk::PurchaseFailureReason::ExistingPurchasePending:
      Notify("A purchase is already open.", "이미 진행 중인 구매가 있습니다.");
      break;
    default:
      Notify("The purchase did not go through.\nNothing was charged.", "구매에 실패했습니다.\n결제되지 않았습니다.");
      break;
  }
}

// The stamp takes 19 characters, well within the buffer; 14:07:09 is written as 02.07.09, with no
// AM or PM mark.
std::string PurchaseController::LogLine(const std::tm& tm, const std::string& receipt, const std::string& userdata) const {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y.%m.%d.%I.%M.%S", &tm);  // %I: the 12-hour clock, 01-12
  return std::string(stamp) + " [" + receipt + "]\n" + userdata + "\n";
}

// One sender runs per controller. While it runs, a further call only raises kick_, which cuts
// short a retry wait; the new order needs no handing over because DataSave rereads the list on
// each pass.
void PurchaseController::SendLog() {
  if (sending_) {
    kick_ = true;
    return;
  }
  sending_ = true;
  StartRoutine(DataSave());
}

// Posts the waiting lines oldest first, one at a time; a line leaves the queue only once the
// endpoint has answered for it, and a failure waits longer before each new try.
Routine PurchaseController::DataSave() {
  float wait = retrySeconds;
  for (;;) {
    const auto orders = StoredOrders();
    auto next = std::find_if(orders.begin(), orders.end(), [](const OrderRecord& o) { return !o.logged; });
    if (next == orders.end()) break;
    const std::string order = next->transactionId;
    auto req = net::PostForm(logEndpoint, {{"dataWrite", next->line}}, logPost);
    co_await Until([&] { return req->done; });  // by reference: see net/Http.h
    Log::Info("Data Save..", req->text);
    if (req->ok) {
      // Read again because an order may have been credited while the post was under way; storing
      // the older copy would erase it.
      auto now = StoredOrders();
      for (auto& o : now)
        if (!o.logged && o.transactionId == order) {
          o.logged = true;
          o.line.clear();
          // Stops at the first match: orders without an id all compare equal, and only the one
          // just sent, the oldest unlogged, may be marked.
          break;
        }
      // Only the newest logged orders are remembered; unlogged ones are never dropped.
      size_t logged = static_cast<size_t>(std::count_if(now.begin(), now.end(), [](auto& o) { return o.logged; }));
      // New orders are appended, so walking from the front removes the oldest first: with 201
      // logged orders one is erased and the loop stops at 200. This limit also sets how far back
      // Credited can recognise a repeated order.
      for (auto it = now.begin(); logged > kKeptOrders && it != now.end();) {
        if (it->logged) {
          it = now.erase(it);
          --logged;
        } else {
          ++it;
        }
      }
      StoreOrders(now);
      wait = retrySeconds;
      continue;
    }
    Log::Warn("purchase log: ", req->error.empty() ? "HTTP " + std::to_string(req->status) : req->error,
              "; the line is sent again in ", wait, " s");
    kick_ = false;
    // Measured in real time, so a paused game does not hold up the retry.
    const double until = engine().time().realTime + wait;
    co_await Until([&] { return kick_ || engine().time().realTime >= until; });
    // With the defaults the waits run 5, 10, 20, 40 and then 60 seconds; a kick starts over at 5.
    wait = kick_ ? retrySeconds : std::min(wait * 2, maxRetrySeconds);
    kick_ = false;
  }
  // Reached only when no unlogged order is left. Nothing suspends between that check and this
  // line, so an order credited later finds the flag down and starts a new sender.
  sending_ = false;
}

}  // namespace ds
