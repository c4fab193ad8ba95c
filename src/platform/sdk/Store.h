#pragma once
// The purchase service stand-in: a local test store. It knows the products it was configured
// with and works like a phone's store: a purchase opens the store's sheet (product, price, Buy,
// Cancel); Buy charges the player and records the order in the store's own ledger before the
// payment is confirmed; the confirmed order goes to the game's listener, and only when the game
// answers "complete" is it consumed. An order the game did not complete (it quit, it was killed,
// it answered "pending", no listener was there) stays in the ledger and is delivered again when
// a listener comes (the next scene's, or the next start's).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Event.h"

namespace ds::sdk {

enum class ProductKind { Consumable, NonConsumable, Subscription };

// The name of the platform's own store in a product's store-specific identifier map.
inline constexpr const char* kLocalStoreName = "LocalTestStore";

struct ProductDefinition {
  std::string id;
  std::string storeSpecificId;
  ProductKind kind = ProductKind::Consumable;
};

// What the store lists for a product (a real store takes it from its own catalogue).
struct ProductMetadata {
  std::string title;
  std::string priceText;  // localised, as the sheet shows it
};

struct Product {
  ProductDefinition definition;
  bool availableToPurchase = true;
  ProductMetadata metadata;
};

class StoreConfig {
 public:
  // `storeIds` maps store names to the product's identifier there; kLocalStoreName is used.
  StoreConfig& AddProduct(const std::string& id, ProductKind kind, const std::map<std::string, std::string>& storeIds);
  // The local test store's listing of a product: the title and price text its sheet shows.
  StoreConfig& SetLocalListing(const std::string& id, const ProductMetadata& listing);
  const std::vector<ProductDefinition>& products() const { return products_; }
  const std::map<std::string, ProductMetadata>& listings() const { return listings_; }

 private:
  std::vector<ProductDefinition> products_;
  std::map<std::string, ProductMetadata> listings_;
};

enum class InitFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailureReason {
  PurchasingUnavailable, ExistingPurchasePending, ProductUnavailable, SignatureInvalid,
  UserCancelled, PaymentDeclined, DuplicateTransaction, Unknown
};
const char* Name(InitFailureReason r);
const char* Name(PurchaseFailureReason r);

// Complete: the game has credited the order, the store consumes it. Pending: the game could not
// credit it now; the store keeps it and delivers it again later.
enum class PurchaseResult { Complete, Pending };

struct PurchaseEvent {
  const Product& purchasedProduct;
  std::string transactionId;  // the order: unique, the same on every delivery of it
  bool redelivered = false;   // delivered before (or left from an earlier run)
};

class StoreController {
 public:
  Product* WithId(const std::string& id);  // null when the store does not know it
  const std::vector<Product>& all() const { return products_; }
  // Opens the store's purchase sheet for the product; the listener hears the result.
  void InitiatePurchase(const Product* product);
  void SetProducts(std::vector<Product> products) { products_ = std::move(products); }

 private:
  std::vector<Product> products_;
};

// Store-specific extras; the test store has none.
class StoreExtensions {};

class StoreListener {
 public:
  virtual ~StoreListener() = default;
  virtual void OnInitialized(StoreController* controller, StoreExtensions* extensions) = 0;
  virtual void OnInitializeFailed(InitFailureReason reason) = 0;
  virtual PurchaseResult ProcessPurchase(const PurchaseEvent& e) = 0;
  virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
};

struct StoreSwitches {
  bool failInit = false;                 // initialising reports "purchasing unavailable"
  bool failPurchase = false;             // Buy reports `failReason` (nothing is charged)
  PurchaseFailureReason failReason = PurchaseFailureReason::PaymentDeclined;
  std::vector<std::string> unavailable;  // product ids shown as not purchasable
  // Wall-clock seconds between Buy and the confirmed payment (a store's round trip); 0 answers
  // on the next update.
  double processingSeconds = 0;
};
StoreSwitches& StoreSettings();

// Starts the store; the listener hears the result on the next update, then every order still in
// the ledger.
void InitializeStore(StoreListener* listener, const StoreConfig& config);
// The listener that hears later results (a new scene's controller takes over; it is handed the
// orders still waiting); null detaches.
void SetStoreListener(StoreListener* listener);
StoreListener* CurrentStoreListener();
// Product ids of consumed orders, oldest first (this run's receipts).
const std::vector<std::string>& StoreReceipts();

// The store's ledger of orders charged but not consumed: kept in memory, and in this file when
// set (the program keeps it in its data folder, so an order outlives the process).
void SetStoreLedger(const std::string& path);
struct Order {
  std::string transactionId;
  std::string productId;
};
const std::vector<Order>& StoreLedger();

// The purchase sheet, for the UI to draw (PurchaseSheetChanged fires on every change).
struct PurchaseSheetState {
  bool open = false;
  bool processing = false;  // Buy was pressed: the payment is being confirmed
  std::string productId;
  ProductMetadata listing;
};
const PurchaseSheetState& PurchaseSheet();
Event<>& PurchaseSheetChanged();
// The player's answer on the sheet: Buy, or Cancel (the listener hears "user cancelled").
void BuyOnPurchaseSheet();
void CancelPurchaseSheet();

}  // namespace ds::sdk
