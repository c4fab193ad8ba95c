#include "services/Products.h"

#include "platform/core/Log.h"

namespace ds {

int GoldForProduct(const std::vector<std::string>& products, const std::string& productId) {
  for (size_t i = 0; i < products.size() && i < std::size(kProductBonus); ++i) {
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
    return base + kProductBonus[i];
  }
  return kUnknownProductGold;
}

namespace {

std::vector<GoldProduct> Build() {
  // Row order is the bonus order; the numbers are picked so that bigger packages give more gold
  // per price and the window reads cheapest first.
  std::vector<GoldProduct> rows = {
      {"gold_10", "$0.99"},  {"gold_35", "$2.99"},   {"gold_60", "$4.99"},
      {"gold_100", "$9.99"}, {"gold_320", "$14.99"}, {"gold_530", "$24.99"},
  };
  std::vector<std::string> ids;
  for (const auto& r : rows) ids.push_back(r.id);
  for (auto& r : rows) r.gold = GoldForProduct(ids, r.id);
  return rows;
}

}  // namespace

const std::vector<GoldProduct>& GoldProducts() {
  static const std::vector<GoldProduct> rows = Build();
  return rows;
}

std::vector<std::string> GoldProductIds() {
  std::vector<std::string> ids;
  for (const auto& r : GoldProducts()) ids.push_back(r.id);
  return ids;
}

}  // namespace ds
