#pragma once
// The purchase service stand-in: a local test store. It knows the products it was configured
// with and confirms every purchase on the next update, unless its switches say otherwise.
#include <map>
#include <string>
#include <vector>

namespace ds::sdk {

enum class ProductKind { Consumable, NonConsumable, Subscription };

// The name of the platform's own store in a product's store-specific identifier map.
inline constexpr const char* kLocalStoreName = "LocalTestStore";

struct ProductDefinition {
  std::string id;
  std::string storeSpecificId;
  ProductKind kind = ProductKind::Consumable;
};

struct Product {
  ProductDefinition definition;
  bool availableToPurchase = true;
};

class StoreConfig {
 public:
  // `storeIds` maps store names to the product's identifier there; kLocalStoreName is used.
  StoreConfig& AddProduct(const std::string& id, ProductKind kind, const std::map<std::string, std::string>& storeIds);
  const std::vector<ProductDefinition>& products() const { return products_; }

 private:
  std::vector<ProductDefinition> products_;
};

enum class InitFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailureReason {
  PurchasingUnavailable, ExistingPurchasePending, ProductUnavailable, SignatureInvalid,
  UserCancelled, PaymentDeclined, DuplicateTransaction, Unknown
};
const char* Name(InitFailureReason r);
const char* Name(PurchaseFailureReason r);

enum class PurchaseResult { Complete, Pending };

struct PurchaseEvent {
  const Product& purchasedProduct;
};

class StoreController {
 public:
  Product* WithId(const std::string& id);  // null when the store does not know it
  const std::vector<Product>& all() const { return products_; }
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
  bool failPurchase = false;             // every purchase reports `failReason`
  PurchaseFailureReason failReason = PurchaseFailureReason::PaymentDeclined;
  std::vector<std::string> unavailable;  // product ids shown as not purchasable
};
StoreSwitches& StoreSettings();

// Starts the store; the listener hears the result on the next update.
void InitializeStore(StoreListener* listener, const StoreConfig& config);
// The listener that hears later results (a new scene's controller takes over); null detaches.
void SetStoreListener(StoreListener* listener);
StoreListener* CurrentStoreListener();
// Product ids of completed purchases, oldest first (the test store's receipt list).
const std::vector<std::string>& StoreReceipts();

}  // namespace ds::sdk
